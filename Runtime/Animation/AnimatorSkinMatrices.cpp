#include "Runtime/Animation/AnimatorSkinMatrices.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorValueConversions.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/SkinningModules.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/ProcessorFeatures.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/kinetra/PoseMath.h"

#include <cmath>

namespace
{
const ProfilerInformation gSkinMatricesMarker("Animator.CalculateSkinMatrices", kProfilerAnimation);
const float kSmallAxis = 1e-6f;

// T R S of a pose transform, in line: the per-bone loop makes one for every bone.
inline Matrix4x4f PoseMatrix(const kinetra::xform& x)
{
    float r[3][3];
    RotationEntries(ToQuaternion(x.q), r);
    const float scale[3] = {x.s.x, x.s.y, x.s.z};
    Matrix4x4f m;
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            m.Get(row, column) = r[row][column] * scale[column];
        m.Get(3, column) = 0.0f;
    }
    m.SetPosition(ToVector3(x.t));
    m.Get(3, 3) = 1.0f;
    return m;
}

// The rotation of the root's matrix made orthonormal: its first two axes normalised (each turned
// round by a negative scale), the third their cross product; the identity basis when either axis
// is too short. Poses hold unit quaternions, so the axes are the rotation's, scaled.
kinetra::float4 RigidRotation(const kinetra::xform& root)
{
    if (std::fabs(root.s.x) <= kSmallAxis || std::fabs(root.s.y) <= kSmallAxis)
        return kinetra::QuatIdentity();
    const bool flipX = root.s.x < 0.0f, flipY = root.s.y < 0.0f;
    // diag(-1, 1, -1), diag(1, -1, -1) and diag(-1, -1, 1) are half turns about y, x and z
    const kinetra::float4 flip = flipX && flipY ? kinetra::float4(0, 0, 1, 0)
                               : flipX          ? kinetra::float4(0, 1, 0, 0)
                               : flipY          ? kinetra::float4(1, 0, 0, 0)
                                                : kinetra::QuatIdentity();
    return kinetra::QuatMul(root.q, flip);
}
}

void ComputeAnimatorSkinMatrices(const kinetra::xform* pose, uint32_t poseCount, const SkinMatricesTask& task, const Matrix4x4f* bindposes)
{
    Matrix4x4f* out = task.outMatrices;
    void (*multiply)(const Matrix4x4f*, const Matrix4x4f*, Matrix4x4f*) = CPUSupportsSSE() ? MultiplyMatrices4x4Simd : MultiplyMatrices4x4;
    // the root's rigid place undone: a bone's rotation and offset from the root turned back by it
    kinetra::xform inverseRoot;
    Matrix4x4f unturn = Matrix4x4f::identity;
    if (!task.plainPoses && task.rootIndex < poseCount)
    {
        inverseRoot.t = pose[task.rootIndex].t;
        inverseRoot.q = kinetra::QuatConj(RigidRotation(pose[task.rootIndex]));
        unturn = PoseMatrix(kinetra::xform(kinetra::float4(0, 0, 0, 0), inverseRoot.q, kinetra::float4(1, 1, 1, 1)));
    }
    for (int i = 0; i < task.count; ++i)
    {
        const uint16_t node = task.skeletonIndices[i];
        if (node >= poseCount)
        {
            out[i] = Matrix4x4f::identity;
            continue;
        }
        const kinetra::xform& bone = pose[node];
        if (task.plainPoses)
        {
            out[i] = PoseMatrix(bone);
            continue;
        }
        const Vector3f offset = unturn.MultiplyVector3(ToVector3(bone.t - inverseRoot.t));
        Matrix4x4f relative = PoseMatrix(kinetra::xform(kinetra::float4(offset.x, offset.y, offset.z, 0), kinetra::QuatMul(inverseRoot.q, bone.q), bone.s));
        if (bindposes == nullptr)
            out[i] = relative;
        else
            multiply(&relative, &bindposes[i], &out[i]);
    }
}

void CalculateAnimatorSkinMatrices(void* data)
{
    SkinMatricesTask* task = static_cast<SkinMatricesTask*>(data);
    ProfilerAutoSample sample(&gSkinMatricesMarker, task->animator != nullptr ? task->animator->GetInstanceID() : 0);
    const Animator* animator = task->animator != nullptr && task->animator->IsDerivedFrom(Animator::GetClassIDStatic())
                                   ? static_cast<const Animator*>(task->animator) : nullptr;
    uint32_t count = 0;
    const kinetra::xform* pose = animator != nullptr ? animator->GetGlobalSkeletonPose(count) : nullptr;
    const Matrix4x4f* bindposes = nullptr;
    if (task->meshData != nullptr && int(task->meshData->bindposes.size()) >= task->count)
        bindposes = task->meshData->bindposes.data();
    ComputeAnimatorSkinMatrices(pose, count, *task, bindposes);
    if (animator != nullptr)
        animator->ReleaseGlobalSkeletonPose(pose);
    FreeSkinMatricesTask(task);
}
