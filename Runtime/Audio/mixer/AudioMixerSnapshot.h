#pragma once

#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"

class AudioMixer;

// A snapshot of a mixer as an asset (class 272): the handle scripts transition to, found in its
// mixer's graph description by the CRC-32 of its name.
class AudioMixerSnapshot : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(AudioMixerSnapshot, NamedObject, 272, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    AudioMixerSnapshot(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;   // a created or cloned snapshot takes a new GUID

    AudioMixer* GetAudioMixer() const;          // the mixer it belongs to, or null
    const PPtr<AudioMixer>& GetAudioMixerPtr() const        { return m_AudioMixer; }
    const TolvaGUID& GetSnapshotID() const                  { return m_SnapshotID; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AudioMixer, "m_AudioMixer");
        transfer.Transfer(m_SnapshotID, "m_SnapshotID");
    }

protected:
    ~AudioMixerSnapshot() override {}

private:
    PPtr<AudioMixer> m_AudioMixer;
    TolvaGUID m_SnapshotID;
};
