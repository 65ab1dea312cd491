#pragma once

// How renderer components reach the engine-wide renderer scene, which culling owns and installs
// here when it is created: add and remove entries, and write the fields of an entry.

#include <cstdint>

class BaseRenderer;
struct AABB;

class IRendererScene
{
public:
    virtual ~IRendererScene() {}

    // the new entry's handle; -1 while additions are refused
    virtual int  AddRenderer(BaseRenderer& renderer) = 0;
    // the removed entry's renderer; null (logged) for a bad handle
    virtual BaseRenderer* RemoveRenderer(int handle) = 0;
    // queues the entry's bounds for recomputation before the next culling
    virtual void SetRendererAABBDirty(int handle) = 0;
    // stores fresh bounds and clears the entry's stale mark
    virtual void SetRendererBounds(int handle, const AABB& bounds) = 0;
    virtual void SetRendererLayer(int handle, int layer) = 0;
    virtual void SetRendererNeedsCullCallback(int handle, bool needsCallback) = 0;
    virtual void SetRendererLOD(int handle, uint16_t lodGroupIndex, uint32_t lodIndexMask) = 0;
};

// the installed scene, null before culling created it
IRendererScene* GetIRendererScene();
void SetIRendererScene(IRendererScene* scene);
