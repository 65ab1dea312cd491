#pragma once

#include "Runtime/kinetra/Float4.h"
#include "Runtime/kinetra/HumanTraits.h"

// A humanoid pose in muscle space and the 66-bit mask that selects parts of it, with every
// operation that combines poses. Operations work in place on caller-owned poses, allocate
// nothing and may run on any thread for poses of one evaluation.
namespace kinetra
{
struct Human;

// One limb end's goal.
struct HumanGoal
{
    xform   m_X;                                    // relative to the pose's root
    float   m_WeightT = 0.0f;                       // IK position weight
    float   m_WeightR = 0.0f;                       // IK rotation weight
    float4  m_HintT;                                // knee or elbow target
    float   m_HintWeightT = 0.0f;
};

struct HandPose
{
    xform   m_GrabX;
    float   m_DoFArray[kHandDoFCount];              // four values per finger, finger order
    float   m_Override;
    float   m_CloseOpen;
    float   m_InOut;
    float   m_Grab;

    HandPose();                                     // ResetHandPose
};

struct HumanPose
{
    xform       m_RootX;                            // the body transform
    float4      m_LookAtPosition;
    float4      m_LookAtWeight;                     // clamp, body, head and eyes weights
    HumanGoal   m_GoalArray[kGoalCount];
    HandPose    m_LeftHandPose;
    HandPose    m_RightHandPose;
    float       m_DoFArray[kMuscleCount];           // the body muscles in muscle order
    float4      m_TDoFArray[kTDoFBoneCount];        // translation offsets of the translation bones

    HumanPose();                                    // HumanPoseInit
};

// Bits of a human pose mask.
enum
{
    kMaskRootIndex = 0,
    kMaskDoFStartIndex = 1,                         // muscle i at 1 + i
    kMaskGoalStartIndex = 53,                       // goal i's m_X at 53 + i
    kMaskLeftHand = 57,
    kMaskRightHand = 58,
    kMaskTDoFStartIndex = 59,                       // translation bone i at 59 + i
    kHumanPoseMaskBitCount = 66,
};

struct HumanPoseMask
{
    uint32_t m_Words[3] = {0, 0, 0};

    bool Test(int bit) const                        { return (m_Words[bit / 32] >> (bit % 32) & 1) != 0; }
    void Set(int bit, bool on)                      { if (on) m_Words[bit / 32] |= 1u << (bit % 32); else m_Words[bit / 32] &= ~(1u << (bit % 32)); }
};

void    ResetHandPose(HandPose& pose);              // grab transform identity, every value 0
void    CopyHandPoseFingers(const HandPose& source, HandPose& destination); // the 20 finger values only

void    HumanPoseInit(HumanPose& pose);             // as constructed: identities, zero weights, hints, muscles
void    HumanPoseReset(HumanPose& pose);            // root and goals identity, muscles 0; weights, hints, look-at kept
void    HumanPoseZero(HumanPose& pose);             // start of a weighted sum: zero translations and rotations, scale 1, muscles 0
void    HumanPoseCopy(HumanPose& dst, const HumanPose& src, bool musclesOnly);
void    HumanPoseCopyMasked(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask);  // unselected parts reset
void    HumanPoseClear(HumanPose& pose, const HumanPoseMask& mask);                           // resets the unselected parts
void    HumanPoseMaskSetAll(HumanPoseMask& mask);
bool    HumanPoseMaskIsFull(const HumanPoseMask& mask);
bool    HumanPoseMaskHasGoal(const HumanPoseMask& mask, bool leftFoot);

void    HumanPoseAdd(HumanPose& dst, const HumanPose& a, const HumanPose& b);       // a o b, a + b; dst may be a or b
void    HumanPoseSub(HumanPose& dst, const HumanPose& a, const HumanPose& b);       // b^-1 o a without scale, a - b
void    HumanPoseWeight(HumanPose& dst, const HumanPose& pose, float weight);
void    HumanPoseMirror(HumanPose& dst, const HumanPose& pose);                     // left and right exchanged; dst may be pose
void    HumanPoseAccumulate(HumanPose& dst, const HumanPose& src, float weight);    // one weighted-sum term
void    HumanPoseFinishSum(HumanPose& pose, float totalWeight);                     // blends short sums towards identity
void    HumanPoseBlend(HumanPose& dst, const HumanPose& src, float weight, const HumanPoseMask& mask);
void    HumanPoseAddBlend(HumanPose& dst, const HumanPose& src, float weight, const HumanPoseMask& mask);

// Moves the muscles of missing bones onto their neighbours (Neck onto Head, Chest onto Spine,
// a fraction of each shoulder onto its arm); folded muscles become 0.
void    FoldMissingBoneMuscles(const Human& human, HumanPose& pose);

// The m_Length of the axes of the left or right foot bone; 0 when the human lacks that bone or
// its axes.
float   HumanFootBottomHeight(const Human& human, bool left);

// The rotation callers apply to goal rotations handed to or taken from scripts.
const float4& GetGoalFrameCorrection(int goal);
}
