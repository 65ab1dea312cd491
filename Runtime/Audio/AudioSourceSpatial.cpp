/*
 * Keeps the channels of an audio source in step with its place in the world and works out how loud
 * distance leaves them. Update and FixedUpdate share one refresh, and m_VelocityUpdateMode decides
 * which of the two runs it. The refresh pushes position and velocity to each channel, then derives
 * low pass, pan, spread and reverb from the distance to the listener. Rolloff travels the other
 * way: RolloffCallback finds the source behind a channel and asks it for its attenuation. The
 * velocity estimate depends on m_LastPosition, which is stored after it has been used.
 */
#include "Runtime/Audio/AudioSource.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Audio/AudioFilters.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundChecks.h"
#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <cmath>

// The distance-dependent half of the audio source: per-frame (or fixed-step) 3D updates of its
// channels and the rolloff the kit asks for.

namespace
{
const ProfilerInformation gSourceUpdateMarker("AudioSource.Update", kProfilerAudio);
const int kRigidbodyClassID = 54;

}

// Mode 0 means not yet decided, so the mode is looked up once a game object exists. Mode 2
// refreshes the channels here and mode 1 in FixedUpdate, so one source is not refreshed by both.
void AudioSource::Update()
{
    ProfilerAutoSample sample(&gSourceUpdateMarker);
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::FindVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == 2 && IsReadyToPlay())
        UpdateAllChannels3D();
    GetTimeSamples();
}

void AudioSource::FixedUpdate()
{
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::FindVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == 1)
        UpdateAllChannels3D();
}

void AudioSource::UpdateAllChannels3D()
{
    ForEachChannel([this](SoundChannelInstance& channel) { Update3DAttributes(channel); });
}

// Without a manager or an active listener the distance is 0, as if the source sat at the listener.
float AudioSource::ListenerDistance(const Vector3f& position) const
{
    const AudioManager* manager = GetAudioManagerPtr();
    const AudioListener* listener = manager != nullptr ? manager->GetActiveListener() : nullptr;
    return listener != nullptr ? Magnitude(position - listener->GetLastPosition()) : 0.0f;
}

void AudioSource::Update3DAttributes(SoundChannelInstance& channel)
{
    if (GetGameObjectPtr() == nullptr)
        return;
    if (FMOD::Channel* kitChannel = channel.GetFMODChannel())
    {
        // Only an invalid handle ends the refresh; the playing flag itself is not used. An
        // instance that has no kit channel skips this test and still receives its attributes.
        bool playing = false;
        if (kitChannel->isPlaying(&playing) == FMOD_ERR_INVALID_HANDLE)
            return;
    }
    Tolva::GameObject& gameObject = GetGameObject();
    const Vector3f position = gameObject.QueryComponent<Transform>()->GetPosition();
    Vector3f velocity(0.0f, 0.0f, 0.0f);
    IPhysics* physics = GetIPhysics();
    // A rigidbody supplies its own velocity when the physics module is present. Otherwise it is
    // estimated from the movement since the last refresh: 0.5 units with an inverse delta time of
    // 50 gives 25 units per second. With neither source of data it stays zero.
    if (Tolva::Component* body = gameObject.QueryComponentImplementation(kRigidbodyClassID); body != nullptr && physics != nullptr)
        physics->GetRigidbodyVelocity(velocity, *body);
    else if (const TimeManager* time = GetTimeManager())
        velocity = (position - m_LastPosition) * time->GetInvDeltaTime();
    const FMOD_VECTOR at = {position.x, position.y, position.z}, moving = {velocity.x, velocity.y, velocity.z};
    CheckFMODResult(channel.set3DAttributes(&at, &moving));

    const float distance = ListenerDistance(position);
    ApplyLowPassByDistance(distance);
    ApplySpatialSettings(channel, distance);
    ApplyReverbZoneMix(channel, distance);
    m_LastPosition = position;
    SetVolume(m_Volume);
}

// Curves run over distance divided by m_MaxDistance, so distance 25 with a maximum of 100 reads
// the curve at 0.25. An empty curve gives 0. A single key is a constant, and the first key also
// stands in when the maximum is not positive, which avoids the division.
float AudioSource::EvaluateDistanceCurve(const AnimationCurve& curve, float distance) const
{
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    if (curve.GetKeyCount() == 1 || m_MaxDistance <= 0.0f)
        return curve.GetKey(0).value;
    return curve.Evaluate(distance / m_MaxDistance);
}

void AudioSource::ApplyLowPassByDistance(float distance)
{
    AudioLowPassFilter* filter = GetGameObject().QueryComponent<AudioLowPassFilter>();
    if (filter != nullptr)
        filter->SetDSPCutoffFrequency(filter->CutoffAtDistance(distance, m_MaxDistance));
}

// Curve results are clamped before they reach the kit. Spread is kept as a fraction of a full
// circle, so 0.25 becomes 90 degrees.
void AudioSource::ApplySpatialSettings(SoundChannelInstance& channel, float distance)
{
    const float blend = std::clamp(EvaluateDistanceCurve(m_PanLevelCustomCurve, distance), 0.0f, 1.0f);
    const float spread = std::clamp(EvaluateDistanceCurve(m_SpreadCustomCurve, distance), 0.0f, 1.0f);
    const float pan = std::clamp(m_StereoPan, -1.0f, 1.0f);
    CheckFMODResult(channel.set3DPanLevel(blend));
    CheckFMODResult(channel.set3DSpread(spread * 360.0f));
    CheckFMODResult(channel.setPan(pan));
}

void AudioSource::ApplyReverbZoneMix(SoundChannelInstance& channel, float distance)
{
    const float mix = m_BypassReverbZones ? 0.0f : std::clamp(EvaluateDistanceCurve(m_ReverbZoneMixCustomCurve, distance), 0.0f, 1.1f);
    // The current properties are read first so that writing them back changes only the room level.
    // A mix of 0.5 gives -602, a mix of 1 gives 0, the top of 1.1 gives about 1000, and 0 takes
    // the fixed floor because its logarithm is not finite.
    FMOD_REVERB_CHANNELPROPERTIES properties = {0, 0, 0, nullptr};
    CheckFMODResult(channel.getReverbProperties(&properties));
    // The room level in hundredths of a decibel.
    if (mix > 1.0f)
        properties.Room = int((mix - 1.0f) * 10000.0f);
    else if (mix > 0.0f)
        properties.Room = int(2000.0f * std::log10(mix));
    else
        properties.Room = -10000;
    CheckFMODResult(channel.setReverbProperties(&properties));
}

// Returns a gain from 0 to 1. Modes that cannot be computed, such as linear with a maximum not
// above the minimum, keep the initial 1.
float AudioSource::CalculateRolloff(float distance) const
{
    float rolloff = 1.0f;
    switch (m_RolloffMode)
    {
    case kRolloffLogarithmic:
    {
        const AudioManager* manager = GetAudioManagerPtr();
        const float scale = manager != nullptr ? manager->m_RolloffScale : 1.0f;
        // The global scale stretches only the part beyond the minimum distance. With minimum 1,
        // distance 11 and scale 2, the distance becomes 21 and the gain 1/21.
        if (distance > m_MinDistance && scale != 1.0f)
            distance = (distance - m_MinDistance) * scale + m_MinDistance;
        // The lower bound on the divisor prevents division by zero; distances inside the minimum
        // give more than 1 and are clamped below.
        rolloff = m_MinDistance / std::max(distance, 0.000001f);
        break;
    }
    case kRolloffLinear:
        // With minimum 1 and maximum 11, distance 6 gives 5/10, so half the gain.
        if (m_MaxDistance - m_MinDistance > 0.0f)
            rolloff = (m_MaxDistance - distance) / (m_MaxDistance - m_MinDistance);
        break;
    case kRolloffCustom:
        if (m_MaxDistance > 0.0f)
            rolloff = m_RolloffCustomCurve.Evaluate(distance / m_MaxDistance);
        break;
    default:
        break;
    }
    return std::clamp(rolloff, 0.0f, 1.0f);
}

float AudioSource::GetDistanceAttenuation() const
{
    if (GetGameObjectPtr() == nullptr)
        return 1.0f;
    return CalculateRolloff(ListenerDistance(GetGameObject().QueryComponent<Transform>()->GetPosition()));
}

// The distance passed by the kit is ignored, since the owner measures its own. Each failed lookup
// on the way to the owner returns 1, which leaves the sound unattenuated.
float AudioSource::RolloffCallback(FMOD::Channel* channel, float)
{
    void* userData = nullptr;
    if (channel == nullptr || channel->getUserData(&userData) != FMOD_OK)
        return 1.0f;
    const SoundChannelInstance* instance = static_cast<const SoundChannelInstance*>(UserDataOwner(userData, ChannelInstanceUserDataTag()));
    const ISoundChannelOwner* owner = instance != nullptr ? instance->GetOwner() : nullptr;
    return owner != nullptr ? owner->GetDistanceAttenuation() : 1.0f;
}
