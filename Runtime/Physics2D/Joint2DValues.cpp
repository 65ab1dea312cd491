/*
 * Turns joint settings into finite values within fixed ranges. The struct clamps build a fresh
 * copy field by field through ClampJointValue, leave their argument untouched and share no state,
 * so they can be called in any order.
 */
#include "Runtime/Physics2D/Joint2DValues.h"

#include <cmath>

float ClampJointValue(float value, float lower, float upper)
{
    // NaN gives the lower bound, and an infinity gives the bound on its side.
    return std::isnan(value) ? lower : std::fmin(std::fmax(value, lower), upper);
}

Vector2f FiniteOrZero2D(const Vector2f& v)
{
    // One bad component drops both: (NaN, 2) becomes (0, 0), not (0, 2).
    return std::isfinite(v.x) && std::isfinite(v.y) ? v : Vector2f(0.0f, 0.0f);
}

JointMotor2D ClampMotor(const JointMotor2D& motor)
{
    JointMotor2D clamped;
    // NaN is caught first, as ClampJointValue would turn it into the full negative speed.
    clamped.m_MotorSpeed = std::isnan(motor.m_MotorSpeed) ? 0.0f : ClampJointValue(motor.m_MotorSpeed, -kJointValueLimit2D, kJointValueLimit2D);
    clamped.m_MaximumMotorForce = ClampJointValue(motor.m_MaximumMotorForce, 0.0f, kJointValueLimit2D);
    return clamped;
}

JointAngleLimits2D ClampLimits(const JointAngleLimits2D& limits)
{
    JointAngleLimits2D clamped;
    clamped.m_LowerAngle = std::isnan(limits.m_LowerAngle) ? 0.0f : ClampJointValue(limits.m_LowerAngle, -kJointValueLimit2D, kJointValueLimit2D);
    // The order of the two angles is not enforced: (90, -90) stays as given.
    clamped.m_UpperAngle = std::isnan(limits.m_UpperAngle) ? 0.0f : ClampJointValue(limits.m_UpperAngle, -kJointValueLimit2D, kJointValueLimit2D);
    return clamped;
}

JointTranslationLimits2D ClampTranslationLimits(const JointTranslationLimits2D& limits)
{
    JointTranslationLimits2D clamped;
    clamped.m_LowerTranslation = std::isnan(limits.m_LowerTranslation) ? 0.0f : ClampJointValue(limits.m_LowerTranslation, -kJointValueLimit2D, kJointValueLimit2D);
    clamped.m_UpperTranslation = std::isnan(limits.m_UpperTranslation) ? 0.0f : ClampJointValue(limits.m_UpperTranslation, -kJointValueLimit2D, kJointValueLimit2D);
    // Runs after both clamps, so the range is never inverted: (3, 1) becomes (3, 3).
    clamped.m_UpperTranslation = std::fmax(clamped.m_UpperTranslation, clamped.m_LowerTranslation);
    return clamped;
}

JointSuspension2D ClampSuspension(const JointSuspension2D& suspension)
{
    JointSuspension2D clamped;
    clamped.m_DampingRatio = ClampJointValue(suspension.m_DampingRatio, 0.0f, 1.0f);
    clamped.m_Frequency = ClampJointValue(suspension.m_Frequency, 0.0f, kJointValueLimit2D);
    clamped.m_Angle = std::isnan(suspension.m_Angle) ? 0.0f : ClampJointValue(suspension.m_Angle, -kJointValueLimit2D, kJointValueLimit2D);
    return clamped;
}

float JointSuspension2D::AngleOfLocalAxis(const Vector2f& axis)
{
    if (!std::isfinite(axis.x) || !std::isfinite(axis.y))
        return 90.0f;
    // Degrees from -180 to 180: (0, 1) gives 90, and (0, 0) gives 0.
    return float(std::atan2(axis.y, axis.x) * 0.5 / 3.14159265358979323846 * 360.0);
}
