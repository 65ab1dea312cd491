/*
 * Answers queries on humanoid bones and muscles by joining the body's tables and the per-hand
 * finger tables into one numbering. A number below the first left-hand one goes to the body
 * functions; any other is reduced to a hand-relative number, looked up, and shifted back by that
 * hand's first number. The public functions check the range first, so the lookups behind them get
 * valid numbers. Names are built once, and the default limits are found through the bone and
 * muscle mappings.
 */
#include "Runtime/kinetra/HumanTraitVocabulary.h"

#include "Runtime/kinetra/Human.h"
#include "Runtime/kinetra/HumanTraits.h"

#include <string>

namespace kinetra
{
namespace HumanTrait
{
namespace
{
// Indexed by body bone. Each parent has a lower number than its child, and the last entries hang
// the toes on bones 5 and 6 and the eyes and jaw on bone 10.
const int32_t kBodyParents[kBodyBoneCount] = {
    -1, 0, 0, 1, 2, 3, 4, 0, 7, 8, 9, 8, 8, 11, 12, 13, 14, 15, 16, 5, 6, 10, 10, 10,
};

// The 92 muscle names and 54 bone names, the hand ones joined from their parts; built once.
struct NameTables
{
    std::string muscles[kMuscleCount];
    std::string bones[kBoneCount];

    NameTables()
    {
        for (int m = 0; m < kAvatarMuscleCount - 2 * kHandDoFCount; ++m)
            muscles[m] = GetMuscleName(m);
        for (int b = 0; b < kBodyBoneCount; ++b)
            bones[b] = GetHumanBoneName(b);
        for (int side = 0; side < 2; ++side)
        {
            const std::string prefix = side == 0 ? "Left " : "Right ";
            // Left hand, k = 5: finger 5 / 4 = 1, finger muscle 5 % 4 = 1, so muscle 52 + 5 = 57
            // is "Left Index Spread".
            for (int k = 0; k < kHandDoFCount; ++k)
                muscles[kLeftHandFirstMuscle + side * kHandDoFCount + k] =
                    prefix + GetFingerName(k / kFingerDoFPerFinger) + " " + GetFingerDoFName(k % kFingerDoFPerFinger);
            // Right hand, h = 4: finger 1, phalanx 1, so bone 39 + 4 = 43 is "Right Index
            // Intermediate".
            for (int h = 0; h < kHandBoneCount; ++h)
                bones[kLeftHandFirstBone + side * kHandBoneCount + h] =
                    prefix + GetFingerName(h / kPhalanxCount) + " " + GetPhalanxName(h % kPhalanxCount);
        }
    }
};

const NameTables& Names()
{
    // Built on the first call, and only once even with several threads. The tables are never
    // changed, so the name pointers handed out stay valid until the program ends.
    static const NameTables tables;
    return tables;
}

// The default limit record of a bone (finger bones share one table for both hands).
const HumanBoneDefaults* BoneDefaults(int bone)
{
    if (bone < kBodyBoneCount)
        return GetHumanBoneDefaults(bone);
    // Bone 39 gives (39 - 24) % 15 = 0, the same record as bone 24.
    return GetFingerBoneDefaults((bone - kLeftHandFirstBone) % kHandBoneCount);
}

// The component of the bone's default limit that the muscle's degree of freedom reads.
float DefaultLimit(int muscle, bool maximum)
{
    const int32_t bone = BoneFromMuscle(muscle);
    if (bone < 0)
        return 0.0f;
    // The degree of freedom is found by trying all three. Muscle 53 belongs to bone 24 and matches
    // at dof 1, so its limit is the y component.
    for (int dof = 0; dof < 3; ++dof)
        if (MuscleFromBone(bone, dof) == muscle)
        {
            const HumanBoneDefaults* defaults = BoneDefaults(bone);
            const float4& limit = maximum ? defaults->m_LimitMax : defaults->m_LimitMin;
            return dof == 0 ? limit.x : dof == 1 ? limit.y : limit.z;
        }
    return 0.0f;
}
}

const char* MuscleName(int muscle)          { return muscle >= 0 && muscle < kMuscleCount ? Names().muscles[muscle].c_str() : nullptr; }
const char* BoneName(int bone)              { return bone >= 0 && bone < kBoneCount ? Names().bones[bone].c_str() : nullptr; }

int32_t MuscleFromBone(int bone, int dof)
{
    if (bone < 0 || bone >= kBoneCount || dof < 0 || dof > 2)
        return -1;
    if (bone < kBodyBoneCount)
        return GetMuscleFromBone(uint32_t(bone), uint32_t(dof));
    const bool left = bone < kRightHandFirstBone;
    const int32_t value = GetFingerDoFFromBone(bone - (left ? kLeftHandFirstBone : kRightHandFirstBone), dof);
    // The test for -1 must come before the shift: -1 + 52 would name muscle 51, a body muscle.
    return value < 0 ? -1 : value + (left ? kLeftHandFirstMuscle : kRightHandFirstMuscle);
}

int32_t BoneFromMuscle(int muscle)
{
    if (muscle < 0 || muscle >= kMuscleCount)
        return -1;
    if (muscle < kLeftHandFirstMuscle)
        return GetBoneFromMuscle(uint32_t(muscle));
    const bool left = muscle < kRightHandFirstMuscle;
    return GetFingerBoneFromDoF(muscle - (left ? kLeftHandFirstMuscle : kRightHandFirstMuscle)) + (left ? kLeftHandFirstBone : kRightHandFirstBone);
}

// The range is tested before the cast, which would turn a negative bone into a huge unsigned
// number.
bool RequiredBone(int bone)                 { return bone >= 0 && bone < kBodyBoneCount && IsRequiredHumanBone(uint32_t(bone)); }

int32_t GetParentBone(int bone)
{
    if (bone < 0 || bone >= kBoneCount)
        return -1;
    if (bone < kBodyBoneCount)
        return kBodyParents[bone];
    const bool left = bone < kRightHandFirstBone;
    const int h = bone - (left ? kLeftHandFirstBone : kRightHandFirstBone);
    // The first phalanx of a finger hangs on the hand, the others on the bone before them: 42
    // gives h = 3 and the right hand, 43 gives 42.
    if (h % kPhalanxCount == 0)
        return left ? kLeftHand : kRightHand;
    return bone - 1;
}

float GetMuscleDefaultMin(int muscle)       { return DefaultLimit(muscle, false); }
float GetMuscleDefaultMax(int muscle)       { return DefaultLimit(muscle, true); }
}
}
