#include "Runtime/Misc/PlayerLoop.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/TestFixtures/StorageGfxDevice.h"
#include "Runtime/Graphics/RenderingStatistics.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Misc/PlayerState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
std::vector<int> gCalls;

template <int Index>
void Record() { gCalls.push_back(Index); }
template <int Index>
void RecordDisplay(int displayIndex) { gCalls.push_back(Index * 100 + displayIndex); }

// Every hook records its field number; the display hooks record number * 100 + display.
template <int... Indices>
void InstallAll(std::integer_sequence<int, Indices...>)
{
    PlayerLookCallbacks::Hook* hooks = reinterpret_cast<PlayerLookCallbacks::Hook*>(&gPlayerLoopCallbacks);
    const PlayerLookCallbacks::Hook all[] = {&Record<Indices>...};
    for (size_t i = 0; i < sizeof(all) / sizeof(all[0]); ++i)
        hooks[i] = all[i];
    gPlayerLoopCallbacks.CanvasRenderOverlays = &RecordDisplay<13>;
    gPlayerLoopCallbacks.IMGUIRepaint = &RecordDisplay<43>;
}

class RecordingExtraHook : public PlayerLoopExtraHook
{
public:
    void Run() override { gCalls.push_back(-1); }
};

class PlayerLoopTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        static_assert(sizeof(PlayerLookCallbacks) == 45 * sizeof(void*), "45 hooks, nothing else");
        InstallAll(std::make_integer_sequence<int, 45>());
        gCalls.clear();
        SetTargetFrameRate(-1);
    }
    void TearDown() override
    {
        gPlayerLoopCallbacks = PlayerLookCallbacks();
        ResetPlayerState();
        LogCapture::TearDown();
    }
};

bool Logged(const char* part)
{
    for (const LogCapture::Callback& callback : LogCapture::s_Callbacks)
    {
        if (callback.message.find(part) != TolvaStr::npos)
            return true;
    }
    return false;
}

void PumpFrameFromHook()
{
    gCalls.push_back(1000);
    PlayerLoop(true, true, nullptr);
}
}

TEST_F(PlayerLoopTest, AFrameCallsTheHooksAtTheirPlacesInOrder)
{
    RecordingExtraHook extra;
    PlayerLoop(true, true, &extra);
    const std::vector<int> expected = {18, 17, 40, 34, 35, 36, 19, 14, 30, 3, 7, 44, 0, 32, 23, 1, 26, 10, 27, 37, 20,
                                       39, 41, 24, 14, 15, 16, 22, 21, 33, -1, -1, 11, 12, 42};
    EXPECT_EQ(expected, gCalls);
}

TEST_F(PlayerLoopTest, EachFrameStartsANewFrameOfTheDynamicVertexBuffer)
{
    StorageGfxDevice device;
    SetGfxDevice(&device);
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(device.GetDynamicVBO().GetChunk(12, 3, 0, kPrimitiveTriangles, handle));
    device.GetDynamicVBO().ReleaseChunk(handle, 3, 0);
    EXPECT_TRUE(device.GetDynamicVBO().IsHandleValid(handle));
    PlayerLoop(false, true, nullptr);
    EXPECT_FALSE(device.GetDynamicVBO().IsHandleValid(handle));
    SetGfxDevice(nullptr);
}

TEST_F(PlayerLoopTest, TheSkinnedMeshesAreUpdatedBetweenTheHooksAroundSkinning)
{
    // before skinning the count is spoilt; the pass writes the visible queue's count (none here)
    gPlayerLoopCallbacks.PhysicsBeforeSkinning = [] { SetVisibleSkinnedMeshRendererCount(-7); };
    gPlayerLoopCallbacks.DirectorStage6 = [] { gCalls.push_back(5000 + GetVisibleSkinnedMeshRendererCount()); };
    StorageGfxDevice device;
    SetGfxDevice(&device);
    PlayerLoop(true, true, nullptr);
    SetGfxDevice(nullptr);
    EXPECT_NE(gCalls.end(), std::find(gCalls.begin(), gCalls.end(), 5000));
}

TEST_F(PlayerLoopTest, WithoutADeviceNothingIsRendered)
{
    PlayerLoop(false, true, nullptr);
    // The per-display hooks stay silent.
    EXPECT_EQ(gCalls.end(), std::find(gCalls.begin(), gCalls.end(), 4300));
    EXPECT_EQ(42, gCalls.back());
    EXPECT_EQ(gCalls.end(), std::find(gCalls.begin(), gCalls.end(), 9)) << "the spare animation hook is never called";
}

TEST_F(PlayerLoopTest, AFrameStartedInsideAFrameLogsAndReturns)
{
    gPlayerLoopCallbacks.WindUpdate = &PumpFrameFromHook;
    PlayerLoop(true, true, nullptr);
    const auto nested = std::find(gCalls.begin(), gCalls.end(), 1000);
    ASSERT_NE(gCalls.end(), nested);
    // The nested call paces and runs the start-of-frame hooks, then stops at the guard.
    EXPECT_EQ(std::vector<int>({1000, 18, 17, 23}), std::vector<int>(nested, nested + 4));
    EXPECT_TRUE(Logged("has been called recursively"));
    // The outer frame cleared its guard: the next frame runs whole.
    gCalls.clear();
    gPlayerLoopCallbacks.WindUpdate = nullptr;
    PlayerLoop(true, true, nullptr);
    EXPECT_EQ(42, gCalls.back());
}

namespace
{
void RecordDelayedCall(Object*, void* userData)
{
    gCalls.push_back(500 + static_cast<int>(reinterpret_cast<intptr_t>(userData)));
}

// The index of the first value after position from, or -1.
int IndexOf(int value, size_t from = 0)
{
    const auto found = std::find(gCalls.begin() + static_cast<std::ptrdiff_t>(from), gCalls.end(), value);
    return found == gCalls.end() ? -1 : static_cast<int>(found - gCalls.begin());
}

// A frame with the delayed-call manager loaded, in a child (it needs the object world). The exit
// code names the first check that failed.
int RunAFrameWithDelayedCalls()
{
    InitializeMemory();
    ExecuteInitializations();
    RegisterBuiltinClasses();
    Object::InitializeAllClasses();
    GetManagerContext().InitializeClassIDs();
    DelayedCallManager* manager = static_cast<DelayedCallManager*>(
        Object::Produce(DelayedCallManager::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    if (manager == nullptr)
        return 1;
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, manager);
    for (int mode : {kDelayedCallFrameStart, kDelayedCallPerFrame, kDelayedCallEndOfFrame})
        manager->CallDelayed(&RecordDelayedCall, PPtr<Object>(manager), 0.0f, reinterpret_cast<void*>(static_cast<intptr_t>(mode)),
                             0.0f, nullptr, mode);

    InstallAll(std::make_integer_sequence<int, 45>());
    gCalls.clear();
    PlayerLoop(true, true, nullptr);
    // Frame start: after the cached-data clean-up's canvas update, before the director's frame.
    const int frameStart = IndexOf(500 + kDelayedCallFrameStart);
    if (frameStart < 1 || gCalls[frameStart - 1] != 14 || gCalls[frameStart + 1] != 30)
        return 2;
    // Per frame: the first pass after the scripts' Update.
    const int perFrame = IndexOf(500 + kDelayedCallPerFrame);
    if (perFrame < 1 || gCalls[perFrame - 1] != 23 || gCalls[perFrame + 1] != 1)
        return 3;
    // End of frame: just before the headset's end of frame, which ends the frame.
    const int endOfFrame = IndexOf(500 + kDelayedCallEndOfFrame);
    if (endOfFrame < 0 || gCalls[endOfFrame + 1] != 42 || endOfFrame + 2 != static_cast<int>(gCalls.size()))
        return 4;
    return manager->GetPendingCallCount() == 0 ? 0 : 5;
}
}

TEST(PlayerLoopDelayedCalls, EachModeRunsAtItsPlaceInTheFrame)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");   // a new process, whatever this one holds
    EXPECT_EXIT(_exit(RunAFrameWithDelayedCalls()), ::testing::ExitedWithCode(0), "");
}

namespace
{
// The subsequence of the frame's calls from the first occurrence of first on, of that length.
std::vector<int> CallsFrom(int first, size_t count)
{
    const int at = IndexOf(first);
    if (at < 0 || gCalls.size() < static_cast<size_t>(at) + count)
        return {};
    return std::vector<int>(gCalls.begin() + at, gCalls.begin() + at + static_cast<std::ptrdiff_t>(count));
}

void TakeTextField()
{
    GetInputManager()->SetTextFieldInput(true);
}

template <class Manager>
Manager* InSlot(int slot)
{
    Manager* manager = static_cast<Manager*>(Object::Produce(Manager::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    manager->Reset();
    SetManagerPtrInContext(slot, manager);
    return manager;
}

// Frames with the time and input managers loaded, in a child (they need the object world). The
// exit code names the first check that failed.
int RunFramesWithTimeAndInput()
{
    InitializeMemory();
    ExecuteInitializations();
    RegisterBuiltinClasses();
    Object::InitializeAllClasses();
    GetManagerContext().InitializeClassIDs();
    Object::CallInitializeClass();
    TimeManager* time = InSlot<TimeManager>(ManagerContext::kTimeManager);
    InputManager* input = InSlot<InputManager>(ManagerContext::kInputManager);

    InstallAll(std::make_integer_sequence<int, 45>());
    gCalls.clear();
    input->SetKeyState(97, true);
    PlayerLoop(true, true, nullptr);
    // After a reset one fixed step runs, between the director's frame and the physics interpolation.
    if (CallsFrom(30, 11) != std::vector<int>({30, 31, 6, 25, 10, 38, 2, 8, 28, 3, 7}))
        return 1;
    if (time->GetFrameCount() != 1 || IndexOf(4) >= 0)
        return 2;
    // The frame's marks are cleared at its end; the held key stays.
    if (input->GetKeyDown(97) || !input->GetKey(97))
        return 3;

    // A text field that takes the keyboard during a frame resets the input at its end.
    gPlayerLoopCallbacks.IMGUIInput = &TakeTextField;
    time->SetTimeScale(0.0f);
    gCalls.clear();
    PlayerLoop(true, true, nullptr);
    if (input->GetKey(97))
        return 4;
    // With time stopped the physics hook for a zero scale runs and no fixed step is due.
    if (IndexOf(4) < 0 || IndexOf(31) >= 0 || time->GetFrameCount() != 2)
        return 5;
    return 0;
}
}

TEST(PlayerLoopTimeAndInput, TheTimeManagerStepsAndTheInputManagerClearsItsFrame)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");   // a new process, whatever this one holds
    EXPECT_EXIT(_exit(RunFramesWithTimeAndInput()), ::testing::ExitedWithCode(0), "");
}

namespace
{
const int kLateUpdateCall = 2000;
const int kUpdateManagerCall = 3000;

// A behaviour in the late pass and the update manager's pass that records each call.
class LoopBehaviour : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(LoopBehaviour, Tolva::Behaviour, 315, kObjectClassNoFlags)
    LoopBehaviour(MemLabelId label, ObjectCreationMode mode) : Tolva::Behaviour(label, mode), lateNode(this), updateNode(this) {}

    void AddToManager() override
    {
        GetLateBehaviourManager().AddBehaviour(lateNode, 0);
        GetUpdateManager().AddBehaviour(updateNode, 0);
    }
    void RemoveFromManager() override
    {
        GetLateBehaviourManager().RemoveBehaviour(lateNode);
        GetUpdateManager().RemoveBehaviour(updateNode);
    }
    void LateUpdate() override { gCalls.push_back(kLateUpdateCall); }
    void Update() override { gCalls.push_back(kUpdateManagerCall); }

    BehaviourListNode lateNode;
    BehaviourListNode updateNode;

protected:
    ~LoopBehaviour() override {}
};

// A frame with a behaviour in the late and the update manager's passes, in a child (it needs the
// object world). The exit code names the first check that failed.
int RunAFrameWithBehaviours()
{
    InitializeMemory();
    ExecuteInitializations();
    AddCoreClassRegistration(LoopBehaviour::RegisterClassCallbacks);
    RegisterBuiltinClasses();
    Object::InitializeAllClasses();
    GetManagerContext().InitializeClassIDs();
    CreateBehaviourManagers();
    LoopBehaviour* behaviour = static_cast<LoopBehaviour*>(
        Object::Produce(LoopBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    if (behaviour == nullptr)
        return 1;
    behaviour->AddToManager();

    InstallAll(std::make_integer_sequence<int, 45>());
    gCalls.clear();
    RecordingExtraHook extra;
    PlayerLoop(true, true, &extra);
    // LateUpdate comes after the particle update, before the headset's and director's late hooks.
    if (CallsFrom(20, 5) != std::vector<int>({20, kLateUpdateCall, 39, 41, 24}))
        return 2;
    // The update manager's pass runs between the two calls of the extra hook.
    if (CallsFrom(33, 4) != std::vector<int>({33, -1, kUpdateManagerCall, -1}))
        return 3;
    behaviour->RemoveFromManager();
    return 0;
}
}

TEST(PlayerLoopBehaviours, LateUpdateAndTheUpdateManagerRunAtTheirPlacesInTheFrame)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");   // a new process, whatever this one holds
    EXPECT_EXIT(_exit(RunAFrameWithBehaviours()), ::testing::ExitedWithCode(0), "");
}

TEST(PlayerFramePacing, TheVSyncCountPacesToTheRefreshRateOverItsCount)
{
    struct Case { int scriptRate, vSyncCount, refreshRate; bool presents; float expected; };
    const Case cases[] = {
        {-1, 0, 60, true, 1000.0f},       // no target, no vSync: as fast as 1000 frames a second
        {30, 0, 60, true, 30.0f},
        {5000, 0, 60, true, 1000.0f},
        {-1, 2, 60, true, 30.0f},         // every second blank of a 60 Hz display
        {30, 1, 75, true, 75.0f},         // the vSync count wins over the script's target
        {-1, 1, 0, true, 60.0f},          // an unknown refresh rate counts as 60 Hz
        {0, 0, 144, true, 1000.0f},
        {-1, 1, 60, false, 1000.0f},      // batch mode has no blank: at most 1000 as without vSync
        {-1, 2, 60, false, 1000.0f},
        {20, 2, 60, false, 20.0f},        // ... and keeps the script's target
        {5000, 1, 60, false, 1000.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.expected, CalculateTargetFrameRate(c.scriptRate, c.vSyncCount, c.refreshRate, c.presents))
            << c.scriptRate << " " << c.vSyncCount << " " << c.refreshRate << " " << c.presents;
}

TEST(PlayerLoopPacing, ThePlayerWaitsItselfUnlessTheSwapsOrAHeadsetPaceTheFrames)
{
    struct Case { int vSyncCount, swapWait; bool headset, presents, paces; };
    const Case cases[] = {
        {0, 0, false, true, true},      // no vSync: the player keeps the target rate
        {1, 1, false, true, false},     // the swaps wait every blank
        {2, 2, false, true, false},
        {1, 0, false, true, true},      // the driver ignored the interval (or shows on no display)
        {2, 1, false, true, true},      // the swaps wait fewer blanks than asked
        {0, 1, false, true, true},      // a context made with vSync before the count went to 0
        {1, 1, true, true, false},
        {0, 0, true, true, false},      // the headset times the frames
        {1, 0, false, false, true},     // batch mode presents nothing: no swap waits a blank,
        {2, 0, false, false, true},     // the player keeps the target rate itself
        {1, 1, false, false, true},
        {0, 0, false, false, true},
        {1, 0, true, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.paces, PlayerPacesFrames(c.vSyncCount, c.swapWait, c.headset, c.presents))
            << c.vSyncCount << " " << c.swapWait << " " << c.headset << " " << c.presents;
}
