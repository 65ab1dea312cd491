// The internal calls of the managed SphericalHarmonicsL2: a script's set of 27 coefficients,
// changed in place. Main thread only; the coefficients and the colour travel by address.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// A script's coefficients are used through their raw address, so the native type must be exactly 3
// colour channels of 9 floats, 27 * 4 = 108 bytes. An added field or padding would stop the build
// here instead of letting the calls below write past the managed struct.
static_assert(sizeof(SphericalHarmonicsL2) == 27 * sizeof(float), "the managed coefficients are 27 floats");

void SphericalHarmonicsL2_INTERNAL_CALL_ClearInternal(SphericalHarmonicsL2* sh)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_ClearInternal");
    sh->SetZero();
}

void SphericalHarmonicsL2_INTERNAL_CALL_AddAmbientLightInternal(const ColorRGBAf* color, SphericalHarmonicsL2* sh)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_AddAmbientLightInternal");
    // The colour is handed on as it arrives; nothing here clamps or converts it.
    sh->AddAmbient(*color);
}

void SphericalHarmonicsL2_INTERNAL_CALL_AddDirectionalLightInternal(const Vector3f* direction, const ColorRGBAf* color,
                                                                    SphericalHarmonicsL2* sh)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_AddDirectionalLightInternal");
    // The direction is passed on without being normalised here.
    sh->AddDirectionalLight(*direction, *color);
}

// Entry i names the function at entry i of the next table, so both change together and in the same
// order. The nullptr ends this list only, leaving three names for three functions.
const char* const kSphericalHarmonicsL2Names[] = {
    "TolvaEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_ClearInternal",
    "TolvaEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddAmbientLightInternal",
    "TolvaEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddDirectionalLightInternal",
    nullptr,
};

const void* const kSphericalHarmonicsL2Functions[] = {
    SCRIPTING_ICALL(SphericalHarmonicsL2_INTERNAL_CALL_ClearInternal),
    SCRIPTING_ICALL(SphericalHarmonicsL2_INTERNAL_CALL_AddAmbientLightInternal),
    SCRIPTING_ICALL(SphericalHarmonicsL2_INTERNAL_CALL_AddDirectionalLightInternal),
};

SCRIPTING_BINDINGS_TABLE(kSphericalHarmonicsL2Bindings, RegisterSphericalHarmonicsL2Bindings, kSphericalHarmonicsL2Names,
                         kSphericalHarmonicsL2Functions);
}
