#pragma once

#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <vector>

class AudioMixer;

// A group of a mixer as an asset (class 273): the handle sources route into and scripts hold,
// found in its mixer's graph description by its GUID.
class AudioMixerGroup : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(AudioMixerGroup, NamedObject, 273, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    AudioMixerGroup(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;   // a created or cloned group takes a new GUID

    AudioMixer* GetAudioMixer() const;          // the mixer it belongs to, or null
    const PPtr<AudioMixer>& GetAudioMixerPtr() const        { return m_AudioMixer; }
    const TolvaGUID& GetGroupID() const                     { return m_GroupID; }
    const std::vector<PPtr<AudioMixerGroup>>& GetChildren() const { return m_Children; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AudioMixer, "m_AudioMixer");
        transfer.Transfer(m_GroupID, "m_GroupID");
        transfer.Transfer(m_Children, "m_Children");
    }

protected:
    ~AudioMixerGroup() override {}

private:
    std::vector<PPtr<AudioMixerGroup>> m_Children;
    PPtr<AudioMixer> m_AudioMixer;
    TolvaGUID m_GroupID;
};
