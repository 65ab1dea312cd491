/*
 * Manages the kit unit behind a filter component and gathers the units of a game object into a
 * chain. The unit is made on demand, either when the component is added to its manager or when a
 * chain asks for it. Enabling and disabling then only switch its bypass, and cleanup releases it.
 * Settings reach the unit through SetParameter.
 */
#include "Runtime/Audio/AudioFilter.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundChecks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace
{
// The unit type meaning "no kit unit".
const int kNoDSPType = 65536;
}

AudioFilter::AudioFilter(MemLabelId label, ObjectCreationMode mode, int dspType)
    : Tolva::Behaviour(label, mode), m_DSPType(dspType), m_DSP(nullptr)
{
}

void AudioFilter::MainThreadCleanup()
{
    ReleaseDSP();
    Super::MainThreadCleanup();
}

void AudioFilter::ReleaseDSP()
{
    if (m_DSP == nullptr)
        return;
    CheckFMODResult(m_DSP->release());
    // Cleared so that a second release does nothing and CreateDSP can make a new unit.
    m_DSP = nullptr;
}

void AudioFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Update();
}

void AudioFilter::CreateDSP()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr || m_DSP != nullptr ||
        m_DSPType == kNoDSPType)
        return;
    if (CheckFMODResult(manager->GetFMODSystem()->createDSPByType(FMOD_DSP_TYPE(m_DSPType), &m_DSP)) != FMOD_OK)
    {
        // Null marks the unit as missing, so a later call tries again.
        m_DSP = nullptr;
        return;
    }
    // A chain can ask for the unit of a disabled filter, which then has to start bypassed.
    m_DSP->setBypass(!GetEnabled());
}

FMOD::DSP* AudioFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        CreateDSP();
    return m_DSP;
}

void AudioFilter::AddToManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return;
    // The unit must exist before Update, since SetParameter drops values while there is none.
    CreateDSP();
    Update();
    if (m_DSP != nullptr)
        m_DSP->setBypass(false);
}

void AudioFilter::RemoveFromManager()
{
    if (m_DSP != nullptr)
        m_DSP->setBypass(true);
}

void AudioFilter::SetParameter(int index, float value)
{
    if (m_DSP != nullptr)
        m_DSP->setParameter(index, value);
}

bool CollectFilterDSPs(Tolva::GameObject& gameObject, bool create, dynamic_array<FMOD::DSP*>& dsps)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Tolva::Component& component = gameObject.GetComponentAtIndex(i);
        FMOD::DSP* dsp = nullptr;
        // A filter makes its missing unit whatever create says; the flag matters for scripts.
        if (component.IsDerivedFrom(AudioFilter::GetClassIDStatic()))
            dsp = static_cast<AudioFilter&>(component).GetOrCreateDSP();
        else if (component.IsDerivedFrom(MonoBehaviour::GetClassIDStatic()))
        {
            MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
            dsp = reinterpret_cast<FMOD::DSP*>(create ? behaviour.GetOrCreateAudioFilter() : behaviour.GetAudioFilterDSP());
        }
        if (dsp != nullptr)
            dsps.push_back(dsp);
    }
    // Units are appended, so entries the caller already had in the array count too.
    return !dsps.empty();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(AudioBehaviour)
TOLVA_IMPLEMENT_OBJECT_SERIALIZE(AudioFilter)
