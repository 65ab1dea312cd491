#pragma once

// The values the 2D joints share: the motor and the angle limits as scripts and stored data see
// them (speeds in degrees per second, angles in degrees), the clamps of their settings and the
// angle conversions.

#include "Runtime/Math/Vector2.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

class SafeBinaryRead;
class b2Joint;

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

struct JointTranslationLimits2D
{
    float m_LowerTranslation = 0.0f;                // within +-1000000
    float m_UpperTranslation = 0.0f;

    static const char* GetTypeString()              { return "JointTranslationLimits2D"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerTranslation, "m_LowerTranslation");
        transfer.Transfer(m_UpperTranslation, "m_UpperTranslation");
    }
};

// A wheel's suspension: a spring along the axis at m_Angle degrees in the own body's frame.
struct JointSuspension2D
{
    float m_DampingRatio = 0.7f;                    // within [0, 1]
    float m_Frequency = 2.0f;                       // hertz, within [0, 1000000]
    float m_Angle = 90.0f;                          // degrees, within +-1000000

    static const char* GetTypeString()              { return "JointSuspension2D"; }
    static bool MightContainPPtr()                  { return false; }
    // Older data holds the axis as "m_LocalAxis" instead of the angle; only the type-tree reader
    // can meet it, and it tells the forms apart by that field's presence.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_DampingRatio, "m_DampingRatio");
        transfer.Transfer(m_Frequency, "m_Frequency");
        transfer.Transfer(m_Angle, "m_Angle");
        if constexpr (std::is_same<TransferFunction, SafeBinaryRead>::value)
        {
            Vector2f axis = UnreadAxis();
            transfer.Transfer(axis, "m_LocalAxis");
            if (std::memcmp(&axis, &kUnreadAxisBits, sizeof(axis)) != 0)
                m_Angle = AngleOfLocalAxis(axis);
        }
    }

private:
    static constexpr uint32_t kUnreadAxisBits[2] = {0x7fa5a5a5u, 0x7fa5a5a5u};
    static Vector2f UnreadAxis()
    {
        Vector2f axis;
        std::memcpy(&axis, &kUnreadAxisBits, sizeof(axis));
        return axis;
    }
    static float AngleOfLocalAxis(const Vector2f& axis);   // degrees; 90 for a non-finite axis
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
    // The same from the Box2D joint about to go (null without one), of a kind with a reference angle.
    template<class Box2DJoint>
    void  UpdateFrom(bool forget, const b2Joint* joint)
    {
        const float live = joint != nullptr ? static_cast<const Box2DJoint*>(joint)->GetReferenceAngle() : 0.0f;
        Update(forget, joint != nullptr ? &live : nullptr);
    }
    float KeptOr(float fresh) const                 { return kept ? radians : fresh; }
};

// Speed into +-1000000 and force into [0, 1000000]; angles into +-1000000 (NaN becomes 0).
JointMotor2D       ClampMotor(const JointMotor2D& motor);
JointAngleLimits2D ClampLimits(const JointAngleLimits2D& limits);
// Lower and upper into +-1000000, the upper raised to a lower above it.
JointTranslationLimits2D ClampTranslationLimits(const JointTranslationLimits2D& limits);
// Damping ratio into [0, 1], frequency into [0, 1000000], angle into +-1000000.
JointSuspension2D  ClampSuspension(const JointSuspension2D& suspension);
// Clamped into [lower, upper], NaN becomes lower.
float              ClampJointValue(float value, float lower, float upper);
// (0, 0) for a vector with a component that is not finite.
Vector2f           FiniteOrZero2D(const Vector2f& v);

constexpr float kJointValueLimit2D = 1000000.0f;    // the largest force, speed or angle a joint keeps

constexpr float kDegreesToRadians2D = 0.0174532924f;
constexpr float kRadiansToDegrees2D = 57.29578f;
