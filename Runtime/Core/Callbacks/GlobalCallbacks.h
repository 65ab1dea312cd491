#pragma once

#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Callbacks/SharedCallbackArray.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/TolvaString.h"

class Camera;
class BaseRenderer;
class TolvaScene;
class AwakeFromLoadQueue;
struct IndexList;
struct RendererCullData;
struct GarbageCollectorThreadState;
struct SceneIntegrationData;

// The engine-wide record of callback arrays: modules register into them and the player, the
// scene manager, the cameras, the culling and the log invoke them at the moments named.
struct GlobalCallbacks
{
    enum { kRendererTypeCount = 11 };

    CallbackArray sceneLoaded;                                      // end of a single-mode scene load
    CallbackArray assembliesReloaded;                               // after script assemblies (re)load
    CallbackArray1<int> sceneUnloaded;                              // scene handle, before it is cleared
    CallbackArray allScenesUnloaded;                                // single-mode load, old scenes gone
    CallbackArray loadingThreadWake;                                // on the loading thread, each wake
    CallbackArray1<SceneIntegrationData*> beforeSceneIntegrate;     // before main-thread integration
    CallbackArray1<SceneIntegrationData*> afterSceneIntegrate;      // after main-thread integration
    CallbackArray1<GarbageCollectorThreadState&> unloadUnusedAssets; // while unused assets are collected
    CallbackArray levelLoaded;                                      // new scene integrated, before message
    CallbackArray engineInitializedNoGraphics;                      // end of start-up without graphics
    CallbackArray beforeGfxDeviceCreate;                            // before the graphics device exists
    CallbackArray engineInitialized;                                // end of start-up with graphics
    CallbackArray engineShutdown;                                   // first thing in engine shutdown
    CallbackArray1<bool> pauseChanged;                              // the new pause state
    CallbackArray playerQuit;                                       // player quits, before clean-up
    CallbackArray1<Camera*> beforeCameraRender;                     // start of every camera render
    CallbackArray1<Camera&> beforeStandaloneCameraRender;           // render outside the player loop
    CallbackArray2<IndexList&, RendererCullData*> cullingFinished;  // after a culling pass
    CallbackArray3<BaseRenderer**, int, Camera&> rendererTypeCallbacks[kRendererTypeCount]; // by renderer type
    SharedCallbackArray4<const TolvaStr&, const TolvaStr&, LogType, bool> logMessage; // message, stack, type, main; any thread
    CallbackArray2<TolvaScene*, TolvaScene*> activeSceneChanged;    // previous scene, new scene
    CallbackArray1<int> pluginGfxDeviceEvent;                       // graphics device event type
    CallbackArray windowSizeChanged;                                // the screen's size is another

    // The one record of the process.
    static GlobalCallbacks& Get();
};
