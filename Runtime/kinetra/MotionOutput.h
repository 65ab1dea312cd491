#pragma once

#include "Runtime/kinetra/Float4.h"

// What one evaluated clip (or a blend of them) says about the character's root over a frame:
// the motion delta as velocities over the delta time, the motion transforms it came from, the
// feet and the matching target relative to the motion, and the speeds of the feet.
namespace kinetra
{
struct alignas(16) MotionOutput
{
    float   m_DeltaTime = 0.0f;                     // clip seconds covered by the frame
    float4  m_Velocity;                             // translation of the motion delta / delta time
    float4  m_AngularVelocity;                      // rotation vector of the motion delta / delta time
    xform   m_PrevMotionX;                          // the clip's motion at the previous time
    xform   m_MotionX;                              // the motion (or root-derived) transform now
    xform   m_MotionStartX;                         // the loop's start (generic root motion)
    xform   m_MotionStopX;                          // the loop's stop (generic root motion)
    xform   m_PrevRootX;                            // the clip's root at the previous time
    xform   m_PrevLeftFootX;                        // the previous left-foot goal; after evaluation the left foot relative to the motion
    xform   m_PrevRightFootX;                       // the same for the right foot
    xform   m_TargetX;                              // the matching target relative to the current motion
    float   m_GravityWeight = 0.0f;
    float   m_PivotFactor = 0.0f;                   // 1 when the feet pivot correction applies
    float   m_LeftFootSpeedT = 0.0f;
    float   m_LeftFootSpeedQ = 0.0f;
    float   m_RightFootSpeedT = 0.0f;
    float   m_RightFootSpeedQ = 0.0f;
};

// Velocities from a delta transform over the output's delta time (0 where it is 0), and back.
void    MotionOutputSetVelocities(MotionOutput& output, const xform& delta);
void    MotionOutputSetVelocity(MotionOutput& output, const float4& translation);   // the velocity only
float4  MotionOutputDeltaTranslation(const MotionOutput& output);
float4  MotionOutputDeltaRotation(const MotionOutput& output);
xform   MotionOutputDeltaX(const MotionOutput& output);
}
