#pragma once

// A wheel with suspension and tire friction (class 146). It has no shape of its own: it is one
// wheel slot of the kit vehicle of the nearest Rigidbody on its game object or an ancestor (at
// most 20 wheels per body), whose actor is the chassis. The vehicle registry casts its suspension
// ray and runs the vehicle update every fixed step; the tire forces are the wheel's friction
// curves (WheelFrictionCurve.h), read at every update. Scripts drive it by motor, brake and steer
// and read its ground contact, pose, spin and sprung mass.
//
// Lengths scale by |y| of the transform's lossy world scale (never below 1e-5); the suspension
// hangs from m_Center down the body's -Y, its rest point targetPosition × travel above the bottom
// of the travel. A removed wheel's slot stays in the vehicle, disabled, for the next wheel. Main
// thread only.

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/JointValues.h"
#include "Runtime/Dynamics/WheelFrictionCurve.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <vector>

class KitVehicleNoDrive;

// The ground contact handed to scripts, in this order.
struct WheelHit
{
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;
    Vector3f sidewaysDir;
    float force = 0.0f;                             // the suspension spring's
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;
    Collider* collider = nullptr;
};

class WheelCollider : public Collider
{
    TOLVA_DECLARE_OBJECT_CLASS(WheelCollider, Collider, 146, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    static constexpr int kMaxWheels = 20;

    WheelCollider(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;    // the stored values to the slot, then attaches
    void CheckConsistency() override;               // targetPosition into 0..1
    void Reset() override;                          // the defaults, stored
    void SmartReset() override;                     // the defaults, through the setters
    void MainThreadCleanup() override;
    static void InitializeClass();                  // the layer handler

    bool  SupportsMaterial() const override         { return false; }
    bool  SupportsIsTrigger() const override        { return false; }
    bool  IsBuilt() const override                  { return m_WheelIndex != -1; }
    bool  IsAttached() const;                       // a slot of a body's live vehicle
    Rigidbody* GetAttachedBody() const              { return m_AttachedBody; }
    int   GetWheelIndex() const                     { return m_WheelIndex; }

    // --- Settings (unattached: stored only) ---
    const Vector3f& GetCenter() const               { return m_Center; }
    void  SetCenter(const Vector3f& center);
    float GetRadius() const                         { return m_Radius; }
    void  SetRadius(float radius);
    const JointSpring& GetSuspensionSpring() const  { return m_SuspensionSpring; }
    void  SetSuspensionSpring(const JointSpring& spring);
    float GetSuspensionDistance() const             { return m_SuspensionDistance; }
    void  SetSuspensionDistance(float distance);
    float GetForceAppPointDistance() const          { return m_ForceAppPointDistance; }
    void  SetForceAppPointDistance(float distance);
    float GetMass() const                           { return m_Mass; }
    void  SetMass(float mass);                      // at least 1e-5
    float GetWheelDampingRate() const               { return m_WheelDampingRate; }
    void  SetWheelDampingRate(float rate);          // at least 0.001
    const WheelFrictionCurve& GetForwardFriction() const  { return m_Friction[0]; }
    void  SetForwardFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_Friction[1]; }
    void  SetSidewaysFriction(const WheelFrictionCurve& curve);

    // --- Driving and reading (unattached: setters do nothing, getters answer 0 or false) ---
    void  SetMotorTorque(float torque);
    float GetMotorTorque() const;
    void  SetBrakeTorque(float torque);
    float GetBrakeTorque() const;
    void  SetSteerAngle(float degrees);             // clamped to ±360; NaN, infinities and |a| < 1e-5 give 0
    float GetSteerAngle() const;                    // degrees
    float GetRpm() const;
    float GetSprungMass() const;
    bool  IsGrounded() const;
    bool  GetGroundHit(WheelHit& hit) const;        // false in the air
    // The wheel's centre and rotation in the world (the transform's without a body).
    void  GetWorldPose(Vector3f& position, Quaternionf& rotation) const;
    // All three above 0, else logged and nothing changes.
    void  ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);

    // --- Collider ---
    void  Create(const Rigidbody* ignore) override; // attaches to the nearest body
    void  ScaleChanged() override                   {}
    void  Cleanup() override;                       // frees the slot; the last one takes the vehicle
    void  TransformChanged(int changeMask) override;

    // The wheels attached to the body's vehicle, in slot order.
    static std::vector<WheelCollider*> GetAttachedWheels(const Rigidbody& body);
    // Every enabled slot's placement again and the sprung masses of the mass over them.
    static void UpdateSprungMasses(KitVehicleNoDrive& vehicle, float mass);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~WheelCollider() override;

private:
    void  AttachToBody(Rigidbody& body);
    void  AddWheelSlot(Rigidbody& body);
    void  SetupWheel(Rigidbody& body, int slot);
    void  UpdateWheelPlacement();
    void  UpdateForcePoints();
    void  ApplyWheelData();                         // radius, mass and MOI of the slot
    void  ApplySuspensionTravel();                  // spring, damper, compression and droop of the slot
    void  UpdateQueryFilterLayer();
    void  WakeBody() const;
    float GetScaledRadius() const;
    float GetScaledTravel() const;
    float GetScaledForcePoint() const;
    KitVehicleNoDrive* GetVehicle() const;          // attached only
    static void OnLayerChanged(void* receiver, int, MessageData& data);

    Vector3f    m_Center;
    float       m_Radius;
    JointSpring m_SuspensionSpring;
    float       m_SuspensionDistance;
    float       m_ForceAppPointDistance;
    float       m_Mass;
    float       m_WheelDampingRate;
    WheelFrictionCurve m_Friction[2];               // forward, sideways: the tire model's data
    Rigidbody*  m_AttachedBody;
    int         m_WheelIndex;                       // -1: not attached
};

template<class TransferFunction>
void WheelCollider::Transfer(TransferFunction& transfer)
{
    Tolva::Component::Transfer(transfer);
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Radius, "m_Radius", TransferMetaFlags(0x800));
    transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring", TransferMetaFlags(0x800));
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance", TransferMetaFlags(0x800));
    transfer.Transfer(m_ForceAppPointDistance, "m_ForceAppPointDistance", TransferMetaFlags(0x800));
    transfer.Transfer(m_Mass, "m_Mass", TransferMetaFlags(0x800));
    transfer.Transfer(m_WheelDampingRate, "m_WheelDampingRate", TransferMetaFlags(0x800));
    transfer.Transfer(m_Friction[0], "m_ForwardFriction");
    transfer.Transfer(m_Friction[1], "m_SidewaysFriction");
    transfer.Transfer(EnabledField(), "m_Enabled", TransferMetaFlags(0x101));
    transfer.Align();
}
