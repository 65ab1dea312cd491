#include "Runtime/Animation/Animator/AnimatorSkinMatrices.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorValueConversions.h"
#include "Runtime/Graphics/Meshes/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Skinning/SkinningModules.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/kinetra/PoseMath.h"

#include <cmath>
#include <xmmintrin.h>

namespace
{
const ProfilerInformation gSkinMatricesMarker("Animator.CalculateSkinMatrices", kProfilerAnimation);
const float kSmallAxis = 1e-6f;

// The four columns of the T R S matrix of a pose transform, in registers: the per-bone loop
// makes one for every bone.
struct PoseColumns
{
    __m128 c[4];

    explicit PoseColumns(const kinetra::xform& x)
    {
        float r[3][3];
        RotationEntries(ToQuaternion(x.q), r);
        c[0] = _mm_mul_ps(_mm_setr_ps(r[0][0], r[1][0], r[2][0], 0.0f), _mm_set1_ps(x.s.x));
        c[1] = _mm_mul_ps(_mm_setr_ps(r[0][1], r[1][1], r[2][1], 0.0f), _mm_set1_ps(x.s.y));
        c[2] = _mm_mul_ps(_mm_setr_ps(r[0][2], r[1][2], r[2][2], 0.0f), _mm_set1_ps(x.s.z));
        c[3] = _mm_setr_ps(x.t.x, x.t.y, x.t.z, 1.0f);
    }

    void Store(Matrix4x4f& out) const
    {
        for (int j = 0; j < 4; ++j)
            _mm_storeu_ps(out.GetPtr() + 4 * j, c[j]);
    }

    // out = this matrix times b (columns of out: these columns weighted by b's column)
    void MultiplyInto(const Matrix4x4f& b, Matrix4x4f& out) const
    {
        const float* column = b.GetPtr();
        for (int j = 0; j < 4; ++j, column += 4)
        {
            __m128 sum = _mm_mul_ps(c[0], _mm_set1_ps(column[0]));
            sum = _mm_add_ps(sum, _mm_mul_ps(c[1], _mm_set1_ps(column[1])));
            sum = _mm_add_ps(sum, _mm_mul_ps(c[2], _mm_set1_ps(column[2])));
            sum = _mm_add_ps(sum, _mm_mul_ps(c[3], _mm_set1_ps(column[3])));
            _mm_storeu_ps(out.GetPtr() + 4 * j, sum);
        }
    }
};

Matrix4x4f PoseMatrix(const kinetra::xform& x)
{
    Matrix4x4f m;
    PoseColumns(x).Store(m);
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
            PoseColumns(bone).Store(out[i]);
            continue;
        }
        const Vector3f offset = unturn.MultiplyVector3(ToVector3(bone.t - inverseRoot.t));
        const PoseColumns relative(kinetra::xform(kinetra::float4(offset.x, offset.y, offset.z, 0), kinetra::QuatMul(inverseRoot.q, bone.q), bone.s));
        if (bindposes == nullptr)
            relative.Store(out[i]);
        else
            relative.MultiplyInto(bindposes[i], out[i]);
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
