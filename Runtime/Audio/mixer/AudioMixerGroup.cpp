/*
 * Gives a mixer group created or cloned in code its own GUID, while other loads keep the stored
 * one, by which its mixer's description is searched.
 */
#include "Runtime/Audio/mixer/AudioMixerGroup.h"

#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"

AudioMixerGroup::AudioMixerGroup(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

void AudioMixerGroup::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kInstantiateOrCreateFromCodeAwakeFromLoad) != 0)
        m_GroupID.Init();
}

AudioMixer* AudioMixerGroup::GetAudioMixer() const
{
    return m_AudioMixer;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(AudioMixerGroup)
