#pragma once

// One frame of the player. The core does not call the optional modules directly: each module's
// setup callback stores its per-frame functions in gPlayerLoopCallbacks and its cleanup clears
// them; PlayerLoop calls every hook that is set at its fixed place in the frame. Main thread only.

// The 45 module hooks, in the record's fixed order (modules write it by position). Each takes no
// argument but CanvasRenderOverlays and IMGUIRepaint, which take the display index.
struct PlayerLookCallbacks
{
    typedef void (*Hook)();
    typedef void (*DisplayHook)(int displayIndex);

    Hook NavMeshBeforeBehaviourUpdate;      //  0 before the scripts' Update
    Hook NavMeshAfterBehaviourUpdate;       //  1 after Update and its delayed calls
    Hook PhysicsFixedStep;                  //  2 each fixed step
    Hook PhysicsAfterFixedLoop;             //  3 after the fixed loop, while the world plays
    Hook PhysicsWhenTimeScaleZero;          //  4 while the time scale is 0
    Hook PhysicsBeforeSkinning;             //  5 before skinning, rendering with a valid device
    Hook PhysicsFirstFixedStep;             //  6 at the frame's first fixed step
    Hook Physics2DAfterFixedLoop;           //  7 after the fixed loop, while the world plays
    Hook Physics2DFixedStep;                //  8 each fixed step
    Hook AnimationSpare;                    //  9 never called by the player
    Hook AnimationUpdate;                   // 10 each fixed step and after the Update stage
    Hook CanvasBeforeRenderingA;            // 11 before rendering
    Hook CanvasBeforeRenderingB;            // 12 before rendering, after one main-thread job
    DisplayHook CanvasRenderOverlays;       // 13 per display while rendering
    Hook CanvasUpdateA;                     // 14 after the cached-data clean-up and after LateUpdate
    Hook CanvasUpdateB;                     // 15 after LateUpdate
    Hook CanvasBuildBatch;                  // 16 after LateUpdate
    Hook ClusterRendererSync;               // 17 start of the frame
    Hook ClusterInputUpdate;                // 18 start of the frame, first
    Hook TextRenderingCleanup;              // 19 inside the cached-data clean-up
    Hook ParticleSystemUpdate;              // 20 before LateUpdate
    Hook ParticleSystemEndUpdate;           // 21 after the render-side physics
    Hook LegacyParticlesUpdate;             // 22 after the audio update
    Hook DirectorStage2;                    // 23 after the scripts' Update
    Hook DirectorStage5;                    // 24 after LateUpdate
    Hook DirectorStage0;                    // 25 each fixed step, after FixedUpdate
    Hook DirectorStage3;                    // 26 after the Update stage, before animation
    Hook DirectorStage4;                    // 27 after animation
    Hook DirectorStage1;                    // 28 each fixed step, after physics
    Hook DirectorStage6;                    // 29 after skinning, rendering with a valid device
    Hook DirectorPrepareFrame;              // 30 before the fixed loop
    Hook DirectorPrepareFixedStep;          // 31 at the start of each fixed step
    Hook WindUpdate;                        // 32 before the scripts' Update; the tree wind manager sets it at start-up and never clears it
    Hook EnlightenUpdate;                   // 33 after the dirty renderers
    Hook CloudServicesUpdate;               // 34 early in the frame
    Hook DUrivivUpdate;                     // 35 early in the frame
    Hook WebRequestUpdate;                  // 36 early in the frame
    Hook QnetUpdate;                        // 37 after the legacy network managers
    Hook VRFixedStep;                       // 38 each fixed step
    Hook VRAfterLateUpdateA;                // 39 after LateUpdate
    Hook VRFrameStart;                      // 40 right after the recursion guard is set
    Hook VRAfterLateUpdateB;                // 41 after VRAfterLateUpdateA
    Hook VREndOfFrame;                      // 42 in PlayerEndOfFrame
    DisplayHook IMGUIRepaint;               // 43 per display while rendering
    Hook IMGUIInput;                        // 44 after the fixed loop
};

extern PlayerLookCallbacks gPlayerLoopCallbacks;

// A caller's addition to one frame, run after the dirty renderers and after the update manager.
class PlayerLoopExtraHook
{
public:
    virtual ~PlayerLoopExtraHook() {}
    virtual void Run() = 0;
};

// One frame. In batch mode nothing is drawn or presented and the cursor is not tracked; without
// render no rendering happens at all. A call while a frame runs logs an error and returns.
void PlayerLoop(bool batchMode, bool render, PlayerLoopExtraHook* extraHook);

// The shell's tracking of the cursor over its window, run early in each frame outside batch mode
// (the player registers it at start-up; null: none).
typedef void (*CursorInsideWindowTracker)();
void SetCursorInsideWindowTracker(CursorInsideWindowTracker tracker);

// Frame pacing: waits until the frame time of the target frame rate has passed since the last
// frame (at most 1000 frames a second).
// The frames per second the player paces to: the script's target, or with a vSync count above 0
// and frames presented the refresh rate (60 when unknown) over that count; 1000 for 0 or less and
// at most 1000. A player that presents nothing (batch mode) has no blank: its count is ignored.
float CalculateTargetFrameRate(int scriptRate, int vSyncCount, int refreshRate, bool presents);
// Whether the player waits for the target rate itself: not when a headset paces the frames, nor
// when the window's swaps already wait the vSync count's vertical blanks (swapWait, the blanks a
// present waits; 0 when the driver ignores the interval or shows on no display). With nothing
// presented (batch mode) no swap waits, whatever the vSync count.
bool PlayerPacesFrames(int vSyncCount, int swapWait, bool headsetPaces, bool presents);
void WaitForTargetFrameRate(bool batchMode);
// Application.targetFrameRate; -1 (the start) and values of 0 or less pace at 1000.
int  GetTargetFrameRate();
void SetTargetFrameRate(int rate);

// Renders every display into the back buffer; presents it when asked.
void PlayerRender(bool present);
// The GUI and cursor part of a display's rendering, per eye in stereo.
void RenderDisplay(int displayIndex);
// End-of-frame work: the end-of-frame coroutines and the headset's end of frame.
void PlayerEndOfFrame();
// Presents the back buffer and clears the rendered-not-presented flag.
void PlayerPresentFrame();
// PlayerPresentFrame while the main window (gMainWindow) is visible.
void PlayerPresentAndSync();
// Presents at the end of the frame when due for the present delay, then clears the end-of-frame flag.
void PresentIfDue(int presentDelay);
// Whether the device may render, restoring a lost one; false (logged) when it cannot be restored.
bool EnsureGfxDeviceValid();
// Sleeps the calling thread for 0.01 s (the preload manager's waiting loop).
void SleepBriefly();

// A frame was rendered and not presented yet / the frame being built is presented at its end.
bool GetFrameRenderedNotPresented();
bool GetPresentAtEndOfFrame();
