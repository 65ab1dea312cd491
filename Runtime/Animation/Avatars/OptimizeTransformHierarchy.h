#pragma once

// Taking an animated character's skeleton transforms away and bringing them back. Optimising
// flattens the skeleton under the avatar root, keeps the transforms outside the skeleton, the
// exposed ones and every one with another component, destroys the rest and makes the Animator
// work without its transform hierarchy; its skinned meshes then skin from the Animator's pose.
// Deoptimising rebuilds the skeleton's transforms from the avatar's paths and default pose and
// gives the skinned meshes their bones again. Each does nothing for a game object whose Animator
// is not in the state it changes. Main thread only.

#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>

namespace Tolva { class GameObject; }

// exposed: transform paths (only their last component counts), count of them.
void OptimizeTransformHierarchy(Tolva::GameObject& gameObject, const TolvaStr* exposed, size_t count);
void DeoptimizeTransformHierarchy(Tolva::GameObject& gameObject);
// Destroys every game object below gameObject whose transform is neither named by a path in
// names, nor carries another component, nor (with keepSkinnedBones) is a skinned mesh's bone,
// nor is the parent of one that stays.
void RemoveUnnecessaryTransforms(Tolva::GameObject& gameObject, const TolvaStr* names, size_t count, bool keepSkinnedBones);
