#pragma once

// The cameras that take part in rendering, in render order, and one frame's camera rendering:
// first the cameras that draw into textures, then display by display the cameras that draw to
// the screen. Cameras join while enabled and active; additions and removals asked for while
// cameras render are queued and applied when that rendering ends. Main thread only.

#include "Runtime/Camera/DepthOrderedCameras.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <list>
#include <map>
#include <unordered_map>

class Camera;
class Texture;
struct CullResults;

// An object that draws itself inside every camera at a render queue, given the camera's culling.
class Renderable
{
public:
    virtual ~Renderable() {}
    virtual void RenderRenderable(Camera& camera, const CullResults& results) = 0;
};

class RenderManager
{
public:
    typedef DepthOrderedCameras::CameraList CameraList; // camera instance IDs, ascending by depth
    typedef std::multimap<int, Renderable*> Renderables;

    void AddCamera(Camera* camera);                     // by depth; equal depths keep their joining order
    void RemoveCamera(Camera* camera);
    void AddRemoveCamerasDelayed();                     // the queued removals, then the queued additions
    void CameraDepthChangedInPlace(Camera& camera);     // a listed camera's depth set without joining again

    void RenderOffscreenCameras();                      // every camera with a target texture
    void RenderCameras(int displayIndex);               // the on-screen cameras of that display

    Camera* GetCurrentCamera() const;                   // null when there is none
    void SetCurrentCamera(Camera* camera);

    const CameraList& GetOnscreenCameras() const        { return m_Cameras.GetList(); }
    const CameraList& GetOffscreenCameras() const       { return m_OffScreenCameras.GetList(); }
    bool IsInsideRenderOrCull() const                   { return m_InsideRenderOrCull; }

    void AddCameraRenderable(Renderable* renderable, int queue);    // equal queues keep insertion order
    void RemoveCameraRenderable(Renderable* renderable);            // every entry of it
    const Renderables& GetRenderables() const           { return m_Renderables; }

    // OnRenderObject of every script component that has one; those that join during the pass
    // are not called in it.
    void InvokeOnRenderObjectCallbacks();
    void WindowSizeHasChanged();                        // every on-screen camera
    // Every camera of both lists (one set up with explicit buffers is listed on-screen).
    void OnRenderSurfaceDestroyed(RenderSurfaceHandle surface, Texture* texture);

private:
    void RenderOneCamera(Camera* camera);

    typedef std::unordered_multimap<Renderable*, Renderables::iterator> RenderableEntries;

    int        m_CurrentCamera = 0;
    DepthOrderedCameras m_Cameras;
    DepthOrderedCameras m_OffScreenCameras;
    CameraList m_CamerasToAdd;
    CameraList m_CamerasToRemove;
    bool       m_InsideRenderOrCull = false;
    Renderables m_Renderables;
    RenderableEntries m_RenderableEntries;  // each renderable's entries in m_Renderables
};

RenderManager& GetRenderManager();
