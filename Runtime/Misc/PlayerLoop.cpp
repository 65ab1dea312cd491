/*
 * Runs one frame of the player from pacing to presentation, calling the hooks that modules stored
 * in gPlayerLoopCallbacks and the engine's managers in a fixed order. PlayerLoop waits for the
 * frame's time, then runs input, the fixed steps, the script updates, rendering and the
 * end-of-frame work; the smaller functions are its stages, some of them also callable alone. The
 * file-level flags carry state from one call to the next: whether a frame is running, whether a
 * rendered frame still awaits its present, and whether the next present comes at the frame's end.
 * Modules have to set their hooks before the frame that should call them.
 */
#include "Runtime/Misc/PlayerLoop.h"

#include "External/Win32/Window.h"
#include "PlatformDependent/Win/GLContextWin.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/AssetBundles/BackgroundJobQueue.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/EventQueue/EventQueue.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUpload/AsyncUploadDevice.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/MessageLoop.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Misc/Screenshot.h"
#include "Runtime/Network/WebStream.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrames.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTimeValues.h"
#include "Runtime/Threads/Thread.h"

#include <cmath>
#include <vector>

// Empty initialisation makes each hook null, and Call skips null hooks, so a module that never
// registers costs the frame one test per hook.
PlayerLookCallbacks gPlayerLoopCallbacks = {};

namespace
{
const uint32_t kPlayerLoopProfilerMode = 2;
const float kMaximumFrameRate = 1000.0f;

const ProfilerInformation gPlayerEndOfFrameMarker("PlayerEndOfFrame", kProfilerScripts);
const ProfilerInformation gProcessRemoteInputMarker("ProcessRemoteInput", kProfilerOther);
const ProfilerInformation gDevicePresentMarker("Device.Present", kProfilerRender);
const ProfilerInformation gWaitForTargetFPSMarker("WaitForTargetFPS", kProfilerVSync);
const ProfilerInformation gSubstanceUpdateMarker("Substance.Update", kProfilerRender);
const ProfilerInformation gPresentAndSyncMarker("Graphics.PresentAndSync", kProfilerRender);
const ProfilerInformation gCleanupCachedDataMarker("Cleanup Unused Cached Data", kProfilerPlayerLoop);
const ProfilerInformation gGlobalEventQueueMarker("GlobalEventQueue", kProfilerPlayerLoop);
const ProfilerInformation gBehaviourUpdateMarker("BehaviourUpdate", kProfilerPlayerLoop);
const ProfilerInformation gUpdatePreloadingMarker("Loading.UpdatePreloading", kProfilerPlayerLoop);

// Temporary render textures left free this many frames are destroyed.
const int kTempBufferKeptFrames = 15;

// Set once the recursion check has passed. Any return after that point has to clear it, or each
// later call would be turned away as nested.
bool gInsideFrame = false;
// PlayerRender sets it; PlayerPresentFrame and a resolution change clear it. With a present delay
// of 0 it tells the next frame that there is still a picture to show.
bool gFrameRenderedNotPresented = false;
// Starts true, so the first rendered frame is shown at its own end instead of waiting for the
// start of the next one.
bool gPresentAtEndOfFrame = true;
// Kept as the caller gave it, negative values included; CalculateTargetFrameRate brings it into
// range.
int gTargetFrameRate = -1;
CursorInsideWindowTracker gCursorInsideWindowTracker = nullptr;

// The visible skinned meshes of this frame, at the current quality level's bones per vertex.
void UpdateSkinnedMeshes()
{
    // The bone count has to be set before the update below, which skins with it. Without quality
    // settings the renderer keeps the value it has.
    if (const QualitySettings* quality = GetQualitySettingsPtr())
        SkinnedMeshRenderer::SetQualityBonesPerVertex(quality->GetCurrent().blendWeights);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateRendering, nullptr);
}

inline void Call(PlayerLookCallbacks::Hook hook)
{
    if (hook != nullptr)
        hook();
}

inline void Call(PlayerLookCallbacks::DisplayHook hook, int displayIndex)
{
    if (hook != nullptr)
        hook(displayIndex);
}

// One pass of the delayed calls of the modes in the mask; nothing before the manager is loaded.
// The legacy network manager and the master server take their frame's packets.
void UpdateLegacyNetworkManagers()
{
    // A slot whose manager is not loaded yields null and is skipped, so either of the two may be
    // absent.
    for (const int slot : {int(ManagerContext::kNetworkManager), int(ManagerContext::kMasterServerInterface)})
        if (GameManager* manager = static_cast<GameManager*>(GetManagerFromContext(slot)))
            manager->NetworkUpdate();
}

void RunDelayedCalls(int modeMask)
{
    if (DelayedCallManager* delayedCalls = GetDelayedCallManager())
        delayedCalls->Update(modeMask);
}

// Only asks for the state. Unlike EnsureGfxDeviceValid it makes no attempt to restore a lost
// device.
bool IsDeviceValid()
{
    GfxDevice* device = GetGfxDevicePointer();
    return device != nullptr && device->IsValidState();
}

// The steps that a fixed step runs, while the world plays.
void RunFixedStep(bool firstStepOfFrame)
{
    const PlayerLookCallbacks& hooks = gPlayerLoopCallbacks;
    Call(hooks.DirectorPrepareFixedStep);
    // Runs for one step per frame at most: with three steps due, the first gets this hook and the
    // other two go straight on to audio.
    if (firstStepOfFrame)
        Call(hooks.PhysicsFirstFixedStep);
    if (IAudio* audio = GetIAudio())
        audio->FixedUpdate();
    GetFixedBehaviourManager().Update();
    Call(hooks.DirectorStage0);
    Call(hooks.AnimationUpdate);
    Call(hooks.VRFixedStep);
    Call(hooks.PhysicsFixedStep);
    Call(hooks.Physics2DFixedStep);
    Call(hooks.DirectorStage1);
    // Comes last, so these calls find the step's animation and physics already done.
    RunDelayedCalls(kDelayedCallFixedStep);
}

// Whether the frame keeps the target frame rate: a connected cluster slave runs as fast as the
// master's frames arrive, and takes its time from them.
bool IsFrameReleasedByCluster()
{
    // False only for a connected cluster member that is not the master. PlayerLoop then skips
    // WaitForTargetFrameRate as a whole, and with it the time manager's Update as well as the
    // wait.
    IClusterRenderer* cluster = GetIClusterRenderer();
    return cluster == nullptr || cluster->IsMasterOfCluster() || cluster->IsDisconnected();
}

void RenderDisplayGUI(GfxDevice& device, int displayIndex)
{
    // The GUI is drawn with sRGB conversion on write turned off. The earlier setting is put back
    // afterwards, since a further display's cameras may render next with the same device.
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    Call(gPlayerLoopCallbacks.IMGUIRepaint, displayIndex);
    device.SetSRGBWrite(sRGBWrite);
}
}

void SetCursorInsideWindowTracker(CursorInsideWindowTracker tracker) { gCursorInsideWindowTracker = tracker; }
int GetTargetFrameRate() { return gTargetFrameRate; }
void SetTargetFrameRate(int rate) { gTargetFrameRate = rate; }
bool GetFrameRenderedNotPresented() { return gFrameRenderedNotPresented; }
bool GetPresentAtEndOfFrame() { return gPresentAtEndOfFrame; }

float CalculateTargetFrameRate(int scriptRate, int vSyncCount, int refreshRate, bool presents)
{
    float target = static_cast<float>(scriptRate);
    // The vSync rate replaces the script's target and does not merely limit it. The division is
    // done in floats: 75 Hz with a count of 2 gives 37.5, not 37.
    if (vSyncCount > 0 && presents)
        target = static_cast<float>(refreshRate > 0 ? refreshRate : 60) / static_cast<float>(vSyncCount);
    // Checked after the vSync choice, so both sources are bounded: -1 becomes 1000, and so does
    // 5000.
    if (target <= 0.0f || target > kMaximumFrameRate)
        target = kMaximumFrameRate;
    return target;
}

bool PlayerPacesFrames(int vSyncCount, int swapWait, bool headsetPaces, bool presents)
{
    // The window's swaps wait for the vertical blanks themselves only when its context took the
    // vSync count and shows on a display (never under SDL's offscreen driver); otherwise the
    // player paces to the same rate itself. A player that presents nothing (batch mode's null
    // device) has no blank to wait for: it keeps the script's target rate as without a vSync count.
    const bool swapsPace = presents && vSyncCount > 0 && swapWait == vSyncCount;
    // The swap wait must equal the count exactly. With a count of 2 and swaps that wait 1 blank, a
    // 60 Hz display would show 60 frames a second, so the player itself waits to reach 30.
    return !headsetPaces && !swapsPace;
}

void WaitForTargetFrameRate(bool batchMode)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int vSyncCount = quality != nullptr ? quality->GetCurrent().vSyncCount : 0;
    ScreenManager* screen = GetScreenManagerPtr();
    // 0 stands for an unknown rate, which CalculateTargetFrameRate takes as 60.
    const int refreshRate = screen != nullptr ? screen->GetCurrentResolution().refreshRate : 0;
    const float target = CalculateTargetFrameRate(gTargetFrameRate, vSyncCount, refreshRate, !batchMode);
    TimeManager* time = GetTimeManager();
    if (time == nullptr)
        return;
    IVRDevice* headset = GetIVRDevice();
    if (PlayerPacesFrames(vSyncCount, GetMainGLContextSwapWait(), headset != nullptr && headset->PacesFrames(), !batchMode))
    {
        ProfilerAutoSample sample(&gWaitForTargetFPSMarker);
        // Waits before the clock is read below, so the time spent here belongs to the new frame's
        // delta.
        time->Sync(target);
    }
    // Runs whoever paces the frame: when the swaps or a headset do the waiting, the time still has
    // to advance.
    time->Update();
}

bool EnsureGfxDeviceValid()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return false;
    // The state is tested again after each successful recovery, so true is returned only once the
    // device reports itself valid.
    while (!device->IsValidState())
    {
        if (!device->HandleInvalidState())
        {
            LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            return false;
        }
    }
    return true;
}

void RenderDisplay(int displayIndex)
{
    // Draws the GUI into whatever target is current; no cameras run and the display target is not
    // switched.
    if (GfxDevice* device = GetGfxDevicePointer())
        RenderDisplayGUI(*device, displayIndex);
}

void PlayerRender(bool present)
{
    // Returning here leaves gFrameRenderedNotPresented as it was, so a frame that was not drawn is
    // not marked for presenting.
    if (!EnsureGfxDeviceValid())
        return;
    GfxDevice& device = GetGfxDevice();
    // A caller may have opened the device's frame already; it is then continued, not begun twice.
    if (!device.IsInsideFrame())
        device.BeginFrame();
    // Renderers no camera saw last frame hear of it; renderers queued since enter the scene.
    if (RendererScene* scene = GetRendererScenePtr())
        scene->NotifyInvisible();
    UpdateDirtyRenderers();
    RenderManager& cameras = GetRenderManager();
    // Runs before the displays, so cameras that draw to the screen can use what the offscreen ones
    // produced in this frame.
    cameras.RenderOffscreenCameras();
    // Display 0 always renders; the others while the screen manager lists them active.
    std::vector<int> displays(1, 0);
    if (const ScreenManager* screen = GetScreenManagerPtr())
    {
        // Starts at 1 because display 0 is in the list already. With three displays of which only
        // the last is active, the list becomes 0, 2.
        for (int displayIndex = 1; displayIndex < screen->GetDisplayCount(); ++displayIndex)
            if (screen->IsDisplayActive(displayIndex))
                displays.push_back(displayIndex);
    }
    // With further displays active, each display's cameras and overlays draw into that display's
    // target, and display 0's is the target again afterwards.
    const bool severalDisplays = displays.size() > 1;
    for (int displayIndex : displays)
    {
        if (severalDisplays)
            device.SetDisplayTarget(displayIndex);
        cameras.RenderCameras(displayIndex);
        // Overlays go over the cameras' picture and the immediate-mode GUI over both; another
        // order would hide one behind the other.
        Call(gPlayerLoopCallbacks.CanvasRenderOverlays, displayIndex);
        RenderDisplayGUI(device, displayIndex);
    }
    if (severalDisplays)
        device.SetDisplayTarget(0);
    device.EndRenderingPass();
    gFrameRenderedNotPresented = true;
    // PlayerLoop passes false, because its end-of-frame work and the screenshot still have to run
    // before the device's frame is closed. With true, both steps happen here, and without the
    // window test of PlayerPresentAndSync.
    if (present)
    {
        device.EndFrame();
        PlayerPresentFrame();
    }
}

void PlayerEndOfFrame()
{
    ProfilerAutoSample sample(&gPlayerEndOfFrameMarker);
    GfxDevice* device = GetGfxDevicePointer();
    // The pointer is kept for the whole function, so the event begun here is ended on the same
    // device, or on neither path when there is none.
    if (device != nullptr)
        device->BeginProfileEvent(gPlayerEndOfFrameMarker.name);
    RunDelayedCalls(kDelayedCallEndOfFrame);
    Call(gPlayerLoopCallbacks.VREndOfFrame);
    if (device != nullptr)
        device->EndProfileEvent();
}

void PlayerPresentFrame()
{
    ProfilerAutoSample sample(&gDevicePresentMarker);
    if (GfxDevice* device = GetGfxDevicePointer())
        device->PresentFrame();
    gpu_time_sample();
    // Cleared even when there is no device, so no later frame tries to present again.
    gFrameRenderedNotPresented = false;
}

void PlayerPresentAndSync()
{
    // With the window hidden nothing is presented and the rendered-not-presented flag stays set,
    // so a later call can still show the frame.
    if (gMainWindow == nullptr || !IsWindowVisible(gMainWindow))
        return;
    ProfilerAutoSample sample(&gPresentAndSyncMarker);
    PlayerPresentFrame();
}

void PresentIfDue(int presentDelay)
{
    // Delay 1 presents each rendered frame at its own end. With delay 0 that happens only while
    // the flag is set: frame 1 is shown at its end, frame 2 at the start of frame 3, frame 3 at
    // the start of frame 4.
    if (presentDelay == 1 || (presentDelay == 0 && gPresentAtEndOfFrame))
        PlayerPresentAndSync();
    gPresentAtEndOfFrame = false;
}

void SleepBriefly()
{
    Thread::Sleep(0.01);
}

void PlayerLoop(bool batchMode, bool render, PlayerLoopExtraHook* extraHook)
{
    // A reference, not a copy: a hook that is set or cleared during the frame takes effect at its
    // next place in the same frame.
    const PlayerLookCallbacks& hooks = gPlayerLoopCallbacks;

    if (IsFrameReleasedByCluster())
        WaitForTargetFrameRate(batchMode);
    Call(hooks.ClusterInputUpdate);
    Call(hooks.ClusterRendererSync);

    // Work placed above this test runs again in a nested call; work below it runs once per frame.
    if (gInsideFrame)
    {
        ErrorString("An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. "
                    "Please contact Customer Support with a sample project so that we can reproduce the problem and "
                    "troubleshoot it.");
        return;
    }
    gInsideFrame = true;
    Call(hooks.VRFrameStart);

    GfxDevice* device = GetGfxDevicePointer();
    // A missing device is no reason to stop: the frame goes on without rendering. Only a lost
    // device that cannot be restored ends it here, and the guard has to be released first.
    if (device != nullptr && !device->IsValidState() && !device->HandleInvalidState())
    {
        LogString("Skipped frame because GfxDevice is in invalid state (device lost)");
        gInsideFrame = false;
        return;
    }

    // Shaders see this frame's time from here on; each camera render refreshes it again.
    UpdateShaderTimeParams(-1);
    Shader::ProcessQueuedShaders();
    // Read once for the whole frame, because the profiler frame is closed either here or at the
    // bottom depending on it; a value that changed in between could close it twice or not at all.
    const int presentDelay = device != nullptr ? device->GetPresentDelay() : 0;
    // With delay 0 the previous profiler frame lasts until now, so it includes the pacing wait at
    // the top of this call.
    if (presentDelay == 0)
        profiler_end_frame(kPlayerLoopProfilerMode);
    // Remembered so that the device's statistics are ended below only in a frame that began them.
    const bool profiled = profiler_begin_frame(kPlayerLoopProfilerMode);
    if (profiled && device != nullptr)
        device->BeginFrameStats();
    gpu_time_sample();

    Call(hooks.CloudServicesUpdate);
    Call(hooks.DUrivivUpdate);
    Call(hooks.WebRequestUpdate);
    GetBackgroundJobQueue().RunMainThreadCallbacks();
    if (!batchMode && gCursorInsideWindowTracker != nullptr)
        gCursorInsideWindowTracker();
    // Sampled once, so a script that stops or starts play during the frame does not leave it half
    // one way and half the other.
    const bool worldPlaying = IsWorldPlaying();

    if (presentDelay == 0)
    {
        // Shows the picture of the previous call. The statistics are reset only afterwards, so
        // this present does not count towards the new frame.
        if (!batchMode && gFrameRenderedNotPresented)
            PlayerPresentAndSync();
        if (device != nullptr)
            device->ResetFrameStats();
    }

    if (device != nullptr)
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        // Without quality settings the defaults of QualitySetting supply the time slice and buffer
        // size for the uploads.
        const QualitySetting level = quality != nullptr ? quality->GetCurrent() : QualitySetting();
        ExecuteAsyncUploads(*device, level.asyncUploadTimeSlice, level.asyncUploadBufferSize);
    }
    {
        ProfilerAutoSample sample(&gUpdatePreloadingMarker);
        GetPreloadManager().UpdatePreloading();
    }
    // Bundles that finished streaming in from downloads count as done from here on.
    UpdateWebStreams();

    {
        ProfilerAutoSample sample(&gCleanupCachedDataMarker);
        GetRenderBufferManager().GarbageCollectTempBuffers(kTempBufferKeptFrames);
        Call(hooks.TextRenderingCleanup);
    }
    Call(hooks.CanvasUpdateA);

    InputManager* input = GetInputManager();
    if (worldPlaying && input != nullptr)
        input->ProcessInput();
    {
        ProfilerAutoSample sample(&gProcessRemoteInputMarker);
    }
    RunDelayedCalls(kDelayedCallFrameStart);
    TimeManager* time = GetTimeManager();
    // A small tolerance stands in for an exact test against 0: a scale of 0.0000005 counts as
    // stopped, 0.001 does not. Without a time manager the hook is not called.
    if (time != nullptr && std::fabs(time->GetTimeScale()) <= 1e-6f)
        Call(hooks.PhysicsWhenTimeScaleZero);

    if (MessageLoop* messages = GetMessageLoop())
        messages->ProcessMessages();
    if (EventQueue* events = GetGlobalEventQueue())
    {
        ProfilerAutoSample sample(&gGlobalEventQueueMarker);
        events->DispatchEvents();
    }

    Call(hooks.DirectorPrepareFrame);
    // Without the world playing the due steps are only consumed.
    for (bool first = true; time != nullptr && time->StepFixedTime(); first = false)
    {
        // The step was already taken in the loop condition, so pausing the world does not pile up
        // steps to be run later.
        if (worldPlaying)
            RunFixedStep(first);
    }
    // Runs once per frame even if no fixed step was due, as happens when frames come faster than
    // the fixed rate.
    if (worldPlaying)
    {
        Call(hooks.PhysicsAfterFixedLoop);
        Call(hooks.Physics2DAfterFixedLoop);
    }
    // Taken before the GUI handles its input, so the end of the frame can tell whether a text
    // field took the keyboard during this frame or had it before.
    const bool textFieldInputBefore = input != nullptr && input->GetTextFieldInput();
    Call(hooks.IMGUIInput);

    Call(hooks.NavMeshBeforeBehaviourUpdate);
    Call(hooks.WindUpdate);
    {
        ProfilerAutoSample sample(&gBehaviourUpdateMarker);
        if (BehaviourManagersExist())
            GetBehaviourManager().Update();
        Call(hooks.DirectorStage2);
    }
    // The first of two passes with this mode; the second follows LateUpdate.
    RunDelayedCalls(kDelayedCallPerFrame);
    Call(hooks.NavMeshAfterBehaviourUpdate);
    if (worldPlaying)
    {
        Call(hooks.DirectorStage3);
        // The same hook also runs in each fixed step, so a frame with two fixed steps calls it
        // three times while the world plays.
        Call(hooks.AnimationUpdate);
        Call(hooks.DirectorStage4);
        UpdateLegacyNetworkManagers();
        Call(hooks.QnetUpdate);
    }
    Call(hooks.ParticleSystemUpdate);
    if (BehaviourManagersExist())
        GetLateBehaviourManager().Update();
    Call(hooks.VRAfterLateUpdateA);
    Call(hooks.VRAfterLateUpdateB);
    Call(hooks.DirectorStage5);
    RunDelayedCalls(kDelayedCallPerFrame);
    Call(hooks.CanvasUpdateA);
    Call(hooks.CanvasUpdateB);
    Call(hooks.CanvasBuildBatch);

    // The pointer is used again for LateUpdate after skinning; both uses allow for a missing audio
    // module.
    IAudio* audio = GetIAudio();
    if (audio != nullptr)
        audio->Update();
    Call(hooks.LegacyParticlesUpdate);
    // Validity is asked for here and again before skinning, because the hooks and scripts run in
    // between may change it.
    if (render && IsDeviceValid())
        Call(hooks.PhysicsBeforeSkinning);
    Call(hooks.ParticleSystemEndUpdate);
    if (SubstanceSystem* substance = GetSubstanceSystem())
    {
        ProfilerAutoSample sample(&gSubstanceUpdateMarker);
        substance->Update(false);
    }

    Call(hooks.EnlightenUpdate);
    // The extra hook runs after the dirty renderers and again after the update manager.
    if (extraHook != nullptr)
        extraHook->Run();
    // The extra hook's second run does not depend on this test: it runs twice even without
    // behaviour managers.
    if (BehaviourManagersExist())
        GetUpdateManager().Update();
    if (extraHook != nullptr)
        extraHook->Run();
    if (render && IsDeviceValid())
    {
        UpdateSkinnedMeshes();
        if (audio != nullptr)
            audio->LateUpdate();
        Call(hooks.DirectorStage6);
    }

    Call(hooks.CanvasBeforeRenderingA);
    ExecuteOneMainThreadJob();
    Call(hooks.CanvasBeforeRenderingB);

    // Without render the end-of-frame delayed calls, the headset's end of frame and screenshots
    // are left out too. Batch mode with render keeps those three and drops only drawing and
    // presenting.
    if (render)
    {
        if (!batchMode)
            PlayerRender(false);
        PlayerEndOfFrame();
        // Has to come before EndFrame and the present, after which the back buffer's contents can
        // no longer be relied on.
        CaptureScreenshotAtEndOfFrame();
        if (!batchMode)
        {
            if (device != nullptr)
                device->EndFrame();
            PresentIfDue(presentDelay);
        }
    }

    // A resolution change presents the frame it happens in at that frame's end.
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen != nullptr && screen->ApplyRequestedResolution())
    {
        // Drops the pending present, so the next call does not show a picture made for the old
        // resolution. PresentIfDue has already run in this call, so the flag set below takes
        // effect at the end of the next frame that is drawn.
        gFrameRenderedNotPresented = false;
        gPresentAtEndOfFrame = true;
    }

    if (input != nullptr)
    {
        // Done whether or not the world plays, and only after scripts and GUI have run, so that
        // key-down marks last exactly to the end of the frame.
        input->ClearPerFrameState();
        // Reacts only to the change from no text field to one. Keys held at that moment are
        // released, so they do not keep driving the game while the user types; a field that was
        // already active resets nothing.
        if (!textFieldInputBefore && input->GetTextFieldInput())
            input->ResetInputAxes();
    }

    if (profiled && device != nullptr)
    {
        device->EndClientFrameStats();
        device->SynchronizeStats();
    }
    GetMemoryManager().FrameMaintenance(false);
    // The counter advances even without a device. Its lowest bit alternates between 0 and 1: frame
    // 6 passes 0, frame 7 passes 1.
    const int dynamicVBOFrame = AdvanceDynamicVBOFrame();
    if (device != nullptr)
        device->ResetDynamicVBs(dynamicVBOFrame & 1);
    // The counterpart of the delay 0 branch near the top: the frame was presented above, so its
    // profile and statistics close here and leave out the next call's pacing wait.
    if (presentDelay == 1)
    {
        profiler_end_frame(kPlayerLoopProfilerMode);
        if (device != nullptr)
            device->ResetFrameStats();
    }
    gInsideFrame = false;
}
