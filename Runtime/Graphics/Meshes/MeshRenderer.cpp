/*
 * Keeps a renderer tied to one mesh and turns that mesh into draws. SetSharedMesh and
 * AwakeFromLoad both end in UpdateCachedMesh, which resolves the mesh reference to a plain pointer
 * and moves the renderer's single list node to that mesh's users; the mesh's messages then dirty
 * the bounds or clear the pointer. Bounds, static batch index and both drawing paths read the
 * cached pointer, not the reference. Render draws at once, while AddAsRenderNode fills a record in
 * the queue's node data for the callbacks to draw from later.
 */
#include "Runtime/Graphics/Meshes/MeshRenderer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GarbageCollectorState.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Graphics/Meshes/MeshBatching.h"
#include "Runtime/Graphics/Meshes/MeshRenderingData.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
const ProfilerInformation gMeshRendererRenderMarker("MeshRenderer.Render", kProfilerRender);

void AddMeshRendererRegistration(void*)
{
    AddCoreClassRegistration(&MeshRenderer::RegisterClassCallbacks);
}

InitCleanupRegistration gMeshRendererRegistration(AddMeshRendererRegistration, nullptr);
}

void MeshRenderer::MarkMeshRendererDependencies(Object& object, GarbageCollectorThreadState& state)
{
    const MeshRenderer& renderer = static_cast<const MeshRenderer&>(object);
    renderer.MarkDependencies(state);
    MarkInstanceIDAsRoot(renderer.m_AdditionalVertexStreams.GetInstanceID(), state);
}

MeshRenderer::MeshRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererMesh), m_MeshUserNode(this), m_CachedMesh(nullptr)
{
}

MeshRenderer::~MeshRenderer()
{
    // The node is a member, so it must leave the mesh's list before its memory goes.
    // MainThreadCleanup may have unlinked it already; removing an unlinked node has to be
    // harmless, as UpdateCachedMesh also relies on for the first mesh.
    m_MeshUserNode.RemoveFromList();
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = static_cast<Mesh*>(m_Mesh);
    // Setting the same mesh again changes nothing: the sub-set indices, the bounds and the list
    // link all stay.
    if (mesh == m_CachedMesh)
        return;
    // Sub-set indices number the sub-meshes of the mesh being replaced. With no mesh cached
    // before, indices set earlier are kept.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_CachedMesh = mesh;
    BoundsChanged();
    m_MeshUserNode.RemoveFromList();
    if (mesh != nullptr)
        mesh->AddObjectUser(m_MeshUserNode);
}

void MeshRenderer::UpdateLocalAABB()
{
    if (m_CachedMesh == nullptr)
    {
        m_TransformInfo.localAABB = AABB::zero;
        return;
    }
    if (!HasSubsetIndices())
    {
        m_TransformInfo.localAABB = m_CachedMesh->GetLocalAABB();
        return;
    }
    // Statically batched: the sub-meshes this renderer's materials draw, out-of-range ones left out.
    const std::vector<SubMesh>& subMeshes = m_CachedMesh->GetSubMeshes();
    // The box starts inside out, so the first sub-mesh replaces both corners.
    Vector3f minimum(Vector3f::infinity, Vector3f::infinity, Vector3f::infinity);
    Vector3f maximum = -minimum;
    for (int slot = 0; slot < GetMaterialCount(); ++slot)
    {
        const int subMesh = GetSubsetIndex(slot);
        if (subMesh < 0 || static_cast<size_t>(subMesh) >= subMeshes.size())
            continue;
        const AABB& box = subMeshes[static_cast<size_t>(subMesh)].localAABB;
        minimum = Min(minimum, box.GetMin());
        maximum = Max(maximum, box.GetMax());
    }
    // Boxes spanning 0 to 2 and 3 to 5 on x give centre 2.5 and half size 2.5. If no slot
    // contributed, minimum.x is still above maximum.x and the zero box is used, which keeps
    // infinities out of the bounds.
    m_TransformInfo.localAABB = minimum.x <= maximum.x ? AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f) : AABB::zero;
}

int MeshRenderer::GetStaticBatchIndex() const
{
    // Renderers that draw parts of one combined mesh get the same value, since it is that mesh's
    // ID.
    return m_CachedMesh != nullptr && HasSubsetIndices() ? m_CachedMesh->GetInstanceID() : 0;
}

void MeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    ProfilerAutoSample sample(&gMeshRendererRenderMarker, GetInstanceID());
    if (m_CachedMesh == nullptr)
        return;
    DrawUtil::SetCustomProperties(m_CustomProperties);
    DrawUtil::DrawMeshRaw(channels, *m_CachedMesh, subsetIndex, GetInstanceID(), GetAdditionalVertexStreams());
}

uint32_t MeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag)
{
    if (m_CachedMesh == nullptr)
        return static_cast<uint32_t>(-1);
    // Both meshes upload before Init fills the record, so that the record holds current buffers;
    // the node's draw does not come back to the renderer for them.
    m_CachedMesh->CreateMeshIfNeeded();
    Mesh* additional = GetAdditionalVertexStreams();
    if (additional != nullptr)
        additional->CreateMeshIfNeeded();
    const uint32_t index = FlattenToRenderQueue(queue, *this, listIndex, listItemIndex, overrideTag);
    // The node keeps a byte offset and not a pointer, which stays right even if the node data's
    // storage moves when later nodes reserve space.
    const uint32_t dataOffset = queue.ReserveNodeData(sizeof(MeshRenderingData));
    MeshRenderingData* data = new (queue.m_NodeData.data() + dataOffset) MeshRenderingData();
    data->Init(*m_CachedMesh, additional, GetInstanceID(), nullptr);
    RenderNode& node = queue.GetNode(index);
    node.rendererType = kRendererMesh;
    node.meshIDSmall = GetMeshIDSmall();
    node.staticBatchIndex = GetStaticBatchIndex();
    node.customDataOffset = static_cast<int32_t>(dataOffset);
    node.renderCallback = DrawUtil::DrawMeshRawFromNodeQueue;
    node.renderMultipleCallback = RenderMultipleMeshNodes;
    // Placement new built the record in raw bytes, so no destructor runs by itself; this callback
    // is what releases it.
    node.cleanupCallback = DrawUtil::CleanupDrawMeshRawFromNodeQueue;
    return index;
}

void MeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::MainThreadCleanup()
{
    // Unlinking comes before the base class cleanup, so that no mesh message reaches a renderer
    // already being taken down.
    m_MeshUserNode.RemoveFromList();
    Super::MainThreadCleanup();
}

void MeshRenderer::OnMeshChanged(void* receiver, int, MessageData&)
{
    // The cast goes through Component because a void pointer may only be turned back into the type
    // it was made from; the step down to MeshRenderer comes after.
    static_cast<MeshRenderer*>(static_cast<Tolva::Component*>(receiver))->BoundsChanged();
}

void MeshRenderer::OnMeshDeleted(void* receiver, int, MessageData&)
{
    // The mesh unlinks the node itself.
    static_cast<MeshRenderer*>(static_cast<Tolva::Component*>(receiver))->m_CachedMesh = nullptr;
}

void MeshRenderer::InitializeClass()
{
    RegisterCollectorMarkFunction(GetClassIDStatic(), MarkMeshRendererDependencies);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidModifyBounds, OnMeshChanged, kNoParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidModifyMesh, OnMeshChanged, kNoParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidDeleteMesh, OnMeshDeleted, kDidDeleteMesh.parameterType);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)
