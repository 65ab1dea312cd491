#pragma once

#include <cstdint>

namespace kinetra
{
// Written by the animator before each evaluation.
struct AvatarInput
{
    float   m_DeltaTime = 0.0f;                 // seconds; the divisor of every speed
    int32_t m_TargetIndex = -1;                 // avatar target 0-5 to match, -1 for none
    float   m_TargetTime = 1.0f;                // normalised time at which the target is matched
    float   m_FeetPivotActive = 1.0f;           // share of the feet pivot correction applied
    bool    m_StabilizeFeet = false;            // feet goals limited by the feet's speeds
    bool    m_LayersAffectMassCenter = false;
    bool    m_AnimatorPassFlag = false;         // set by the animator each evaluation
    bool    m_FootGoals = false;                // feet goals computed after retargeting
};
}
