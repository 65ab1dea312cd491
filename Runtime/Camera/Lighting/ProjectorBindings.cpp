// The internal calls of the managed Projector: its frustum (clip planes, field of view, aspect,
// orthographic size), the layers it ignores and the material it projects. Each reads or writes
// the stored value; nothing is checked. Main thread only.

#include "Runtime/Camera/Lighting/Projector.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Each line defines a wrapper named after its first two arguments, such as
// Projector_get_nearClipPlane, which calls the method given third. A value arrives as managed code
// passed it: on a perspective projector a near plane of 0 stays 0 until CheckConsistency raises it
// to 0.01.
SELF_GETTER(Projector, get_nearClipPlane, GetNearClipPlane)
SELF_SETTER(Projector, set_nearClipPlane, SetNearClipPlane)
SELF_GETTER(Projector, get_farClipPlane, GetFarClipPlane)
SELF_SETTER(Projector, set_farClipPlane, SetFarClipPlane)
SELF_GETTER(Projector, get_fieldOfView, GetFieldOfView)
SELF_SETTER(Projector, set_fieldOfView, SetFieldOfView)
SELF_GETTER(Projector, get_aspectRatio, GetAspectRatio)
SELF_SETTER(Projector, set_aspectRatio, SetAspectRatio)
SELF_GETTER(Projector, get_orthographic, GetOrthographic)
SELF_SETTER(Projector, set_orthographic, SetOrthographic)
SELF_GETTER(Projector, get_orthographicSize, GetOrthographicSize)
SELF_SETTER(Projector, set_orthographicSize, SetOrthographicSize)
SELF_GETTER(Projector, get_ignoreLayers, GetIgnoreLayers)
SELF_SETTER(Projector, set_ignoreLayers, SetIgnoreLayers)
SELF_GETTER(Projector, get_material, GetMaterial)
SELF_SETTER(Projector, set_material, SetMaterial)

const char* const kProjectorNames[] = {
    "TolvaEngine.Projector::get_nearClipPlane",
    "TolvaEngine.Projector::set_nearClipPlane",
    "TolvaEngine.Projector::get_farClipPlane",
    "TolvaEngine.Projector::set_farClipPlane",
    "TolvaEngine.Projector::get_fieldOfView",
    "TolvaEngine.Projector::set_fieldOfView",
    "TolvaEngine.Projector::get_aspectRatio",
    "TolvaEngine.Projector::set_aspectRatio",
    "TolvaEngine.Projector::get_orthographic",
    "TolvaEngine.Projector::set_orthographic",
    "TolvaEngine.Projector::get_orthographicSize",
    "TolvaEngine.Projector::set_orthographicSize",
    "TolvaEngine.Projector::get_ignoreLayers",
    "TolvaEngine.Projector::set_ignoreLayers",
    "TolvaEngine.Projector::get_material",
    "TolvaEngine.Projector::set_material",
    nullptr};

// Matched to the names by position: the third entry of both arrays is the far plane's getter. A
// new property needs its entries at the same place in each. The pointers are untyped, so the
// compiler cannot notice a swapped pair, and a managed call would then reach the wrong function.
// The names end with a null entry and this array does not, so it is one shorter.
const void* const kProjectorFunctions[] = {
    SCRIPTING_ICALL(Projector_get_nearClipPlane),
    SCRIPTING_ICALL(Projector_set_nearClipPlane),
    SCRIPTING_ICALL(Projector_get_farClipPlane),
    SCRIPTING_ICALL(Projector_set_farClipPlane),
    SCRIPTING_ICALL(Projector_get_fieldOfView),
    SCRIPTING_ICALL(Projector_set_fieldOfView),
    SCRIPTING_ICALL(Projector_get_aspectRatio),
    SCRIPTING_ICALL(Projector_set_aspectRatio),
    SCRIPTING_ICALL(Projector_get_orthographic),
    SCRIPTING_ICALL(Projector_set_orthographic),
    SCRIPTING_ICALL(Projector_get_orthographicSize),
    SCRIPTING_ICALL(Projector_set_orthographicSize),
    SCRIPTING_ICALL(Projector_get_ignoreLayers),
    SCRIPTING_ICALL(Projector_set_ignoreLayers),
    SCRIPTING_ICALL(Projector_get_material),
    SCRIPTING_ICALL(Projector_set_material),
};
}
// The wrappers and both arrays are local to this file through the unnamed namespace; this line,
// placed outside it, is what ties the two arrays together under one registration name.
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterProjectorBindings, kProjectorNames, kProjectorFunctions);
