/*
 * Sets up one-frame renderers and turns a mesh renderer into either a direct draw or a render
 * node. Initialization fixes the matrix, bounds and sub-mesh once, and the drawing methods then
 * work from those stored values. The mesh is looked up again through its reference at each use, so
 * both drawing paths first check that it still exists.
 */
#include "Runtime/Camera/IntermediateRenderer.h"

#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshBatching.h"
#include "Runtime/Graphics/Meshes/MeshRenderingData.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/SharedPropertySheet.h"

#include <new>

namespace
{
const float kTransformTypeTolerance = 0.00001f;
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, PPtr<Tolva::Material> material, int layer,
                                      ShadowCastingMode castShadows, bool receiveShadows)
{
    m_Material = material;
    // The layer must fit a 32-bit culling mask: 31 is kept, while 32 and -1 become 0.
    m_Layer = layer >= 0 && layer < 32 ? layer : 0;
    m_CastShadows = static_cast<uint8_t>(castShadows);
    m_ReceiveShadows = receiveShadows;
    m_TransformInfo.worldMatrix = matrix;
    m_TransformInfo.transformType = ComputeTransformType(matrix, kTransformTypeTolerance);
    m_TransformInfo.localAABB = localBounds;
    TransformAABB(localBounds, matrix, m_TransformInfo.worldAABB);
    UpdateWorldToObject();
    RendererBecameVisible();
    // This class overrides UpdateTransformInfo with an empty body, so the matrix, boxes and
    // inverse must be complete by now; the flags record that nothing is left to compute.
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

void IntermediateRenderer::CopyCustomPropertiesFrom(const ShaderPropertySheet& sheet)
{
    // Drops the reference to an earlier copy before the pointer is overwritten; otherwise a second
    // call would leak it.
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Release();
    m_CustomProperties = new SharedPropertySheet(kMemRenderer, sheet);
    // Hashed after the copy is made, so the hash belongs to the values this renderer draws with.
    m_CustomProperties->GetSheet().ComputeHash();
}

void MeshIntermediateRenderer::Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, PPtr<Tolva::Material> material,
                                          int layer, ShadowCastingMode castShadows, bool receiveShadows, int subMesh)
{
    m_Mesh = mesh;
    const int subMeshCount = mesh != nullptr ? static_cast<int>(mesh->GetSubMeshCount()) : 0;
    // Without a mesh the count is 0, so any index becomes 0. With two sub-meshes, 1 is kept and 2
    // becomes 0.
    m_SubMesh = subMesh >= 0 && subMesh < subMeshCount ? subMesh : 0;
    IntermediateRenderer::Initialize(matrix, localBounds, material, layer, castShadows, receiveShadows);
}

// The subset argument is ignored: the sub-mesh was chosen at initialization.
void MeshIntermediateRenderer::Render(int, const ChannelAssigns& channels)
{
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr)
        return;
    DrawUtil::DrawMeshRaw(channels, *mesh, m_SubMesh, mesh->GetInstanceID());
}

uint32_t MeshIntermediateRenderer::AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag)
{
    Mesh* mesh = m_Mesh;
    // Checked before the queue is touched, so a missing mesh leaves no half-filled node behind.
    if (mesh == nullptr)
        return static_cast<uint32_t>(-1);
    mesh->CreateMeshIfNeeded();
    const uint32_t index = FlattenToRenderQueue(queue, *this, listIndex, listItemIndex, overrideTag);
    const uint32_t dataOffset = queue.ReserveNodeData(sizeof(MeshRenderingData));
    // The reserved bytes are raw memory, so the object is constructed in place. The node stores
    // the offset, not this address, and so doesn't depend on where the queue's storage lies.
    MeshRenderingData* data = new (queue.m_NodeData.data() + dataOffset) MeshRenderingData();
    data->Init(*mesh, nullptr, mesh->GetInstanceID(), nullptr);
    RenderNode& node = queue.GetNode(index);
    node.rendererType = kRendererMesh;
    node.customDataOffset = static_cast<int32_t>(dataOffset);
    node.renderCallback = DrawUtil::DrawMeshRawFromNodeQueue;
    node.renderMultipleCallback = RenderMultipleMeshNodes;
    node.cleanupCallback = DrawUtil::CleanupDrawMeshRawFromNodeQueue;
    return index;
}

Mesh* MeshIntermediateRenderer::GetBatchMesh() const
{
    return m_Mesh;
}

bool MeshIntermediateRenderer::AllowsBatching() const
{
    const Mesh* mesh = m_Mesh;
    return mesh != nullptr;
}
