// The internal calls of the managed ReflectionProbe: blending two cube maps on the GPU. Main
// thread only.

#include "Runtime/Camera/Cubemaps/CubemapGPU.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Both src and dst are inputs: they become a and b of the native BlendCubemap, and target is the
// cube that gets written.
bool ReflectionProbe_BlendCubemap(ScriptingObjectPtr src, ScriptingObjectPtr dst, float blend, ScriptingObjectPtr target)
{
    SCRIPTINGAPI_THREAD_CHECK("BlendCubemap", false);
    return BlendCubemap(Scripting::NativeOf<Texture>(src), Scripting::NativeOf<Texture>(dst), blend,
                        Scripting::NativeOf<RenderTexture>(target));
}

// Entry i here names entry i of the function table below, so both must change together and in the
// same order. The null ends the names; the function table has no such end entry.
const char* const kReflectionProbeNames[] = {
    "TolvaEngine.ReflectionProbe::BlendCubemap",
    nullptr,
};
const void* const kReflectionProbeFunctions[] = {
    SCRIPTING_ICALL(ReflectionProbe_BlendCubemap),
};
SCRIPTING_BINDINGS_TABLE(kReflectionProbeBindings, RegisterReflectionProbeBindings, kReflectionProbeNames, kReflectionProbeFunctions);
}
