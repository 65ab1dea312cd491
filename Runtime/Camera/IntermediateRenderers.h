#pragma once

// A list of one-frame renderers with their world bounds: one camera's (seen only by that camera)
// or the scene's (seen by every camera). The list owns its renderers. The scene's list is
// emptied at the end of every frame that added to it; a camera's when its render ends. Main
// thread only.

#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class IntermediateRenderer;
class Mesh;

class IntermediateRenderers
{
public:
    IntermediateRenderers();
    ~IntermediateRenderers()                    { ClearAll(); }
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    // Takes the renderer over, with its world bounds as they are now.
    void Add(IntermediateRenderer* renderer);
    // Destroys the renderers from first on.
    void Clear(size_t first);
    void ClearAll()                             { Clear(0); }
    size_t GetCount() const                     { return m_Renderers.size(); }
    IntermediateRenderer* GetRenderer(size_t index) const { return m_Renderers[index]; }

    // The list as a renderer array of culling (scene nodes with their layers, world bounds), which
    // a camera culls as it culls the renderer scene's.
    RendererCullData GetRendererCullData() const { return RendererCullData{m_Bounds.data(), m_Nodes.data(), int32_t(m_Nodes.size())}; }

private:
    dynamic_array<IntermediateRenderer*> m_Renderers;
    dynamic_array<AABB> m_Bounds;
    dynamic_array<SceneNode> m_Nodes;
};

// The scene's list, seen by every camera.
IntermediateRenderers& GetSceneIntermediateRenderers();

// A one-frame draw of the mesh's sub-mesh with the material at the matrix, for the camera when
// given (its next render), else for every camera this frame. The local bounds are the mesh's (a
// zero box without a mesh). Returns the renderer.
IntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Tolva::Material> material, int layer,
                                                  ShadowCastingMode castShadows, bool receiveShadows, int subMesh, Camera* camera);
