/*
 * Turns a human pose made of muscle values into the node transforms of a skeleton and back, and
 * shares limb twist between neighbouring bones. Towards the skeleton, muscles are set on the rest
 * pose, the body frame is measured from the result, and the hips are placed against that frame
 * under node 0. Towards the pose, the measured joints are projected onto what muscles can express,
 * twist is moved between bones, and the root is derived so that the hips land where they were
 * measured. Callers supply the working poses, whose contents carry over from step to step, so the
 * order of the steps matters.
 */
#include "Runtime/kinetra/HumanRetarget.h"

#include "Runtime/kinetra/BoneMuscles.h"
#include "Runtime/kinetra/Human.h"
#include "Runtime/kinetra/HumanBody.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/MuscleAxes.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
const float kDegreesPerRadian = 57.29578f;
// A bone points along X of its axes frame; aligning bones and shifting foot goals both rest on
// this.
const float4 kBoneAxisX(1, 0, 0, 0);
const float4 kUnitScale(1, 1, 1, 1);

// Each translation bone with the bone its offset is measured from.
const int kTDoFReference[kTDoFBoneCount] = {kHips, kSpine, kChest, kHips, kHips, kChest, kChest};

// This lookup and the next return a negative number when there is no parent or the rig lacks the
// bone, so test the result before indexing a pose with it.
int32_t ParentNode(const Skeleton& skeleton, int32_t node)  { return skeleton.m_Node[node].m_ParentId; }
int32_t HumanNode(const Human& human, int bone)             { return human.m_HumanBoneIndex[bone]; }
// Lets a chain start from an unrotated parent, so that rotations below do not depend on the rest
// of the body. The parent's own rotation in global is lost.
void    SetParentIdentity(const Skeleton& skeleton, SkeletonPose& global, int32_t node)
{
    const int32_t parent = ParentNode(skeleton, node);
    if (parent >= 0)
        global.m_X[parent].q = QuatIdentity();
}

// The magnitude in degrees of the rotation about one axis that a swing-twist lane stands for.
float LaneDegrees(float halfAngleTangent)                   { return std::fabs(2.0f * std::atan(halfAngleTangent)) * kDegreesPerRadian; }

// The lanes are half-angle tangents, x for twist and y and z for swing. FrameRotation is the way
// back: the sign is multiplied in both times and cancels where its lanes are 1 or -1.
float4 FrameSwingTwist(const Axes& axes, const float4& q)   { return QuatToSwingTwist(kAxesSwingTwist, AxesToFrame(axes, q)) * axes.m_Sgn; }
float4 FrameRotation(const Axes& axes, const float4& v)     { return AxesFromFrame(axes, SwingTwistToQuat(kAxesSwingTwist, v * axes.m_Sgn)); }

// Without axes the length is 0, which leaves a foot goal at the foot node itself.
float FootLength(const Human& human, int foot)
{
    const Axes* axes = GetNodeAxes(*human.m_Skeleton, HumanNode(human, foot));
    return axes != nullptr ? axes->m_Length : 0.0f;
}

bool IsFoot(int goal)                                       { return goal < 2; }

// The lower bone's global rotation with the upper bone's parent taken as the identity: what the
// twist solvers keep while they move twist between the two bones.
float4 BeginTwistTransfer(const Skeleton& skeleton, int32_t upper, int32_t lower, const SkeletonPose& local, SkeletonPose& scratch)
{
    // The identity stays in scratch after the call. RestoreLowerRotation counts on that, so it has
    // to be given the same scratch pose.
    SetParentIdentity(skeleton, scratch, upper);
    SkeletonPoseComputeGlobalQ(skeleton, local, scratch, lower, upper);
    return scratch.m_X[lower].q;
}

// After lower's local rotation changed: turns upper so that lower's global rotation is target
// again, keeps upper pointing where initialUpper pointed, and gives lower exactly target.
void RestoreLowerRotation(const Skeleton& skeleton, int32_t upper, int32_t lower, const float4& target, const float4& initialUpper,
                          SkeletonPose& local, SkeletonPose& scratch)
{
    SkeletonPoseComputeGlobalQ(skeleton, local, scratch, lower, upper);
    // With an identity parent, upper's local rotation is also its global one, so multiplying
    // target * current^-1 on the left turns the whole chain and brings lower onto target.
    local.m_X[upper].q = Normalize4(QuatMul(QuatMul(target, QuatConj(scratch.m_X[lower].q)), local.m_X[upper].q));
    // The turn may have swung upper too. Aligning it leaves only the change in twist, and whatever
    // lower misses by that goes into its own local rotation below.
    local.m_X[upper].q = AlignBoneAxis(skeleton, initialUpper, local.m_X[upper].q, upper);
    SkeletonPoseComputeGlobalQ(skeleton, local, scratch, lower, upper);
    scratch.m_X[lower].q = target;
    SkeletonPoseComputeLocalQ(skeleton, scratch, local, lower, lower);
}

// Moves the swing of lower about its Y axis (which carries no muscle) into a twist of top.
void SolveLimbTwist(const Human& human, int topBone, int lowerBone, float tolerance, int iterations, SkeletonPose& local, SkeletonPose& scratch)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t top = HumanNode(human, topBone), lower = HumanNode(human, lowerBone);
    const Axes* axes = top >= 0 && lower >= 0 ? GetNodeAxes(skeleton, lower) : nullptr;
    if (axes == nullptr)
        return;
    const float4 target = BeginTwistTransfer(skeleton, top, lower, local, scratch);
    const float4 initialTop = local.m_X[top].q;
    // 2 * atan stays below 180 degrees, so the first pass can't count as growth.
    float previous = 360.0f;
    for (int i = 0; i < iterations; ++i)
    {
        float4 v = FrameSwingTwist(*axes, local.m_X[lower].q);
        const float error = LaneDegrees(v.y);
        // Growth ends the loop only once the error is small: at a tolerance of 0.1, going from 0.4
        // to 0.5 degrees stops, going from 2 to 3 carries on.
        if (error < tolerance || (error < 10.0f * tolerance && error > previous))
            return;
        v.y = 0.0f;
        local.m_X[lower].q = FrameRotation(*axes, v);
        // The swing just removed becomes twist of top as far as twist can replace it. The
        // remainder returns to lower, hence the repetition.
        RestoreLowerRotation(skeleton, top, lower, target, initialTop, local, scratch);
        previous = error;
    }
}

// Turns top so that end lies towards where the measured pose has it.
void ReaimLimb(const Human& human, int endBone, int topBone, const SkeletonPose& measured, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t end = HumanNode(human, endBone), top = HumanNode(human, topBone);
    if (end < 0 || top < 0)
        return;
    // The wanted direction comes first, the current one second. Both start at top's present
    // position, so direction is corrected but not reach: end can still lie nearer or farther than
    // measured.
    const float4 r = RotationBetween(measured.m_X[end].t - global.m_X[top].t, global.m_X[end].t - global.m_X[top].t);
    global.m_X[top].q = Normalize4(QuatMul(r, global.m_X[top].q));
    SkeletonPoseComputeLocalQ(skeleton, global, local, top, top);
    SkeletonPoseComputeGlobal(skeleton, local, global, end, top);
}

// Moves each translation bone by its offset, given in the axes frame of its reference bone.
// Results go into local, so later bones build on earlier ones.
void HumanTDoFToSkeleton(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    for (int i = 0; i < kTDoFBoneCount; ++i)
    {
        const int32_t a = HumanNode(human, GetTDoFBone(uint32_t(i))), b = HumanNode(human, kTDoFReference[i]);
        if (a < 0 || b < 0)
            continue;
        const int32_t parent = ParentNode(skeleton, b);
        // Only a's transform relative to its parent is kept in the end, so the frame above b can
        // be the identity, which makes b's local transform its global one.
        if (parent >= 0)
            global.m_X[parent] = xform();
        global.m_X[b] = local.m_X[b];
        SkeletonPoseComputeGlobal(skeleton, local, global, a, b);
        const xform& reference = global.m_X[b];
        global.m_X[a].t = global.m_X[a].t + QuatRotate(QuatMul(reference.q, GetNodePostQ(skeleton, b)), pose.m_TDoFArray[i] * reference.s * human.m_Scale);
        SkeletonPoseComputeLocal(skeleton, global, local, a, a);
    }
}

// Reads back the offsets that HumanTDoFToSkeleton applies. reference, if given, holds one value
// per translation bone to subtract; with null the full offset is stored.
void MeasureTDoF(const Human& human, const SkeletonPose& measured, HumanPose& pose, SkeletonPose& globalWork, SkeletonPose& localWork,
                 const float4* reference)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t hips = HumanNode(human, kHips);
    localWork.m_X[0] = xform();
    if (hips >= 0)
        localWork.m_X[hips] = measured.m_X[hips];
    for (int i = 0; i < kTDoFBoneCount; ++i)
    {
        const int32_t a = HumanNode(human, GetTDoFBone(uint32_t(i))), b = HumanNode(human, kTDoFReference[i]);
        if (a < 0 || b < 0)
        {
            // Written so that the pose does not keep an older offset for a missing bone.
            pose.m_TDoFArray[i] = float4();
            continue;
        }
        SkeletonPoseComputeGlobal(skeleton, localWork, globalWork, a, -1);
        // Has to follow the chain computation, which would overwrite it. Going back to local
        // afterwards lets the next bones hang from the measured transform.
        globalWork.m_X[a] = measured.m_X[a];
        SkeletonPoseComputeLocal(skeleton, globalWork, localWork, a, -1);
        const xform& from = globalWork.m_X[b];
        const float4 offset = QuatRotate(QuatConj(QuatMul(from.q, GetNodePostQ(skeleton, b))), globalWork.m_X[a].t - from.t) / from.s;
        // Offset 0.5, reference 0.3 and human scale 2 give 0.1. The scale must not be 0.
        const float4 value = (offset - (reference != nullptr ? reference[i] : float4())) * (1.0f / human.m_Scale);
        pose.m_TDoFArray[i] = float4(value.x, value.y, value.z, 0.0f);
    }
}

// Reads a bone's muscles and sets them back, dropping what they cannot express, then turns the
// bone back to where it pointed in the measured pose.
void ProjectBone(const Human& human, int bone, int stopBone, const SkeletonPose& measured, HumanPose& pose, SkeletonPose& localWork,
                 SkeletonPose& globalWork)
{
    const int32_t node = HumanNode(human, bone);
    if (node < 0)
        return;
    const Skeleton& skeleton = *human.m_Skeleton;
    // stop is the topmost node to recompute. Without a stop bone it is node itself, and the
    // rotation of node's parent in globalWork has to be current.
    const int32_t stop = stopBone >= 0 && HumanNode(human, stopBone) >= 0 ? HumanNode(human, stopBone) : node;
    HumanGetBoneMuscles(human, localWork, pose, bone);
    HumanSetBoneMuscles(human, pose, localWork, bone);
    SkeletonPoseComputeGlobalQ(skeleton, localWork, globalWork, node, stop);
    globalWork.m_X[node].q = AlignBoneAxis(skeleton, measured.m_X[node].q, globalWork.m_X[node].q, node);
    SkeletonPoseComputeLocalQ(skeleton, globalWork, localWork, node, stop);
}
}

// Turns q so that the bone points where it does under reference, which takes direction from
// reference and carries the twist over from q. Without axes no bone direction is known and q comes
// back unchanged.
float4 AlignBoneAxis(const Skeleton& skeleton, const float4& reference, const float4& q, int32_t node)
{
    const Axes* axes = GetNodeAxes(skeleton, node);
    if (axes == nullptr)
        return q;
    const float4 to = QuatRotate(QuatMul(reference, axes->m_PostQ), kBoneAxisX);
    const float4 from = QuatRotate(QuatMul(q, axes->m_PostQ), kBoneAxisX);
    return Normalize4(QuatMul(RotationBetween(to, from), q));
}

// work may be the same object as pose, which is then overwritten. second, if given, supplies the
// goals and the muscles set last, while the body frame still comes from pose.
void HumanPoseToSkeletonPose(const Human& human, const HumanPose& pose, const HumanPose* second, const xform& avatarX, HumanPose& work,
                             SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    if (&work != &pose)
        work = pose;
    // Scaled before avatarX is applied, so that the avatar's own position is not scaled.
    work.m_RootX.t = work.m_RootX.t * human.m_Scale;
    work.m_RootX = XformMul(avatarX, work.m_RootX);
    const HumanPose& goals = second != nullptr ? *second : pose;
    for (int g = 0; g < kGoalCount; ++g)
    {
        const xform& source = goals.m_GoalArray[g].m_X;
        xform& goal = work.m_GoalArray[g].m_X;
        // Goals are stored relative to the root, so the root has to be placed first. source and
        // goal can be the same storage, hence the temporary.
        goal = XformMul(work.m_RootX, xform(source.t * human.m_Scale, source.q, source.s));
        // The stored goal lies one foot length along X from the foot node; stepping back gives the
        // node's position. SkeletonPoseToHumanPose adds the same length.
        if (IsFoot(g))
            goal.t = goal.t + QuatRotate(goal.q, float4(-FootLength(human, GetGoalBones(g).m_End), 0, 0, 0) * goal.s);
    }
    SkeletonPoseCopy(*human.m_SkeletonPose, local);
    FoldMissingBoneMuscles(human, work);
    HumanSetAllBoneMuscles(human, work, local);
    SkeletonPoseComputeGlobal(skeleton, local, global);
    const int32_t hips = HumanNode(human, kHips);
    if (hips >= 0)
    {
        const xform body(HumanCenterOfMass(human, global), HumanBodyOrientation(human, global), kUnitScale);
        // Node 0 will hold the body frame, not the hips, so the hips are expressed relative to
        // that frame. The product leaves scale out, and the next line restores it.
        local.m_X[hips] = XformInvMulNoScale(body, global.m_X[hips]);
        local.m_X[hips].s = global.m_X[hips].s;
    }
    if (second != nullptr)
    {
        HumanPoseCopy(work, *second, true);
        FoldMissingBoneMuscles(human, work);
        HumanSetAllBoneMuscles(human, work, local);
    }
    // Follows the muscles, since the reference bone's rotation turns the offset, and the body
    // frame, whose centre of mass is thus measured without the offsets.
    if (human.m_HasTDoF)
        HumanTDoFToSkeleton(human, work, local, global);
    local.m_X[0] = work.m_RootX;
}

// global holds the measured pose to the end and is what the corrections aim at, while globalWork
// and localWork move towards what muscles can express.
void SkeletonPoseToHumanPose(const Human& human, const SkeletonPose& local, HumanPose& pose, SkeletonPose& global, SkeletonPose& globalWork,
                             SkeletonPose& localWork, SkeletonPose& scratch, const float4* referenceTDoF)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const SkeletonPose& rest = *human.m_SkeletonPose;
    SkeletonPoseComputeGlobal(skeleton, local, global);
    SkeletonPoseCopy(global, globalWork);
    SkeletonPoseCopy(local, localWork);
    // Nodes without axes return to their rest rotation. Children with axes keep their global
    // rotation and absorb the difference when locals are recomputed. Chains of such nodes need
    // parents stored before children.
    for (uint32_t i = 1; i < skeleton.m_Count; ++i)
        if (skeleton.m_Node[i].m_AxesId < 0 && ParentNode(skeleton, int32_t(i)) >= 0)
            globalWork.m_X[i].q = QuatMul(globalWork.m_X[ParentNode(skeleton, int32_t(i))].q, rest.m_X[i].q);
    SkeletonPoseComputeLocalQ(skeleton, globalWork, localWork);
    if (human.m_HasTDoF)
        MeasureTDoF(human, global, pose, globalWork, localWork, referenceTDoF);

    const bool shoulders[2] = {HumanNode(human, kLeftShoulder) >= 0, HumanNode(human, kRightShoulder) >= 0};
    // Parents come before children, because a bone is aligned under the rotations above it.
    const struct { int bone, stop; } projections[] = {
        {kLeftShoulder, -1}, {kRightShoulder, -1},
        {kLeftUpperArm, shoulders[0] ? kLeftShoulder : -1}, {kRightUpperArm, shoulders[1] ? kRightShoulder : -1},
        {kLeftUpperLeg, -1}, {kRightUpperLeg, -1},
        {kLeftLowerArm, kLeftUpperArm}, {kRightLowerArm, kRightUpperArm},
        {kLeftLowerLeg, kLeftUpperLeg}, {kRightLowerLeg, kRightUpperLeg},
    };
    for (const auto& p : projections)
        ProjectBone(human, p.bone, p.stop, global, pose, localWork, globalWork);

    // Swing about Y has no muscle in the lower bones, so it has to move into the upper ones before
    // the muscles are read, or it would be lost.
    const int limbs[4][2] = {{kLeftUpperArm, kLeftLowerArm}, {kRightUpperArm, kRightLowerArm}, {kLeftUpperLeg, kLeftLowerLeg}, {kRightUpperLeg, kRightLowerLeg}};
    for (const auto& limb : limbs)
        SolveLimbTwist(human, limb[0], limb[1], 0.1f, 10, localWork, scratch);

    HumanGetAllBoneMuscles(human, localWork, pose);
    // Setting the muscles straight back drops what they can't hold; the re-aiming below corrects
    // the drift this causes at the limb ends.
    HumanSetAllBoneMuscles(human, pose, localWork);
    SkeletonPoseComputeGlobal(skeleton, localWork, globalWork);

    const int reaims[4][2] = {{kLeftFoot, kLeftUpperLeg}, {kRightFoot, kRightUpperLeg}, {kLeftHand, kLeftUpperArm}, {kRightHand, kRightUpperArm}};
    for (const auto& r : reaims)
        ReaimLimb(human, r[0], r[1], global, localWork, globalWork);

    // Changes higher up the chains turned these bones as well, so they get their measured global
    // rotation back before their twist is shared out.
    for (int bone : {kLeftHand, kRightHand, kLeftFoot, kRightFoot, kHead})
    {
        const int32_t node = HumanNode(human, bone);
        if (node < 0)
            continue;
        globalWork.m_X[node].q = global.m_X[node].q;
        SkeletonPoseComputeLocalQ(skeleton, globalWork, localWork, node, node);
    }

    const int ends[4][2] = {{kLeftLowerArm, kLeftHand}, {kRightLowerArm, kRightHand}, {kLeftLowerLeg, kLeftFoot}, {kRightLowerLeg, kRightFoot}};
    for (const auto& e : ends)
        TransferEndTwist(human, e[0], e[1], 0.1f, 5, localWork, scratch);

    HumanGetAllBoneMuscles(human, localWork, pose);
    // Rebuilds from rest with the final muscles, so that the root is measured on the pose these
    // muscles really produce.
    SkeletonPoseCopy(rest, localWork);
    HumanSetAllBoneMuscles(human, pose, localWork);
    SkeletonPoseComputeGlobal(skeleton, localWork, globalWork);

    const int32_t hips = HumanNode(human, kHips);
    xform root(HumanCenterOfMass(human, globalWork), HumanBodyOrientation(human, globalWork), kUnitScale);
    // Takes the body frame relative to the rebuilt hips and attaches it to the measured ones, so
    // differences in the limbs do not displace the hips.
    if (hips >= 0)
        root = XformMul(global.m_X[hips], XformInvMul(globalWork.m_X[hips], root));
    root.s = kUnitScale;
    for (int g = 0; g < kGoalCount; ++g)
    {
        const int32_t end = HumanNode(human, GetGoalBones(g).m_End);
        // The goal of a missing bone keeps what the caller had in pose.
        if (end < 0)
            continue;
        // Uses the measured pose, not the rebuilt one, so goals record end positions that the
        // muscles may miss.
        xform goal(global.m_X[end].t, Normalize4(QuatMul(global.m_X[end].q, GetNodePostQ(skeleton, end))), kUnitScale);
        if (IsFoot(g))
            goal.t = goal.t + QuatRotate(goal.q, float4(FootLength(human, GetGoalBones(g).m_End), 0, 0, 0));
        // Root and goal are both still in full size here, which is why the root is scaled down
        // only after the loop.
        goal = XformInvMulNoScale(root, goal);
        goal.t = goal.t * (1.0f / human.m_Scale);
        pose.m_GoalArray[g].m_X = goal;
    }
    root.t = root.t * (1.0f / human.m_Scale);
    pose.m_RootX = root;
}

// Moves twist of the end bone about its own axis into the lower bone while end keeps its global
// rotation. Missing bones or axes leave local untouched.
void TransferEndTwist(const Human& human, int lowerBone, int endBone, float tolerance, int iterations, SkeletonPose& local, SkeletonPose& scratch)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t lower = HumanNode(human, lowerBone), end = HumanNode(human, endBone);
    if (lower < 0 || end < 0)
        return;
    const Axes* lowerAxes = GetNodeAxes(skeleton, lower);
    const Axes* endAxes = GetNodeAxes(skeleton, end);
    if (lowerAxes == nullptr || endAxes == nullptr)
        return;
    const float4 target = BeginTwistTransfer(skeleton, lower, end, local, scratch);
    const float4 initialLower = local.m_X[lower].q;
    float previous = 360.0f;
    for (int i = 0; i < iterations; ++i)
    {
        float4 v = FrameSwingTwist(*endAxes, local.m_X[end].q);
        const float error = LaneDegrees(v.x);
        // The first pass resets both bones and may raise the error, so growth counts only from the
        // third check on.
        if (error < tolerance || (i >= 2 && error > previous))
            return;
        if (i == 0)
        {
            // Starting from the rotations of zero muscles shares the twist out anew, whatever the
            // split was on entry.
            local.m_X[lower].q = MuscleToRotation(*lowerAxes, float4());
            local.m_X[end].q = MuscleToRotation(*endAxes, float4());
        }
        else
        {
            v.x = 0.0f;
            local.m_X[end].q = FrameRotation(*endAxes, v);
        }
        RestoreLowerRotation(skeleton, lower, end, target, initialLower, local, scratch);
        previous = error;
    }
}

// Scales the twist muscle of each limb bone and lets its child take up the rest, so bone
// directions and the child's global rotation stay. Factor 1 changes nothing; factor 0 hands all
// the twist to the child.
void HumanTwistDistribution(const Human& human, SkeletonPose& local, SkeletonPose& globalWork)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    // Lower bones come before upper ones: twist given up by an upper arm lands in a forearm that
    // is already done and is not scaled again.
    const struct { int bone, child; float factor; } pairs[] = {
        {kLeftLowerArm, kLeftHand, human.m_ForeArmTwist}, {kLeftUpperArm, kLeftLowerArm, human.m_ArmTwist},
        {kRightLowerArm, kRightHand, human.m_ForeArmTwist}, {kRightUpperArm, kRightLowerArm, human.m_ArmTwist},
        {kLeftLowerLeg, kLeftFoot, human.m_LegTwist}, {kLeftUpperLeg, kLeftLowerLeg, human.m_UpperLegTwist},
        {kRightLowerLeg, kRightFoot, human.m_LegTwist}, {kRightUpperLeg, kRightLowerLeg, human.m_UpperLegTwist},
    };
    for (const auto& p : pairs)
    {
        const int32_t node = HumanNode(human, p.bone), child = HumanNode(human, p.child);
        const Axes* axes = node >= 0 && child >= 0 ? GetNodeAxes(skeleton, node) : nullptr;
        if (axes == nullptr)
            continue;
        SetParentIdentity(skeleton, globalWork, node);
        SkeletonPoseComputeGlobalQ(skeleton, local, globalWork, child, node);
        const float4 childGlobal = globalWork.m_X[child].q;
        const float4 previous = local.m_X[node].q;
        float4 m = RotationToMuscle(*axes, previous);
        m.x *= p.factor;
        local.m_X[node].q = AlignBoneAxis(skeleton, previous, MuscleToRotation(*axes, m), node);
        // Stops at the child's parent, so nodes in between follow the new twist while the child
        // returns to its recorded rotation.
        SkeletonPoseComputeGlobalQ(skeleton, local, globalWork, ParentNode(skeleton, child), node);
        globalWork.m_X[child].q = childGlobal;
        SkeletonPoseComputeLocalQ(skeleton, globalWork, local, child, child);
    }
}
}
