#pragma once

// What script components use of the optional modules that sit above the scripting runtime: the
// physics modules turn their collision records into managed objects for script messages, the
// audio module runs a script's OnAudioFilterRead as a custom filter in its mixing graph, and the
// immediate-mode GUI keeps the list of scripts with OnGUI and runs their OnGUI calls. Each
// module's interface derives from its part here; the module-interface registry hands the part
// down when the module registers and takes it back (null) when it goes. Main thread only.

#include "Runtime/Containers/ListNode.h"
#include "Runtime/Scripting/ScriptingApi.h"

class AudioCustomFilter;    // the audio module's filter that calls one script component
class AudioDSP;             // one unit of the audio module's mixing graph
class ControlIDList;        // the GUI's control IDs of one script component
class MonoBehaviour;
typedef ListNode<MonoBehaviour> MonoBehaviourListNode;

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

// The immediate-mode GUI's part for script components with OnGUI.
class IScriptGUI
{
public:
    virtual ~IScriptGUI() {}
    // Runs one behaviour's OnGUI for the current event: the display, the behaviour's control-ID
    // list, the layout and skin modes, its OnGUI method, whether that is an instance method, and
    // its instance ID; true when the call used the event.
    virtual bool DoBehaviourGUI(int displayIndex, ControlIDList& idList, int layoutMode, int skinMode, ScriptingMethodMono method,
                                bool isInstanceMethod, int instanceID) = 0;
    // Links a behaviour into the GUI's list; it leaves by unlinking its node.
    virtual void RegisterGUIBehaviour(MonoBehaviourListNode& node) = 0;
    // The displays the class's OnGUI draws on, from the managed query; 1 when it is missing or fails.
    virtual int GetGUITargetDisplayMask(ScriptingClassPtr klass) = 0;
    virtual ControlIDList* CreateControlIDList() = 0;
    virtual void DestroyControlIDList(ControlIDList* idList) = 0;
};

IScriptCollisions*   GetScriptCollisions();          // the 3D physics module's, null without it
void                 SetScriptCollisions(IScriptCollisions* collisions);
IScriptCollisions*   GetScriptCollisions2D();        // the 2D physics module's, null without it
void                 SetScriptCollisions2D(IScriptCollisions* collisions);
IScriptAudioFilters* GetScriptAudioFilters();        // the audio module's, null without it
void                 SetScriptAudioFilters(IScriptAudioFilters* filters);
IScriptGUI*          GetScriptGUI();                 // the immediate-mode GUI's, null without it
void                 SetScriptGUI(IScriptGUI* gui);
