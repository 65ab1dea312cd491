#pragma once

// The script side of playables, which the scripting runtime installs when it starts (null
// removes it): it finds the four callbacks of a script playable's class, calls them, and keeps the
// strong handles that hold script objects for the director. Main thread only.

#include "Runtime/Profiler/ProfilerScripting.h"

#include <cstdint>

struct ScriptFrameData;

// A script playable class's callbacks, empty where the class has none.
struct ScriptPlayableMethods
{
    enum Callback { kPrepareFrame, kProcessFrame, kOnSetTime, kOnSetPlayState, kCallbackCount };
    ScriptingMethodMono methods[kCallbackCount] = {};

    bool Has(Callback callback) const       { return methods[callback].monoMethod != nullptr; }
    bool HasAny() const;
};

class PlayableScripting
{
public:
    virtual ~PlayableScripting() = default;

    // The managed class of the handle's object; null for none.
    virtual void*       GetObjectClass(uint32_t handle) = 0;
    // The class whose callbacks stand for the class: past every generic base class, up to the
    // managed playable class.
    virtual void*       GetCallbackClass(void* klass) = 0;
    // The four callbacks, looked up by name in the class and its bases below the managed
    // playable class.
    virtual void        FindCallbacks(void* klass, ScriptPlayableMethods& methods) = 0;

    // A managed exception of a callback is logged and goes no further.
    virtual void        PrepareFrame(ScriptingMethodMono method, uint32_t handle, const ScriptFrameData& frame) = 0;
    virtual void        ProcessFrame(ScriptingMethodMono method, uint32_t handle, const ScriptFrameData& frame,
                                     void* playerData) = 0;
    virtual void        OnSetTime(ScriptingMethodMono method, uint32_t handle, float time) = 0;
    virtual void        OnSetPlayState(ScriptingMethodMono method, uint32_t handle, int state) = 0;

    // Clears the native-playable field of the handle's object, so scripts no longer reach it.
    virtual void        DetachScriptObject(uint32_t handle) = 0;
    virtual uint32_t    NewStrongHandle(void* object) = 0;
    virtual void*       GetHandleTarget(uint32_t handle) = 0;
    virtual void        FreeHandle(uint32_t handle) = 0;
};

void                SetPlayableScripting(PlayableScripting* scripting);
PlayableScripting*  GetPlayableScripting();
