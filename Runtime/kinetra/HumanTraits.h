#pragma once

#include "Runtime/kinetra/Float4.h"

#include <cstdint>

// The human body model: 24 body bones, 52 body muscles over up to three axes per bone (X the
// twist axis), two hands of 15 finger bones with 20 finger values each, four goals and seven
// bones that may carry translation. Constant tables; the readers take valid indices unless said.
namespace kinetra
{
struct Human;
struct Hand;
class BlobAllocator;

enum HumanBone
{
    kHips, kLeftUpperLeg, kRightUpperLeg, kLeftLowerLeg, kRightLowerLeg, kLeftFoot, kRightFoot, kSpine,
    kChest, kNeck, kHead, kLeftShoulder, kRightShoulder, kLeftUpperArm, kRightUpperArm, kLeftLowerArm,
    kRightLowerArm, kLeftHand, kRightHand, kLeftToes, kRightToes, kLeftEye, kRightEye, kJaw,
};
enum
{
    kMuscleCount = 52,
    kFingerCount = 5,
    kPhalanxCount = 3,
    kFingerDoFPerFinger = 4,
    kHandDoFCount = 20,
    kGoalCount = 4,                                 // LeftFoot, RightFoot, LeftHand, RightHand
    kTDoFBoneCount = 7,
    kAvatarBoneCount = 54,                          // 0-23 body, 24-38 left fingers, 39-53 right fingers
    kAvatarMuscleCount = 92,                        // 0-51 body, 52-71 left hand values, 72-91 right hand values
};
enum Axis { kAxisX, kAxisY, kAxisZ };

// The default rotation set-up of a body or finger bone.
struct HumanBoneDefaults
{
    float4  m_PreRotation;                          // (tangents of half angles, 1), not normalised
    float4  m_MainAxis;                             // (x, y, z, 0)
    float4  m_LimitMin;                             // degrees per axis X, Y, Z; w = 0
    float4  m_LimitMax;
    float4  m_Sign;
    int32_t m_LengthMode;
    int32_t m_AxesType;                             // 0; 2 head; 3 toes, eyes, jaw; -2 feet
};

// One goal's limb: the goal bone and the top, middle and end bones of its chain.
struct HumanGoalBones
{
    int32_t m_Goal, m_Top, m_Middle, m_End;
};

const char* GetHumanBoneName(int bone);
const char* GetMuscleName(int muscle);
const char* GetFingerName(int finger);
const char* GetPhalanxName(int phalanx);
const char* GetFingerDoFName(int value);

int32_t GetMuscleFromBone(uint32_t bone, uint32_t axis);   // -1 for an axis without muscle, bone > 23 or axis > 2
int32_t GetBoneFromMuscle(uint32_t muscle);               // -1 for muscle 52 and above
int32_t GetTDoFBone(uint32_t tdof);                        // -1 for tdof > 6
bool    IsRequiredHumanBone(uint32_t bone);                // false for bone > 23
int32_t GetFingerDoFFromBone(int fingerBone, int axis);    // hand value (4 finger + value) or -1
int32_t GetFingerBoneFromDoF(int handDoF);                 // finger bone of a hand value
const HumanBoneDefaults* GetHumanBoneDefaults(int bone);
const HumanBoneDefaults* GetFingerBoneDefaults(int fingerBone);
const HumanGoalBones& GetGoalBones(int goal);

void  ResetHand(Hand& hand);                               // every finger bone missing
Hand* CreateHand(BlobAllocator& allocator);                // a reset hand; null (logged) when the allocator fails

// Moves the mass of missing bones onto their neighbours: Neck, then both shoulders, onto Chest;
// Chest (with what it received) onto Spine; each toe onto its foot. Folded masses become 0.
void  FoldMissingBoneMass(Human& human);
}
