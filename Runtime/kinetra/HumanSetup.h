#pragma once

#include "Runtime/kinetra/Float4.h"

// Building a human constant from a bone mapping and a reference pose in which the character
// stands in the standard pose: its defaults, body frame and scale, the muscle axes of every
// human and finger bone and the collision volumes of the bones.
namespace kinetra
{
struct Human;
struct Hand;
struct Skeleton;
struct SkeletonPose;
struct HumanBoneDefaults;
class BlobAllocator;

// A default human over the skeleton and its reference pose with handleCount default handles and
// colliderCount default colliders (null arrays for 0). Null (logged) when the allocator fails.
Human*  CreateHuman(Skeleton* skeleton, SkeletonPose* skeletonPose, uint32_t handleCount, uint32_t colliderCount, BlobAllocator& allocator);

// The human's root (centre of mass and body orientation of the reference pose), scale (the
// centre's height), reference local pose and the axes of every present human bone, then of the
// present hands' finger bones (the left hand as recorded, the right one mirrored).
// referenceGlobalPose holds one global transform per skeleton node.
void    HumanSetupAxes(Human& human, const SkeletonPose& referenceGlobalPose);

// The axes of node from a defaults record: limits in radians, signs (mirrored when side is
// false), the bone's direction towards referenceNode (-1 for none) scaled by factor, and the pre
// and post rotations that turn the reference pose into that frame. Nothing for a node without
// axes.
void    SetupAxes(Skeleton& skeleton, const SkeletonPose& referenceGlobalPose, const HumanBoneDefaults& defaults, int32_t node,
                  int32_t referenceNode, bool side, float factor);
// SetupAxes for every present finger bone, each aimed at its next phalanx (or away from its
// previous one).
void    SetupFingerAxes(const Hand& hand, const SkeletonPose& referenceGlobalPose, Skeleton& skeleton, bool side);

// One collider per present human bone, in bone order, sized from the bone lengths and the widths
// of the shoulders and hips. Logged and stopped when the human has fewer colliders than bones.
void    HumanSetupColliders(Human& human, const SkeletonPose& referenceGlobalPose);
}
