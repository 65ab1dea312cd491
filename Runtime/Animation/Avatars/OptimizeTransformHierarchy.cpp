/*
 * Switches an animated character between a full transform hierarchy and a reduced one. Both
 * directions get the Animator, avatar root and skeleton from SkeletonAnimator, and they match
 * transforms to skeleton nodes by the CRC32 of their path below the root. Optimising detaches the
 * skinned meshes, flattens the skeleton, and leaves the removal to RemoveUnnecessaryTransforms;
 * deoptimising recreates the nodes first and then resolves each mesh's bone hashes against them.
 * Each ends by setting the Animator's hierarchy flag and then rebinding it, so the rebind meets
 * the new state.
 */
#include "Runtime/Animation/Avatars/OptimizeTransformHierarchy.h"

#include "Runtime/Animation/Animator/AnimatorValueConversions.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Avatars/Avatar.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/kinetra/AvatarConstant.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"

#include <vector>

using namespace kinetra;

namespace
{
// Every transform at or below transform, depth first, a parent before its children.
void CollectTransforms(Transform& transform, std::vector<Transform*>& out)
{
    out.push_back(&transform);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectTransforms(transform.GetChild(i), out);
}

std::vector<SkinnedMeshRenderer*> SkinnedMeshesBelow(Transform& root)
{
    std::vector<Transform*> transforms;
    CollectTransforms(root, transforms);
    std::vector<SkinnedMeshRenderer*> renderers;
    for (Transform* transform : transforms)
        if (SkinnedMeshRenderer* renderer = transform->GetGameObject().QueryComponent<SkinnedMeshRenderer>())
            renderers.push_back(renderer);
    return renderers;
}

// The Animator of the game object when its avatar has a skeleton and its avatar root exists.
Animator* SkeletonAnimator(Tolva::GameObject& gameObject, Transform*& avatarRoot, const Skeleton*& skeleton)
{
    // avatarRoot and skeleton are meant for use only when the result is not null: avatarRoot may
    // already be written when the function still gives up.
    Animator* animator = gameObject.QueryComponent<Animator>();
    const Avatar* avatar = animator != nullptr ? animator->GetAvatar() : nullptr;
    if (avatar == nullptr || !avatar->IsValid() || (avatarRoot = animator->GetAvatarRoot()) == nullptr)
        return nullptr;
    skeleton = avatar->GetAvatarConstant()->m_AvatarSkeleton.Get();
    return skeleton != nullptr ? animator : nullptr;
}

// The path is what identifies a node, so a renamed or moved transform no longer counts as one. The
// answer therefore holds only while the hierarchy has its original shape.
bool IsSkeletonNode(const Skeleton& skeleton, const Transform& transform, const Transform& root)
{
    return SkeletonFindNode(skeleton, ComputeStringCRC32(CalculateTransformPath(transform, &root).c_str())) >= 0;
}

// The skeleton transforms below transform go to skeletonTransforms; the first transform of each
// branch that is not a skeleton node goes to outside, its subtree with it.
void SplitSkeleton(Transform& transform, const Skeleton& skeleton, const Transform& root, std::vector<Transform*>& skeletonTransforms,
                   std::vector<Transform*>& outside)
{
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        if (!IsSkeletonNode(skeleton, child, root))
        {
            // The search does not go below an outside transform, so whatever hangs there stays
            // attached to it even if its path should match a node.
            outside.push_back(&child);
            continue;
        }
        skeletonTransforms.push_back(&child);
        SplitSkeleton(child, skeleton, root, skeletonTransforms, outside);
    }
}

// "Hips/Spine/Chest" gives "Chest"; a path without a slash is returned whole.
TolvaStr LastPathComponent(const TolvaStr& path)
{
    const size_t slash = path.rfind('/');
    return slash == TolvaStr::npos ? path : path.substr(slash + 1);
}

// nodes runs parallel to the avatar's name hashes: entry n of both belongs to skeleton node n. The
// result is null when no node has the hash, and also when the node has it but got no transform.
const Transform* TransformOfNameHash(const AvatarConstant& constant, const std::vector<Transform*>& nodes, uint32_t hash)
{
    for (uint32_t node = 0; node < constant.m_SkeletonNameIDCount && node < nodes.size(); ++node)
        if (constant.m_SkeletonNameIDArray[node] == hash)
            return nodes[node];
    return nullptr;
}
} // namespace

void OptimizeTransformHierarchy(Tolva::GameObject& gameObject, const TolvaStr* exposed, size_t count)
{
    Transform* root = nullptr;
    const Skeleton* skeleton = nullptr;
    Animator* animator = SkeletonAnimator(gameObject, root, skeleton);
    if (animator == nullptr || !animator->HasTransformHierarchy())
        return;
    for (SkinnedMeshRenderer* renderer : SkinnedMeshesBelow(*root))
    {
        // The renderer's object takes over the root bone's world pose before the link is cut,
        // since that bone may be destroyed further down.
        if (Transform* rootBone = renderer->GetRootBone())
            renderer->GetGameObject().QueryComponent<Transform>()->SetPositionAndRotation(rootBone->GetPosition(), rootBone->GetRotation());
        renderer->SetRootBone(nullptr);
        renderer->SetBones(dynamic_array<PPtr<Transform>>());
    }
    // The whole skeleton is sorted out before anything is reparented, because moving one transform
    // changes the paths of those below it.
    std::vector<Transform*> skeletonTransforms, outside;
    SplitSkeleton(*root, *skeleton, *root, skeletonTransforms, outside);
    // With every skeleton transform directly under the root, removing one does not take another
    // with it. Outside transforms are not moved themselves; they travel along with their skeleton
    // parent.
    for (Transform* transform : skeletonTransforms)
        transform->SetParent(root, Transform::kKeepWorldTransform);

    // After flattening, "Hips/Spine/Hand" is a direct child of the avatar root, so its old path no
    // longer leads to it and just "Hand" is used.
    std::vector<TolvaStr> names;
    for (size_t i = 0; i < count; ++i)
        names.push_back(LastPathComponent(exposed[i]));
    RemoveUnnecessaryTransforms(gameObject, names.data(), names.size(), false);
    animator->SetHasTransformHierarchy(false);
    animator->Rebind();
}

void RemoveUnnecessaryTransforms(Tolva::GameObject& gameObject, const TolvaStr* names, size_t count, bool keepSkinnedBones)
{
    Transform* top = gameObject.QueryComponent<Transform>();
    if (top == nullptr)
        return;
    // Parents come before their children in this list, and both backward loops below depend on
    // that. Entry 0 is the top itself.
    std::vector<Transform*> transforms;
    CollectTransforms(*top, transforms);
    std::vector<bool> kept(transforms.size(), false);
    // Compares pointers only, so null from a path that was not found, or a bone outside this
    // hierarchy, simply marks nothing.
    const auto keep = [&](const Transform* transform) {
        for (size_t i = 0; i < transforms.size(); ++i)
            if (transforms[i] == transform)
                kept[i] = true;
    };
    // The transform is itself a component, so a count above 1 means the object carries something
    // else. This assigns every flag, so it has to run before the marks below are added.
    for (size_t i = 0; i < transforms.size(); ++i)
        kept[i] = transforms[i]->GetGameObject().GetComponentCount() > 1;
    for (size_t i = 0; i < count; ++i)
        keep(FindTransformWithPath(top, names[i].c_str(), false));
    if (keepSkinnedBones)
        for (SkinnedMeshRenderer* renderer : SkinnedMeshesBelow(*top))
            for (const PPtr<Transform>& bone : renderer->GetBones())
                keep(bone);
    // Going from the end, children are seen before parents, so one pass carries a mark all the way
    // up: for top/A/B with B kept, B marks A and then A marks top. The loop stops after index 1.
    for (size_t i = transforms.size(); i-- > 1;)
        if (kept[i])
            keep(transforms[i]->GetParent());
    // Destroys children before their parents, so no pointer still to be visited refers to an
    // object that went away with its parent. The loop never reaches the top object.
    for (size_t i = transforms.size(); i-- > 1;)
        if (!kept[i])
            DestroyObjectHighLevel(&transforms[i]->GetGameObject());
}

void DeoptimizeTransformHierarchy(Tolva::GameObject& gameObject)
{
    Transform* root = nullptr;
    const Skeleton* skeleton = nullptr;
    Animator* animator = SkeletonAnimator(gameObject, root, skeleton);
    if (animator == nullptr || animator->HasTransformHierarchy())
        return;
    const Avatar& avatar = *animator->GetAvatar();
    const AvatarConstant& constant = *avatar.GetAvatarConstant();
    const Avatar::PathTable& paths = avatar.GetPathTable();
    const xform* pose = constant.m_DefaultPose.IsNull() ? nullptr : constant.m_DefaultPose->m_X.Get();
    // Indexed by skeleton node; node 0 is the avatar root itself, so the skeleton needs at least
    // one node. An entry stays null when the avatar has no path for that node.
    std::vector<Transform*> nodes(skeleton->m_Count, nullptr);
    nodes[0] = root;
    for (uint32_t node = 1; node < skeleton->m_Count; ++node)
    {
        const auto found = paths.find(skeleton->m_ID[node]);
        if (found == paths.end())
            continue;
        const TolvaStr& path = found->second;
        Transform* transform = FindTransformWithPath(root, path.c_str(), false);
        if (transform == nullptr)
            transform = CreateGameObject(LastPathComponent(path).c_str(), "Transform", static_cast<const char*>(nullptr)).QueryComponent<Transform>();
        // The parent is looked up by path among what exists so far, so the right nesting relies on
        // parents coming before children in the skeleton. A node whose parent is not found goes
        // directly under the root.
        const size_t slash = path.rfind('/');
        Transform* parent = slash == TolvaStr::npos ? root : FindTransformWithPath(root, path.substr(0, slash).c_str(), false);
        transform->SetParent(parent != nullptr ? parent : root, Transform::kKeepWorldTransform);
        // Has to follow SetParent, which keeps the world pose and so recomputes the local values.
        // Without a default pose, or for a node beyond its count, the transform stays where it is.
        if (pose != nullptr && node < constant.m_DefaultPose->m_Count)
        {
            transform->SetLocalPosition(ToVector3(pose[node].t));
            transform->SetLocalRotation(ToQuaternion(pose[node].q));
            transform->SetLocalScale(ToVector3(pose[node].s));
        }
        nodes[node] = transform;
    }
    // Runs after the node loop, because any bone hash may refer to any node.
    for (SkinnedMeshRenderer* renderer : SkinnedMeshesBelow(*root))
    {
        const Mesh* mesh = renderer->GetMesh();
        if (mesh == nullptr)
            continue;
        const Transform* rootBone = TransformOfNameHash(constant, nodes, mesh->GetRootBonePathHash());
        if (rootBone != renderer->GetGameObject().QueryComponent<Transform>())
            renderer->SetRootBone(const_cast<Transform*>(rootBone));
        dynamic_array<PPtr<Transform>> bones;
        // A hash without a transform still adds a null entry, so each bone keeps the index it has
        // in the mesh's list.
        for (uint32_t hash : mesh->GetBonePathHashes())
            bones.push_back(PPtr<Transform>(const_cast<Transform*>(TransformOfNameHash(constant, nodes, hash))));
        renderer->SetBones(bones);
    }
    animator->SetHasTransformHierarchy(true);
    animator->Rebind();
}
