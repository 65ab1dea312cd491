// Playables' visits reach their script objects through the scripting the runtime's start installs.

#include "Runtime/Mono/PlayableScripting.h"

#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Mono/TestFixtures/MonoTestManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace
{
class PlayableScriptingTest : public MonoManagerSuite
{
protected:
    static uint32_t NewScriptObject(const char* className)
    {
        MonoObject* object = scripting_object_new(TestClass(className));
        return object != nullptr ? scripting_gchandle_new(object) : 0;
    }
    // The probe's last visit: its four arguments in order, the context as a number.
    static std::vector<double> LastVisit()
    {
        std::vector<double> values;
        for (int i = 0; i < 4; ++i)
        {
            ScriptingInvocation last(TestMethod("PlayableProbe", "LastVisit", 1));
            last.arguments.AddInt(i);
            MonoObject* value = last.Invoke();
            values.push_back(value != nullptr ? *static_cast<double*>(mono_object_unbox(value)) : -1.0);
        }
        return values;
    }
};
} // namespace

// The walk's values reach the script's override in the playable's order: the second value, the
// walk's context, the first and the third.
TEST_F(PlayableScriptingTest, TheRuntimesStartInstallsTheScriptSideOfVisits)
{
    ASSERT_NE(nullptr, GetPlayableScripting());
    Playable playable;
    const uint32_t handle = NewScriptObject("PlayableProbe");
    ASSERT_NE(0u, handle);
    playable.SetScriptHandle(handle);
    void* context = reinterpret_cast<void*>(static_cast<uintptr_t>(4096));
    EXPECT_TRUE(ForwardPlayableVisit(context, playable, nullptr, 1.5, 2.5, 3.5));
    EXPECT_EQ((std::vector<double>{ 2.5, 4096, 1.5, 3.5 }), LastVisit());
    EXPECT_TRUE(s_Callbacks.empty()) << s_Callbacks.front().message;
}

// A script that throws is logged and the visit reacts with false; an object without the method,
// or a playable without an object, reacts with false and calls nothing.
TEST_F(PlayableScriptingTest, ScriptsThatThrowOrDoNotReactGiveFalse)
{
    Playable throwing;
    throwing.SetScriptHandle(NewScriptObject("ThrowingPlayable"));
    EXPECT_FALSE(throwing.ProcessGraphVisit(1, nullptr, 2, 3));
    const std::vector<Callback> exceptions = Logged(LogType_Exception);
    ASSERT_EQ(1u, exceptions.size());
    EXPECT_EQ("InvalidOperationException: visit refused", exceptions[0].message);

    Playable unrelated;
    unrelated.SetScriptHandle(NewScriptObject("ProbeTarget"));
    EXPECT_FALSE(unrelated.ProcessGraphVisit(1, nullptr, 2, 3));
    Playable none;
    EXPECT_FALSE(none.ProcessGraphVisit(1, nullptr, 2, 3));
}
