#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    std::vector<int> gCalls;
    CallbackArray1<int>* gArray = nullptr;

    void First(int value) { gCalls.push_back(100 + value); }
    void Second(int value) { gCalls.push_back(200 + value); }
    void Third(int value) { gCalls.push_back(300 + value); }
    void RegistersThird(int value)
    {
        gCalls.push_back(400 + value);
        gArray->Register(Third);
    }
    void UnregistersItself(int value)
    {
        gCalls.push_back(500 + value);
        gArray->Unregister(UnregistersItself);
    }

    class CallbackArrayTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            gCalls.clear();
            gArray = &m_Array;
        }
        void TearDown() override { gArray = nullptr; }
        std::vector<int> Invoke(int value)
        {
            gCalls.clear();
            m_Array.Invoke(value);
            return gCalls;
        }
        CallbackArray1<int> m_Array;
    };

    std::vector<TolvaStr> gLogged;
    void RecordLog(const TolvaStr& message, const TolvaStr&, LogType type, bool)
    {
        gLogged.push_back(IntToString(type) + " " + message);
    }
}

TEST_F(CallbackArrayTest, InvokesInRegistrationOrderIncludingDuplicates)
{
    EXPECT_TRUE(Invoke(1).empty());
    EXPECT_FALSE(m_Array.AnyRegistered());
    m_Array.Register(Second);
    m_Array.Register(First);
    m_Array.Register(Second);
    EXPECT_TRUE(m_Array.AnyRegistered());
    EXPECT_EQ((std::vector<int>{201, 101, 201}), Invoke(1));
}

TEST_F(CallbackArrayTest, UnregisterRemovesTheFirstMatchAndKeepsOrder)
{
    m_Array.Register(First);
    m_Array.Register(Second);
    m_Array.Register(Third);
    m_Array.Unregister(Second);
    EXPECT_EQ((std::vector<int>{101, 301}), Invoke(1));
    EXPECT_FALSE(m_Array.IsRegistered(Second));
    EXPECT_TRUE(m_Array.IsRegistered(Third));

    m_Array.Unregister(Second);
    EXPECT_EQ(2u, m_Array.GetCount()) << "an absent function changes nothing";

    m_Array.Clear();
    EXPECT_EQ(0u, m_Array.GetCount());
    EXPECT_FALSE(m_Array.IsRegistered(First));
}

TEST_F(CallbackArrayTest, InvocationRereadsTheCount)
{
    m_Array.Register(RegistersThird);
    EXPECT_EQ((std::vector<int>{402, 302}), Invoke(2)) << "a function added behind the index runs in the same pass";

    m_Array.Clear();
    m_Array.Register(UnregistersItself);
    m_Array.Register(First);
    m_Array.Register(Second);
    EXPECT_EQ((std::vector<int>{503, 203}), Invoke(3)) << "the entry sliding into the freed place is skipped";
    EXPECT_EQ((std::vector<int>{103, 203}), Invoke(3));
}

TEST_F(CallbackArrayTest, The65thRegistrationLogsOnceAndIsIgnored)
{
    gLogged.clear();
    GlobalCallbacks::Get().logMessage.Register(RecordLog);
    for (int i = 0; i < CallbackArray1<int>::kMaxCallback; ++i)
        m_Array.Register(First);
    EXPECT_TRUE(gLogged.empty());
    m_Array.Register(Second);
    GlobalCallbacks::Get().logMessage.Unregister(RecordLog);

    EXPECT_EQ(64u, m_Array.GetCount());
    EXPECT_FALSE(m_Array.IsRegistered(Second));
    EXPECT_EQ((std::vector<TolvaStr>{"0 Callback registration failed. Increase kMaxCallback."}), gLogged);
}

TEST(GlobalCallbacks, IsOneRecordWithClearedArrays)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    EXPECT_EQ(&callbacks, &GlobalCallbacks::Get());
    EXPECT_FALSE(callbacks.sceneLoaded.AnyRegistered());
    for (const auto& array : callbacks.rendererTypeCallbacks)
        EXPECT_FALSE(array.AnyRegistered());
}
