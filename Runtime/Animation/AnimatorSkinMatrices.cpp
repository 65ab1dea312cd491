#include "Runtime/Animation/AnimatorSkinMatrices.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorValueConversions.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/SkinningModules.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Profiler/Profiler.h"

#include <cmath>

namespace
{
const ProfilerInformation gSkinMatricesMarker("Animator.CalculateSkinMatrices", kProfilerAnimation);
const float kSmallAxis = 1e-6f;

Matrix4x4f PoseMatrix(const kinetra::xform& x)
{
    Matrix4x4f m;
    m.SetTRS(ToVector3(x.t), ToQuaternion(x.q), ToVector3(x.s));
    return m;
}

// The inverse of the root's place without its scale or shear: its first two axes made
// orthonormal (the identity basis when either is too short), the third their cross product.
Matrix4x4f InverseRigid(const Matrix4x4f& root)
{
    Vector3f x = root.GetAxis(0), y = root.GetAxis(1);
    const float xLength = Magnitude(x);
    y -= x * (Dot(x, y) / (xLength > kSmallAxis ? xLength * xLength : 1.0f));
    const float yLength = Magnitude(y);
    if (xLength > kSmallAxis && yLength > kSmallAxis)
    {
        x /= xLength;
        y /= yLength;
    }
    else
    {
        x = Vector3f(1.0f, 0.0f, 0.0f);
        y = Vector3f(0.0f, 1.0f, 0.0f);
    }
    const Vector3f z = Cross(x, y);
    const Vector3f t = root.GetPosition();
    Matrix4x4f inverse = Matrix4x4f::identity;
    const Vector3f axes[3] = {x, y, z};
    for (int row = 0; row < 3; ++row)
    {
        inverse.Get(row, 0) = axes[row].x;
        inverse.Get(row, 1) = axes[row].y;
        inverse.Get(row, 2) = axes[row].z;
        inverse.Get(row, 3) = -Dot(axes[row], t);
    }
    return inverse;
}
}

void ComputeAnimatorSkinMatrices(const kinetra::xform* pose, uint32_t poseCount, const SkinMatricesTask& task, const Matrix4x4f* bindposes)
{
    const Matrix4x4f inverseRoot = task.rootIndex < poseCount ? InverseRigid(PoseMatrix(pose[task.rootIndex])) : Matrix4x4f::identity;
    for (int i = 0; i < task.count; ++i)
    {
        const uint16_t node = task.skeletonIndices[i];
        Matrix4x4f& out = task.outMatrices[i];
        if (node >= poseCount)
        {
            out = Matrix4x4f::identity;
            continue;
        }
        const Matrix4x4f bone = PoseMatrix(pose[node]);
        if (task.plainPoses)
        {
            out = bone;
            continue;
        }
        MultiplyMatrices4x4(&inverseRoot, &bone, &out);
        if (bindposes != nullptr)
        {
            const Matrix4x4f posed = out;
            MultiplyMatrices4x4(&posed, &bindposes[i], &out);
        }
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
