// The internal calls of the managed Camera that attach command buffers to its rendering events.
// Main thread only; an event outside the camera's events raises an argument exception.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"

namespace
{
// Lets managed code add, remove and count the command buffers on a camera's rendering events. Each
// call checks the thread, resolves self to the native Camera and forwards to its
// GetRenderingEvents. The calls that take an event share this macro, which also rejects an invalid
// event and returns from the binding itself. The tables at the end pair names with functions by
// position.
#define CAMERA_EVENT_BINDING(name)                                    \
    SCRIPTINGAPI_THREAD_CHECK(name);                                  \
    Camera* camera = Scripting::SelfOf<Camera>(self);                 \
    if (camera == nullptr || !CheckEvent(*camera, event))             \
        return

bool CheckEvent(Camera& camera, int event)
{
    if (camera.GetRenderingEvents().IsValidEvent(event))
        return true;
    // The count is one past the last event, hence the minus one for the inclusive range in the
    // message.
    Scripting::RaiseArgumentException("Invalid camera event %d: camera events are 0 to %d", event, kRenderCameraEventCount - 1);
    // False makes the macro leave the binding before the event is used.
    return false;
}

// A null managed object gives a null native pointer instead of being dereferenced.
RenderingCommandBuffer* NativeBuffer(ScriptingObjectPtr buffer)
{
    return buffer != nullptr ? static_cast<RenderingCommandBuffer*>(Scripting::GetNativeRecordPointer(buffer)) : nullptr;
}

void Camera_AddCommandBuffer(ScriptingObjectPtr self, int event, ScriptingObjectPtr buffer)
{
    // The macro reads the parameters self and event by name and declares camera, which is not null
    // from here on.
    CAMERA_EVENT_BINDING("AddCommandBuffer");
    // A null buffer is passed on as null, so handling it is up to AddCommandBuffer.
    camera->GetRenderingEvents().AddCommandBuffer(event, NativeBuffer(buffer), "Camera");
}

void Camera_RemoveCommandBuffer(ScriptingObjectPtr self, int event, ScriptingObjectPtr buffer)
{
    CAMERA_EVENT_BINDING("RemoveCommandBuffer");
    // Removing a null buffer does nothing, though a bad event has already raised its exception by
    // now.
    if (RenderingCommandBuffer* native = NativeBuffer(buffer))
        camera->GetRenderingEvents().RemoveCommandBuffer(event, native);
}

void Camera_RemoveCommandBuffers(ScriptingObjectPtr self, int event)
{
    CAMERA_EVENT_BINDING("RemoveCommandBuffers");
    camera->GetRenderingEvents().RemoveCommandBuffers(event);
}

void Camera_RemoveAllCommandBuffers(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("RemoveAllCommandBuffers");
    if (Camera* camera = Scripting::SelfOf<Camera>(self))
        camera->GetRenderingEvents().RemoveAllCommandBuffers();
}

int Camera_get_commandBufferCount(ScriptingObjectPtr self)
{
    // This binding returns a value, so the thread check needs the 0 to return when it fails.
    SCRIPTINGAPI_THREAD_CHECK("get_commandBufferCount", 0);
    Camera* camera = Scripting::SelfOf<Camera>(self);
    return camera != nullptr ? camera->GetRenderingEvents().GetCommandBufferCount() : 0;
}

// A new binding needs its name and its function at the same index in both arrays. The closing null
// ends the names and has no partner among the functions.
const char* const kCameraCommandBufferNames[] = {
    "TolvaEngine.Camera::AddCommandBuffer",
    "TolvaEngine.Camera::RemoveCommandBuffer",
    "TolvaEngine.Camera::RemoveCommandBuffers",
    "TolvaEngine.Camera::RemoveAllCommandBuffers",
    "TolvaEngine.Camera::get_commandBufferCount",
    nullptr,
};
const void* const kCameraCommandBufferFunctions[] = {
    SCRIPTING_ICALL(Camera_AddCommandBuffer),
    SCRIPTING_ICALL(Camera_RemoveCommandBuffer),
    SCRIPTING_ICALL(Camera_RemoveCommandBuffers),
    SCRIPTING_ICALL(Camera_RemoveAllCommandBuffers),
    SCRIPTING_ICALL(Camera_get_commandBufferCount),
};
SCRIPTING_BINDINGS_TABLE(kCameraBindings, RegisterCameraCommandBufferBindings, kCameraCommandBufferNames, kCameraCommandBufferFunctions);
}
