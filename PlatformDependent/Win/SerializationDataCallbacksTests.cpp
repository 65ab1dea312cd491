#include "PlatformDependent/Win/SerializationDataCallbacks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
std::vector<int> gCalls;
ScriptingClass* gClass = nullptr;
CachedSerializationData* gData = nullptr;
void* gUser = nullptr;

void CallbackA(ScriptingClass* scriptClass, CachedSerializationData* data, void* userData)
{
    gCalls.push_back(1);
    gClass = scriptClass;
    gData = data;
    gUser = userData;
}

void CallbackB(ScriptingClass*, CachedSerializationData*, void*)
{
    gCalls.push_back(2);
}

class SerializationDataCallbacksTest : public ::testing::Test
{
protected:
    void SetUp() override { gCalls.clear(); }
    void TearDown() override
    {
        UnregisterCachedSerializationDataCallback(&CallbackA);
        UnregisterCachedSerializationDataCallback(&CallbackB);
    }
};

TEST_F(SerializationDataCallbacksTest, UnregisteringFirstMakesAnEmptySet)
{
    UnregisterCachedSerializationDataCallback(&CallbackB);
    EXPECT_TRUE(HasCachedSerializationDataCallbackSet());
    InvokeCachedSerializationDataCallbacks(nullptr, nullptr, nullptr);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(SerializationDataCallbacksTest, ACallbackIsHeldOnce)
{
    RegisterCachedSerializationDataCallback(&CallbackA);
    RegisterCachedSerializationDataCallback(&CallbackA);
    int scriptClass = 0;
    int data = 0;
    int user = 0;
    InvokeCachedSerializationDataCallbacks(reinterpret_cast<ScriptingClass*>(&scriptClass), reinterpret_cast<CachedSerializationData*>(&data), &user);
    EXPECT_EQ(gCalls, std::vector<int>{ 1 });
    EXPECT_EQ(gClass, reinterpret_cast<ScriptingClass*>(&scriptClass));
    EXPECT_EQ(gData, reinterpret_cast<CachedSerializationData*>(&data));
    EXPECT_EQ(gUser, &user);
    UnregisterCachedSerializationDataCallback(&CallbackA);
    InvokeCachedSerializationDataCallbacks(nullptr, nullptr, nullptr);
    EXPECT_EQ(gCalls, std::vector<int>{ 1 });
}

TEST_F(SerializationDataCallbacksTest, TheLowerAddressIsCalledFirstWhateverTheOrderOfRegistration)
{
    const bool aFirst = reinterpret_cast<uintptr_t>(&CallbackA) < reinterpret_cast<uintptr_t>(&CallbackB);
    const std::vector<int> expected = aFirst ? std::vector<int>{ 1, 2 } : std::vector<int>{ 2, 1 };
    RegisterCachedSerializationDataCallback(&CallbackB);
    RegisterCachedSerializationDataCallback(&CallbackA);
    InvokeCachedSerializationDataCallbacks(nullptr, nullptr, nullptr);
    EXPECT_EQ(gCalls, expected);
    TearDown();
    gCalls.clear();
    RegisterCachedSerializationDataCallback(&CallbackA);
    RegisterCachedSerializationDataCallback(&CallbackB);
    InvokeCachedSerializationDataCallbacks(nullptr, nullptr, nullptr);
    EXPECT_EQ(gCalls, expected);
}
} // namespace
