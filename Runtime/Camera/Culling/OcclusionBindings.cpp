// The internal calls of the managed OcclusionArea (its box, read and written as stored) and
// OcclusionPortal (its open flag; setting it closes or opens the portal's gate once the scene's
// occlusion data has set the portal up). Main thread only.

#include "Runtime/Camera/Culling/OcclusionArea.h"
#include "Runtime/Camera/Culling/OcclusionPortal.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
SELF_VALUE_GETTER(OcclusionArea, INTERNAL_get_center, GetCenter)
SELF_VALUE_SETTER(OcclusionArea, INTERNAL_set_center, SetCenter)
SELF_VALUE_GETTER(OcclusionArea, INTERNAL_get_size, GetSize)
SELF_VALUE_SETTER(OcclusionArea, INTERNAL_set_size, SetSize)
SELF_GETTER(OcclusionPortal, get_open, GetOpen)
SELF_SETTER(OcclusionPortal, set_open, SetIsOpen)

const char* const kOcclusionNames[] = {
    "TolvaEngine.OcclusionArea::INTERNAL_get_center",
    "TolvaEngine.OcclusionArea::INTERNAL_set_center",
    "TolvaEngine.OcclusionArea::INTERNAL_get_size",
    "TolvaEngine.OcclusionArea::INTERNAL_set_size",
    "TolvaEngine.OcclusionPortal::get_open",
    "TolvaEngine.OcclusionPortal::set_open",
    nullptr};

const void* const kOcclusionFunctions[] = {
    SCRIPTING_ICALL(OcclusionArea_INTERNAL_get_center),
    SCRIPTING_ICALL(OcclusionArea_INTERNAL_set_center),
    SCRIPTING_ICALL(OcclusionArea_INTERNAL_get_size),
    SCRIPTING_ICALL(OcclusionArea_INTERNAL_set_size),
    SCRIPTING_ICALL(OcclusionPortal_get_open),
    SCRIPTING_ICALL(OcclusionPortal_set_open),
};
}
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterOcclusionBindings, kOcclusionNames, kOcclusionFunctions);
