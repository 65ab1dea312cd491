// The internal calls of the managed Camera: projection, clearing, layers, viewport, matrices,
// the conversions between world, screen and viewport points, and the camera lists. Main thread
// only; value types travel by address.

#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
typedef uint8_t ManagedBool;

// The frame of every call: the thread check, then self; the body runs with the camera.
#define CAMERA_BINDING(name, ...)                                     \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                   \
    Camera* camera = Scripting::SelfOf<Camera>(self);                 \
    if (camera == nullptr)                                            \
        return __VA_ARGS__

float Camera_get_fieldOfView(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_fieldOfView", 0.0f);
    return camera->GetFov();
}

void Camera_set_fieldOfView(ScriptingObjectPtr self, float value)
{
    CAMERA_BINDING("set_fieldOfView");
    camera->SetFov(value);
}

float Camera_get_nearClipPlane(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_nearClipPlane", 0.0f);
    return camera->GetNear();
}

void Camera_set_nearClipPlane(ScriptingObjectPtr self, float value)
{
    CAMERA_BINDING("set_nearClipPlane");
    camera->SetNear(value);
}

float Camera_get_farClipPlane(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_farClipPlane", 0.0f);
    return camera->GetFar();
}

void Camera_set_farClipPlane(ScriptingObjectPtr self, float value)
{
    CAMERA_BINDING("set_farClipPlane");
    camera->SetFar(value);
}

float Camera_get_orthographicSize(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_orthographicSize", 0.0f);
    return camera->GetOrthographicSize();
}

void Camera_set_orthographicSize(ScriptingObjectPtr self, float value)
{
    CAMERA_BINDING("set_orthographicSize");
    camera->SetOrthographicSize(value);
}

float Camera_get_aspect(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_aspect", 0.0f);
    return camera->GetAspect();
}

void Camera_set_aspect(ScriptingObjectPtr self, float value)
{
    CAMERA_BINDING("set_aspect");
    camera->SetAspect(value);
}

float Camera_get_depth(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_depth", 0.0f);
    return camera->GetDepth();
}

void Camera_set_depth(ScriptingObjectPtr self, float value)
{
    CAMERA_BINDING("set_depth");
    camera->SetDepth(value);
}

float Camera_get_stereoSeparation(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_stereoSeparation", 0.0f);
    return camera->GetStereoSeparation();
}

void Camera_set_stereoSeparation(ScriptingObjectPtr self, float value)
{
    CAMERA_BINDING("set_stereoSeparation");
    camera->SetStereoSeparation(value);
}

float Camera_get_stereoConvergence(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_stereoConvergence", 0.0f);
    return camera->GetStereoConvergence();
}

void Camera_set_stereoConvergence(ScriptingObjectPtr self, float value)
{
    CAMERA_BINDING("set_stereoConvergence");
    camera->SetStereoConvergence(value);
}

ManagedBool Camera_get_orthographic(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_orthographic", 0);
    return camera->GetOrthographic() ? 1 : 0;
}

void Camera_set_orthographic(ScriptingObjectPtr self, ManagedBool value)
{
    CAMERA_BINDING("set_orthographic");
    camera->SetOrthographic(value != 0);
}

ManagedBool Camera_get_hdr(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_hdr", 0);
    return camera->GetHDR() ? 1 : 0;
}

void Camera_set_hdr(ScriptingObjectPtr self, ManagedBool value)
{
    CAMERA_BINDING("set_hdr");
    camera->SetHDR(value != 0);
}

ManagedBool Camera_get_useOcclusionCulling(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_useOcclusionCulling", 0);
    return camera->GetUseOcclusionCulling() ? 1 : 0;
}

void Camera_set_useOcclusionCulling(ScriptingObjectPtr self, ManagedBool value)
{
    CAMERA_BINDING("set_useOcclusionCulling");
    camera->SetUseOcclusionCulling(value != 0);
}

ManagedBool Camera_get_layerCullSpherical(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_layerCullSpherical", 0);
    return camera->GetLayerCullSpherical() ? 1 : 0;
}

void Camera_set_layerCullSpherical(ScriptingObjectPtr self, ManagedBool value)
{
    CAMERA_BINDING("set_layerCullSpherical");
    camera->SetLayerCullSpherical(value != 0);
}

int Camera_get_cullingMask(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_cullingMask", 0);
    return int(camera->GetCullingMask());
}

void Camera_set_cullingMask(ScriptingObjectPtr self, int value)
{
    CAMERA_BINDING("set_cullingMask");
    camera->SetCullingMask(uint32_t(value));
}

int Camera_get_eventMask(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_eventMask", 0);
    return int(camera->GetEventMask());
}

void Camera_set_eventMask(ScriptingObjectPtr self, int value)
{
    CAMERA_BINDING("set_eventMask");
    camera->SetEventMask(uint32_t(value));
}

int Camera_get_clearFlagsValue(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_clearFlagsValue", 0);
    return int(camera->GetClearFlags());
}

void Camera_set_clearFlagsValue(ScriptingObjectPtr self, int value)
{
    CAMERA_BINDING("set_clearFlagsValue");
    camera->SetClearFlags(Camera::ClearMode(value));
}

int Camera_get_renderingPathValue(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_renderingPathValue", 0);
    return camera->GetRenderingPath();
}

void Camera_set_renderingPathValue(ScriptingObjectPtr self, int value)
{
    CAMERA_BINDING("set_renderingPathValue");
    camera->SetRenderingPath(value);
}

int Camera_get_targetDisplay(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_targetDisplay", 0);
    return camera->GetTargetDisplay();
}

void Camera_set_targetDisplay(ScriptingObjectPtr self, int value)
{
    CAMERA_BINDING("set_targetDisplay");
    camera->SetTargetDisplay(value);
}

int Camera_get_depthTextureMode(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_depthTextureMode", 0);
    return int(camera->GetDepthTextureMode());
}

void Camera_set_depthTextureMode(ScriptingObjectPtr self, int value)
{
    CAMERA_BINDING("set_depthTextureMode");
    camera->SetDepthTextureMode(uint32_t(value));
}

void Camera_INTERNAL_get_backgroundColor(ScriptingObjectPtr self, ColorRGBAf* value)
{
    CAMERA_BINDING("INTERNAL_get_backgroundColor");
    *value = camera->GetBackgroundColor();
}

void Camera_INTERNAL_set_backgroundColor(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    CAMERA_BINDING("INTERNAL_set_backgroundColor");
    camera->SetBackgroundColor(*value);
}

void Camera_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* value)
{
    CAMERA_BINDING("INTERNAL_get_rect");
    *value = camera->GetNormalizedViewportRect();
}

void Camera_INTERNAL_set_rect(ScriptingObjectPtr self, const Rectf* value)
{
    CAMERA_BINDING("INTERNAL_set_rect");
    camera->SetNormalizedViewportRect(*value);
}

void Camera_INTERNAL_get_pixelRect(ScriptingObjectPtr self, Rectf* value)
{
    CAMERA_BINDING("INTERNAL_get_pixelRect");
    *value = camera->GetScreenViewportRect();
}

void Camera_INTERNAL_set_pixelRect(ScriptingObjectPtr self, const Rectf* value)
{
    CAMERA_BINDING("INTERNAL_set_pixelRect");
    camera->SetScreenViewportRect(*value);
}

void Camera_INTERNAL_get_worldToCameraMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    CAMERA_BINDING("INTERNAL_get_worldToCameraMatrix");
    *value = camera->GetWorldToCameraMatrix();
}

void Camera_INTERNAL_set_worldToCameraMatrix(ScriptingObjectPtr self, const Matrix4x4f* value)
{
    CAMERA_BINDING("INTERNAL_set_worldToCameraMatrix");
    camera->SetWorldToCameraMatrix(*value);
}

void Camera_INTERNAL_get_projectionMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    CAMERA_BINDING("INTERNAL_get_projectionMatrix");
    *value = camera->GetProjectionMatrix();
}

void Camera_INTERNAL_set_projectionMatrix(ScriptingObjectPtr self, const Matrix4x4f* value)
{
    CAMERA_BINDING("INTERNAL_set_projectionMatrix");
    camera->SetProjectionMatrix(*value);
}

void Camera_INTERNAL_get_cameraToWorldMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    CAMERA_BINDING("INTERNAL_get_cameraToWorldMatrix");
    *value = camera->GetCameraToWorldMatrix();
}

void Camera_INTERNAL_get_velocity(ScriptingObjectPtr self, Vector3f* value)
{
    CAMERA_BINDING("INTERNAL_get_velocity");
    *value = camera->GetVelocity();
}

void Camera_INTERNAL_CALL_WorldToScreenPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* value)
{
    CAMERA_BINDING("INTERNAL_CALL_WorldToScreenPoint");
    *value = camera->WorldToScreenPoint(*position);
}

void Camera_INTERNAL_CALL_ScreenToWorldPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* value)
{
    CAMERA_BINDING("INTERNAL_CALL_ScreenToWorldPoint");
    *value = camera->ScreenToWorldPoint(*position);
}

void Camera_INTERNAL_CALL_WorldToViewportPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* value)
{
    CAMERA_BINDING("INTERNAL_CALL_WorldToViewportPoint");
    *value = camera->WorldToViewportPoint(*position);
}

void Camera_INTERNAL_CALL_ViewportToWorldPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* value)
{
    CAMERA_BINDING("INTERNAL_CALL_ViewportToWorldPoint");
    *value = camera->ViewportToWorldPoint(*position);
}

void Camera_INTERNAL_CALL_ScreenToViewportPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* value)
{
    CAMERA_BINDING("INTERNAL_CALL_ScreenToViewportPoint");
    *value = camera->ScreenToViewportPoint(*position);
}

void Camera_INTERNAL_CALL_ViewportToScreenPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* value)
{
    CAMERA_BINDING("INTERNAL_CALL_ViewportToScreenPoint");
    *value = camera->ViewportToScreenPoint(*position);
}

void Camera_INTERNAL_CALL_ScreenPointToRay(ScriptingObjectPtr self, const Vector3f* position, Ray* value)
{
    CAMERA_BINDING("INTERNAL_CALL_ScreenPointToRay");
    *value = camera->ScreenPointToRay(position->x, position->y);
}

void Camera_INTERNAL_CALL_ViewportPointToRay(ScriptingObjectPtr self, const Vector3f* position, Ray* value)
{
    CAMERA_BINDING("INTERNAL_CALL_ViewportPointToRay");
    *value = camera->ViewportPointToRay(position->x, position->y);
}

void Camera_ResetAspect(ScriptingObjectPtr self)
{
    CAMERA_BINDING("ResetAspect");
    camera->ResetAspect();
}

void Camera_ResetFieldOfView(ScriptingObjectPtr self)
{
    CAMERA_BINDING("ResetFieldOfView");
    camera->ResetFieldOfView();
}

void Camera_ResetWorldToCameraMatrix(ScriptingObjectPtr self)
{
    CAMERA_BINDING("ResetWorldToCameraMatrix");
    camera->ResetWorldToCameraMatrix();
}

void Camera_ResetProjectionMatrix(ScriptingObjectPtr self)
{
    CAMERA_BINDING("ResetProjectionMatrix");
    camera->ResetProjectionMatrix();
}

float Camera_get_pixelWidth(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_pixelWidth", 0.0f);
    return camera->GetScreenViewportRect().width;
}

float Camera_get_pixelHeight(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_pixelHeight", 0.0f);
    return camera->GetScreenViewportRect().height;
}

ScriptingObjectPtr Camera_get_main()
{
    SCRIPTINGAPI_THREAD_CHECK("get_main", nullptr);
    return Scripting::ScriptingWrapperFor(FindMainCamera());
}

ScriptingObjectPtr Camera_get_current()
{
    SCRIPTINGAPI_THREAD_CHECK("get_current", nullptr);
    return Scripting::ScriptingWrapperFor(GetRenderManager().GetCurrentCamera());
}

int Camera_get_allCamerasCount()
{
    SCRIPTINGAPI_THREAD_CHECK("get_allCamerasCount", 0);
    const RenderManager& manager = GetRenderManager();
    return int(manager.GetOnscreenCameras().size() + manager.GetOffscreenCameras().size());
}

void Camera_CopyFrom(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    CAMERA_BINDING("CopyFrom");
    Camera* source = Scripting::SelfOf<Camera>(other);
    if (source != nullptr)
        camera->CopyFrom(*source);
}

const char* const kCameraNames[] = {
    "TolvaEngine.Camera::get_fieldOfView",
    "TolvaEngine.Camera::set_fieldOfView",
    "TolvaEngine.Camera::get_nearClipPlane",
    "TolvaEngine.Camera::set_nearClipPlane",
    "TolvaEngine.Camera::get_farClipPlane",
    "TolvaEngine.Camera::set_farClipPlane",
    "TolvaEngine.Camera::get_orthographicSize",
    "TolvaEngine.Camera::set_orthographicSize",
    "TolvaEngine.Camera::get_aspect",
    "TolvaEngine.Camera::set_aspect",
    "TolvaEngine.Camera::get_depth",
    "TolvaEngine.Camera::set_depth",
    "TolvaEngine.Camera::get_stereoSeparation",
    "TolvaEngine.Camera::set_stereoSeparation",
    "TolvaEngine.Camera::get_stereoConvergence",
    "TolvaEngine.Camera::set_stereoConvergence",
    "TolvaEngine.Camera::get_orthographic",
    "TolvaEngine.Camera::set_orthographic",
    "TolvaEngine.Camera::get_hdr",
    "TolvaEngine.Camera::set_hdr",
    "TolvaEngine.Camera::get_useOcclusionCulling",
    "TolvaEngine.Camera::set_useOcclusionCulling",
    "TolvaEngine.Camera::get_layerCullSpherical",
    "TolvaEngine.Camera::set_layerCullSpherical",
    "TolvaEngine.Camera::get_cullingMask",
    "TolvaEngine.Camera::set_cullingMask",
    "TolvaEngine.Camera::get_eventMask",
    "TolvaEngine.Camera::set_eventMask",
    "TolvaEngine.Camera::get_clearFlagsValue",
    "TolvaEngine.Camera::set_clearFlagsValue",
    "TolvaEngine.Camera::get_renderingPathValue",
    "TolvaEngine.Camera::set_renderingPathValue",
    "TolvaEngine.Camera::get_targetDisplay",
    "TolvaEngine.Camera::set_targetDisplay",
    "TolvaEngine.Camera::get_depthTextureMode",
    "TolvaEngine.Camera::set_depthTextureMode",
    "TolvaEngine.Camera::INTERNAL_get_backgroundColor",
    "TolvaEngine.Camera::INTERNAL_set_backgroundColor",
    "TolvaEngine.Camera::INTERNAL_get_rect",
    "TolvaEngine.Camera::INTERNAL_set_rect",
    "TolvaEngine.Camera::INTERNAL_get_pixelRect",
    "TolvaEngine.Camera::INTERNAL_set_pixelRect",
    "TolvaEngine.Camera::INTERNAL_get_worldToCameraMatrix",
    "TolvaEngine.Camera::INTERNAL_set_worldToCameraMatrix",
    "TolvaEngine.Camera::INTERNAL_get_projectionMatrix",
    "TolvaEngine.Camera::INTERNAL_set_projectionMatrix",
    "TolvaEngine.Camera::INTERNAL_get_cameraToWorldMatrix",
    "TolvaEngine.Camera::INTERNAL_get_velocity",
    "TolvaEngine.Camera::INTERNAL_CALL_WorldToScreenPoint",
    "TolvaEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint",
    "TolvaEngine.Camera::INTERNAL_CALL_WorldToViewportPoint",
    "TolvaEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint",
    "TolvaEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint",
    "TolvaEngine.Camera::INTERNAL_CALL_ViewportToScreenPoint",
    "TolvaEngine.Camera::INTERNAL_CALL_ScreenPointToRay",
    "TolvaEngine.Camera::INTERNAL_CALL_ViewportPointToRay",
    "TolvaEngine.Camera::ResetAspect",
    "TolvaEngine.Camera::ResetFieldOfView",
    "TolvaEngine.Camera::ResetWorldToCameraMatrix",
    "TolvaEngine.Camera::ResetProjectionMatrix",
    "TolvaEngine.Camera::get_pixelWidth",
    "TolvaEngine.Camera::get_pixelHeight",
    "TolvaEngine.Camera::get_main",
    "TolvaEngine.Camera::get_current",
    "TolvaEngine.Camera::get_allCamerasCount",
    "TolvaEngine.Camera::CopyFrom",
    nullptr};

const void* const kCameraFunctions[] = {
    SCRIPTING_ICALL(Camera_get_fieldOfView),
    SCRIPTING_ICALL(Camera_set_fieldOfView),
    SCRIPTING_ICALL(Camera_get_nearClipPlane),
    SCRIPTING_ICALL(Camera_set_nearClipPlane),
    SCRIPTING_ICALL(Camera_get_farClipPlane),
    SCRIPTING_ICALL(Camera_set_farClipPlane),
    SCRIPTING_ICALL(Camera_get_orthographicSize),
    SCRIPTING_ICALL(Camera_set_orthographicSize),
    SCRIPTING_ICALL(Camera_get_aspect),
    SCRIPTING_ICALL(Camera_set_aspect),
    SCRIPTING_ICALL(Camera_get_depth),
    SCRIPTING_ICALL(Camera_set_depth),
    SCRIPTING_ICALL(Camera_get_stereoSeparation),
    SCRIPTING_ICALL(Camera_set_stereoSeparation),
    SCRIPTING_ICALL(Camera_get_stereoConvergence),
    SCRIPTING_ICALL(Camera_set_stereoConvergence),
    SCRIPTING_ICALL(Camera_get_orthographic),
    SCRIPTING_ICALL(Camera_set_orthographic),
    SCRIPTING_ICALL(Camera_get_hdr),
    SCRIPTING_ICALL(Camera_set_hdr),
    SCRIPTING_ICALL(Camera_get_useOcclusionCulling),
    SCRIPTING_ICALL(Camera_set_useOcclusionCulling),
    SCRIPTING_ICALL(Camera_get_layerCullSpherical),
    SCRIPTING_ICALL(Camera_set_layerCullSpherical),
    SCRIPTING_ICALL(Camera_get_cullingMask),
    SCRIPTING_ICALL(Camera_set_cullingMask),
    SCRIPTING_ICALL(Camera_get_eventMask),
    SCRIPTING_ICALL(Camera_set_eventMask),
    SCRIPTING_ICALL(Camera_get_clearFlagsValue),
    SCRIPTING_ICALL(Camera_set_clearFlagsValue),
    SCRIPTING_ICALL(Camera_get_renderingPathValue),
    SCRIPTING_ICALL(Camera_set_renderingPathValue),
    SCRIPTING_ICALL(Camera_get_targetDisplay),
    SCRIPTING_ICALL(Camera_set_targetDisplay),
    SCRIPTING_ICALL(Camera_get_depthTextureMode),
    SCRIPTING_ICALL(Camera_set_depthTextureMode),
    SCRIPTING_ICALL(Camera_INTERNAL_get_backgroundColor),
    SCRIPTING_ICALL(Camera_INTERNAL_set_backgroundColor),
    SCRIPTING_ICALL(Camera_INTERNAL_get_rect),
    SCRIPTING_ICALL(Camera_INTERNAL_set_rect),
    SCRIPTING_ICALL(Camera_INTERNAL_get_pixelRect),
    SCRIPTING_ICALL(Camera_INTERNAL_set_pixelRect),
    SCRIPTING_ICALL(Camera_INTERNAL_get_worldToCameraMatrix),
    SCRIPTING_ICALL(Camera_INTERNAL_set_worldToCameraMatrix),
    SCRIPTING_ICALL(Camera_INTERNAL_get_projectionMatrix),
    SCRIPTING_ICALL(Camera_INTERNAL_set_projectionMatrix),
    SCRIPTING_ICALL(Camera_INTERNAL_get_cameraToWorldMatrix),
    SCRIPTING_ICALL(Camera_INTERNAL_get_velocity),
    SCRIPTING_ICALL(Camera_INTERNAL_CALL_WorldToScreenPoint),
    SCRIPTING_ICALL(Camera_INTERNAL_CALL_ScreenToWorldPoint),
    SCRIPTING_ICALL(Camera_INTERNAL_CALL_WorldToViewportPoint),
    SCRIPTING_ICALL(Camera_INTERNAL_CALL_ViewportToWorldPoint),
    SCRIPTING_ICALL(Camera_INTERNAL_CALL_ScreenToViewportPoint),
    SCRIPTING_ICALL(Camera_INTERNAL_CALL_ViewportToScreenPoint),
    SCRIPTING_ICALL(Camera_INTERNAL_CALL_ScreenPointToRay),
    SCRIPTING_ICALL(Camera_INTERNAL_CALL_ViewportPointToRay),
    SCRIPTING_ICALL(Camera_ResetAspect),
    SCRIPTING_ICALL(Camera_ResetFieldOfView),
    SCRIPTING_ICALL(Camera_ResetWorldToCameraMatrix),
    SCRIPTING_ICALL(Camera_ResetProjectionMatrix),
    SCRIPTING_ICALL(Camera_get_pixelWidth),
    SCRIPTING_ICALL(Camera_get_pixelHeight),
    SCRIPTING_ICALL(Camera_get_main),
    SCRIPTING_ICALL(Camera_get_current),
    SCRIPTING_ICALL(Camera_get_allCamerasCount),
    SCRIPTING_ICALL(Camera_CopyFrom),
};
SCRIPTING_BINDINGS_TABLE(kCameraBindings, RegisterCameraBindings, kCameraNames, kCameraFunctions);
}
