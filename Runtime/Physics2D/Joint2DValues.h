#pragma once

// The values the 2D joints share: the motor and the angle limits as scripts and stored data see
// them (speeds in degrees per second, angles in degrees), the clamps of their settings and the
// angle conversions.

#include "Runtime/Math/Vector2.h"

struct JointMotor2D
{
    float m_MotorSpeed = 0.0f;                      // degrees per second, within +-1000000
    float m_MaximumMotorForce = 10000.0f;           // within [0, 1000000]

    static const char* GetTypeString()              { return "JointMotor2D"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
    }
};

struct JointAngleLimits2D
{
    float m_LowerAngle = 0.0f;                      // degrees, within +-1000000
    float m_UpperAngle = 359.0f;

    static const char* GetTypeString()              { return "JointAngleLimits2D"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerAngle, "m_LowerAngle");
        transfer.Transfer(m_UpperAngle, "m_UpperAngle");
    }
};

// The relative angle (radians) a hinge or a fixed joint counts as zero, kept while the joint is
// made again for a changed setting and forgotten when its connection changes.
struct KeptReferenceAngle
{
    bool  kept = false;
    float radians = 0.0f;

    // At the joint's destruction: forgotten, or kept from the live joint when there is one.
    void  Update(bool forget, const float* live)
    {
        if (forget)
            kept = false;
        else if (live != nullptr)
        {
            kept = true;
            radians = *live;
        }
    }
    float KeptOr(float fresh) const                 { return kept ? radians : fresh; }
};

// Speed into +-1000000 and force into [0, 1000000]; angles into +-1000000 (NaN becomes 0).
JointMotor2D       ClampMotor(const JointMotor2D& motor);
JointAngleLimits2D ClampLimits(const JointAngleLimits2D& limits);
// Clamped into [lower, upper], NaN becomes lower.
float              ClampJointValue(float value, float lower, float upper);
// (0, 0) for a vector with a component that is not finite.
Vector2f           FiniteOrZero2D(const Vector2f& v);

constexpr float kJointValueLimit2D = 1000000.0f;    // the largest force, speed or angle a joint keeps

constexpr float kDegreesToRadians2D = 0.0174532924f;
constexpr float kRadiansToDegrees2D = 57.29578f;
