#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Serialize/TransferMetaFlags.h"

#include <cstdint>

namespace Tolva
{
// The base of components that can be switched on and off and take part in the per-frame
// passes. A behaviour is in its managers exactly while it is enabled and its game object is
// active in the hierarchy; each subclass decides which managers those are.
class Behaviour : public Component
{
    TOLVA_DECLARE_OBJECT_CLASS(Behaviour, Component, 8, kObjectClassAbstract)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    Behaviour(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}

    bool GetEnabled() const                     { return m_Enabled; }
    bool IsAddedToManager() const               { return m_IsAddedToManager; }

    virtual void Update()                       {}
    virtual void FixedUpdate()                  {}
    virtual void LateUpdate()                   {}
    // A change brings the managers in line with (attached, active, enabled).
    virtual void SetEnabled(bool enabled);
    virtual void AddToManager() = 0;            // joins the managers whose passes it needs
    virtual void RemoveFromManager() = 0;       // undoes AddToManager

    void AwakeFromLoad(AwakeFromLoadMode mode) override;        // joins when enabled and active
    void Deactivate(DeactivateOperation operation) override;    // leaves; the enabled flag stays

    // The four managers live from InitializeClass to CleanupClass.
    static void InitializeClass();
    static void CleanupClass();

    // "m_Enabled" (one byte, an integer holding a boolean) after the component's fields, then aligned.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Enabled, "m_Enabled", TransferMetaFlags(0x101));
        transfer.Align();
    }

protected:
    ~Behaviour() override {}

private:
    void UpdateEnabledState(bool active);       // the flag changes before the subclass is called

    uint8_t m_Enabled = 1;
    bool m_IsAddedToManager = false;
};
}
