#pragma once

#include "Runtime/Core/Callbacks/CallbackArray.h"

class AwakeFromLoadQueue;
class TolvaScene;

// The two engine-wide arrays that a scene-loading operation invokes with its scene, its awake
// queue and its loading mode: just before it awakens the loaded objects, and just after. The
// initialize-on-load manager registers into them when its class initialises. Main thread.
typedef CallbackArray3<TolvaScene*, AwakeFromLoadQueue&, int> SceneAwakeCallbackArray;

inline SceneAwakeCallbackArray& GetBeforeSceneAwakeCallbacks()
{
    static SceneAwakeCallbackArray beforeSceneAwake;
    return beforeSceneAwake;
}

inline SceneAwakeCallbackArray& GetAfterSceneAwakeCallbacks()
{
    static SceneAwakeCallbackArray afterSceneAwake;
    return afterSceneAwake;
}
