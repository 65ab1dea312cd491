/*
 * Turns the transforms below a game object and a description of its bones into the constant an
 * avatar keeps. BuildAvatar checks the description, gathers the transforms depth first, checks the
 * humanoid hierarchy and passes the kept list to BuildConstant, which assembles the parts in a
 * scratch allocator and hands them to the avatar as its last step. A failed build therefore leaves
 * the avatar as it was, and the caller gets the problem as text. A position in the kept list is
 * also the node number in the avatar's skeleton, so the list must not be reordered between steps.
 * The bone table is shared by all builds and must exist before BuildAvatar runs.
 */
#include "Runtime/Animation/Avatars/AvatarBuilder.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/Animator/AnimatorValueConversions.h"
#include "Runtime/Animation/Avatars/Avatar.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/kinetra/AnimationMarkers.h"
#include "Runtime/kinetra/AvatarConstant.h"
#include "Runtime/kinetra/BlobAllocator.h"
#include "Runtime/kinetra/HumanSetup.h"
#include "Runtime/kinetra/HumanTraitVocabulary.h"
#include "Runtime/kinetra/HumanTraits.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"

#include <vector>

using namespace kinetra;

namespace
{
const size_t kAvatarBuilderBlockSize = 30720;
const float kLimitDegreesToRadians = 0.017453292f;

// The values index the arrays of BoneMapping, and kLeftHandList + side (0 or 1) selects a hand, so
// the body must stay 0 and the right hand must directly follow the left.
enum BoneList { kBodyList, kLeftHandList, kRightHandList };

// One human bone as the builder looks it up: its name, the mapping list it goes to and its
// number there.
struct BoneEntry
{
    TolvaStr    m_Name;
    BoneList    m_List;
    // Counts from 0 within its own list, not across all human bones.
    int         m_Index;
};

// Entry i describes human bone i, which lets BoneName index it directly. Null until
// InitializeStaticTables and again after CleanupStaticTables.
std::vector<BoneEntry>* gBoneTable = nullptr;

// A recorded transform. The pointer is borrowed from the scene, so a list of these is good only
// while the hierarchy stands unchanged.
struct NamedTransform
{
    TolvaStr    m_Name;
    TolvaStr    m_Path;                                     // below the top of the hierarchy
    Transform*  m_Transform;
};
typedef std::vector<NamedTransform> NamedTransforms;

bool Contains(const std::vector<TolvaStr>& names, const TolvaStr& name)
{
    for (const TolvaStr& candidate : names)
        if (candidate == name)
            return true;
    return false;
}

// Depth first, a transform before its children; with a filter only the transforms it names are
// recorded, but every child is walked.
void Gather(Transform& transform, const TolvaStr& path, const std::vector<TolvaStr>& filter, NamedTransforms& out)
{
    const TolvaStr name = transform.GetName();
    // An empty filter keeps everything. A filter name keeps every transform that bears it, not
    // just the first.
    if (filter.empty() || Contains(filter, name))
        out.push_back(NamedTransform{name, path, &transform});
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        // The test for an empty path avoids a leading slash: below the top come "Hips" and then
        // "Hips/Spine", not "/Hips".
        Gather(child, path.empty() ? TolvaStr(child.GetName()) : path + "/" + child.GetName(), filter, out);
    }
}

// Names need not be unique in a hierarchy. The first match in depth-first order wins, so a
// transform nearer the front of the list hides a later namesake.
int FindNamed(const NamedTransforms& transforms, const TolvaStr& name)
{
    for (size_t i = 0; i < transforms.size(); ++i)
        if (transforms[i].m_Name == name)
            return int(i);
    return -1;
}

// Compares pointers, so namesakes are not confused. Null or a transform that was not recorded
// gives -1, which serves directly as the parent of a node without one.
int FindTransform(const NamedTransforms& transforms, const Transform* transform)
{
    for (size_t i = 0; i < transforms.size(); ++i)
        if (transforms[i].m_Transform == transform)
            return int(i);
    return -1;
}

// Returns a pointer into the description, or null when the bone has no entry. If a bone has
// several entries the first is used.
const ::HumanBone* FindHumanBone(const HumanDescription& description, const TolvaStr& boneName)
{
    for (const ::HumanBone& bone : description.m_Human)
        if (bone.m_HumanBoneName == boneName)
            return &bone;
    return nullptr;
}

const TolvaStr& BoneName(int bone)                          { return (*gBoneTable)[size_t(bone)].m_Name; }

// Problems 1 to 3: the description alone.
TolvaStr CheckDescription(const HumanDescription& description)
{
    // Only body bones are tested, and only for having an entry. Whether the named transform exists
    // is found out later, once the hierarchy has been gathered.
    for (int bone = 0; bone < HumanTrait::kBodyBoneCount; ++bone)
        if (HumanTrait::RequiredBone(bone) && FindHumanBone(description, BoneName(bone)) == nullptr)
            return Format("Required human bone '%s' not found", BoneName(bone).c_str());
    const std::vector<::HumanBone>& human = description.m_Human;
    // An entry without a transform name starts no comparison, because the test on human[i] ends
    // its inner loop at once.
    for (size_t i = 0; i < human.size(); ++i)
        for (size_t j = i + 1; !human[i].m_TransformName.empty() && j < human.size(); ++j)
            if (human[j].m_HumanBoneName == human[i].m_HumanBoneName)
                return Format("Found duplicate human bone '%s' with transform '%s' and '%s'", human[i].m_HumanBoneName.c_str(),
                              human[j].m_TransformName.c_str(), human[i].m_TransformName.c_str());
    // The reverse case, one transform given to two bones. Entries that both lack a transform name
    // do not count as sharing one.
    for (size_t i = 0; i < human.size(); ++i)
        for (size_t j = i + 1; !human[i].m_TransformName.empty() && j < human.size(); ++j)
            if (human[j].m_TransformName == human[i].m_TransformName)
                return Format("Found duplicate transform '%s' for human bone '%s' and '%s'", human[i].m_TransformName.c_str(),
                              human[j].m_HumanBoneName.c_str(), human[i].m_HumanBoneName.c_str());
    return TolvaStr();
}

// The kept transform of a human bone: its first entry's transform name, first match; -1 for none.
int BoneTransform(const HumanDescription& description, const NamedTransforms& kept, int bone)
{
    const ::HumanBone* entry = FindHumanBone(description, BoneName(bone));
    return entry != nullptr ? FindNamed(kept, entry->m_TransformName) : -1;
}

// Problems 6 to 10: the humanoid's bones among the kept transforms.
TolvaStr CheckHumanHierarchy(const HumanDescription& description, const NamedTransforms& kept, const Transform& root)
{
    // This loop has to come first: BoneTransform gives -1 for a bone that was not kept, and the
    // code below indexes kept with the results for the hips and for required ancestors without
    // testing them.
    for (int bone = 0; bone < HumanTrait::kBodyBoneCount; ++bone)
    {
        if (!HumanTrait::RequiredBone(bone))
            continue;
        const ::HumanBone* entry = FindHumanBone(description, BoneName(bone));
        if (entry == nullptr)
            return Format("Required human bone '%s' not found", BoneName(bone).c_str());
        if (FindNamed(kept, entry->m_TransformName) < 0)
            return Format("Transform '%s' for human bone '%s' not found", entry->m_TransformName.c_str(), BoneName(bone).c_str());
    }
    // BuildHuman makes the parent of the hips node 0 of the human skeleton, so that parent must
    // exist and must be among the kept transforms.
    const Transform* hips = kept[size_t(BoneTransform(description, kept, kHips))].m_Transform;
    if (hips->GetParent() == nullptr)
        return Format("Hips bone '%s' must have a parent", hips->GetName());
    if (FindTransform(kept, hips->GetParent()) < 0)
        return Format("Hips bone parent '%s' must be included in the HumanDescription Skeleton", hips->GetParent()->GetName());
    for (int bone = 0; bone < HumanTrait::kBoneCount; ++bone)
    {
        const int own = BoneTransform(description, kept, bone);
        if (own < 0)
            continue;
        // Optional bones may be unmapped, so the climb passes over them to the nearest required
        // one, which the first loop has shown to be present. A bone with no required ancestor has
        // nothing to be tested against.
        int ancestor = HumanTrait::GetParentBone(bone);
        while (ancestor >= 0 && !HumanTrait::RequiredBone(ancestor))
            ancestor = HumanTrait::GetParentBone(ancestor);
        if (ancestor < 0)
            continue;
        const Transform* required = kept[size_t(BoneTransform(description, kept, ancestor))].m_Transform;
        if (!IsChildOrSameTransform(kept[size_t(own)].m_Transform, required))
            return Format("Transform '%s' is not an ancestor of '%s'", required->GetName(), kept[size_t(own)].m_Name.c_str());
    }
    // A kept transform whose parent was filtered out would get parent -1 in BuildSkeleton and
    // become a second root. The top transform and its direct children are exempt, since the top
    // may itself be left out.
    for (const NamedTransform& transform : kept)
    {
        const Transform* parent = transform.m_Transform->GetParent();
        if (transform.m_Transform == &root || parent == &root || parent == nullptr)
            continue;
        if (FindTransform(kept, parent) < 0)
            return Format("Transform '%s' parent '%s' must be included in the HumanDescription Skeleton", transform.m_Name.c_str(),
                          parent->GetName());
    }
    return TolvaStr();
}

xform LocalTransformOf(const Transform& transform)
{
    return xform(FromVector3(transform.GetLocalPosition(), 0.0f), FromQuaternion(transform.GetLocalRotation()),
                 FromVector3(transform.GetLocalScale(), 1.0f));
}

xform TransformOf(const SkeletonBone& bone)
{
    return xform(FromVector3(bone.m_Position, 0.0f), FromQuaternion(bone.m_Rotation), FromVector3(bone.m_Scale, 1.0f));
}

// Everything one build makes, from the scratch allocator.
struct BuildParts
{
    // All five pointers belong to the allocator given to BuildSkeleton and are freed with it.
    Skeleton*       m_Skeleton = nullptr;
    // Local transforms per node, from the description and, if asked for, the current pose.
    SkeletonPose*   m_ReferencePose = nullptr;
    SkeletonPose*   m_GlobalReferencePose = nullptr;
    // Local transforms as they stand in the scene at build time, whatever the description says.
    SkeletonPose*   m_DefaultPose = nullptr;
    // One hash per node of the last part of its path, in node order.
    uint32_t*       m_NameIDs = nullptr;
};

// Makes the full skeleton and its three poses, and fills the path table on the way. False means an
// allocation failed. The kept list must not be empty, because node 0 is read as the top.
bool BuildSkeleton(const NamedTransforms& kept, const HumanDescription& description, bool readCurrentPose, Avatar::PathTable& paths,
                   BlobAllocator& allocator, BuildParts& parts)
{
    const uint32_t count = uint32_t(kept.size());
    // No axes here: those belong to the separate human skeleton that BuildHuman makes.
    parts.m_Skeleton = CreateSkeleton(allocator, count, 0);
    parts.m_NameIDs = allocator.ConstructArray<uint32_t>(count);
    if (parts.m_Skeleton == nullptr || parts.m_NameIDs == nullptr)
        return false;
    Skeleton& skeleton = *parts.m_Skeleton;
    for (uint32_t node = 0; node < count; ++node)
    {
        // Gather records a parent before its children, so a parent's number is lower than its
        // child's. It is -1 where the parent was not kept or lies above the game object.
        skeleton.m_Node[node].m_ParentId = FindTransform(kept, kept[node].m_Transform->GetParent());
        skeleton.m_Node[node].m_AxesId = -1;
        skeleton.m_ID[node] = Avatar::AddPath(paths, kept[node].m_Path);
        const size_t slash = kept[node].m_Path.rfind('/');
        // For "Root/Hips/Spine" this hashes "Spine"; a path without a slash is hashed whole.
        parts.m_NameIDs[node] = ComputeStringCRC32(slash == TolvaStr::npos ? kept[node].m_Path.c_str() : kept[node].m_Path.c_str() + slash + 1);
    }
    parts.m_ReferencePose = CreateSkeletonPose(skeleton, allocator);
    parts.m_GlobalReferencePose = CreateSkeletonPose(skeleton, allocator);
    parts.m_DefaultPose = CreateSkeletonPose(skeleton, allocator);
    if (parts.m_ReferencePose == nullptr || parts.m_GlobalReferencePose == nullptr || parts.m_DefaultPose == nullptr)
        return false;
    xform* reference = parts.m_ReferencePose->m_X.Get();
    for (uint32_t node = 0; node < count; ++node)
    {
        // Read first so that the described transforms below can overwrite it. Without
        // readCurrentPose, a node the description does not mention keeps what CreateSkeletonPose
        // left there.
        if (readCurrentPose)
            reference[node] = LocalTransformOf(*kept[node].m_Transform);
        parts.m_DefaultPose->m_X[node] = LocalTransformOf(*kept[node].m_Transform);
    }
    for (size_t entry = 0; entry < description.m_Skeleton.size(); ++entry)
    {
        const SkeletonBone& bone = description.m_Skeleton[entry];
        // The first described bone stands for the top and is matched with node 0 alone. If the
        // names differ, as with "Hero" and "Hero(Clone)", the entry is dropped and not searched
        // for further down.
        if (entry == 0)
        {
            if (bone.m_Name == kept[0].m_Name)
                reference[0] = TransformOf(bone);
            continue;
        }
        // Starts at 1 so that a later entry cannot overwrite the top, and stops at the first
        // namesake.
        for (uint32_t node = 1; node < count; ++node)
            if (kept[node].m_Name == bone.m_Name)
            {
                reference[node] = TransformOf(bone);
                break;
            }
    }
    // Must follow all writes to the local pose, since the global pose is derived from it.
    SkeletonPoseComputeGlobal(skeleton, *parts.m_ReferencePose, *parts.m_GlobalReferencePose);
    return true;
}

// Per node, the human bone (body list) or finger bone (hand lists) mapped to it, -1 for none.
struct BoneMapping
{
    // Indexed by BoneList, then by node.
    std::vector<int32_t> m_Lists[3];
    // Also indexed by BoneList. Counts mapped nodes; slot 0 counts those of the body.
    int m_HandCounts[3] = {0, 0, 0};
};

BoneMapping MapBones(const NamedTransforms& kept, const HumanDescription& description)
{
    BoneMapping mapping;
    for (std::vector<int32_t>& list : mapping.m_Lists)
        list.assign(kept.size(), -1);
    for (const BoneEntry& bone : *gBoneTable)
    {
        const ::HumanBone* entry = FindHumanBone(description, bone.m_Name);
        if (entry == nullptr)
            continue;
        // There is no break, so every kept node with the name takes the bone, unlike FindNamed,
        // which stops at the first.
        for (size_t node = 0; node < kept.size(); ++node)
            if (kept[node].m_Name == entry->m_TransformName)
            {
                mapping.m_Lists[bone.m_List][node] = bone.m_Index;
                ++mapping.m_HandCounts[bone.m_List];
            }
    }
    return mapping;
}

bool IsMapped(const BoneMapping& mapping, size_t node)
{
    return mapping.m_Lists[0][node] >= 0 || mapping.m_Lists[1][node] >= 0 || mapping.m_Lists[2][node] >= 0;
}

// Overwrites the limits of the bone's axes with custom ones. A bone without an entry, custom
// limits, a node or axes keeps what it has. The description gives degrees: a limit of 40 is stored
// as about 0.698.
void ApplyLimit(const ::HumanBone* entry, int32_t humanNode, Skeleton& humanSkeleton)
{
    if (entry == nullptr || !entry->m_Limit.m_Custom || humanNode < 0 || humanSkeleton.m_Node[humanNode].m_AxesId < 0)
        return;
    Axes& axes = humanSkeleton.m_AxesArray[humanSkeleton.m_Node[humanNode].m_AxesId];
    axes.m_Limit.m_Min = FromVector3(entry->m_Limit.m_Min * kLimitDegreesToRadians, 0.0f);
    axes.m_Limit.m_Max = FromVector3(entry->m_Limit.m_Max * kLimitDegreesToRadians, 0.0f);
}

// Makes the reduced skeleton that holds only the hips' parent and the nodes between the hips and
// mapped bones, then the human that refers to it. Null means an allocation failed. The hips must
// be mapped to a kept node, which CheckHumanHierarchy establishes, because hipsNode is used as an
// index untested.
Human* BuildHuman(const NamedTransforms& kept, const HumanDescription& description, const BuildParts& parts, BlobAllocator& allocator)
{
    const Skeleton& avatar = *parts.m_Skeleton;
    const BoneMapping mapping = MapBones(kept, description);
    const std::vector<int32_t>& body = mapping.m_Lists[kBodyList];
    // The nodes from every mapped one up to the hips, both ends included.
    std::vector<bool> marked(kept.size(), false);
    uint32_t axesCount = 0;
    for (size_t node = 0; node < kept.size(); ++node)
    {
        // CheckDescription refuses a named transform shared by two bones, so this total matches
        // the axes numbers handed out further down, one per mapped node.
        for (const std::vector<int32_t>& list : mapping.m_Lists)
            axesCount += list[node] >= 0 ? 1 : 0;
        if (!IsMapped(mapping, node))
            continue;
        // Climbing stops at a marked node because the way up from there is marked already. Take
        // the chain Hips 1, Spine 2, Chest 3, Head 4 with Chest unmapped: Head marks 4 and 3 and
        // stops at 2. Chest is thus kept as a link, giving four marked nodes but three axes.
        for (int32_t up = int32_t(node); up >= 0 && !marked[size_t(up)]; up = avatar.m_Node[up].m_ParentId)
        {
            marked[size_t(up)] = true;
            if (body[size_t(up)] == kHips)
                break;
        }
    }
    int32_t hipsNode = -1;
    uint32_t markedCount = 0;
    for (size_t node = 0; node < kept.size(); ++node)
    {
        markedCount += marked[node] ? 1 : 0;
        if (body[node] == kHips && hipsNode < 0)
            hipsNode = int32_t(node);
    }
    // One more than the marked nodes, for the hips' parent at node 0.
    Skeleton* skeleton = CreateSkeleton(allocator, markedCount + 1, axesCount);
    if (skeleton == nullptr)
        return nullptr;
    const int32_t hipsParent = avatar.m_Node[hipsNode].m_ParentId;
    // Carrying the parent's hash lets the search below find node 0 as the parent of the hips
    // without a special case.
    skeleton->m_ID[0] = hipsParent >= 0 ? avatar.m_ID[hipsParent] : 0u;
    skeleton->m_Node[0].m_ParentId = -1;
    skeleton->m_Node[0].m_AxesId = -1;
    uint32_t next = 1;
    int32_t nextAxes = 0;
    for (size_t node = 0; node < kept.size(); ++node)
    {
        if (!marked[node])
            continue;
        const int32_t parent = avatar.m_Node[node].m_ParentId;
        skeleton->m_ID[next] = avatar.m_ID[node];
        skeleton->m_Node[next].m_ParentId = -1;
        // Parents are matched by path hash because the human skeleton is numbered afresh.
        // Searching the earlier nodes suffices, as parents come first. In the example above, Hips,
        // Spine, Chest and Head become nodes 1 to 4 with parents 0 to 3.
        for (uint32_t earlier = 0; parent >= 0 && earlier < next; ++earlier)
            if (skeleton->m_ID[earlier] == avatar.m_ID[parent])
            {
                skeleton->m_Node[next].m_ParentId = int32_t(earlier);
                break;
            }
        // A node that is only a link gets no axes. The example yields 0, 1, -1 and 2.
        skeleton->m_Node[next].m_AxesId = IsMapped(mapping, node) ? nextAxes++ : -1;
        ++next;
    }
    SkeletonPose* pose = CreateSkeletonPose(*skeleton, allocator);
    // A working pose for the axes setup; it is not attached to the human here.
    SkeletonPose* global = CreateSkeletonPose(*skeleton, allocator);
    if (pose == nullptr || global == nullptr)
        return nullptr;
    Human* human = CreateHuman(skeleton, pose, 0, axesCount, allocator);
    if (human == nullptr)
        return nullptr;
    Hand* hands[2] = {nullptr, nullptr};
    // A hand is made only if at least one of its fingers is mapped, so a null entry means no hand
    // and not a failed allocation.
    for (int side = 0; side < 2; ++side)
        if (mapping.m_HandCounts[kLeftHandList + side] > 0 && (hands[side] = CreateHand(allocator)) == nullptr)
            return nullptr;
    human->m_LeftHand.Set(hands[0]);
    human->m_HasLeftHand = hands[0] != nullptr;
    human->m_RightHand.Set(hands[1]);
    human->m_HasRightHand = hands[1] != nullptr;
    for (size_t node = 0; node < kept.size(); ++node)
    {
        // The human's bone lists hold node numbers of the human skeleton, while the mapping uses
        // those of the avatar's. The path hash translates between them.
        const int32_t humanNode = SkeletonFindNode(*skeleton, avatar.m_ID[node]);
        if (body[node] >= 0)
            human->m_HumanBoneIndex[body[node]] = humanNode;
        for (int side = 0; side < 2; ++side)
            if (hands[side] != nullptr && mapping.m_Lists[kLeftHandList + side][node] >= 0)
                hands[side]->m_HandBoneIndex[mapping.m_Lists[kLeftHandList + side][node]] = humanNode;
    }
    human->m_ArmTwist = description.m_ArmTwist;
    human->m_ForeArmTwist = description.m_ForeArmTwist;
    human->m_UpperLegTwist = description.m_UpperLegTwist;
    human->m_LegTwist = description.m_LegTwist;
    human->m_ArmStretch = description.m_ArmStretch;
    human->m_LegStretch = description.m_LegStretch;
    human->m_FeetSpacing = description.m_FeetSpacing;
    human->m_HasTDoF = description.m_HasTranslationDoF;

    // The pose has to be filled before the axes are set up from it. The copy also gives node 0 the
    // placement of the hips' parent, which the next line replaces with a default transform.
    SkeletonPoseCopyById(avatar, *parts.m_GlobalReferencePose, *skeleton, *global);
    global->m_X[0] = xform();
    FoldMissingBoneMass(*human);
    HumanSetupAxes(*human, *global);

    // Runs after HumanSetupAxes so that custom limits are the last values written. Finger bones of
    // a hand that was not made are passed over.
    for (const BoneEntry& bone : *gBoneTable)
    {
        const ::HumanBone* entry = FindHumanBone(description, bone.m_Name);
        if (bone.m_List == kBodyList)
            ApplyLimit(entry, human->m_HumanBoneIndex[bone.m_Index], *skeleton);
        else if (const Hand* hand = hands[bone.m_List - kLeftHandList])
            ApplyLimit(entry, hand->m_HandBoneIndex[bone.m_Index], *skeleton);
    }
    return human;
}

// The chain from node 0 down to the root-motion node, each node the previous one's child.
Skeleton* BuildRootMotionSkeleton(const Skeleton& avatar, int32_t rootMotionNode, BlobAllocator& allocator)
{
    // Inserting at the front turns the climb round. For node 7 below 3 below 0 the chain is 0, 3,
    // 7, and the new parents are -1, 0, 1.
    std::vector<int32_t> chain;
    for (int32_t node = rootMotionNode; node >= 0; node = avatar.m_Node[node].m_ParentId)
        chain.insert(chain.begin(), node);
    Skeleton* skeleton = CreateSkeleton(allocator, uint32_t(chain.size()), 0);
    // The null test in the condition lets a failed allocation fall through to the return.
    for (size_t i = 0; skeleton != nullptr && i < chain.size(); ++i)
    {
        skeleton->m_ID[i] = avatar.m_ID[chain[i]];
        skeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
        skeleton->m_Node[i].m_AxesId = -1;
    }
    return skeleton;
}

// Step 3: the constant from the kept transforms, handed to the avatar.
bool BuildConstant(Avatar& avatar, const NamedTransforms& kept, const HumanDescription& description, bool humanoid, bool readCurrentPose)
{
    // Everything below lives in this allocator and goes with it on return, which is why the avatar
    // must take a copy.
    BlobAllocator allocator(kMemAnimation, kAvatarBuilderBlockSize);
    Avatar::PathTable paths;
    BuildParts parts;
    if (!BuildSkeleton(kept, description, readCurrentPose, paths, allocator, parts))
        return false;
    // A build has either a human or a root-motion node, not both. For a non-humanoid, a
    // root-motion name that is not among the kept transforms leaves -1 and no root motion, without
    // an error here.
    Human* human = nullptr;
    Skeleton* rootMotionSkeleton = nullptr;
    int32_t rootMotionNode = -1;
    xform rootMotionX;
    if (humanoid)
    {
        if ((human = BuildHuman(kept, description, parts, allocator)) == nullptr)
            return false;
    }
    else if (!description.m_RootMotionBoneName.empty() && (rootMotionNode = FindNamed(kept, description.m_RootMotionBoneName)) >= 0)
    {
        // Taken from the global pose, so it includes all kept ancestors and not just the node's
        // own local transform.
        rootMotionX = parts.m_GlobalReferencePose->m_X[rootMotionNode];
        if ((rootMotionSkeleton = BuildRootMotionSkeleton(*parts.m_Skeleton, rootMotionNode, allocator)) == nullptr)
            return false;
    }
    AvatarConstant* constant = CreateAvatarConstant(parts.m_Skeleton, parts.m_ReferencePose, parts.m_DefaultPose, human, rootMotionSkeleton,
                                                    rootMotionNode, rootMotionX, allocator);
    if (constant == nullptr)
        return false;
    // The root-motion pose is attached afterwards because CreateAvatarConstant takes only the
    // skeleton. It holds local transforms, copied from the reference pose by path hash.
    if (rootMotionSkeleton != nullptr)
    {
        SkeletonPose* rootMotionPose = CreateSkeletonPose(*rootMotionSkeleton, allocator);
        if (rootMotionPose == nullptr)
            return false;
        SkeletonPoseCopyById(*parts.m_Skeleton, *parts.m_ReferencePose, *rootMotionSkeleton, *rootMotionPose);
        constant->m_RootMotionSkeletonPose.Set(rootMotionPose);
    }
    // BuildSkeleton wrote one name hash per node, so the skeleton's count is the array's length
    // too.
    constant->m_SkeletonNameIDCount = parts.m_Skeleton->m_Count;
    constant->m_SkeletonNameIDArray.Set(parts.m_NameIDs);
    // Comes last, so that every earlier failure returns before the avatar is touched.
    avatar.SetAvatarConstant(constant, paths);
    return true;
}

TolvaStr Problem(const Tolva::GameObject& gameObject, const TolvaStr& problem)
{
    return Format("AvatarBuilder '%s': %s", gameObject.GetName(), problem.c_str());
}
} // namespace

namespace AvatarBuilder
{
// A second call does nothing while the table exists.
void InitializeStaticTables()
{
    if (gBoneTable != nullptr)
        return;
    gBoneTable = TOLVA_NEW(std::vector<BoneEntry>, kMemAnimation)();
    for (int bone = 0; bone < HumanTrait::kBoneCount; ++bone)
    {
        const BoneList list = bone < HumanTrait::kLeftHandFirstBone    ? kBodyList
                              : bone < HumanTrait::kRightHandFirstBone ? kLeftHandList
                                                                       : kRightHandList;
        // With left fingers at 24 to 38 and right fingers at 39 to 53, bone 24 becomes left 0 and
        // bone 52 becomes right 13.
        const int first = list == kBodyList ? 0 : list == kLeftHandList ? int(HumanTrait::kLeftHandFirstBone) : int(HumanTrait::kRightHandFirstBone);
        gBoneTable->push_back(BoneEntry{HumanTrait::BoneName(bone), list, bone - first});
    }
}

void CleanupStaticTables()
{
    TOLVA_DELETE(gBoneTable, kMemAnimation);
    // Resetting to null lets the tables be made again and makes BuildAvatar report a problem in
    // the meantime.
    gBoneTable = nullptr;
}

// Returns an empty string on success, otherwise the problem with the game object's name in front.
TolvaStr BuildAvatar(Avatar& avatar, Tolva::GameObject& gameObject, const HumanDescription& description, int avatarType,
                     const AvatarBuilderOptions& options)
{
    ProfilerAutoSample marker(&gAvatarBuilderBuildAvatarMarker);
    // Tested before anything else because BoneName dereferences the table.
    if (gBoneTable == nullptr)
        return Problem(gameObject, "the avatar builder's tables are not initialised");
    Transform* root = gameObject.QueryComponentTransform();
    if (root == nullptr)
        return Problem(gameObject, "the game object has no Transform");
    const bool humanoid = avatarType == kHumanoid;
    if (humanoid)
    {
        const TolvaStr problem = CheckDescription(description);
        if (!problem.empty())
            return Problem(gameObject, problem);
    }
    const std::vector<TolvaStr> noFilter;
    NamedTransforms all;
    // Paths start from the top of the whole hierarchy, not from the game object, which may sit
    // deeper. No filter is given, so the list holds at least the game object's own transform.
    Gather(*root, CalculateTransformPath(*root, &root->GetRoot()), noFilter, all);
    if (humanoid)
    {
        // Not tested for null: CheckDescription has returned already if a required bone lacks an
        // entry, and the hips are taken to be one.
        const ::HumanBone* hips = FindHumanBone(description, BoneName(kHips));
        if (FindNamed(all, hips->m_TransformName) < 0)
            return Problem(gameObject, Format("Transform '%s' for human bone '%s' not found", hips->m_TransformName.c_str(), BoneName(kHips).c_str()));
    }
    else if (avatarType == kGeneric && !description.m_RootMotionBoneName.empty() && FindNamed(all, description.m_RootMotionBoneName) < 0)
        return Problem(gameObject, Format("Cannot find root motion transform '%s'", description.m_RootMotionBoneName.c_str()));

    std::vector<TolvaStr> filter;
    // If the description lists no skeleton the filter stays empty, and all transforms are kept
    // even with this option set.
    if (options.describedTransformsOnly)
        for (const SkeletonBone& bone : description.m_Skeleton)
            filter.push_back(bone.m_Name);
    NamedTransforms kept;
    if (filter.empty())
        kept = all;
    else
        Gather(*root, all[0].m_Path, filter, kept);
    // Looks at the kept list, so a bone whose transform exists but was filtered out is reported
    // here.
    if (humanoid)
    {
        const TolvaStr problem = CheckHumanHierarchy(description, kept, *root);
        if (!problem.empty())
            return Problem(gameObject, problem);
    }
    // BuildSkeleton reads the first kept transform, so an empty list must stop here.
    if (kept.empty())
        return Problem(gameObject, "no transform of the game object is described in the HumanDescription Skeleton");
    // BuildConstant returns false only when an allocation fails, hence the fixed message.
    if (!BuildConstant(avatar, kept, description, humanoid, options.readCurrentPose))
        return Problem(gameObject, "out of memory for the avatar constant");
    return TolvaStr();
}
}
