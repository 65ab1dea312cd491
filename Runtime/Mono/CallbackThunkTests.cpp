// Parameterless void instance calls, which take the runtime's unmanaged thunks: each object
// class runs its own override of the method it is called with, and a managed exception comes
// back to the caller and leaves the next call working.

#include "Runtime/Scripting/ScriptingInvocation.h"

#include "Runtime/Mono/TestFixtures/MonoTestManager.h"

namespace
{
class CallbackThunkTest : public MonoManagerSuite
{
protected:
    static TolvaStr LastStep(MonoObject* probe)
    {
        MonoString* text = nullptr;
        mono_field_get_value(probe, mono_class_get_field_from_name(TestClass("CallbackProbe"), "lastStep"), &text);
        return scripting_cpp_string_for(text);
    }

    static int Steps(MonoObject* probe)
    {
        int steps = 0;
        mono_field_get_value(probe, mono_class_get_field_from_name(TestClass("CallbackProbe"), "steps"), &steps);
        return steps;
    }

    // Calls the probe method on the target, the exception kept and not logged.
    static MonoException* Call(const char* method, MonoObject* target)
    {
        ScriptingInvocationNoArgs invocation(TestMethod("CallbackProbe", method, 0));
        invocation.object = target;
        invocation.logExceptions = false;
        MonoException* exception = nullptr;
        EXPECT_EQ(nullptr, invocation.Invoke(&exception));
        return exception;
    }
};

TEST_F(CallbackThunkTest, EachObjectClassRunsItsOwnOverrideOfTheBaseMethod)
{
    struct Case
    {
        const char* className;
        const char* expected;
    };
    const Case cases[] = {
        {"DerivedCallbackProbe", "derived"},
        {"CallbackProbe", "base"},
        {"InheritingCallbackProbe", "base"},
        {"DerivedCallbackProbe", "derived"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.className);
        MonoObject* probe = scripting_object_new(TestClass(test.className));
        for (int call = 1; call <= 2; ++call)
        {
            EXPECT_EQ(nullptr, Call("Step", probe));
            EXPECT_EQ(test.expected, LastStep(probe));
            EXPECT_EQ(call, Steps(probe));
        }
    }
}

TEST_F(CallbackThunkTest, AThrownExceptionComesBackAndTheNextCallRuns)
{
    MonoObject* probe = scripting_object_new(TestClass("CallbackProbe"));
    MonoException* exception = Call("Stumble", probe);
    ASSERT_NE(nullptr, exception);
    EXPECT_STREQ("InvalidOperationException",
                 mono_class_get_name(mono_object_get_class(reinterpret_cast<MonoObject*>(exception))));
    EXPECT_EQ("", LastStep(probe));

    EXPECT_EQ(nullptr, Call("Stumble", probe));
    EXPECT_EQ("stumble 2", LastStep(probe));
    EXPECT_EQ(2, Steps(probe));
}
}
