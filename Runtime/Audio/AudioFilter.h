#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace FMOD
{
class DSP;
}
namespace Tolva
{
class GameObject;
}

// The base of the built-in filter components: each owns one unit of the audio kit, made by kit
// unit type, and pushes its settings into the unit's numbered parameters. Where the unit sits is
// decided by the audio source or listener on the same game object (CollectFilterDSPs). A
// disabled filter keeps its unit in the chain, bypassed. Main thread only.
class AudioFilter : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(AudioFilter, Tolva::Behaviour, 181, kObjectClassAbstract)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    AudioFilter(MemLabelId label, ObjectCreationMode mode, int dspType);

    void MainThreadCleanup() override;          // releases the unit
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;               // makes the unit, sets it and un-bypasses it
    void RemoveFromManager() override;          // bypasses the unit

    FMOD::DSP* GetOrCreateDSP();                // null while audio is disabled or the kit refuses
    FMOD::DSP* GetDSP() const                   { return m_DSP; }
    void ReleaseDSP();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)   { Super::Transfer(transfer); }

protected:
    ~AudioFilter() override {}
    void CreateDSP();
    // One kit parameter of the unit; nothing without one.
    void SetParameter(int index, float value);

private:
    int m_DSPType;
    FMOD::DSP* m_DSP;
};

// The chain rule of a source or listener: the game object's components from first to last, an
// AudioFilter giving its unit (made when missing), a script component its OnAudioFilterRead
// unit (made when create is set, the script has the method and the game object is active;
// otherwise only an existing one). Components without a unit are skipped. True when any.
bool CollectFilterDSPs(Tolva::GameObject& gameObject, bool create, dynamic_array<FMOD::DSP*>& dsps);
