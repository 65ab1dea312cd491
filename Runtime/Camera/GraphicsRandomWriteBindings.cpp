// The internal calls of the managed Graphics that bind the textures and buffers pixel programs
// write at random places into, for the draws that follow. Main thread only.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Shaders/ComputeShaderBindings.h"

namespace
{
// A null or destroyed render texture binds texture 0, leaving the slot without a target.
void Graphics_Internal_SetRandomWriteTargetRT(int index, ScriptingObjectPtr target)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_SetRandomWriteTargetRT");
    const RenderTexture* texture = Scripting::NativeOf<RenderTexture>(target);
    GetGfxDevice().SetRandomWriteTargetTexture(index, texture != nullptr ? texture->GetTextureID() : 0);
}

void Graphics_Internal_SetRandomWriteTargetBuffer(int index, ScriptingObjectPtr target)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_SetRandomWriteTargetBuffer");
    const ComputeBufferID buffer = GetScriptComputeBufferID(target);
    if (buffer == 0)
    {
        Scripting::RaiseNullException("GetRef");
        return;
    }
    GetGfxDevice().SetRandomWriteTargetBuffer(index, buffer);
}

void Graphics_ClearRandomWriteTargets()
{
    SCRIPTINGAPI_THREAD_CHECK("ClearRandomWriteTargets");
    GetGfxDevice().ClearRandomWriteTargets();
}

const char* const kRandomWriteNames[] = {
    "TolvaEngine.Graphics::Internal_SetRandomWriteTargetRT",
    "TolvaEngine.Graphics::Internal_SetRandomWriteTargetBuffer",
    "TolvaEngine.Graphics::ClearRandomWriteTargets",
    nullptr,
};
const void* const kRandomWriteFunctions[] = {
    SCRIPTING_ICALL(Graphics_Internal_SetRandomWriteTargetRT),
    SCRIPTING_ICALL(Graphics_Internal_SetRandomWriteTargetBuffer),
    SCRIPTING_ICALL(Graphics_ClearRandomWriteTargets),
};
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterGraphicsRandomWriteBindings, kRandomWriteNames, kRandomWriteFunctions);
}
