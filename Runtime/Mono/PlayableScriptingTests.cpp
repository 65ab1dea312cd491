// Script playables' callbacks reach their script objects through the scripting the runtime's
// start installs.

#include "Runtime/Mono/PlayableScripting.h"

#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/FrameData.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableScripting.h"
#include "Runtime/Mono/TestFixtures/MonoTestManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace
{
class PlayableScriptingTest : public MonoManagerSuite
{
protected:
    static MonoObject* NewObject(const char* className) { return scripting_object_new(TestClass(className)); }
    static std::string TakeLog()
    {
        ScriptingInvocation take(TestMethod("PlayableProbe", "TakeLog", 0));
        return scripting_cpp_string_for(reinterpret_cast<MonoString*>(take.Invoke())).c_str();
    }
};
} // namespace

// The frame's four values reach PrepareFrame and ProcessFrame in order, the player data with the
// latter; the time arrives as a float and the state as the enumeration.
TEST_F(PlayableScriptingTest, TheFourCallbacksReachTheScriptObject)
{
    ASSERT_NE(nullptr, GetPlayableScripting());
    Playable& playable = *TOLVA_NEW(Playable, kMemDirector)(NewObject("PlayableProbe"));
    ASSERT_NE(0u, playable.GetScriptHandle());
    ASSERT_GE(playable.GetScriptMethodIndex(), 1);
    EXPECT_FALSE(playable.CanPrepareOffMainThread());
    FrameData frame;
    frame.updateId = 3;
    frame.time = 1.5;
    frame.lastTime = 1.25;
    frame.timeScale = 0.5f;
    playable.PrepareFrame(frame, nullptr);
    frame.playerData = scripting_string_new("data");
    playable.ProcessFrame(0, frame, nullptr, nullptr);
    playable.SetTime(2.5);
    playable.SetPlayState(0);
    EXPECT_EQ("prepare 3 1.5 1.25 0.5;process 3 data;time 2.5;state Paused;", TakeLog());
    EXPECT_TRUE(s_Callbacks.empty()) << s_Callbacks.front().message;
    GetDirectorManager().ScheduleDestroy(playable);
    GetDirectorManager().ProcessPlayableQueues();
}

TEST_F(PlayableScriptingTest, AThrowingCallbackIsLogged)
{
    Playable* throwing = TOLVA_NEW(Playable, kMemDirector)(NewObject("ThrowingPlayable"));
    throwing->PrepareFrame(FrameData(), nullptr);
    const std::vector<Callback> exceptions = Logged(LogType_Exception);
    ASSERT_EQ(1u, exceptions.size());
    EXPECT_EQ("InvalidOperationException: prepare refused", exceptions[0].message);
    GetDirectorManager().ScheduleDestroy(*throwing);
    GetDirectorManager().ProcessPlayableQueues();
}

// One entry per class with callbacks; classes on one generic base share its entry; a class
// with none of the four (the base's own never count) has -1.
TEST_F(PlayableScriptingTest, ScriptMethodTableEntriesFollowTheClasses)
{
    DirectorManager& director = GetDirectorManager();
    const int16_t probe = director.GetScriptMethodsIndex(TestClass("PlayableProbe"));
    EXPECT_GE(probe, 1);
    EXPECT_EQ(probe, director.GetScriptMethodsIndex(TestClass("PlayableProbe")));
    EXPECT_EQ(-1, director.GetScriptMethodsIndex(TestClass("QuietPlayable")));
    const int16_t first = director.GetScriptMethodsIndex(TestClass("FirstOnGenericBase"));
    const int16_t second = director.GetScriptMethodsIndex(TestClass("SecondOnGenericBase"));
    EXPECT_GE(first, 1);
    EXPECT_NE(first, second) << "neither is generic: each is its own key";
    const int16_t prepareOnly = director.GetScriptMethodsIndex(TestClass("PrepareOnlyPlayable"));
    const ScriptPlayableMethods* methods = director.GetScriptMethods(prepareOnly);
    ASSERT_NE(nullptr, methods);
    EXPECT_TRUE(methods->Has(ScriptPlayableMethods::kPrepareFrame));
    EXPECT_FALSE(methods->Has(ScriptPlayableMethods::kProcessFrame));
    EXPECT_FALSE(methods->Has(ScriptPlayableMethods::kOnSetTime));
    EXPECT_FALSE(methods->Has(ScriptPlayableMethods::kOnSetPlayState));
}

// A prepare-only script playable still passes the time and state on to its inputs.
TEST_F(PlayableScriptingTest, APrepareOnlyPlayablePassesTimeAndStateOn)
{
    Playable* root = TOLVA_NEW(Playable, kMemDirector)(NewObject("PrepareOnlyPlayable"));
    Playable* input = TOLVA_NEW(Playable, kMemDirector)(NewObject("PlayableProbe"));
    ASSERT_TRUE(Playable::Connect(input, root, -1, -1));
    root->SetTime(4.0);
    root->SetPlayState(1);
    EXPECT_EQ("time 4;state Playing;", TakeLog());
    GetDirectorManager().ScheduleDestroy(*root);
    GetDirectorManager().ScheduleDestroy(*input);
    GetDirectorManager().ProcessPlayableQueues();
}
