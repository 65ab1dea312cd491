// The internal calls of the managed GIDebugVisualisation: the GI debug view's texture type and
// its cycling through the scene's GI renderers. Main thread only.

#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIDebugVisualisation.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Both steps stand alone: with no runtime manager the view still drops its texture, and with no
// view the buffers are still freed.
void GIDebugVisualisation_ResetRuntimeInputTextures()
{
    SCRIPTINGAPI_THREAD_CHECK("ResetRuntimeInputTextures");
    if (EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager())
        manager->FreeAllDynamicBuffers();
    if (GIDebugVisualisation::Exists())
        GIDebugVisualisation::Get().ResetRuntimeInputTextures();
}

// Clears the pause flag as well as turning cycling on, so a call after PauseCycleMode resumes
// stepping.
void GIDebugVisualisation_PlayCycleMode()
{
    SCRIPTINGAPI_THREAD_CHECK("PlayCycleMode");
    if (!GIDebugVisualisation::Exists())
        return;
    GIDebugVisualisation::Get().SetCycleMode(true);
    GIDebugVisualisation::Get().SetPaused(false);
}

// Touches only the pause flag. Cycle mode stays on, so get_cycleMode still answers true for a
// paused view.
void GIDebugVisualisation_PauseCycleMode()
{
    SCRIPTINGAPI_THREAD_CHECK("PauseCycleMode");
    if (GIDebugVisualisation::Exists())
        GIDebugVisualisation::Get().SetPaused(true);
}

// The pause flag is cleared too; otherwise a pause made before the stop would still hold once
// cycling is next turned on.
void GIDebugVisualisation_StopCycleMode()
{
    SCRIPTINGAPI_THREAD_CHECK("StopCycleMode");
    if (!GIDebugVisualisation::Exists())
        return;
    GIDebugVisualisation::Get().SetCycleMode(false);
    GIDebugVisualisation::Get().SetPaused(false);
}

// The && keeps Get from being called when there is no view; the answer is then false.
bool GIDebugVisualisation_get_cycleMode()
{
    SCRIPTINGAPI_THREAD_CHECK("get_cycleMode", false);
    return GIDebugVisualisation::Exists() && GIDebugVisualisation::Get().GetCycleMode();
}

bool GIDebugVisualisation_get_pauseCycleMode()
{
    SCRIPTINGAPI_THREAD_CHECK("get_pauseCycleMode", false);
    return GIDebugVisualisation::Exists() && GIDebugVisualisation::Get().GetPaused();
}

// Gives 0 when there is no view, which differs from the type 3 that a new view starts with.
int GIDebugVisualisation_get_texType()
{
    SCRIPTINGAPI_THREAD_CHECK("get_texType", 0);
    return GIDebugVisualisation::Exists() ? GIDebugVisualisation::Get().GetTextureType() : 0;
}

// The number is stored as given. A call made while there is no view is dropped, not kept for
// later, so a view created afterwards still starts at type 3.
void GIDebugVisualisation_set_texType(int type)
{
    SCRIPTINGAPI_THREAD_CHECK("set_texType");
    if (GIDebugVisualisation::Exists())
        GIDebugVisualisation::Get().SetTextureType(type);
}

// Counts renderers, and a negative count steps backwards: with five renderers, -1 from index 0
// selects index 4.
void GIDebugVisualisation_CycleSkipInstances(int count)
{
    SCRIPTINGAPI_THREAD_CHECK("CycleSkipInstances");
    if (GIDebugVisualisation::Exists())
        GIDebugVisualisation::Get().CycleSkipInstances(count);
}

// Counts changes of system instead of renderers: with renderers of systems A, A, B, B, C, a count
// of 1 from index 0 lands on index 2.
void GIDebugVisualisation_CycleSkipSystems(int count)
{
    SCRIPTINGAPI_THREAD_CHECK("CycleSkipSystems");
    if (GIDebugVisualisation::Exists())
        GIDebugVisualisation::Get().CycleSkipSystems(count);
}

// Pairs by position with the function table below, so a new call needs its name and its function
// at the same index in both. A null closes the list after the tenth name.
const char* const kGIDebugVisualisationNames[] = {
    "TolvaEngineInternal.GIDebugVisualisation::ResetRuntimeInputTextures",
    "TolvaEngineInternal.GIDebugVisualisation::PlayCycleMode",
    "TolvaEngineInternal.GIDebugVisualisation::PauseCycleMode",
    "TolvaEngineInternal.GIDebugVisualisation::StopCycleMode",
    "TolvaEngineInternal.GIDebugVisualisation::get_cycleMode",
    "TolvaEngineInternal.GIDebugVisualisation::get_pauseCycleMode",
    "TolvaEngineInternal.GIDebugVisualisation::get_texType",
    "TolvaEngineInternal.GIDebugVisualisation::set_texType",
    "TolvaEngineInternal.GIDebugVisualisation::CycleSkipInstances",
    "TolvaEngineInternal.GIDebugVisualisation::CycleSkipSystems",
    nullptr,
};
// Has no closing null, so it is one entry shorter than the name table: ten functions against
// eleven entries.
const void* const kGIDebugVisualisationFunctions[] = {
    SCRIPTING_ICALL(GIDebugVisualisation_ResetRuntimeInputTextures),
    SCRIPTING_ICALL(GIDebugVisualisation_PlayCycleMode),
    SCRIPTING_ICALL(GIDebugVisualisation_PauseCycleMode),
    SCRIPTING_ICALL(GIDebugVisualisation_StopCycleMode),
    SCRIPTING_ICALL(GIDebugVisualisation_get_cycleMode),
    SCRIPTING_ICALL(GIDebugVisualisation_get_pauseCycleMode),
    SCRIPTING_ICALL(GIDebugVisualisation_get_texType),
    SCRIPTING_ICALL(GIDebugVisualisation_set_texType),
    SCRIPTING_ICALL(GIDebugVisualisation_CycleSkipInstances),
    SCRIPTING_ICALL(GIDebugVisualisation_CycleSkipSystems),
};
}
SCRIPTING_BINDINGS_TABLE(kGIDebugVisualisationBindings, RegisterGIDebugVisualisationBindings, kGIDebugVisualisationNames,
                         kGIDebugVisualisationFunctions);
