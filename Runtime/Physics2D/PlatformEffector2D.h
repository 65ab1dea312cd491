#pragma once

// Makes its (non-trigger) colliders platforms: one-way platforms that bodies pass through from
// below and stand on from above, optionally without friction and bounce on their sides. It
// decides once, when a contact begins, whether the contact stays disabled for its whole life and
// which friction and restitution it gets; it records no contacts and has no per-step work.

#include "Runtime/Physics2D/Effector2D.h"

class PlatformEffector2D : public Effector2D
{
    TOLVA_DECLARE_OBJECT_CLASS(PlatformEffector2D, Effector2D, 251, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    PlatformEffector2D(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();                  // the field names of older data
    void Reset() override;
    void CheckConsistency() override;               // arcs: non-finite or negative 0, then at most 360 and 180

    void OnContactBegin(EffectorContact& contact) override;
    void FixedUpdate(float) override                    {}
    bool TracksContacts() const override                { return false; }
    bool GetDesignedForTrigger() const override         { return false; }
    bool GetDesignedForNonTrigger() const override      { return true; }

    // Every setter ends with RefreshContacts; the changes reach contacts that begin afterwards.
    bool  GetUseOneWay() const                      { return m_UseOneWay; }
    void  SetUseOneWay(bool use);
    bool  GetUseOneWayGrouping() const              { return m_UseOneWayGrouping; }
    void  SetUseOneWayGrouping(bool use);
    bool  GetUseSideFriction() const                { return m_UseSideFriction; }
    void  SetUseSideFriction(bool use);
    bool  GetUseSideBounce() const                  { return m_UseSideBounce; }
    void  SetUseSideBounce(bool use);
    float GetSurfaceArc() const                     { return m_SurfaceArc; }
    void  SetSurfaceArc(float degrees);             // into [0, 360]
    float GetSideArc() const                        { return m_SideArc; }
    void  SetSideArc(float degrees);                // into [0, 180]

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_UseOneWay, "m_UseOneWay");
        transfer.Transfer(m_UseOneWayGrouping, "m_UseOneWayGrouping");
        transfer.Align();
        transfer.Transfer(m_SurfaceArc, "m_SurfaceArc");
        transfer.Transfer(m_UseSideFriction, "m_UseSideFriction");
        transfer.Transfer(m_UseSideBounce, "m_UseSideBounce");
        transfer.Align();
        transfer.Transfer(m_SideArc, "m_SideArc");
    }

protected:
    ~PlatformEffector2D() override {}

private:
    // Marks the contact disabled until it ends.
    static void DisableContact(b2Contact& contact);
    bool IsGroupedWithDisabledContact(b2Body& otherBody) const;   // the ground: all its bodies

    float m_SurfaceArc;
    float m_SideArc;
    bool  m_UseOneWay;
    bool  m_UseOneWayGrouping;
    bool  m_UseSideFriction;
    bool  m_UseSideBounce;
};

// The arc clamp of the platform: non-finite or negative values 0, else at most upper.
float ClampPlatformArc(float degrees, float upper);
