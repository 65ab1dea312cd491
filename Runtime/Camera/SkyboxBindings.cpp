// The internal calls of the managed Skybox: the sky material its camera clears to. Main thread only.

#include "Runtime/Camera/Skybox.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Shaders/Material.h"

namespace
{
SELF_GETTER(Skybox, get_material, GetMaterial)
SELF_SETTER(Skybox, set_material, SetMaterial)

const char* const kSkyboxNames[] = {
    "TolvaEngine.Skybox::get_material",
    "TolvaEngine.Skybox::set_material",
    nullptr};

const void* const kSkyboxFunctions[] = {
    SCRIPTING_ICALL(Skybox_get_material),
    SCRIPTING_ICALL(Skybox_set_material),
};
}
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterSkyboxBindings, kSkyboxNames, kSkyboxFunctions);
