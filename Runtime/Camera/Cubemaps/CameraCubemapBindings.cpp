// The internal calls of the managed Camera that render it on demand: once, with a replacement
// shader, without restoring the render state, and into the faces of a cube map or a cube render
// texture; and the camera's own replacement shader. Main thread only.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// A one-byte result, returned as 1 or 0, so its size does not depend on the C++ bool.
typedef uint8_t ManagedBool;

// Resolves self into a local named camera, which the lines after it use. The ## before the
// variadic arguments drops the comma when a binding passes only its name.
#define CAMERA_RENDER_BINDING(name, ...) SELF_BINDING(Camera, camera, name, ##__VA_ARGS__)

void Camera_Render(ScriptingObjectPtr self)
{
    CAMERA_RENDER_BINDING("Render");
    camera->StandaloneRender(Camera::kRenderFlagSetTarget);
}

void Camera_RenderWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader, ICallString tag)
{
    CAMERA_RENDER_BINDING("RenderWithShader");
    // The shader and tag go along with this single render call, while SetReplacementShader below
    // hands them to the camera itself.
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, Scripting::NativeOf<Shader>(shader), tag.AsUTF8());
}

void Camera_SetReplacementShader(ScriptingObjectPtr self, ScriptingObjectPtr shader, ICallString tag)
{
    CAMERA_RENDER_BINDING("SetReplacementShader");
    camera->SetReplacementShader(Scripting::NativeOf<Shader>(shader), tag.AsUTF8());
}

// Expands to Camera_INTERNAL_CALL_ResetReplacementShader, the name the function table below refers
// to.
SELF_CALL(Camera, INTERNAL_CALL_ResetReplacementShader, ResetReplacementShader)

void Camera_RenderDontRestore(ScriptingObjectPtr self)
{
    CAMERA_RENDER_BINDING("RenderDontRestore");
    camera->StandaloneRender(Camera::kRenderFlagSetTarget | Camera::kRenderFlagDontRestore);
}

// The target is tested before the camera.
ManagedBool RenderToCubemap(ScriptingObjectPtr self, ScriptingObjectPtr texture, int faceMask)
{
    Texture* target = Scripting::NativeOf<Texture>(texture);
    // A missing target is logged and ends the call before self is looked at, so with both missing
    // only the cubemap message comes from here.
    if (target == nullptr)
    {
        ErrorString("Cubemap must not be null");
        return 0;
    }
    Camera* camera = Scripting::SelfOf<Camera>(self);
    if (camera == nullptr)
        return 0;
    return camera->StandaloneRenderToCubemap(target, faceMask) ? 1 : 0;
}

// This entry and the next differ only in the name given to the thread check. The kind of texture
// is decided later by its class in StandaloneRenderToCubemap, not by which entry was called. The
// check comes before either managed object is resolved.
ManagedBool Camera_Internal_RenderToCubemapRT(ScriptingObjectPtr self, ScriptingObjectPtr texture, int faceMask)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_RenderToCubemapRT", 0);
    return RenderToCubemap(self, texture, faceMask);
}

ManagedBool Camera_Internal_RenderToCubemapTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture, int faceMask)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_RenderToCubemapTexture", 0);
    return RenderToCubemap(self, texture, faceMask);
}

// Entry i names function i of the table below, so both must be changed together and in the same
// order. The null ends the names; the function table has no such end mark.
const char* const kCameraRenderNames[] = {
    "TolvaEngine.Camera::Render",
    "TolvaEngine.Camera::RenderDontRestore",
    "TolvaEngine.Camera::RenderWithShader",
    "TolvaEngine.Camera::SetReplacementShader",
    "TolvaEngine.Camera::INTERNAL_CALL_ResetReplacementShader",
    "TolvaEngine.Camera::Internal_RenderToCubemapRT",
    "TolvaEngine.Camera::Internal_RenderToCubemapTexture",
    nullptr};

// Swapping two entries here would still compile, since they are plain untyped pointers, but would
// bind managed methods to the wrong functions.
const void* const kCameraRenderFunctions[] = {
    SCRIPTING_ICALL(Camera_Render),
    SCRIPTING_ICALL(Camera_RenderDontRestore),
    SCRIPTING_ICALL(Camera_RenderWithShader),
    SCRIPTING_ICALL(Camera_SetReplacementShader),
    SCRIPTING_ICALL(Camera_INTERNAL_CALL_ResetReplacementShader),
    SCRIPTING_ICALL(Camera_Internal_RenderToCubemapRT),
    SCRIPTING_ICALL(Camera_Internal_RenderToCubemapTexture),
};
}
SCRIPTING_BINDINGS_TABLE(kCameraBindings, RegisterCameraRenderBindings, kCameraRenderNames, kCameraRenderFunctions);
