// Argument lists without a runtime: value slots, type codes and copies.

#include "Runtime/Scripting/ScriptingArguments.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class ScriptingArgumentsTest : public LogCapture
{
};
}

TEST_F(ScriptingArgumentsTest, ValueArgumentsLieInTheirSlotsWithTheirTypeCodes)
{
    ScriptingArguments arguments;
    EXPECT_EQ(0, arguments.GetCount());
    int marker = 0;
    arguments.AddBoolean(true);
    arguments.AddInt(-7);
    arguments.AddFloat(2.5f);
    arguments.AddInt64(int64_t(5) << 35);
    arguments.AddEnum(3);
    arguments.AddIntPtr(&marker);
    arguments.AddStruct(&marker);
    arguments.AddObject(nullptr);
    arguments.AddArray(nullptr);
    ASSERT_EQ(9, arguments.GetCount());

    const int expectedTypes[] = {0, 1, 2, 8, 7, 9, 5, 4, 6};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(expectedTypes[i], arguments.GetTypeAt(i)) << i;
    EXPECT_TRUE(arguments.GetBooleanAt(0));
    EXPECT_EQ(-7, arguments.GetIntAt(1));
    EXPECT_FLOAT_EQ(2.5f, arguments.GetFloatAt(2));
    EXPECT_EQ(int64_t(5) << 35, arguments.GetInt64At(3));
    EXPECT_EQ(3, arguments.GetIntAt(4));
    EXPECT_EQ(static_cast<int>(reinterpret_cast<uintptr_t>(&marker)), arguments.GetIntPtrAt(5));

    void** runtime = arguments.InMonoFormat();
    EXPECT_EQ(-7, *static_cast<int*>(runtime[1]));
    EXPECT_EQ(&marker, *static_cast<int**>(runtime[5]));
    EXPECT_EQ(&marker, runtime[6]);   // a struct is passed by its own pointer
    EXPECT_EQ(nullptr, runtime[7]);
}

TEST_F(ScriptingArgumentsTest, ACopysValueArgumentsPointAtTheCopysSlots)
{
    ScriptingArguments original;
    original.AddInt(11);
    original.AddBoolean(false);
    ScriptingArguments copy(original);
    EXPECT_EQ(2, copy.GetCount());
    EXPECT_NE(original.InMonoFormat()[0], copy.InMonoFormat()[0]);
    EXPECT_EQ(11, *static_cast<int*>(copy.InMonoFormat()[0]));
    EXPECT_FALSE(copy.GetBooleanAt(1));

    ScriptingArguments assigned;
    assigned.AddFloat(1.0f);
    assigned = original;
    EXPECT_EQ(ScriptingArguments::kInt, assigned.GetTypeAt(0));
    EXPECT_EQ(11, *static_cast<int*>(assigned.InMonoFormat()[0]));
}

TEST_F(ScriptingArgumentsTest, AnEleventhArgumentIsRefusedWithAnAssertion)
{
    ScriptingArguments arguments;
    for (int i = 0; i < ScriptingArguments::kMaxArguments; ++i)
        arguments.AddInt(i);
    arguments.AddInt(99);
    arguments.AddObject(nullptr);
    EXPECT_EQ(ScriptingArguments::kMaxArguments, arguments.GetCount());
    EXPECT_EQ(9, arguments.GetIntAt(9));
    int asserts = 0;
    for (const Callback& entry : s_Callbacks)
        asserts += entry.type == LogType_Assert ? 1 : 0;
    EXPECT_EQ(2, asserts);
}
