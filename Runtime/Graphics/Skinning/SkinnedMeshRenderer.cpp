/*
 * Keeps a skinned mesh renderer's mesh, bones, blend-shape weights and bounds in step, and
 * computes the bone poses that skinning and bounds need. Poses come from one of two sources: the
 * m_Bones transforms, or, when that list is empty and the mesh has bind poses, an animator found
 * up the hierarchy and cached with a bone index table. UpdateCachedMesh and the mesh messages
 * refresh what is derived from the mesh, ending running skinning first because jobs may read that
 * data. UpdateTransformInfo turns poses into bounds, and a shared queue links the renderers that
 * are visible, enabled and active.
 */
#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Skinning/BlendShapeAnimationBinding.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
const int kAnimatorClassID = 95;
const int kAnimatorClearedBindingsEvent = 3;
const size_t kStackScratchBytes = 2000;

void AddSkinnedMeshRendererRegistration(void*)
{
    AddCoreClassRegistration(&SkinnedMeshRenderer::RegisterClassCallbacks);
}

InitCleanupRegistration gSkinnedMeshRendererRegistration(AddSkinnedMeshRendererRegistration, nullptr);

int gQualityBonesPerVertex = 1;

// n matrices, from the stack below kStackScratchBytes, else from temporary memory
class MatrixScratch
{
public:
    explicit MatrixScratch(int count)
    {
        // A count of 0 or less still sizes one matrix. With 64-byte matrices, 31 take 1984 bytes
        // and stay on the stack, while 32 take 2048 and go to temporary memory.
        const size_t bytes = size_t(count > 0 ? count : 1) * sizeof(Matrix4x4f);
        m_Heap = bytes >= kStackScratchBytes ? static_cast<Matrix4x4f*>(TOLVA_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16)) : nullptr;
    }
    ~MatrixScratch()
    {
        if (m_Heap != nullptr)
            TOLVA_FREE(kMemTempAlloc, m_Heap);
    }
    // A copy would free the same heap block twice.
    MatrixScratch(const MatrixScratch&) = delete;
    MatrixScratch& operator=(const MatrixScratch&) = delete;
    Matrix4x4f* Get() { return m_Heap != nullptr ? m_Heap : m_Stack; }

private:
    alignas(16) Matrix4x4f m_Stack[kStackScratchBytes / sizeof(Matrix4x4f)];
    Matrix4x4f* m_Heap;
};

// An empty box has its corners turned inside out at the infinities; one corner fully at its
// infinity is enough to count.
bool IsEmptyBox(const MinMaxAABB& box)
{
    const float inf = std::numeric_limits<float>::infinity();
    return (box.m_Min.x == inf && box.m_Min.y == inf && box.m_Min.z == inf) || (box.m_Max.x == -inf && box.m_Max.y == -inf && box.m_Max.z == -inf);
}
}

// m_DirtyAABB starts true so that UpdateTransformInfo derives a box from the mesh unless one is
// set first. The two list nodes carry this pointer, so the mesh and the visible queue can get back
// to the renderer.
SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererSkinnedMesh)
    , m_SkinMatrixFence(kNullJobGroupID)
    , m_SkinningFence({0})
    , m_CachedMesh(nullptr)
    , m_Bones(label)
    , m_OptBoneIndices(label)
    , m_OptRootIndex(0)
    , m_CachedAnimator(nullptr)
    , m_CachedBlendShapeCount(0)
    , m_BlendShapeWeights(label)
    , m_AABB(AABB::zero)
    , m_Quality(0)
    , m_UpdateWhenOffscreen(false)
    , m_DirtyAABB(true)
    , m_Visible(false)
    , m_SkinNeeded(false)
    , m_SkinnedVertexBuffer(nullptr)
    , m_GPUSkinnedMesh(nullptr)
    , m_GpuSkinSource(nullptr)
    , m_GpuSkinSourceBones(0)
    , m_ClothVertices(label)
    , m_MeshChannelMask(0)
    , m_Cloth(nullptr)
    , m_MeshUserNode(this)
    , m_VisibleNode(this)
{
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    // A matrix job may still read m_OptBoneIndices, and ClearCachedAnimatorBinding waits only when
    // an animator is cached, so the wait comes first here.
    if (!m_SkinMatrixFence.IsNull())
        SyncJobFence(m_SkinMatrixFence);
    ClearCachedAnimatorBinding();
    m_MeshUserNode.RemoveFromList();
    m_VisibleNode.RemoveFromList();
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB::zero;
    m_DirtyAABB = true;
}

// ---- Mesh and bones ---------------------------------------------------------------------------

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = PPtr<Mesh>(mesh != nullptr ? mesh->GetInstanceID() : 0);
    UpdateCachedMesh();
}

Mesh* SkinnedMeshRenderer::GetMesh() const
{
    return static_cast<Mesh*>(m_Mesh);
}

void SkinnedMeshRenderer::Setup(Mesh* mesh, const dynamic_array<PPtr<Transform>>& bones)
{
    m_Bones.assign(bones.begin(), bones.end());
    SetMesh(mesh);
}

void SkinnedMeshRenderer::SetBones(const dynamic_array<PPtr<Transform>>& bones)
{
    m_Bones.assign(bones.begin(), bones.end());
    if (!m_Bones.empty())
        ClearCachedAnimatorBinding();
}

void SkinnedMeshRenderer::SetRootBone(Transform* root)
{
    m_RootBone = PPtr<Transform>(root != nullptr ? root->GetInstanceID() : 0);
}

Transform* SkinnedMeshRenderer::GetRootBone() const
{
    return static_cast<Transform*>(m_RootBone);
}

// Resolves the root by instance id without the thread check. An unset id, a missing object or one
// that is not a Transform falls back to the renderer's own transform; without a game object the
// result is null.
Transform* SkinnedMeshRenderer::GetActualRootBoneFromAnyThread()
{
    Object* root = m_RootBone.GetInstanceID() != 0 ? Object::IDToPointerNoThreadCheck(m_RootBone.GetInstanceID()) : nullptr;
    if (root != nullptr && root->IsDerivedFrom(Transform::GetClassIDStatic()))
        return static_cast<Transform*>(root);
    Tolva::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}

Transform* SkinnedMeshRenderer::GetActualRootBone()
{
    return GetActualRootBoneFromAnyThread();
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = static_cast<Mesh*>(m_Mesh);
    // Skinning ends and the GPU source goes while m_CachedMesh still names the old mesh. The user
    // node then moves from the old mesh's list to the new one's, so the renderer is a user of one
    // mesh at a time.
    if (mesh != m_CachedMesh)
    {
        EndCurrentSkinningInstance();
        DeleteGpuSkinSourceBuffer();
        m_CachedMesh = mesh;
        BoundsChanged();
        SetTransformDirty();
        m_MeshUserNode.RemoveFromList();
        if (mesh != nullptr)
            mesh->AddObjectUser(m_MeshUserNode);
        if (m_Cloth != nullptr)
            UpdateClothData();
    }
    // Done even for the same mesh, whose channels or bone hashes may have changed. Stored weights
    // are kept: with 5 weights and a mesh of 3 channels, the getters below ignore the last two.
    m_CachedBlendShapeCount = mesh != nullptr ? uint32_t(mesh->GetBlendShapeData().channels.size()) : 0;
    ClearCachedAnimatorBinding();
}

void SkinnedMeshRenderer::DidDeleteMesh()
{
    // the mesh unlinks the node itself
    EndCurrentSkinningInstance();
    DeleteGpuSkinSourceBuffer();
    // Cleared so that no later call reaches the dead mesh, and so that UpdateCachedMesh sees a
    // difference when a new one is set.
    m_CachedMesh = nullptr;
    m_CachedBlendShapeCount = 0;
}

// ---- Settings ---------------------------------------------------------------------------------

void SkinnedMeshRenderer::SetQualityBonesPerVertex(int bones)
{
    gQualityBonesPerVertex = bones;
}

int SkinnedMeshRenderer::GetBonesPerVertexCount() const
{
    // 0 means the renderer has no choice of its own, so the global setting applies.
    return m_Quality != 0 ? m_Quality : gQualityBonesPerVertex;
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    m_UpdateWhenOffscreen = update;
    UpdateManagerState(IsActive());
    BoundsChanged();
}

// A box set by hand clears the dirty flag, so UpdateTransformInfo keeps it rather than deriving
// one; Reset sets the flag again.
void SkinnedMeshRenderer::SetLocalAABB(const AABB& box)
{
    m_AABB = box;
    m_DirtyAABB = false;
    BoundsChanged();
}

void SkinnedMeshRenderer::GetSkinnedMeshLocalAABB(AABB& box)
{
    const TransformInfo& info = GetTransformInfo();
    box = m_UpdateWhenOffscreen ? info.localAABB : m_AABB;
}

// ---- Blend shapes -----------------------------------------------------------------------------

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight)
{
    if (index < 0 || uint32_t(index) >= m_CachedBlendShapeCount)
    {
        ErrorStringObject(Format("Array index (%d) is out of bounds (size=%d)", index, int(m_CachedBlendShapeCount)).c_str(), GetInstanceID());
        return;
    }
    // The list grows on the first write that needs it, to one entry per channel, filled with
    // zeros: writing index 2 of 3 channels gives {0, 0, weight}. The weight is stored unclamped.
    if (size_t(index) >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize_initialized(m_CachedBlendShapeCount, 0.0f);
    m_BlendShapeWeights[size_t(index)] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const
{
    // Weights may outnumber the channels after a mesh change, so the smaller count limits the
    // read. Outside it the result is 0, without the error the setter reports.
    const size_t count = std::min(m_BlendShapeWeights.size(), size_t(m_CachedBlendShapeCount));
    return index >= 0 && size_t(index) < count ? m_BlendShapeWeights[size_t(index)] : 0.0f;
}

// Counts up to the last weight above 0.0001, so zeros before it stay included: {0, 50, 0, 0} gives
// 2, and all zeros give 0.
int SkinnedMeshRenderer::GetValidBlendShapeWeightCount() const
{
    const int count = int(std::min(m_BlendShapeWeights.size(), size_t(m_CachedBlendShapeCount)));
    for (int i = count - 1; i >= 0; --i)
        if (m_BlendShapeWeights[size_t(i)] > 0.0001f)
            return i + 1;
    return 0;
}

// ---- Optimised hierarchies --------------------------------------------------------------------

int SkinnedMeshRenderer::GetBindposeCount() const
{
    return m_CachedMesh != nullptr ? int(m_CachedMesh->GetBindposes().size()) : 0;
}

bool SkinnedMeshRenderer::IsOptimized() const
{
    return m_Bones.empty() && GetBindposeCount() > 0;
}

const dynamic_array<uint16_t>& SkinnedMeshRenderer::GetOptBoneIndices()
{
    // Builds the binding on first use; if that fails the list stays empty and the next call tries
    // again.
    if (m_OptBoneIndices.empty())
        CreateCachedAnimatorBinding();
    return m_OptBoneIndices;
}

Tolva::Component* SkinnedMeshRenderer::GetAnimator()
{
    if (m_CachedAnimator == nullptr)
        CreateCachedAnimatorBinding();
    return m_CachedAnimator;
}

// Finds the nearest animator, starting at the renderer's own object, and maps the mesh's bone
// hashes to its skeleton. m_OptBoneIndices ends up non-empty only when all steps succeed, and
// CreateSkinMatricesTask relies on that.
void SkinnedMeshRenderer::CreateCachedAnimatorBinding()
{
    ClearCachedAnimatorBinding();
    if (m_CachedMesh == nullptr)
        return;
    const dynamic_array<uint32_t>& hashes = m_CachedMesh->GetBonePathHashes();
    // Entry i of both lists describes bone i, so unequal lengths cannot be paired.
    if (hashes.size() != m_CachedMesh->GetBindposes().size())
    {
        ErrorStringObject("Bones do not match bindpose.", m_CachedMesh->GetInstanceID());
        return;
    }
    Transform* own = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
    Tolva::Component* animator = nullptr;
    for (Transform* at = own; at != nullptr && animator == nullptr; at = at->GetParent())
        animator = at->GetGameObject().QueryComponentExactTypeImplementation(kAnimatorClassID);
    ISkinningAnimation* animation = GetISkinningAnimation();
    if (animator == nullptr || animation == nullptr)
        return;
    // Cached and hooked before the mapping, so the animator stays known even if the mapping fails.
    // A retry starts with ClearCachedAnimatorBinding, which removes the event, so it is not added
    // twice.
    m_CachedAnimator = animator;
    animator->AddEvent(OnAnimatorEvent, this);

    uint16_t root = 0;
    // A renderer on the animator's own object keeps root index 0. Otherwise the mesh's root path
    // hash is used or, if that is 0, the hash of the path between the animator and this transform.
    if (&animator->GetGameObject() != GetGameObjectPtr())
    {
        uint32_t rootHash = m_CachedMesh->GetRootBonePathHash();
        if (rootHash == 0)
            rootHash = ComputeStringCRC32(CalculateTransformPath(*own, animator->GetGameObject().QueryComponentTransform()).c_str());
        if (rootHash == 0 || !animation->MapBoneHashesToSkeletonIndices(*animator, &rootHash, 1, &root))
            return;
    }
    m_OptRootIndex = root;
    // The entries are not initialised, so a failed mapping has to empty the list or callers would
    // read garbage.
    m_OptBoneIndices.resize_uninitialized(hashes.size());
    if (!animation->MapBoneHashesToSkeletonIndices(*animator, hashes.data(), int(hashes.size()), m_OptBoneIndices.data()))
        m_OptBoneIndices.clear();
}

void SkinnedMeshRenderer::ClearCachedAnimatorBinding()
{
    if (m_CachedAnimator == nullptr)
        return;
    m_CachedAnimator->RemoveEvent(OnAnimatorEvent, this);
    // Skin-matrix tasks hold a raw pointer into m_OptBoneIndices, so the fence is waited on before
    // the list is cleared.
    if (!m_SkinMatrixFence.IsNull())
        SyncJobFence(m_SkinMatrixFence);
    m_OptBoneIndices.clear();
    m_CachedAnimator = nullptr;
}

void SkinnedMeshRenderer::OnAnimatorEvent(void* userData, void*, int eventCode)
{
    // a destroyed animator leaves no cache pointing at it either
    if (eventCode == kAnimatorClearedBindingsEvent || eventCode == kWillDestroyEvent)
        static_cast<SkinnedMeshRenderer*>(userData)->ClearCachedAnimatorBinding();
}

// Packs the input of the skin-matrix function, or returns null without a usable binding, without
// an installed function, or with fewer mapped bones than asked for. The task points at
// m_OptBoneIndices rather than copying it, so the binding must outlive the run.
SkinMatricesTask* SkinnedMeshRenderer::CreateSkinMatricesTask(Matrix4x4f* out, int count, bool withBindposes, bool plainPoses)
{
    // GetOptBoneIndices goes first because it may create the binding that m_CachedAnimator and the
    // index list below come from.
    if (GetOptBoneIndices().empty() || gCalculateAnimatorSkinMatricesFunc == nullptr || int(m_OptBoneIndices.size()) < count)
        return nullptr;
    SkinMatricesTask* task = static_cast<SkinMatricesTask*>(TOLVA_MALLOC(kMemTempJobAlloc, sizeof(SkinMatricesTask)));
    task->animator = m_CachedAnimator;
    task->skeletonIndices = m_OptBoneIndices.data();
    task->rootIndex = m_OptRootIndex;
    task->count = count;
    task->meshData = withBindposes ? m_CachedMesh->AcquireSharedMeshData() : nullptr;
    task->plainPoses = plainPoses;
    task->outMatrices = out;
    return task;
}

// ---- Poses and bounds -------------------------------------------------------------------------

bool SkinnedMeshRenderer::CalculateAnimatedPoses(Matrix4x4f* out, int count)
{
    if (m_Bones.empty() && GetBindposeCount() > 0)
    {
        SkinMatricesTask* task = CreateSkinMatricesTask(out, count, false, true);
        if (task == nullptr)
            return false;
        // Callers read out right after this method returns, so the function has to fill it before
        // it comes back.
        gCalculateAnimatorSkinMatricesFunc(task);
        return true;
    }
    if (int(m_Bones.size()) < count)
        return false;
    bool anyResolved = false;
    for (int i = 0; i < count; ++i)
    {
        // A lost bone gets identity to keep slot i matched with bind pose i. The result is false
        // if not one bone resolves, and so also for a count of 0.
        const Transform* bone = m_Bones[size_t(i)];
        out[i] = bone != nullptr ? bone->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        anyResolved |= bone != nullptr;
    }
    return anyResolved;
}

bool SkinnedMeshRenderer::CalculateAnimatedPosesWithRoot(const Matrix4x4f& root, Matrix4x4f* out, int count)
{
    if (!CalculateAnimatedPoses(out, count))
        return false;
    for (int i = 0; i < count; ++i)
        MultiplyMatrices4x4(&root, &out[i], &out[i]);
    return true;
}

bool SkinnedMeshRenderer::CalculateSkinningMatrices(const Matrix4x4f& rootWorldToLocalNoScale, Matrix4x4f* out, int count)
{
    if (m_CachedMesh == nullptr || int(m_CachedMesh->GetBindposes().size()) < count)
        return false;
    MatrixScratch poses(count);
    if (!CalculateAnimatedPoses(poses.Get(), count))
        return false;
    // Each result joins the root matrix, pose i and bind pose i, so vertices end up relative to
    // the root without its scale.
    MultiplyMatrixArrays4x4(&rootWorldToLocalNoScale, poses.Get(), m_CachedMesh->GetBindposes().data(), out, size_t(count));
    return true;
}

// Unites the per-bone boxes, each moved by its bone's pose, so the result is in the space the
// poses are in. If no bone has a box the result is empty although the method returns true;
// UpdateTransformInfo tests for that before storing m_AABB.
bool SkinnedMeshRenderer::CalculateBoneBasedBounds(const Matrix4x4f* poses, int count, MinMaxAABB& result)
{
    if (m_CachedMesh == nullptr || !m_CachedMesh->VerifyBoneIndices(count))
        return false;
    const dynamic_array<MinMaxAABB>& boxes = m_CachedMesh->GetCachedBonesBounds();
    if (int(boxes.size()) < count)
        return false;
    result = MinMaxAABB();
    for (int i = 0; i < count; ++i)
    {
        // An empty box would bring infinities into the transform and spoil the union.
        if (IsEmptyBox(boxes[size_t(i)]))
            continue;
        AABB moved;
        TransformAABB(AABB(boxes[size_t(i)]), poses[i], moved);
        result.Encapsulate(moved);
    }
    return true;
}

bool SkinnedMeshRenderer::CalculateRootLocalSpaceBounds(MinMaxAABB& result)
{
    const int count = GetBindposeCount();
    Transform* root = GetActualRootBone();
    if (root == nullptr)
        return false;
    // The root's full world-to-local matrix takes the root's scale out, so the box can be kept
    // while the root moves or is rescaled.
    MatrixScratch poses(count);
    return CalculateAnimatedPosesWithRoot(root->GetWorldToLocalMatrix(), poses.Get(), count) && CalculateBoneBasedBounds(poses.Get(), count, result);
}

// Fills the world matrix, the transform type and both boxes. The box comes from the current poses
// when updating offscreen, else from m_AABB, which is derived first if it is dirty.
void SkinnedMeshRenderer::UpdateTransformInfo()
{
    Transform* root = GetActualRootBone();
    if (root == nullptr)
    {
        m_TransformInfo.worldMatrix = Matrix4x4f::identity;
        m_TransformInfo.localAABB = AABB::zero;
        m_TransformInfo.worldAABB = AABB::zero;
        m_TransformInfo.transformType = kNoScaleTransform;
        return;
    }
    Vector3f position;
    Quaternionf rotation;
    int type = root->GetPositionAndRotationWithTransformType(position, rotation);
    // A missing mesh counts as skinned here; only an actual mesh without skin weights is treated
    // as rigid.
    const bool hasSkin = m_CachedMesh == nullptr || !m_CachedMesh->GetSkin().empty();
    if (!hasSkin && m_Cloth == nullptr && type != kNoScaleTransform)
    {
        m_TransformInfo.worldMatrix = root->GetLocalToWorldMatrix();
        type = ComputeTransformType(m_TransformInfo.worldMatrix, 0.00001f);
        m_TransformInfo.transformType = TransformType(type);
    }
    else
    {
        // Bone poses already carry the scale, so the world matrix holds only position and
        // rotation, and of the type just the odd-negative-scale bit is kept.
        m_TransformInfo.transformType = TransformType(type & kOddNegativeScaleTransform);
        m_TransformInfo.worldMatrix.SetTR(position, rotation);
    }

    if (m_UpdateWhenOffscreen && hasSkin && m_CachedMesh != nullptr)
    {
        const int count = GetBindposeCount();
        MatrixScratch poses(count);
        MinMaxAABB bounds;
        // The poses are in world space, so the world box comes first and the local box is derived
        // from it. On failure the stored box below is used.
        if (CalculateAnimatedPoses(poses.Get(), count) && CalculateBoneBasedBounds(poses.Get(), count, bounds))
        {
            m_TransformInfo.worldAABB = AABB(bounds);
            InverseTransformAABB(m_TransformInfo.worldAABB, position, rotation, m_TransformInfo.localAABB);
            return;
        }
    }

    // Derived once and then kept. If no poses can be had yet, the box is zero and the flag stays
    // set, so the next call tries again.
    if (m_DirtyAABB)
    {
        MinMaxAABB bounds;
        if (m_CachedMesh != nullptr && m_CachedMesh->GetSkin().empty())
        {
            m_AABB = m_CachedMesh->GetLocalAABB();
            m_DirtyAABB = false;
        }
        else if (CalculateRootLocalSpaceBounds(bounds) && !IsEmptyBox(bounds))
        {
            m_AABB = AABB(bounds);
            m_DirtyAABB = false;
        }
        else
            m_AABB = AABB::zero;
    }

    if (type == kNoScaleTransform)
    {
        m_TransformInfo.localAABB = m_AABB;
        TransformAABB(m_AABB, position, rotation, m_TransformInfo.worldAABB);
        return;
    }
    // m_AABB lacks the root's scale, so the full matrix takes it to world space. For the local box
    // that matrix is first made relative to position and rotation, which leaves the scale: for a
    // skinned mesh on a root scaled by 2, half extents of 1 become 2.
    const Matrix4x4f full = root->GetLocalToWorldMatrix();
    TransformAABB(m_AABB, full, m_TransformInfo.worldAABB);
    Matrix4x4f toLocal;
    toLocal.SetTRInverse(position, rotation);
    Matrix4x4f rootInLocal;
    MultiplyMatrices4x4(&toLocal, &full, &rootInLocal);
    TransformAABB(m_AABB, rootInLocal, m_TransformInfo.localAABB);
}

// ---- Visibility and life cycle ----------------------------------------------------------------

List<ListNode<SkinnedMeshRenderer>>& SkinnedMeshRenderer::VisibleQueue()
{
    // Created on first use. It links nodes that live inside the renderers, so a renderer must
    // leave it before it is destroyed.
    static List<ListNode<SkinnedMeshRenderer>> queue;
    return queue;
}

void SkinnedMeshRenderer::UpdateVisibleSkinnedMeshQueue(bool active)
{
    const bool queued = m_Visible && GetEnabled() && active;
    if (queued == m_VisibleNode.IsInList())
        return;
    if (queued)
        VisibleQueue().push_back(m_VisibleNode);
    else
        m_VisibleNode.RemoveFromList();
}

int SkinnedMeshRenderer::GetVisibleSkinnedMeshRendererCount()
{
    return int(VisibleQueue().size());
}

void SkinnedMeshRenderer::BecameVisible()
{
    m_Visible = true;
    if (ShouldRecalculateBoundingVolumeEveryFrame())
        SetTransformDirty();
    UpdateVisibleSkinnedMeshQueue(IsActive());
    m_SkinNeeded = true;
}

void SkinnedMeshRenderer::BecameInvisible()
{
    m_Visible = false;
    UpdateVisibleSkinnedMeshQueue(IsActive());
}

void SkinnedMeshRenderer::UpdateRenderer()
{
    const bool active = IsActive();
    if (GetEnabled() && active && ShouldRecalculateBoundingVolumeEveryFrame())
    {
        // the transform information follows the bones every frame
        UpdateManagerState(true);
        SetTransformDirty();
        BoundsChanged();
    }
    // Runs outside the test above so that a disabled or inactive renderer leaves the queue too.
    UpdateVisibleSkinnedMeshQueue(active);
    Super::UpdateRenderer();
}

void SkinnedMeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    ReloadToGfxDevice();
    Super::AwakeFromLoad(mode);
    // m_Mesh may have been loaded without SetMesh, so the cached mesh, its user node and the
    // channel count catch up here.
    UpdateCachedMesh();
    UpdateVisibleSkinnedMeshQueue(IsActive());
    SetTransformDirty();
    BoundsChanged();
}

void SkinnedMeshRenderer::Deactivate(Tolva::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Taken out directly, whatever m_Visible says. The flag itself is kept, so a later queue
    // update can put the renderer back.
    m_VisibleNode.RemoveFromList();
    ClearCachedAnimatorBinding();
}

void SkinnedMeshRenderer::MainThreadCleanup()
{
    m_MeshUserNode.RemoveFromList();
    m_VisibleNode.RemoveFromList();
    UnloadFromGfxDevice();
    Super::MainThreadCleanup();
}

void SkinnedMeshRenderer::ReloadToGfxDevice()
{
    if (m_GPUSkinnedMesh != nullptr)
        return;
    // null where the device cannot skin: the renderer then skins on the CPU
    if (GfxDevice* device = GetGfxDevicePointer())
        m_GPUSkinnedMesh = device->CreateGPUSkinningInstance();
}

void SkinnedMeshRenderer::UnloadFromGfxDevice()
{
    // Running skinning may use the buffers, so it ends before they are deleted. Both pointers are
    // cleared even without a device, and ReloadToGfxDevice can then create a new instance.
    EndCurrentSkinningInstance();
    DeleteGpuSkinSourceBuffer();
    GfxDevice* device = GetGfxDevicePointer();
    if (device != nullptr && m_SkinnedVertexBuffer != nullptr)
        device->DeleteBuffer(m_SkinnedVertexBuffer);
    m_SkinnedVertexBuffer = nullptr;
    if (device != nullptr && m_GPUSkinnedMesh != nullptr)
        device->DeleteGPUSkinningInstance(m_GPUSkinnedMesh);
    m_GPUSkinnedMesh = nullptr;
}

// ---- Messages ---------------------------------------------------------------------------------

void SkinnedMeshRenderer::OnBecameVisible(void* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(static_cast<Tolva::Component*>(receiver))->BecameVisible();
}

void SkinnedMeshRenderer::OnBecameInvisible(void* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(static_cast<Tolva::Component*>(receiver))->BecameInvisible();
}

void SkinnedMeshRenderer::OnMeshChanged(void* receiver, int, MessageData&)
{
    SkinnedMeshRenderer& self = *static_cast<SkinnedMeshRenderer*>(static_cast<Tolva::Component*>(receiver));
    // a job of this frame may still read the mesh's blend shapes
    self.EndCurrentSkinningInstance();
    self.DeleteGpuSkinSourceBuffer();
    // The same mesh object may now have another number of channels, and UpdateCachedMesh is not
    // called on this path, so the count is refreshed here.
    self.m_CachedBlendShapeCount = self.m_CachedMesh != nullptr ? uint32_t(self.m_CachedMesh->GetBlendShapeData().channels.size()) : 0;
    self.BoundsChanged();
}

void SkinnedMeshRenderer::OnMeshWillModify(Object& user)
{
    // a running job reads the blend shapes about to be replaced
    if (user.IsDerivedFrom(GetClassIDStatic()))
        static_cast<SkinnedMeshRenderer&>(user).EndCurrentSkinningInstance();
}

void SkinnedMeshRenderer::OnMeshDeleted(void* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(static_cast<Tolva::Component*>(receiver))->DidDeleteMesh();
}

void SkinnedMeshRenderer::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kBecameVisible, OnBecameVisible, kNoParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kBecameInvisible, OnBecameInvisible, kNoParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidModifyMesh, OnMeshChanged, kNoParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidDeleteMesh, OnMeshDeleted, kDidDeleteMesh.parameterType);
    RegisterAllowNameConversion(GetClassStringStatic(), "m_LodMesh", "m_Mesh");
    RegisterAllowNameConversion(GetClassStringStatic(), "m_Animation", "m_DisableAnimationWhenOffscreen");
    // Does nothing when no animation module is set at this point; the binding then needs a later
    // call to be registered.
    RegisterBlendShapeAnimationBinding();
    Mesh::SetWillModifyUserFunc(OnMeshWillModify);
}

void SkinnedMeshRenderer::CleanupClass()
{
    // The hook goes first, so mesh changes no longer call into this class once cleanup has begun.
    Mesh::SetWillModifyUserFunc(nullptr);
    UnregisterBlendShapeAnimationBinding();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)
