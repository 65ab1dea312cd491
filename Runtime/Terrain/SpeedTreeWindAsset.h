#pragma once

// The asset of a tree model's wind (class 228): one SpeedTreeWind record, whose stored part is
// the asset's stored form ("m_Wind", 1,376 bytes: floats of 4 bytes and flags of 1, with no
// alignment inside). Awake, it hands the record to the SpeedTree wind manager; cleaned up, it
// takes it back.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Terrain/SpeedTreeWind.h"

class SpeedTreeWindAsset : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(SpeedTreeWindAsset, NamedObject, 228, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    SpeedTreeWindAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;    // registered with the manager (once)
    void MainThreadCleanup() override;                      // unregistered

    SpeedTreeWind& GetWind()                    { return m_Wind; }
    const SpeedTreeWind& GetWind() const        { return m_Wind; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Wind, "m_Wind");
    }

protected:
    ~SpeedTreeWindAsset() override {}

private:
    SpeedTreeWind m_Wind;
};
