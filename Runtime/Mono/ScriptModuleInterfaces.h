#pragma once

// What script components use of the optional modules that sit above the scripting runtime: the
// physics modules turn their collision records into managed objects for script messages, and the
// audio module runs a script's OnAudioFilterRead as a custom filter in its mixing graph. Each
// module's interface derives from its part here; the module-interface registry hands the part
// down when the module registers and takes it back (null) when it goes. Main thread only.

#include "Runtime/Scripting/ScriptingApi.h"

class AudioCustomFilter;    // the audio module's filter that calls one script component
class AudioDSP;             // one unit of the audio module's mixing graph
class MonoBehaviour;

// The collision conversion of the 3D or the 2D physics module.
class IScriptCollisions
{
public:
    virtual ~IScriptCollisions() {}
    // The managed collision object for the collision record of a message; null when none.
    virtual ScriptingObjectPtr ConvertCollisionToScripting(const void* /*collision*/) { return nullptr; }
};

// The audio module's custom filters of script components. A module without them keeps the
// defaults: no filter is made and nothing is bypassed.
class IScriptAudioFilters
{
public:
    virtual ~IScriptAudioFilters() {}
    virtual AudioDSP*          GetOrCreateFilterDSP(AudioCustomFilter* /*filter*/)      { return nullptr; } // made on demand
    virtual AudioCustomFilter* CreateScriptFilter(MonoBehaviour& /*behaviour*/)        { return nullptr; } // for its OnAudioFilterRead
    virtual void               DestroyScriptFilter(AudioCustomFilter* /*filter*/)      {}
    virtual AudioDSP*          GetFilterDSP(AudioCustomFilter* /*filter*/)             { return nullptr; } // never makes one
    virtual void               SetDSPBypass(AudioDSP* /*dsp*/, bool /*bypass*/)        {}
};

IScriptCollisions*   GetScriptCollisions();          // the 3D physics module's, null without it
void                 SetScriptCollisions(IScriptCollisions* collisions);
IScriptCollisions*   GetScriptCollisions2D();        // the 2D physics module's, null without it
void                 SetScriptCollisions2D(IScriptCollisions* collisions);
IScriptAudioFilters* GetScriptAudioFilters();        // the audio module's, null without it
void                 SetScriptAudioFilters(IScriptAudioFilters* filters);
