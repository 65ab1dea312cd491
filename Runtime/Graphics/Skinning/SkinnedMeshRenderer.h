#pragma once

// The renderer that draws a mesh deformed by a skeleton of bone transforms and by blend-shape
// weights. It keeps the saved state (mesh, bones, root bone, weights, quality, stored bounds),
// the bounds culling uses, finds its bones through its bone list or, for an optimised hierarchy
// (no bone list, a mesh with bind poses), through the skeleton of the nearest Animator, and sits
// in the engine-wide queue of visible skinned renderers that the per-frame skinning walks. Each
// frame, after LateUpdate, the visible renderers are skinned into their own device vertex buffer:
// by the device when it skins and the player settings allow it (bones only, no blend shapes),
// else on the CPU by geometry jobs; a draw first waits for the renderer's job. Main thread.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Graphics/Skinning/SkinningModules.h"
#include "Runtime/Utilities/dynamic_array.h"

class GfxBuffer;
class GfxDevice;
class GPUSkinningInstance;
class Mesh;
struct GeometryJobInstruction;
struct SkinMeshJobInfo;
class JobBatchDispatcher;

class SkinnedMeshRenderer : public Renderer
{
    TOLVA_DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer, 137, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode);

    enum UpdateType
    {
        kUpdateCloth = 0,               // the renderers that drive a cloth
        kUpdateRendering = 1,           // all the others
    };
    // PrepareSkinCommon flags
    enum
    {
        kPrepareKeepBuffer = 1,         // the skinned vertex buffer is neither made nor resized
        kPrepareIntoClothVertices = 2,  // the CPU result goes into the renderer's cloth array
        kPrepareAllowGPU = 8,
    };
    enum { kBlendShapesCustomBinding = 20 };

    // --- Mesh and bones ---
    void  SetMesh(Mesh* mesh);                          // stores its ID (0 for null), then UpdateCachedMesh
    Mesh* GetMesh() const;                              // m_Mesh, loaded on demand
    Mesh* GetCachedMesh() const                         { return m_CachedMesh; }
    void  Setup(Mesh* mesh, const dynamic_array<PPtr<Transform>>& bones);
    // a non-empty list drops the animator binding
    void  SetBones(const dynamic_array<PPtr<Transform>>& bones);
    const dynamic_array<PPtr<Transform>>& GetBones() const { return m_Bones; }
    int   GetBoneCount() const                          { return int(m_Bones.size()); }
    void  SetRootBone(Transform* root);
    Transform* GetRootBone() const;
    // the root bone when its ID names a live object (nothing is loaded), else the own transform
    Transform* GetActualRootBone();
    Transform* GetActualRootBoneFromAnyThread();
    // follows m_Mesh: a new mesh dirties the bounds and moves the listening; the channel count
    // is taken again and the animator binding dropped in every case
    void  UpdateCachedMesh();

    // --- Settings ---
    void  SetQuality(int quality)                       { m_Quality = quality; }
    int   GetQuality() const                            { return m_Quality; }
    // m_Quality, or the current quality level's blend weights when it is 0
    int   GetBonesPerVertexCount() const;
    bool  GetUpdateWhenOffscreen() const                { return m_UpdateWhenOffscreen; }
    void  SetUpdateWhenOffscreen(bool update);
    // the stored bounds, in the root bone's space; clears the dirty mark
    void  SetLocalAABB(const AABB& box);
    // the current local bounds with update-when-offscreen, else the stored ones (transform info refreshed first)
    void  GetSkinnedMeshLocalAABB(AABB& box);
    const AABB& GetStoredAABB() const                   { return m_AABB; }
    bool  IsStoredAABBDirty() const                     { return m_DirtyAABB; }
    bool  ShouldRecalculateBoundingVolumeEveryFrame() const { return m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0; }

    // --- Blend shapes ---
    // Stores the weight (unclamped) of a channel below the mesh's channel count, growing the
    // array with zeros; logs "Array index (%d) is out of bounds (size=%d)" otherwise.
    void  SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;         // 0 past the array or the channels
    // 1 + the highest channel whose weight is above 0.0001; 0 for none
    int   GetValidBlendShapeWeightCount() const;
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }

    // --- Optimised hierarchies ---
    int   GetBindposeCount() const;
    bool  IsOptimized() const;                          // no bone list, a mesh with bind poses
    // the skeleton indices of the mesh's bones (built first when empty) and of the root
    const dynamic_array<uint16_t>& GetOptBoneIndices();
    uint16_t GetOptRootIndex() const                    { return m_OptRootIndex; }
    Tolva::Component* GetAnimator();                    // built first when none
    void  ClearCachedAnimatorBinding();

    // --- Poses and bounds ---
    // each bone's local-to-world (identity for a bone that does not resolve) or, optimised, the
    // animator's plain poses; false when none resolved or the list is too short
    bool  CalculateAnimatedPoses(Matrix4x4f* out, int count);
    bool  CalculateAnimatedPosesWithRoot(const Matrix4x4f& root, Matrix4x4f* out, int count);
    // root × pose × bind pose for each bone
    bool  CalculateSkinningMatrices(const Matrix4x4f& rootWorldToLocalNoScale, Matrix4x4f* out, int count);
    // the mesh's per-bone boxes moved by the poses
    bool  CalculateBoneBasedBounds(const Matrix4x4f* poses, int count, MinMaxAABB& result);
    bool  CalculateRootLocalSpaceBounds(MinMaxAABB& result);

    // --- Skinning (per frame, on demand, baking, cloth) ---
    // A job description for this frame, or null: no mesh or sub-meshes, bone influences past
    // the bind poses (logged), poses that do not resolve.
    SkinMeshJobInfo* PrepareSkinCommon(int flags, JobBatchDispatcher* dispatcher);
    // PrepareSkinCommon, then for an info marked for the GPU the skin source buffer it reads
    SkinMeshJobInfo* PrepareSkin(int flags, JobBatchDispatcher* dispatcher);
    // The device skins this renderer: it made a skinning instance, the player settings ask for
    // GPU skinning, bones per vertex is 1, 2 or 4 and the first stream holds exactly what the
    // device reads and writes (float position, then normal and tangent when present, packed).
    bool  DoesQualifyForGPUSkinning(int bonesPerVertex) const;
    GPUSkinningInstance* GetGPUSkinnedMesh() const      { return m_GPUSkinnedMesh; }
    // Starts the skinning of one renderer into its skinned vertex buffer. On the GPU: the bone
    // matrices go to the device, which queues the skinning (running every queued one with
    // lastGPU); the info is freed. On the CPU: a geometry-job instruction under a new fence of
    // this renderer.
    void  SkinMesh(SkinMeshJobInfo* info, bool lastGPU, GfxDevice& device, GeometryJobInstruction* instructions, int& count);
    bool  SkinMeshImmediate();                          // false when nothing can be skinned
    // waits for this renderer's geometry job and finishes its writes
    void  EndCurrentSkinningInstance();
    // The per-frame pass over the visible queue, oldest first: type 1 renderers without a cloth
    // (geometry jobs), type 0 those with one (jobs whose results go to the cloth). processed, when
    // given, receives the prepared renderers.
    static void UpdateAllSkinnedMeshes(UpdateType type, dynamic_array<SkinnedMeshRenderer*>* processed);
    // the deformed mesh, relative to this renderer's own position and rotation, written into out
    void  BakeMesh(Mesh& out);
    // the cloth's input refreshed from a skinning of now
    void  UpdateClothData();
    void  ReadSkinningDataForCloth(const SkinMeshJobInfo& info, bool firstTime);
    // copies each renderer's cloth vertices into its buffer and takes the cloth's bounds
    static void UploadCloths(const dynamic_array<SkinnedMeshRenderer*>& renderers);
    void  SetCloth(Tolva::Cloth* cloth)                 { m_Cloth = cloth; }
    Tolva::Cloth* GetCloth() const                      { return m_Cloth; }
    const dynamic_array<uint8_t>& GetClothVertices() const { return m_ClothVertices; }
    GfxBuffer* GetSkinnedVertexBuffer() const           { return m_SkinnedVertexBuffer; }
    bool  IsSkinNeeded() const                          { return m_SkinNeeded; }

    // The current quality level's bones per vertex, for renderers whose quality is 0.
    static void SetQualityBonesPerVertex(int bones);
    static int  GetVisibleSkinnedMeshRendererCount();

    // --- Drawing ---
    // Skins first when needed (nothing drawn when that fails), waits for the job, then draws the
    // sub-mesh with the skinned buffer as stream 0.
    void  Render(int subsetIndex, const ChannelAssigns& channels) override;
    uint32_t AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag) override;
    uint32_t GetMeshIDSmall() const override;

    // --- Visibility and life cycle ---
    virtual void BecameVisible();
    virtual void BecameInvisible();
    bool  IsInVisibleQueue() const                      { return m_VisibleNode.IsInList(); }
    void  UpdateRenderer() override;
    void  AwakeFromLoad(AwakeFromLoadMode mode) override;
    void  Reset() override;
    void  Deactivate(Tolva::DeactivateOperation operation) override;
    void  MainThreadCleanup() override;
    void  ReloadToGfxDevice();                          // makes the GPU skinning instance when missing
    // ends the job, deletes the skinned buffer, the skin source buffer and the skinning instance
    void  UnloadFromGfxDevice();

    static void InitializeClass();                      // messages, name conversions, the blend-shape binding
    static void CleanupClass();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~SkinnedMeshRenderer() override;
    void UpdateTransformInfo() override;

private:
    // the engine-wide queue of visible renderers: appended at the end, walked oldest first
    static List<ListNode<SkinnedMeshRenderer>>& VisibleQueue();
    void CreateCachedAnimatorBinding();
    SkinMatricesTask* CreateSkinMatricesTask(Matrix4x4f* out, int count, bool withBindposes, bool plainPoses);
    void UpdateVisibleSkinnedMeshQueue(bool active);
    void DidDeleteMesh();
    // makes, or remakes at the wanted mode and size, the skinned vertex buffer
    void PrepareSkinnedVertexBuffer(GfxDevice& device, int bytes, bool onGPU);
    // the mesh's influences for the bones per vertex in a device buffer, made on first need
    GfxBuffer* QueryGpuSkinSourceBuffer(int bonesPerVertex);
    void DeleteGpuSkinSourceBuffer();
    // the GPU step of SkinMesh (the info stays the caller's)
    void SkinMeshOnGPU(SkinMeshJobInfo& info, bool lastGPU, GfxDevice& device);
    static void OnBecameVisible(void* receiver, int messageID, MessageData& data);
    static void OnBecameInvisible(void* receiver, int messageID, MessageData& data);
    static void OnMeshChanged(void* receiver, int messageID, MessageData& data);
    static void OnMeshDeleted(void* receiver, int messageID, MessageData& data);
    static void OnMeshWillModify(Object& user);
    static void OnAnimatorEvent(void* userData, void* sender, int eventCode);

    JobFence                        m_SkinMatrixFence;
    GeometryJobFence                m_SkinningFence;
    PPtr<Mesh>                      m_Mesh;
    Mesh*                           m_CachedMesh;
    dynamic_array<PPtr<Transform>>  m_Bones;
    PPtr<Transform>                 m_RootBone;
    dynamic_array<uint16_t>         m_OptBoneIndices;
    uint16_t                        m_OptRootIndex;
    Tolva::Component*               m_CachedAnimator;
    uint32_t                        m_CachedBlendShapeCount;
    dynamic_array<float>            m_BlendShapeWeights;
    AABB                            m_AABB;
    int32_t                         m_Quality;
    bool                            m_UpdateWhenOffscreen;
    bool                            m_DirtyAABB;
    bool                            m_Visible;
    bool                            m_SkinNeeded;
    GfxBuffer*                      m_SkinnedVertexBuffer;
    GPUSkinningInstance*            m_GPUSkinnedMesh;
    GfxBuffer*                      m_GpuSkinSource;
    int32_t                         m_GpuSkinSourceBones;   // the bones per vertex it holds
    dynamic_array<uint8_t>          m_ClothVertices;
    uint32_t                        m_MeshChannelMask;
    Tolva::Cloth*                   m_Cloth;
    ListNode<Object>                m_MeshUserNode;
    ListNode<SkinnedMeshRenderer>   m_VisibleNode;
};

template<class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality", TransferMetaFlags(0x800));
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", TransferMetaFlags(0x800));
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", TransferMetaFlags(1));
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", TransferMetaFlags(1));
    transfer.Align();
}
