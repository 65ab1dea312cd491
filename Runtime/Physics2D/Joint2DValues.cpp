#include "Runtime/Physics2D/Joint2DValues.h"

#include <cmath>

float ClampJointValue(float value, float lower, float upper)
{
    return std::isnan(value) ? lower : std::fmin(std::fmax(value, lower), upper);
}

Vector2f FiniteOrZero2D(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) ? v : Vector2f(0.0f, 0.0f);
}

JointMotor2D ClampMotor(const JointMotor2D& motor)
{
    JointMotor2D clamped;
    clamped.m_MotorSpeed = std::isnan(motor.m_MotorSpeed) ? 0.0f : ClampJointValue(motor.m_MotorSpeed, -kJointValueLimit2D, kJointValueLimit2D);
    clamped.m_MaximumMotorForce = ClampJointValue(motor.m_MaximumMotorForce, 0.0f, kJointValueLimit2D);
    return clamped;
}

JointAngleLimits2D ClampLimits(const JointAngleLimits2D& limits)
{
    JointAngleLimits2D clamped;
    clamped.m_LowerAngle = std::isnan(limits.m_LowerAngle) ? 0.0f : ClampJointValue(limits.m_LowerAngle, -kJointValueLimit2D, kJointValueLimit2D);
    clamped.m_UpperAngle = std::isnan(limits.m_UpperAngle) ? 0.0f : ClampJointValue(limits.m_UpperAngle, -kJointValueLimit2D, kJointValueLimit2D);
    return clamped;
}
