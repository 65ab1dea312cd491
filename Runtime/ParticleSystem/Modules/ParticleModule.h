#pragma once

// The base of the particle modules: the serialized "enabled" flag, first in every module's node.
// Modules are not engine objects; they live inside their particle system and are transferred as
// nested nodes of it.

class ParticleModule
{
public:
    explicit ParticleModule(bool enabled) : m_Enabled(enabled) {}
    virtual ~ParticleModule() {}

    bool GetEnabled() const             { return m_Enabled; }
    void SetEnabled(bool enabled)       { m_Enabled = enabled; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);   // "enabled", then the stream aligns to 4 bytes

protected:
    bool m_Enabled;
};

template<class TransferFunction>
void ParticleModule::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Enabled, "enabled");
    transfer.Align();
}
