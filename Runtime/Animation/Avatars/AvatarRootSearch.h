#pragma once

// Where an avatar's skeleton starts below an animator: among the animator's transform and all
// its descendants, the transform under which the skeleton's node paths (or, for an optimised
// hierarchy, the skeleton's node names) match the most children.

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Transform;
namespace kinetra { struct Skeleton; }

// The best-matching transform, the earlier in depth-first order on a tie; null when nothing matches.
Transform*  FindAvatarRoot(const kinetra::Skeleton& skeleton, const uint32_t* nameIDs, Transform& start, bool hasTransformHierarchy);

// The running CRC register of a path after one more name ("/" first unless the path is empty).
uint32_t    AppendPathHash(uint32_t crcRegister, const char* name);
// The child whose path, continued from the parent's register, hashes to the wanted one; the
// search starts at child position start and wraps. Null when none.
Transform*  FindChildByPathHash(Transform& transform, uint32_t parentRegister, uint32_t pathHash, int start, uint32_t& childRegister);
// The skeleton nodes below parent matched by transforms below transform, through the whole tree.
int         CountMatchingSkeletonNodes(Transform& transform, const kinetra::Skeleton& skeleton, int32_t parent, uint32_t crcRegister);
// Per direct child, the name IDs its name's hash equals.
int         CountMatchingChildNames(Transform& transform, uint32_t nodeCount, const uint32_t* nameIDs);
// The transform, then each child's hierarchy in child order.
void        CollectTransformHierarchy(Transform& transform, dynamic_array<Transform*>& out);
