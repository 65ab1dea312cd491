// The internal calls of the managed Camera for where and how it draws: its target texture and
// explicit target buffers, the sort modes, per-layer cull distances, the stencil clear of the
// deferred paths and the stereo settings with their eye matrices. Main thread only; value types
// travel by address.

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/RenderTextures/ScriptRenderTargets.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <algorithm>

namespace
{
// The extra argument is the value returned when the call cannot go on. Functions returning void
// pass none, and ## then drops the comma before it.
#define CAMERA_TARGET_BINDING(name, ...) SELF_BINDING(Camera, camera, name, ##__VA_ARGS__)

// Each line defines a function named Camera_ plus its second argument, which the function table
// below refers to. The third argument is the Camera method it forwards to.
SELF_GETTER(Camera, get_opaqueSortMode, GetOpaqueSortMode)
SELF_SETTER(Camera, set_opaqueSortMode, SetOpaqueSortMode)
SELF_GETTER(Camera, get_transparencySortMode, GetTransparencySortMode)
SELF_SETTER(Camera, set_transparencySortMode, SetTransparencySortMode)
SELF_GETTER(Camera, get_stereoTargetEye, GetTargetEye)
SELF_SETTER(Camera, set_stereoTargetEye, SetTargetEye)
SELF_GETTER(Camera, get_stereoMirrorMode, GetStereoMirrorMode)
SELF_SETTER(Camera, set_stereoMirrorMode, SetStereoMirrorMode)
SELF_GETTER(Camera, get_clearStencilAfterLightingPass, GetClearStencilAfterLightingPass)
SELF_SETTER(Camera, set_clearStencilAfterLightingPass, SetClearStencilAfterLightingPass)
SELF_GETTER(Camera, get_stereoEnabled, GetStereoEnabled)
SELF_GETTER(Camera, get_targetTexture, GetTargetTexture)

void Camera_set_targetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    // Declares the camera variable used in the next line, as it does in the other bindings that
    // begin with it.
    CAMERA_TARGET_BINDING("set_targetTexture");
    camera->SetTargetTexture(Scripting::NativeOf<RenderTexture>(texture));
}

// The buffers name render textures by instance ID; each is looked up with its surface. The
// camera refuses buffers mixed from textures and the screen, or of different sizes.
void SetTargetBuffers(Camera& camera, int count, const ScriptRenderBuffer* buffers, const ScriptRenderBuffer& depth)
{
    // Both arrays have room for kMaxColorBuffers entries and count is not tested here, so the
    // callers must keep it within that size.
    RenderSurfaceHandle colorSurfaces[Camera::kMaxColorBuffers];
    Texture* colorTextures[Camera::kMaxColorBuffers] = {};
    for (int i = 0; i < count; ++i)
        colorTextures[i] = ResolveScriptRenderBuffer(buffers[i], colorSurfaces[i]);
    RenderSurfaceHandle depthSurface;
    // Only the surface is needed for depth. The texture is returned for color buffers alone, so
    // this result is dropped.
    ResolveScriptRenderBuffer(depth, depthSurface);
    camera.SetTargetBuffers(count, colorSurfaces, depthSurface, colorTextures);
}

void Camera_SetTargetBuffersImpl(ScriptingObjectPtr self, const ScriptRenderBuffer* color, const ScriptRenderBuffer* depth)
{
    CAMERA_TARGET_BINDING("SetTargetBuffersImpl");
    // A single buffer is passed as an array of one, so both script calls share the same lookup.
    SetTargetBuffers(*camera, 1, color, *depth);
}

// The count is tested before the camera: outside 1 .. 8 it is logged and nothing else happens.
void Camera_SetTargetBuffersMRTImpl(ScriptingObjectPtr self, ScriptingArrayPtr colors, const ScriptRenderBuffer* depth)
{
    // The thread check and the camera lookup are written out separately here, because
    // CAMERA_TARGET_BINDING would fetch the camera before the count is tested.
    SCRIPTINGAPI_THREAD_CHECK("SetTargetBuffersMRTImpl");
    const size_t count = scripting_array_length_safe(colors);
    // Tested as size_t before the cast to int below. A count of 9 would overrun the fixed arrays
    // in SetTargetBuffers, and 0 would leave no element to take the address of.
    if (count < 1 || count > size_t(Camera::kMaxColorBuffers))
    {
        ErrorString("Invalid color buffer count for SetTargetBuffers");
        return;
    }
    Camera* camera = Scripting::SelfOf<Camera>(self);
    if (camera == nullptr)
        return;
    // The elements are value types lying one after another, so the address of the first serves as
    // a plain array of count buffers. Nothing is copied.
    SetTargetBuffers(*camera, int(count), static_cast<const ScriptRenderBuffer*>(scripting_array_element_ptr(colors, 0, sizeof(ScriptRenderBuffer))),
                     *depth);
}

ScriptingArrayPtr Camera_get_layerCullDistances(ScriptingObjectPtr self)
{
    CAMERA_TARGET_BINDING("get_layerCullDistances", nullptr);
    // Every call returns a new array holding a copy. Changing an element in script has no effect
    // on the camera until the array is assigned back.
    ScriptingArrayPtr distances = scripting_array_new(GetScriptingManagerPtr()->GetCommonClasses().floatSingle, sizeof(float), Camera::kLayerCount);
    float* out = static_cast<float*>(scripting_array_element_ptr(distances, 0, sizeof(float)));
    std::copy(camera->GetLayerCullDistances(), camera->GetLayerCullDistances() + Camera::kLayerCount, out);
    return distances;
}

// The array is tested before the camera.
void Camera_set_layerCullDistances(ScriptingObjectPtr self, ScriptingArrayPtr distances)
{
    SCRIPTINGAPI_THREAD_CHECK("set_layerCullDistances");
    // The exception is already raised when this returns true, so the function only has to leave.
    if (Scripting::RaiseIfNull(distances))
        return;
    // SetLayerCullDistances receives a bare pointer without a length, so the size must be settled
    // here. Both 31 and 33 elements are refused, and the camera keeps its distances.
    if (scripting_array_length(distances) != Camera::kLayerCount)
    {
        Scripting::RaiseTolvaException(" Array needs to contain exactly 32 floats for layerCullDistances.");
        return;
    }
    Camera* camera = Scripting::SelfOf<Camera>(self);
    if (camera == nullptr)
        return;
    camera->SetLayerCullDistances(static_cast<const float*>(scripting_array_element_ptr(distances, 0, sizeof(float))));
}

void Camera_INTERNAL_CALL_SetStereoViewMatrices(ScriptingObjectPtr self, const Matrix4x4f* left, const Matrix4x4f* right)
{
    CAMERA_TARGET_BINDING("SetStereoViewMatrices");
    // The camera copies both matrices into its eyes, so the script's addresses need to stay valid
    // only during this call. Both eyes become explicit together.
    camera->SetStereoViewMatrices(*left, *right);
}

void Camera_INTERNAL_CALL_SetStereoProjectionMatrices(ScriptingObjectPtr self, const Matrix4x4f* left, const Matrix4x4f* right)
{
    CAMERA_TARGET_BINDING("SetStereoProjectionMatrices");
    // This makes only the projections explicit. The views keep their own state, so a script that
    // wants to control both makes both calls.
    camera->SetStereoProjectionMatrices(*left, *right);
}

// These undo the two setters above: the eyes turn implicit again and their matrices are once more
// computed at each read.
SELF_CALL(Camera, ResetStereoViewMatrices, ResetStereoViewMatrices)
SELF_CALL(Camera, ResetStereoProjectionMatrices, ResetStereoProjectionMatrices)

void Camera_INTERNAL_CALL_GetStereoViewMatrix(ScriptingObjectPtr self, int eye, Matrix4x4f* value)
{
    // The eye comes from script unchecked, because the camera clamps it to 0 or 1. The result is
    // copied out, as the camera's reference points to a slot that a later call may overwrite.
    CAMERA_TARGET_BINDING("GetStereoViewMatrix");
    *value = camera->GetStereoViewMatrix(eye);
}

void Camera_INTERNAL_CALL_GetStereoProjectionMatrix(ScriptingObjectPtr self, int eye, Matrix4x4f* value)
{
    // As with the view, an eye such as 1000 reads the right one and the matrix is copied to the
    // script's address.
    CAMERA_TARGET_BINDING("GetStereoProjectionMatrix");
    *value = camera->GetStereoProjectionMatrix(eye);
}

// Paired by position with kCameraTargetFunctions: 23 names for 23 functions, then the null that
// ends the list. A binding must be added or removed at the same place in both, or the later names
// would reach the wrong functions.
const char* const kCameraTargetNames[] = {
    "TolvaEngine.Camera::get_opaqueSortMode",
    "TolvaEngine.Camera::set_opaqueSortMode",
    "TolvaEngine.Camera::get_transparencySortMode",
    "TolvaEngine.Camera::set_transparencySortMode",
    "TolvaEngine.Camera::get_stereoTargetEye",
    "TolvaEngine.Camera::set_stereoTargetEye",
    "TolvaEngine.Camera::get_stereoMirrorMode",
    "TolvaEngine.Camera::set_stereoMirrorMode",
    "TolvaEngine.Camera::get_clearStencilAfterLightingPass",
    "TolvaEngine.Camera::set_clearStencilAfterLightingPass",
    "TolvaEngine.Camera::get_stereoEnabled",
    "TolvaEngine.Camera::get_targetTexture",
    "TolvaEngine.Camera::set_targetTexture",
    "TolvaEngine.Camera::SetTargetBuffersImpl",
    "TolvaEngine.Camera::SetTargetBuffersMRTImpl",
    "TolvaEngine.Camera::get_layerCullDistances",
    "TolvaEngine.Camera::set_layerCullDistances",
    "TolvaEngine.Camera::INTERNAL_CALL_SetStereoViewMatrices",
    "TolvaEngine.Camera::INTERNAL_CALL_SetStereoProjectionMatrices",
    "TolvaEngine.Camera::ResetStereoViewMatrices",
    "TolvaEngine.Camera::ResetStereoProjectionMatrices",
    "TolvaEngine.Camera::INTERNAL_CALL_GetStereoViewMatrix",
    "TolvaEngine.Camera::INTERNAL_CALL_GetStereoProjectionMatrix",
    nullptr};

// Has no closing null, unlike the names. The order follows kCameraTargetNames exactly, since
// nothing in an entry says which name it belongs to.
const void* const kCameraTargetFunctions[] = {
    SCRIPTING_ICALL(Camera_get_opaqueSortMode),
    SCRIPTING_ICALL(Camera_set_opaqueSortMode),
    SCRIPTING_ICALL(Camera_get_transparencySortMode),
    SCRIPTING_ICALL(Camera_set_transparencySortMode),
    SCRIPTING_ICALL(Camera_get_stereoTargetEye),
    SCRIPTING_ICALL(Camera_set_stereoTargetEye),
    SCRIPTING_ICALL(Camera_get_stereoMirrorMode),
    SCRIPTING_ICALL(Camera_set_stereoMirrorMode),
    SCRIPTING_ICALL(Camera_get_clearStencilAfterLightingPass),
    SCRIPTING_ICALL(Camera_set_clearStencilAfterLightingPass),
    SCRIPTING_ICALL(Camera_get_stereoEnabled),
    SCRIPTING_ICALL(Camera_get_targetTexture),
    SCRIPTING_ICALL(Camera_set_targetTexture),
    SCRIPTING_ICALL(Camera_SetTargetBuffersImpl),
    SCRIPTING_ICALL(Camera_SetTargetBuffersMRTImpl),
    SCRIPTING_ICALL(Camera_get_layerCullDistances),
    SCRIPTING_ICALL(Camera_set_layerCullDistances),
    SCRIPTING_ICALL(Camera_INTERNAL_CALL_SetStereoViewMatrices),
    SCRIPTING_ICALL(Camera_INTERNAL_CALL_SetStereoProjectionMatrices),
    SCRIPTING_ICALL(Camera_ResetStereoViewMatrices),
    SCRIPTING_ICALL(Camera_ResetStereoProjectionMatrices),
    SCRIPTING_ICALL(Camera_INTERNAL_CALL_GetStereoViewMatrix),
    SCRIPTING_ICALL(Camera_INTERNAL_CALL_GetStereoProjectionMatrix),
};
}
// Joins the two tables under RegisterCameraTargetBindings. It stands outside the unnamed
// namespace, whose contents are visible only in this source file.
SCRIPTING_BINDINGS_TABLE(kCameraBindings, RegisterCameraTargetBindings, kCameraTargetNames, kCameraTargetFunctions);
