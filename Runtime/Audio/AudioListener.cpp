/*
 * Feeds FMOD's listener with the movement of its game object and puts that object's filter units
 * into the effect group. AddToManager takes the starting position, registers, and runs
 * ApplyFilters and DoUpdate once. From then on Update or FixedUpdate, whichever the velocity mode
 * selects, calls DoUpdate. Velocity is the movement since the previous DoUpdate, so a second call
 * within one step would report none.
 */
#include "Runtime/Audio/AudioListener.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioWarnings.h"
#include "Runtime/Audio/sound/SoundChecks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
const char kSharedScriptFilterWarning[] =
    "GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are instantiated "
    "separately, the custom script DSP filter components may only be used by either the AudioSource or AudioListener at a time. "
    "In this case it was attached to the AudioListener first, so it remains connected to this.";

// Runs for whatever component was added, filter or not. ApplyFilters can be repeated because it
// detaches each unit before adding it.
void OnListenerDidAddComponent(void* receiver, int, MessageData&)
{
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}

// A transform scaled to 0 gives a vector without length, and dividing by that length would yield
// NaN; such a direction is passed on as zero.
Vector3f DirectionOrZero(const Vector3f& direction)
{
    return Magnitude(direction) > 0.00001f ? Normalize(direction) : Vector3f(0.0f, 0.0f, 0.0f);
}
}

AudioListener::AudioListener(MemLabelId label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_Node(this), m_LastPosition(0.0f, 0.0f, 0.0f), m_VelocityUpdateMode(0)
{
    m_WorldToLocal.SetIdentity();
}

void AudioListener::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidAddComponent, OnListenerDidAddComponent, 0);
}

void AudioListener::AddToManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    // Without this a listener placed at x = 100 would start with a jump of 100 units as its
    // velocity.
    m_LastPosition = GetGameObject().QueryComponent<Transform>()->GetPosition();
    manager->AddListener(*this);
    ApplyFilters();
    DoUpdate();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(*this);
}

// Replaces 0, automatic, by the mode that fits the game object; a mode set by hand is kept.
void AudioListener::ResolveVelocityUpdateMode()
{
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = AudioManager::FindVelocityUpdateMode(GetGameObject());
}

void AudioListener::Update()
{
    ResolveVelocityUpdateMode();
    if (m_VelocityUpdateMode == 2)
        DoUpdate();
}

void AudioListener::FixedUpdate()
{
    ResolveVelocityUpdateMode();
    if (m_VelocityUpdateMode == 1)
        DoUpdate();
}

void AudioListener::DoUpdate()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    const Transform& transform = *GetGameObject().QueryComponent<Transform>();
    const Vector3f position = transform.GetPosition();
    m_WorldToLocal = transform.GetWorldToLocalMatrix();
    const TimeManager* time = GetTimeManager();
    // Moving 0.5 units in a step of 0.02 s gives 0.5 * 50 = 25 units per second. Without a time
    // manager the velocity is 0.
    const double inverseDelta = time != nullptr ? double(time->GetInvDeltaTime()) : 0.0;
    const Vector3f velocity(float(double(position.x - m_LastPosition.x) * inverseDelta),
                            float(double(position.y - m_LastPosition.y) * inverseDelta),
                            float(double(position.z - m_LastPosition.z) * inverseDelta));
    const Vector3f forward = DirectionOrZero(transform.TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    const Vector3f up = DirectionOrZero(transform.TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    manager->Set3DListenerAttributes(position, velocity, forward, up);
    // Stored last, because the velocity above needs the old value.
    m_LastPosition = position;
}

// The group used here is the parent of "FX_UseVol", so the filters act on the voices of both.
void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetChannelGroup_FX_IgnoreVolume() == nullptr || GetGameObjectPtr() == nullptr)
        return;
    dynamic_array<FMOD::DSP*> dsps(kMemTempAlloc);
    CollectFilterDSPs(GetGameObject(), true, dsps);
    for (FMOD::DSP* dsp : dsps)
    {
        if (AudioCustomFilter* filter = AudioCustomFilter::FromDSP(dsp))
        {
            // A script unit has one owner at a time: one that a source is playing through stays
            // there.
            if (filter->m_PlayingSource != nullptr)
            {
                WarningStringObject(kSharedScriptFilterWarning, GetInstanceID());
                continue;
            }
            filter->m_Listener = this;
        }
        // Taken out of the chain it may already be in, so that it does not end up in two.
        CheckFMODResult(dsp->remove());
        CheckFMODResult(manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0));
    }
}

// CloseFMOD calls this on every listener before the system closes, so that no filter keeps a unit
// of a closed system.
void AudioListener::ReleaseFilterDSPs()
{
    Tolva::GameObject& gameObject = GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Tolva::Component& component = gameObject.GetComponentAtIndex(i);
        if (component.IsDerivedFrom(AudioFilter::GetClassIDStatic()))
            static_cast<AudioFilter&>(component).ReleaseDSP();
    }
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(AudioListener)
