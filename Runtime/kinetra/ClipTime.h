#pragma once

#include <cstdint>

// A muscle clip is played by normalised time: 0 its start, 1 its stop. ComputeClipTime turns a
// normalised time into a time inside the clip.
namespace kinetra
{
// The per-evaluation input of a clip.
struct ClipTimeInput
{
    float   m_CurrentTime = 0.0f;                   // normalised
    float   m_PreviousTime = 0.0f;                  // normalised
    int32_t m_TargetIndex = 0;                      // 0 root, 1 body, 2 left foot, 3 right foot, 4 left hand, 5 right hand
    float   m_TargetTime = 1.0f;                    // normalised time of the matching target
    float   m_Speed = 1.0f;
    bool    m_Mirror = false;
    float   m_CycleOffset = 0.0f;                   // added to the clip's own
};

// The clip time of normalised time t between start and stop: looping takes the fraction of t
// plus the cycle offset (plus 1 when wrapNegative, for negative times), a clip without loop
// clamps t to [0, 1], a negative speed (its sign bit, -0 too) plays from the stop. normalised
// receives the position in [0, 1], loopCount the integer part of t plus the offset (-0 for -0.25).
float ComputeClipTime(float t, float start, float stop, float cycleOffset, bool loop, float speed, bool wrapNegative,
                      float& normalised, float& loopCount);
}
