/*
 * Keeps cameras in two depth-ordered lists, one for those with a target texture and one for the
 * screen, and renders them one after another. The lists hold instance IDs that are resolved again
 * at each use, so a destroyed camera turns up as null and not as a dangling pointer. While a pass
 * walks a list, m_InsideRenderOrCull makes AddCamera and RemoveCamera queue their work, and
 * AddRemoveCamerasDelayed replays the queues once the pass has cleared the flag. Renderables are
 * held by queue, with a second map that leads from a renderable back to its entries.
 */
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBufferReleaseQueue.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Profiler/FrameDebugger.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>

namespace
{
// Null when the ID no longer names a living camera, so callers have to check the result.
Camera* ResolveCamera(int instanceID)
{
    return PPtr<Camera>(instanceID);
}

void RemoveID(RenderManager::CameraList& list, int instanceID)
{
    list.remove(instanceID);
}

// Handed to DepthOrderedCameras::Insert to read a listed camera's depth. It returns false and
// leaves depth alone for a destroyed camera.
bool CurrentDepth(int instanceID, float& depth)
{
    const Camera* camera = ResolveCamera(instanceID);
    if (camera == nullptr)
        return false;
    depth = camera->GetDepth();
    return true;
}

// The profiling section around one camera's step.
class CameraRenderEvent
{
public:
    // The device is remembered, so the section ends on the same device it began on; without a
    // device nothing is recorded.
    CameraRenderEvent() : m_Device(GetGfxDevicePointer())
    {
        if (m_Device != nullptr)
            m_Device->BeginProfileEvent("Camera.Render");
    }
    ~CameraRenderEvent()
    {
        if (m_Device != nullptr)
            m_Device->EndProfileEvent();
    }

private:
    GfxDevice* m_Device;
};

const ProfilerInformation gProbesUpdateMarker("ReflectionProbes.Update", kProfilerRender);

// Real-time reflection probes captured between the cameras that draw into textures and those that
// draw to the screen, unless the frame debugger holds the frame.
void UpdateReflectionProbes()
{
    if (FrameDebugger::IsCapturing())
        return;
    ProfilerAutoSample sample(&gProbesUpdateMarker);
    GfxDevice* device = GetGfxDevicePointer();
    if (device != nullptr)
        device->BeginProfileEvent("ReflectionProbes.Update");
    GetReflectionProbes().Update();
    if (device != nullptr)
        device->EndProfileEvent();
}

// The display a camera draws to exists and shows: display 0 always, others as the screen
// manager lists them.
bool IsDisplayActive(int displayIndex)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->IsDisplayActive(displayIndex) : displayIndex == 0;
}

// Cameras follow the screen's size.
void CamerasFollowWindowSize()
{
    GetRenderManager().WindowSizeHasChanged();
}

void InstallWindowSizeFollowing(void*)
{
    CallbackArray& changed = GlobalCallbacks::Get().windowSizeChanged;
    // The check keeps a repeated install from registering the callback twice.
    if (!changed.IsRegistered(CamerasFollowWindowSize))
        changed.Register(CamerasFollowWindowSize);
}

void UninstallWindowSizeFollowing(void*)
{
    GlobalCallbacks::Get().windowSizeChanged.Unregister(CamerasFollowWindowSize);
}

InitCleanupRegistration gWindowSizeFollowing(InstallWindowSizeFollowing, UninstallWindowSizeFollowing);
}

RenderManager& GetRenderManager()
{
    static RenderManager manager;
    return manager;
}

// Also serves to move a listed camera: it leaves both lists first and then joins the one that
// suits its present target and depth, so it is not listed twice.
void RenderManager::AddCamera(Camera* camera)
{
    const int id = camera != nullptr ? camera->GetInstanceID() : 0;
    if (m_InsideRenderOrCull)
    {
        // The later request wins: an addition cancels a waiting removal, and RemoveCamera does the
        // reverse, so an ID waits in one queue at most.
        RemoveID(m_CamerasToRemove, id);
        m_CamerasToAdd.push_back(id);
        return;
    }
    RemoveID(m_CamerasToAdd, id);
    RemoveID(m_CamerasToRemove, id);
    m_Cameras.Remove(id);
    m_OffScreenCameras.Remove(id);
    if (camera == nullptr)
        return;
    DepthOrderedCameras& list = camera->GetTargetTexture() != nullptr ? m_OffScreenCameras : m_Cameras;
    // The target texture and the depth are read here, so a queued camera is placed by its state
    // when the queue is replayed.
    list.Insert(id, camera->GetDepth(), CurrentDepth);
}

void RenderManager::RemoveCamera(Camera* camera)
{
    const int id = camera != nullptr ? camera->GetInstanceID() : 0;
    RemoveID(m_CamerasToAdd, id);
    RemoveID(m_CamerasToRemove, id);
    // The list is being walked during a pass, so the ID stays in it until the pass ends.
    if (m_InsideRenderOrCull)
        m_CamerasToRemove.push_back(id);
    else
    {
        m_Cameras.Remove(id);
        m_OffScreenCameras.Remove(id);
    }
    // The test for 0 keeps a null camera, whose ID is also 0, from starting the fallback when
    // there is no current camera.
    if (m_CurrentCamera != 0 && m_CurrentCamera == id)
        m_CurrentCamera = m_Cameras.GetList().empty() ? 0 : m_Cameras.GetList().front();
}

void RenderManager::CameraDepthChangedInPlace(Camera& camera)
{
    // Both lists are told, so the caller need not know which one holds the camera.
    m_Cameras.DepthChangedInPlace(camera.GetInstanceID(), camera.GetDepth());
    m_OffScreenCameras.DepthChangedInPlace(camera.GetInstanceID(), camera.GetDepth());
}

void RenderManager::AddRemoveCamerasDelayed()
{
    CameraList removals;
    // Swapped out because RemoveCamera edits m_CamerasToRemove, which would break a walk over it.
    // The flag must be clear by now, or the calls below would only queue the same work again.
    removals.swap(m_CamerasToRemove);
    for (int id : removals)
    {
        Camera* camera = ResolveCamera(id);
        if (camera == nullptr)
        {
            // Destroyed while cameras rendered: it stays listed, passed over by every walk.
            m_Cameras.MarkDead(id);
            m_OffScreenCameras.MarkDead(id);
        }
        RemoveCamera(camera);
    }
    CameraList additions;
    additions.swap(m_CamerasToAdd);
    // A camera destroyed while it waited resolves to null, and AddCamera then lists nothing.
    for (int id : additions)
        AddCamera(ResolveCamera(id));
}

Camera* RenderManager::GetCurrentCamera() const
{
    return ResolveCamera(m_CurrentCamera);
}

void RenderManager::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
}

void RenderManager::RenderOneCamera(Camera* camera)
{
    // Set before the enabled check, so a disabled camera becomes current too, and the last camera
    // handled stays current after the pass.
    SetCurrentCamera(camera);
    if (camera == nullptr || !camera->GetEnabled())
        return;
    if (camera->GetStereoEnabled())
    {
        camera->RenderStereo(Camera::kRenderFlagSetTarget);
        return;
    }
    CullResults results;
    camera->Cull(results);
    // Asked a second time, so that a camera switched off in the course of culling is not rendered.
    if (camera->GetEnabled())
        camera->Render(results, Camera::kRenderFlagSetTarget);
}

void RenderManager::RenderOffscreenCameras()
{
    ReleaseQueuedCommandBuffers();
    m_InsideRenderOrCull = true;
    for (int id : m_OffScreenCameras.GetList())
    {
        CameraRenderEvent event;
        RenderOneCamera(ResolveCamera(id));
    }
    // Still inside the flagged stretch, so camera changes made while probes update are queued as
    // well.
    UpdateReflectionProbes();
    m_InsideRenderOrCull = false;
    AddRemoveCamerasDelayed();
}

void RenderManager::RenderCameras(int displayIndex)
{
    m_InsideRenderOrCull = true;
    for (int id : m_Cameras.GetList())
    {
        Camera* camera = ResolveCamera(id);
        if (camera == nullptr)
            continue;
        CameraRenderEvent event;
        if (camera->GetTargetDisplay() == displayIndex && IsDisplayActive(displayIndex))
            RenderOneCamera(camera);
    }
    // Must be cleared before the queues are replayed.
    m_InsideRenderOrCull = false;
    AddRemoveCamerasDelayed();
}

void RenderManager::AddCameraRenderable(Renderable* renderable, int queue)
{
    // Multimap iterators stay valid until their own entry is erased, so they can be kept for
    // removal without a search through the queue.
    m_RenderableEntries.emplace(renderable, m_Renderables.emplace(queue, renderable));
}

void RenderManager::RemoveCameraRenderable(Renderable* renderable)
{
    const std::pair<RenderableEntries::iterator, RenderableEntries::iterator> entries = m_RenderableEntries.equal_range(renderable);
    // The entries in m_Renderables go first, since the iterators to them are stored in the range
    // erased below. An unknown renderable gives an empty range and changes nothing.
    for (RenderableEntries::iterator it = entries.first; it != entries.second; ++it)
        m_Renderables.erase(it->second);
    m_RenderableEntries.erase(entries.first, entries.second);
}

void RenderManager::InvokeOnRenderObjectCallbacks()
{
    MonoBehaviourList& behaviours = GetRenderObjectBehaviours();
    if (behaviours.empty())
        return;
    // Detached first: a behaviour that leaves during the pass is simply not linked back, and one
    // that joins during it waits for the next pass.
    MonoBehaviourList pending;
    while (!behaviours.empty())
        pending.push_back(behaviours.front());
    while (!pending.empty())
    {
        MonoBehaviourListNode& node = pending.front();
        // Linked back before the call, and not touched after it, so the behaviour may leave the
        // list from within RenderObject().
        behaviours.push_back(node);
        node.GetData()->RenderObject();
    }
}

void RenderManager::WindowSizeHasChanged()
{
    for (int id : m_Cameras.GetList())
    {
        if (Camera* camera = ResolveCamera(id))
            camera->WindowSizeHasChanged();
    }
}

void RenderManager::OnRenderSurfaceDestroyed(RenderSurfaceHandle surface, Texture* texture)
{
    // Copies: a camera that falls back to the screen moves between the lists.
    const CameraList offscreen = m_OffScreenCameras.GetList();
    const CameraList onscreen = m_Cameras.GetList();
    // Both copies were taken before the first call, so a camera that moves to the on-screen list
    // during the first walk is not visited again in the second.
    for (const CameraList* list : {&offscreen, &onscreen})
    {
        for (int id : *list)
        {
            if (Camera* camera = ResolveCamera(id))
                camera->OnRenderSurfaceDestroyed(surface, texture);
        }
    }
}
