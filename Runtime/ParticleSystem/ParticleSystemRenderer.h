#pragma once

// The renderer of the particle system on its game object (class 199): the drawing settings, the
// world bounds the system hands over each frame, and the quads its geometry jobs built for the
// last camera. Culling hands the visible particle renderers of a camera to the scheduler
// (ParticleSystemGeometryJob.h); drawing binds what was built. Without a particle system on the
// game object it stays out of the scene. Main thread.

#include "Runtime/Containers/ListNode.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/ParticleSystem/ParticleMeshGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/Utilities/dynamic_array.h"

class ParticleSystem;
struct MessageData;

class ParticleSystemRenderer : public Renderer
{
    TOLVA_DECLARE_OBJECT_CLASS(ParticleSystemRenderer, Renderer, 199, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();      // the kind-8 culling callback, the mesh messages
    static void CleanupClass();

    void Reset() override;              // default settings, no meshes, empty bounds
    void AwakeFromLoad(AwakeFromLoadMode mode) override;    // resolves the meshes
    void MainThreadCleanup() override;  // no longer a user of its meshes
    void CheckConsistency() override;   // minimum size at least 0, maximum at least the minimum, normal direction 0..1
    void UpdateRenderer() override;     // in the scene only with a particle system on the game object

    // Draws the quads built for the current camera, building them first when stale.
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    // the base node, drawn in runs through RenderMultiple
    uint32_t AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag) override;
    bool AllowsBatching() const override                { return true; }
    float GetSortingFudge() const override              { return m_Params.sortingFudge; }
    // each node's mesh particles with their matrix, then with the identity its quads, each with
    // its per-renderer properties
    static void RenderMultiple(RenderNodeQueue& queue, const RenderNodeRun& run, const ChannelAssigns& channels);
    // Draws the renderer's quads for the last camera in runs of at most 16384; false when none
    // are current.
    bool DrawQuads(const ChannelAssigns& channels) const;
    // Sets the mesh particles' world matrix and draws their chunks; false when none are current.
    bool DrawMeshes(const ChannelAssigns& channels) const;

    // Resolves the four mesh slots: a mesh of one triangle-list or strip sub-mesh whose indices
    // all lie below its vertex count is kept with its triangles; any other leaves its slot empty.
    void UpdateMeshes();
    // The meshes mesh mode draws: the usable slots from the first up to the first empty one.
    ParticleMeshSlots GetMeshSlots() const;
    void SetMesh(int slot, PPtr<Mesh> mesh)             { m_Meshes[slot] = mesh; }
    PPtr<Mesh> GetFirstMesh() const                     { return m_Meshes[0]; }
    void SetFirstMesh(PPtr<Mesh> mesh)                  { m_Meshes[0] = mesh; UpdateMeshes(); }

    // The particle system's box of this frame, which the renderer scene then sees.
    void SetWorldBounds(const AABB& bounds);
    const AABB& GetWorldBounds() const                  { return m_WorldBounds; }
    // The system's bounds (its particles or its settings, with their margins) in world space.
    static AABB CalculateWorldBounds(const ParticleSystem& system);

    ParticleSystem* GetParticleSystem() const;          // the system on the game object, or null
    // After the renderer's own handling, the system is culled or caught up.
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;

    const ParticleRendererParams& GetParams() const     { return m_Params; }
    uint16_t GetRenderMode() const                      { return m_Params.renderMode; }
    uint16_t GetSortMode() const                        { return m_Params.sortMode; }
    float GetMinParticleSize() const                    { return m_Params.minParticleSize; }
    float GetMaxParticleSize() const                    { return m_Params.maxParticleSize; }
    float GetCameraVelocityScale() const                { return m_Params.cameraVelocityScale; }
    float GetVelocityScale() const                      { return m_Params.velocityScale; }
    float GetLengthScale() const                        { return m_Params.lengthScale; }
    float GetNormalDirection() const                    { return m_Params.normalDirection; }
    int   GetRenderAlignment() const                    { return m_Params.renderAlignment; }
    Vector3f GetPivot() const                           { return m_Params.pivot; }
    void SetSortingFudge(float fudge)                   { m_Params.sortingFudge = fudge; }
    void SetRenderMode(int mode)                        { m_Params.renderMode = uint16_t(mode); }
    void SetSortMode(int mode)                          { m_Params.sortMode = uint16_t(mode); }
    void SetMinParticleSize(float size)                 { m_Params.minParticleSize = size; }
    void SetMaxParticleSize(float size)                 { m_Params.maxParticleSize = size; }
    void SetCameraVelocityScale(float scale)            { m_Params.cameraVelocityScale = scale; }
    void SetVelocityScale(float scale)                  { m_Params.velocityScale = scale; }
    void SetLengthScale(float scale)                    { m_Params.lengthScale = scale; }
    void SetNormalDirection(float direction)            { m_Params.normalDirection = direction; }
    void SetRenderAlignment(int alignment)              { m_Params.renderAlignment = alignment; }
    void SetPivot(const Vector3f& pivot)                { m_Params.pivot = pivot; }

    // What the geometry jobs built for the last camera.
    struct BuiltGeometry
    {
        DynamicVBOChunkHandle chunk;    // empty: nothing built
        uint32_t   vertexByteOffset = 0;
        uint32_t   particleCount = 0;
        Matrix4x4f worldToCamera = Matrix4x4f::identity;
        Matrix4x4f meshDrawMatrix = Matrix4x4f::identity;   // mesh particles are in simulation space
        MeshParticleDrawInfo meshInfo;  // the meshes' vertex data is not referenced here
    };
    BuiltGeometry& GetGeometry()                     { return m_Geometry; }
    const BuiltGeometry& GetGeometry() const         { return m_Geometry; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);  // the renderer's fields, then the settings and the four meshes

protected:
    ~ParticleSystemRenderer() override;
    // the world box as handed over, the local box from it
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;

private:
    static void OnMeshDeleted(void* receiver, int messageID, MessageData& data);
    static void OnMeshModified(void* receiver, int messageID, MessageData& data);
    void ForgetMeshes();

    ParticleRendererParams m_Params;
    PPtr<Mesh> m_Meshes[kMaxParticleMeshes];
    Mesh* m_CachedMeshes[kMaxParticleMeshes];
    dynamic_array<uint16_t> m_MeshIndices[kMaxParticleMeshes];     // triangle lists
    ListNode<Object> m_MeshUserNodes[kMaxParticleMeshes];
    AABB m_WorldBounds;
    BuiltGeometry m_Geometry;
};

template<class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Params.renderMode, "m_RenderMode");
    transfer.Transfer(m_Params.sortMode, "m_SortMode");
    transfer.Transfer(m_Params.minParticleSize, "m_MinParticleSize");
    transfer.Transfer(m_Params.maxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_Params.cameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_Params.velocityScale, "m_VelocityScale");
    transfer.Transfer(m_Params.lengthScale, "m_LengthScale");
    transfer.Transfer(m_Params.sortingFudge, "m_SortingFudge");
    transfer.Transfer(m_Params.normalDirection, "m_NormalDirection");
    transfer.Transfer(m_Params.renderAlignment, "m_RenderAlignment");
    transfer.Transfer(m_Params.pivot, "m_Pivot");
    transfer.Transfer(m_Meshes[0], "m_Mesh");
    transfer.Transfer(m_Meshes[1], "m_Mesh1");
    transfer.Transfer(m_Meshes[2], "m_Mesh2");
    transfer.Transfer(m_Meshes[3], "m_Mesh3");
}
