// The humanoid side of an animator: the root motion and matching target of a human pose, the
// retargeting of that pose onto the avatar's skeleton, the IK it passes through and the skeleton
// it writes; and what scripts read and drive of it (root and body, IK goals and hints, look-at,
// bones, feet, match target, statistics).

#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Animation/Animator/AnimatorBindings.h"
#include "Runtime/Animation/Animator/AnimatorValueConversions.h"
#include "Runtime/Animation/Animator/AnimatorWriteBack.h"
#include "Runtime/Animation/Avatars/Avatar.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Controllers/RuntimeAnimatorController.h"
#include "Runtime/Animation/Controllers/StateMachineBehaviourPlayer.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/kinetra/AnimationMarkers.h"
#include "Runtime/kinetra/AvatarEvaluation.h"
#include "Runtime/kinetra/ControllerConstant.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/PoseMath.h"

#include <algorithm>
#include <cmath>

using kinetra::float4;
using kinetra::xform;

namespace
{
const int kBodyPartCount = 6;                   // root, body and the four goals
// Bone numbers run through the body first, then 15 left and 15 right finger bones: 0 to 23, 24 to
// 38 and 39 to 53.
const int kHumanBodyBoneCount = 24;
const int kHumanFingerBoneCount = 15;

// Guards hints as well as goals, since a hint lives in the goal entry of the same index.
bool IsGoalIndex(int goal)                      { return goal >= 0 && goal < kinetra::kGoalCount; }

// The rotation q . r normalised.
float4 HumanoidTimes(const float4& q, const float4& r)   { return kinetra::Normalize4(kinetra::QuatMul(q, r)); }

// x applied to a point.
float4 HumanoidApply(const xform& x, const float4& point)
{
    // Scale first, then rotation, then translation: with scale 2, no rotation and translation (0,
    // 1, 0), the point (1, 0, 0) goes to (2, 1, 0).
    return kinetra::QuatRotate(x.q, point * x.s) + x.t;
}

// The statistics line's share of part in total, in percent.
float HumanoidShare(int part, int total)        { return total > 0 ? float(part) / float(total) * 100.0f : 0.0f; }
}

// Needs only an avatar whose skeleton has at least one node; the animator need not be initialised.
bool Animator::IsOptimizable() const
{
    const Avatar* avatar = GetAvatar();
    const kinetra::AvatarConstant* constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    return constant != nullptr && !constant->m_AvatarSkeleton.IsNull() && constant->m_AvatarSkeleton->m_Count > 0;
}

bool Animator::IsRootPositionOrRotationControlledByCurves() const
{
    const AnimatorGenericBindings* bindings = m_ControllerDataSet.m_GenericBindings;
    // A negative index means that no curve drives that value; one bound index of the two is
    // enough.
    return bindings != nullptr && (bindings->m_RootPositionIndex >= 0 || bindings->m_RootRotationIndex >= 0);
}

Vector3f Animator::GetRootPosition() const
{
    // Reads the root that the evaluation integrates, not the Transform in the scene.
    return IsInitialized() ? ToVector3(m_AvatarDataSet.m_Memory.m_AvatarX.t) : Vector3f::zero;
}

void Animator::SetRootPosition(const Vector3f& position)
{
    // ProcessHumanoidMotion starts its next step from this value. Before initialisation there is
    // no such state to keep it in, so the call is dropped.
    if (IsInitialized())
        m_AvatarDataSet.m_Memory.m_AvatarX.t = FromVector3(position, 0.0f);
}

Quaternionf Animator::GetRootRotation() const
{
    // Normalised on reading, because SetRootRotation stores what it is given unchanged.
    return IsInitialized() ? Normalize(ToQuaternion(m_AvatarDataSet.m_Memory.m_AvatarX.q)) : Quaternionf::identity();
}

void Animator::SetRootRotation(const Quaternionf& rotation)
{
    if (IsInitialized())
        m_AvatarDataSet.m_Memory.m_AvatarX.q = FromQuaternion(rotation);
}

// The body and goals scripts see are the retargeted pose's, in world space.
Vector3f Animator::GetBodyPosition() const
{
    return IsInitialized() && m_IsHumanoid ? ToVector3(m_AvatarDataSet.m_Output->m_SecondHumanPose->m_RootX.t) : Vector3f::zero;
}

void Animator::SetBodyPosition(const Vector3f& position)
{
    // Unlike the goals below, the body is not limited to the IK pass; an initialised humanoid is
    // enough. The pose written is the one EvaluateIK reads, so a change has to come before that
    // call to count in it.
    if (IsInitialized() && m_IsHumanoid)
        m_AvatarDataSet.m_Output->m_SecondHumanPose->m_RootX.t = FromVector3(position, 0.0f);
}

Quaternionf Animator::GetBodyRotation() const
{
    if (!IsInitialized() || !m_IsHumanoid)
        return Quaternionf::identity();
    return Normalize(ToQuaternion(m_AvatarDataSet.m_Output->m_SecondHumanPose->m_RootX.q));
}

void Animator::SetBodyRotation(const Quaternionf& rotation)
{
    if (IsInitialized() && m_IsHumanoid)
        m_AvatarDataSet.m_Output->m_SecondHumanPose->m_RootX.q = FromQuaternion(rotation);
}

float Animator::GetGravityWeight() const
{
    const kinetra::AvatarOutput* output = m_AvatarDataSet.m_Output;
    // The output is dereferenced only after IsInitialized has passed; keep the tests in this
    // order. Without a motion output the weight is 0.
    return IsInitialized() && output->m_MotionOutput != nullptr ? output->m_MotionOutput->m_GravityWeight : 0.0f;
}

// The gate that the goal, hint and look-at accessors share. Outside the IK pass, or without an
// initialised humanoid, it gives null: the getters then return zero or identity and the setters do
// nothing. The pose belongs to the avatar data set, so callers must not keep or free it.
kinetra::HumanPose* Animator::IKPose() const
{
    if (!CheckIfInIKPass() || !IsInitialized() || !m_IsHumanoid)
        return nullptr;
    return m_AvatarDataSet.m_Output->m_SecondHumanPose;
}

Vector3f Animator::GetIKPosition(int goal) const
{
    const kinetra::HumanPose* pose = IKPose();
    return pose != nullptr && IsGoalIndex(goal) ? ToVector3(pose->m_GoalArray[goal].m_X.t) : Vector3f::zero;
}

void Animator::SetIKPosition(int goal, const Vector3f& position)
{
    if (kinetra::HumanPose* pose = IKPose(); pose != nullptr && IsGoalIndex(goal))
        pose->m_GoalArray[goal].m_X.t = FromVector3(position, 0.0f);
}

// A goal's rotation is stored in the frame of its limb's end; scripts see it in the bone's.
Quaternionf Animator::GetIKRotation(int goal) const
{
    const kinetra::HumanPose* pose = IKPose();
    if (pose == nullptr || !IsGoalIndex(goal))
        return Quaternionf::identity();
    // The correction is multiplied on the right, so it turns the goal within its own frame and not
    // about the world's axes.
    return ToQuaternion(HumanoidTimes(pose->m_GoalArray[goal].m_X.q, kinetra::GetGoalFrameCorrection(goal)));
}

void Animator::SetIKRotation(int goal, const Quaternionf& rotation)
{
    // Undoes the getter's correction c with its conjugate: q is stored as q . conj(c), and reading
    // gives q . conj(c) . c = q. The two must change together, or a script that writes back what
    // it read would turn the limb.
    if (kinetra::HumanPose* pose = IKPose(); pose != nullptr && IsGoalIndex(goal))
        pose->m_GoalArray[goal].m_X.q = HumanoidTimes(FromQuaternion(rotation), kinetra::QuatConj(kinetra::GetGoalFrameCorrection(goal)));
}

float Animator::GetIKPositionWeight(int goal) const
{
    const kinetra::HumanPose* pose = IKPose();
    return pose != nullptr && IsGoalIndex(goal) ? pose->m_GoalArray[goal].m_WeightT : 0.0f;
}

void Animator::SetIKPositionWeight(int goal, float weight)
{
    // The weight is stored as given, without a clamp; the same holds for the rotation, hint and
    // look-at weights.
    if (kinetra::HumanPose* pose = IKPose(); pose != nullptr && IsGoalIndex(goal))
        pose->m_GoalArray[goal].m_WeightT = weight;
}

float Animator::GetIKRotationWeight(int goal) const
{
    const kinetra::HumanPose* pose = IKPose();
    return pose != nullptr && IsGoalIndex(goal) ? pose->m_GoalArray[goal].m_WeightR : 0.0f;
}

void Animator::SetIKRotationWeight(int goal, float weight)
{
    if (kinetra::HumanPose* pose = IKPose(); pose != nullptr && IsGoalIndex(goal))
        pose->m_GoalArray[goal].m_WeightR = weight;
}

Vector3f Animator::GetIKHintPosition(int hint) const
{
    const kinetra::HumanPose* pose = IKPose();
    // The hint shares the goal's entry but has a position and weight of its own, so setting one
    // leaves the other alone.
    return pose != nullptr && IsGoalIndex(hint) ? ToVector3(pose->m_GoalArray[hint].m_HintT) : Vector3f::zero;
}

void Animator::SetIKHintPosition(int hint, const Vector3f& position)
{
    if (kinetra::HumanPose* pose = IKPose(); pose != nullptr && IsGoalIndex(hint))
        pose->m_GoalArray[hint].m_HintT = FromVector3(position, 0.0f);
}

float Animator::GetIKHintPositionWeight(int hint) const
{
    const kinetra::HumanPose* pose = IKPose();
    return pose != nullptr && IsGoalIndex(hint) ? pose->m_GoalArray[hint].m_HintWeightT : 0.0f;
}

void Animator::SetIKHintPositionWeight(int hint, float weight)
{
    if (kinetra::HumanPose* pose = IKPose(); pose != nullptr && IsGoalIndex(hint))
        pose->m_GoalArray[hint].m_HintWeightT = weight;
}

void Animator::SetLookAtPosition(const Vector3f& position)
{
    if (kinetra::HumanPose* pose = IKPose())
        pose->m_LookAtPosition = FromVector3(position, 0.0f);
}

void Animator::SetLookAtClampWeight(float weight)
{
    // The four look-at weights are packed into one vector: clamp in x, body in y, head in z and
    // eyes in w. Each setter touches its own component, so they can be called in any order.
    if (kinetra::HumanPose* pose = IKPose())
        pose->m_LookAtWeight.x = weight;
}

void Animator::SetLookAtBodyWeight(float weight)
{
    if (kinetra::HumanPose* pose = IKPose())
        pose->m_LookAtWeight.y = weight;
}

void Animator::SetLookAtHeadWeight(float weight)
{
    if (kinetra::HumanPose* pose = IKPose())
        pose->m_LookAtWeight.z = weight;
}

void Animator::SetLookAtEyesWeight(float weight)
{
    if (kinetra::HumanPose* pose = IKPose())
        pose->m_LookAtWeight.w = weight;
}

// The human skeleton's node of a body or finger bone, -1 when the avatar lacks it.
static int32_t HumanoidBoneNode(const kinetra::Human& human, int bone)
{
    // Body bones are looked up directly; the table's entry may itself be -1, so callers test the
    // result.
    if (bone >= 0 && bone < kHumanBodyBoneCount)
        return human.m_HumanBoneIndex[size_t(bone)];
    // Finger numbers restart at 0 after the body bones. Bone 41 becomes finger 17, which is past
    // the 15 of the left hand, so it is entry 17 % 15 = 2 of the right.
    const int finger = bone - kHumanBodyBoneCount;
    if (finger < 0 || finger >= 2 * kHumanFingerBoneCount)
        return -1;
    const bool left = finger < kHumanFingerBoneCount;
    const kinetra::Hand* hand = left ? human.m_LeftHand.Get() : human.m_RightHand.Get();
    // Both tests count: the hand's record can be there while the avatar's flag says that the hand
    // is not used.
    if (hand == nullptr || !(left ? human.m_HasLeftHand : human.m_HasRightHand))
        return -1;
    return hand->m_HandBoneIndex[finger % kHumanFingerBoneCount];
}

void Animator::SetBoneLocalRotation(int humanBone, const Quaternionf& rotation)
{
    // Uses the workspace pose as it stands and does not prepare the animator, unlike
    // GetBoneTransform.
    if (!IsInitialized() || !m_IsHumanoid || m_AvatarDataSet.m_Workspace->m_BodySkeletonPoseWs == nullptr)
        return;
    const int32_t node = HumanoidBoneNode(*m_AvatarDataSet.m_Constant->m_Human, humanBone);
    kinetra::SkeletonPose& pose = *m_AvatarDataSet.m_Workspace->m_BodySkeletonPoseWs;
    // Strictly above 0, which leaves out both a missing bone (-1) and node 0, the first node of
    // the skeleton. The sign is tested before the cast, since -1 as unsigned would be a huge
    // index. Only the rotation changes; the node's translation and scale stay.
    if (node > 0 && uint32_t(node) < pose.m_Count)
        pose.m_X[node].q = FromQuaternion(rotation);
}

// With an optimised hierarchy a bone's transform is the exposed one that follows its node.
Transform* Animator::GetBoneTransform(int humanBone)
{
    // PrepareForUse comes first because the bindings and the avatar constant read below belong to
    // the prepared state.
    if (!PrepareForUse() || !m_IsHumanoid || m_AvatarDataSet.m_Bindings == nullptr)
        return nullptr;
    const kinetra::AvatarConstant& constant = *m_AvatarDataSet.m_Constant;
    const int32_t node = HumanoidBoneNode(*constant.m_Human, humanBone);
    if (node < 0 || uint32_t(node) >= constant.m_HumanSkeletonIndexCount)
        return nullptr;
    // Two lookups lead to the transform: the bone number gives a node of the human skeleton, and
    // this array turns it into a node of the avatar's full skeleton, which is what the bindings
    // are indexed by.
    const int32_t avatarNode = constant.m_HumanSkeletonIndexArray[node];
    const AnimatorAvatarBindings& bindings = *m_AvatarDataSet.m_Bindings;
    if (!m_HasTransformHierarchy)
    {
        for (uint32_t e = 0; e < bindings.m_ExposedCount; ++e)
            if (bindings.m_Exposed[e].m_UsedIndex == avatarNode)
                return bindings.m_Exposed[e].m_Transform;
        // A bone that was not exposed has no transform in an optimised hierarchy, so null is a
        // normal answer here.
        return nullptr;
    }
    // The avatar node is checked again, as a human node need not have a bound counterpart.
    return avatarNode >= 0 && uint32_t(avatarNode) < bindings.m_SkeletonNodeCount ? bindings.m_Transforms[avatarNode] : nullptr;
}

bool Animator::IsBoneTransform(const Transform* transform)
{
    // Null is turned away first, as it could otherwise match an entry that holds no transform. No
    // humanoid is required, so the nodes of a generic avatar count too.
    if (transform == nullptr || !PrepareForUse() || m_AvatarDataSet.m_Bindings == nullptr)
        return false;
    const AnimatorAvatarBindings& bindings = *m_AvatarDataSet.m_Bindings;
    if (!m_HasTransformHierarchy)
    {
        for (uint32_t e = 0; e < bindings.m_ExposedCount; ++e)
            if (bindings.m_Exposed[e].m_Transform == transform)
                return true;
        return false;
    }
    // Compares pointers over all bound skeleton nodes, so the cost grows with the skeleton.
    return std::find(bindings.m_Transforms, bindings.m_Transforms + bindings.m_SkeletonNodeCount, transform) !=
           bindings.m_Transforms + bindings.m_SkeletonNodeCount;
}

// The first three read settings from the evaluation's input, while the pivot weight is a result
// kept in its memory and has no setter here. Uninitialised, they give false or 0.
bool Animator::GetStabilizeFeet() const         { return IsInitialized() && m_AvatarDataSet.m_Input->m_StabilizeFeet; }
float Animator::GetFeetPivotActive() const      { return IsInitialized() ? m_AvatarDataSet.m_Input->m_FeetPivotActive : 0.0f; }
bool Animator::GetLayersAffectMassCenter() const { return IsInitialized() && m_AvatarDataSet.m_Input->m_LayersAffectMassCenter; }
float Animator::GetPivotWeight() const          { return IsInitialized() ? m_AvatarDataSet.m_Memory.m_PivotWeight : 0.0f; }

void Animator::SetStabilizeFeet(bool stabilize)
{
    // The setting lives in the evaluation input, so a value set before initialisation is not
    // remembered.
    if (IsInitialized())
        m_AvatarDataSet.m_Input->m_StabilizeFeet = stabilize;
}

void Animator::SetFeetPivotActive(float weight)
{
    if (IsInitialized())
        m_AvatarDataSet.m_Input->m_FeetPivotActive = weight;
}

void Animator::SetLayersAffectMassCenter(bool affects)
{
    if (IsInitialized())
        m_AvatarDataSet.m_Input->m_LayersAffectMassCenter = affects;
}

Vector3f Animator::GetTargetPosition() const
{
    // World space, as ProcessHumanoidMotion last stored it; choosing another target with SetTarget
    // does not move it until an evaluation has run.
    return m_TargetPosition;
}

Quaternionf Animator::GetTargetRotation() const
{
    // Body parts 0 and 1 are root and body, so part 2 is goal 0 and part 5 is goal 3. Root, body
    // and an uninitialised animator give a negative goal and get the stored rotation without a
    // frame correction.
    const int32_t goal = IsInitialized() ? m_AvatarDataSet.m_Input->m_TargetIndex - 2 : -1;
    if (!IsGoalIndex(goal))
        return m_TargetRotation;
    return ToQuaternion(HumanoidTimes(FromQuaternion(m_TargetRotation), kinetra::GetGoalFrameCorrection(goal)));
}

void Animator::SetTarget(int bodyPart, float targetTime)
{
    if (bodyPart < 0 || bodyPart >= kBodyPartCount || !IsInitialized() || m_ControllerDataSet.m_GenericBindings == nullptr)
        return;
    // These are the same two inputs that MatchTarget fills and UpdateMatchTarget reads.
    m_AvatarDataSet.m_Input->m_TargetIndex = bodyPart;
    m_AvatarDataSet.m_Input->m_TargetTime = targetTime;
}

// Starts a match by storing its window, in normalised time with the loops counted in, and its
// goal; the movement itself happens frame by frame in UpdateMatchTarget. A call is ignored without
// notice while another match runs, during a transition on layer 0, or when that layer has no state
// to read.
void Animator::MatchTarget(const Vector3f& position, const Quaternionf& rotation, int bodyPart, const Vector3f& positionWeight,
                           float rotationWeight, float startTime, float targetTime)
{
    if (bodyPart < 0 || bodyPart >= kBodyPartCount || IsMatchingTarget() || !IsInitialized() ||
        m_ControllerDataSet.m_GenericBindings == nullptr || m_OwnControllerPlayable == nullptr || m_OwnControllerPlayable->IsInTransition(0))
        return;
    AnimatorStateInfo state;
    if (!m_OwnControllerPlayable->GetAnimatorStateInfo(0, 0, state))
        return;
    // startTime and targetTime are fractions of one loop, while the state's time keeps counting.
    // At 2.4 the loops are 2 and the fraction 0.4, so a window of 0.5 to 0.7 becomes 2.5 to 2.7.
    const float loops = std::floor(state.m_NormalizedTime);
    const float fraction = state.m_NormalizedTime - loops;
    float start = loops + startTime;
    float target = loops + targetTime;
    // The window has already opened. At time 2.4, a window of 0.2 to 0.7 is still running and
    // starts now, as 2.4 to 2.7; one of 0.2 to 0.3 is over and moves to the next loop, as 3.2 to
    // 3.3.
    if (startTime < fraction)
    {
        if (targetTime > fraction)
            start = loops + fraction;
        else
        {
            start = loops + startTime + 1.0f;
            target += 1.0f;
        }
    }
    // A state that does not loop has no next pass to wait for: at time 0.6 a window of 0.2 to 0.5
    // has moved to a start of 1.2, and 0.5 is below that, so no match begins.
    if (state.m_Loop == 0 && targetTime < start)
        return;
    m_MatchPositionWeight = positionWeight;
    m_MatchRotationWeight = rotationWeight;
    m_MatchStartTime = start;
    // Remembers which state the match belongs to; UpdateMatchTarget finishes the match when the
    // current state no longer answers to this hash.
    m_MatchState = state.m_Name;
    m_MatchPosition = position;
    const float length = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z + rotation.w * rotation.w);
    // A zero quaternion is no rotation and could not be normalised later, so identity takes its
    // place.
    m_MatchRotation = length > 0.0f ? rotation : Quaternionf::identity();
    m_AvatarDataSet.m_Input->m_TargetIndex = bodyPart;
    // A window that runs over the end of a loop gets its end in the next one: at 2.4, a window of
    // 0.8 to 0.1 starts at 2.8 and would end at 2.1, so the end becomes 3.1.
    m_AvatarDataSet.m_Input->m_TargetTime = start > target ? target + 1.0f : target;
}

// With completeMatch the rest of the way is covered at once, in the next humanoid evaluation;
// without it the match is dropped immediately and the character stays where the match had brought
// it.
void Animator::InterruptMatchTarget(bool completeMatch)
{
    if (completeMatch)
    {
        // Only a request: UpdateMatchTarget acts on it, and ProcessHumanoidMotion clears it right
        // after, so it lasts for one evaluation.
        m_CompleteMatch = true;
        return;
    }
    m_MatchStartTime = -1.0f;
    m_MatchState = -1;
}

// During a humanoid evaluation (its motion output there): the share of the way to the target that
// this frame covers, added to the motion's delta.
void Animator::UpdateMatchTarget()
{
    AvatarDataSet& set = m_AvatarDataSet;
    kinetra::MotionOutput* motion = set.m_Output->m_MotionOutput;
    AnimatorControllerPlayable* own = m_OwnControllerPlayable;
    AnimatorStateInfo state;
    const bool hasState = own != nullptr && own->IsInitialized() && own->GetAnimatorStateInfo(0, 0, state);
    // Leaving the matched state ends the match early. A missing state, a transition on layer 0 or
    // a different state forces completion, so the target is reached in this frame instead of being
    // left halfway. The stored hash may equal the state's name, path or full path.
    if (IsMatchingTarget() && (!hasState || own->IsInTransition(0) ||
                               (m_MatchState != state.m_FullPath && m_MatchState != state.m_Path && m_MatchState != state.m_Name)))
        m_CompleteMatch = true;
    if (!IsInitialized() || m_ControllerDataSet.m_GenericBindings == nullptr || !IsMatchingTarget() || motion == nullptr)
        return;
    const float now = hasState ? state.m_NormalizedTime : 0.0f;
    const float stateLength = hasState && state.m_Length > 0.0f ? state.m_Length : 1.0f;
    // The window has not opened yet; only a forced completion goes ahead before it.
    if (now < m_MatchStartTime && !m_CompleteMatch)
        return;
    const float remaining = set.m_Input->m_TargetTime - now;
    // The frame's step over the normalised time still left. In a 2 s state, a 0.02 s frame is 0.01
    // of normalised time; with 0.2 left the share is 0.05. As the rest shrinks the share grows to
    // 1, so the error closes evenly, and a target time already passed gives 1 without dividing by
    // zero or a negative number.
    float share = remaining <= 0.0f ? 1.0f : std::clamp(set.m_Input->m_DeltaTime / stateLength / remaining, 0.0f, 1.0f);
    if (m_CompleteMatch)
        share = 1.0f;

    const kinetra::AvatarConstant& constant = *set.m_Constant;
    const float scale = constant.m_Human->m_Scale;
    const int part = set.m_Input->m_TargetIndex;
    // Where the body part will be relative to the root, from the motion; its translation was
    // scaled by ProcessHumanoidMotion before this call.
    xform current = motion->m_TargetX;
    if (m_CompleteMatch)
    {
        const kinetra::HumanPose& pose = *set.m_Output->m_HumanPose;
        // A forced completion cannot wait for the target time, so it takes the part's place in
        // this frame's pose: identity for the root, the body, or goal part - 2.
        current = part == 0 ? xform() : part == 1 ? pose.m_RootX : pose.m_GoalArray[std::clamp(part - 2, 0, 3)].m_X;
    }
    // Brings a goal from its limb's frame into the bone's, the frame in which GetTargetRotation
    // gives it, so that it can be compared with the requested rotation.
    if (part >= 2)
        current.q = HumanoidTimes(current.q, kinetra::GetGoalFrameCorrection(part - 2));
    xform delta = kinetra::MotionOutputDeltaX(*motion);
    xform scaledDelta = delta;
    scaledDelta.t = scaledDelta.t * scale;
    // The root as this frame's own motion would leave it. The delta is in units of the human's
    // scale, so a scaled copy is used and the unscaled delta is kept for the correction.
    const xform predicted = kinetra::XformMul(set.m_Memory.m_AvatarX, scaledDelta);
    const xform match(FromVector3(m_MatchPosition, 0.0f), FromQuaternion(m_MatchRotation), float4(1.0f));
    // The requested place seen from that predicted root, which puts it in the same frame as
    // current.
    const xform relative = kinetra::XformInvMul(predicted, match);
    const float4 weights(m_MatchPositionWeight.x * share, m_MatchPositionWeight.y * share, m_MatchPositionWeight.z * share, 0.0f);
    xform correction;
    // The distance still missing, weighted per axis. Dividing by the scale cancels the
    // multiplication ProcessHumanoidMotion applies later: with scale 0.5, a gap of 0.1 becomes 0.2
    // here and 0.1 again in the world. A scale of 0 is not divided by.
    correction.t = (relative.t - current.t) * (scale > 0.0f ? 1.0f / scale : 1.0f) * weights;
    const float4 turn = HumanoidTimes(relative.q, kinetra::QuatConj(current.q));
    // Blends from no turn to the whole turn; a rotation weight of 0 leaves the motion's rotation
    // alone.
    correction.q = kinetra::QuatLerp(kinetra::QuatIdentity(), turn, float4(m_MatchRotationWeight * share));
    // The correction was measured in the predicted root's frame, so it is turned by the delta's
    // rotation before it is added. This must use delta.q before the next line changes it.
    delta.t = delta.t + kinetra::QuatRotate(delta.q, delta.s * correction.t);
    delta.q = HumanoidTimes(delta.q, correction.q);
    // The caller reads its delta back from the motion output, so the corrected one has to be
    // stored there as velocities.
    kinetra::MotionOutputSetVelocities(*motion, delta);
    // The whole gap has been covered, so the match is cleared and a new one can start.
    if (share >= 1.0f)
    {
        m_MatchStartTime = -1.0f;
        m_MatchState = -1;
    }
}

// The root motion of a human pose (ProcessAnimations, after the pose's evaluation): the motion
// delta in world space with the human's scale, the matching target advanced, the root
// integrated, and the target and pivot in world space.
void Animator::ProcessHumanoidMotion()
{
    AvatarDataSet& set = m_AvatarDataSet;
    kinetra::MotionOutput& motion = *set.m_Output->m_MotionOutput;
    kinetra::AvatarMemory& memory = set.m_Memory;
    const kinetra::AvatarConstant& constant = *set.m_Constant;
    const float scale = constant.m_Human->m_Scale;
    // Has to come before UpdateMatchTarget, which subtracts this translation from a distance in
    // world units.
    motion.m_TargetX.t = motion.m_TargetX.t * scale;
    // Runs before the delta is read below, because a match changes the motion. The flag is cleared
    // afterwards even if no match was there to complete.
    UpdateMatchTarget();
    m_CompleteMatch = false;
    kinetra::UpdateFeetPivot(constant, *set.m_Input, memory, *set.m_Output, *set.m_Workspace);
    // Taken before the root advances, so the delta and both velocities are turned by the rotation
    // at the start of the step.
    const Quaternionf rootRotation = ToQuaternion(memory.m_AvatarX.q);
    // The motion is stored for a human of scale 1, so lengths take both the root's and the human's
    // scale. Rotation and angular velocity take neither.
    const float4 factor = memory.m_AvatarX.s * scale;
    const float4 delta = kinetra::MotionOutputDeltaTranslation(motion) * factor;
    const float4 velocity = motion.m_Velocity * factor;
    m_DeltaPosition = RotateVectorByQuat(rootRotation, ToVector3(delta));
    m_DeltaRotation = Normalize(ToQuaternion(kinetra::MotionOutputDeltaRotation(motion)));
    m_Velocity = RotateVectorByQuat(rootRotation, ToVector3(velocity));
    m_AngularVelocity = RotateVectorByQuat(rootRotation, ToVector3(motion.m_AngularVelocity));
    kinetra::UpdateAvatarX(constant, motion, memory);
    // Uses the root after integration, since the target is relative to where the root is now.
    const xform target = kinetra::XformMul(memory.m_AvatarX, motion.m_TargetX);
    m_TargetPosition = ToVector3(target.t);
    m_TargetRotation = Normalize(ToQuaternion(target.q));
    // The pivot is kept unscaled in memory and takes the human's scale here; the root transform
    // then adds its own.
    m_PivotPosition = ToVector3(HumanoidApply(memory.m_AvatarX, memory.m_Pivot * scale));
}

void Animator::EvaluateRetargeter()
{
    ProfilerAutoSample marker(&gAnimatorEvaluateRetargeterMarker, GetInstanceID());
    AvatarDataSet& set = m_AvatarDataSet;
    const AnimatorControllerPlayable* own = m_OwnControllerPlayable;
    // Counts as layered only with a controller of at least two layers. The flag passed below is
    // therefore true for one layer or none whatever the setting, and with two layers it follows
    // m_LayersAffectMassCenter.
    const bool layered = own != nullptr && own->GetAnimatorController() != nullptr && own->GetLayerCount() > 1;
    kinetra::EvaluateRetargetAndFootGoals(*set.m_Constant, *set.m_Input, *set.m_Output, set.m_Memory, *set.m_Workspace,
                                          set.m_Input->m_LayersAffectMassCenter || !layered);
}

void Animator::EvaluateIK()
{
    ProfilerAutoSample marker(&gAnimatorEvaluateIKMarker, GetInstanceID());
    AvatarDataSet& set = m_AvatarDataSet;
    // Without pending IK, the skeleton pose stays as the retargeting left it.
    if (!set.m_IKPending)
        return;
    // Solves from m_SecondHumanPose, the pose the IK setters write, so goals and weights set
    // before this call take effect here.
    kinetra::EvaluateIKAndGoals(*set.m_Constant, *set.m_Output->m_SecondHumanPose, *set.m_Output, *set.m_Workspace, set.m_IKFirstPass);
}

// The human skeleton (retargeted, through its IK) into the avatar's bones, the root's own
// transform left to the root motion.
void Animator::WriteHumanSkeleton()
{
    AvatarDataSet& set = m_AvatarDataSet;
    kinetra::SkeletonPose* pose = set.m_Output->m_SkeletonPose;
    if (pose == nullptr || set.m_Bindings == nullptr)
        return;
    // The conversion comes before the write, which takes the same pose. It uses m_AvatarX as it
    // stands, so the root has to be integrated before this.
    kinetra::HumanSkeletonToAvatarPose(*set.m_Constant, *pose, set.m_Memory.m_AvatarX, *set.m_Workspace);
    WriteSkeletonPose(*set.m_Bindings, *pose, true);
}

// True as soon as one playable has the IK pass on for this layer index. Playables with fewer
// layers are skipped, not taken as a no for the others.
bool Animator::RunsIKPass(int layer) const
{
    for (const AnimatorControllerPlayable* playable : m_ControllerPlayables)
    {
        if (!playable->IsInitialized() || playable->GetLayerCount() <= layer || playable->GetAnimatorController() == nullptr)
            continue;
        const kinetra::ControllerConstant* constant = playable->GetAnimatorController()->GetControllerConstant();
        // Checked against the constant's own count as well, since that is the array indexed here.
        // A negative layer becomes a huge unsigned number and fails the test.
        if (constant != nullptr && uint32_t(layer) < constant->m_LayerCount && constant->m_LayerArray[layer]->m_IKPass)
            return true;
    }
    return false;
}

int Animator::IKLayerCount() const
{
    int count = 0;
    // The largest count wins: playables with 2 and 4 layers give 4. Not every index up to that
    // need have an IK pass; RunsIKPass tells for each one. Without playables the result is 0.
    for (const AnimatorControllerPlayable* playable : m_ControllerPlayables)
        count = std::max(count, playable->GetLayerCount());
    return count;
}

TolvaStr Animator::GetStats()
{
    if (!PrepareForUse())
        return "Not initialized";
    AnimationClipStats sum;
    for (const AnimationClip* clip : m_Clips)
    {
        // An empty slot adds no curves but still counts in the clip count below, which is the size
        // of the list.
        if (clip == nullptr)
            continue;
        AnimationClipStats stats;
        clip->GetStatistics(stats);
        sum.positionCurves += stats.positionCurves;
        sum.quaternionCurves += stats.quaternionCurves;
        sum.eulerCurves += stats.eulerCurves;
        sum.scaleCurves += stats.scaleCurves;
        sum.muscleCurves += stats.muscleCurves;
        sum.genericCurves += stats.genericCurves;
        sum.pptrCurves += stats.pptrCurves;
        sum.totalCurves += stats.totalCurves;
        sum.constantCurves += stats.constantCurves;
        sum.denseCurves += stats.denseCurves;
        sum.streamedCurves += stats.streamedCurves;
    }
    TolvaStr text = Format("Clip Count: %d\n", int(m_Clips.size()));
    text += Format("Curves Pos: %d Quat: %d Euler: %d Scale: %d Muscles: %d Generic: %d PPtr: %d\n", sum.positionCurves, sum.quaternionCurves,
                   sum.eulerCurves, sum.scaleCurves, sum.muscleCurves, sum.genericCurves, sum.pptrCurves);
    // Shares are of all curves: 30 constant out of 120 print as 25.0%. With no curves
    // HumanoidShare gives 0 instead of dividing by zero.
    text += Format("Curves Count: %d Constant: %d (%.1f%%) Dense: %d (%.1f%%) Stream: %d (%.1f%%)\n", sum.totalCurves, sum.constantCurves,
                   HumanoidShare(sum.constantCurves, sum.totalCurves), sum.denseCurves, HumanoidShare(sum.denseCurves, sum.totalCurves),
                   sum.streamedCurves, HumanoidShare(sum.streamedCurves, sum.totalCurves));
    return text;
}
