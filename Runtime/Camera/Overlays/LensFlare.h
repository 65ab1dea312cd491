#pragma once

// A lens-flare source at its game object (or, directional, infinitely far along its forward
// axis): while active and enabled it keeps one record of the flare manager, refreshed from its
// setters, its transform and AwakeFromLoad. FlareLayer makes its camera draw the flares.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Color.h"

class Flare;

class LensFlare : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(LensFlare, Tolva::Behaviour, 123, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    LensFlare(MemLabelId label, ObjectCreationMode mode);

    Flare* GetFlare() const;
    void  SetFlare(Flare* flare);
    const ColorRGBAf& GetColor() const          { return m_Color; }
    void  SetColor(const ColorRGBAf& color);
    float GetBrightness() const                 { return m_Brightness; }
    void  SetBrightness(float brightness);
    float GetFadeSpeed() const                  { return m_FadeSpeed; }
    void  SetFadeSpeed(float speed);
    int   GetHandle() const                     { return m_Handle; }   // -1 while not in the manager

    void  Reset() override;                     // colour (1, 1, 1, 0), brightness 1, fade speed 3, ignore layers 1 and 2
    void  AwakeFromLoad(AwakeFromLoadMode mode) override;
    void  AddToManager() override;
    void  RemoveFromManager() override;
    uint32_t CalculateSupportedMessages() override;

    static void InitializeClass();              // the transform-changed message

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~LensFlare() override {}

private:
    static void OnTransformChanged(void* receiver, int messageID, MessageData& data);
    void Refresh();                             // the record from the transform and the members

    PPtr<Flare> m_Flare;
    ColorRGBAf  m_Color;
    float       m_Brightness;
    float       m_FadeSpeed;
    BitField    m_IgnoreLayers;
    bool        m_Directional;
    int         m_Handle;
};

class FlareLayer : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(FlareLayer, Tolva::Behaviour, 124, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    FlareLayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    void AddToManager() override;               // the game object's camera gets visibility values
    void RemoveFromManager() override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)   { Super::Transfer(transfer); }

protected:
    ~FlareLayer() override {}
};

template<class TransferFunction>
void LensFlare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Flare, "m_Flare", TransferMetaFlags(0x800));
    transfer.Transfer(m_Color, "m_Color", TransferMetaFlags(0x800));
    transfer.Transfer(m_Brightness, "m_Brightness");
    transfer.Transfer(m_FadeSpeed, "m_FadeSpeed");
    transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
    transfer.Transfer(m_Directional, "m_Directional");
    transfer.Align();
}
