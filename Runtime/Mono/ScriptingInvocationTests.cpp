// Managed calls through invocations: arguments of every kind, typed results, checks, exceptions
// kept or logged with their managed trace, file and line, and virtual dispatch.

#include "Runtime/Scripting/ScriptingInvocation.h"

#include "Runtime/Mono/TestFixtures/MonoTestManager.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

namespace
{
class ScriptingInvocationTest : public MonoManagerSuite
{
protected:
    static ScriptingMethodMono Probe(const char* name, int parameters = -1) { return TestMethod("InvocationProbe", name, parameters); }

    static MonoObject* NewProbe(const char* className = "InvocationProbe")
    {
        return scripting_object_new(TestClass(className));
    }
};
}

TEST_F(ScriptingInvocationTest, ValueArgumentsReachTheMethodAndTypedResultsComeBack)
{
    ScriptingInvocation add(Probe("Add"));
    add.arguments.AddInt(40);
    add.arguments.AddInt(2);
    EXPECT_EQ(42, add.InvokeInt());

    ScriptingInvocation positive(Probe("IsPositive"));
    positive.arguments.AddInt(5);
    EXPECT_TRUE(positive.InvokeBoolean());
    ScriptingInvocation negative(Probe("IsPositive"));
    negative.arguments.AddInt(-5);
    EXPECT_FALSE(negative.InvokeBoolean());

    ScriptingInvocation wide(Probe("Wide"));
    wide.arguments.AddInt64(int64_t(1) << 40);
    MonoObject* doubled = wide.Invoke();
    ASSERT_NE(nullptr, doubled);
    EXPECT_EQ(int64_t(1) << 41, *static_cast<int64_t*>(mono_object_unbox(doubled)));

    ScriptingInvocation half(Probe("Half"));
    half.arguments.AddFloat(3.0f);
    EXPECT_FLOAT_EQ(1.5f, *static_cast<float*>(mono_object_unbox(half.Invoke())));

    ScriptingInvocation ofEnum(Probe("OfEnum"));
    ofEnum.arguments.AddEnum(3);
    EXPECT_EQ(ScriptingArguments::kEnum, ofEnum.arguments.GetTypeAt(0));
    EXPECT_EQ(3, ofEnum.arguments.GetIntAt(0));
    EXPECT_EQ(3, ofEnum.InvokeInt());

    ScriptingInvocation join(Probe("Join"));
    join.arguments.AddString("left");
    join.arguments.AddString(TolvaStr("right"));
    EXPECT_EQ(ScriptingArguments::kString, join.arguments.GetTypeAt(1));
    EXPECT_EQ("left+right", scripting_cpp_string_for(reinterpret_cast<MonoString*>(join.Invoke())));
    EXPECT_TRUE(s_Callbacks.empty());
}

TEST_F(ScriptingInvocationTest, AVoidMethodOrAFailedCheckGivesFalseAndZeroNotACrash)
{
    ScriptingInvocation store(Probe("Store"));
    store.arguments.AddInt(9);
    EXPECT_EQ(0, store.InvokeInt());
    ScriptingInvocation storeAgain(Probe("Store"));
    storeAgain.arguments.AddInt(10);
    EXPECT_FALSE(storeAgain.InvokeBoolean());

    ScriptingInvocation empty;
    EXPECT_EQ(0, empty.InvokeInt());
    EXPECT_FALSE(empty.InvokeBoolean());

    ScriptingInvocation throwing(Probe("Throw"));
    throwing.logExceptions = false;
    EXPECT_EQ(0, throwing.InvokeInt());
    EXPECT_NE(nullptr, throwing.lastException);
}

TEST_F(ScriptingInvocationTest, CheckRefusesMissingMethodsAndMismatchedTargetsWithTheirMessages)
{
    ScriptingInvocationNoArgs missing;
    EXPECT_FALSE(missing.Check());
    EXPECT_EQ(nullptr, missing.InvokeChecked());

    ScriptingInvocationNoArgs noTarget(Probe("Count"));
    EXPECT_FALSE(noTarget.Check());

    ScriptingInvocationNoArgs staticWithTarget(Probe("Throw"));
    staticWithTarget.object = NewProbe();
    EXPECT_FALSE(staticWithTarget.Check());
    EXPECT_EQ(nullptr, staticWithTarget.InvokeChecked());

    const std::vector<Callback> errors = Logged(LogType_Error);
    ASSERT_EQ(5u, errors.size());
    EXPECT_EQ("Failed to call function because it was null", errors[0].message);
    EXPECT_EQ("Failed to call function because it was null", errors[1].message);
    EXPECT_EQ("Failed to call instance function Count because the no object was provided", errors[2].message);
    EXPECT_EQ("Failed to call static function Throw because an object was provided", errors[3].message);
    EXPECT_EQ("Failed to call static function Throw because an object was provided", errors[4].message);
}

TEST_F(ScriptingInvocationTest, ArgumentChecksCompareCountsAndObjectClassesButNotInterfaces)
{
    ScriptingInvocation two(Probe("TakeTwo"));
    two.arguments.AddInt(1);
    two.arguments.AddInt(2);
    two.arguments.AddInt(3);
    EXPECT_FALSE(two.Check());
    two.arguments.AdjustArgumentsToMatchMethod(two.method);
    EXPECT_EQ(2, two.arguments.GetCount());
    EXPECT_TRUE(two.Check());
    EXPECT_EQ(12, two.InvokeInt());

    ScriptingInvocation derived(Probe("TakeTarget"));
    derived.arguments.AddObject(scripting_object_new(TestClass("DerivedProbeTarget")));
    EXPECT_TRUE(derived.Check());
    ScriptingInvocation unrelated(Probe("TakeTarget"));
    unrelated.arguments.AddObject(NewProbe());
    EXPECT_FALSE(unrelated.Check());
    ScriptingInvocation null(Probe("TakeTarget"));
    null.arguments.AddObject(nullptr);
    EXPECT_TRUE(null.Check());
    EXPECT_EQ(-1, null.InvokeInt());

    ScriptingInvocation throughInterface(Probe("TakeInterface"));
    throughInterface.arguments.AddObject(scripting_object_new(TestClass("ProbeTarget")));
    EXPECT_FALSE(throughInterface.Check());
}

TEST_F(ScriptingInvocationTest, CopiedArgumentsPointAtTheirOwnSlots)
{
    ScriptingArguments original;
    original.AddInt(7);
    original.AddObject(nullptr);
    ScriptingArguments copy;
    copy = original;
    original.InMonoFormat();
    EXPECT_NE(original.InMonoFormat()[0], copy.InMonoFormat()[0]);
    EXPECT_EQ(7, *static_cast<int*>(copy.InMonoFormat()[0]));
    EXPECT_EQ(nullptr, copy.InMonoFormat()[1]);
    EXPECT_EQ(2, copy.GetCount());
}

TEST_F(ScriptingInvocationTest, InstanceCallsReachTheTargetsOverride)
{
    MonoObject* derived = NewProbe("DerivedInvocationProbe");
    ScriptingInvocation describe(Probe("Describe"));
    describe.object = derived;
    EXPECT_EQ("derived", scripting_cpp_string_for(reinterpret_cast<MonoString*>(describe.InvokeChecked())));

    ScriptingInvocation byName(NewProbe(), "Count");
    EXPECT_EQ(1, byName.InvokeInt());
    EXPECT_EQ(2, byName.InvokeInt());
}

TEST_F(ScriptingInvocationTest, AnUnloggedExceptionIsKeptAndHandedBack)
{
    ScriptingInvocation throwing(Probe("Throw"));
    throwing.logExceptions = false;
    MonoException* exception = nullptr;
    EXPECT_EQ(nullptr, throwing.Invoke(&exception));
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(exception, throwing.lastException);
    EXPECT_STREQ("InvalidOperationException",
                 mono_class_get_name(mono_object_get_class(reinterpret_cast<MonoObject*>(exception))));
    EXPECT_TRUE(s_Callbacks.empty());
}

TEST_F(ScriptingInvocationTest, ALoggedExceptionCarriesItsMessageTraceFileAndLine)
{
    ScriptingInvocation throwing(Probe("ThrowFromNested"));
    throwing.contextInstanceID = 1234;
    EXPECT_EQ(nullptr, throwing.InvokeChecked());
    ASSERT_NE(nullptr, throwing.lastException);

    const std::vector<Callback> exceptions = Logged(LogType_Exception);
    ASSERT_EQ(1u, exceptions.size());
    EXPECT_EQ("ArgumentException: nested failure", exceptions[0].message);
    EXPECT_NE(TolvaStr::npos, exceptions[0].stacktrace.find("TolvaTests.InvocationProbe+Nested:Inner ()"));
    EXPECT_NE(TolvaStr::npos, exceptions[0].stacktrace.find("InvocationProbe.cs:"));

    ScriptingExceptionDetails details;
    scripting_exception_extract(throwing.lastException, details);
    EXPECT_EQ("ArgumentException: nested failure", details.message);
    EXPECT_EQ(0, details.errorNum);
    EXPECT_NE(TolvaStr::npos, details.file.find("Managed/Tests/InvocationProbe.cs")) << details.file;
    const int throwLine = ManagedTestSourceLine("InvocationProbe.cs", "throw new ArgumentException(\"nested failure\")");
    ASSERT_NE(0, throwLine);
    EXPECT_EQ(throwLine, details.line);
}

TEST_F(ScriptingInvocationTest, LogExceptionPutsThePrefixBeforeTheMessage)
{
    ScriptingInvocation throwing(Probe("Throw"));
    throwing.logExceptions = false;
    throwing.Invoke();
    Scripting::LogException(throwing.lastException, 0, "While testing: ");
    const std::vector<Callback> exceptions = Logged(LogType_Exception);
    ASSERT_EQ(1u, exceptions.size());
    EXPECT_EQ("While testing: InvalidOperationException: thrown on purpose", exceptions[0].message);
}

TEST_F(ScriptingInvocationTest, AnExceptionWithoutTraceIsLoggedWithoutFileAtLineMinusOne)
{
    MonoException* unthrown = mono_exception_from_name_msg(mono_get_corlib(), "System", "Exception", "never thrown");
    ScriptingExceptionDetails details;
    scripting_exception_extract(unthrown, details);
    EXPECT_EQ("Exception: never thrown", details.message);
    EXPECT_EQ("", details.stacktrace);
    EXPECT_EQ("", details.file);
    EXPECT_EQ(-1, details.line);

    Scripting::LogException(unthrown, 0, "");
    bool found = false;
    for (const Line& line : s_Console)
    {
        found = found || (line.text.find("Exception: never thrown") == 0 &&
                          line.text.find("(Filename:  Line: -1)") != TolvaStr::npos);
    }
    EXPECT_TRUE(found);
}

TEST_F(ScriptingInvocationTest, PostprocessingStripsTheEnginesTraceFrames)
{
    TolvaStr result = "unchanged";
    PostprocessManagedStackTrace("TolvaEngine.StackTraceUtility:ExtractStackTrace ()\nGame:Update () (at Game.cs:3)\n", result);
    EXPECT_EQ("Game:Update () (at Game.cs:3)\n", result);
}
