/*
 * Resets, copies, mirrors, masks and combines humanoid poses held as goal and root transforms,
 * muscle values, finger values and translation offsets. Shared helpers treat the four goals and
 * the root as one run of transforms and the remaining numbers as plain lanes, so most operations
 * are one transform loop plus one small function per value. A weighted sum has a fixed order:
 * HumanPoseZero, one HumanPoseAccumulate per source, then HumanPoseFinishSum to make the rotations
 * unit length again. The combining operations leave goal weights, hints and look-at data alone.
 */
#include "Runtime/kinetra/HumanPose.h"

#include "Runtime/kinetra/Human.h"
#include "Runtime/kinetra/PoseMath.h"

#include <cmath>
#include <utility>

namespace kinetra
{
namespace
{
// One unit quaternion per goal, x y z w: both feet share the first, each hand has its own. Unit
// length matters because callers multiply goal rotations by them.
const float4 kGoalFrameCorrection[kGoalCount] = {
    float4(0.5f, -0.5f, 0.5f, 0.5f), float4(0.5f, -0.5f, 0.5f, 0.5f),
    float4(0.7071070f, 0.0f, 0.7071070f, 0.0f), float4(0.0f, 0.7071070f, 0.0f, 0.7071070f),
};

// Every transform of the pose that the pose operations treat alike: goals 0-3, then the root.
const int kTransformCount = kGoalCount + 1;
// Indices 0 to 3 are the goals and 4 is the root, which lets one loop cover both.
xform&       PoseTransform(HumanPose& pose, int i)          { return i < kGoalCount ? pose.m_GoalArray[i].m_X : pose.m_RootX; }
const xform& PoseTransform(const HumanPose& pose, int i)    { return i < kGoalCount ? pose.m_GoalArray[i].m_X : pose.m_RootX; }
// The root's bit does not follow the goals' bits: transforms 0 to 3 map to bits 53 to 56, but
// transform 4 maps to bit 0.
int          TransformMaskBit(int i)                        { return i < kGoalCount ? kMaskGoalStartIndex + i : kMaskRootIndex; }

// q with its axis part scaled by w, normalised: w = 1 keeps q, w = 0 gives identity.
float4 ScaleRotation(const float4& q, float w)              { return Normalize4(float4(q.x * w, q.y * w, q.z * w, q.w)); }
// src.q, or its negation when it lies on the other hemisphere from reference.
float4 NearRotation(const float4& q, const float4& reference) { return std::signbit(Dot(q, reference)) ? -q : q; }

float4 Lerp4(const float4& from, const float4& to, float w) { return to * w + from * (1.0f - w); }

// Resets the part of pose that mask bit selects.
void ResetPart(HumanPose& pose, int bit)
{
    // Each test checks only the upper end of its range, so the tests must stay in ascending bit
    // order: root 0, muscles 1 to 52, goals 53 to 56, hands 57 and 58, translation offsets from
    // 59. A goal loses only its transform; its weights and hint stay.
    if (bit == kMaskRootIndex)
        pose.m_RootX = xform();
    else if (bit < kMaskGoalStartIndex)
        pose.m_DoFArray[bit - kMaskDoFStartIndex] = 0.0f;
    else if (bit < kMaskLeftHand)
        pose.m_GoalArray[bit - kMaskGoalStartIndex].m_X = xform();
    else if (bit < kMaskTDoFStartIndex)
    {
        // Only the finger values are cleared; the grab transform and the hand's four single values
        // stay.
        HandPose& hand = bit == kMaskLeftHand ? pose.m_LeftHandPose : pose.m_RightHandPose;
        for (float& value : hand.m_DoFArray)
            value = 0.0f;
    }
    else
        pose.m_TDoFArray[bit - kMaskTDoFStartIndex] = float4();
}

// Copies the part of src that mask bit selects.
void CopyPart(HumanPose& dst, const HumanPose& src, int bit)
{
    // Uses the same ascending ranges as ResetPart and must change together with it, because
    // HumanPoseCopyMasked expects both to cover the same data for a bit.
    if (bit == kMaskRootIndex)
        dst.m_RootX = src.m_RootX;
    else if (bit < kMaskGoalStartIndex)
        dst.m_DoFArray[bit - kMaskDoFStartIndex] = src.m_DoFArray[bit - kMaskDoFStartIndex];
    else if (bit < kMaskLeftHand)
        dst.m_GoalArray[bit - kMaskGoalStartIndex].m_X = src.m_GoalArray[bit - kMaskGoalStartIndex].m_X;
    else if (bit == kMaskLeftHand)
        CopyHandPoseFingers(src.m_LeftHandPose, dst.m_LeftHandPose);
    else if (bit == kMaskRightHand)
        CopyHandPoseFingers(src.m_RightHandPose, dst.m_RightHandPose);
    else
        dst.m_TDoFArray[bit - kMaskTDoFStartIndex] = src.m_TDoFArray[bit - kMaskTDoFStartIndex];
}

// The value arrays of a pose that combine lane by lane: muscles, both hands' values, TDoF.
template<class Function>
void ForEachValue(HumanPose& dst, const HumanPose& a, const HumanPose& b, Function function)
{
    // Function is called with floats here and with float4 for the translation offsets, so it must
    // be generic. Each lane is read before it is written, so dst may be a or b.
    for (int i = 0; i < kMuscleCount; ++i)
        dst.m_DoFArray[i] = function(a.m_DoFArray[i], b.m_DoFArray[i]);
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        dst.m_LeftHandPose.m_DoFArray[i] = function(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i]);
        dst.m_RightHandPose.m_DoFArray[i] = function(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i]);
    }
    for (int i = 0; i < kTDoFBoneCount; ++i)
        dst.m_TDoFArray[i] = function(a.m_TDoFArray[i], b.m_TDoFArray[i]);
}

// The selected muscles, hands' values and TDoF of dst combined with those of src.
template<class Function>
void CombineSelectedValues(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, Function function)
{
    // Function receives dst's value first and src's second; the order matters to callers that
    // weight the two differently.
    for (int m = 0; m < kMuscleCount; ++m)
        if (mask.Test(kMaskDoFStartIndex + m))
            dst.m_DoFArray[m] = function(dst.m_DoFArray[m], src.m_DoFArray[m]);
    // One bit selects all finger values of a hand, whereas each muscle and each translation offset
    // has a bit of its own.
    for (int h = 0; h < 2; ++h)
    {
        if (!mask.Test(kMaskLeftHand + h))
            continue;
        HandPose& to = h == 0 ? dst.m_LeftHandPose : dst.m_RightHandPose;
        const HandPose& from = h == 0 ? src.m_LeftHandPose : src.m_RightHandPose;
        for (int i = 0; i < kHandDoFCount; ++i)
            to.m_DoFArray[i] = function(to.m_DoFArray[i], from.m_DoFArray[i]);
    }
    for (int t = 0; t < kTDoFBoneCount; ++t)
        if (mask.Test(kMaskTDoFStartIndex + t))
            dst.m_TDoFArray[t] = function(dst.m_TDoFArray[t], src.m_TDoFArray[t]);
}

// Adds the scaled value in double and rounds to float once. The source is cleared last, so folding
// again adds nothing; from and onto must differ or the value is lost.
void FoldMuscle(HumanPose& pose, int from, int onto, double factor)
{
    pose.m_DoFArray[onto] = float(double(pose.m_DoFArray[onto]) + factor * double(pose.m_DoFArray[from]));
    pose.m_DoFArray[from] = 0.0f;
}

bool IsMissing(const Human& human, int bone)                { return human.m_HumanBoneIndex[bone] < 0; }
}

HandPose::HandPose()                                        { ResetHandPose(*this); }
HumanPose::HumanPose()                                      { HumanPoseInit(*this); }

void ResetHandPose(HandPose& pose)
{
    pose.m_GrabX = xform();
    for (float& value : pose.m_DoFArray)
        value = 0.0f;
    pose.m_Override = pose.m_CloseOpen = pose.m_InOut = pose.m_Grab = 0.0f;
}

void CopyHandPoseFingers(const HandPose& source, HandPose& destination)
{
    for (int i = 0; i < kHandDoFCount; ++i)
        destination.m_DoFArray[i] = source.m_DoFArray[i];
}

void HumanPoseInit(HumanPose& pose)
{
    pose.m_RootX = xform();
    pose.m_LookAtPosition = float4();
    pose.m_LookAtWeight = float4();
    // Replaces the whole goal, weights and hint included, whereas HumanPoseReset touches only its
    // transform.
    for (HumanGoal& goal : pose.m_GoalArray)
        goal = HumanGoal();
    ResetHandPose(pose.m_LeftHandPose);
    ResetHandPose(pose.m_RightHandPose);
    for (float& value : pose.m_DoFArray)
        value = 0.0f;
    for (float4& tdof : pose.m_TDoFArray)
        tdof = float4();
}

void HumanPoseReset(HumanPose& pose)
{
    for (int i = 0; i < kTransformCount; ++i)
        PoseTransform(pose, i) = xform();
    // The second parameter serves only to name the lane's type, so the same lambda yields 0 for a
    // float and an empty float4 for an offset.
    ForEachValue(pose, pose, pose, [](auto, auto b) { return decltype(b){}; });
}

void HumanPoseZero(HumanPose& pose)
{
    // The rotation starts as four zeros, not identity, because identity would count as an extra
    // term of weight 1 in the sum. Scale starts at 1 since HumanPoseAccumulate never adds to it.
    for (int i = 0; i < kTransformCount; ++i)
        PoseTransform(pose, i) = xform(float4(), float4(), float4(1.0f));
    ForEachValue(pose, pose, pose, [](auto, auto b) { return decltype(b){}; });
}

void HumanPoseCopy(HumanPose& dst, const HumanPose& src, bool musclesOnly)
{
    if (!musclesOnly)
        for (int i = 0; i < kTransformCount; ++i)
            PoseTransform(dst, i) = PoseTransform(src, i);
    // Runs with musclesOnly too, so that flag still copies finger values and translation offsets;
    // it skips only the goal and root transforms.
    ForEachValue(dst, src, src, [](auto a, auto) { return a; });
}

void HumanPoseCopyMasked(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask)
{
    if (HumanPoseMaskIsFull(mask))
    {
        HumanPoseCopy(dst, src, false);
        return;
    }
    for (int bit = 0; bit < kHumanPoseMaskBitCount; ++bit)
    {
        if (mask.Test(bit))
            CopyPart(dst, src, bit);
        else
            ResetPart(dst, bit);
    }
}

void HumanPoseClear(HumanPose& pose, const HumanPoseMask& mask)
{
    for (int bit = 0; bit < kHumanPoseMaskBitCount; ++bit)
        if (!mask.Test(bit))
            ResetPart(pose, bit);
}

void HumanPoseMaskSetAll(HumanPoseMask& mask)
{
    mask.m_Words[0] = 0xFFFFFFFFu;
    mask.m_Words[1] = 0xFFFFFFFFu;
    // 66 bits fill two words and two bits of the third; those are bits 64 and 65, the last two
    // translation offsets.
    mask.m_Words[2] = 3u;
}

bool HumanPoseMaskIsFull(const HumanPoseMask& mask)
{
    // The upper 30 bits of the last word stand for nothing and are masked off, so they cannot make
    // a full mask look partial.
    return mask.m_Words[0] == 0xFFFFFFFFu && mask.m_Words[1] == 0xFFFFFFFFu && (mask.m_Words[2] & 3u) == 3u;
}

bool HumanPoseMaskHasGoal(const HumanPoseMask& mask, bool leftFoot)
{
    return mask.Test(leftFoot ? kMaskGoalStartIndex : kMaskGoalStartIndex + 1);
}

void HumanPoseAdd(HumanPose& dst, const HumanPose& a, const HumanPose& b)
{
    for (int i = 0; i < kTransformCount; ++i)
        PoseTransform(dst, i) = XformMul(PoseTransform(a, i), PoseTransform(b, i));
    ForEachValue(dst, a, b, [](auto x, auto y) { return x + y; });
}

void HumanPoseSub(HumanPose& dst, const HumanPose& a, const HumanPose& b)
{
    // Puts the inverse of b on the left, so HumanPoseAdd with b first and this difference second
    // gives a back, scale aside.
    for (int i = 0; i < kTransformCount; ++i)
        PoseTransform(dst, i) = XformInvMulNoScale(PoseTransform(b, i), PoseTransform(a, i));
    ForEachValue(dst, a, b, [](auto x, auto y) { return x - y; });
}

void HumanPoseWeight(HumanPose& dst, const HumanPose& pose, float weight)
{
    for (int i = 0; i < kTransformCount; ++i)
    {
        const xform& x = PoseTransform(pose, i);
        // Shrinks the transform towards identity. The rotation angle is not strictly proportional:
        // a 90 degree turn at weight 0.5 has parts 0.354 and 0.707, which normalise to about 53
        // degrees.
        PoseTransform(dst, i) = xform(x.t * weight, ScaleRotation(x.q, weight), float4(1.0f));
    }
    ForEachValue(dst, pose, pose, [weight](auto x, auto) { return x * weight; });
}

void HumanPoseMirror(HumanPose& dst, const HumanPose& pose)
{
    // Copies everything, so goal weights, hints and look-at data arrive as they are in pose. The
    // remaining steps work on dst alone, which is what allows both to be the same object.
    if (&dst != &pose)
        dst = pose;
    float* dof = dst.m_DoFArray;
    // Muscles 0 to 2 and 3 to 5 are the spine and chest triples; the first of each keeps its sign
    // and the other two change sides.
    for (int m : {1, 2, 4, 5})
        dof[m] = -dof[m];
    const float kHeadSigns[12] = {1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    for (int i = 0; i < 12; ++i)
        dof[6 + i] *= kHeadSigns[i];
    // Paired limbs trade whole blocks without sign changes: 18 to 25 with 26 to 33 here, then 34
    // to 42 with 43 to 51, which ends at the last muscle.
    for (int i = 0; i < 8; ++i)
        std::swap(dof[18 + i], dof[26 + i]);
    for (int i = 0; i < 9; ++i)
        std::swap(dof[34 + i], dof[43 + i]);
    std::swap(dst.m_GoalArray[0].m_X, dst.m_GoalArray[1].m_X);
    std::swap(dst.m_GoalArray[2].m_X, dst.m_GoalArray[3].m_X);
    for (int g = 0; g < kGoalCount; ++g)
    {
        xform& x = dst.m_GoalArray[g].m_X;
        x = XformMirror(x);
        // After the mirror, a half turn is applied in the goal's own frame: about Y for the feet,
        // about Z for the hands. Both goals of a pair use the same one, so the earlier swap does
        // not affect the choice.
        const float4 flip = g < 2 ? float4(0.0f, 1.0f, 0.0f, 0.0f) : float4(0.0f, 0.0f, 1.0f, 0.0f);
        x.q = Normalize4(QuatMul(x.q, flip));
    }
    dst.m_RootX = XformMirror(dst.m_RootX);
    for (int i = 0; i < kHandDoFCount; ++i)
        std::swap(dst.m_LeftHandPose.m_DoFArray[i], dst.m_RightHandPose.m_DoFArray[i]);
    // Mirroring is across the plane x = 0. Offsets 0 to 2 stay in their slots, while 3 and 4, and
    // 5 and 6, are left-right pairs that also trade places.
    for (float4& tdof : dst.m_TDoFArray)
        tdof.x = -tdof.x;
    std::swap(dst.m_TDoFArray[3], dst.m_TDoFArray[4]);
    std::swap(dst.m_TDoFArray[5], dst.m_TDoFArray[6]);
}

void HumanPoseAccumulate(HumanPose& dst, const HumanPose& src, float weight)
{
    for (int i = 0; i < kTransformCount; ++i)
    {
        xform& x = PoseTransform(dst, i);
        const xform& s = PoseTransform(src, i);
        x.t = x.t + s.t * weight;
        // q and -q are the same rotation but would cancel in a sum, so each term is first brought
        // to the side of the running sum. The result is not unit length until HumanPoseFinishSum.
        x.q = x.q + NearRotation(s.q, x.q) * weight;
    }
    ForEachValue(dst, dst, src, [weight](auto x, auto y) { return x + y * weight; });
}

void HumanPoseFinishSum(HumanPose& pose, float totalWeight)
{
    // Weight missing from 1 goes to identity: a total of 0.25 adds 0.75 to w, and an empty sum
    // becomes identity. Totals above 1 add nothing. Translations and muscles need no such step, as
    // a short sum already lies nearer 0.
    const float rest = std::fmin(std::fmax(1.0f - totalWeight, 0.0f), 1.0f);
    for (int i = 0; i < kTransformCount; ++i)
    {
        xform& x = PoseTransform(pose, i);
        x.q = Normalize4(x.q + float4(0.0f, 0.0f, 0.0f, rest));
    }
}

void HumanPoseBlend(HumanPose& dst, const HumanPose& src, float weight, const HumanPoseMask& mask)
{
    // Written as a negated comparison so that a NaN weight also leaves dst unchanged.
    if (!(weight > 0.0f))
        return;
    // Weights above 1 do not extrapolate; the selected parts are copied exactly, without rounding
    // from the blend.
    if (weight >= 1.0f)
    {
        for (int bit = 0; bit < kHumanPoseMaskBitCount; ++bit)
            if (mask.Test(bit))
                CopyPart(dst, src, bit);
        return;
    }
    CombineSelectedValues(dst, src, mask, [weight](auto to, auto from) { return from * weight + to * (1.0f - weight); });
    for (int i = 0; i < kTransformCount; ++i)
    {
        if (!mask.Test(TransformMaskBit(i)))
            continue;
        xform& x = PoseTransform(dst, i);
        const xform& s = PoseTransform(src, i);
        x.t = Lerp4(x.t, s.t, weight);
        // Blends along the shorter way round, then restores unit length.
        x.q = Normalize4(x.q + (NearRotation(s.q, x.q) - x.q) * weight);
        x.s = Lerp4(x.s, s.s, weight);
    }
}

void HumanPoseAddBlend(HumanPose& dst, const HumanPose& src, float weight, const HumanPoseMask& mask)
{
    if (!(weight > 0.0f))
        return;
    // There is no upper limit here: weight 2 adds src twice.
    CombineSelectedValues(dst, src, mask, [weight](auto to, auto from) { return to + from * weight; });
    for (int i = 0; i < kTransformCount; ++i)
    {
        if (!mask.Test(TransformMaskBit(i)))
            continue;
        const xform& s = PoseTransform(src, i);
        // src acts as a difference applied after dst, the same order as HumanPoseAdd with dst
        // first; its scale is replaced by 1.
        PoseTransform(dst, i) = XformMul(PoseTransform(dst, i), xform(s.t * weight, ScaleRotation(s.q, weight), float4(1.0f)));
    }
}

void FoldMissingBoneMuscles(const Human& human, HumanPose& pose)
{
    if (IsMissing(human, kNeck))
        for (int axis = 0; axis < 3; ++axis)
            FoldMuscle(pose, 6 + axis, 9 + axis, 1.0);
    if (IsMissing(human, kChest))
        for (int axis = 0; axis < 3; ++axis)
            FoldMuscle(pose, 3 + axis, 0 + axis, 1.0);
    // The shoulder keeps only a fraction on the arm: with muscle 34 at 1 and 36 at 0.5, 36 becomes
    // 0.65 and 34 becomes 0. The right side uses the same pairs nine places higher.
    const double kShoulderDownUp = double(0.15f);
    const double kShoulderFrontBack = 0.28125;
    if (IsMissing(human, kLeftShoulder))
    {
        FoldMuscle(pose, 34, 36, kShoulderDownUp);
        FoldMuscle(pose, 35, 37, kShoulderFrontBack);
    }
    if (IsMissing(human, kRightShoulder))
    {
        FoldMuscle(pose, 43, 45, kShoulderDownUp);
        FoldMuscle(pose, 44, 46, kShoulderFrontBack);
    }
}

float HumanFootBottomHeight(const Human& human, bool left)
{
    const int32_t node = human.m_HumanBoneIndex[left ? kLeftFoot : kRightFoot];
    const Skeleton* skeleton = human.m_Skeleton.Get();
    // The negative test comes first because the cast would turn -1 into a huge index. The axes
    // index below needs the same two checks, since a node may have none.
    if (node < 0 || skeleton == nullptr || uint32_t(node) >= skeleton->m_Count)
        return 0.0f;
    const int32_t axes = skeleton->m_Node[node].m_AxesId;
    if (axes < 0 || uint32_t(axes) >= skeleton->m_AxesCount)
        return 0.0f;
    return skeleton->m_AxesArray[axes].m_Length;
}

// The index is not checked, so goal must be 0 to 3. The reference is to a constant table and stays
// valid.
const float4& GetGoalFrameCorrection(int goal)              { return kGoalFrameCorrection[goal]; }
}
