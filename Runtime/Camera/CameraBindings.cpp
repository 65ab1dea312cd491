// The internal calls of the managed Camera: projection, clearing, layers, viewport, matrices,
// the conversions between world, screen and viewport points, and the camera lists. Main thread
// only; value types travel by address.

#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <vector>

namespace
{
// Exposes a native camera to managed code as a set of free functions, each registered under a
// managed method name. The plain properties are generated by forwarding macros, while the calls
// that need more work take their camera from the binding frame and write value-type results
// through an address supplied by the caller. Calls without a camera of their own run just the
// thread check and then ask the render manager or a query. The listing calls share one count and
// one fill routine, so the two have to walk the same lists. Two parallel tables at the end pair
// each name with its function by position.
typedef uint8_t ManagedBool;

// The getter and setter of a property do not always meet in the same pair of native methods.
// get_hdr asks CalculateUsingHDR while set_hdr goes to SetHDR, so a script may read back something
// other than what it set. INTERNAL_get_pixelRect likewise reads GetCameraRect, but its setter
// calls SetScreenViewportRect. get_renderingPath gives the camera's setting and
// get_actualRenderingPath the calculated result. Scalars and enums use the SELF_GETTER and
// SELF_SETTER forms; colours, rectangles, matrices and the velocity use the SELF_VALUE forms,
// whose managed names carry the INTERNAL_ prefix.
SELF_GETTER(Camera, get_fieldOfView, GetFov)
SELF_SETTER(Camera, set_fieldOfView, SetFov)
SELF_GETTER(Camera, get_nearClipPlane, GetNear)
SELF_SETTER(Camera, set_nearClipPlane, SetNear)
SELF_GETTER(Camera, get_farClipPlane, GetFar)
SELF_SETTER(Camera, set_farClipPlane, SetFar)
SELF_GETTER(Camera, get_orthographicSize, GetOrthographicSize)
SELF_SETTER(Camera, set_orthographicSize, SetOrthographicSize)
SELF_GETTER(Camera, get_aspect, GetAspect)
SELF_SETTER(Camera, set_aspect, SetAspect)
SELF_GETTER(Camera, get_depth, GetDepth)
SELF_SETTER(Camera, set_depth, SetDepth)
SELF_GETTER(Camera, get_stereoSeparation, GetStereoSeparation)
SELF_SETTER(Camera, set_stereoSeparation, SetStereoSeparation)
SELF_GETTER(Camera, get_stereoConvergence, GetStereoConvergence)
SELF_SETTER(Camera, set_stereoConvergence, SetStereoConvergence)
SELF_GETTER(Camera, get_orthographic, GetOrthographic)
SELF_SETTER(Camera, set_orthographic, SetOrthographic)
SELF_GETTER(Camera, get_hdr, CalculateUsingHDR)
SELF_SETTER(Camera, set_hdr, SetHDR)
SELF_GETTER(Camera, get_useOcclusionCulling, GetUseOcclusionCulling)
SELF_SETTER(Camera, set_useOcclusionCulling, SetUseOcclusionCulling)
SELF_GETTER(Camera, get_layerCullSpherical, GetLayerCullSpherical)
SELF_SETTER(Camera, set_layerCullSpherical, SetLayerCullSpherical)
SELF_GETTER(Camera, get_cullingMask, GetCullingMask)
SELF_SETTER(Camera, set_cullingMask, SetCullingMask)
SELF_GETTER(Camera, get_eventMask, GetEventMask)
SELF_SETTER(Camera, set_eventMask, SetEventMask)
SELF_GETTER(Camera, get_clearFlags, GetClearFlags)
SELF_SETTER(Camera, set_clearFlags, SetClearFlags)
SELF_GETTER(Camera, get_renderingPath, GetRenderingPath)
SELF_SETTER(Camera, set_renderingPath, SetRenderingPath)
SELF_GETTER(Camera, get_targetDisplay, GetTargetDisplay)
SELF_SETTER(Camera, set_targetDisplay, SetTargetDisplay)
SELF_GETTER(Camera, get_depthTextureMode, GetDepthTextureMode)
SELF_SETTER(Camera, set_depthTextureMode, SetDepthTextureMode)
SELF_GETTER(Camera, get_cameraType, GetCameraType)
SELF_SETTER(Camera, set_cameraType, SetCameraType)
SELF_GETTER(Camera, get_actualRenderingPath, CalculateRenderingPath)
SELF_VALUE_GETTER(Camera, INTERNAL_get_backgroundColor, GetBackgroundColor)
SELF_VALUE_SETTER(Camera, INTERNAL_set_backgroundColor, SetBackgroundColor)
SELF_VALUE_GETTER(Camera, INTERNAL_get_rect, GetNormalizedViewportRect)
SELF_VALUE_SETTER(Camera, INTERNAL_set_rect, SetNormalizedViewportRect)
SELF_VALUE_GETTER(Camera, INTERNAL_get_pixelRect, GetCameraRect)
SELF_VALUE_SETTER(Camera, INTERNAL_set_pixelRect, SetScreenViewportRect)
SELF_VALUE_GETTER(Camera, INTERNAL_get_worldToCameraMatrix, GetWorldToCameraMatrix)
SELF_VALUE_SETTER(Camera, INTERNAL_set_worldToCameraMatrix, SetWorldToCameraMatrix)
SELF_VALUE_GETTER(Camera, INTERNAL_get_projectionMatrix, GetProjectionMatrix)
SELF_VALUE_SETTER(Camera, INTERNAL_set_projectionMatrix, SetProjectionMatrix)
SELF_VALUE_GETTER(Camera, INTERNAL_get_cameraToWorldMatrix, GetCameraToWorldMatrix)
SELF_VALUE_GETTER(Camera, INTERNAL_get_velocity, GetVelocity)
SELF_CALL(Camera, INTERNAL_CALL_ResetAspect, ResetAspect)
SELF_CALL(Camera, INTERNAL_CALL_ResetFieldOfView, ResetFieldOfView)
SELF_CALL(Camera, INTERNAL_CALL_ResetWorldToCameraMatrix, ResetWorldToCameraMatrix)
SELF_CALL(Camera, INTERNAL_CALL_ResetProjectionMatrix, ResetProjectionMatrix)

// The frame of the calls that do more than forward: the thread check, then self as the camera.
#define CAMERA_BINDING(name, ...) SELF_BINDING(Camera, camera, name, ##__VA_ARGS__)

void Camera_INTERNAL_CALL_WorldToScreenPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* value)
{
    // The string given to the frame is the managed method name without its class, so it has to be
    // changed together with the function and its table entry. The frame also declares the local
    // named camera that the following line uses.
    CAMERA_BINDING("INTERNAL_CALL_WorldToScreenPoint");
    *value = camera->WorldToScreenPoint(*position);
}

// The six point conversions share this shape: the whole vector goes in, z included, and a whole
// vector comes out. Nothing is written to value until the frame has let the call through.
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

// Unlike the point conversions, just x and y are handed on, so the z of the given position has no
// effect: (100, 50, 0) and (100, 50, 7) give the same ray.
void Camera_INTERNAL_CALL_ScreenPointToRay(ScriptingObjectPtr self, const Vector3f* position, Ray* value)
{
    CAMERA_BINDING("INTERNAL_CALL_ScreenPointToRay");
    *value = camera->ScreenPointToRay(position->x, position->y);
}

// Takes x and y alone as well, but passes them to the viewport version, so screen coordinates must
// not be sent here without conversion.
void Camera_INTERNAL_CALL_ViewportPointToRay(ScriptingObjectPtr self, const Vector3f* position, Ray* value)
{
    CAMERA_BINDING("INTERNAL_CALL_ViewportPointToRay");
    *value = camera->ViewportPointToRay(position->x, position->y);
}

int Camera_get_pixelWidth(ScriptingObjectPtr self)
{
    // A binding that returns something gives the frame a second argument of a matching type, here
    // 0, as the result for a call that does not get past the checks. The void bindings leave it
    // out.
    CAMERA_BINDING("get_pixelWidth", 0);
    // The size comes from the integer viewport rectangle, not from GetCameraRect, which serves the
    // pixelRect getter. Width and height both use this source, so they stay consistent with each
    // other.
    return camera->GetScreenViewportRectInt().width;
}

int Camera_get_pixelHeight(ScriptingObjectPtr self)
{
    CAMERA_BINDING("get_pixelHeight", 0);
    return camera->GetScreenViewportRectInt().height;
}

// Hands the camera's warnings to managed code as an array of strings, in the order the camera
// lists them.
ScriptingArrayPtr Camera_GetHDRWarnings(ScriptingObjectPtr self)
{
    CAMERA_BINDING("GetHDRWarnings", nullptr);
    const std::vector<const char*> warnings = camera->GetHDRWarnings();
    // The converter takes a vector of TolvaStr, so the range constructor first builds one string
    // from each C string pointer. An empty warning list simply becomes an empty vector. The
    // temporary lives until the whole return expression has been evaluated, which covers the
    // conversion.
    return Scripting::StringVectorToScriptingArray(std::vector<TolvaStr>(warnings.begin(), warnings.end()));
}

// The layer the editor's previews draw on; no camera is read.
int Camera_get_PreviewCullingLayer()
{
    // There is no self parameter, so the camera frame cannot be used and the thread check stands
    // alone. Its 0 is the result for a failed check, which differs from the 31 returned normally.
    SCRIPTINGAPI_THREAD_CHECK("get_PreviewCullingLayer", 0);
    return 31;
}

// Every camera passes the filter in a player.
ManagedBool Camera_IsFiltered(ScriptingObjectPtr)
{
    // The object parameter is unnamed and never looked at, so the answer is 1 whatever is passed,
    // null included. A failed thread check yields 0 instead.
    SCRIPTINGAPI_THREAD_CHECK("IsFiltered", 0);
    return 1;
}

// Leaves the camera as it is: its projection with the near plane moved onto the clip plane (in
// camera space), the third row rebuilt from the plane scaled to reach the far corner.
void Camera_INTERNAL_CALL_CalculateObliqueMatrix(ScriptingObjectPtr self, const Vector4f* plane, Matrix4x4f* value)
{
    // Only the third row changes. With r2 and r3 as the third and fourth rows, the near plane of a
    // clip space running from -w to w is r2 + r3, and the far plane is r3 - r2. Setting r2 to
    // scale * plane - r3 makes the near plane exactly the scaled clip plane, and leaves scale as
    // the one free value, chosen to place the far plane.
    CAMERA_BINDING("INTERNAL_CALL_CalculateObliqueMatrix");
    // This is a local copy, so the edits below stay out of the camera and reach just the caller's
    // matrix.
    Matrix4x4f projection = camera->GetProjectionMatrix();
    Matrix4x4f inverse;
    // The full inverse is needed because the projection is a general 4x4 matrix with a perspective
    // row, not an affine transform. It carries the clip-space corner back to camera space.
    InvertMatrix4x4_Full(projection.GetPtr(), inverse.GetPtr());
    // Yields 0 for a zero component, so a plane facing straight along the view axis selects the
    // centre of the far plane rather than a corner.
    const auto sign = [](float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; };
    // The corner of the clip volume on the far side, z = w = 1, lying in the direction the plane's
    // x and y point to. A plane with x = 0.5 and y = -0.2 gives (1, -1, 1, 1).
    const float corner[4] = {sign(plane->x), sign(plane->y), 1.0f, 1.0f};
    const float planeValues[4] = {plane->x, plane->y, plane->z, plane->w};
    float dot = 0.0f;
    for (int row = 0; row < 4; ++row)
    {
        // Component row of the corner in camera space, which is the inverse matrix times the
        // corner vector. It is used at once in the dot product, so the vector is never stored.
        float q = 0.0f;
        for (int column = 0; column < 4; ++column)
            q += inverse.Get(row, column) * corner[column];
        // Builds up the plane equation's value at that camera-space corner. All four components
        // count, because the corner is homogeneous and its w need not be 1.
        dot += planeValues[row] * q;
    }
    // The fourth row maps the corner to w = 1, so the far plane r3 - r2 = 2 * r3 - scale * plane
    // is zero there when scale * dot = 2. Multiplying the plane by a positive factor divides scale
    // by the same factor, so its length does not matter.
    const float scale = 2.0f / dot;
    // Take a 90 degree square frustum with near 1 and far 3: r2 is (0, 0, -2, -3) and r3 is (0, 0,
    // -1, 0). For the plane (0, 0, -1, -2) the corner is (0, 0, -1, 1/3), dot is 1/3 and scale is
    // 6, so r2 becomes (0, 0, -5, -12). A point at z = -2 now has depth -1 and one at z = -3 has
    // depth 1. The fourth row is only read, so the column order does not matter.
    for (int column = 0; column < 4; ++column)
        projection.Get(2, column) = planeValues[column] * scale - projection.Get(3, column);
    *value = projection;
}

// A static property, so the camera comes from FindMainCamera and is returned as its managed
// wrapper.
ScriptingObjectPtr Camera_get_main()
{
    SCRIPTINGAPI_THREAD_CHECK("get_main", nullptr);
    return Scripting::ScriptingWrapperFor(FindMainCamera());
}

// Reports the camera the render manager holds as current, the same slot Camera_SetupCurrent
// writes.
ScriptingObjectPtr Camera_get_current()
{
    SCRIPTINGAPI_THREAD_CHECK("get_current", nullptr);
    return Scripting::ScriptingWrapperFor(GetRenderManager().GetCurrentCamera());
}

// Adds the lengths of both lists without resolving any entry, so an entry whose camera is gone is
// included. FillCameras must visit the same two lists, because its callers size or check the array
// by this number. It has no thread check of its own; the bindings calling it do that first.
int CameraCount()
{
    const RenderManager& manager = GetRenderManager();
    return int(manager.GetOnscreenCameras().size() + manager.GetOffscreenCameras().size());
}

// Gives scripts the length they need for the array passed to GetAllCameras.
int Camera_get_allCamerasCount()
{
    SCRIPTINGAPI_THREAD_CHECK("get_allCamerasCount", 0);
    return CameraCount();
}

void Camera_CopyFrom(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    CAMERA_BINDING("CopyFrom");
    Camera* source = Scripting::NativeOf<Camera>(other);
    // A missing source is reported as a logged error, not an exception, and the target camera is
    // left unchanged.
    if (source == nullptr)
    {
        ErrorString("Camera to copy from must not be null");
        return;
    }
    camera->CopyFrom(*source);
}

// The on-screen cameras, then the off-screen ones, into the array from its start; an entry
// whose camera is gone leaves null and still counts.
void FillCameras(ScriptingArrayPtr array)
{
    // The array's length is not checked here, so the caller must have made sure it holds at least
    // CameraCount() elements, with no camera added in between.
    const RenderManager& manager = GetRenderManager();
    size_t index = 0;
    // Looping over the addresses of the lists avoids copying them and keeps one running index
    // across both. With two on-screen cameras and one off-screen, the on-screen ones take slots 0
    // and 1 and the other takes slot 2.
    for (const RenderManager::CameraList* list : {&manager.GetOnscreenCameras(), &manager.GetOffscreenCameras()})
    {
        // The lists hold instance IDs, not pointers, so each is resolved through a PPtr at this
        // moment. The index advances even for a null result, which keeps the number of slots
        // written equal to the count.
        for (int instanceID : *list)
            Scripting::SetScriptingArrayElement(array, index++, Scripting::ScriptingWrapperFor(static_cast<Camera*>(PPtr<Camera>(instanceID))));
    }
}

ScriptingArrayPtr Camera_get_allCameras()
{
    SCRIPTINGAPI_THREAD_CHECK("get_allCameras", nullptr);
    // The elements are references to managed cameras, hence the pointer size. The array is made
    // exactly as long as the count, so no tail is left to clear.
    ScriptingArrayPtr array = scripting_array_new(GetCoreScriptingClasses().camera, sizeof(ScriptingObjectPtr), size_t(CameraCount()));
    FillCameras(array);
    return array;
}

// The variant that reuses the caller's array instead of allocating one. The result is the number
// of slots filled, counting those that received null for a vanished camera.
int Camera_GetAllCameras(ScriptingArrayPtr cameras)
{
    SCRIPTINGAPI_THREAD_CHECK("GetAllCameras", 0);
    // Has to come before the length is read; the return keeps a null array from reaching the code
    // below.
    if (Scripting::RaiseIfNull(cameras))
        return 0;
    const int count = CameraCount();
    const size_t length = scripting_array_length(cameras);
    // The length is compared before anything is written, so an array that is too short keeps its
    // old contents. A longer one is accepted.
    if (length < size_t(count))
    {
        Scripting::RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to get the needed size.");
        return 0;
    }
    FillCameras(cameras);
    // Clears what is left over, so cameras from an earlier, larger fill do not linger and stay
    // referenced. With a length of 5 and a count of 3, slots 3 and 4 become null and 3 is
    // returned.
    for (size_t i = size_t(count); i < length; ++i)
        Scripting::SetScriptingArrayElement(cameras, i, nullptr);
    return count;
}

// With a camera: it becomes current with its target, viewport and matrices set up, nothing
// drawn. Without: no current camera and the back buffer active.
void Camera_SetupCurrent(ScriptingObjectPtr cameraObject)
{
    // The camera arrives as an ordinary argument, not as self, because null is a valid request
    // here; the camera frame is therefore not used.
    SCRIPTINGAPI_THREAD_CHECK("SetupCurrent");
    Camera* camera = Scripting::NativeOf<Camera>(cameraObject);
    if (camera == nullptr)
    {
        // The current camera is dropped as well as the render target, so get_current does not go
        // on reporting the previous one.
        GetRenderManager().SetCurrentCamera(nullptr);
        RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
        return;
    }
    // Made current before SetupRender, so that whatever the setup does already runs with this
    // camera as the current one. It remains current after the return, until something else
    // replaces it.
    GetRenderManager().SetCurrentCamera(camera);
    camera->SetupRender(Camera::kRenderFlagSetTarget);
}

// Full managed names, with namespace, class and method, that the internal calls are registered
// under. The position of an entry is what links it to kCameraFunctions, so an addition, removal or
// move has to be made at the same place in both tables. The closing null marks the end and has no
// partner there.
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
    "TolvaEngine.Camera::get_clearFlags",
    "TolvaEngine.Camera::set_clearFlags",
    "TolvaEngine.Camera::get_renderingPath",
    "TolvaEngine.Camera::set_renderingPath",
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
    "TolvaEngine.Camera::INTERNAL_CALL_ResetAspect",
    "TolvaEngine.Camera::INTERNAL_CALL_ResetFieldOfView",
    "TolvaEngine.Camera::INTERNAL_CALL_ResetWorldToCameraMatrix",
    "TolvaEngine.Camera::INTERNAL_CALL_ResetProjectionMatrix",
    "TolvaEngine.Camera::get_pixelWidth",
    "TolvaEngine.Camera::get_pixelHeight",
    "TolvaEngine.Camera::get_main",
    "TolvaEngine.Camera::get_current",
    "TolvaEngine.Camera::get_allCamerasCount",
    "TolvaEngine.Camera::CopyFrom",
    "TolvaEngine.Camera::get_cameraType",
    "TolvaEngine.Camera::set_cameraType",
    "TolvaEngine.Camera::get_actualRenderingPath",
    "TolvaEngine.Camera::GetHDRWarnings",
    "TolvaEngine.Camera::get_PreviewCullingLayer",
    "TolvaEngine.Camera::IsFiltered",
    "TolvaEngine.Camera::INTERNAL_CALL_CalculateObliqueMatrix",
    "TolvaEngine.Camera::get_allCameras",
    "TolvaEngine.Camera::GetAllCameras",
    "TolvaEngine.Camera::SetupCurrent",
    nullptr};

// The native side of the names, in the same order: 76 functions for 76 names. A swap here would
// still compile, since the entries are untyped pointers, but a managed method would then reach a
// function with another signature.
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
    SCRIPTING_ICALL(Camera_get_clearFlags),
    SCRIPTING_ICALL(Camera_set_clearFlags),
    SCRIPTING_ICALL(Camera_get_renderingPath),
    SCRIPTING_ICALL(Camera_set_renderingPath),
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
    SCRIPTING_ICALL(Camera_INTERNAL_CALL_ResetAspect),
    SCRIPTING_ICALL(Camera_INTERNAL_CALL_ResetFieldOfView),
    SCRIPTING_ICALL(Camera_INTERNAL_CALL_ResetWorldToCameraMatrix),
    SCRIPTING_ICALL(Camera_INTERNAL_CALL_ResetProjectionMatrix),
    SCRIPTING_ICALL(Camera_get_pixelWidth),
    SCRIPTING_ICALL(Camera_get_pixelHeight),
    SCRIPTING_ICALL(Camera_get_main),
    SCRIPTING_ICALL(Camera_get_current),
    SCRIPTING_ICALL(Camera_get_allCamerasCount),
    SCRIPTING_ICALL(Camera_CopyFrom),
    SCRIPTING_ICALL(Camera_get_cameraType),
    SCRIPTING_ICALL(Camera_set_cameraType),
    SCRIPTING_ICALL(Camera_get_actualRenderingPath),
    SCRIPTING_ICALL(Camera_GetHDRWarnings),
    SCRIPTING_ICALL(Camera_get_PreviewCullingLayer),
    SCRIPTING_ICALL(Camera_IsFiltered),
    SCRIPTING_ICALL(Camera_INTERNAL_CALL_CalculateObliqueMatrix),
    SCRIPTING_ICALL(Camera_get_allCameras),
    SCRIPTING_ICALL(Camera_GetAllCameras),
    SCRIPTING_ICALL(Camera_SetupCurrent),
};
// Joins the two tables under kCameraBindings and names RegisterCameraBindings as the registration.
// It has to follow both arrays, which it refers to by name.
SCRIPTING_BINDINGS_TABLE(kCameraBindings, RegisterCameraBindings, kCameraNames, kCameraFunctions);
}
