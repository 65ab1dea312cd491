/*
 * Stores a frame's motion delta as velocities and turns it back. The output's m_DeltaTime must be
 * set before a setter runs and stay unchanged until the delta is read: 0.5 over 0.25 s is stored
 * as 2 and reads back as 0.5.
 */
#include "Runtime/kinetra/MotionOutput.h"

#include "Runtime/kinetra/PoseMath.h"

namespace kinetra
{
namespace
{
float4 PerSecond(const float4& v, float deltaTime)
{
    // Avoids dividing by zero; such a delta is dropped and its translation reads back as 0.
    return deltaTime != 0.0f ? v * (1.0f / deltaTime) : float4(0.0f);
}
}

void MotionOutputSetVelocities(MotionOutput& output, const xform& delta)
{
    output.m_Velocity = PerSecond(float4(delta.t.x, delta.t.y, delta.t.z, 0.0f), output.m_DeltaTime);
    output.m_AngularVelocity = PerSecond(QuatToRotationVector(delta.q), output.m_DeltaTime);
}

void MotionOutputSetVelocity(MotionOutput& output, const float4& translation)
{
    output.m_Velocity = PerSecond(float4(translation.x, translation.y, translation.z, 0.0f), output.m_DeltaTime);
}

float4 MotionOutputDeltaTranslation(const MotionOutput& output)
{
    return output.m_Velocity * output.m_DeltaTime;
}

float4 MotionOutputDeltaRotation(const MotionOutput& output)
{
    return QuatFromRotationVector(output.m_AngularVelocity * output.m_DeltaTime);
}

xform MotionOutputDeltaX(const MotionOutput& output)
{
    // Scale is not stored, so the delta always has scale 1.
    return xform(MotionOutputDeltaTranslation(output), MotionOutputDeltaRotation(output), float4(1.0f));
}
}
