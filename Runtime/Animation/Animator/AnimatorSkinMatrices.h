#pragma once

// Skin matrices of a skinned mesh whose animator has no transform hierarchy: its bones are
// skeleton nodes of the animator's avatar, posed by the animator alone.

#include <cstdint>

class Matrix4x4f;
struct SkinMatricesTask;
namespace kinetra { struct xform; }

// The job installed for skinned mesh renderers: the task's matrices from its animator's global
// skeleton pose, then the task freed (its mesh-data reference dropped with it).
void CalculateAnimatorSkinMatrices(void* task);

// The matrices of task from pose (poseCount world transforms of skeleton nodes): a bone's pose
// as is for plain poses, else the inverse of the root node's rigid place times the bone's pose,
// times bindposes[i] when given. A bone or root index outside the pose gives the identity.
void ComputeAnimatorSkinMatrices(const kinetra::xform* pose, uint32_t poseCount, const SkinMatricesTask& task, const Matrix4x4f* bindposes);
