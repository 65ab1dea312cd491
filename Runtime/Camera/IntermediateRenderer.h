#pragma once

// Renderers that exist for one frame or one camera render: made for an immediate draw request (a
// mesh with a material at a matrix) and culled, sorted and lit with the scene's renderers. The
// mesh and the material are held by reference (instance ID), so that one destroyed before the
// renderer goes only makes it draw nothing, or with the default material. Main thread only.

#include "Runtime/Graphics/BaseRenderer.h"

class Mesh;
class ShaderPropertySheet;

class IntermediateRenderer : public BaseRenderer
{
public:
    IntermediateRenderer() : BaseRenderer(kRendererIntermediate) {}

    // Stores the material, the layer (0 outside 0..31) and the shadow settings, the matrix with
    // its transform type, the local box and the world box it makes, and marks the renderer
    // visible with its transform information complete.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, PPtr<Tolva::Material> material, int layer,
                    ShadowCastingMode castShadows, bool receiveShadows);

    // Draws with its own copy of the sheet's values over the material's (a script's property block).
    void CopyCustomPropertiesFrom(const ShaderPropertySheet& sheet);

    int  GetLayer() const override                          { return m_Layer; }
    int  GetMaterialCount() const override                  { return 1; }
    PPtr<Tolva::Material> GetMaterial(int) const override   { return m_Material; }

protected:
    void UpdateTransformInfo() override {}

private:
    PPtr<Tolva::Material> m_Material;
    int m_Layer = 0;
};

// One sub-mesh of a mesh.
class MeshIntermediateRenderer : public IntermediateRenderer
{
public:
    // A sub-mesh index outside the mesh's sub-meshes becomes 0; then as IntermediateRenderer.
    void Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, PPtr<Tolva::Material> material, int layer,
                    ShadowCastingMode castShadows, bool receiveShadows, int subMesh);

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    // No node without a mesh; else the mesh's node, drawn from its own drawing data.
    uint32_t AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag) override;
    bool AllowsBatching() const override;
    Mesh* GetBatchMesh() const override;
    int  GetSubsetIndex(int) const override                 { return m_SubMesh; }

private:
    PPtr<Mesh> m_Mesh;
    int m_SubMesh = 0;
};
