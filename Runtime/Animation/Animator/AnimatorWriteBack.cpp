/*
 * Carries animation values from the core's arrays and poses to the scene's transforms and bound
 * objects, and reads them back. Transforms are set without notification, so a change is announced
 * only by NotifyTransformChanged: WriteRootTransform ends with it, while WriteSkeletonPose and
 * WriteGenericTransforms leave it to their caller. Float and reference writes wake their target
 * objects instead. Generic transform writes can be warmed up in order: FetchGenericTransformWrites
 * for the lists, FetchGenericTransforms for what they point at, then WriteGenericTransforms with
 * fetched set. Rotations are normalized on the way out and read back as stored.
 */
#include "Runtime/Animation/Animator/AnimatorWriteBack.h"

#include "Runtime/Animation/Bindings/AnimationClassIDs.h"
#include "Runtime/Animation/Animator/AnimatorValueConversions.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/kinetra/EulerRotation.h"
#include "Runtime/kinetra/Skeleton.h"
#include "Runtime/kinetra/ValueArray.h"
#include "Runtime/Utilities/Prefetch.h"

#include <algorithm>
#include <cfloat>
#include <xmmintrin.h>

using kinetra::float4;
using kinetra::ValueArray;

namespace
{
const float kRadToDeg = 57.29578f;



// The slot of value index of its kind, null past the array.
float4* Slot(ValueArray& values, int kind, uint32_t index)
{
    // The kinds 0, 1 and 2 follow the same order as the slots and counts arrays in
    // WriteGenericTransforms, so a change of numbering has to be made in both places.
    switch (kind)
    {
        case 0: return index < values.m_PositionCount ? &values.m_PositionValues[index] : nullptr;
        case 1: return index < values.m_QuaternionCount ? &values.m_QuaternionValues[index] : nullptr;
        case 2: return index < values.m_ScaleCount ? &values.m_ScaleValues[index] : nullptr;
        default: return nullptr;
    }
}

// A negative index stands for no value and gives null before it is converted to unsigned. The
// const_cast only lets the lookup above be shared; the result is const again.
const float4* Slot(const ValueArray& values, int kind, int32_t index)
{
    return index < 0 ? nullptr : Slot(const_cast<ValueArray&>(values), kind, uint32_t(index));
}

// Wakes each object whose fields changed once per run of consecutive values on it.
class ChangedTargetAwakener
{
public:
    // The last run has no later target to close it, so it is closed here, when the writing
    // function returns.
    ~ChangedTargetAwakener()
    {
        if (m_Last != nullptr)
            m_Last->AwakeFromLoad(kAnimationWriteAwakeFromLoad);
    }
    // A target is woken only when a different one follows, after the values of its run are set.
    // Targets in the order A, A, B, A give three wakes, A, B and A, so bindings of one object are
    // cheapest side by side.
    void Changed(Object* target)
    {
        if (target == m_Last)
            return;
        if (m_Last != nullptr)
            m_Last->AwakeFromLoad(kAnimationWriteAwakeFromLoad);
        m_Last = target;
    }

private:
    // Not owned: the object has to stay alive until the next target arrives or the awakener goes
    // out of scope.
    Object* m_Last = nullptr;
};

// The transforms a write goes through lie far apart: the ones a few writes ahead are fetched
// while the one at hand is written, so that their misses overlap.
const uint32_t kTransformsFetchedAhead = 4;

// A write and its notification read a transform's leading fields only: its world-matrix cache and
// its scene roots' link come last, and only roots use them. A position's write and its notification
// read none of the fields before the position either.
const size_t kWrittenTransformBytes = sizeof(Transform) - sizeof(Matrix4x4f) - sizeof(SceneRootNode);

// The lines of those fields (from the position's for a position's write), at fixed offsets: a line
// every line's bytes from the first field, and the last byte's line, which a transform starting
// inside a line reaches.
template<bool kPosition>
void FetchWrittenFields(const Transform* transform)
{
    const char* start = reinterpret_cast<const char*>(transform);
    // The getter has to return a reference to the stored field, since its address is where
    // fetching starts.
    const char* first = kPosition ? reinterpret_cast<const char*>(&transform->GetLocalPosition()) : start;
    const char* end = start + kWrittenTransformBytes;
    for (const char* line = first; line < end; line += kPrefetchLineBytes)
        PrefetchLine<kPrefetchForWrite>(line);
    // With 64-byte lines, 100 bytes starting 48 into a line are stepped at offsets 48 and 112,
    // which covers two lines. The last byte, at 147, lies in a third that the loop doesn't reach.
    PrefetchLine<kPrefetchForWrite>(end - 1);
}

// Write index of count, of which the first inPlace set positions.
void FetchTransform(Transform* const* transforms, uint32_t count, uint32_t inPlace, uint32_t index)
{
    // Callers pass an index a few writes ahead without checking it, so running past the end is
    // normal here. A null entry has no fields to take an address from.
    if (index >= count || transforms[index] == nullptr)
        return;
    if (index < inPlace)
        FetchWrittenFields<true>(transforms[index]);
    else
        FetchWrittenFields<false>(transforms[index]);
}

// The first inPlace of count writes, which set position i from value i, without their kind and
// index looked at.
template<bool kFetch>
void WritePositionsInPlace(Transform* const* transforms, uint32_t count, uint32_t inPlace, const float4* positions, const Transform* skip)
{
    // Reads positions[i] unchecked: the caller makes sure that the array holds at least inPlace
    // values. The total count is passed on for fetching because the look-ahead crosses into the
    // later writes: with inPlace 10, step 8 fetches write 12.
    for (uint32_t i = 0; i < inPlace; ++i)
    {
        if (kFetch)
            FetchTransform(transforms, count, inPlace, i + kTransformsFetchedAhead);
        Transform* transform = transforms[i];
        if (transform != nullptr && transform != skip)
            transform->SetLocalPositionWithoutNotification(ToVector3(positions[i]));
    }
}

// Each write's value set on its transform, compared first on a rect transform's bindings; the
// writes in place as such when the array has their values.
template<bool kCompare, bool kFetch>
void WriteTransformValues(Transform* const* transforms, const GenericTransformWrite* writes, uint32_t count, uint32_t inPlace,
                          const float4* const slots[3], const uint32_t counts[3], const Transform* skip)
{
    // Fetches writes 0 to 3, which the loops below never ask for: their step 0 already fetches
    // write 4. Together each transform is fetched once.
    for (uint32_t i = 0; kFetch && i < kTransformsFetchedAhead; ++i)
        FetchTransform(transforms, count, inPlace, i);
    uint32_t i = 0;
    // The short loop has no bounds check, so it is taken only if all its values exist. With 10
    // writes in place but 8 positions, the general loop takes all of them and drops those whose
    // index is past the array.
    if (!kCompare && inPlace <= counts[0])
    {
        WritePositionsInPlace<kFetch>(transforms, count, inPlace, slots[0], skip);
        i = inPlace;
    }
    for (; i < count; ++i)
    {
        if (kFetch)
            FetchTransform(transforms, count, inPlace, i + kTransformsFetchedAhead);
        const GenericTransformWrite& write = writes[i];
        Transform* transform = transforms[i];
        // The kind indexes counts before anything checks it, so a write must hold 0, 1 or 2.
        if (transform == nullptr || transform == skip || write.m_Index >= counts[write.m_Kind])
            continue;
        const float4& value = slots[write.m_Kind][write.m_Index];
        if (write.m_Kind == 0)
        {
            if (kCompare)
                transform->SetLocalPositionOnCompareWithoutNotification(ToVector3(value));
            else
                transform->SetLocalPositionWithoutNotification(ToVector3(value));
        }
        else if (write.m_Kind == 1)
        {
            // Normalized before the comparison, so that the setter compares the same value it
            // would store.
            if (kCompare)
                transform->SetLocalRotationOnCompareWithoutNotification(ToQuaternion(NormalizeQuaternion(value)));
            else
                transform->SetLocalRotationWithoutNotification(ToQuaternion(NormalizeQuaternion(value)));
        }
        else if (kCompare)
            transform->SetLocalScaleOnCompareWithoutNotification(ToVector3(value));
        else
            transform->SetLocalScaleWithoutNotification(ToVector3(value));
    }
}
}

// Scales by an estimate of one over the length, refined by one Newton step, which avoids a square
// root and a division. For (0, 0, 0, 2), s is 4, the estimate about 0.5 and k about 0.5 * 0.5 * (3
// - 1) = 0.5, which gives w = 1.
float4 NormalizeQuaternion(const float4& q)
{
    const float s = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // The hardware estimate is good to about 12 bits; the step below roughly doubles that.
    const float estimate = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(s)));
    const float r = std::min(0.9999998f * estimate, FLT_MAX);
    const float k = 0.5f * r * (3.0000002f - r * r * s);
    return float4(q.x * k, q.y * k, q.z * k, q.w * k);
}

void WriteFloatValues(const AnimatorGenericBindings& bindings, const ValueArray& values)
{
    ChangedTargetAwakener awakener;
    // Binding i takes value i, so entries past the shorter of the two lists are left alone.
    const uint32_t count = std::min(bindings.m_FloatCount, values.m_FloatCount);
    for (uint32_t i = 0; i < count; ++i)
    {
        const AnimationBoundValue& bound = bindings.m_Floats[i];
        if (bound.valueKind == kBoundValueUnbound)
            continue;
        // A value that SetBoundFloat reports as not set leads to no wake, nor does one without a
        // target object.
        if (!GenericAnimationBindingCache::SetBoundFloat(bound, values.m_FloatValues[i]) || bound.targetObject == nullptr)
            continue;
        // The class check has to come before the cast, as the target is known only as an Object.
        // The mark is set before the target is woken, because the awakener waits for the end of
        // the run.
        if (bound.targetObject->IsDerivedFrom(kRectTransformClassID))
            static_cast<Transform*>(bound.targetObject)->DirtyPositionMaskWithoutNotification();
        awakener.Changed(bound.targetObject);
    }
}

void WriteObjectReferenceValues(const AnimatorGenericBindings& bindings, const ValueArray& values)
{
    ChangedTargetAwakener awakener;
    // References travel as integers, so they are paired with the integer values, index by index.
    const uint32_t count = std::min(bindings.m_ReferenceCount, values.m_IntCount);
    for (uint32_t i = 0; i < count; ++i)
    {
        const AnimationBoundValue& bound = bindings.m_References[i];
        if (bound.valueKind == kBoundValueUnbound)
            continue;
        if (GenericAnimationBindingCache::SetBoundPPtr(bound, values.m_IntValues[i]) && bound.targetObject != nullptr)
            awakener.Changed(bound.targetObject);
    }
}

// Sets position and rotation only; the pose's scales are not written. Nodes and m_Transforms share
// their index, with the root at 0, so skipRoot simply starts at 1. A node without a transform is
// passed over, and those after it are still written.
void WriteSkeletonPose(const AnimatorAvatarBindings& bindings, const kinetra::SkeletonPose& pose, bool skipRoot)
{
    const uint32_t count = std::min(bindings.m_SkeletonNodeCount, pose.m_Count);
    const kinetra::xform* x = pose.m_X.Get();
    for (uint32_t node = skipRoot ? 1 : 0; node < count; ++node)
    {
        Transform* transform = bindings.m_Transforms[node];
        if (transform == nullptr)
            continue;
        transform->SetLocalPositionWithoutNotification(ToVector3(x[node].t));
        transform->SetLocalRotationWithoutNotification(ToQuaternion(NormalizeQuaternion(x[node].q)));
    }
}

void WriteRootTransform(const AnimatorGenericBindings& bindings, const ValueArray& values, Transform& root, bool rootMotionApplied)
{
    // With root motion applied, position and rotation count as absent and the root keeps its own;
    // the scale is still written.
    const float4* position = rootMotionApplied ? nullptr : Slot(values, 0, bindings.m_RootPositionIndex);
    const float4* rotation = rootMotionApplied ? nullptr : Slot(values, 1, bindings.m_RootRotationIndex);
    const float4* scale = Slot(values, 2, bindings.m_RootScaleIndex);
    if (bindings.m_CompareMode)
    {
        if (position != nullptr)
            root.SetLocalPositionOnCompareWithoutNotification(ToVector3(*position));
        if (rotation != nullptr)
            root.SetLocalRotationOnCompareWithoutNotification(ToQuaternion(NormalizeQuaternion(*rotation)));
        if (scale != nullptr)
            root.SetLocalScaleOnCompareWithoutNotification(ToVector3(*scale));
    }
    else
    {
        if (position != nullptr)
            root.SetLocalPositionWithoutNotification(ToVector3(*position));
        if (rotation != nullptr)
            root.SetLocalRotationWithoutNotification(ToQuaternion(NormalizeQuaternion(*rotation)));
        if (scale != nullptr)
            root.SetLocalScaleWithoutNotification(ToVector3(*scale));  // recalculates the transform type
    }
    // Sent once, after all three values are set, and also when none of them was.
    NotifyTransformChanged(root);
}

// The pointers of all writes are fetched, but the write records only from the first one not in
// place, since WritePositionsInPlace never reads the earlier ones. With 100 writes, 60 in place,
// that is 100 pointers and 40 records. The count in place must not exceed the total, or the
// unsigned difference wraps.
void FetchGenericTransformWrites(const AnimatorGenericBindings& bindings)
{
    const uint32_t inPlace = bindings.m_PositionsInPlace;
    PrefetchRange(bindings.m_WriteTransforms, bindings.m_WriteCount * sizeof(Transform*));
    PrefetchRange(bindings.m_Writes + inPlace, (bindings.m_WriteCount - inPlace) * sizeof(GenericTransformWrite));
}

// Reads the pointer list, so it gains from FetchGenericTransformWrites having run a little
// earlier.
void FetchGenericTransforms(const AnimatorGenericBindings& bindings)
{
    const uint32_t inPlace = std::min(bindings.m_PositionsInPlace, bindings.m_WriteCount);
    for (uint32_t i = 0; i < inPlace; ++i)
        if (const Transform* transform = bindings.m_WriteTransforms[i])
            FetchWrittenFields<true>(transform);
    for (uint32_t i = inPlace; i < bindings.m_WriteCount; ++i)
        if (const Transform* transform = bindings.m_WriteTransforms[i])
            FetchWrittenFields<false>(transform);
}

void WriteGenericTransforms(const AnimatorGenericBindings& bindings, const ValueArray& values, const Transform* skip, bool fetched)
{
    // Indexed by a write's kind: position, rotation, scale.
    const float4* const slots[3] = { values.m_PositionValues.Get(), values.m_QuaternionValues.Get(), values.m_ScaleValues.Get() };
    const uint32_t counts[3] = { values.m_PositionCount, values.m_QuaternionCount, values.m_ScaleCount };
    Transform* const* transforms = bindings.m_WriteTransforms;
    const GenericTransformWrite* writes = bindings.m_Writes;
    const uint32_t count = bindings.m_WriteCount;
    const uint32_t inPlace = bindings.m_PositionsInPlace;
    // Compare mode fetches as it goes whatever fetched says; otherwise fetched picks the loops
    // without prefetching, so that the same lines aren't asked for twice.
    if (bindings.m_CompareMode)
        WriteTransformValues<true, true>(transforms, writes, count, inPlace, slots, counts, skip);
    else if (fetched)
        WriteTransformValues<false, false>(transforms, writes, count, inPlace, slots, counts, skip);
    else
        WriteTransformValues<false, true>(transforms, writes, count, inPlace, slots, counts, skip);
}

void ReadTransformValues(uint32_t count, ValueArray& values, const BoundTransformRecord* records)
{
    // The next free slot of each kind: records of position, rotation, position fill position 0,
    // rotation 0 and position 1.
    uint32_t next[3] = { 0, 0, 0 };
    for (uint32_t i = 0; i < count; ++i)
    {
        const int kind = TransformValueKind(records[i].m_Attribute);
        if (kind < 0)
            continue;
        // The slot is counted even if the transform is null, which leaves that slot's old value
        // and keeps later records of the kind aligned. An attribute of no kind takes no slot.
        float4* slot = Slot(values, kind, next[kind]++);
        const Transform* transform = records[i].m_Transform;
        if (transform == nullptr || slot == nullptr)
            continue;
        if (kind == 0)
            *slot = FromVector3(transform->GetLocalPosition(), 0.0f);
        else if (kind == 1)
            *slot = FromQuaternion(transform->GetLocalRotation());
        else
            *slot = FromVector3(transform->GetLocalScale(), 1.0f);
    }
}

// Scales are not read, and a node without a transform keeps what the pose already held.
void ReadDefaultPose(const AnimatorAvatarBindings& bindings, kinetra::SkeletonPose& pose)
{
    const uint32_t count = std::min(bindings.m_SkeletonNodeCount, pose.m_Count);
    kinetra::xform* x = pose.m_X.Get();
    for (uint32_t node = 0; node < count; ++node)
    {
        if (const Transform* transform = bindings.m_Transforms[node])
        {
            x[node].t = FromVector3(transform->GetLocalPosition(), 0.0f);
            x[node].q = FromQuaternion(transform->GetLocalRotation());
        }
    }
}

// An unknown attribute returns the result as constructed. For the others m_Count tells how many
// floats belong to the value, yet all four are filled: the fourth is 0 for position and Euler
// angles and 1 for scale.
TransformValue ReadTransformValue(const Transform& transform, uint32_t attribute)
{
    TransformValue out;
    float4 value;
    switch (attribute)
    {
        case kBindTransformPosition: value = FromVector3(transform.GetLocalPosition(), 0.0f); out.m_Count = 3; break;
        case kBindTransformRotation: value = FromQuaternion(transform.GetLocalRotation()); out.m_Count = 4; break;
        case kBindTransformScale:    value = FromVector3(transform.GetLocalScale(), 1.0f); out.m_Count = 3; break;
        case kBindTransformEuler:
            // Converted from radians to degrees: a quarter turn of about 1.5708 becomes 90.
            value = FromVector3(QuaternionToEuler(transform.GetLocalRotation(), math::kOrderZXY) * kRadToDeg, 0.0f);
            out.m_Count = 3;
            break;
        default: return out;
    }
    out.m_Values[0] = value.x;
    out.m_Values[1] = value.y;
    out.m_Values[2] = value.z;
    out.m_Values[3] = value.w;
    return out;
}

// Reads from a pose instead of the scene, and counts four floats for each known attribute, where
// ReadTransformValue counts three for all but the rotation.
TransformValue ReadPoseValue(const kinetra::xform& pose, uint32_t attribute)
{
    TransformValue out;
    float4 value;
    switch (attribute)
    {
        case kBindTransformPosition: value = pose.t; break;
        case kBindTransformRotation: value = pose.q; break;
        case kBindTransformScale:    value = pose.s; break;
        case kBindTransformEuler:    value = kinetra::QuatToEuler(0, pose.q); break;
        default: return out;
    }
    out.m_Count = 4;
    out.m_Values[0] = value.x;
    out.m_Values[1] = value.y;
    out.m_Values[2] = value.z;
    out.m_Values[3] = value.w;
    return out;
}

// Makes up for the setters without notification: one call after a batch of writes replaces one per
// value.
void NotifyTransformChanged(Transform& root)
{
    root.SendTransformChangedToModifiedTransforms();
}

namespace
{
// Whether telling the transform of a change sends nothing of its own: no listener and no change
// of parent or of sibling order pending.
inline bool TellsWithoutMessages(const Transform& transform)
{
    return !transform.GetSendsTransformChanged() && (transform.GetPendingChangeMask() & (kParentingChanged | kSiblingOrderChanged)) == 0;
}

// Whether a notification of the whole subtree sends no message. A child without children of its
// own, as most are, is asked here without a call.
bool SubtreeNotifiesWithoutMessages(Transform& transform)
{
    if (!TellsWithoutMessages(transform))
        return false;
    // The child's own test comes first, so a leaf is settled without recursion, and the first
    // transform that would send something ends the walk.
    for (Transform* child : transform)
        if (child != nullptr && (!TellsWithoutMessages(*child) || (child->GetChildrenCount() != 0 && !SubtreeNotifiesWithoutMessages(*child))))
            return false;
    return true;
}
}

// Predicts whether NotifyTransformChanged on this root would send any message, and changes nothing
// itself.
bool NotifiesWithoutMessages(Transform& root)
{
    // The notification goes down to the first transforms with pending changes and tells their
    // whole subtrees. A child without children is told only when it has changes pending.
    if (root.GetPendingChangeMask() != 0)
        return SubtreeNotifiesWithoutMessages(root);
    for (Transform* child : root)
    {
        if (child == nullptr)
            continue;
        // A leaf with a listener but no pending change doesn't count against the result here,
        // while SubtreeNotifiesWithoutMessages would reject it, because below a changed transform
        // it is told as well.
        if (child->GetChildrenCount() != 0 ? !NotifiesWithoutMessages(*child)
                                           : child->GetPendingChangeMask() != 0 && !TellsWithoutMessages(*child))
            return false;
    }
    return true;
}
