/*
 * Builds snapshot assets, loads them and looks up their mixer, with serialization supplied by the
 * macro at the end.
 */
#include "Runtime/Audio/mixer/AudioMixerSnapshot.h"

#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"

AudioMixerSnapshot::AudioMixerSnapshot(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

void AudioMixerSnapshot::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Other load modes leave the GUID as it stands.
    if ((mode & kInstantiateOrCreateFromCodeAwakeFromLoad) != 0)
        m_SnapshotID.Init();
}

AudioMixer* AudioMixerSnapshot::GetAudioMixer() const
{
    return m_AudioMixer;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(AudioMixerSnapshot)
