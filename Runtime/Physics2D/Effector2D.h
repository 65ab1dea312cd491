#pragma once

// The base of the effectors: components without a shape of their own that act through the 2D
// colliders of their game object flagged "used by effector". The world's contact listener hands
// an effector every contact of such a collider (begin, pre-solve, end); an effector that tracks
// contacts keeps them in the order they began, joins the manager's effector list while enabled
// and active, and is called once per fixed step while it has contacts. The collider mask may
// replace the layer collision matrix for its colliders. Main thread only.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Serialize/TransferMetaFlags.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class b2Body;
class b2Contact;
class b2Fixture;
class Collider2D;
struct b2WorldManifold;

// One contact of an effector's collider, seen from the effector's side.
struct EffectorContact
{
    b2Body*     ownBody;
    Collider2D* ownCollider;
    b2Fixture*  ownFixture;
    int32_t     ownChildIndex;
    b2Body*     otherBody;
    Collider2D* otherCollider;
    b2Fixture*  otherFixture;
    int32_t     otherChildIndex;
    b2Contact*  contact;
    bool        ownSideIsA;                         // the effector's fixture is the contact's fixture A
};

class Effector2D : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(Effector2D, Tolva::Behaviour, 248, kObjectClassAbstract)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    typedef dynamic_array<EffectorContact> ContactList;

    Effector2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // collider mask in use, every layer
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;              // out of the manager's list
    void AddToManager() override;                   // into the manager's list when it tracks contacts
    void RemoveFromManager() override;

    // Nothing, unless the kind treats its contacts as they begin or before they are solved.
    virtual void OnContactBegin(EffectorContact&)    {}
    virtual void OnContactPreSolve(EffectorContact&) {}
    virtual void FixedUpdate(float fixedStep) = 0;
    virtual bool TracksContacts() const = 0;
    virtual bool RejectsAllColliders() const        { return false; }
    virtual bool GetRequiresCollider() const        { return true; }
    virtual bool GetDesignedForTrigger() const = 0;
    virtual bool GetDesignedForNonTrigger() const = 0;
    // Nothing while disabled; else the enabled colliders of the game object used by it filter
    // their contacts again in the next step, and the bodies of the recorded contacts wake.
    virtual void RefreshContacts();

    bool     GetUseColliderMask() const             { return m_UseColliderMask; }
    void     SetUseColliderMask(bool use);          // then RefreshContacts
    uint32_t GetColliderMask() const                { return m_ColliderMask.m_Bits; }
    void     SetColliderMask(uint32_t mask);        // then RefreshContacts

    const ContactList& GetContacts() const          { return m_Contacts; }
    ListNode<Effector2D>& GetManagerLink()          { return m_ManagerLink; }
    void     WakeContactBodies();                   // the other body of every record, sleep time 0

    // The contact listener's hooks, for both sides of the contact.
    static void ContactBegin(b2Contact& contact);
    static void ContactPreSolve(b2Contact& contact);
    static void ContactEnd(b2Contact& contact);
    // Whether the collider mask of an effector decides the pair; collide is then its answer.
    static bool MaskDecidesCollision(const Collider2D& a, const Collider2D& b, bool& collide);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_UseColliderMask, "m_UseColliderMask", TransferMetaFlags(1));
        transfer.Align();
        transfer.Transfer(m_ColliderMask, "m_ColliderMask", TransferMetaFlags(1));
    }

protected:
    ~Effector2D() override {}

    // The contact's world manifold with its normal turned to point from the effector's collider
    // into the other one; false for a contact without points.
    static bool GetOwnWorldManifold(const EffectorContact& contact, b2WorldManifold& world);

private:
    static bool PassesColliderMask(const Collider2D& a, const Collider2D& b);

    ContactList m_Contacts;
    ListNode<Effector2D> m_ManagerLink;
    BitField m_ColliderMask;
    bool     m_UseColliderMask;
};

// Clamped into [lower, upper]; NaN becomes 0 clamped into the range.
float ClampEffectorValue(float value, float lower, float upper);
constexpr float kEffectorValueLimit = 1000000.0f;
constexpr float kEffectorAngleLimit = 359.9999f;
