#pragma once

// The component that makes wind where it stands (class 182): in every direction from its place
// within its radius, or across the world along its forward axis. The wind system reads its
// strengths; scripts set them freely (no range is checked). While its game object is active the
// zone is in the wind manager's list (WindManager.h).

#include "Runtime/BaseClasses/Component.h"

class WindZone : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(WindZone, Tolva::Component, 182, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    enum Mode { kDirectional = 0, kSpherical = 1 };

    WindZone(MemLabelId label, ObjectCreationMode mode);

    void  Reset() override;                     // directional, radius 20, main 1, turbulence 1, pulse 0.5 at 0.01
    void  AwakeFromLoad(AwakeFromLoadMode mode) override;   // joins the wind manager's list when active
    void  Deactivate(Tolva::DeactivateOperation operation) override;   // leaves it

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

    // The zone's slot in the wind manager's list, -1 when not listed.
    int   GetWindManagerIndex() const           { return m_WindManagerIndex; }
    void  SetWindManagerIndex(int index)        { m_WindManagerIndex = index; }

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
    int     m_WindManagerIndex;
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
