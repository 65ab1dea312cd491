#pragma once

// The base of the 3D joints: binds the Rigidbody of its game object to a connected body, or to the
// world, through one kit joint (user data: the component) made by the subclass while the game
// object is active. It keeps the kit joint's two local frames at the anchor and axes (the own
// body's frame in its slot: 1 when the subclass swaps the bodies, else 0), applies the break
// thresholds and the collision and preprocessing flags, and releases the kit joint (waking both
// bodies) when deactivated or cleaned up. A joint without a Rigidbody logs an error and makes no
// kit joint. Broken joints are reported by the physics manager, which destroys them.
// Main thread only.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cfloat>

class Rigidbody;
class Transform;
struct KitJoint;
enum KitJointType : int;

class Joint : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(Joint, Tolva::Component, 57, kObjectClassAbstract)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    enum SetupOptions { kSetupRotations = 1, kSetupPositions = 2, kSetupBoth = 3 };

    Joint(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // anchor at the top of the local bounds, axis x
    void CheckConsistency() override;               // a connected body that is the own one is cleared
    void AwakeFromLoad(AwakeFromLoadMode mode) override;    // Create when active, else release
    void Deactivate(Tolva::DeactivateOperation operation) override;
    void MainThreadCleanup() override;

    // Makes the kit joint when missing and applies every setting, then FinalizeCreate.
    virtual void Create() = 0;
    // Recomputes the frames (SetupOptions bits) while active with a kit joint.
    virtual void SetupAxes(int options);
    // The world anchor, primary axis and secondary axis the frames are built from.
    virtual void CalculateGlobalFrames(Vector3f& anchor, Vector3f& axis, Vector3f& secondary) const;
    // The world connected anchor; with autoConfigure, m_ConnectedAnchor is first set from the anchor.
    Vector3f GetGlobalConnectedAnchor(bool autoConfigure);

    // --- Settings ---
    const Vector3f& GetAxis() const                 { return m_Axis; }
    virtual void SetAxis(const Vector3f& axis);     // frames' rotations
    const Vector3f& GetAnchor() const               { return m_Anchor; }
    virtual void SetAnchor(const Vector3f& anchor); // frames' positions
    const Vector3f& GetConnectedAnchor() const      { return m_ConnectedAnchor; }
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    bool  GetAutoConfigureConnectedAnchor() const   { return m_AutoConfigureConnectedAnchor; }
    virtual void SetAutoConfigureConnectedAnchor(bool autoConfigure);
    bool  GetEnableCollision() const                { return m_EnableCollision; }
    virtual void SetEnableCollision(bool enable);
    bool  GetEnablePreprocessing() const            { return m_EnablePreprocessing; }
    void  SetEnablePreprocessing(bool enable);
    float GetBreakForce() const                     { return m_BreakForce; }
    void  SetBreakForce(float force);               // +infinity: never
    float GetBreakTorque() const                    { return m_BreakTorque; }
    void  SetBreakTorque(float torque);
    PPtr<Rigidbody> GetConnectedBody() const        { return m_ConnectedBody; }
    // Not the own body (logged and kept); re-creates the kit joint while active.
    void  SetConnectedBody(PPtr<Rigidbody> body);

    KitJoint* GetKitJoint() const                   { return m_Joint; }
    // The force and torque the kit joint applied in the last step (zero without one).
    void  GetAppliedForces(Vector3f& force, Vector3f& torque) const;
    Rigidbody* GetOwnRigidbody() const;             // the game object's; null without one

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Joint() override;

    // Which slot of the kit joint holds the own body's actor.
    virtual bool GetSwapBodies() const              { return false; }
    // The kit joint made anew of the type between the bodies' actors at identity frames; false
    // (logged) without a Rigidbody or when the kit refuses.
    bool  MakeKitJoint(KitJointType type);
    void  ReleaseKitJoint();                        // wakes both bodies
    // Thresholds, user data, flags, the actor pair and, when needed, the frames.
    void  FinalizeCreate(bool swapBodies);
    void  ComputeFrames(int options);
    // The connected body the kit joint binds: set, on an active game object; else null.
    Rigidbody* GetBoundConnectedBody() const;
    void  WakeBodies() const;

    template<class TransferFunction>
    void  TransferHead(TransferFunction& transfer); // the component, body, anchor and axis fields
    template<class TransferFunction>
    void  TransferTail(TransferFunction& transfer); // thresholds and flags

    KitJoint* m_Joint;
    bool  m_AutoConfigureConnectedAnchor;
    Vector3f m_Anchor;
    Vector3f m_ConnectedAnchor;
    Vector3f m_Axis;
    bool  m_NeedsSetupAxes;
    float m_BreakForce;
    float m_BreakTorque;
    bool  m_EnableCollision;
    bool  m_EnablePreprocessing;
    PPtr<Rigidbody> m_ConnectedBody;
};

// A frame's rotation from its x and y axes (z = x × y), normalised.
Quaternionf JointFrameRotation(const Vector3f& x, const Vector3f& y);

template<class TransferFunction>
void Joint::TransferHead(TransferFunction& transfer)
{
    Tolva::Component::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", TransferMetaFlags(0x800));
    transfer.Transfer(m_Anchor, "m_Anchor", TransferMetaFlags(0x800));
    transfer.Transfer(m_Axis, "m_Axis", TransferMetaFlags(0x800));
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", TransferMetaFlags(0x800));
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", TransferMetaFlags(0x800));
}

template<class TransferFunction>
void Joint::TransferTail(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Transfer(m_EnablePreprocessing, "m_EnablePreprocessing");
}

template<class TransferFunction>
void Joint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer);
    TransferTail(transfer);
}
