#pragma once

#include "Runtime/kinetra/AvatarConstant.h"
#include "Runtime/kinetra/AvatarInput.h"
#include "Runtime/kinetra/AvatarOutput.h"
#include "Runtime/kinetra/MotionOutput.h"
#include "Runtime/kinetra/RuntimeAllocator.h"
#include "Runtime/kinetra/ValueArray.h"

// The working records an animator keeps beside its avatar constant (what it asks of an
// evaluation, scratch poses, what an evaluation produces) and the avatar-level steps of an
// evaluation: clip values into value arrays, the avatar transform advanced by root motion with
// the feet pivot, retargeting with foot goals, IK with the goals handed back, and the human
// skeleton written into the avatar skeleton. Records come from a RuntimeAllocator and go back to
// the same one; the steps allocate nothing.
namespace kinetra
{
struct HumanPose;
struct HumanPoseMask;
struct MatrixPose;

// Scratch of one evaluation: three poses of the human skeleton (local, global, scratch; humanoid
// avatars with a skeleton only) and the avatar transform being evaluated.
struct alignas(16) AvatarWorkspace
{
    SkeletonPose*   m_BodySkeletonPoseWs = nullptr;     // local
    SkeletonPose*   m_BodySkeletonPoseWsA = nullptr;    // global
    SkeletonPose*   m_BodySkeletonPoseWsB = nullptr;    // scratch
    xform           m_AvatarX;
    bool            m_Flags[3] = {false, false, false}; // the animator's pass flags
};

// What one playable node produces.
struct EvaluationOutput
{
    ValueArray*     m_Values = nullptr;
    ValueArrayMask* m_ValueMask = nullptr;
    MotionOutput*   m_MotionOutput = nullptr;
    HumanPose*      m_HumanPose = nullptr;
    HumanPose*      m_SecondHumanPose = nullptr;
};

bool    IsHumanoidAvatar(const AvatarConstant& constant);      // a human whose skeleton has nodes

// Creation; each returns null (logged, nothing left allocated) when the allocator fails.
AvatarInput*        CreateAvatarInput(RuntimeAllocator& allocator);
void                DestroyAvatarInput(AvatarInput* input, RuntimeAllocator& allocator);
AvatarWorkspace*    CreateAvatarWorkspace(const AvatarConstant& constant, RuntimeAllocator& allocator);
void                DestroyAvatarWorkspace(AvatarWorkspace* workspace, RuntimeAllocator& allocator);
// The transform-form pose of a human's avatar, else the matrix-form pose (each when the avatar
// skeleton has nodes); a motion output for a human, a root-motion bone or keepMotionOutput, and
// with a human both human poses.
AvatarOutput*       CreateAvatarOutput(const AvatarConstant& constant, bool transformForm, bool keepMotionOutput, RuntimeAllocator& allocator);
void                DestroyAvatarOutput(AvatarOutput* output, RuntimeAllocator& allocator);
// The same parts into a record the caller keeps, emptied first; false (logged, the record left
// empty) when one cannot be had. Freeing gives the parts back and empties the record; the values
// and mask attached by the animator are the animator's to give back first.
bool                MakeAvatarOutput(AvatarOutput& output, const AvatarConstant& constant, bool transformForm, bool keepMotionOutput,
                                     RuntimeAllocator& allocator);
void                FreeAvatarOutput(AvatarOutput& output, RuntimeAllocator& allocator);
EvaluationOutput*   CreateEvaluationOutput(const ValueArrayConstant& constant, bool withMotion, bool withHuman, bool withoutSecondHumanPose,
                                           RuntimeAllocator& allocator);
void                DestroyEvaluationOutput(EvaluationOutput* output, RuntimeAllocator& allocator);
// Values and masks whole; with motion the motion parts mask selects, with human the selected
// parts of the human poses both outputs have (the others reset).
void                CopyEvaluationOutput(const EvaluationOutput& source, EvaluationOutput& destination, bool withMotion, bool withHuman,
                                         const HumanPoseMask& mask);

// Velocities and delta time 0, the seven transforms after the previous motion identity, gravity
// and pivot 0; the previous motion and the foot speeds kept.
void    ResetMotionOutput(MotionOutput& output);
// The start of a weighted sum: velocities, gravity, pivot and foot speeds 0; the seven transforms
// with translation 0, every rotation component 0 and scale 1.
void    ClearMotionOutputForAccumulation(MotionOutput& output);
// m_AvatarX followed by the motion's delta (its translation times the human's scale).
void    UpdateAvatarX(const AvatarConstant& constant, const MotionOutput& motion, AvatarMemory& memory);
// Humanoid only: the feet pivot correction of the output's motion delta (its velocity updated),
// the new pivot and pivot weight, and the workspace's avatar transform after the delta.
void    UpdateFeetPivot(const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory, AvatarOutput& output,
                        AvatarWorkspace& workspace);
// Humanoid only: the output's human pose retargeted into its second pose and the workspace's
// local and global poses at m_AvatarX; goal and look-at weights cleared; the feet goals when asked.
// With ownMassCenter the pose places the body by its own mass centre; without it the second pose
// holds, as the evaluation left it, the pose whose mass centre places the body (a layered pose's
// base layer), and the first pose gives the muscles and goals.
void    EvaluateRetargetAndFootGoals(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory,
                                     AvatarWorkspace& workspace, bool ownMassCenter);
// Foot goal 0 (left) or 1 (right) of pose at full weight, stabilised by the speeds when asked,
// moved sideways by the human's feet spacing.
void    ComputeFootGoal(int goal, const AvatarConstant& constant, const AvatarInput& input, const AvatarOutput& output, AvatarMemory& memory,
                        const AvatarWorkspace& workspace, HumanPose& pose);
// The workspace's local pose rooted at pose's root; the hints from the skeleton when asked and
// the human IK when any weight is positive; the motion output's feet from the foot goals; every
// goal and look-at weight cleared.
void    EvaluateIKAndGoals(const AvatarConstant& constant, HumanPose& pose, AvatarOutput& output, AvatarWorkspace& workspace, bool setHints);
// The avatar's pose with rootX (the avatar root, in the frame the workspace's local pose has its
// body in: node 0 of that pose) at its first node, the avatar's chain from its default pose up to
// the human root, and the human skeleton's nodes at the nodes they map to, placed so that their
// global transforms are those of the workspace's local pose. The workspace's scratch pose is used.
void    HumanSkeletonToAvatarPose(const AvatarConstant& constant, SkeletonPose& avatarPose, const xform& rootX, AvatarWorkspace& workspace);
void    HumanSkeletonToAvatarMatrixPose(const AvatarConstant& constant, MatrixPose& avatarPose, const xform& rootX, AvatarWorkspace& workspace);
}
