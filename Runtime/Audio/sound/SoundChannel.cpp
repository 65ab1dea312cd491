/*
 * Wraps one voice of the kit so that it can be configured before the voice exists. A setter stores
 * its value, then passes it to the attached channel or, without one, marks it in the parameter
 * buffer; SetFMODChannel later sends what is marked. Volume, pitch and pause are kept outside the
 * buffer and are computed afresh on attaching. The kit's end callback deletes the instance, while
 * SoundChannel handles share a counted weak record and so can outlive it. The calls belong to the
 * main thread.
 */
#include "Runtime/Audio/sound/SoundChannel.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/sound/SoundChecks.h"
#include "Runtime/Audio/sound/SoundManager.h"

#include <algorithm>

namespace
{
typedef SoundChannelInstance::ParameterBuffer Buffer;

// A voice's handle stops taking calls once its sound has ended in the mix (on the device's thread,
// between two updates); the end reaches this instance with the kit's next update. Until then a
// setting has nothing left to change and a reading gives the last value set: it is not an error.
FMOD_RESULT ReportVoiceResult(FMOD_RESULT result, const char* file, int line, const char* expression)
{
    return result == FMOD_ERR_INVALID_HANDLE ? FMOD_OK : ReportFMODResult(result, file, line, expression);
}
}

// A macro rather than a plain call, so that a report names the file, line and expression of the
// place that made the call.
#define CheckVoiceResult(expression) ReportVoiceResult((expression), __FILE__, __LINE__, #expression)

// Sends the marked settings and clears their marks, so a second call without new settings does
// nothing. A mark is cleared before its call is made; a call that fails is reported but not
// repeated from here.
void SoundChannelInstance::ParameterBuffer::Apply(FMOD::Channel* channel)
{
    // Without a channel the marks stay set and wait for the next call.
    if ((m_Dirty & kAny) == 0 || channel == nullptr)
        return;
    // kAny is a bit of its own that sums up the others; clearing it leaves the single marks for
    // take to find.
    m_Dirty &= ~uint32_t(kAny);
    auto take = [this](uint32_t mark) {
        const bool marked = (m_Dirty & mark) != 0;
        m_Dirty &= ~mark;
        return marked;
    };
    if (take(kMute))
        CheckFMODResult(channel->setMute(mute));
    if (take(kCallback))
        CheckFMODResult(channel->setCallback(callback));
    if (take(kLoop))
        channel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    // At most one of the two position marks is set, since each position setter clears the other's
    // mark.
    if (take(kPositionPCM))
        CheckFMODResult(channel->setPosition(positionPCM, FMOD_TIMEUNIT_PCM));
    if (take(kPositionMS))
        CheckFMODResult(channel->setPosition(positionMS, FMOD_TIMEUNIT_MS));
    if (take(kChannelGroup))
        CheckFMODResult(channel->setChannelGroup(channelGroup));
    if (take(kPriority))
        CheckFMODResult(channel->setPriority(priority));
    if (take(kReverb))
        CheckFMODResult(channel->setReverbProperties(&reverb));
    const FMOD_DELAYTYPE delays[] = {FMOD_DELAYTYPE_DSPCLOCK_START, FMOD_DELAYTYPE_DSPCLOCK_END, FMOD_DELAYTYPE_DSPCLOCK_PAUSE};
    for (FMOD_DELAYTYPE type : delays)
    {
        // Both halves are taken before the test. Written as one || expression, a set high mark
        // would skip the second take and leave the low mark behind. The kit takes the two halves
        // in one call, so either mark sends both.
        const bool high = take(kDelayHigh << type);
        const bool low = take(kDelayLow << type);
        if (high || low)
            CheckFMODResult(channel->setDelay(type, delayHigh[type], delayLow[type]));
    }
    if (take(kPan))
        CheckFMODResult(channel->setPan(pan));
    // Taken separately for the same reason as the delay halves. The kit gets both vectors even if
    // one is marked; the other goes with the value the buffer holds.
    const bool position3D = take(kPosition);
    const bool velocity3D = take(kVelocity);
    if (position3D || velocity3D)
        CheckFMODResult(channel->set3DAttributes(&position, &velocity));
    if (take(kConeOrientation))
        CheckFMODResult(channel->set3DConeOrientation(&coneOrientation));
    if (take(kDoppler))
        CheckFMODResult(channel->set3DDopplerLevel(dopplerLevel));
    if (take(kMinMaxDistance))
        CheckFMODResult(channel->set3DMinMaxDistance(minDistance, maxDistance));
    if (take(kPanLevel))
        CheckFMODResult(channel->set3DPanLevel(panLevel));
    if (take(kSpread))
        CheckFMODResult(channel->set3DSpread(spread));
}

// A new instance has no channel, so its settings collect in the buffer until SetFMODChannel. The
// record made here is what handles refer to; the instance keeps one reference of its own and gives
// it up in the destructor.
SoundChannelInstance::SoundChannelInstance(SoundManager& manager, const SoundHandle& sound, bool paused)
    : m_SoundNode(this)
    , m_PendingNode(this)
    , m_ManagerNode(this)
    , m_UserData{ChannelInstanceUserDataTag(), this, ChannelInstanceUserDataString()}
    , m_FMODChannel(nullptr)
    , m_Sound(sound)
    , m_VolumeFactors{1.0f, 1.0f, 1.0f, 1.0f}
    , m_Pitch(1.0f)
    , m_BaseFrequency(1.0f)
    , m_Paused(paused)
    , m_SecondPause(false)
    , m_StoppedWhilePending(false)
    , m_FourthFactorOn(false)
    , m_PositionPCMPending(false)
    , m_PositionMSPending(false)
    , m_Owner(nullptr)
    , m_Record(TOLVA_NEW(SoundWeakRecord, kMemAudio)(this, SoundWeakRecord::kChannelInstance, kMemAudio))
{
    manager.AddChannel(*this);
    ++GetSoundLayerCounters().channelInstances;
}

// Cuts the links that lead to this instance before its memory goes: owner, kit channel, lists and
// record.
SoundChannelInstance::~SoundChannelInstance()
{
    if (m_Owner != nullptr)
        m_Owner->OnChannelGone(*this);
    // The kit's channel may outlast the instance; with its user data cleared, a later callback
    // finds no pointer to freed memory.
    if (m_FMODChannel != nullptr)
        m_FMODChannel->setUserData(nullptr);
    m_SoundNode.RemoveFromList();
    m_PendingNode.RemoveFromList();
    m_ManagerNode.RemoveFromList();
    // Cleared before the release, because handles may keep the record alive for longer and must
    // then find no target in it.
    m_Record->ClearTarget();
    m_Record->Release();
    --GetSoundLayerCounters().channelInstances;
    m_Sound.Release();
}

// For the methods that return an FMOD_RESULT: a call from another thread returns
// FMOD_ERR_INVALID_HANDLE and changes nothing.
#define CHANNEL_MAIN_THREAD() SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, FMOD_ERR_INVALID_HANDLE)

// A null vector means "leave as it is": the buffer keeps its old value and that half is not
// marked.
FMOD_RESULT SoundChannelInstance::set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity)
{
    CHANNEL_MAIN_THREAD();
    if (position != nullptr)
        m_Buffer.position = *position;
    if (velocity != nullptr)
        m_Buffer.velocity = *velocity;
    if (m_FMODChannel != nullptr)
        return CheckVoiceResult(m_FMODChannel->set3DAttributes(position, velocity));
    m_Buffer.Mark((position != nullptr ? Buffer::kPosition : 0u) | (velocity != nullptr ? Buffer::kVelocity : 0u));
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::set3DConeOrientation(FMOD_VECTOR* orientation)
{
    CHANNEL_MAIN_THREAD();
    // Null is an error here, whereas the reverb calls accept it and do nothing.
    if (orientation == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    m_Buffer.coneOrientation = *orientation;
    if (m_FMODChannel != nullptr)
        return CheckVoiceResult(m_FMODChannel->set3DConeOrientation(orientation));
    m_Buffer.Mark(Buffer::kConeOrientation);
    return FMOD_OK;
}

// The buffered value is written out first. If the voice has already ended, the stale handle counts
// as FMOD_OK and the caller still gets the last orientation set.
FMOD_RESULT SoundChannelInstance::get3DConeOrientation(FMOD_VECTOR* orientation)
{
    CHANNEL_MAIN_THREAD();
    if (orientation == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *orientation = m_Buffer.coneOrientation;
    return m_FMODChannel != nullptr ? CheckVoiceResult(m_FMODChannel->get3DConeOrientation(orientation)) : FMOD_OK;
}

// With a channel attached the value is stored but not marked, so a later ApplyBufferedParameters
// does not send it a second time. The other buffered setters work the same way.
FMOD_RESULT SoundChannelInstance::set3DDopplerLevel(float level)
{
    CHANNEL_MAIN_THREAD();
    m_Buffer.dopplerLevel = level;
    if (m_FMODChannel != nullptr)
        return CheckVoiceResult(m_FMODChannel->set3DDopplerLevel(level));
    m_Buffer.Mark(Buffer::kDoppler);
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    CHANNEL_MAIN_THREAD();
    m_Buffer.minDistance = minDistance;
    m_Buffer.maxDistance = maxDistance;
    if (m_FMODChannel != nullptr)
    {
        // Keeps 0 <= minimum <= maximum for the kit: (5, 2) is sent as (5, 5) and (-1, -3) as (0,
        // 0). The buffer keeps the numbers as given.
        const float minimum = std::max(minDistance, 0.0f);
        return CheckVoiceResult(m_FMODChannel->set3DMinMaxDistance(minimum, std::max(maxDistance, minimum)));
    }
    m_Buffer.Mark(Buffer::kMinMaxDistance);
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::set3DPanLevel(float level)
{
    CHANNEL_MAIN_THREAD();
    m_Buffer.panLevel = level;
    // The level sent is held to 0..1, so 1.5 goes out as 1.
    if (m_FMODChannel != nullptr)
        return CheckVoiceResult(m_FMODChannel->set3DPanLevel(std::min(1.0f, std::max(0.0f, level))));
    m_Buffer.Mark(Buffer::kPanLevel);
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::set3DSpread(float spread)
{
    CHANNEL_MAIN_THREAD();
    m_Buffer.spread = spread;
    // The spread is in degrees and is held to 0..360, so 400 goes out as 360.
    if (m_FMODChannel != nullptr)
        return CheckVoiceResult(m_FMODChannel->set3DSpread(std::min(360.0f, std::max(0.0f, spread))));
    m_Buffer.Mark(Buffer::kSpread);
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::setChannelGroup(FMOD::ChannelGroup* group)
{
    CHANNEL_MAIN_THREAD();
    // The bare pointer is stored, so the group must still exist when a pending instance gets its
    // channel.
    m_Buffer.channelGroup = group;
    if (m_FMODChannel != nullptr)
        return CheckVoiceResult(m_FMODChannel->setChannelGroup(group));
    m_Buffer.Mark(Buffer::kChannelGroup);
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::setDelay(FMOD_DELAYTYPE type, unsigned int high, unsigned int low)
{
    CHANNEL_MAIN_THREAD();
    // The type indexes the delay arrays and shifts the marks below, so it has to be checked before
    // either.
    if (type < FMOD_DELAYTYPE_END_MS || type >= FMOD_DELAYTYPE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    m_Buffer.delayHigh[type] = high;
    m_Buffer.delayLow[type] = low;
    if (m_FMODChannel != nullptr)
        return CheckVoiceResult(m_FMODChannel->setDelay(type, high, low));
    // Each delay type has its own pair of marks, found by shifting the base bits by the type;
    // Apply uses the same shift.
    m_Buffer.Mark((uint32_t(Buffer::kDelayHigh) << type) | (uint32_t(Buffer::kDelayLow) << type));
    return FMOD_OK;
}

// Answers from the buffer without asking the kit, so it gives what was last set here, with or
// without a channel.
FMOD_RESULT SoundChannelInstance::getDelay(FMOD_DELAYTYPE type, unsigned int* high, unsigned int* low) const
{
    CHANNEL_MAIN_THREAD();
    if (type < FMOD_DELAYTYPE_END_MS || type >= FMOD_DELAYTYPE_MAX || high == nullptr || low == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *high = m_Buffer.delayHigh[type];
    *low = m_Buffer.delayLow[type];
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::setMute(bool mute)
{
    CHANNEL_MAIN_THREAD();
    m_Buffer.mute = mute;
    if (m_FMODChannel != nullptr)
        return CheckVoiceResult(m_FMODChannel->setMute(mute));
    m_Buffer.Mark(Buffer::kMute);
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::setPan(float pan)
{
    CHANNEL_MAIN_THREAD();
    m_Buffer.pan = pan;
    if (m_FMODChannel != nullptr)
        return CheckVoiceResult(m_FMODChannel->setPan(pan));
    m_Buffer.Mark(Buffer::kPan);
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::setPriority(int priority)
{
    CHANNEL_MAIN_THREAD();
    m_Buffer.priority = priority;
    if (m_FMODChannel != nullptr)
        return CheckVoiceResult(m_FMODChannel->setPriority(priority));
    m_Buffer.Mark(Buffer::kPriority);
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    CHANNEL_MAIN_THREAD();
    // Null is accepted and leaves both buffer and channel unchanged.
    if (properties == nullptr)
        return FMOD_OK;
    m_Buffer.reverb = *properties;
    if (m_FMODChannel != nullptr)
        return CheckVoiceResult(m_FMODChannel->setReverbProperties(properties));
    m_Buffer.Mark(Buffer::kReverb);
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    CHANNEL_MAIN_THREAD();
    if (properties == nullptr)
        return FMOD_OK;
    // The last properties set, which an ended voice's handle no longer gives.
    *properties = m_Buffer.reverb;
    return m_FMODChannel != nullptr ? CheckVoiceResult(m_FMODChannel->getReverbProperties(properties)) : FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::setCallback(FMOD_CHANNEL_CALLBACK callback)
{
    CHANNEL_MAIN_THREAD();
    m_Buffer.callback = callback;
    if (m_FMODChannel != nullptr)
        return CheckVoiceResult(m_FMODChannel->setCallback(callback));
    m_Buffer.Mark(Buffer::kCallback);
    return FMOD_OK;
}

// The last position set wins, in whichever unit: a waiting seek in milliseconds is dropped, both
// its retry flag and its mark. Otherwise Update or Apply could later move the sound back to the
// older position.
FMOD_RESULT SoundChannelInstance::SetPositionPCM(unsigned int position)
{
    CHANNEL_MAIN_THREAD();
    m_Buffer.positionPCM = position;
    m_PositionMSPending = false;
    m_Buffer.m_Dirty &= ~uint32_t(Buffer::kPositionMS);
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.Mark(Buffer::kPositionPCM);
        return FMOD_OK;
    }
    const FMOD_RESULT result = m_FMODChannel->setPosition(position, FMOD_TIMEUNIT_PCM);
    // The kit cannot seek yet. The position stays in the buffer, Update tries again, and the
    // caller gets FMOD_OK because the request is still alive.
    m_PositionPCMPending = result == FMOD_ERR_NOTREADY;
    return m_PositionPCMPending ? FMOD_OK : CheckFMODResult(result);
}

// The mirror of SetPositionPCM: it drops a waiting seek in samples and retries its own in the same
// way.
FMOD_RESULT SoundChannelInstance::SetPositionMS(unsigned int position)
{
    CHANNEL_MAIN_THREAD();
    m_Buffer.positionMS = position;
    m_PositionPCMPending = false;
    m_Buffer.m_Dirty &= ~uint32_t(Buffer::kPositionPCM);
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.Mark(Buffer::kPositionMS);
        return FMOD_OK;
    }
    const FMOD_RESULT result = m_FMODChannel->setPosition(position, FMOD_TIMEUNIT_MS);
    m_PositionMSPending = result == FMOD_ERR_NOTREADY;
    return m_PositionMSPending ? FMOD_OK : CheckFMODResult(result);
}

FMOD_RESULT SoundChannelInstance::GetPositionPCM(unsigned int* position) const
{
    CHANNEL_MAIN_THREAD();
    if (position == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (m_FMODChannel == nullptr)
    {
        *position = m_Buffer.positionPCM;
        return FMOD_OK;
    }
    // The mixer frees a channel that played to its end before the end reaches this instance: its
    // handle is then stale, which is no error (the caller keeps the position it has).
    const FMOD_RESULT result = m_FMODChannel->getPosition(position, FMOD_TIMEUNIT_PCM);
    // Unlike CheckVoiceResult, this passes the stale handle on to the caller, who has to know that
    // no new position was read.
    return result == FMOD_ERR_INVALID_HANDLE ? result : CheckFMODResult(result);
}

FMOD_RESULT SoundChannelInstance::SetLoop(bool loop)
{
    CHANNEL_MAIN_THREAD();
    m_Buffer.loop = loop;
    if (m_FMODChannel != nullptr)
        return CheckVoiceResult(m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF));
    m_Buffer.Mark(Buffer::kLoop);
    return FMOD_OK;
}

bool SoundChannelInstance::isPlaying() const
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, false);
    // Starts false, which is the answer for an instance still without a channel.
    bool playing = false;
    if (m_FMODChannel != nullptr)
        m_FMODChannel->isPlaying(&playing);
    return playing;
}

// Takes one of two paths. A pending instance is marked as stopped and stays allocated; a playing
// one is deleted by the end callback inside the kit's stop call, so neither this method nor its
// caller may touch the instance after that.
void SoundChannelInstance::Stop()
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, );
    if (m_FMODChannel == nullptr)
    {
        // A pending channel is never started.
        if (m_Owner != nullptr)
            m_Owner->OnChannelGone(*this);
        // Cleared so that the destructor does not tell the owner a second time.
        m_Owner = nullptr;
        m_StoppedWhilePending = true;
        return;
    }
    // The kit reports the end at once: this instance is destroyed inside the call.
    CheckFMODResult(m_FMODChannel->stop());
}

void SoundChannelInstance::SetVolumeFactor(int index, float factor)
{
    // An index outside 0..3 is ignored without a report.
    if (index < 0 || index > 3)
        return;
    m_VolumeFactors[index] = factor;
    UpdateVolume();
}

void SoundChannelInstance::SetFourthFactorEnabled(bool enabled)
{
    m_FourthFactorOn = enabled;
    UpdateVolume();
}

// The fourth factor counts when it is switched on. Factors of 0.5, 1, 0.8 and 0.5 give 0.4 without
// it and 0.2 with it.
float SoundChannelInstance::GetMixVolume() const
{
    const float volume = m_VolumeFactors[0] * m_VolumeFactors[1] * m_VolumeFactors[2];
    return m_FourthFactorOn ? volume * m_VolumeFactors[3] : volume;
}

void SoundChannelInstance::SetPitch(float pitch)
{
    m_Pitch = pitch;
    UpdatePitch();
}

// There are two independent pauses and either one holds the voice, so clearing this one does not
// resume a sound that SetSecondPause still holds.
void SoundChannelInstance::SetPaused(bool paused)
{
    m_Paused = paused;
    UpdatePauseState();
}

void SoundChannelInstance::SetSecondPause(bool paused)
{
    m_SecondPause = paused;
    UpdatePauseState();
}

// Without a channel nothing needs marking: ApplyBufferedParameters calls this, UpdatePitch and
// UpdatePauseState each time it runs with a channel.
void SoundChannelInstance::UpdateVolume()
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, );
    if (m_FMODChannel != nullptr)
        CheckVoiceResult(m_FMODChannel->setVolume(GetMixVolume()));
}

void SoundChannelInstance::UpdatePitch()
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, );
    // Pitch is a factor on the frequency read when the channel was attached: 1.5 on 44100 Hz sets
    // 66150 Hz.
    if (m_FMODChannel != nullptr)
        CheckVoiceResult(m_FMODChannel->setFrequency(m_Pitch * m_BaseFrequency));
}

void SoundChannelInstance::UpdatePauseState()
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, );
    if (m_FMODChannel != nullptr)
        CheckVoiceResult(m_FMODChannel->setPaused(m_Paused || m_SecondPause));
}

// Attaches the kit's channel, or detaches it when given null. Settings made with no channel
// attached reach the kit from here.
void SoundChannelInstance::SetFMODChannel(FMOD::Channel* channel)
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, );
    m_FMODChannel = channel;
    if (channel == nullptr)
        return;
    // The user data is how FMODChannelCallback finds this instance, so it is set before the
    // callback.
    CheckFMODResult(channel->setUserData(&m_UserData));
    CheckFMODResult(channel->setCallback(FMODChannelCallback));
    // Must come before the buffered settings are applied: UpdatePitch multiplies by this
    // frequency, and the initial 1.0 would slow the voice to about one sample a second.
    CheckFMODResult(channel->getFrequency(&m_BaseFrequency));
    ApplyBufferedParameters();
}

void SoundChannelInstance::ApplyBufferedParameters()
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, );
    if (m_FMODChannel == nullptr)
        return;
    m_Buffer.Apply(m_FMODChannel);
    UpdateVolume();
    UpdatePitch();
    // The pause state goes last, so a voice held paused until now is heard with its other settings
    // in place.
    UpdatePauseState();
}

// Repeats a seek that the kit was not ready for. Any result other than FMOD_ERR_NOTREADY ends the
// retries, an error included.
void SoundChannelInstance::Update()
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, );
    if (m_FMODChannel == nullptr)
        return;
    if (m_PositionPCMPending)
        m_PositionPCMPending = m_FMODChannel->setPosition(m_Buffer.positionPCM, FMOD_TIMEUNIT_PCM) == FMOD_ERR_NOTREADY;
    if (m_PositionMSPending)
        m_PositionMSPending = m_FMODChannel->setPosition(m_Buffer.positionMS, FMOD_TIMEUNIT_MS) == FMOD_ERR_NOTREADY;
}

// SoundChannel

SoundChannel::SoundChannel(SoundChannelInstance* instance)
    : m_Record(instance != nullptr ? instance->GetRecord() : nullptr)
{
    // The handle counter includes empty handles; the weak reference counter below covers those
    // with a record.
    ++GetSoundLayerCounters().channelHandles;
    if (m_Record != nullptr)
    {
        m_Record->AddReference();
        ++GetSoundLayerCounters().channelWeakReferences;
    }
}

SoundChannel::SoundChannel(const SoundChannel& other)
    : m_Record(other.m_Record)
{
    ++GetSoundLayerCounters().channelHandles;
    if (m_Record != nullptr)
    {
        m_Record->AddReference();
        ++GetSoundLayerCounters().channelWeakReferences;
    }
}

SoundChannel& SoundChannel::operator=(const SoundChannel& other)
{
    // Covers self-assignment and two handles on the same record, where the reference counts are
    // already right.
    if (other.m_Record == m_Record)
        return *this;
    if (other.m_Record != nullptr)
    {
        // The new record gains its reference before the old one is released. The number of handles
        // does not change, so channelHandles is left alone.
        other.m_Record->AddReference();
        ++GetSoundLayerCounters().channelWeakReferences;
    }
    if (m_Record != nullptr)
    {
        --GetSoundLayerCounters().channelWeakReferences;
        m_Record->Release();
    }
    m_Record = other.m_Record;
    return *this;
}

// Gives up the handle's reference to the record and leaves the instance alone: a sound plays on
// after its last handle is gone.
SoundChannel::~SoundChannel()
{
    --GetSoundLayerCounters().channelHandles;
    if (m_Record != nullptr)
    {
        --GetSoundLayerCounters().channelWeakReferences;
        m_Record->Release();
    }
}

// The handle returned does not own the new instance, which lives until the kit reports its end or
// something else deletes it.
SoundChannel SoundChannel::Create(SoundManager& manager, const SoundHandle& sound, bool paused)
{
    return SoundChannel(TOLVA_NEW(SoundChannelInstance, kMemAudio)(manager, sound, paused));
}

// Gives null for an empty handle and once the instance is gone. A sound can end between two uses,
// so test the result each time instead of keeping the pointer.
SoundChannelInstance* SoundChannel::operator->() const
{
    return m_Record != nullptr ? static_cast<SoundChannelInstance*>(m_Record->GetTarget()) : nullptr;
}

FMOD_RESULT FMODChannelCallback(FMOD::Channel* channel, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*)
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, FMOD_OK);
    void* userData = nullptr;
    channel->getUserData(&userData);
    SoundChannelInstance* instance = static_cast<SoundChannelInstance*>(UserDataOwner(userData, ChannelInstanceUserDataTag()));
    // Events other than the end, and channels with no instance behind them, are left alone.
    if (instance == nullptr || type != FMOD_CHANNEL_CALLBACKTYPE_END)
        return FMOD_OK;
    // Cleared before the delete, so the channel does not hold a pointer to an instance that is
    // being destroyed.
    channel->setUserData(NULL);
    TOLVA_DELETE(instance, kMemAudio);
    return FMOD_OK;
}
