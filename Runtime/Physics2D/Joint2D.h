#pragma once

// The base of the 2D joints: one Box2D joint that ties the body of the game object's Rigidbody2D
// (body A) to the body of the connected rigid body, or to the world's ground body without one.
// It is made while the component is enabled and its game object active, made again when a
// setting Box2D fixes at creation changes, and broken by the world beyond its break force or
// torque. Main thread only.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/TransferMetaFlags.h"

class Rigidbody2D;
class b2Body;
class b2Joint;
struct b2JointDef;

class Joint2D : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(Joint2D, Tolva::Behaviour, 230, kObjectClassAbstract)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    Joint2D(MemLabelId label, ObjectCreationMode mode);

    // The old stored name "m_CollideConnected" reads as "m_EnableCollision" in every kind.
    static void InitializeClass();

    void Reset() override;                          // no connection, no collision, unbreakable
    void CheckConsistency() override;               // break force and torque at least 0
    void AwakeFromLoad(AwakeFromLoadMode mode) override;    // a changed connection forgets the state
    void Deactivate(Tolva::DeactivateOperation operation) override;
    void MainThreadCleanup() override;              // off the break list, the joint destroyed
    void AddToManager() override;                   // the joint made again
    void RemoveFromManager() override;              // the joint destroyed, its state kept

    PPtr<Rigidbody2D> GetConnectedBody() const      { return m_ConnectedRigidBody; }
    // Refused with a warning by kinds whose connection is fixed; else stored and the joint made
    // again with its state forgotten.
    void  SetConnectedBody(PPtr<Rigidbody2D> body);
    bool  GetEnableCollision() const                { return m_EnableCollision; }
    // Refused as SetConnectedBody; else stored and the joint made again keeping its state.
    void  SetEnableCollision(bool enable);
    float GetBreakForce() const                     { return m_BreakForce; }
    float GetBreakTorque() const                    { return m_BreakTorque; }
    // Clamped into [0, +infinity]; the world tests the joint while either limit is finite.
    void  SetBreakForce(float force);
    void  SetBreakTorque(float torque);
    // The joint's reaction over a step of timeStep seconds; zero without a joint or a step
    // below 0.0001.
    Vector2f GetReactionForce(float timeStep) const;
    float    GetReactionTorque(float timeStep) const;

    b2Joint* GetJoint() const                       { return m_Joint; }
    // Destroyed, then made when enabled and active; a joint made anew reads its bodies' poses and
    // scales again.
    void     RecreateJoint(bool forgetState);
    // Box2D destroyed the joint with one of its bodies.
    void     ForgetDestroyedJoint()                 { m_Joint = nullptr; }
    ListNode<Joint2D>& GetBreakNode()               { return m_BreakNode; }

    virtual bool CanConfigureConnection() const     { return true; }
    virtual bool ShouldSwapBodies() const           { return false; }   // own body as body B

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(4);
        const TransferMetaFlags flags = TransferMetaFlags(CanConfigureConnection() ? 2048 : 1);
        transfer.Transfer(m_EnableCollision, "m_EnableCollision", flags);
        transfer.Align();
        transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody", flags);
        transfer.Transfer(m_BreakForce, "m_BreakForce", TransferMetaFlags(1));
        transfer.Transfer(m_BreakTorque, "m_BreakTorque", TransferMetaFlags(1));
    }

protected:
    ~Joint2D() override;

    // The kind's Box2D definition, finished by FinalizeCreateJoint.
    virtual void CreateJoint() = 0;
    // Destroys the Box2D joint; kinds that keep a reference angle save it first unless forgetting.
    virtual void DestroyJoint(bool forgetState);

    // Whether the kind may make its joint now: the game object is active and has a Rigidbody2D
    // (warned without one), and a connected rigid body, when there is one, is on an active game
    // object.
    bool    CanCreateJoint() const;
    Rigidbody2D* GetConnectedRigidbody() const;     // the connected one when it resolves
    // The own Rigidbody2D's body, made when missing; null without a rigid body.
    b2Body* GetOwnBody();
    b2Body* GetConnectedBodyOrGround();             // the connected rigid body's, made when missing
    // CanCreateJoint, then both bodies (made when missing); false when either is missing.
    bool    CanCreateJointBetween(b2Body*& own, b2Body*& connected);
    // Bodies, collision flag and user data into def, then the joint in the world; nothing when
    // either body is missing or the joint would connect a body to itself (warned).
    void    FinalizeCreateJoint(b2JointDef& def);
    bool    WasCreatedWhilePlaying() const          { return m_CreatedWhilePlaying; }
    // No connected body, and the collision flag on (kinds whose connection is fixed).
    void    ClearConnection();

    b2Joint* m_Joint;

private:
    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    PPtr<Rigidbody2D> m_LastConnectedRigidBody;
    float m_BreakForce;
    float m_BreakTorque;
    bool  m_EnableCollision;
    bool  m_CreatedWhilePlaying;
    ListNode<Joint2D> m_BreakNode;

    void UpdateBreakListing();                      // listed while a limit is finite
};
