/*
 * Holds what is needed to draw one system's particles and issues the draws, as quads or as copies
 * of meshes. The triangle lists are read from the meshes ahead of time and refreshed by mesh
 * messages. The geometry callback, registered here for this renderer type, runs before drawing,
 * and the draw methods then read its result from m_Geometry. They draw nothing when that holds no
 * particles or its chunk handle is no longer valid. World bounds are set from outside and the
 * local box is derived from them.
 */
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/RendererCameraAccess.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometryJob.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
const ProfilerInformation gSubmitMarker("ParticleSystem.SubmitVBO", kProfilerRender);

// position, normal, colour, first texture coordinate and tangent: the 52-byte particle vertex
const uint32_t kParticleQuadChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) |
                                       (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTangent);
}

// The list nodes are bound to this object from the start, one for each mesh slot, but join a
// mesh's user list in UpdateMeshes.
ParticleSystemRenderer::ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererParticleSystem), m_CachedMeshes(),
      m_MeshIndices{dynamic_array<uint16_t>(kMemDynamicArray), dynamic_array<uint16_t>(kMemDynamicArray),
                    dynamic_array<uint16_t>(kMemDynamicArray), dynamic_array<uint16_t>(kMemDynamicArray)},
      m_MeshUserNodes{ListNode<Object>(this), ListNode<Object>(this), ListNode<Object>(this), ListNode<Object>(this)},
      m_WorldBounds(AABB::zero)
{
    m_ReflectionProbeUsage = kReflectionProbeUsageOff;
    // Stays hidden until UpdateRenderer finds a particle system on the same game object.
    SetVisible(false);
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    ForgetMeshes();
}

// Returns all slots to the empty state. Pointer, indices and user node go together: a node left
// behind would keep a mesh linked to a renderer that no longer uses it.
void ParticleSystemRenderer::ForgetMeshes()
{
    for (int slot = 0; slot < kMaxParticleMeshes; ++slot)
    {
        m_MeshUserNodes[slot].RemoveFromList();
        m_CachedMeshes[slot] = nullptr;
        m_MeshIndices[slot].clear();
    }
}

void ParticleSystemRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateMeshes();
}

// Unlinks the nodes from the meshes' user lists on the main thread, ahead of the destructor. The
// cached pointers and indices are left for the destructor to clear.
void ParticleSystemRenderer::MainThreadCleanup()
{
    for (ListNode<Object>& node : m_MeshUserNodes)
        node.RemoveFromList();
    Super::MainThreadCleanup();
}

namespace
{
// The sub-mesh's triangles as 16-bit indices; false for a topology other than triangles and strips
// or an index at or beyond the vertex count.
bool ReadMeshTriangles(const Mesh& mesh, dynamic_array<uint16_t>& out)
{
    // Reading element 0 relies on the caller having checked that the mesh has exactly one
    // sub-mesh.
    const SubMesh& subMesh = mesh.GetSubMeshes()[0];
    if (subMesh.topology != kPrimitiveTriangles && subMesh.topology != kPrimitiveTriangleStrip)
        return false;
    std::vector<uint32_t> triangles;
    if (!mesh.AppendTriangles(triangles, 0))
        return false;
    const uint32_t vertexCount = mesh.GetVertexCount();
    out.resize_uninitialized(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i)
    {
        // With 100 vertices the last valid index is 99, and a single index of 100 rejects the
        // whole mesh. This failure is logged, the others return quietly.
        if (triangles[i] >= vertexCount)
        {
            ErrorStringObject("Particle mesh has an index beyond its vertices; it is not drawn", mesh.GetInstanceID());
            // Drops the indices already converted, so that a rejected mesh leaves no partial list
            // in its slot.
            out.clear();
            return false;
        }
        out[i] = uint16_t(triangles[i]);
    }
    return true;
}
}

// Can be called again at any time on the main thread, as it starts from empty slots. A mesh that
// fails a check leaves its slot null and without a user node.
void ParticleSystemRenderer::UpdateMeshes()
{
    ForgetMeshes();
    for (int slot = 0; slot < kMaxParticleMeshes; ++slot)
    {
        Mesh* mesh = m_Meshes[slot];
        // The order of the tests matters: ReadMeshTriangles comes last because it needs a mesh
        // that exists and has its one sub-mesh.
        if (mesh == nullptr || mesh->GetSubMeshCount() != 1 || !mesh->HasChannel(kShaderChannelVertex) ||
            !ReadMeshTriangles(*mesh, m_MeshIndices[slot]))
            continue;
        m_CachedMeshes[slot] = mesh;
        // A mesh assigned to two slots is linked once, through the first slot's node. One message
        // is enough, because the handlers go through all the slots.
        if (!mesh->HasObjectUser(this))
            mesh->AddObjectUser(m_MeshUserNodes[slot]);
    }
}

// The result borrows the meshes and index arrays, so it must not be kept across UpdateMeshes,
// ForgetMeshes or a mesh message.
ParticleMeshSlots ParticleSystemRenderer::GetMeshSlots() const
{
    ParticleMeshSlots slots = {};
    for (int slot = 0; slot < kMaxParticleMeshes; ++slot)
    {
        const Mesh* mesh = m_CachedMeshes[slot];
        // The slots are taken up to the first unusable one: with meshes in slots 0 and 2 and none
        // in slot 1, the count is 1.
        if (mesh == nullptr || !mesh->HasVertexData())
            break;
        slots.meshes[slots.count] = mesh;
        slots.indices[slots.count] = m_MeshIndices[slot].data();
        slots.indexCounts[slots.count] = uint32_t(m_MeshIndices[slot].size());
        ++slots.count;
    }
    return slots;
}

void ParticleSystemRenderer::OnMeshDeleted(void* receiver, int, MessageData& data)
{
    // The receiver arrives as a pointer to Component, so it is cast to that type first. A direct
    // cast from void to the renderer would skip any adjustment between the base and the derived
    // address.
    ParticleSystemRenderer& renderer = *static_cast<ParticleSystemRenderer*>(static_cast<Tolva::Component*>(receiver));
    const Mesh* deleted = data.GetPointer<Mesh>();
    for (int slot = 0; slot < kMaxParticleMeshes; ++slot)
    {
        if (renderer.m_CachedMeshes[slot] != deleted)
            continue;
        // Only the cached state is dropped, in place. UpdateMeshes is not called here, since it
        // would go back to m_Meshes while the mesh is being deleted.
        renderer.m_CachedMeshes[slot] = nullptr;
        renderer.m_MeshIndices[slot].clear();
        renderer.m_MeshUserNodes[slot].RemoveFromList();
    }
}

// New indices or vertices: the triangle lists are read again (the geometry jobs of a camera end
// before its scheduling returns, so none reads them meanwhile).
void ParticleSystemRenderer::OnMeshModified(void* receiver, int, MessageData&)
{
    static_cast<ParticleSystemRenderer*>(static_cast<Tolva::Component*>(receiver))->UpdateMeshes();
}

void ParticleSystemRenderer::InitializeClass()
{
    CallbackArray3<BaseRenderer**, int, Camera&>& callbacks = GlobalCallbacks::Get().rendererTypeCallbacks[kRendererParticleSystem];
    // The check keeps a repeated initialisation from registering the callback twice, which would
    // run the scheduling twice for a camera.
    if (!callbacks.IsRegistered(ScheduleParticleGeometryJobs))
        callbacks.Register(ScheduleParticleGeometryJobs);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidDeleteMesh, OnMeshDeleted, kDidDeleteMesh.parameterType);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidModifyMesh, OnMeshModified, kNoParameter);
}

void ParticleSystemRenderer::CleanupClass()
{
    GlobalCallbacks::Get().rendererTypeCallbacks[kRendererParticleSystem].Unregister(ScheduleParticleGeometryJobs);
}

void ParticleSystemRenderer::Reset()
{
    m_Params = ParticleRendererParams();
    for (PPtr<Mesh>& mesh : m_Meshes)
        mesh = PPtr<Mesh>();
    ForgetMeshes();
    m_WorldBounds = AABB::zero;
    // Without its old particle count and chunk, the renderer draws nothing until geometry is built
    // again.
    m_Geometry = BuiltGeometry();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    m_Params.minParticleSize = std::max(m_Params.minParticleSize, 0.0f);
    // Uses the minimum already corrected above: a minimum of 0.5 with a maximum of 0.2 gives 0.5
    // for both, and a minimum of -1 becomes 0 first.
    m_Params.maxParticleSize = std::max(m_Params.maxParticleSize, m_Params.minParticleSize);
    m_Params.normalDirection = std::clamp(m_Params.normalDirection, 0.0f, 1.0f);
}

// Null when the renderer has no game object or the object has no particle system; callers have to
// check.
ParticleSystem* ParticleSystemRenderer::GetParticleSystem() const
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
}

void ParticleSystemRenderer::UpdateRenderer()
{
    if (GetParticleSystem() != nullptr)
    {
        SetVisible(true);
        BoundsChanged();
    }
    else
        UpdateManagerState(false);
    Super::UpdateRenderer();
}

void ParticleSystemRenderer::SetWorldBounds(const AABB& bounds)
{
    m_WorldBounds = bounds;
    UpdateManagerState(true);
}

// Gives a world-space box in all cases. A system that moves with its transform keeps its bounds in
// local space and has them transformed; otherwise they are in world space already.
AABB ParticleSystemRenderer::CalculateWorldBounds(const ParticleSystem& system)
{
    const ParticleRuntimeState& state = system.GetState();
    // With no particles the stored bounds are not used; the box is a point at the system's
    // position.
    if (system.GetParticleCount() == 0)
        return AABB(state.localToWorld.GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    const AABB local(state.bounds);
    if (!system.GetSettings().moveWithTransform)
        return local;
    AABB world;
    TransformAABB(local, state.localToWorld, world);
    return world;
}

// Works backwards from the world box, which is the one that is set. Without a transform the two
// boxes are equal.
void ParticleSystemRenderer::UpdateLocalAABB()
{
    const Transform* transform = GetTransform();
    const Matrix4x4f worldToLocal = transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
    TransformAABBSlow(m_WorldBounds, worldToLocal, m_TransformInfo.localAABB);
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    // The base goes first, so that the world box chosen below is the one that remains.
    Super::UpdateTransformInfo();
    // A culled system is not updated, so neither is its world box. Only local-space systems are
    // culled: their last box, in the system's space, goes where the transform goes, so that the
    // system is seen again when it is carried back into view.
    const ParticleSystem* system = GetParticleSystem();
    if (system != nullptr && system->IsCulled())
        TransformAABB(AABB(system->GetState().bounds), m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
    else
        m_TransformInfo.worldAABB = m_WorldBounds;
}

void ParticleSystemRenderer::Render(int, const ChannelAssigns& channels)
{
    ProfilerAutoSample sample(&gSubmitMarker, GetInstanceID());
    // Builds the geometry for the current camera, passing this renderer as a list of one. The jobs
    // are finished when Invoke returns, so the draws below can read m_Geometry at once. Without a
    // camera they use what it already holds.
    if (Camera* camera = GetRendererCurrentCamera())
    {
        BaseRenderer* self = this;
        GlobalCallbacks::Get().rendererTypeCallbacks[kRendererParticleSystem].Invoke(&self, 1, *camera);
    }
    DrawUtil::SetCustomProperties(GetCustomProperties());
    if (m_Params.renderMode == kRenderModeMesh)
        DrawMeshes(channels);
    else
    {
        // The identity matrix means that the quad vertices must already be in world space.
        GetGfxDevice().SetWorldMatrixAndType(Matrix4x4f::identity, kNoScaleTransform);
        DrawQuads(channels);
    }
}

uint32_t ParticleSystemRenderer::AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag)
{
    const uint32_t index = FlattenToRenderQueue(queue, *this, listIndex, listItemIndex, overrideTag);
    // Lets a run of nodes be drawn by one call of RenderMultiple rather than one call for each
    // renderer.
    queue.GetNode(index).renderMultipleCallback = RenderMultiple;
    return index;
}

// Draws a run in two passes, meshes first. DrawMeshes sets a world matrix of its own for each
// renderer, while quads share the identity matrix, which can thus be set once between the passes.
// No geometry is scheduled here, so it must have been built before.
void ParticleSystemRenderer::RenderMultiple(RenderNodeQueue& queue, const RenderNodeRun& run, const ChannelAssigns& channels)
{
    ProfilerAutoSample sample(&gSubmitMarker);
    for (int i = 0; i < run.count; ++i)
    {
        const ParticleSystemRenderer* renderer = static_cast<const ParticleSystemRenderer*>(queue.GetNode(run.nodeIndices[i]).renderer);
        if (renderer == nullptr || renderer->m_Params.renderMode != kRenderModeMesh || renderer->m_Geometry.particleCount == 0)
            continue;
        DrawUtil::SetCustomProperties(renderer->GetCustomProperties());
        renderer->DrawMeshes(channels);
    }
    GetGfxDevice().SetWorldMatrixAndType(Matrix4x4f::identity, kNoScaleTransform);
    for (int i = 0; i < run.count; ++i)
    {
        const ParticleSystemRenderer* renderer = static_cast<const ParticleSystemRenderer*>(queue.GetNode(run.nodeIndices[i]).renderer);
        if (renderer == nullptr || renderer->m_Params.renderMode == kRenderModeMesh || renderer->m_Geometry.particleCount == 0)
            continue;
        DrawUtil::SetCustomProperties(renderer->GetCustomProperties());
        renderer->DrawQuads(channels);
    }
}

// Returns false if nothing was drawn. Expects the world matrix to be the identity, which both
// callers set.
bool ParticleSystemRenderer::DrawQuads(const ChannelAssigns& channels) const
{
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    if (m_Params.renderMode == kRenderModeMesh || m_Geometry.particleCount == 0 || !vbo.IsHandleValid(m_Geometry.chunk))
        return false;
    VertexDeclaration* declaration = GetDefaultMeshVertexFormat(kParticleQuadChannels)->GetVertexDeclaration(channels.GetSourceMap(), nullptr);
    const DynamicVBOChunk* chunk = vbo.FindChunk(m_Geometry.chunk);
    // A chunk that is not found counts as indexed; a chunk found without indices is drawn by its
    // vertices alone.
    const bool indexed = chunk == nullptr || chunk->hasIndices;
    // The chunk is shared between systems, so the byte offset selects this one's part: at 52 bytes
    // a vertex, an offset of 5200 is vertex 100.
    const uint32_t firstVertex = m_Geometry.vertexByteOffset / sizeof(ParticleBillboardVertex);
    // Splits a large system into several draws. For a limit of N quads, 2N + 5 particles are drawn
    // as N, N and 5.
    for (uint32_t drawn = 0; drawn < m_Geometry.particleCount; drawn += kMaxParticleQuadsPerDraw)
    {
        const uint32_t quads = std::min<uint32_t>(m_Geometry.particleCount - drawn, kMaxParticleQuadsPerDraw);
        DynamicVBODrawParams params;
        params.stride = sizeof(ParticleBillboardVertex);
        params.firstVertex = int(firstVertex + drawn * kParticleVerticesPerQuad);
        params.vertexCount = int(quads * kParticleVerticesPerQuad);
        // Each draw starts at the beginning of the quad index pattern, which is the same for all
        // quads; firstVertex alone moves it on to the next particles.
        params.firstIndex = 0;
        params.indexCount = indexed ? int(quads * 6) : 0;
        vbo.DrawChunk(m_Geometry.chunk, channels, kParticleQuadChannels, declaration, &params);
    }
    return true;
}

bool ParticleSystemRenderer::DrawMeshes(const ChannelAssigns& channels) const
{
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    const MeshParticleDrawInfo& info = m_Geometry.meshInfo;
    if (m_Params.renderMode != kRenderModeMesh || m_Geometry.particleCount == 0 || info.chunkCount == 0 || info.vertexFormat == nullptr || !vbo.IsHandleValid(m_Geometry.chunk))
        return false;
    GetGfxDevice().SetWorldMatrixAndType(m_Geometry.meshDrawMatrix, kNoScaleTransform);
    VertexDeclaration* declaration = info.vertexFormat->GetVertexDeclaration(channels.GetSourceMap(), nullptr);
    // The info stores where each part ends, counted from the start of the chunk, so a part begins
    // at the previous end. Vertex ends of 400 and 1000 give draws of 400 vertices from 0 and 600
    // from 400.
    uint32_t vertexEnd = 0, indexEnd = 0;
    for (int c = 0; c < info.chunkCount; ++c)
    {
        DynamicVBODrawParams params;
        params.stride = info.vertexStride;
        params.firstVertex = int(vertexEnd);
        params.vertexCount = int(info.chunkVertexEnd[c] - vertexEnd);
        params.firstIndex = int(indexEnd);
        params.indexCount = int(info.chunkIndexEnd[c] - indexEnd);
        // The ends move on before the index test, so that a part skipped for having no indices
        // still leaves the next one with the right start.
        vertexEnd = info.chunkVertexEnd[c];
        indexEnd = info.chunkIndexEnd[c];
        if (params.indexCount != 0)
            vbo.DrawChunk(m_Geometry.chunk, channels, info.channelMask, declaration, &params);
    }
    return true;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

void ParticleSystemRenderer::RendererBecameVisible()
{
    Renderer::RendererBecameVisible();
    // The system is restored after the base class has taken note of the change. A renderer without
    // a system has nothing more to do.
    if (ParticleSystem* system = GetParticleSystem())
        system->RestoreCulledSystem();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    Renderer::RendererBecameInvisible();
    if (ParticleSystem* system = GetParticleSystem())
        system->OnRendererBecameInvisible();
}
