// The internal calls of the managed Camera that render it on demand: once, with a replacement
// shader, without restoring the render state, and into the faces of a cube map or a cube render
// texture; and the camera's own replacement shader. Main thread only.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
typedef uint8_t ManagedBool;

#define CAMERA_RENDER_BINDING(name, ...) SELF_BINDING(Camera, camera, name, ##__VA_ARGS__)

void Camera_Render(ScriptingObjectPtr self)
{
    CAMERA_RENDER_BINDING("Render");
    camera->StandaloneRender(Camera::kRenderFlagSetTarget);
}

void Camera_RenderWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader, ICallString tag)
{
    CAMERA_RENDER_BINDING("RenderWithShader");
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, Scripting::SelfOf<Shader>(shader), tag.AsUTF8());
}

void Camera_SetReplacementShader(ScriptingObjectPtr self, ScriptingObjectPtr shader, ICallString tag)
{
    CAMERA_RENDER_BINDING("SetReplacementShader");
    camera->SetReplacementShader(Scripting::SelfOf<Shader>(shader), tag.AsUTF8());
}

SELF_CALL(Camera, ResetReplacementShader, ResetReplacementShader)

void Camera_RenderDontRestore(ScriptingObjectPtr self)
{
    CAMERA_RENDER_BINDING("RenderDontRestore");
    camera->StandaloneRender(Camera::kRenderFlagSetTarget | Camera::kRenderFlagDontRestore);
}

ManagedBool Camera_Internal_RenderToCubemap(ScriptingObjectPtr self, ScriptingObjectPtr texture, int faceMask)
{
    CAMERA_RENDER_BINDING("Internal_RenderToCubemap", 0);
    return camera->StandaloneRenderToCubemap(Scripting::SelfOf<Texture>(texture), faceMask) ? 1 : 0;
}

const char* const kCameraRenderNames[] = {
    "TolvaEngine.Camera::Render",
    "TolvaEngine.Camera::RenderDontRestore",
    "TolvaEngine.Camera::RenderWithShader",
    "TolvaEngine.Camera::SetReplacementShader",
    "TolvaEngine.Camera::ResetReplacementShader",
    "TolvaEngine.Camera::Internal_RenderToCubemap",
    nullptr};

const void* const kCameraRenderFunctions[] = {
    SCRIPTING_ICALL(Camera_Render),
    SCRIPTING_ICALL(Camera_RenderDontRestore),
    SCRIPTING_ICALL(Camera_RenderWithShader),
    SCRIPTING_ICALL(Camera_SetReplacementShader),
    SCRIPTING_ICALL(Camera_ResetReplacementShader),
    SCRIPTING_ICALL(Camera_Internal_RenderToCubemap),
};
}
SCRIPTING_BINDINGS_TABLE(kCameraBindings, RegisterCameraRenderBindings, kCameraRenderNames, kCameraRenderFunctions);
