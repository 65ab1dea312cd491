#pragma once

// The small records the joint components store and hand to scripts (angles in degrees), the
// older stored layouts they still read, and the rules every joint applies when it hands a limit
// to the kit: degrees to radians and the limit's contact distance.

#include <algorithm>
#include <cfloat>
#include <cstdint>

// The largest magnitude a joint stores: one float step below the largest float.
constexpr float kJointMaxValue = 3.4028233e38f;

inline float ClampJointValue(float value, float low, float high) { return std::min(std::max(value, low), high); }
// value / 360 × 2π with π as a float, worked in double precision.
inline float JointRadians(float degrees)                      { return float(double(degrees) / 360.0 * 2.0 * double(3.1415927f)); }
// The contact distance of a limit handed to the kit with restitution: 1e-5 when it bounces, else
// the stored distance (already in the kit's units and clamped) raised to at least 0.2.
inline float LimitContactDistance(float restitution, float stored) { return restitution > 0.0f ? 0.00001f : std::max(stored, 0.2f); }

struct JointSpring
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;                    // degrees

    static const char* GetTypeString()  { return "JointSpring"; }
    static bool MightContainPPtr()      { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring", TransferMetaFlags(0x800));
        transfer.Transfer(damper, "damper", TransferMetaFlags(0x800));
        transfer.Transfer(targetPosition, "targetPosition", TransferMetaFlags(0x800));
    }
};

struct JointMotor
{
    float targetVelocity = 0.0f;                    // degrees a second
    float force = 0.0f;
    int32_t freeSpin = 0;                           // a flag

    static const char* GetTypeString()  { return "JointMotor"; }
    static bool MightContainPPtr()      { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity", TransferMetaFlags(0x800));
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin", TransferMetaFlags(0x100));
    }
};

struct JointLimits
{
    float min = 0.0f;                               // degrees
    float max = 0.0f;
    float bounciness = 0.0f;
    float bounceMinVelocity = 0.2f;
    float contactDistance = 0.0f;                   // degrees

    static const char* GetTypeString()  { return "JointLimits"; }
    static bool MightContainPPtr()      { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min", TransferMetaFlags(0x800));
        transfer.Transfer(max, "max", TransferMetaFlags(0x800));
        transfer.Transfer(bounciness, "bounciness", TransferMetaFlags(0x800));
        // Older data bounced at each end: the larger bounce is kept.
        if (transfer.IsReadingBackwardsCompatible() && !transfer.DidReadLastProperty())
        {
            float minBounce = 0.0f, maxBounce = 0.0f;
            transfer.Transfer(minBounce, "minBounce");
            transfer.Transfer(maxBounce, "maxBounce");
            bounciness = maxBounce > minBounce ? maxBounce : minBounce;
        }
        transfer.Transfer(bounceMinVelocity, "bounceMinVelocity", TransferMetaFlags(0x800));
        transfer.Transfer(contactDistance, "contactDistance", TransferMetaFlags(0x800));
    }
};

struct SoftJointLimitSpring
{
    float spring = 0.0f;
    float damper = 0.0f;

    static const char* GetTypeString()  { return "SoftJointLimitSpring"; }
    static bool MightContainPPtr()      { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring", TransferMetaFlags(0x800));
        transfer.Transfer(damper, "damper", TransferMetaFlags(0x800));
    }
};

struct SoftJointLimit
{
    float limit = 0.0f;                             // degrees, or a length for a linear limit
    float bounciness = 0.0f;
    float contactDistance = 0.0f;

    static const char* GetTypeString()  { return "SoftJointLimit"; }
    static bool MightContainPPtr()      { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit", TransferMetaFlags(0x800));
        transfer.Transfer(bounciness, "bounciness", TransferMetaFlags(0x800));
        transfer.Transfer(contactDistance, "contactDistance", TransferMetaFlags(0x800));
    }
};

// The soft limit of the joints' class version 1, which held its own spring.
struct SoftJointLimitVersion1
{
    float limit = 0.0f;
    float bounciness = 0.0f;
    float spring = 0.0f;
    float damper = 0.0f;

    static const char* GetTypeString()  { return "SoftJointLimit_Tolva4"; }
    static bool MightContainPPtr()      { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit");
        transfer.Transfer(bounciness, "bounciness");
        transfer.Transfer(spring, "spring");
        transfer.Transfer(damper, "damper");
    }
};

// Reads two version-1 limits (stored under the names given) into the limits, which get a contact
// distance of 0, and their shared spring, which takes the larger spring and the larger damper.
template<class TransferFunction>
void TransferVersion1Limits(TransferFunction& transfer, const char* firstName, SoftJointLimit& first, const char* secondName,
                            SoftJointLimit& second, SoftJointLimitSpring& spring)
{
    SoftJointLimitVersion1 a, b;
    transfer.Transfer(a, firstName);
    transfer.Transfer(b, secondName);
    first = {a.limit, a.bounciness, 0.0f};
    second = {b.limit, b.bounciness, 0.0f};
    spring.spring = std::max(a.spring, b.spring);
    spring.damper = std::max(a.damper, b.damper);
}

struct JointDrive
{
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = FLT_MAX;

    static const char* GetTypeString()  { return "JointDrive"; }
    static bool MightContainPPtr()      { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(positionSpring, "positionSpring", TransferMetaFlags(0x800));
        transfer.Transfer(positionDamper, "positionDamper", TransferMetaFlags(0x800));
        transfer.Transfer(maximumForce, "maximumForce", TransferMetaFlags(0x800));
        // Version 1 drives were unlimited whatever they stored.
        if (transfer.IsReading() && transfer.IsOldVersion(1))
            maximumForce = FLT_MAX;
    }
};

inline SoftJointLimitSpring ClampLimitSpring(SoftJointLimitSpring spring)
{
    spring.spring = ClampJointValue(spring.spring, 0.0f, kJointMaxValue);
    spring.damper = ClampJointValue(spring.damper, 0.0f, kJointMaxValue);
    return spring;
}

inline JointDrive ClampDrive(JointDrive drive)
{
    drive.positionSpring = ClampJointValue(drive.positionSpring, 0.0f, kJointMaxValue);
    drive.positionDamper = ClampJointValue(drive.positionDamper, 0.0f, kJointMaxValue);
    drive.maximumForce = ClampJointValue(drive.maximumForce, 0.0f, kJointMaxValue);
    return drive;
}
