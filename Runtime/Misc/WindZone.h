#pragma once

// The component that makes wind where it stands (class 182): across the world along its forward
// axis (directional), or outward from its place within its radius (spherical). While it is enabled
// on an active game object it is linked into the wind manager's ring (WindManager.h), which is
// where every reader finds it. Scripts set its values freely (no range is checked); a change
// takes effect at the next query, nothing is cached. Main thread only.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class AABB;

enum WindZoneMode
{
    kWindZoneDirectional = 0,
    kWindZoneSpherical = 1,
};

class WindZone : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(WindZone, Tolva::Behaviour, 182, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    enum Mode { kDirectional = kWindZoneDirectional, kSpherical = kWindZoneSpherical };

    WindZone(MemLabelId label, ObjectCreationMode mode);

    void  Reset() override;                     // directional, radius 20, main 1, turbulence 1, pulse 0.5 at 0.01
    void  AddToManager() override;              // appended at the end of the ring (unlinked first)
    void  RemoveFromManager() override;         // unlinked; nothing when not linked

    int   GetMode() const                       { return m_Mode; }
    void  SetMode(int mode)                     { m_Mode = mode; }
    float GetRadius() const                     { return m_Radius; }
    void  SetRadius(float radius)               { m_Radius = radius; }
    float GetWindMain() const                   { return m_WindMain; }
    void  SetWindMain(float strength)           { m_WindMain = strength; }
    float GetWindTurbulence() const             { return m_WindTurbulence; }
    void  SetWindTurbulence(float strength)     { m_WindTurbulence = strength; }
    float GetWindPulseMagnitude() const         { return m_WindPulseMagnitude; }
    void  SetWindPulseMagnitude(float magnitude) { m_WindPulseMagnitude = magnitude; }
    float GetWindPulseFrequency() const         { return m_WindPulseFrequency; }
    void  SetWindPulseFrequency(float frequency) { m_WindPulseFrequency = frequency; }

    // Direction and main strength for the SpeedTree winds, without pulse, fall-off or turbulence:
    // a directional zone always affects the box; a spherical one when the box comes within its
    // radius, blowing from its place towards the box's sample point (three quarters up the box).
    // False (output untouched) when the box is out of reach or the zone has no transform.
    bool  ComputeSpeedTreeWindVector(const AABB& box, Vector4f& output) const;
    // The pulsing force on the box at time t (seconds): xyz the force, w the turbulence. A
    // spherical zone falls off with the squared distance to its radius; zero out of reach.
    Vector4f ComputeWindForce(const AABB& box, float time) const;
    // The strength with the pulse at time t and no position term (what particles are pushed by).
    float ComputePulsingStrength(float time) const;

    bool  IsInWindManager() const               { return m_Node.IsInList(); }
    ListNode<WindZone>& GetWindManagerNode()    { return m_Node; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~WindZone() override;

private:
    int32_t m_Mode;
    float   m_Radius;
    float   m_WindMain;
    float   m_WindTurbulence;
    float   m_WindPulseMagnitude;
    float   m_WindPulseFrequency;
    ListNode<WindZone> m_Node;
};

template<class TransferFunction>
void WindZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_WindMain, "m_WindMain");
    transfer.Transfer(m_WindTurbulence, "m_WindTurbulence");
    transfer.Transfer(m_WindPulseMagnitude, "m_WindPulseMagnitude");
    transfer.Transfer(m_WindPulseFrequency, "m_WindPulseFrequency");
}
