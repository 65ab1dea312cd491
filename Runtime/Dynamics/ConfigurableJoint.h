#pragma once

// The joint of six axes: each linear axis and each angular one (X the twist, Y and Z the swings)
// is locked, limited or free; the limits are soft; drives pull towards a target pose and velocity,
// per axis (twist and swing) or by one spherical drive; the frame may be configured in world
// space, and the connected body may take the kit joint's first slot. Its kit joint is a D6 joint.
// Angles in degrees.

#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/JointValues.h"
#include "Runtime/Math/Quaternion.h"

class ConfigurableJoint : public Joint
{
    TOLVA_DECLARE_OBJECT_CLASS(ConfigurableJoint, Joint, 153, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    enum Motion { kLocked = 0, kLimited = 1, kFree = 2 };
    enum Axis { kX = 0, kY, kZ, kAngularX, kAngularY, kAngularZ, kAxisCount };
    enum Limit { kLinearLimit = 0, kLowAngularXLimit, kHighAngularXLimit, kAngularYLimit, kAngularZLimit, kLimitCount };
    enum Spring { kLinearLimitSpring = 0, kAngularXLimitSpring, kAngularYZLimitSpring, kSpringCount };
    enum Drive { kXDrive = 0, kYDrive, kZDrive, kAngularXDrive, kAngularYZDrive, kSlerpDrive, kDriveCount };

    ConfigurableJoint(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // every axis free, no limits or drives
    void CheckConsistency() override;               // the setters' clamps on every value
    void Create() override;
    void CalculateGlobalFrames(Vector3f& anchor, Vector3f& axis, Vector3f& secondary) const override;
    void ApplySettings();                           // every value to the kit joint

    int   GetMotion(Axis axis) const                { return m_Motion[axis]; }
    void  SetMotion(Axis axis, int motion);
    const SoftJointLimit& GetLimit(Limit limit) const { return m_Limits[limit]; }
    void  SetLimit(Limit limit, const SoftJointLimit& value);   // clamped (linear 0 or 0.001 up, twist ±177, swing 0 or 3..177)
    const SoftJointLimitSpring& GetSpring(Spring spring) const { return m_Springs[spring]; }
    void  SetSpring(Spring spring, const SoftJointLimitSpring& value);
    const JointDrive& GetDrive(Drive drive) const   { return m_Drives[drive]; }
    void  SetDrive(Drive drive, const JointDrive& value);
    int   GetRotationDriveMode() const              { return m_RotationDriveMode; }
    void  SetRotationDriveMode(int mode);           // 0 twist and swing drives, else the slerp drive
    int   GetProjectionMode() const                 { return m_ProjectionMode; }
    void  SetProjectionMode(int mode);
    float GetProjectionDistance() const             { return m_ProjectionDistance; }
    void  SetProjectionDistance(float distance);
    float GetProjectionAngle() const                { return m_ProjectionAngle; }
    void  SetProjectionAngle(float angle);          // 0..180
    const Vector3f& GetTargetPosition() const       { return m_TargetPosition; }
    void  SetTargetPosition(const Vector3f& position);
    const Quaternionf& GetTargetRotation() const    { return m_TargetRotation; }
    void  SetTargetRotation(const Quaternionf& rotation);   // not finite: the identity
    const Vector3f& GetTargetVelocity() const       { return m_TargetVelocity; }
    void  SetTargetVelocity(const Vector3f& velocity);
    const Vector3f& GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    void  SetTargetAngularVelocity(const Vector3f& velocity);
    const Vector3f& GetSecondaryAxis() const        { return m_SecondaryAxis; }
    void  SetSecondaryAxis(const Vector3f& axis);
    bool  GetConfiguredInWorldSpace() const         { return m_ConfiguredInWorldSpace; }
    void  SetConfiguredInWorldSpace(bool world);    // re-made while active
    bool  GetSwapBodies() const override            { return m_SwapBodies; }
    void  SetSwapBodies(bool swap);                 // re-made while active

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~ConfigurableJoint() override;

private:
    SoftJointLimit ClampLimit(Limit limit, SoftJointLimit value) const;
    void  ClampAll();
    void  ApplyDrivePose();
    void  ApplyDriveVelocity();

    int   m_Motion[kAxisCount];
    SoftJointLimit m_Limits[kLimitCount];
    SoftJointLimitSpring m_Springs[kSpringCount];
    JointDrive m_Drives[kDriveCount];
    int   m_ProjectionMode;
    float m_ProjectionDistance;
    float m_ProjectionAngle;
    int   m_RotationDriveMode;
    bool  m_ConfiguredInWorldSpace;
    bool  m_SwapBodies;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetVelocity;
    Vector3f m_TargetAngularVelocity;
    Vector3f m_SecondaryAxis;
};

template<class TransferFunction>
void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis");
    static const char* const kMotionNames[kAxisCount] = {"m_XMotion", "m_YMotion", "m_ZMotion", "m_AngularXMotion", "m_AngularYMotion", "m_AngularZMotion"};
    for (int axis = 0; axis < kAxisCount; ++axis)
        transfer.Transfer(m_Motion[axis], kMotionNames[axis]);
    if (transfer.IsOldVersion(1))
    {
        SoftJointLimitVersion1 linear;
        transfer.Transfer(linear, "m_LinearLimit");
        m_Limits[kLinearLimit] = {linear.limit, linear.bounciness, 0.0f};
        m_Springs[kLinearLimitSpring] = {linear.spring, linear.damper};
        TransferVersion1Limits(transfer, "m_LowAngularXLimit", m_Limits[kLowAngularXLimit], "m_HighAngularXLimit", m_Limits[kHighAngularXLimit],
                               m_Springs[kAngularXLimitSpring]);
        TransferVersion1Limits(transfer, "m_AngularYLimit", m_Limits[kAngularYLimit], "m_AngularZLimit", m_Limits[kAngularZLimit],
                               m_Springs[kAngularYZLimitSpring]);
    }
    else
    {
        transfer.Transfer(m_Springs[kLinearLimitSpring], "m_LinearLimitSpring");
        transfer.Transfer(m_Limits[kLinearLimit], "m_LinearLimit");
        transfer.Transfer(m_Springs[kAngularXLimitSpring], "m_AngularXLimitSpring");
        transfer.Transfer(m_Limits[kLowAngularXLimit], "m_LowAngularXLimit");
        transfer.Transfer(m_Limits[kHighAngularXLimit], "m_HighAngularXLimit");
        transfer.Transfer(m_Springs[kAngularYZLimitSpring], "m_AngularYZLimitSpring");
        transfer.Transfer(m_Limits[kAngularYLimit], "m_AngularYLimit");
        transfer.Transfer(m_Limits[kAngularZLimit], "m_AngularZLimit");
    }
    transfer.Transfer(m_TargetPosition, "m_TargetPosition");
    transfer.Transfer(m_TargetVelocity, "m_TargetVelocity");
    transfer.Transfer(m_Drives[kXDrive], "m_XDrive");
    transfer.Transfer(m_Drives[kYDrive], "m_YDrive");
    transfer.Transfer(m_Drives[kZDrive], "m_ZDrive");
    transfer.Transfer(m_TargetRotation, "m_TargetRotation");
    transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity");
    transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(m_Drives[kAngularXDrive], "m_AngularXDrive");
    transfer.Transfer(m_Drives[kAngularYZDrive], "m_AngularYZDrive");
    transfer.Transfer(m_Drives[kSlerpDrive], "m_SlerpDrive");
    transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    transfer.Transfer(m_SwapBodies, "m_SwapBodies");
    transfer.Align();
    TransferTail(transfer);
}
