/*
 * Keeps the fixed numbering of human bones, muscles, finger values and goals in constant tables
 * and answers lookups by index. The order of HumanBone ties the body tables together, so adding or
 * moving a bone means changing each of them at once. Muscle and bone lookups run through two
 * tables that must stay inverses of each other, and so do finger bones and hand values. The last
 * functions act on live data: they set up hands and move the mass of absent bones.
 */
#include "Runtime/kinetra/HumanTraits.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/kinetra/BlobAllocator.h"
#include "Runtime/kinetra/Human.h"

namespace kinetra
{
namespace
{
// The position is the HumanBone value, so this order must match the enum. An entry left out still
// compiles and leaves the last slot null.
const char* const kBoneNames[kHumanBoneCount] = {
    "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot", "Spine",
    "Chest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",
    "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw",
};

// The position is the muscle number. Within a bone the names run Z, Y, X and skip axes without a
// muscle: Spine has 0 front-back, 1 left-right and 2 twist, while Left Lower Leg has just 21
// stretch (Z) and 22 twist (X).
const char* const kMuscleNames[kMuscleCount] = {
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right",
    "Chest Front-Back", "Chest Left-Right", "Chest Twist Left-Right",
    "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right",
    "Head Nod Down-Up", "Head Tilt Left-Right", "Head Turn Left-Right",
    "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up", "Right Eye In-Out",
    "Jaw Close", "Jaw Left-Right",
    "Left Upper Leg Front-Back", "Left Upper Leg In-Out", "Left Upper Leg Twist In-Out",
    "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out",
    "Left Foot Up-Down", "Left Foot Twist In-Out", "Left Toes Up-Down",
    "Right Upper Leg Front-Back", "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out",
    "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out",
    "Right Foot Up-Down", "Right Foot Twist In-Out", "Right Toes Up-Down",
    "Left Shoulder Down-Up", "Left Shoulder Front-Back",
    "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out",
    "Left Forearm Stretch", "Left Forearm Twist In-Out",
    "Left Hand Down-Up", "Left Hand In-Out",
    "Right Shoulder Down-Up", "Right Shoulder Front-Back",
    "Right Arm Down-Up", "Right Arm Front-Back", "Right Arm Twist In-Out",
    "Right Forearm Stretch", "Right Forearm Twist In-Out",
    "Right Hand Down-Up", "Right Hand In-Out",
};

const char* const kFingerNames[kFingerCount] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalanxNames[kPhalanxCount] = {"Proximal", "Intermediate", "Distal"};
// Indexed by the value within one finger, 0 to 3, not by the hand value. Spread comes second
// because it is the Y axis of the proximal phalanx, whose Z axis is the first stretch.
const char* const kFingerDoFNames[kFingerDoFPerFinger] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};

// The muscle of each bone axis, each row in the order Z, Y, X (axis a reads column 2 - a).
const int32_t kMuscleFromBone[kHumanBoneCount][3] = {
    {-1, -1, -1}, {18, 19, 20}, {26, 27, 28}, {21, -1, 22}, {29, -1, 30}, {23, 24, -1}, {31, 32, -1}, {0, 1, 2},
    {3, 4, 5}, {6, 7, 8}, {9, 10, 11}, {34, 35, -1}, {43, 44, -1}, {36, 37, 38}, {45, 46, 47}, {39, -1, 40},
    {48, -1, 49}, {41, 42, -1}, {50, 51, -1}, {25, -1, -1}, {33, -1, -1}, {12, 13, -1}, {14, 15, -1}, {16, 17, -1},
};

// Reverse of kMuscleFromBone, to be edited together with it. Muscle 21 gives bone 3, whose row
// {21, -1, 22} holds 21 in turn.
const int32_t kBoneFromMuscle[kMuscleCount] = {
    7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 21, 21, 22, 22, 23, 23, 1, 1, 1, 3, 3, 5, 5, 19,
    2, 2, 2, 4, 4, 6, 6, 20, 11, 11, 13, 13, 13, 15, 15, 17, 17, 12, 12, 14, 14, 14, 16, 16, 18, 18,
};

const int32_t kTDoFBones[kTDoFBoneCount] = {kSpine, kChest, kNeck, kLeftUpperLeg, kRightUpperLeg, kLeftShoulder, kRightShoulder};

// The hand value of each phalanx axis, rows in the order Z, Y, X; plus 4 x finger.
const int32_t kFingerDoFFromPhalanx[kPhalanxCount][3] = {{0, 1, -1}, {2, -1, -1}, {3, -1, -1}};
// Reverse of kFingerDoFFromPhalanx over a whole hand. A finger has four values but three bones, as
// the proximal phalanx owns two: values 4 and 5 both give bone 3, Index Proximal.
const int32_t kFingerBoneFromDoF[kHandDoFCount] = {0, 0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12, 12, 13, 14};

// Rows follow the goal order LeftFoot, RightFoot, LeftHand, RightHand. The goal bone is also the
// end of its chain: 5 is reached through 1 (LeftUpperLeg) and 3 (LeftLowerLeg).
const HumanGoalBones kGoalBones[kGoalCount] = {{5, 1, 3, 5}, {6, 2, 4, 6}, {17, 13, 15, 17}, {18, 14, 16, 18}};

// Fills one row in member order, with pre-rotation w and length mode fixed at 1. Pre-rotations are
// half-angle tangents but limits are degrees: 0.839 is the tangent of 40 degrees, so it means a
// turn of 80.
#define TOLVA_BONE_DEFAULTS(px, py, pz, ax, ay, az, minX, minY, minZ, maxX, maxY, maxZ, sx, sy, sz, sw, type) \
    {float4(px, py, pz, 1.0f), float4(ax, ay, az, 0.0f), float4(minX, minY, minZ, 0.0f), float4(maxX, maxY, maxZ, 0.0f), float4(sx, sy, sz, sw), 1, type}

// Left and right partners share their limits; where they are mirrored, it is through the signs,
// and for upper and lower arms through the pre-rotation too. Hips aside, an axis without a muscle
// has both limits 0, like Y on the lower legs.
const HumanBoneDefaults kHumanBoneDefaults[kHumanBoneCount] = {
    TOLVA_BONE_DEFAULTS(0, 0, 0, -1, 0, 0, -40, -40, -40, 40, 40, 40, 1, 1, 1, 1, 0),               // Hips
    TOLVA_BONE_DEFAULTS(-0.268f, 0, 0, 1, 0, 0, -60, -60, -90, 60, 60, 50, 1, 1, 1, 1, 0),          // LeftUpperLeg
    TOLVA_BONE_DEFAULTS(-0.268f, 0, 0, 1, 0, 0, -60, -60, -90, 60, 60, 50, -1, -1, 1, 1, 0),        // RightUpperLeg
    TOLVA_BONE_DEFAULTS(0.839f, 0, 0, 1, 0, 0, -90, 0, -80, 90, 0, 80, 1, 1, -1, 1, 0),             // LeftLowerLeg
    TOLVA_BONE_DEFAULTS(0.839f, 0, 0, 1, 0, 0, -90, 0, -80, 90, 0, 80, -1, 1, -1, 1, 0),            // RightLowerLeg
    TOLVA_BONE_DEFAULTS(0, 0, 0, 1, 0, 0, 0, -30, -50, 0, 30, 50, 1, 1, 1, 1, -2),                  // LeftFoot
    TOLVA_BONE_DEFAULTS(0, 0, 0, 1, 0, 0, 0, -30, -50, 0, 30, 50, 1, -1, 1, 1, -2),                 // RightFoot
    TOLVA_BONE_DEFAULTS(0, 0, 0, -1, 0, 0, -40, -40, -40, 40, 40, 40, 1, 1, 1, 1, 0),               // Spine
    TOLVA_BONE_DEFAULTS(0, 0, 0, -1, 0, 0, -40, -40, -40, 40, 40, 40, 1, 1, 1, 1, 0),               // Chest
    TOLVA_BONE_DEFAULTS(0, 0, 0, -1, 0, 0, -40, -40, -40, 40, 40, 40, 1, 1, 1, 1, 0),               // Neck
    TOLVA_BONE_DEFAULTS(0, 0, 0, -1, 0, 0, -40, -40, -40, 40, 40, 40, 1, 1, 1, 1, 2),               // Head
    TOLVA_BONE_DEFAULTS(0, 0, 0, 0, 0, 1, 0, -15, -15, 0, 15, 30, 1, 1, -1, 1, 0),                  // LeftShoulder
    TOLVA_BONE_DEFAULTS(0, 0, 0, 0, 0, 1, 0, -15, -15, 0, 15, 30, 1, 1, 1, 1, 0),                   // RightShoulder
    TOLVA_BONE_DEFAULTS(0, 0.268f, 0.364f, 0, 0, 1, -90, -100, -60, 90, 100, 100, 1, 1, -1, 1, 0),  // LeftUpperArm
    TOLVA_BONE_DEFAULTS(0, -0.268f, -0.364f, 0, 0, 1, -90, -100, -60, 90, 100, 100, -1, 1, 1, 1, 0),// RightUpperArm
    TOLVA_BONE_DEFAULTS(0, 0.839f, 0, 0, 1, 0, -90, 0, -80, 90, 0, 80, 1, 1, -1, 1, 0),             // LeftLowerArm
    TOLVA_BONE_DEFAULTS(0, -0.839f, 0, 0, 1, 0, -90, 0, -80, 90, 0, 80, -1, 1, 1, 1, 0),            // RightLowerArm
    TOLVA_BONE_DEFAULTS(0, 0, 0, 0, 0, 1, 0, -40, -80, 0, 40, 80, 1, 1, -1, 1, 0),                  // LeftHand
    TOLVA_BONE_DEFAULTS(0, 0, 0, 0, 0, 1, 0, -40, -80, 0, 40, 80, 1, 1, 1, 1, 0),                   // RightHand
    TOLVA_BONE_DEFAULTS(0, 0, 0, 1, 0, 0, 0, 0, -50, 0, 0, 50, 1, 1, 1, 1, 3),                      // LeftToes
    TOLVA_BONE_DEFAULTS(0, 0, 0, 1, 0, 0, 0, 0, -50, 0, 0, 50, 1, 1, 1, 1, 3),                      // RightToes
    TOLVA_BONE_DEFAULTS(0, 0, 0, 1, 0, 0, 0, -20, -10, 0, 20, 15, 1, 1, -1, 1, 3),                  // LeftEye
    TOLVA_BONE_DEFAULTS(0, 0, 0, 1, 0, 0, 0, -20, -10, 0, 20, 15, 1, -1, -1, 1, 3),                 // RightEye
    TOLVA_BONE_DEFAULTS(0.09f, 0, 0, 1, 0, 0, 0, -10, -10, 0, 10, 10, 1, 1, -1, 1, 3),              // Jaw
};

// Rows are 3 x finger + phalanx, so row 6 is Middle Proximal. Both hands share this table, and an
// axis without a hand value has both limits 0.
const HumanBoneDefaults kFingerBoneDefaults[kHandBoneCount] = {
    TOLVA_BONE_DEFAULTS(0, 0.125f, 0.125f, 0, 1, 0, 0, -25, -20, 0, 25, 20, -1, -1, 1, -1, 0),      // Thumb Proximal
    TOLVA_BONE_DEFAULTS(0, -0.2f, 0, 0, 1, 0, 0, 0, -40, 0, 0, 35, -1, 1, 1, -1, 0),                // Thumb Intermediate
    TOLVA_BONE_DEFAULTS(0, -0.2f, 0, 0, 1, 0, 0, 0, -40, 0, 0, 35, -1, 1, 1, -1, 0),                // Thumb Distal
    TOLVA_BONE_DEFAULTS(0, 0.08f, 0.3f, 0, 0, 1, 0, -20, -50, 0, 20, 50, -1, -1, -1, -1, 0),        // Index Proximal
    TOLVA_BONE_DEFAULTS(0, 0, 0.33f, 0, 0, 1, 0, 0, -45, 0, 0, 45, -1, 1, -1, -1, 0),               // Index Intermediate
    TOLVA_BONE_DEFAULTS(0, 0, 0.33f, 0, 0, 1, 0, 0, -45, 0, 0, 45, -1, 1, -1, -1, 0),               // Index Distal
    TOLVA_BONE_DEFAULTS(0, 0.04f, 0.3f, 0, 0, 1, 0, -7.5f, -50, 0, 7.5f, 50, -1, -1, -1, -1, 0),    // Middle Proximal
    TOLVA_BONE_DEFAULTS(0, 0, 0.33f, 0, 0, 1, 0, 0, -45, 0, 0, 45, -1, 1, -1, -1, 0),               // Middle Intermediate
    TOLVA_BONE_DEFAULTS(0, 0, 0.33f, 0, 0, 1, 0, 0, -45, 0, 0, 45, -1, 1, -1, -1, 0),               // Middle Distal
    TOLVA_BONE_DEFAULTS(0, -0.04f, 0.3f, 0, 0, 1, 0, -7.5f, -50, 0, 7.5f, 50, -1, 1, -1, -1, 0),    // Ring Proximal
    TOLVA_BONE_DEFAULTS(0, 0, 0.33f, 0, 0, 1, 0, 0, -45, 0, 0, 45, -1, 1, -1, -1, 0),               // Ring Intermediate
    TOLVA_BONE_DEFAULTS(0, 0, 0.33f, 0, 0, 1, 0, 0, -45, 0, 0, 45, -1, 1, -1, -1, 0),               // Ring Distal
    TOLVA_BONE_DEFAULTS(0, -0.08f, 0.3f, 0, 0, 1, 0, -20, -50, 0, 20, 50, -1, 1, -1, -1, 0),        // Little Proximal
    TOLVA_BONE_DEFAULTS(0, 0, 0.33f, 0, 0, 1, 0, 0, -45, 0, 0, 45, -1, 1, -1, -1, 0),               // Little Intermediate
    TOLVA_BONE_DEFAULTS(0, 0, 0.33f, 0, 0, 1, 0, 0, -45, 0, 0, 45, -1, 1, -1, -1, 0),               // Little Distal
};

#undef TOLVA_BONE_DEFAULTS

// Adds the mass of bone onto onto when bone is missing, and clears it.
void FoldMass(Human& human, int bone, int onto)
{
    // A negative index marks a missing bone. The receiving bone is not tested, so it takes the
    // mass even when missing itself, which lets FoldMissingBoneMass chain through Chest.
    if (human.m_HumanBoneIndex[bone] >= 0)
        return;
    human.m_HumanBoneMass[onto] += human.m_HumanBoneMass[bone];
    // Clearing keeps the body's total unchanged and makes a repeated call add nothing.
    human.m_HumanBoneMass[bone] = 0.0f;
}
}

const char* GetHumanBoneName(int bone)          { return kBoneNames[bone]; }
const char* GetMuscleName(int muscle)           { return kMuscleNames[muscle]; }
const char* GetFingerName(int finger)           { return kFingerNames[finger]; }
const char* GetPhalanxName(int phalanx)         { return kPhalanxNames[phalanx]; }
const char* GetFingerDoFName(int value)         { return kFingerDoFNames[value]; }

int32_t GetMuscleFromBone(uint32_t bone, uint32_t axis)
{
    // The unsigned compare also rejects negatives, since -1 arrives as 4294967295. Rows are stored
    // Z, Y, X, hence 2 - axis: LeftUpperLeg on Y reads column 1, muscle 19.
    return bone < uint32_t(kHumanBoneCount) && axis < 3 ? kMuscleFromBone[bone][2 - axis] : -1;
}

int32_t GetBoneFromMuscle(uint32_t muscle)      { return muscle < uint32_t(kMuscleCount) ? kBoneFromMuscle[muscle] : -1; }
int32_t GetTDoFBone(uint32_t tdof)              { return tdof < uint32_t(kTDoFBoneCount) ? kTDoFBones[tdof] : -1; }

bool IsRequiredHumanBone(uint32_t bone)
{
    // By number: 0 to 7, 10, and 13 to 18, which makes 15 bones. The ranges lean on the enum
    // order, so a bone inserted there could silently become required.
    return bone <= kSpine || bone == kHead || (bone >= kLeftUpperArm && bone <= kRightHand);
}

// The remainder picks the phalanx and the quotient the finger. For bone 14 on Z, 14 % 3 = 2 gives
// value 3 and 14 / 3 = 4 adds 16, so the result is 19.
int32_t GetFingerDoFFromBone(int fingerBone, int axis)
{
    const int32_t value = kFingerDoFFromPhalanx[fingerBone % kPhalanxCount][2 - axis];
    // The -1 must be caught before the finger offset is added; otherwise bone 3 on X would give 3,
    // which is the thumb's last value.
    return value < 0 ? -1 : value + kFingerDoFPerFinger * (fingerBone / kPhalanxCount);
}

int32_t GetFingerBoneFromDoF(int handDoF)       { return kFingerBoneFromDoF[handDoF]; }
const HumanBoneDefaults* GetHumanBoneDefaults(int bone)       { return &kHumanBoneDefaults[bone]; }
const HumanBoneDefaults* GetFingerBoneDefaults(int fingerBone) { return &kFingerBoneDefaults[fingerBone]; }
const HumanGoalBones& GetGoalBones(int goal)    { return kGoalBones[goal]; }

void ResetHand(Hand& hand)                      { hand.Reset(); }

Hand* CreateHand(BlobAllocator& allocator)
{
    Hand* hand = allocator.Construct<Hand>();
    if (hand == nullptr)
        ErrorString("Out of animation memory for a hand");
    return hand;
}

// Neck and shoulders go before Chest so that a missing Chest passes on what it has just received;
// with Chest first, their mass would stay on a bone that is not there. Missing eyes and jaw are
// not folded and keep their mass entries.
void FoldMissingBoneMass(Human& human)
{
    FoldMass(human, kNeck, kChest);
    FoldMass(human, kLeftShoulder, kChest);
    FoldMass(human, kRightShoulder, kChest);
    FoldMass(human, kChest, kSpine);
    FoldMass(human, kLeftToes, kLeftFoot);
    FoldMass(human, kRightToes, kRightFoot);
}
}
