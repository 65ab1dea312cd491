// The audio manager's part of the mixers: their registry, their frame update, the release of
// the graphs routed into a released one and the re-routing after mute and solo change.

#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Input/TimeManager.h"

void AudioManager::AddMixer(AudioMixer& mixer)
{
    mixer.m_Node.RemoveFromList();
    m_Mixers.push_front(mixer.m_Node);
}

void AudioManager::UpdateMixers()
{
    const TimeManager* time = GetTimeManager();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    for (auto it = m_Mixers.begin(); it != m_Mixers.end();)
    {
        AudioMixer& mixer = *it->GetData();
        ++it;
        mixer.Update(delta);
    }
}

void AudioManager::ReleaseMixersRoutedInto(const AudioMixer& released)
{
    std::vector<AudioMixer*> routed;
    for (ListNode<AudioMixer>& node : m_Mixers)
    {
        const AudioMixerGroup* group = node.GetData()->GetOutputAudioMixerGroup();
        if (group != nullptr && group->GetAudioMixerPtr().GetInstanceID() == released.GetInstanceID())
            routed.push_back(node.GetData());
    }
    // Each releases only a graph it has, so a stored cycle of outputs ends.
    for (AudioMixer* mixer : routed)
        mixer->ReleaseRuntime();
}

void AudioManager::ReleaseMixerRuntimes()
{
    for (ListNode<AudioMixer>& node : m_Mixers)
        node.GetData()->ReleaseOwnRuntime();
}

void AudioManager::RerouteSourcesAndMixers()
{
    dynamic_array<Object*> sources(kMemTempAlloc);
    Object::FindObjectsOfType(AudioSource::GetClassIDStatic(), sources);
    for (Object* source : sources)
        static_cast<AudioSource*>(source)->ApplyOutputRouting();
    std::vector<AudioMixer*> mixers;
    for (ListNode<AudioMixer>& node : m_Mixers)
        mixers.push_back(node.GetData());
    for (AudioMixer* mixer : mixers)
        mixer->UpdateOutputRouting();
}
