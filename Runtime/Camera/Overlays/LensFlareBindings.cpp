// The internal calls of the managed LensFlare: its flare asset, colour, brightness and fade speed.
// Main thread only; value types travel by address.

#include "Runtime/Camera/Overlays/Flare.h"
#include "Runtime/Camera/Overlays/LensFlare.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// Fixes the class and the name of the local variable, so a binding body can use flare after this
// line. The ## drops the comma when no further arguments are given.
#define LENS_FLARE_BINDING(name, ...) SELF_BINDING(LensFlare, flare, name, ##__VA_ARGS__)

SELF_GETTER(LensFlare, get_flare, GetFlare)

void LensFlare_set_flare(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    LENS_FLARE_BINDING("set_flare");
    // The managed value is turned into its native Flare first; SetFlare then also refreshes the
    // manager's record.
    flare->SetFlare(Scripting::SelfOf<Flare>(value));
}

// The floats pass by value, while the colour uses the value forms, which take an address. Each
// setter ends in Refresh, so a change from a script reaches the flare manager at once.
SELF_GETTER(LensFlare, get_brightness, GetBrightness)
SELF_SETTER(LensFlare, set_brightness, SetBrightness)
SELF_GETTER(LensFlare, get_fadeSpeed, GetFadeSpeed)
SELF_SETTER(LensFlare, set_fadeSpeed, SetFadeSpeed)
SELF_VALUE_GETTER(LensFlare, INTERNAL_get_color, GetColor)
SELF_VALUE_SETTER(LensFlare, INTERNAL_set_color, SetColor)

const char* const kLensFlareNames[] = {
    "TolvaEngine.LensFlare::get_flare",
    "TolvaEngine.LensFlare::set_flare",
    "TolvaEngine.LensFlare::get_brightness",
    "TolvaEngine.LensFlare::set_brightness",
    "TolvaEngine.LensFlare::get_fadeSpeed",
    "TolvaEngine.LensFlare::set_fadeSpeed",
    "TolvaEngine.LensFlare::INTERNAL_get_color",
    "TolvaEngine.LensFlare::INTERNAL_set_color",
    nullptr};

// Matched with the names by position, so both lists must change together. The entries are untyped
// pointers, and the compiler would not notice two that are swapped. Only the name list ends with a
// null.
const void* const kLensFlareFunctions[] = {
    SCRIPTING_ICALL(LensFlare_get_flare),
    SCRIPTING_ICALL(LensFlare_set_flare),
    SCRIPTING_ICALL(LensFlare_get_brightness),
    SCRIPTING_ICALL(LensFlare_set_brightness),
    SCRIPTING_ICALL(LensFlare_get_fadeSpeed),
    SCRIPTING_ICALL(LensFlare_set_fadeSpeed),
    SCRIPTING_ICALL(LensFlare_INTERNAL_get_color),
    SCRIPTING_ICALL(LensFlare_INTERNAL_set_color),
};
}
SCRIPTING_BINDINGS_TABLE(kRenderingClassesBindings, RegisterLensFlareBindings, kLensFlareNames, kLensFlareFunctions);
