#pragma once

// A soft glowing disc at its game object's position: while active and enabled the component keeps
// one record of the halo manager, refreshed from its setters and when its transform moves.
// HaloLayer takes no part in drawing: halos appear in every camera whose culling mask holds them.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Color.h"

class Halo : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(Halo, Tolva::Behaviour, 122, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    Halo(MemLabelId label, ObjectCreationMode mode);

    ColorRGBA32 GetColor() const                { return m_Color; }
    void  SetColor(const ColorRGBA32& color);
    float GetSize() const                       { return m_Size; }
    void  SetSize(float size);
    int   GetHandle() const                     { return m_Handle; }   // 0 while not in the manager

    void Reset() override;                      // (128, 128, 128, 255), size 5
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    uint32_t CalculateSupportedMessages() override;

    static void InitializeClass();              // the transform-changed message

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Color, "m_Color", TransferMetaFlags(0x800));
        transfer.Transfer(m_Size, "m_Size", TransferMetaFlags(0x800));
    }

protected:
    ~Halo() override {}

private:
    static void OnTransformChanged(void* receiver, int messageID, MessageData& data);
    void Refresh();                             // the record from the transform and the members

    ColorRGBA32 m_Color;
    float m_Size;
    int m_Handle;
};

class HaloLayer : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(HaloLayer, Tolva::Behaviour, 125, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    HaloLayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)   { Super::Transfer(transfer); }

protected:
    ~HaloLayer() override {}
};
