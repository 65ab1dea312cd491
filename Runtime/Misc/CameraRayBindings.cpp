// The internal calls of the managed Camera that the mouse-event dispatch casts its rays with,
// into the 3D and the 2D physics modules: the object hit nearest within the distance on the
// camera's layers, or null (no module, a ray that cannot be cast, no hit). The ray is checked
// before the camera. Main thread only.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Misc/CameraRays.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// The camera's query mask; the call's own layer mask is not read.
uint32_t LayerMaskOf(const Camera& camera)
{
    return CameraRayLayerMask(camera.GetCullingMask(), camera.GetEventMask());
}

// The ray prepared for the module and the camera's mask, or false (nothing to cast): no module,
// a ray that cannot be cast, or no camera (which raises).
template<class Module>
bool PrepareQuery(Module* module, ScriptingObjectPtr self, const Ray& ray, float distance, Ray& prepared, uint32_t& layerMask)
{
    if (module == nullptr || !PrepareCameraRay(ray, distance, prepared))
        return false;
    const Camera* camera = Scripting::SelfOf<Camera>(self);
    if (camera == nullptr)
        return false;
    layerMask = LayerMaskOf(*camera);
    return true;
}

ScriptingObjectPtr Camera_INTERNAL_CALL_RaycastTry(ScriptingObjectPtr self, const Ray* ray, float distance, int, int triggerInteraction)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_RaycastTry", nullptr);
    IRaycast* raycast = GetRaycastInterface();
    Ray prepared;
    uint32_t layerMask = 0;
    if (!PrepareQuery(raycast, self, *ray, distance, prepared, layerMask))
        return nullptr;
    return Scripting::ScriptingWrapperFor(raycast->RaycastCameraRay(prepared, distance, layerMask, triggerInteraction));
}

ScriptingObjectPtr Camera_INTERNAL_CALL_RaycastTry2D(ScriptingObjectPtr self, const Ray* ray, float distance, int)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_RaycastTry2D", nullptr);
    IPhysics2D* physics = GetIPhysics2D();
    Ray prepared;
    uint32_t layerMask = 0;
    if (!PrepareQuery(physics, self, *ray, distance, prepared, layerMask))
        return nullptr;
    return Scripting::ScriptingWrapperFor(physics->RaycastCameraRay2D(prepared, distance, layerMask));
}

const char* const kCameraRayNames[] = {
    "TolvaEngine.Camera::INTERNAL_CALL_RaycastTry",
    "TolvaEngine.Camera::INTERNAL_CALL_RaycastTry2D",
    nullptr};

const void* const kCameraRayFunctions[] = {
    SCRIPTING_ICALL(Camera_INTERNAL_CALL_RaycastTry),
    SCRIPTING_ICALL(Camera_INTERNAL_CALL_RaycastTry2D),
};
}
SCRIPTING_BINDINGS_TABLE(kCameraBindings, RegisterCameraRayBindings, kCameraRayNames, kCameraRayFunctions);
