#pragma once

// Reads and writes a humanoid character's pose in muscle space straight on its transforms: a
// body position and rotation relative to the root transform and the 92 muscle values
// (HumanTrait's numbering). The handler binds the avatar's skeleton to the transforms under the
// root when it is made and borrows the avatar's constant: after the avatar is rebuilt or
// destroyed every pose call fails and touches nothing. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/kinetra/BlobAllocator.h"
#include "Runtime/kinetra/RuntimeAllocator.h"

class Avatar;
class Transform;
struct AnimatorAvatarBindings;
namespace kinetra { struct AvatarConstant; struct SkeletonPose; }

class HumanPoseHandler
{
public:
    enum { kMuscleCount = 92 };

    // Null, with an error, for an avatar that is not a humanoid with a skeleton.
    static HumanPoseHandler* Create(Avatar& avatar, Transform& root);
    virtual ~HumanPoseHandler();                            // frees the bindings and poses; the avatar is not touched

    // Whether the avatar and its constant are still the ones the handler was made for.
    bool    IsCurrent() const;
    // Poses the transforms from muscles[0..91]; false (nothing done) when not current.
    bool    SetHumanPose(const Vector3f& bodyPosition, const Quaternionf& bodyRotation, const float* muscles);
    // Measures the transforms into muscles[0..91]; false (nothing written) when not current.
    bool    GetHumanPose(Vector3f& bodyPosition, Quaternionf& bodyRotation, float* muscles);

private:
    HumanPoseHandler(Avatar& avatar, Transform& root);
    bool    Bind();

    kinetra::BlobAllocator          m_PoseAllocator;
    kinetra::HeapRuntimeAllocator   m_BindingAllocator;
    const kinetra::AvatarConstant*  m_Constant;
    PPtr<Avatar>                    m_Avatar;
    uint32_t                        m_AvatarVersion;
    PPtr<Transform>                 m_Root;
    AnimatorAvatarBindings*         m_Bindings = nullptr;
    kinetra::SkeletonPose*          m_AvatarPose = nullptr;         // local, written to or read from the transforms
    kinetra::SkeletonPose*          m_AvatarGlobalPose = nullptr;
    kinetra::SkeletonPose*          m_HumanPoses[5] = {};           // retarget result, twist pose, three work poses
};
