#pragma once

// The ball-and-socket joint of ragdoll limbs: the anchors stay together, the turn about the axis
// (twist) stays between a low and a high angle, and the turn away from it (swing) within a cone
// of two angles, each limit soft, each pair with a spring. Its kit joint is a D6 joint with the
// linear axes locked and the angular ones limited. Angles in degrees.

#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/JointValues.h"

class CharacterJoint : public Joint
{
    TOLVA_DECLARE_OBJECT_CLASS(CharacterJoint, Joint, 144, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr float kMaxTwist = 177.0f, kMinSwing = 3.0f, kMaxSwing = 177.0f;

    CharacterJoint(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // twist -20..70, swings 40, projection 0.1 and 180
    void CheckConsistency() override;
    void Create() override;
    void CalculateGlobalFrames(Vector3f& anchor, Vector3f& axis, Vector3f& secondary) const override;

    const Vector3f& GetSwingAxis() const            { return m_SwingAxis; }
    void  SetSwingAxis(const Vector3f& axis);
    const SoftJointLimit& GetLowTwistLimit() const  { return m_LowTwistLimit; }
    void  SetLowTwistLimit(const SoftJointLimit& limit);    // within ±177, not above the high one
    const SoftJointLimit& GetHighTwistLimit() const { return m_HighTwistLimit; }
    void  SetHighTwistLimit(const SoftJointLimit& limit);   // within ±177, not below the low one
    const SoftJointLimit& GetSwing1Limit() const    { return m_Swing1Limit; }
    void  SetSwing1Limit(const SoftJointLimit& limit);      // 0 (locked), else 3..177
    const SoftJointLimit& GetSwing2Limit() const    { return m_Swing2Limit; }
    void  SetSwing2Limit(const SoftJointLimit& limit);
    const SoftJointLimitSpring& GetTwistLimitSpring() const { return m_TwistLimitSpring; }
    void  SetTwistLimitSpring(const SoftJointLimitSpring& spring);
    const SoftJointLimitSpring& GetSwingLimitSpring() const { return m_SwingLimitSpring; }
    void  SetSwingLimitSpring(const SoftJointLimitSpring& spring);
    bool  GetEnableProjection() const               { return m_EnableProjection; }
    void  SetEnableProjection(bool enable);
    float GetProjectionDistance() const             { return m_ProjectionDistance; }
    void  SetProjectionDistance(float distance);    // 0 and up
    float GetProjectionAngle() const                { return m_ProjectionAngle; }
    void  SetProjectionAngle(float angle);          // 0..180

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~CharacterJoint() override;

private:
    static SoftJointLimit ClampTwist(SoftJointLimit limit);
    static SoftJointLimit ClampSwing(SoftJointLimit limit);
    void  ApplyTwist(const SoftJointLimit& limit, bool low);
    void  ApplySwing(const SoftJointLimit& limit, bool first);
    void  ApplySwingSpring();

    Vector3f m_SwingAxis;
    SoftJointLimitSpring m_TwistLimitSpring;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimitSpring m_SwingLimitSpring;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
    bool  m_EnableProjection;
    float m_ProjectionDistance;
    float m_ProjectionAngle;
};

template<class TransferFunction>
void CharacterJoint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_SwingAxis, "m_SwingAxis");
    if (transfer.IsOldVersion(1))
    {
        TransferVersion1Limits(transfer, "m_LowTwistLimit", m_LowTwistLimit, "m_HighTwistLimit", m_HighTwistLimit, m_TwistLimitSpring);
        TransferVersion1Limits(transfer, "m_Swing1Limit", m_Swing1Limit, "m_Swing2Limit", m_Swing2Limit, m_SwingLimitSpring);
    }
    else
    {
        transfer.Transfer(m_TwistLimitSpring, "m_TwistLimitSpring");
        transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
        transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
        transfer.Transfer(m_SwingLimitSpring, "m_SwingLimitSpring");
        transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
        transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    }
    transfer.Transfer(m_EnableProjection, "m_EnableProjection");
    transfer.Align();
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    TransferTail(transfer);
}
