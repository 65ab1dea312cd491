// The internal calls of the managed LensFlare: its flare asset, colour, brightness and fade speed.
// Main thread only; value types travel by address.

#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// Declares flare in the calling function and leaves early when self yields no LensFlare. Getters
// pass the value to return in that case; setters and the colour getter pass nothing, and ##
// removes the spare comma.
#define LENS_FLARE_BINDING(name, ...)                                 \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                   \
    LensFlare* flare = Scripting::SelfOf<LensFlare>(self);            \
    if (flare == nullptr)                                             \
        return __VA_ARGS__

// Managed code receives a wrapper object for the flare asset, not the native pointer.
ScriptingObjectPtr LensFlare_get_flare(ScriptingObjectPtr self)
{
    LENS_FLARE_BINDING("get_flare", nullptr);
    return Scripting::ScriptingWrapperFor(flare->GetFlare());
}

void LensFlare_set_flare(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    LENS_FLARE_BINDING("set_flare");
    // The asset is unwrapped in the same way as self. The macro tests self only, so a null result
    // here goes on to SetFlare.
    flare->SetFlare(Scripting::SelfOf<Flare>(value));
}

float LensFlare_get_brightness(ScriptingObjectPtr self)
{
    LENS_FLARE_BINDING("get_brightness", 0.0f);
    return flare->GetBrightness();
}

void LensFlare_set_brightness(ScriptingObjectPtr self, float value)
{
    LENS_FLARE_BINDING("set_brightness");
    flare->SetBrightness(value);
}

float LensFlare_get_fadeSpeed(ScriptingObjectPtr self)
{
    LENS_FLARE_BINDING("get_fadeSpeed", 0.0f);
    return flare->GetFadeSpeed();
}

void LensFlare_set_fadeSpeed(ScriptingObjectPtr self, float value)
{
    LENS_FLARE_BINDING("set_fadeSpeed");
    flare->SetFadeSpeed(value);
}

// When there is no LensFlare the caller's colour is left as it was.
void LensFlare_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf* value)
{
    LENS_FLARE_BINDING("INTERNAL_get_color");
    *value = flare->GetColor();
}

void LensFlare_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    LENS_FLARE_BINDING("INTERNAL_set_color");
    flare->SetColor(*value);
}

// Names and functions are matched by position, so both tables must be extended together; nullptr
// ends this one.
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

// Holds eight entries in the order of the names, without an end mark of its own.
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
// Joins the two tables under RegisterLensFlareBindings; a function missing from them cannot be
// reached through this registration.
SCRIPTING_BINDINGS_TABLE(kRenderingClassesBindings, RegisterLensFlareBindings, kLensFlareNames, kLensFlareFunctions);
