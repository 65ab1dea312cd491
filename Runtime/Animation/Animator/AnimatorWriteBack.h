#pragma once

// Evaluated values back into the scene through an animator's binding constants, and the scene's
// current values read back as defaults. WriteSkeletonPose and WriteGenericTransforms run in the
// evaluation's write jobs, one animator per job: they touch only that animator's transforms, set
// change bits instead of notifying and take no lock. The float and reference writes (which
// awaken the written objects), the root write and every notification run on the main thread.

#include "Runtime/Animation/Animator/AnimatorBindings.h"
#include "Runtime/kinetra/Float4.h"

#include <cstdint>

namespace kinetra { struct SkeletonPose; }

// Up to four floats of one transform value (3 for positions, scales and Euler angles).
struct TransformValue
{
    float       m_Values[4] = {};
    uint32_t    m_Count = 0;                            // 0: the attribute has no value
};

// The value type a transform attribute's values belong to: 0 positions, 1 rotations (the
// quaternion and the Euler attributes), 2 scales; -1 for none.
inline int TransformValueKind(uint32_t attribute)
{
    switch (attribute)
    {
        case kBindTransformPosition:    return 0;
        case kBindTransformRotation:
        case kBindTransformEuler:       return 1;
        case kBindTransformScale:       return 2;
        default:                        return -1;
    }
}

void    WriteFloatValues(const AnimatorGenericBindings& bindings, const kinetra::ValueArray& values);
void    WriteObjectReferenceValues(const AnimatorGenericBindings& bindings, const kinetra::ValueArray& values);
void    WriteSkeletonPose(const AnimatorAvatarBindings& bindings, const kinetra::SkeletonPose& pose, bool skipRoot);
void    WriteRootTransform(const AnimatorGenericBindings& bindings, const kinetra::ValueArray& values, Transform& root, bool rootMotionApplied);
// Every transform but skip; fetched: FetchGenericTransforms asked for the transforms already, else
// the write asks for each a few writes ahead of it.
void    WriteGenericTransforms(const AnimatorGenericBindings& bindings, const kinetra::ValueArray& values, const Transform* skip,
                               bool fetched = false);
// Asks the memory for what the next WriteGenericTransforms of the bindings goes through, ahead of
// it: the list of writes, and once it is at hand the transforms.
void    FetchGenericTransformWrites(const AnimatorGenericBindings& bindings);
void    FetchGenericTransforms(const AnimatorGenericBindings& bindings);

void    ReadTransformValues(uint32_t count, kinetra::ValueArray& values, const BoundTransformRecord* records);
void    ReadDefaultPose(const AnimatorAvatarBindings& bindings, kinetra::SkeletonPose& pose);
// Euler angles: of a transform in degrees (rotation order ZXY), of a pose in radians (order XYZ).
TransformValue  ReadTransformValue(const Transform& transform, uint32_t attribute);
TransformValue  ReadPoseValue(const kinetra::xform& pose, uint32_t attribute);

// One Newton step on the hardware reciprocal square root estimate.
kinetra::float4 NormalizeQuaternion(const kinetra::float4& q);
void    NotifyTransformChanged(Transform& root);
// Whether NotifyTransformChanged of the hierarchy sends no message (and so may run off the main
// thread): no transform it tells (the subtrees of those with pending changes) sends its changes
// or has a parenting or sibling change pending.
bool    NotifiesWithoutMessages(Transform& root);
