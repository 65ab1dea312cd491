/*
 * Keeps one FMOD 3D reverb in step with a scene component: it owns the FMOD object, clamps the
 * zone's values and sends position, distances and properties to it. AddToManager creates the
 * reverb through CreateReverb and joins the audio manager's list, Update then moves it with the
 * transform, RemoveFromManager switches it off and leaves the list but keeps the object, and
 * ReleaseReverb frees it. ApplyToKit sends the whole state and does nothing until a reverb exists,
 * so values can be set before that. GetReverbProperties decides whether a preset's row or the
 * zone's own fields are sent.
 */
#include "Runtime/Audio/AudioReverbZone.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/ReverbPresets.h"
#include "Runtime/Audio/sound/SoundChecks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

namespace
{
// The Transform is dereferenced unchecked, so the callers first make sure that the zone has a game
// object.
FMOD_VECTOR PositionOf(const Tolva::GameObject& gameObject)
{
    const Vector3f position = gameObject.QueryComponent<Transform>()->GetPosition();
    return {position.x, position.y, position.z};
}
}

AudioReverbZone::AudioReverbZone(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Behaviour(label, mode), m_Node(this), m_KitReverb(nullptr)
{
    SetDefaults();
}

void AudioReverbZone::SetDefaults()
{
    m_MinDistance = 10.0f;
    m_MaxDistance = 15.0f;
    m_ReverbPreset = 1;
    m_RoomRolloffFactor = 0.0f;
    // Comes after m_ReverbPreset is set, because the preset decides what fills the remaining
    // fields.
    TakePresetValues();
}

void AudioReverbZone::Reset()
{
    Super::Reset();
    SetDefaults();
}

void AudioReverbZone::CheckConsistency()
{
    Super::CheckConsistency();
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // Runs after the minimum is settled, so that a maximum below it is raised to it: minimum 20
    // with maximum 15 gives 20 and 20.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance);
    m_Room = std::clamp(m_Room, -10000, 0);
    m_RoomHF = std::clamp(m_RoomHF, -10000, 0);
    m_RoomLF = std::clamp(m_RoomLF, -10000, 0);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = std::clamp(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = std::clamp(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = std::clamp(m_Reverb, -10000, 2000);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_HFReference = std::clamp(m_HFReference, 1000.0f, 20000.0f);
    m_LFReference = std::clamp(m_LFReference, 20.0f, 1000.0f);
    m_RoomRolloffFactor = std::clamp(m_RoomRolloffFactor, 0.0f, 10.0f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
}

void AudioReverbZone::GetReverbProperties(FMOD_REVERB_PROPERTIES& properties) const
{
    // A negative preset is outside the table and acts as a user preset, as 27 and above do.
    if (const ReverbPresetRow* row = ::GetReverbPreset(m_ReverbPreset))
    {
        // While the preset has a row, the zone's own property fields are not read, so editing one
        // changes nothing that FMOD gets until a user preset is chosen.
        properties = *row;
        return;
    }
    // The initializer is positional and must keep the field order of FMOD_REVERB_PROPERTIES.
    // m_RoomRolloffFactor has no place in that record.
    properties = {0, -1, 1.0f, m_Room, m_RoomHF, m_RoomLF, m_DecayTime, m_DecayHFRatio, 1.0f, m_Reflections, m_ReflectionsDelay,
                  m_Reverb, m_ReverbDelay, 0.25f, 0.0f, m_HFReference, m_LFReference, m_Diffusion, m_Density, 831};
}

// For a user preset GetReverbProperties builds the record from these same fields, so the copy back
// changes none of them but m_RoomRolloffFactor, which is set to 0. Going from preset 5 to 27
// therefore keeps the values of 5 as the starting point for editing.
void AudioReverbZone::TakePresetValues()
{
    FMOD_REVERB_PROPERTIES properties;
    GetReverbProperties(properties);
    m_Room = properties.Room;
    m_RoomHF = properties.RoomHF;
    m_RoomLF = properties.RoomLF;
    m_DecayTime = properties.DecayTime;
    m_DecayHFRatio = properties.DecayHFRatio;
    m_Reflections = properties.Reflections;
    m_ReflectionsDelay = properties.ReflectionsDelay;
    m_Reverb = properties.Reverb;
    m_ReverbDelay = properties.ReverbDelay;
    m_HFReference = properties.HFReference;
    m_LFReference = properties.LFReference;
    m_Diffusion = properties.Diffusion;
    m_Density = properties.Density;
    m_RoomRolloffFactor = 0.0f;
}

void AudioReverbZone::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    TakePresetValues();
    ApplyToKit();
}

void AudioReverbZone::CreateReverb()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr)
        return;
    // A reverb that RemoveFromManager left switched off is reused and only activated again.
    if (m_KitReverb == nullptr)
    {
        const FMOD_RESULT result = manager->GetFMODSystem()->createReverb(&m_KitReverb);
        if (result != FMOD_OK)
        {
            ErrorString(FMOD_ErrorString(result));
            m_KitReverb = nullptr;
        }
    }
    if (m_KitReverb != nullptr)
        CheckFMODResult(m_KitReverb->setActive(true));
    manager->RerouteReverb();
    ApplyToKit();
    CheckFMODResult(manager->GetFMODSystem()->update());
}

void AudioReverbZone::ApplyToKit()
{
    if (m_KitReverb == nullptr || GetGameObjectPtr() == nullptr)
        return;
    const FMOD_VECTOR position = PositionOf(GetGameObject());
    CheckFMODResult(m_KitReverb->set3DAttributes(&position, m_MinDistance, m_MaxDistance));
    FMOD_REVERB_PROPERTIES properties;
    GetReverbProperties(properties);
    CheckFMODResult(m_KitReverb->setProperties(&properties));
}

void AudioReverbZone::AddToManager()
{
    CreateReverb();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddReverbZone(*this);
}

void AudioReverbZone::RemoveFromManager()
{
    // The FMOD object is kept, so the next AddToManager does not have to create one.
    if (m_KitReverb != nullptr)
        CheckFMODResult(m_KitReverb->setActive(false));
    m_Node.RemoveFromList();
}

void AudioReverbZone::ReleaseReverb()
{
    // The zone stays in the manager's list; with m_KitReverb null, ApplyToKit and Update return
    // early until CreateReverb runs again.
    if (m_KitReverb != nullptr)
        CheckFMODResult(m_KitReverb->release());
    m_KitReverb = nullptr;
}

void AudioReverbZone::MainThreadCleanup()
{
    ReleaseReverb();
    m_Node.RemoveFromList();
    Super::MainThreadCleanup();
}

void AudioReverbZone::Update()
{
    const AudioManager* manager = GetAudioManagerPtr();
    if (m_KitReverb == nullptr || manager == nullptr || manager->IsAudioDisabled() || GetGameObjectPtr() == nullptr)
        return;
    const FMOD_VECTOR position = PositionOf(GetGameObject());
    CheckFMODResult(m_KitReverb->set3DAttributes(&position, m_MinDistance, m_MaxDistance));
}

void AudioReverbZone::SetMinDistance(float distance)
{
    m_MinDistance = distance;
    CheckConsistency();
    ApplyToKit();
}

void AudioReverbZone::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    CheckConsistency();
    ApplyToKit();
}

void AudioReverbZone::SetReverbPreset(int preset)
{
    if (m_ReverbPreset == preset)
        return;
    m_ReverbPreset = preset;
    TakePresetValues();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(AudioReverbZone)
