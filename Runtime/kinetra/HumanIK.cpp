/*
 * Adjusts a pose so that a human looks at a target and its hands and feet reach their goals. Each
 * solver reads global transforms, writes local ones and relies on SkeletonPoseComputeGlobal to
 * bring the two back into agreement before the next step reads them. HumanSolveIK sets the order:
 * look-at first, since it moves the spine, then positions and hints of the limbs, then rotations
 * of their ends. Weights are clamped to 0 to 1 and a weight of 0 skips its step.
 */
#include "Runtime/kinetra/HumanIK.h"

#include "Runtime/kinetra/BoneMuscles.h"
#include "Runtime/kinetra/Human.h"
#include "Runtime/kinetra/HumanBody.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/HumanRetarget.h"
#include "Runtime/kinetra/MuscleAxes.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
const float kIKPi = 3.14159265f;
const float4 kHeadLookAxis(0, 1, 0, 0);             // body, neck and head look along -Y of the head's axes frame
const float4 kEyeLookAxis(-1, 0, 0, 0);             // eyes along +X of their own
const int kHeadLookIterations = 3;
const float kEndTwistTolerance = 0.05f;             // degrees

float   Clamp01(float w)                            { return std::min(std::max(w, 0.0f), 1.0f); }
// A missing bone, given either as a negative bone or as an unmapped one, comes out as -1, so
// callers need a single test.
int32_t IKNode(const Human& human, int bone)        { return bone >= 0 ? human.m_HumanBoneIndex[bone] : -1; }

// Rotation by angle about a unit axis.
float4 AxisAngle(const float4& axis, float angle)
{
    const float s = std::sin(0.5f * angle);
    return float4(axis.x * s, axis.y * s, axis.z * s, std::cos(0.5f * angle));
}

// The head's look origin (between the eyes when both exist) and frame.
struct LookFrame
{
    float4  m_Origin;
    float4  m_Q;
};

LookFrame HeadLookFrame(const Human& human, const SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t head = IKNode(human, kHead);
    const int32_t left = IKNode(human, kLeftEye), right = IKNode(human, kRightEye);
    const xform& h = global.m_X[head];
    LookFrame frame{h.t, QuatMul(h.q, GetNodePostQ(skeleton, head))};
    if (left >= 0 && right >= 0)
    {
        const SkeletonPose& rest = *human.m_SkeletonPose;
        // The eyes' reference translations are taken as offsets in the head's frame, so the origin
        // follows the head but doesn't depend on how the eyes are turned.
        const float4 eyes = (rest.m_X[left].t + rest.m_X[right].t) * 0.5f;
        frame.m_Origin = h.t + QuatRotate(h.q, h.s * eyes);
    }
    return frame;
}

// Turns node's global rotation by r on the left and makes its local rotation agree.
void TurnGlobal(const Skeleton& skeleton, int32_t node, const float4& r, SkeletonPose& local, SkeletonPose& global)
{
    // Only this node is updated. The global transforms of its descendants are out of date until
    // the caller recomputes the chain.
    global.m_X[node].q = Normalize4(QuatMul(r, global.m_X[node].q));
    SkeletonPoseComputeLocalQ(skeleton, global, local, node, node);
}

void LookAt(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t spine = IKNode(human, kSpine), chest = IKNode(human, kChest), neck = IKNode(human, kNeck), head = IKNode(human, kHead);
    // The chain is recomputed from spine to head, so both ends must exist; chest, neck and eyes
    // are optional.
    if (spine < 0 || head < 0)
        return;
    const float clamp = Clamp01(pose.m_LookAtWeight.x), body = Clamp01(pose.m_LookAtWeight.y);
    const float headWeight = Clamp01(pose.m_LookAtWeight.z), eyes = Clamp01(pose.m_LookAtWeight.w);
    float4 target = pose.m_LookAtPosition;
    LookFrame frame = HeadLookFrame(human, global);
    // Clamped once, against the head's frame before anything turns. Clamping after a turn would
    // let the limit travel along with the head.
    if (clamp > 0.0f)
        target = ClampLookAtTarget(frame.m_Origin, frame.m_Q, target, clamp);
    const auto turn = [&](int32_t node, float weight) {
        const float4 r = LookAtRotation(global.m_X[node].t, frame.m_Origin, frame.m_Q, kHeadLookAxis, target, weight);
        TurnGlobal(skeleton, node, r, local, global);
        // Recomputing the chain and the look frame lets the next bone correct only the error that
        // this one left.
        SkeletonPoseComputeGlobal(skeleton, local, global, head, spine);
        frame = HeadLookFrame(human, global);
    };
    if (body > 0.0f)
    {
        // The spine takes half the weight and the chest then works on the remainder with the full
        // one: at body 1 these are 0.5 and 1. Without a chest the spine takes it all.
        turn(spine, chest >= 0 ? 0.5f * body : body);
        if (chest >= 0)
            turn(chest, body);
    }
    if (headWeight > 0.0f)
    {
        SkeletonPoseComputeGlobal(skeleton, local, global, head, spine);
        frame = HeadLookFrame(human, global);
        if (neck >= 0)
            turn(neck, 0.5f * headWeight);
        // Turning the head also moves the point between the eyes, which shifts the direction to
        // the target, so the turn is repeated. The weight is squared: 0.5 gives 0.25 per pass.
        for (int i = 0; i < kHeadLookIterations; ++i)
            turn(head, headWeight * headWeight);
    }
    if (eyes > 0.0f)
        for (int bone : {kLeftEye, kRightEye})
        {
            const int32_t eye = IKNode(human, bone);
            if (eye < 0)
                continue;
            // The head may have turned since the eye's global transform was computed.
            SkeletonPoseComputeGlobal(skeleton, local, global, eye, spine);
            const xform& e = global.m_X[eye];
            // The eye is both pivot and look origin, so it aims from its own position and not from
            // between the eyes.
            const float4 r = LookAtRotation(e.t, e.t, QuatMul(e.q, GetNodePostQ(skeleton, eye)), kEyeLookAxis, target, eyes);
            TurnGlobal(skeleton, eye, r, local, global);
        }
}

void SetEndRotation(const Human& human, const HumanGoalBones& bones, const float4& q, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t end = IKNode(human, bones.m_End);
    const int32_t parent = skeleton.m_Node[end].m_ParentId;
    const float4 parentQ = parent >= 0 ? global.m_X[parent].q : QuatIdentity();
    // Removing the parent's rotation turns the wanted global rotation into a local one. The global
    // pose isn't updated here; the caller does that after the twist has been moved to the middle
    // bone.
    local.m_X[end].q = Normalize4(QuatMul(QuatConj(parentQ), q));
    TransferEndTwist(human, bones.m_Middle, bones.m_End, kEndTwistTolerance, 1, local, scratch);
}

bool HasLimb(const Human& human, const HumanGoalBones& bones)
{
    return IKNode(human, bones.m_Top) >= 0 && IKNode(human, bones.m_Middle) >= 0 && IKNode(human, bones.m_End) >= 0;
}
}

float4 ClampLookAtTarget(const float4& origin, const float4& lookFrameQ, const float4& target, float clamp)
{
    const float4 toTarget = target - origin;
    // Places the straight-ahead point at the target's distance, so clamping changes the direction
    // and keeps the distance.
    const float4 look = QuatRotate(lookFrameQ, float4(0, -Length3(toTarget), 0, 0));
    // RotationBetween turns its second argument onto its first. The allowed angle shrinks as clamp
    // grows: 0 allows 180 degrees, 0.5 allows 90, and 1 leaves the target straight ahead.
    const float4 r = ClampRotationAngle(Normalize4(RotationBetween(toTarget, look)), (1.0f - Clamp01(clamp)) * kIKPi);
    return origin + QuatRotate(r, look);
}

float4 LookAtRotation(const float4& bonePos, const float4& lookOrigin, const float4& lookFrameQ, const float4& lookAxis, const float4& target, float weight)
{
    const float distance = Length3(target - lookOrigin);
    // The minus sign means the gaze runs against lookAxis: with axis (0, 1, 0) and distance 2 the
    // point lies 2 units along -Y of the frame.
    const float4 looked = lookOrigin + QuatRotate(lookFrameQ, lookAxis * -distance);
    // Both directions start at the pivot bone and not at the eyes, so turning that bone carries
    // the looked-at point towards the target.
    const float4 r = Normalize4(RotationBetween(target - bonePos, looked - bonePos));
    return ScaleRotationAxes(r, float4(weight));
}

void LimbStretch(const Human& human, int top, int middle, int end, const float4& target, float stretch, SkeletonPose& local, SkeletonPose& global)
{
    if (stretch <= 0.0f)
        return;
    const int32_t t = IKNode(human, top), m = IKNode(human, middle), e = IKNode(human, end);
    const float length = Length3(global.m_X[m].t - global.m_X[t].t) + Length3(global.m_X[e].t - global.m_X[m].t);
    // A limb of zero length would make the ratio below divide by zero.
    if (length <= 0.0f)
        return;
    const float ratio = Length3(target - global.m_X[t].t) / length;
    if (ratio <= 1.0f - stretch)
        return;
    // Stretching sets in before the limb is straight and grows with the square, so it starts
    // without a jump. With stretch 0.05 it begins at ratio 0.95; at ratio 1 k is 0.5 and the
    // factor 1.0125; from 1.05 on the factor stays at 1.05.
    const float k = Clamp01((ratio - (1.0f - stretch)) / (2.0f * stretch));
    const float factor = 1.0f + stretch * k * k;
    // Scaling both local translations lengthens the two segments alike. The global pose still
    // holds the old lengths until the caller recomputes it.
    local.m_X[m].t = local.m_X[m].t * factor;
    local.m_X[e].t = local.m_X[e].t * factor;
}

void TwoBoneIK(const Human& human, int top, int middle, int end, const float4& goal, float weight, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t t = IKNode(human, top), m = IKNode(human, middle), e = IKNode(human, end);
    // Saved before the muscles of the middle joint are changed, because the blends below lead back
    // to these rotations.
    const float4 initialTop = local.m_X[t].q, initialMiddle = local.m_X[m].q;
    const float4 bent = BoneGetMuscles(skeleton, local, m);
    BoneSetMuscles(skeleton, local, float4(bent.x, 0.0f, 0.9f * bent.z, 0.0f), m);
    SkeletonPoseComputeGlobal(skeleton, local, global, e, t);

    const float4 upper = global.m_X[m].t - global.m_X[t].t, lower = global.m_X[e].t - global.m_X[m].t;
    const float4 reach = global.m_X[e].t - global.m_X[t].t, want = goal - global.m_X[t].t;
    const float4 sides(Length3(upper), Length3(upper), 0, 0), others(Length3(lower), Length3(lower), 0, 0);
    // Solves two triangles at once: x is the angle at the middle joint for the present reach, y
    // the one for the wanted reach.
    const float4 angles = TriangleAngle(sides, others, float4(Length3(reach), Length3(want), 0, 0));
    // The difference is the extra bend in the limb's own plane. With both segments 1 long, a reach
    // of 1.414 gives 90 degrees and a wanted reach of 1 gives 60, so the joint bends 30 more.
    TurnGlobal(skeleton, m, AxisAngle(Direction3(Cross(upper, lower)), angles.x - angles.y), local, global);
    local.m_X[m].q = QuatLerp(initialMiddle, local.m_X[m].q, float4(weight));

    // The top joint is aimed with the end where the blended middle joint really puts it.
    SkeletonPoseComputeGlobal(skeleton, local, global, e, t);
    TurnGlobal(skeleton, t, Normalize4(RotationBetween(want, global.m_X[e].t - global.m_X[t].t)), local, global);
    const float rest = 1.0f - weight;
    // The initial rotation fades with the fourth power: at weight 0.5 only 0.0625 of it remains,
    // so the top joint turns to the goal much sooner than the middle one bends.
    local.m_X[t].q = QuatLerp(local.m_X[t].q, initialTop, float4(rest * rest * rest * rest));
    SkeletonPoseComputeGlobal(skeleton, local, global, e, t);
}

void LimbHint(const Human& human, int top, int middle, int end, const float4& hint, float weight, SkeletonPose& local, SkeletonPose& global, float fade)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t t = IKNode(human, top), m = IKNode(human, middle), e = IKNode(human, end);
    const float4 origin = global.m_X[t].t;
    const float4 axisVector = global.m_X[e].t - origin;
    // Without a distance between top and end there is no axis to turn about.
    if (Length3(axisVector) == 0.0f)
        return;
    const float4 n = Direction3(axisVector);
    // Removes the part along the limb's axis. The turn is about that axis, so the end stays in
    // place while the middle joint swings towards the hint.
    const auto across = [&](const float4& v) { return v - n * Dot3(v, n); };
    const float4 bend = across(global.m_X[m].t - origin), side = across(hint - origin);
    const float bendLength = Length3(bend);
    if (bendLength == 0.0f || Length3(side) == 0.0f)
        return;
    // The bend must exceed a share of the limb's length, because a nearly straight limb has no
    // steady bend direction.
    const float straight = (Length3(global.m_X[m].t - origin) + Length3(global.m_X[e].t - global.m_X[m].t)) * fade;
    if (bendLength <= straight)
        return;
    // The effect grows linearly between one and two times the threshold: with straight 0.1, a bend
    // of 0.15 gives 0.5 and one above 0.2 gives 1. A fade of 0 makes straight 0 and takes the
    // first branch, which avoids the division.
    const float fading = bendLength > 2.0f * straight ? 1.0f : 1.0f - (2.0f * straight - bendLength) / straight;
    // The shortest turn from bend onto side is about n (both lie across it); taken by its angle
    // so that a hint straight opposite the bend turns the limb half round instead of about an
    // axis left to rounding.
    const float4 r = AxisAngle(n, std::atan2(Dot3(n, Cross(bend, side)), Dot3(bend, side)));
    const float k = weight * fading;
    // Scaling the vector part and normalising gives a partial turn about the same axis: 90 degrees
    // at k 0.5 becomes about 53.
    TurnGlobal(skeleton, t, Normalize4(float4(r.x * k, r.y * k, r.z * k, r.w)), local, global);
    SkeletonPoseComputeGlobal(skeleton, local, global, e, t);
}

void HumanSolveIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t hips = IKNode(human, kHips);
    const float4 look = pose.m_LookAtWeight;
    // The clamp weight in x only limits the target, so by itself it starts no look-at.
    if (look.y > 0.0f || look.z > 0.0f || look.w > 0.0f)
        LookAt(human, pose, local, global);
    for (int g = 0; g < kGoalCount; ++g)
    {
        const HumanGoalBones& bones = GetGoalBones(g);
        const HumanGoal& goal = pose.m_GoalArray[g];
        if (!HasLimb(human, bones))
            continue;
        const int32_t end = IKNode(human, bones.m_End);
        const float w = Clamp01(goal.m_WeightT);
        if (w > 0.0f)
        {
            SkeletonPoseComputeGlobal(skeleton, local, global, end, hips);
            // The target slides from the present end position to the goal, so a small weight asks
            // for a small move. Goals 0 and 1 are the legs and use their stretch; at weight 0.5 a
            // stretch of 0.05 becomes 0.025.
            const float4 target = global.m_X[end].t + (goal.m_X.t - global.m_X[end].t) * w;
            const float stretch = w * (g < 2 ? human.m_LegStretch : human.m_ArmStretch);
            LimbStretch(human, bones.m_Top, bones.m_Middle, bones.m_End, target, stretch, local, global);
            SkeletonPoseComputeGlobal(skeleton, local, global, end, hips);
            TwoBoneIK(human, bones.m_Top, bones.m_Middle, bones.m_End, target, w, local, global);
        }
        const float hintWeight = Clamp01(goal.m_HintWeightT);
        if (hintWeight > 0.0f)
        {
            // Refreshed here too, since the position step may have been skipped while the look-at
            // moved the body.
            SkeletonPoseComputeGlobal(skeleton, local, global, end, hips);
            LimbHint(human, bones.m_Top, bones.m_Middle, bones.m_End, goal.m_HintT, hintWeight, local, global);
        }
    }
    // Rotations come in a second pass, after positions and hints have turned the limbs, because
    // those turns carry the ends along.
    for (int g = 0; g < kGoalCount; ++g)
    {
        const HumanGoalBones& bones = GetGoalBones(g);
        const HumanGoal& goal = pose.m_GoalArray[g];
        const float w = Clamp01(goal.m_WeightR);
        if (!HasLimb(human, bones) || w <= 0.0f)
            continue;
        const int32_t end = IKNode(human, bones.m_End);
        SkeletonPoseComputeGlobal(skeleton, local, global, end, hips);
        const float4 post = GetNodePostQ(skeleton, end);
        // The goal rotation is given in the end bone's axes frame. The present rotation is taken
        // into that frame with post, blended, and brought back with its conjugate; at weight 1 the
        // end's frame equals the goal's.
        const float4 q = QuatMul(QuatLerp(QuatMul(global.m_X[end].q, post), goal.m_X.q, float4(w)), QuatConj(post));
        SetEndRotation(human, bones, q, local, global, scratch);
        SkeletonPoseComputeGlobal(skeleton, local, global, end, hips);
    }
}
}
