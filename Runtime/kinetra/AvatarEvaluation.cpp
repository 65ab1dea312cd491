/*
 * Carries an animated human pose to the rig: it moves the avatar's root, steadies the feet, solves
 * the limbs and writes the result as local transforms or matrices. UpdateFeetPivot puts the coming
 * root into the workspace, and ComputeFootGoal compares it with the root still in memory, so
 * UpdateAvatarX belongs after the foot goals. EvaluateRetargetAndFootGoals fills the human
 * skeleton's local pose, EvaluateIKAndGoals adjusts it, and the two HumanSkeletonToAvatar
 * functions read it. AvatarMemory carries the root, pivot and feet from one evaluation to the
 * next; m_FirstEval is read here but not changed.
 */
#include "Runtime/kinetra/AvatarEvaluation.h"

#include "Runtime/kinetra/HumanBody.h"
#include "Runtime/kinetra/HumanIK.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/HumanRetarget.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
float4 Point(float x, float y, float z)        { return float4(x, y, z, 0.0f); }

// The length of a rotation's vector (2 atan of its axis part over w, w = 0 taken as 1e-6).
float RotationAngle(const float4& q)
{
    const float w = q.w == 0.0f ? 1e-6f : q.w;
    // Dividing by w gives q and -q the same angle. For a half turn (0, 0, 1, 0) the ratio is 1e6,
    // and twice its arc tangent is just under pi.
    return Length3(TwiceAtan(float4(q.x / w, q.y / w, q.z / w, 0.0f)));
}

// The avatar node the human skeleton's root maps to, global through its parents, rootX at node 0.
xform HumanRootInAvatar(const AvatarConstant& constant, const xform& rootX)
{
    const Skeleton& skeleton = *constant.m_AvatarSkeleton;
    const SkeletonPose& rest = *constant.m_AvatarSkeletonPose;
    // Without a map, or with an unmapped root, the human root is taken to stand at rootX.
    const int32_t root = constant.m_HumanSkeletonIndexCount != 0 ? constant.m_HumanSkeletonIndexArray[0] : -1;
    if (root < 0)
        return rootX;
    xform global = root == 0 ? rootX : rest.m_X[root];
    // For root node 2 under 1 under 0 this yields rootX * rest[1] * rest[2]. The rest pose is
    // right here because both writers first fill the avatar pose from it.
    for (int32_t node = skeleton.m_Node[root].m_ParentId; node >= 0; node = skeleton.m_Node[node].m_ParentId)
        global = XformMul(node == 0 ? rootX : rest.m_X[node], global);
    return global;
}

// The human skeleton's nodes after its root, copied for the avatar pose: node 0 of the local pose
// stands for the body (in the frame of the avatar's root), the human root's children are relative
// to it; in the avatar pose they become relative to the human root as the avatar's chain places it.
uint32_t HumanBonesForAvatar(const AvatarConstant& constant, const SkeletonPose& human, const xform& humanRoot, SkeletonPose& bones)
{
    const Skeleton& skeleton = *constant.m_Human->m_Skeleton;
    // The body as seen from the human root. Putting it in front of the root's children lets the
    // rig's root node keep its own transform while the limbs still follow the body.
    const xform body = XformInvMul(humanRoot, human.m_X[0]);
    // Needs a human pose of at least one node, as the count is unsigned. Human node i lands in
    // bones[i - 1], which is why callers pass the index map from its second entry on.
    bones.m_Count = human.m_Count - 1;
    for (uint32_t i = 1; i < human.m_Count; ++i)
        bones.m_X[i - 1] = skeleton.m_Node[i].m_ParentId == 0 ? XformMul(body, human.m_X[i]) : human.m_X[i];
    return human.m_Count - 1;
}

bool CanWriteHumanSkeleton(const AvatarConstant& constant, const AvatarWorkspace& workspace)
{
    // The order matters: the last term goes through m_Human and is reached only for a humanoid.
    // Equal counts guarantee a map entry for each human node that is written.
    return IsHumanoidAvatar(constant) && workspace.m_BodySkeletonPoseWs != nullptr && workspace.m_BodySkeletonPoseWsB != nullptr && !constant.m_AvatarSkeleton.IsNull() &&
           !constant.m_AvatarSkeletonPose.IsNull() && constant.m_HumanSkeletonIndexCount == constant.m_Human->m_Skeleton->m_Count;
}
}

// Applies the motion on the right, so it is taken in the avatar's own frame. A humanoid's
// translation is in units of the human's scale: 2 forward at scale 0.9 moves the root 1.8.
void UpdateAvatarX(const AvatarConstant& constant, const MotionOutput& motion, AvatarMemory& memory)
{
    xform delta = MotionOutputDeltaX(motion);
    if (IsHumanoidAvatar(constant))
        delta.t = delta.t * constant.m_Human->m_Scale;
    memory.m_AvatarX = XformMul(memory.m_AvatarX, delta);
}

// Shifts the step's motion so that the point the body pivots on stays put, then picks the pivot
// for the next call. It reads the previous pivot and weight before overwriting them.
void UpdateFeetPivot(const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory, AvatarOutput& output,
                     AvatarWorkspace& workspace)
{
    if (!IsHumanoidAvatar(constant) || output.m_MotionOutput == nullptr || output.m_HumanPose == nullptr)
        return;
    MotionOutput& motion = *output.m_MotionOutput;
    const HumanPose& pose = *output.m_HumanPose;
    xform delta = MotionOutputDeltaX(motion);
    // The foot's movement as seen from its previous place. For a planted foot the body's step and
    // the goal's backward motion cancel, leaving a speed of 0.
    const xform left = XformInvMul(motion.m_PrevLeftFootX, XformMul(delta, pose.m_GoalArray[0].m_X));
    const xform right = XformInvMul(motion.m_PrevRightFootX, XformMul(delta, pose.m_GoalArray[1].m_X));
    const float leftSpeed = motion.m_DeltaTime > 0.0f ? Length3(left.t) / motion.m_DeltaTime : 0.0f;
    const float rightSpeed = motion.m_DeltaTime > 0.0f ? Length3(right.t) / motion.m_DeltaTime : 0.0f;
    if (!memory.m_FirstEval)
    {
        const float4 between = motion.m_PrevLeftFootX.t + (motion.m_PrevRightFootX.t - motion.m_PrevLeftFootX.t) * memory.m_PivotWeight;
        // The correction fades with both factors and vanishes when either is 0. Height is dropped
        // below, so only the ground position is corrected.
        const float k = motion.m_PivotFactor * input.m_FeetPivotActive;
        const float4 d = memory.m_Pivot - between;
        delta.t = QuatRotate(delta.q, Point(d.x * k, 0.0f, d.z * k) * delta.s) + delta.t;
        // Written back before the human scale is applied, because UpdateAvatarX applies that scale
        // itself.
        MotionOutputSetVelocity(motion, delta.t);
    }
    const float sum = leftSpeed + rightSpeed;
    // Leans towards the slower foot, 0 being the left: speeds of 3 left and 1 right give 0.75. Two
    // still feet give 0.5.
    const float w = sum > 0.0f ? std::clamp(leftSpeed / sum, 0.0f, 1.0f) : 0.5f;
    // A factor of 0 holds the weight at 0.5 and a factor of 1 takes w as it is; 0.75 at factor 0.5
    // becomes 0.625.
    memory.m_PivotWeight = (w - 0.5f) * motion.m_PivotFactor + 0.5f;
    const float4& leftGoal = pose.m_GoalArray[0].m_X.t;
    memory.m_Pivot = leftGoal + (pose.m_GoalArray[1].m_X.t - leftGoal) * memory.m_PivotWeight;
    delta.t = delta.t * constant.m_Human->m_Scale;
    // Goes to the workspace alone. The root in memory remains that of the last step until
    // UpdateAvatarX.
    workspace.m_AvatarX = XformMul(memory.m_AvatarX, delta);
}

void EvaluateRetargetAndFootGoals(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory,
                                  AvatarWorkspace& workspace, bool ownMassCenter)
{
    if (!IsHumanoidAvatar(constant) || output.m_HumanPose == nullptr || output.m_SecondHumanPose == nullptr ||
        workspace.m_BodySkeletonPoseWs == nullptr)
        return;
    HumanPose& retargeted = *output.m_SecondHumanPose;
    // Without its own mass centre the second pose is both the input body and the result, with the
    // first pose layered on it. Otherwise the first pose is the body and nothing is layered.
    const HumanPose& body = ownMassCenter ? *output.m_HumanPose : retargeted;
    const HumanPose* layered = ownMassCenter ? nullptr : output.m_HumanPose;
    HumanPoseToSkeletonPose(*constant.m_Human, body, layered, memory.m_AvatarX, retargeted, *workspace.m_BodySkeletonPoseWs,
                            *workspace.m_BodySkeletonPoseWsA);
    // Clears the weights before the foot goals are computed, since ComputeFootGoal sets its own to
    // 1. In the other order the solver would ignore the feet.
    for (HumanGoal& goal : retargeted.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintWeightT = 0.0f;
    }
    retargeted.m_LookAtWeight = float4();
    if (input.m_FootGoals)
    {
        ComputeFootGoal(0, constant, input, output, memory, workspace, retargeted);
        ComputeFootGoal(1, constant, input, output, memory, workspace, retargeted);
    }
}

void ComputeFootGoal(int goal, const AvatarConstant& constant, const AvatarInput& input, const AvatarOutput& output, AvatarMemory& memory,
                     const AvatarWorkspace& workspace, HumanPose& pose)
{
    const Human& human = *constant.m_Human;
    HumanGoal& footGoal = pose.m_GoalArray[goal];
    const bool left = goal == 0;
    footGoal.m_WeightT = 1.0f;
    footGoal.m_WeightR = 1.0f;
    xform& kept = left ? memory.m_LeftFootX : memory.m_RightFootX;
    const float dt = input.m_DeltaTime;
    // Without time passing nothing may move: the speeds are 0, which keeps the stored foot.
    if (input.m_StabilizeFeet && !memory.m_FirstEval && output.m_MotionOutput != nullptr)
    {
        const MotionOutput& motion = *output.m_MotionOutput;
        // The root's movement in this step. It relies on UpdateFeetPivot having set the workspace
        // root and on UpdateAvatarX not yet having moved the one in memory.
        const xform body = XformInvMulNoScale(memory.m_AvatarX, workspace.m_AvatarX);
        const float bodySpeed = dt > 0.0f ? Length3(body.t) / dt : 0.0f;
        const float bodyTurn = dt > 0.0f ? RotationAngle(body.q) / dt : 0.0f;
        float linear = (left ? motion.m_LeftFootSpeedT : motion.m_RightFootSpeedT) + bodySpeed;
        float angular = (left ? motion.m_LeftFootSpeedQ : motion.m_RightFootSpeedQ) + bodyTurn;
        // Slow feet are held still and fast ones may catch up: 0.05 becomes 0, 0.5 stays, 1.5
        // becomes 3. The angular limits do the same at about 10 and 100 degrees per second.
        linear = linear <= 0.1f ? 0.0f : linear > 1.0f ? 2.0f * linear : linear;
        angular = angular <= 0.17453292f ? 0.0f : angular > 1.7453292f ? 2.0f * angular : angular;
        const float maxMove = dt > 0.0f ? linear * dt : 0.0f;
        const float maxTurn = dt > 0.0f ? angular * dt : 0.0f;
        float4 move = footGoal.m_X.t - kept.t;
        const float distance = Length3(move);
        // maxMove is never negative, so the division is reached only with a distance above 0. The
        // turn below is limited in the same way.
        if (distance > maxMove)
            move = move * (maxMove / distance);
        float4 turn = Normalize4(QuatMul(footGoal.m_X.q, QuatConj(kept.q)));
        // q and -q are the same rotation; a non-negative w selects the shorter way round, so the
        // limit applies to the smallest angle.
        if (turn.w < 0.0f)
            turn = -turn;
        const float4 vector = QuatToRotationVector(turn);
        const float angle = Length3(vector);
        if (angle > maxTurn)
            turn = QuatFromRotationVector(vector * (maxTurn / angle));
        footGoal.m_X.t = kept.t + move;
        footGoal.m_X.q = Normalize4(QuatMul(turn, kept.q));
    }
    // Stored before the sideways offset, which would otherwise add up from call to call. It is
    // also stored when not stabilizing, so that stabilizing can start from a current foot.
    kept = footGoal.m_X;
    // Left goes along the foot's negative z and right along the positive. With an unturned foot,
    // scale 1 and spacing 0.1 that is -0.1 and +0.1; for a tilted foot the height part is dropped.
    const float spacing = (left ? -1.0f : 1.0f) * human.m_Scale * human.m_FeetSpacing;
    const float4 side = QuatRotate(footGoal.m_X.q, Point(0.0f, 0.0f, spacing));
    footGoal.m_X.t = footGoal.m_X.t + Point(side.x, 0.0f, side.z) * memory.m_AvatarX.s;
}

void EvaluateIKAndGoals(const AvatarConstant& constant, HumanPose& pose, AvatarOutput& output, AvatarWorkspace& workspace, bool setHints)
{
    if (!IsHumanoidAvatar(constant) || workspace.m_BodySkeletonPoseWs == nullptr)
        return;
    const Human& human = *constant.m_Human;
    SkeletonPose& local = *workspace.m_BodySkeletonPoseWs;
    SkeletonPose& global = *workspace.m_BodySkeletonPoseWsA;
    // Set even if no solving follows, because the writers to the avatar pose take the body from
    // node 0.
    local.m_X[0] = pose.m_RootX;
    bool weighted = pose.m_LookAtWeight.y > 0.0f || pose.m_LookAtWeight.z > 0.0f || pose.m_LookAtWeight.w > 0.0f;
    for (const HumanGoal& goal : pose.m_GoalArray)
        weighted |= goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f;
    if (setHints || weighted)
    {
        // Hints and solver both read global transforms, so this runs first; it is skipped when
        // neither is wanted. Hints are taken before solving and describe the limbs as animated.
        SkeletonPoseComputeGlobal(*human.m_Skeleton, local, global);
        if (setHints)
            for (int g = 0; g < kGoalCount; ++g)
                pose.m_GoalArray[g].m_HintT = HumanGoalHint(human, global, g);
        if (weighted)
            HumanSolveIK(human, pose, local, global, *workspace.m_BodySkeletonPoseWsB);
    }
    if (output.m_MotionOutput != nullptr)
    {
        // Become the previous feet that UpdateFeetPivot measures against when given this motion
        // output again.
        output.m_MotionOutput->m_PrevLeftFootX = pose.m_GoalArray[0].m_X;
        output.m_MotionOutput->m_PrevRightFootX = pose.m_GoalArray[1].m_X;
    }
    // Weights count for one solve. The goals' transforms stay, but a caller has to set the weights
    // again for the next.
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintWeightT = 0.0f;
    }
    pose.m_LookAtWeight = float4();
}

void HumanSkeletonToAvatarPose(const AvatarConstant& constant, SkeletonPose& avatarPose, const xform& rootX, AvatarWorkspace& workspace)
{
    if (!CanWriteHumanSkeleton(constant, workspace) || avatarPose.m_Count == 0)
        return;
    // Rig nodes without a human counterpart keep this pose. The root and the bones are written
    // over it, so it has to come first.
    SkeletonPoseCopy(*constant.m_AvatarSkeletonPose, avatarPose);
    avatarPose.m_X[0] = rootX;
    SkeletonPose& bones = *workspace.m_BodySkeletonPoseWsB;
    const uint32_t count = HumanBonesForAvatar(constant, *workspace.m_BodySkeletonPoseWs, HumanRootInAvatar(constant, rootX), bones);
    // The map's first entry is skipped: the human root is not written itself, as its motion is
    // already in its children.
    SkeletonPoseCopyIndexed(bones, avatarPose, count, constant.m_HumanSkeletonIndexArray.Get() + 1);
}

void HumanSkeletonToAvatarMatrixPose(const AvatarConstant& constant, MatrixPose& avatarPose, const xform& rootX, AvatarWorkspace& workspace)
{
    if (!CanWriteHumanSkeleton(constant, workspace) || avatarPose.m_Count == 0)
        return;
    SkeletonPoseToMatrices(*constant.m_AvatarSkeletonPose, avatarPose);
    // A pose of one transform that borrows rootX, so that the root can be converted by the same
    // indexed routine, with a one-entry list naming node 0.
    SkeletonPose root;
    root.m_Count = 1;
    root.m_X.Set(&rootX);
    const int32_t first = 0;
    SkeletonPoseToMatricesIndexed(root, avatarPose, 1, &first);
    SkeletonPose& bones = *workspace.m_BodySkeletonPoseWsB;
    const uint32_t count = HumanBonesForAvatar(constant, *workspace.m_BodySkeletonPoseWs, HumanRootInAvatar(constant, rootX), bones);
    SkeletonPoseToMatricesIndexed(bones, avatarPose, count, constant.m_HumanSkeletonIndexArray.Get() + 1);
}
}
