/*
 * Connects an animator's values to the scene objects they drive, and takes those links apart
 * again. The hierarchy is walked once into path hashes, which are matched against the avatar's
 * skeleton and the paths of an animation set's bindings; the results are records of transforms,
 * floats and object references plus a value description with defaults. One pair of create
 * functions works on a full hierarchy, the Optimized pair on a root whose children stand for
 * skeleton nodes by name. Avatar bindings come first in the Optimized pair, as the generic ones
 * read their exposed list. Each record registers itself for destroy events on its objects, so it
 * must be released through its Destroy function.
 */
#include "Runtime/Animation/Animator/AnimatorBindings.h"

#include "Runtime/Animation/Bindings/AnimationSetBinding.h"
#include "Runtime/Animation/Animator/AnimatorWriteBack.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Animation/Bindings/AnimationClassIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/kinetra/AvatarConstant.h"
#include "Runtime/kinetra/ControllerConstant.h"
#include "Runtime/kinetra/Human.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"
#include "Runtime/kinetra/SkeletonValueArray.h"
#include "Runtime/kinetra/ValueArray.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace kinetra;

namespace
{
// Absolute tolerance per component, not relative to the value's size: against a constant of 1, a
// current value of 1.000005 counts as equal and 1.0001 does not.
const float kTrimTolerance = 0.00001f;

// One transform below (or at) the animator's root, in depth-first order, parents first.
struct HierarchyEntry
{
    // Hash of the path relative to the root, such as "Hips/Spine"; 0 is reserved for the root
    // itself.
    uint32_t    m_Path = 0;
    Transform*  m_Transform = nullptr;
    // Node of the avatar's skeleton with the same path, -1 when there is no such node or no
    // skeleton was given to the walk.
    int32_t     m_SkeletonIndex = -1;
};
typedef dynamic_array<HierarchyEntry> HierarchyEntries;

const Skeleton* AvatarSkeleton(const AvatarConstant* avatar)
{
    return avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
}

// register: the running CRC of the transform's path (the root's is the initial register, so a
// child of the root hashes its bare name).
void WalkBelow(Transform& transform, uint32_t crcRegister, bool isRoot, const Skeleton* skeleton, HierarchyEntries& out)
{
    // The entry is pushed before the recursion into the children, which is what puts parents first
    // in the list.
    HierarchyEntry entry;
    entry.m_Path = isRoot ? 0u : CRC32Finish(crcRegister);
    entry.m_Transform = &transform;
    entry.m_SkeletonIndex = skeleton != nullptr ? SkeletonFindNode(*skeleton, entry.m_Path) : -1;
    out.push_back(entry);
    // The separator goes in only below the root, so the hashed text never starts with a slash:
    // root, child "Hips" and grandchild "Spine" give 0, the hash of "Hips" and the hash of
    // "Hips/Spine".
    const uint32_t prefix = isRoot ? crcRegister : CRC32Update(crcRegister, "/", 1);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        const char* name = child.GetName();
        // Carrying the unfinished register down means only the child's own name is hashed at each
        // level, not the whole path again.
        WalkBelow(child, CRC32Update(prefix, name, std::strlen(name)), false, skeleton, out);
    }
}

void WalkHierarchy(Transform& root, const Skeleton* skeleton, HierarchyEntries& out)
{
    WalkBelow(root, CRC32Finish(0), true, skeleton, out);
}

// Linear search that returns the first match, so of siblings with equal names, which share a path
// hash, the one earlier in the walk is found. The pointer refers into the list and is valid only
// while the list isn't changed.
const HierarchyEntry* FindEntry(const HierarchyEntries& entries, uint32_t path)
{
    for (const HierarchyEntry& entry : entries)
        if (entry.m_Path == path)
            return &entry;
    return nullptr;
}

// Per rig node, the human skeleton node it maps to is a body or finger bone.
dynamic_array<bool> HumanBoneNodes(const AvatarConstant& avatar, uint32_t nodeCount)
{
    // Sized to nodeCount before any early return, so callers may index the result by rig node even
    // for an avatar without a human, where every entry is false.
    dynamic_array<bool> bones(kMemTempAlloc);
    bones.resize_initialized(nodeCount, false);
    const Human* human = avatar.m_Human.Get();
    const int32_t* toRig = avatar.m_HumanSkeletonIndexArray.Get();
    if (human == nullptr || toRig == nullptr)
        return bones;
    // Translates a human skeleton node to a rig node and marks it. Both the input and the mapped
    // index are range checked, so unmapped bones given as negative numbers are skipped.
    auto mark = [&](int32_t humanNode) {
        if (humanNode < 0 || uint32_t(humanNode) >= avatar.m_HumanSkeletonIndexCount)
            return;
        const int32_t rig = toRig[humanNode];
        if (rig >= 0 && uint32_t(rig) < nodeCount)
            bones[size_t(rig)] = true;
    };
    for (int32_t node : human->m_HumanBoneIndex.m_Data)
        mark(node);
    for (const Hand* hand : { human->m_LeftHand.Get(), human->m_RightHand.Get() })
        if (hand != nullptr)
            for (int32_t node : hand->m_HandBoneIndex.m_Data)
                mark(node);
    return bones;
}

// The rig node of the first human bone that has one, -1 for none.
int32_t FirstHumanBoneNode(const AvatarConstant& avatar, uint32_t nodeCount)
{
    const Human* human = avatar.m_Human.Get();
    const int32_t* toRig = avatar.m_HumanSkeletonIndexArray.Get();
    if (human == nullptr || toRig == nullptr)
        return -1;
    // Takes the first usable bone in the order of the bone index array, which need not be the
    // lowest rig node.
    for (int32_t node : human->m_HumanBoneIndex.m_Data)
    {
        if (node < 0 || uint32_t(node) >= avatar.m_HumanSkeletonIndexCount)
            continue;
        const int32_t rig = toRig[node];
        if (rig >= 0 && uint32_t(rig) < nodeCount)
            return rig;
    }
    return -1;
}

// Registers the callback at most once per object and user. The same transform often appears in
// several bindings, for instance for position, rotation and scale, and a single event clears all
// of them.
void Subscribe(Object* object, EventCallback callback, void* user)
{
    if (object != nullptr && !object->HasEvent(callback, user))
        object->AddEvent(callback, user);
}

// Counterpart of Subscribe; the HasEvent test lets the destroy loops visit the same object several
// times, or one that was never subscribed.
void Unsubscribe(Object* object, EventCallback callback, void* user)
{
    if (object != nullptr && object->HasEvent(callback, user))
        object->RemoveEvent(callback, user);
}

// Clears each pointer to an object about to be destroyed, so that later users of the record see
// null instead of a dangling pointer. The slots themselves stay, since they are indexed by
// skeleton node. Other event codes are ignored.
void AvatarBindingsEvent(void* user, void* sender, int code)
{
    if (code != kWillDestroyEvent)
        return;
    AnimatorAvatarBindings& bindings = *static_cast<AnimatorAvatarBindings*>(user);
    for (uint32_t i = 0; i < bindings.m_SkeletonNodeCount; ++i)
        if (bindings.m_Transforms[i] == sender)
            bindings.m_Transforms[i] = nullptr;
    for (uint32_t i = 0; i < bindings.m_ExposedCount; ++i)
        if (bindings.m_Exposed[i].m_Transform == sender)
            bindings.m_Exposed[i].m_Transform = nullptr;
}

// A destroyed transform's record keeps its attribute: the values after it stay where they are.
void GenericBindingsEvent(void* user, void* sender, int code)
{
    if (code != kWillDestroyEvent)
        return;
    AnimatorGenericBindings& bindings = *static_cast<AnimatorGenericBindings*>(user);
    // No early exit after a match: one transform can own several records, several writes and also
    // be the target of bound floats or references.
    for (uint32_t i = 0; i < bindings.m_TransformCount; ++i)
        if (bindings.m_Transforms[i].m_Transform == sender)
            bindings.m_Transforms[i].m_Transform = nullptr;
    for (uint32_t i = 0; i < bindings.m_WriteCount; ++i)
        if (bindings.m_WriteTransforms[i] == sender)
            bindings.m_WriteTransforms[i] = nullptr;
    // Resetting the whole record returns the slot to the unbound state while the slots after it
    // keep their numbers.
    for (uint32_t i = 0; i < bindings.m_FloatCount; ++i)
        if (bindings.m_Floats[i].targetObject == sender)
            bindings.m_Floats[i] = AnimationBoundValue();
    for (uint32_t i = 0; i < bindings.m_ReferenceCount; ++i)
        if (bindings.m_References[i].targetObject == sender)
            bindings.m_References[i] = AnimationBoundValue();
}

// Makes a pose with room for count transforms whose contents the caller fills in. A count of 0
// gives a valid, empty pose; on failure null is returned and the half-made pose is freed.
SkeletonPose* CreatePose(uint32_t count, RuntimeAllocator& allocator)
{
    SkeletonPose* pose = AllocateRecord<SkeletonPose>(allocator);
    if (pose == nullptr)
        return nullptr;
    xform* transforms = AllocateArray<xform>(allocator, count);
    if (count != 0 && transforms == nullptr)
    {
        allocator.Deallocate(pose);
        return nullptr;
    }
    pose->m_Count = count;
    pose->m_X.Set(transforms);
    return pose;
}

void DestroyPose(SkeletonPose* pose, RuntimeAllocator& allocator)
{
    if (pose == nullptr)
        return;
    // The transform array is a separate allocation and has to go before the pose that holds its
    // pointer.
    allocator.Deallocate(pose->m_X.Get());
    allocator.Deallocate(pose);
}

// The number of constant bindings' values a bound target already holds, counted from the end:
// every binding from the result onward equals its target's current value. current(i, attribute)
// gives binding i's target's value, no values for an unbound one.
template<class Current>
uint32_t TrimConstantBindings(const AnimationSetBindings& set, Current current)
{
    // Animated bindings come first in the set and are never trimmed, so the smallest possible
    // result is their count.
    uint32_t result = set.m_AnimatedTransformCount;
    const float* constant = set.m_ConstantValues;
    const float* constantsEnd = set.m_ConstantValues + set.m_ConstantValueCount;
    for (uint32_t i = set.m_AnimatedTransformCount; i < set.m_TransformBindingCount; ++i)
    {
        const uint32_t attribute = set.m_TransformBindings[i].m_Attribute;
        // Constants are packed without gaps, four floats for a rotation and three for everything
        // else, so the size must be right for each binding or all later ones would be read from
        // the wrong place.
        const uint32_t size = attribute == kBindTransformRotation ? 4 : 3;
        if (constant + size > constantsEnd)
            return set.m_TransformBindingCount;   // constants missing: keep every binding
        const TransformValue value = current(i, attribute);
        // A binding without a current value cannot hold the result back: it drives nothing, so it
        // may be trimmed with the others.
        if (value.m_Count != 0)
        {
            for (uint32_t c = 0; c < size; ++c)
                if (c >= value.m_Count || std::fabs(value.m_Values[c] - constant[c]) > kTrimTolerance)
                {
                    // Only the component loop ends here; the outer scan goes on, and the last
                    // binding that differs decides. With 5 animated bindings and constants 5 to 8,
                    // where only 6 differs, the result is 7: binding 5 is kept although it
                    // matches, 7 and 8 are dropped.
                    result = i + 1;
                    break;
                }
        }
        constant += size;
    }
    return result;
}

// Every parameter type is turned into a float, because the value is stored in a float curve slot:
// an int 3 becomes 3.0, a set bool or trigger 1.0. Missing defaults and out-of-range indices give
// 0. The caller must have checked that the controller has m_Values.
float ParameterDefault(const ControllerConstant& controller, uint32_t parameter)
{
    const ValueArray* defaults = controller.m_DefaultValues.Get();
    const ValueConstant& value = controller.m_Values->m_ValueArray[parameter];
    if (defaults == nullptr)
        return 0.0f;
    switch (value.m_Type)
    {
        case kFloatType: return value.m_Index < defaults->m_FloatCount ? defaults->m_FloatValues[value.m_Index] : 0.0f;
        case kIntType:   return value.m_Index < defaults->m_IntCount ? float(defaults->m_IntValues[value.m_Index]) : 0.0f;
        case kBoolType:
        case kTriggerType: return value.m_Index < defaults->m_BoolCount && defaults->m_BoolValues[value.m_Index] ? 1.0f : 0.0f;
        default:         return 0.0f;
    }
}

// A layer without a mask, or with an empty one, affects the whole body and so the root. With a
// mask, the root motion path must be listed with a weight above 0; a path that is not listed
// counts as masked out.
bool LayerAffectsRoot(const LayerConstant* layer, uint32_t rootMotionPath)
{
    const SkeletonMask* mask = layer != nullptr ? layer->m_SkeletonMask.Get() : nullptr;
    if (mask == nullptr || mask->m_Count == 0)
        return true;
    for (uint32_t e = 0; e < mask->m_Count; ++e)
        if (mask->m_Data[e].m_PathHash == rootMotionPath)
            return mask->m_Data[e].m_Weight > 0.0f;
    return false;
}

// Falls back to 0, the hash the walk gives the root itself, when there is no skeleton or the root
// motion bone index is out of range.
uint32_t RootMotionPath(const AvatarConstant* avatar)
{
    const Skeleton* skeleton = AvatarSkeleton(avatar);
    if (skeleton == nullptr || avatar->m_RootMotionBoneIndex < 0 || uint32_t(avatar->m_RootMotionBoneIndex) >= skeleton->m_Count)
        return 0;
    return skeleton->m_ID[avatar->m_RootMotionBoneIndex];
}

// The used value description, its defaults, the skeleton value map and the layer flags.
// nodes: the skeleton node of each kept transform binding (-1 for none).
bool BuildValueBinding(const AnimationSetBindings& set, uint32_t usedValueCount, uint32_t kept, const int32_t* nodes,
                       const AvatarConstant* avatar, const ControllerConstant* controller, AnimatorGenericBindings& out,
                       RuntimeAllocator& allocator)
{
    // Parts are stored in out as soon as they are made, so a false return may leave it half
    // filled; the caller then releases it with DestroyGenericBindings.
    AnimatorValueBinding& binding = out.m_ValueBinding;
    binding.m_Avatar = avatar;
    binding.m_Controller = controller;
    binding.m_AnimationSet = set.m_AnimationSet;
    binding.m_Values = CopyValueArrayConstant(*set.m_AnimationSet->m_Values, usedValueCount, allocator);
    if (binding.m_Values == nullptr || (binding.m_DefaultValues = CreateValueArray(*binding.m_Values, allocator)) == nullptr)
        return false;
    const Skeleton* skeleton = AvatarSkeleton(avatar);
    if (skeleton != nullptr && skeleton->m_Count != 0)
    {
        // Three slots per skeleton node, one per value kind: 0 for position, 1 for rotation, 2 for
        // scale. A slot holds the value's index within its kind, or -1 if no kept binding drives
        // it.
        binding.m_SkeletonValueMap = AllocateArray<int32_t>(allocator, size_t(skeleton->m_Count) * 3);
        if (binding.m_SkeletonValueMap == nullptr)
            return false;
        std::fill(binding.m_SkeletonValueMap, binding.m_SkeletonValueMap + size_t(skeleton->m_Count) * 3, -1);
        int32_t next[3] = { 0, 0, 0 };
        for (uint32_t t = 0; t < kept; ++t)
        {
            const int kind = TransformValueKind(set.m_TransformBindings[t].m_Attribute);
            if (kind < 0)
                continue;
            // The counter advances even for a binding without a node, because its value still
            // takes up a place. Position, rotation and position bindings get the indices 0, 0 and
            // 1; if the last one is on node 4, slot 4 * 3 + 0 receives 1.
            const int32_t index = next[kind]++;
            if (nodes[t] >= 0 && uint32_t(nodes[t]) < skeleton->m_Count)
                binding.m_SkeletonValueMap[size_t(nodes[t]) * 3 + size_t(kind)] = index;
        }
    }
    if (controller != nullptr && controller->m_LayerCount != 0)
    {
        binding.m_LayerCount = controller->m_LayerCount;
        if ((binding.m_LayerAffectsRoot = AllocateArray<bool>(allocator, controller->m_LayerCount)) == nullptr)
            return false;
        // Worked out once, as the path depends only on the avatar and is the same for every layer.
        const uint32_t rootMotionPath = RootMotionPath(avatar);
        for (uint32_t l = 0; l < controller->m_LayerCount; ++l)
            binding.m_LayerAffectsRoot[l] = LayerAffectsRoot(controller->m_LayerArray[l].Get(), rootMotionPath);
    }
    return true;
}

// The transform values' defaults come from the bound transforms, or from defaultPose through the
// skeleton value map when it is given.
void ReadGenericDefaults(const AnimationSetBindings& set, const ControllerConstant* controller, const SkeletonPose* defaultPose,
                         AnimatorGenericBindings& out)
{
    // Runs after the values are bound and the value map is built, because it reads through both.
    // Slots that nothing below writes keep what CreateValueArray put there.
    ValueArray& defaults = *out.m_ValueBinding.m_DefaultValues;
    const int32_t* map = out.m_ValueBinding.m_SkeletonValueMap;
    if (defaultPose == nullptr)
        ReadTransformValues(out.m_TransformCount, defaults, out.m_Transforms);
    else if (map != nullptr)
        SkeletonPoseToValueArray(std::min(defaultPose->m_Count, AvatarSkeleton(out.m_ValueBinding.m_Avatar)->m_Count), *defaultPose,
                                 reinterpret_cast<const SkeletonBinding*>(map), defaults);
    // Unbound slots are skipped rather than cleared, and bounding by both counts keeps the write
    // inside the defaults array.
    for (uint32_t i = 0; i < out.m_FloatCount && i < defaults.m_FloatCount; ++i)
        if (out.m_Floats[i].valueKind != kBoundValueUnbound)
            defaults.m_FloatValues[i] = GenericAnimationBindingCache::GetBoundFloat(out.m_Floats[i]);
    for (uint32_t i = 0; i < out.m_ReferenceCount && i < defaults.m_IntCount; ++i)
        if (out.m_References[i].valueKind != kBoundValueUnbound)
            defaults.m_IntValues[i] = GenericAnimationBindingCache::GetBoundPPtr(out.m_References[i]);
    const AnimationSet& animationSet = *set.m_AnimationSet;
    if (controller == nullptr || controller->m_Values.IsNull() || animationSet.m_ParameterCurveMap == nullptr)
        return;
    const uint32_t parameters = std::min(controller->m_Values->m_Count, animationSet.m_ParameterCount);
    // Comes after the bound floats, so a slot that is mapped to a controller parameter ends up
    // with the parameter's default and not the value read from the scene. A negative map entry
    // means the parameter has no curve.
    for (uint32_t p = 0; p < parameters; ++p)
    {
        const int32_t f = animationSet.m_ParameterCurveMap[p];
        if (f >= 0 && uint32_t(f) < defaults.m_FloatCount)
            defaults.m_FloatValues[f] = ParameterDefault(*controller, p);
    }
}

// target(path) gives the transform a binding's path binds on, null for none.
template<class Target>
void BindValues(const GenericBinding* bindings, uint32_t count, AnimationBoundValue* out, Target target, bool references)
{
    // Record i always belongs to binding i. Bindings whose path finds no transform are skipped,
    // not compacted, since the values are matched by position.
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    if (cache == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = target(bindings[i].path);
        if (transform == nullptr)
            continue;
        if (references)
            cache->BindGenericPPtr(bindings[i], *transform, out[i]);
        else
            cache->BindGenericFloat(bindings[i], *transform, out[i]);
        // Discards whatever a failed bind may have left in the record, such as a target object
        // that would otherwise be subscribed to later.
        if (out[i].valueKind == kBoundValueUnbound)
            out[i] = AnimationBoundValue();
    }
}
}

namespace
{
// The record of a set with values; null (logged when memory ran out) otherwise.
AnimatorGenericBindings* NewGenericBindings(const AnimationSetBindings& set, RuntimeAllocator& allocator)
{
    AnimatorGenericBindings* out = AllocateRecord<AnimatorGenericBindings>(allocator);
    if (out == nullptr)
        ErrorString("Out of animation memory for an animator's value bindings");
    // A set without values gives null without an error message; only a failed allocation is
    // logged.
    if (out == nullptr || set.m_AnimationSet == nullptr || set.m_AnimationSet->m_Values == nullptr)
    {
        allocator.Deallocate(out);
        return nullptr;
    }
    return out;
}

// The float and object-reference records of the set's values; false when memory runs out.
bool AllocateBoundValues(const AnimationSetBindings& set, AnimatorGenericBindings& out, RuntimeAllocator& allocator)
{
    // The counts are set before the allocations are checked, so after a failure a count may be
    // non-zero while its array is null. That is why DestroyGenericBindings tests the arrays as
    // well.
    out.m_FloatCount = set.m_FloatBindingCount;
    out.m_Floats = AllocateArray<AnimationBoundValue>(allocator, set.m_FloatBindingCount);
    out.m_ReferenceCount = set.m_ReferenceBindingCount;
    out.m_References = AllocateArray<AnimationBoundValue>(allocator, set.m_ReferenceBindingCount);
    return (out.m_FloatCount == 0 || out.m_Floats != nullptr) && (out.m_ReferenceCount == 0 || out.m_References != nullptr);
}

// The values bound on target's transforms, the value binding of the kept transform bindings
// (nodes: their skeleton nodes), every bound object followed and the defaults read (the
// transform values' from defaultPose when given); null (logged, freed) when memory ran out.
template<class Target>
AnimatorGenericBindings* FinishGenericBindings(const AnimationSetBindings& set, const AvatarConstant* avatar, const ControllerConstant* controller,
                                               uint32_t kept, uint32_t usedValues, const int32_t* nodes, Target target,
                                               const SkeletonPose* defaultPose, bool built, AnimatorGenericBindings* out,
                                               RuntimeAllocator& allocator)
{
    // built carries the outcome of the caller's allocations. If one failed, nothing is bound and
    // control goes straight to the shared clean-up below.
    if (built)
    {
        BindValues(set.m_FloatBindings, set.m_FloatBindingCount, out->m_Floats, target, false);
        BindValues(set.m_ReferenceBindings, set.m_ReferenceBindingCount, out->m_References, target, true);
        built = BuildValueBinding(set, usedValues, kept, nodes, avatar, controller, *out, allocator);
    }
    if (!built)
    {
        ErrorString("Out of animation memory for an animator's value bindings");
        DestroyGenericBindings(out, allocator);
        return nullptr;
    }
    // Subscribing starts only after the last step that can fail. The write transforms need no loop
    // of their own, as they are the same objects as in these records and the event handler clears
    // both lists.
    for (uint32_t t = 0; t < out->m_TransformCount; ++t)
        Subscribe(out->m_Transforms[t].m_Transform, GenericBindingsEvent, out);
    for (uint32_t i = 0; i < out->m_FloatCount; ++i)
        Subscribe(out->m_Floats[i].targetObject, GenericBindingsEvent, out);
    for (uint32_t i = 0; i < out->m_ReferenceCount; ++i)
        Subscribe(out->m_References[i].targetObject, GenericBindingsEvent, out);
    ReadGenericDefaults(set, controller, defaultPose, *out);
    return out;
}
}

// Having a human isn't enough: its skeleton must exist and contain nodes. A true result therefore
// also means that avatar is not null.
bool IsHumanAvatar(const AvatarConstant* avatar)
{
    if (avatar == nullptr)
        return false;
    const Human* human = avatar->m_Human.Get();
    return human != nullptr && !human->m_Skeleton.IsNull() && human->m_Skeleton->m_Count != 0;
}

// Binds the human part of the skeleton to the transforms under root and reads their default pose.
// A null avatar, or one without a skeleton, still gives a valid record with no nodes; null is
// returned only when memory runs out.
AnimatorAvatarBindings* CreateAvatarBindings(Transform& root, const AvatarConstant* avatar, RuntimeAllocator& allocator)
{
    AnimatorAvatarBindings* bindings = AllocateRecord<AnimatorAvatarBindings>(allocator);
    if (bindings == nullptr)
    {
        ErrorString("Out of animation memory for an animator's skeleton bindings");
        return nullptr;
    }
    const Skeleton* skeleton = AvatarSkeleton(avatar);
    const uint32_t count = skeleton != nullptr ? skeleton->m_Count : 0;
    bindings->m_SkeletonNodeCount = count;
    // Nodes that match no transform are never written below, yet are tested for null afterwards,
    // so this code relies on AllocateArray returning cleared entries.
    bindings->m_Transforms = AllocateArray<Transform*>(allocator, count);
    bindings->m_DefaultPose = CreatePose(count, allocator);
    if ((count != 0 && bindings->m_Transforms == nullptr) || bindings->m_DefaultPose == nullptr)
    {
        ErrorString("Out of animation memory for an animator's skeleton bindings");
        DestroyAvatarBindings(bindings, allocator);
        return nullptr;
    }
    if (Tolva::GameObject* gameObject = root.GetGameObjectPtr())
        bindings->m_RootGameObjectID = gameObject->GetInstanceID();
    if (count != 0)
    {
        HierarchyEntries entries(kMemTempAlloc);
        WalkHierarchy(root, skeleton, entries);
        // Only the human bones and the chain above the first one are bound here; every other
        // transform is driven through the generic bindings.
        dynamic_array<bool> marked = HumanBoneNodes(*avatar, count);
        // Climbs from the first human bone to the skeleton's root, marking each node: from node 5
        // with parent 2, whose parent is 0, it marks 5, 2 and 0. Without a human the start is -1,
        // nothing is marked and no transform is bound.
        for (int32_t node = FirstHumanBoneNode(*avatar, count); node >= 0;)
        {
            marked[size_t(node)] = true;
            const int32_t parent = skeleton->m_Node[size_t(node)].m_ParentId;
            // Accepting only a parent with a smaller index makes the number fall at every step, so
            // the loop ends even on a malformed parent chain.
            node = parent < node ? parent : -1;     // parents come before their children
        }
        for (const HierarchyEntry& entry : entries)
        {
            if (entry.m_SkeletonIndex < 0 || !marked[size_t(entry.m_SkeletonIndex)])
                continue;
            bindings->m_Transforms[entry.m_SkeletonIndex] = entry.m_Transform;
            bindings->m_HumanoidFlags = 3;
        }
    }
    // Has to follow the loop above, since the pose is read by way of the transforms bound there.
    ReadDefaultPose(*bindings, *bindings->m_DefaultPose);
    for (uint32_t i = 0; i < count; ++i)
        Subscribe(bindings->m_Transforms[i], AvatarBindingsEvent, bindings);
    return bindings;
}

void DestroyAvatarBindings(AnimatorAvatarBindings* bindings, RuntimeAllocator& allocator)
{
    if (bindings == nullptr)
        return;
    // The record itself is the user pointer of the callbacks, so it must be taken off every object
    // before it is freed; an event arriving later would write into released memory. The null tests
    // allow for a record whose creation stopped halfway.
    for (uint32_t i = 0; i < bindings->m_SkeletonNodeCount && bindings->m_Transforms != nullptr; ++i)
        Unsubscribe(bindings->m_Transforms[i], AvatarBindingsEvent, bindings);
    for (uint32_t i = 0; i < bindings->m_ExposedCount && bindings->m_Exposed != nullptr; ++i)
        Unsubscribe(bindings->m_Exposed[i].m_Transform, AvatarBindingsEvent, bindings);
    allocator.Deallocate(bindings->m_Exposed);
    allocator.Deallocate(bindings->m_Transforms);
    DestroyPose(bindings->m_DefaultPose, allocator);
    allocator.Deallocate(bindings);
}

// Binds a set on a full hierarchy: find each binding's transform, drop trailing constants that
// already match, build the records and the compact write list, then let FinishGenericBindings bind
// the remaining values. With allowTrimming false every binding is kept. Null means the set has no
// values or memory ran out.
AnimatorGenericBindings* CreateGenericBindings(const AnimationSetBindings& set, Transform& root, const AvatarConstant* avatar,
                                               const ControllerConstant* controller, bool allowTrimming, RuntimeAllocator& allocator)
{
    AnimatorGenericBindings* out = NewGenericBindings(set, allocator);
    if (out == nullptr)
        return nullptr;
    const Skeleton* skeleton = AvatarSkeleton(avatar);
    HierarchyEntries entries(kMemTempAlloc);
    WalkHierarchy(root, skeleton, entries);

    // Each transform binding's walked entry and target; a human bone is written from the pose.
    const bool human = IsHumanAvatar(avatar);
    dynamic_array<bool> humanBones = human ? HumanBoneNodes(*avatar, skeleton->m_Count) : dynamic_array<bool>(kMemTempAlloc);
    // These point into entries, so that list must not grow from here on.
    dynamic_array<const HierarchyEntry*> transformEntries(kMemTempAlloc);
    dynamic_array<Transform*> targets(kMemTempAlloc);
    transformEntries.resize_initialized(set.m_TransformBindingCount, nullptr);
    targets.resize_initialized(set.m_TransformBindingCount, nullptr);
    for (uint32_t t = 0; t < set.m_TransformBindingCount; ++t)
    {
        const HierarchyEntry* entry = FindEntry(entries, set.m_TransformBindings[t].m_Path);
        transformEntries[t] = entry;
        // A human bone's binding keeps its entry but gets no target. It still has a record and a
        // value index, but no generic write, so the two systems don't both set the same transform.
        if (entry != nullptr && !(human && entry->m_SkeletonIndex >= 0 && humanBones[size_t(entry->m_SkeletonIndex)]))
            targets[t] = entry->m_Transform;
    }

    const auto current = [&](uint32_t i, uint32_t attribute) {
        return targets[i] != nullptr ? ReadTransformValue(*targets[i], attribute) : TransformValue();
    };
    const uint32_t kept = allowTrimming ? TrimConstantBindings(set, current) : set.m_TransformBindingCount;
    // True when no constant binding is left, either because all of them matched their targets or
    // because the set had none.
    out->m_ConstantsMatchDefaults = allowTrimming && kept == set.m_AnimatedTransformCount;
    uint32_t trimmedValues = 0;
    // Only attributes with a value kind take up a value, so trimmed bindings with another
    // attribute must not reduce the value count.
    for (uint32_t t = kept; t < set.m_TransformBindingCount; ++t)
        trimmedValues += TransformValueKind(set.m_TransformBindings[t].m_Attribute) >= 0 ? 1 : 0;

    out->m_TransformCount = kept;
    out->m_Transforms = AllocateArray<BoundTransformRecord>(allocator, kept);
    bool built = AllocateBoundValues(set, *out, allocator) && (kept == 0 || out->m_Transforms != nullptr);
    if (built)
    {
        int32_t next[3] = { 0, 0, 0 };
        uint32_t writes = 0;
        // Counts the writes first so both arrays can be allocated at their exact size. The
        // condition must stay the same as the one that fills them in the loop below, or
        // m_WriteCount would run past the end.
        for (uint32_t t = 0; t < kept; ++t)
            writes += targets[t] != nullptr && TransformValueKind(set.m_TransformBindings[t].m_Attribute) >= 0 ? 1 : 0;
        out->m_WriteTransforms = AllocateArray<Transform*>(allocator, writes);
        out->m_Writes = AllocateArray<GenericTransformWrite>(allocator, writes);
        built = writes == 0 || (out->m_WriteTransforms != nullptr && out->m_Writes != nullptr);
        for (uint32_t t = 0; built && t < kept; ++t)
        {
            BoundTransformRecord& record = out->m_Transforms[t];
            record.m_Attribute = set.m_TransformBindings[t].m_Attribute;
            record.m_Transform = targets[t];
            const int kind = TransformValueKind(record.m_Attribute);
            // The index is taken before the null test, so a binding without a target still uses up
            // its number and the later writes point at the right values.
            const int32_t index = kind >= 0 ? next[kind]++ : -1;
            if (record.m_Transform == nullptr)
                continue;
            if (kind >= 0)
            {
                out->m_WriteTransforms[out->m_WriteCount] = record.m_Transform;
                // Writes are compact while their indices aren't: if the second of three positions
                // has no target, the two writes carry indices 0 and 2.
                out->m_Writes[out->m_WriteCount++] = GenericTransformWrite{ uint32_t(kind), uint32_t(index) };
            }
            out->m_CompareMode |= record.m_Transform->GetClassID() == kRectTransformClassID;
            // The bits of 3 are contained in 11, so the mask only grows: one scale binding
            // anywhere makes the result 11, whatever the order.
            out->m_TransformChangedMask |= record.m_Attribute == kBindTransformScale ? 11 : 3;
            // Remembers which value drives the root itself. GetGenericBindingTraits later reads an
            // index of 0 or more as bound.
            if (record.m_Transform == &root && kind >= 0)
                (kind == 0 ? out->m_RootPositionIndex : kind == 1 ? out->m_RootRotationIndex : out->m_RootScaleIndex) = index;
        }
        // The root's class counts even if no binding targets it.
        out->m_CompareMode |= root.GetClassID() == kRectTransformClassID;
        // Length of the leading run of writes in which write i takes position value i, so that run
        // needs no index lookup. Position indices 0, 1 and 3 give 2; a rotation or scale also ends
        // the run.
        uint32_t& inPlace = out->m_PositionsInPlace;
        while (inPlace < out->m_WriteCount && out->m_Writes[inPlace].m_Kind == 0 && out->m_Writes[inPlace].m_Index == inPlace)
            ++inPlace;
    }
    dynamic_array<int32_t> nodes(kMemTempAlloc);
    nodes.resize_initialized(kept, -1);
    // Unlike targets, this includes the human bones, so the skeleton value map covers their curves
    // as well.
    for (uint32_t t = 0; t < kept; ++t)
        nodes[t] = transformEntries[t] != nullptr ? transformEntries[t]->m_SkeletonIndex : -1;
    // Floats and references may bind on any walked transform, human bones included, because the
    // exclusion above concerns transform values only.
    const auto target = [&](uint32_t path) -> Transform* {
        const HierarchyEntry* entry = FindEntry(entries, path);
        return entry != nullptr ? entry->m_Transform : nullptr;
    };
    // The null pose makes the transform defaults come from the records just built. The value count
    // shrinks by what was trimmed, which keeps the description in step with the kept bindings.
    return FinishGenericBindings(set, avatar, controller, kept, set.m_AnimationSet->m_Values->m_Count - trimmedValues, nodes.data(), target,
                                 nullptr, built, out, allocator);
}

void DestroyGenericBindings(AnimatorGenericBindings* bindings, RuntimeAllocator& allocator)
{
    if (bindings == nullptr)
        return;
    // Unsubscribes before anything is freed, as the callbacks carry this record as their user
    // pointer. An object found in more than one of the three lists is released on the first visit
    // and skipped after that.
    for (uint32_t t = 0; t < bindings->m_TransformCount && bindings->m_Transforms != nullptr; ++t)
        Unsubscribe(bindings->m_Transforms[t].m_Transform, GenericBindingsEvent, bindings);
    for (uint32_t i = 0; i < bindings->m_FloatCount && bindings->m_Floats != nullptr; ++i)
        Unsubscribe(bindings->m_Floats[i].targetObject, GenericBindingsEvent, bindings);
    for (uint32_t i = 0; i < bindings->m_ReferenceCount && bindings->m_References != nullptr; ++i)
        Unsubscribe(bindings->m_References[i].targetObject, GenericBindingsEvent, bindings);
    AnimatorValueBinding& value = bindings->m_ValueBinding;
    DestroyValueArray(value.m_DefaultValues, allocator);
    DestroyValueArrayConstant(value.m_Values, allocator);
    allocator.Deallocate(value.m_SkeletonValueMap);
    allocator.Deallocate(value.m_LayerAffectsRoot);
    allocator.Deallocate(bindings->m_ScaleFlags);
    allocator.Deallocate(bindings->m_Transforms);
    allocator.Deallocate(bindings->m_WriteTransforms);
    allocator.Deallocate(bindings->m_Writes);
    allocator.Deallocate(bindings->m_Floats);
    allocator.Deallocate(bindings->m_References);
    allocator.Deallocate(bindings);
}

namespace
{
// The skeleton node whose own name hashes to hash (the avatar's name list), -1 for none.
int32_t OptimizedNodeNamed(const AvatarConstant& avatar, uint32_t hash)
{
    const Skeleton* skeleton = AvatarSkeleton(&avatar);
    // The smaller of both counts is used, so a returned index is valid for the name list and the
    // skeleton alike.
    const uint32_t count = std::min(avatar.m_SkeletonNameIDCount, skeleton != nullptr ? skeleton->m_Count : 0u);
    for (uint32_t n = 0; n < count; ++n)
        if (avatar.m_SkeletonNameIDArray[n] == hash)
            return int32_t(n);
    return -1;
}

// The node a child of an optimised hierarchy follows: its skinned mesh's root bone, else the
// node its name names.
int32_t OptimizedUsedNode(const AvatarConstant& avatar, Transform& child, int32_t nameIndex)
{
    // The name's node is the fallback at every step: no skinned mesh, no mesh on it, a root bone
    // hash of 0, or a hash that isn't in the avatar's list.
    Tolva::GameObject* gameObject = child.GetGameObjectPtr();
    SkinnedMeshRenderer* skin = gameObject != nullptr ? gameObject->QueryComponent<SkinnedMeshRenderer>() : nullptr;
    const Mesh* mesh = skin != nullptr ? skin->GetMesh() : nullptr;
    if (mesh == nullptr || mesh->GetRootBonePathHash() == 0)
        return nameIndex;
    const int32_t root = OptimizedNodeNamed(avatar, mesh->GetRootBonePathHash());
    return root >= 0 ? root : nameIndex;
}

// Per skeleton node: a scale curve drives it or an ancestor that is not a human bone's.
dynamic_array<bool> ScaledNodes(const AnimationSetBindings& set, const AvatarConstant& avatar, const int32_t* nodes)
{
    const Skeleton& skeleton = *AvatarSkeleton(&avatar);
    dynamic_array<bool> scaled(kMemTempAlloc);
    scaled.resize_initialized(skeleton.m_Count, false);
    // Looks at all of the set's bindings, trimmed ones included, so nodes must have an entry for
    // each of them.
    for (uint32_t t = 0; t < set.m_TransformBindingCount; ++t)
        if (set.m_TransformBindings[t].m_Attribute == kBindTransformScale && nodes[t] >= 0)
            scaled[size_t(nodes[t])] = true;
    const bool human = IsHumanAvatar(&avatar);
    const dynamic_array<bool> humanBones = human ? HumanBoneNodes(avatar, skeleton.m_Count) : dynamic_array<bool>(kMemTempAlloc);
    // Parents have smaller indices, so a single ascending pass sees each parent's final state.
    // With a chain of nodes 0 to 3, a scale curve on 0 and a human bone at 2, the result is true,
    // true, false, false: the human bone clears its own mark and passes nothing on. Node 0 is left
    // as the first loop set it.
    for (uint32_t n = 1; n < skeleton.m_Count; ++n)
    {
        const int32_t parent = skeleton.m_Node[n].m_ParentId;
        if (human && humanBones[n])
            scaled[n] = false;
        else if (parent >= 0 && uint32_t(parent) < n)
            scaled[n] = scaled[n] || scaled[size_t(parent)];
    }
    return scaled;
}
}

// For a root without the full bone hierarchy: only its direct children are examined, and those
// that stand for a skeleton node are listed as exposed. The per-node transform list is allocated
// but not filled here, and no default pose is made.
AnimatorAvatarBindings* CreateAvatarBindingsOptimized(Transform& root, const AvatarConstant* avatar, RuntimeAllocator& allocator)
{
    AnimatorAvatarBindings* bindings = AllocateRecord<AnimatorAvatarBindings>(allocator);
    const Skeleton* skeleton = AvatarSkeleton(avatar);
    const uint32_t count = skeleton != nullptr ? skeleton->m_Count : 0;
    const int children = root.GetChildrenCount();
    if (bindings != nullptr)
    {
        bindings->m_SkeletonNodeCount = count;
        bindings->m_Transforms = AllocateArray<Transform*>(allocator, count);
        // Room for every child; m_ExposedCount then tells how many entries are in use, as children
        // that match no node are left out.
        bindings->m_Exposed = AllocateArray<AnimatorExposedTransform>(allocator, size_t(children));
    }
    if (bindings == nullptr || (count != 0 && bindings->m_Transforms == nullptr) || (children != 0 && bindings->m_Exposed == nullptr))
    {
        ErrorString("Out of animation memory for an animator's skeleton bindings");
        DestroyAvatarBindings(bindings, allocator);
        return nullptr;
    }
    // A count above 0 also proves that avatar is not null, which the dereferences in the loop
    // depend on.
    for (int c = 0; c < children && count != 0; ++c)
    {
        Transform& child = root.GetChild(c);
        AnimatorExposedTransform entry;
        entry.m_Transform = &child;
        entry.m_NameIndex = OptimizedNodeNamed(*avatar, ComputeStringCRC32(child.GetName()));
        entry.m_UsedIndex = OptimizedUsedNode(*avatar, child, entry.m_NameIndex);
        // Only the followed node decides. A skinned mesh whose own name matches nothing is still
        // exposed when its root bone is found, with m_NameIndex at -1.
        if (entry.m_UsedIndex >= 0)
            bindings->m_Exposed[bindings->m_ExposedCount++] = entry;
    }
    for (uint32_t i = 0; i < bindings->m_ExposedCount; ++i)
        Subscribe(bindings->m_Exposed[i].m_Transform, AvatarBindingsEvent, bindings);
    return bindings;
}

// Same course as CreateGenericBindings, but current values and transform defaults come from the
// avatar's default pose, and m_TransformCount is left untouched because there are no transform
// records. avatarBindings must belong to the same avatar, as its node indices are used here.
AnimatorGenericBindings* CreateGenericBindingsOptimized(const AnimationSetBindings& set, Transform& root, const AvatarConstant* avatar,
                                                        const ControllerConstant* controller, const AnimatorAvatarBindings& avatarBindings,
                                                        bool allowTrimming, RuntimeAllocator& allocator)
{
    AnimatorGenericBindings* out = NewGenericBindings(set, allocator);
    if (out == nullptr)
        return nullptr;
    const Skeleton* skeleton = AvatarSkeleton(avatar);
    const uint32_t nodeCount = skeleton != nullptr ? skeleton->m_Count : 0;
    const SkeletonPose* defaultPose = avatar != nullptr ? avatar->m_DefaultPose.Get() : nullptr;
    // The pose is indexed by skeleton node, so one with fewer entries than the skeleton can't be
    // used and is treated as absent.
    if (defaultPose != nullptr && defaultPose->m_Count < nodeCount)
        defaultPose = nullptr;
    dynamic_array<int32_t> nodes(kMemTempAlloc);
    nodes.resize_initialized(set.m_TransformBindingCount, -1);
    for (uint32_t t = 0; t < set.m_TransformBindingCount && nodeCount != 0; ++t)
        nodes[t] = SkeletonFindNode(*skeleton, set.m_TransformBindings[t].m_Path);

    // No transform is bound: the skeleton's values reach the exposed transforms through the pose.
    const auto current = [&](uint32_t i, uint32_t attribute) {
        // A binding whose path isn't in the skeleton has no current value and so never stops the
        // trimming.
        return nodes[i] >= 0 && defaultPose != nullptr ? ReadPoseValue(defaultPose->m_X[nodes[i]], attribute) : TransformValue();
    };
    const uint32_t kept = allowTrimming ? TrimConstantBindings(set, current) : set.m_TransformBindingCount;
    out->m_ConstantsMatchDefaults = allowTrimming && kept == set.m_AnimatedTransformCount;
    uint32_t trimmedValues = 0;
    for (uint32_t t = kept; t < set.m_TransformBindingCount; ++t)
        trimmedValues += TransformValueKind(set.m_TransformBindings[t].m_Attribute) >= 0 ? 1 : 0;

    // One flag per exposed transform, in the order of m_Exposed: 1 if the node it follows is
    // scaled by a curve, directly or through an ancestor as ScaledNodes defines it.
    out->m_ScaleFlags = AllocateArray<uint8_t>(allocator, avatarBindings.m_ExposedCount);
    const bool built = AllocateBoundValues(set, *out, allocator) && (avatarBindings.m_ExposedCount == 0 || out->m_ScaleFlags != nullptr);
    if (built && nodeCount != 0)
    {
        const dynamic_array<bool> scaled = ScaledNodes(set, *avatar, nodes.data());
        for (uint32_t e = 0; e < avatarBindings.m_ExposedCount; ++e)
        {
            const int32_t used = avatarBindings.m_Exposed[e].m_UsedIndex;
            out->m_ScaleFlags[e] = used >= 0 && uint32_t(used) < nodeCount && scaled[size_t(used)] ? 1 : 0;
        }
    }
    // A value binds on the transform whose name names its path's node (the root on itself).
    HierarchyEntries entries(kMemTempAlloc);
    // Walked without a skeleton, because the transforms' paths here don't mirror the skeleton's;
    // only their names matter, and path 0 serves to recognise the root.
    WalkHierarchy(root, nullptr, entries);
    const auto target = [&](uint32_t path) -> Transform* {
        if (path == 0)
            return &root;
        // Goes from path hash to node, then to the first transform whose own name gives that node.
        // A value on "Hips/Spine" thus binds on a transform named "Spine" wherever it sits below
        // the root. A path outside the skeleton gives null, and the value stays unbound.
        const int32_t node = nodeCount != 0 ? SkeletonFindNode(*skeleton, path) : -1;
        for (const HierarchyEntry& entry : entries)
            if (node >= 0 && entry.m_Path != 0 && OptimizedNodeNamed(*avatar, ComputeStringCRC32(entry.m_Transform->GetName())) == node)
                return entry.m_Transform;
        return nullptr;
    };
    // nodes has an entry for every binding, but only the first kept ones are read for the value
    // map.
    return FinishGenericBindings(set, avatar, controller, kept, set.m_AnimationSet->m_Values->m_Count - trimmedValues, nodes.data(), target,
                                 defaultPose, built, out, allocator);
}

// Boils the record down to three facts, so that the question about the root can be answered from
// the traits alone. Position and rotation are joined, since either one places the root; scale
// stays apart because the test below treats it differently.
GenericBindingTraits GetGenericBindingTraits(const AnimatorGenericBindings& bindings)
{
    GenericBindingTraits traits;
    traits.m_TransformsOnly = bindings.m_FloatCount == 0 && bindings.m_ReferenceCount == 0;
    traits.m_RootScaleBound = bindings.m_RootScaleIndex >= 0;
    traits.m_RootPlacementBound = bindings.m_RootPositionIndex >= 0 || bindings.m_RootRotationIndex >= 0;
    return traits;
}

// A bound scale always counts. Position and rotation count only while root motion isn't applied:
// with just a root position bound, the answer is true without root motion and false with it.
bool IsRootTransformAnimated(const GenericBindingTraits& traits, bool rootMotionApplied)
{
    return traits.m_RootScaleBound || (!rootMotionApplied && traits.m_RootPlacementBound);
}

bool IsRootTransformAnimated(const AnimatorGenericBindings& bindings, bool rootMotionApplied)
{
    return IsRootTransformAnimated(GetGenericBindingTraits(bindings), rootMotionApplied);
}
