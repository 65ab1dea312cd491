#pragma once

#include <cstdint>

// The numbering the avatar, its builder, pose handlers and scripts speak of a humanoid in: 54
// bones (0-23 body, 24-38 left fingers, 39-53 right fingers) and 92 muscles (0-51 body, 52-71
// left hand, 72-91 right hand), each muscle driving one degree of freedom (0 x, 1 y, 2 z) of
// one bone. Every query takes any value and answers its "none" for one outside its range.
namespace kinetra
{
namespace HumanTrait
{
enum
{
    kMuscleCount = 92,
    kBoneCount = 54,
    kBodyBoneCount = 24,
    kRequiredBoneCount = 15,
    kLeftHandFirstBone = 24,
    kRightHandFirstBone = 39,
    kLeftHandFirstMuscle = 52,
    kRightHandFirstMuscle = 72,
};

inline int  MuscleCount()                   { return kMuscleCount; }
inline int  BoneCount()                     { return kBoneCount; }
inline int  RequiredBoneCount()             { return kRequiredBoneCount; }

const char* MuscleName(int muscle);         // e.g. "Left Index 1 Stretched" for 56; null outside 0-91
const char* BoneName(int bone);             // e.g. "Right Thumb Proximal" for 39; null outside 0-53
int32_t     MuscleFromBone(int bone, int dof); // the muscle of that degree of freedom, -1 for none
int32_t     BoneFromMuscle(int muscle);     // the bone the muscle moves, -1 outside 0-91
bool        RequiredBone(int bone);         // a body bone every humanoid must map
int32_t     GetParentBone(int bone);        // -1 for "Hips" and outside 0-53
float       GetMuscleDefaultMin(int muscle); // degrees; 0 outside 0-91
float       GetMuscleDefaultMax(int muscle);
}
}
