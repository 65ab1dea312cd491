/*
 * Ties reference-counted handles to kit sounds and turns play requests into channels. A handle
 * holds a shared weak record rather than the instance, and the record's target is cleared when the
 * instance goes, so stale handles read null. UpdateLoadState has to be called repeatedly to take a
 * sound from opening to loaded; channels created before that wait on the pending list. When the
 * last handle leaves a loaded or failed sound, its channels are stopped, its record is detached
 * and the manager receives the instance. Sample access locks the kit's memory, converts to or from
 * float and unlocks it again.
 */
#include "Runtime/Audio/sound/SoundHandle.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/Utilities/Conversion.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundChecks.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/File/StreamedResource.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <vector>

namespace
{
typedef SoundHandle::Instance Instance;

// The cast has no runtime check: it holds only as long as the SoundHandleAPI it is given really is
// an Instance. The API methods below reach the instance's fields through it.
const Instance* InstanceOf(const SoundHandleAPI* api)
{
    return static_cast<const Instance*>(api);
}

// The sample formats SetData and GetData convert; the rest are compressed here.
bool IsPCMFormat(FMOD_SOUND_FORMAT format)
{
    return format == FMOD_SOUND_FORMAT_PCM8 || format == FMOD_SOUND_FORMAT_PCM16 || format == FMOD_SOUND_FORMAT_PCM24 ||
           format == FMOD_SOUND_FORMAT_PCMFLOAT;
}

// The PCM layout of a sound SetData or GetData may touch.
struct PCMLayout
{
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    int channels = 0;
    int bits = 0;
    unsigned int frames = 0;
};

const char* kStreamedSetText =
    "Cannot set data on streamed samples. If the AudioClip was created via AudioClip.Create and no PCM read callback was provided, "
    "the 'stream' argument must be false. For a disk-based AudioClip changing the load type to DecompressOnLoad on the AudioClip "
    "will allow modification of the data.";
const char* kStreamedGetText =
    "Cannot get data from streamed samples. If the AudioClip was created via AudioClip.Create and no PCM read callback was "
    "provided, the 'stream' argument must be false. For a disk-based AudioClip changing the load type to DecompressOnLoad on the "
    "AudioClip will allow modification of the data.";

// What SetData (writing) and GetData share: streams and compressed sounds are refused (logged);
// otherwise the sound's PCM layout and its sample-frame count.
bool ReadPCMLayout(const Instance& instance, bool writing, PCMLayout& layout)
{
    if ((instance.m_Mode & FMOD_CREATESTREAM) != 0)
    {
        ErrorString(writing ? kStreamedSetText : kStreamedGetText);
        return false;
    }
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    CheckFMODResult(instance.m_Sound->getFormat(&type, &layout.format, &layout.channels, &layout.bits));
    // A codec's data kept as a compressed sample is not PCM, however the kit holds it.
    const bool keptCompressed = (instance.m_Mode & FMOD_CREATECOMPRESSEDSAMPLE) != 0 && type != FMOD_SOUND_TYPE_WAV &&
                                type != FMOD_SOUND_TYPE_RAW && type != FMOD_SOUND_TYPE_USER;
    if (!IsPCMFormat(layout.format) || layout.channels < 1 || keptCompressed)
    {
        ErrorString(writing ? "Cannot set data on compressed samples. Changing the load type to DecompressOnLoad on the AudioClip will fix this."
                            : "Cannot get data on compressed samples. Changing the load type to DecompressOnLoad on the AudioClip will fix this.");
        return false;
    }
    // If the kit fails here without writing, frames stays 0, and the callers' test offset >=
    // frames then refuses any offset.
    CheckFMODResult(instance.m_Sound->getLength(&layout.frames, FMOD_TIMEUNIT_PCM));
    return true;
}

// The locked bytes of frames from offset (the kit may hand them in two regions).
struct LockedRegion
{
    void* first = nullptr;
    void* second = nullptr;
    unsigned int firstBytes = 0;
    unsigned int secondBytes = 0;
};

// A frame is one sample for each channel: 16-bit stereo gives 16 / 8 * 2 = 4 bytes, 24-bit mono
// gives 3.
unsigned int BytesPerFrame(const PCMLayout& layout)
{
    return unsigned(layout.bits / 8 * layout.channels);
}

// The kit locks by bytes, so frames are scaled first: offset 100 and 50 frames of 16-bit stereo
// lock 200 bytes from byte 400. On false the callers return without calling Unlock, as nothing was
// locked.
bool LockFrames(const Instance& instance, const PCMLayout& layout, unsigned int offset, unsigned int frames, LockedRegion& region)
{
    const unsigned int bytesPerFrame = BytesPerFrame(layout);
    const FMOD_RESULT result =
        instance.m_Sound->lock(offset * bytesPerFrame, frames * bytesPerFrame, &region.first, &region.second, &region.firstBytes, &region.secondBytes);
    return CheckFMODResult(result) == FMOD_OK;
}

// The kit needs the same pointers and byte counts that lock filled in, so a region must not be
// altered between the two calls.
void Unlock(const Instance& instance, const LockedRegion& region)
{
    CheckFMODResult(instance.m_Sound->unlock(region.first, region.second, region.firstBytes, region.secondBytes));
}
}

// SoundHandleAPI

SoundHandleShared::LoadState SoundHandleAPI::GetLoadState() const
{
    return InstanceOf(this)->m_LoadState;
}

// Sample frames, or 0 until the sound is loaded. The load state decides and not the pointer,
// because m_Sound is already set while a sub sound is still opening.
unsigned int SoundHandleAPI::GetLengthPCM() const
{
    const Instance* instance = InstanceOf(this);
    unsigned int length = 0;
    if (GetLoadState() == SoundHandleShared::kLoaded)
        CheckFMODResult(instance->m_Sound->getLength(&length, FMOD_TIMEUNIT_PCM));
    return length;
}

// The kit counts whole milliseconds, so the float never carries a fraction.
float SoundHandleAPI::GetLengthMS() const
{
    const Instance* instance = InstanceOf(this);
    unsigned int length = 0;
    if (GetLoadState() == SoundHandleShared::kLoaded)
        CheckFMODResult(instance->m_Sound->getLength(&length, FMOD_TIMEUNIT_MS));
    return float(length);
}

int SoundHandleAPI::GetNumChannels() const
{
    const Instance* instance = InstanceOf(this);
    int channels = 0;
    if (GetLoadState() == SoundHandleShared::kLoaded)
        CheckFMODResult(instance->m_Sound->getFormat(NULL, NULL, &channels, NULL));
    return channels;
}

// The kit keeps the rate as a float; the cast drops any fraction, and a sound that is not loaded
// answers 0.
int SoundHandleAPI::GetFrequency() const
{
    const Instance* instance = InstanceOf(this);
    float frequency = 0.0f;
    if (GetLoadState() == SoundHandleShared::kLoaded)
        CheckFMODResult(instance->m_Sound->getDefaults(&frequency, NULL, NULL, NULL));
    return int(frequency);
}

// Unlike the getters above, this does not look at the load state: the result can be null or a sub
// sound that is still opening.
FMOD::Sound* SoundHandleAPI::GetFMODSound() const
{
    return InstanceOf(this)->m_Sound;
}

// Also returns true when the data was cut to fit; only the warning tells the caller that the tail
// was dropped.
bool SoundHandleAPI::SetData(const float* data, unsigned int sampleCount, unsigned int offset)
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, false);
    const Instance* instance = InstanceOf(this);
    if (instance == nullptr || instance->m_Sound == nullptr || data == nullptr)
        return false;
    // Other users of a shareable sound would hear the change, so writing is refused. A shareable
    // stream passes this test on purpose of order: ReadPCMLayout then refuses it with the text
    // about streams.
    if ((instance->m_ShareFlags & kSoundShareable) != 0 && (instance->m_Mode & FMOD_CREATESTREAM) == 0)
    {
        ErrorString("Cannot set data on shared sample");
        return false;
    }
    PCMLayout layout;
    // Counts are sample frames; an offset past the clip writes nothing.
    if (!ReadPCMLayout(*instance, true, layout) || offset >= layout.frames)
        return false;
    // The sum is taken in 64 bits because a large count plus the offset could wrap in 32 and look
    // as if it fits. For a clip of 1000 frames, offset 900 and count 300 report 200 discarded and
    // leave 100 to write.
    if (uint64_t(sampleCount) + offset > layout.frames)
    {
        WarningString(Format("Data too long to fit the audioclip: %s. %i sample(s) discarded", instance->m_ResourceName.c_str(),
                             int(uint64_t(sampleCount) + offset - layout.frames)).c_str());
        // Cannot go below zero: an offset at or past the end has already returned.
        sampleCount = layout.frames - offset;
    }
    LockedRegion region;
    if (!LockFrames(*instance, layout, offset, sampleCount, region))
        return false;
    const unsigned int sampleBytes = unsigned(layout.bits / 8);
    // From here on the unit is single samples, not frames. 100 stereo frames of 16 bits are 200
    // samples; if the first region holds 300 bytes it takes 150, and the other 50 are read from
    // data + 150 into the second region.
    const size_t total = size_t(sampleCount) * unsigned(layout.channels);
    const size_t inFirst = std::min<size_t>(region.firstBytes / sampleBytes, total);
    ConvertFromFloat(data, region.first, inFirst, layout.format);
    if (region.second != nullptr && total > inFirst)
        ConvertFromFloat(data + inFirst, region.second, std::min<size_t>(total - inFirst, region.secondBytes / sampleBytes), layout.format);
    Unlock(*instance, region);
    return true;
}

bool SoundHandleAPI::GetData(float* data, unsigned int sampleCount, unsigned int offset) const
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, false);
    const Instance* instance = InstanceOf(this);
    if (instance == nullptr || instance->m_Sound == nullptr || data == nullptr)
        return false;
    PCMLayout layout;
    if (!ReadPCMLayout(*instance, false, layout) || offset >= layout.frames)
        return false;
    // Asking past the end shortens the read, as in SetData. The part of the caller's array beyond
    // the shortened count is left untouched.
    if (uint64_t(sampleCount) + offset > layout.frames)
    {
        WarningString(Format("Data longer than the AudioClip: %s. %i sample(s) copied", instance->m_ResourceName.c_str(), int(layout.frames)).c_str());
        sampleCount = layout.frames - offset;
    }
    LockedRegion region;
    if (!LockFrames(*instance, layout, offset, sampleCount, region))
        return false;
    // Regions larger than the request would overrun the caller's array: nothing is copied and
    // the call fails.
    const uint64_t requested = uint64_t(sampleCount) * BytesPerFrame(layout);
    const uint64_t locked = uint64_t(region.firstBytes) + region.secondBytes;
    const bool fits = locked <= requested;
    if (!fits)
        WarningString(Format("Array can not hold the number of samples (%d)", int(locked - requested)).c_str());
    else
    {
        const unsigned int sampleBytes = unsigned(layout.bits / 8);
        // No cap is needed as in SetData: fits has shown that both regions together hold no more
        // samples than were requested.
        const size_t inFirst = region.firstBytes / sampleBytes;
        ConvertToFloat(region.first, data, inFirst, layout.format);
        if (region.second != nullptr)
            ConvertToFloat(region.second, data + inFirst, region.secondBytes / sampleBytes, layout.format);
    }
    // Runs for a refused copy too, since the lock succeeded in either case and must be paired with
    // an unlock.
    Unlock(*instance, region);
    return fits;
}

// SoundHandle

void SoundHandle::CountHandle(int change)
{
    // Counts handle objects, empty ones included, whereas soundWeakReferences changes only for
    // handles that hold a record.
    GetSoundLayerCounters().soundHandles += change;
}

// A null instance, or one whose record is already detached, gives an empty handle.
SoundHandle::SoundHandle(Instance* instance)
    : m_Record(instance != nullptr ? instance->m_Record : nullptr)
{
    CountHandle(1);
    if (m_Record != nullptr)
    {
        m_Record->AddReference();
        ++GetSoundLayerCounters().soundWeakReferences;
    }
}

SoundHandle::SoundHandle(const SoundHandle& other)
    : m_Record(other.m_Record)
{
    CountHandle(1);
    if (m_Record != nullptr)
    {
        m_Record->AddReference();
        ++GetSoundLayerCounters().soundWeakReferences;
    }
}

// The new record is referenced and stored before the old one is let go, because releasing the old
// one may dispose its instance, and by then this handle must already point at the new sound.
SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    // Covers self-assignment and two handles to the same sound: the count would not change, and
    // dropping the reference first could dispose the sound.
    if (other.m_Record == m_Record)
        return *this;
    SoundWeakRecord* previous = m_Record;
    m_Record = other.m_Record;
    if (m_Record != nullptr)
    {
        m_Record->AddReference();
        ++GetSoundLayerCounters().soundWeakReferences;
    }
    if (previous != nullptr)
    {
        // Read before Release: if the instance is already gone, this handle may hold the record's
        // last reference.
        Instance* instance = static_cast<Instance*>(previous->GetTarget());
        --GetSoundLayerCounters().soundWeakReferences;
        previous->Release();
        if (instance != nullptr)
            instance->ReleaseIfNotReferenced();
    }
    return *this;
}

// The reference is given back before the instance is asked to check its count; the other way
// round, this handle would still be counted and the sound would stay.
SoundHandle::~SoundHandle()
{
    CountHandle(-1);
    if (m_Record == nullptr)
        return;
    Instance* instance = static_cast<Instance*>(m_Record->GetTarget());
    --GetSoundLayerCounters().soundWeakReferences;
    m_Record->Release();
    if (instance != nullptr)
        instance->ReleaseIfNotReferenced();
}

// Can be asked of an empty handle, which answers kNone. The method of the same name reached
// through operator-> needs a live instance.
SoundHandleShared::LoadState SoundHandle::GetLoadState() const
{
    const Instance* instance = GetInstance();
    return instance != nullptr ? instance->m_LoadState : SoundHandleShared::kNone;
}

SoundHandle::Instance* SoundHandle::GetInstance() const
{
    return m_Record != nullptr ? static_cast<Instance*>(m_Record->GetTarget()) : nullptr;
}

// Null when the handle is empty or its sound is gone, so test it, or GetLoadState, before calling
// through it.
SoundHandleAPI* SoundHandle::operator->() const
{
    return GetInstance();
}

// Only a missing or failed sound is turned away; one that is still opening gets a channel that
// waits. The handle passes itself on by reference, and it may refer to a different instance when
// the call returns.
SoundChannel SoundHandle::CreateChannel(bool paused)
{
    Instance* instance = GetInstance();
    if (instance == nullptr || instance->m_LoadState == SoundHandleShared::kFailed)
        return SoundChannel();
    return instance->CreateChannel(*this, paused);
}

// SoundHandle::Instance

SoundHandle::Instance::Instance(SoundManager& manager, FMOD_MODE mode, SampleClip* clip, SoundHandleShared::LoadState state)
    : m_ManagerNode(this)
    , m_UserData{SoundInstanceUserDataTag(), this, SoundInstanceUserDataString()}
    , m_SubSoundIndex(-1)
    , m_FSB(nullptr)
    , m_Sound(nullptr)
    , m_LoadState(state)
    , m_Mode(mode)
    , m_Clip(clip)
    , m_ShareFlags(0)
    , m_ResourceOffset(0)
    , m_ResourceSize(0)
    , m_PollCount(0)
    , m_Disposed(false)
    , m_Record(TOLVA_NEW(SoundWeakRecord, kMemAudio)(this, SoundWeakRecord::kSoundInstance, kMemAudio))
    , m_Manager(manager)
    , m_ClonePrev(this)
    , m_CloneNext(this)
{
    ++GetSoundLayerCounters().soundInstances;
}

// Channels go first, while the kit sound they play still exists; the kit sound is released last.
// After Dispose the record and ring steps find their work already done and change nothing.
SoundHandle::Instance::~Instance()
{
    while (!m_Channels.empty())
    {
        SoundChannelInstance* channel = m_Channels.front().GetData();
        if (!channel->IsStoppedWhilePending())
            channel->Stop();
        // The kit reports a stopped voice at once, which destroys the channel; a pending channel
        // that was stopped has no voice and goes here.
        if (!m_Channels.empty() && m_Channels.front().GetData() == channel)
            TOLVA_DELETE(channel, kMemAudio);
    }
    DetachRecord();
    LeaveCloneRing();
    m_ManagerNode.RemoveFromList();
    // With a container, m_Sound is one of its sub sounds and the kit frees it together with its
    // parent, so just one of the two is released.
    if (m_FSB != nullptr)
        CheckFMODResult(m_FSB->release());
    else if (m_Sound != nullptr)
        CheckFMODResult(m_Sound->release());
    --GetSoundLayerCounters().soundInstances;
}

// Clearing the target makes all remaining handles read null at once; the record itself lives on
// until they have released it. A second call does nothing.
void SoundHandle::Instance::DetachRecord()
{
    if (m_Record == nullptr)
        return;
    m_Record->ClearTarget();
    m_Record->Release();
    m_Record = nullptr;
}

// Puts other directly after this one: in a ring A, B, joining C to A gives A, C, B. The old
// neighbour's back link must be set before m_CloneNext is overwritten. If this instance was alone,
// it is its own neighbour and the same four writes give a ring of two.
void SoundHandle::Instance::JoinCloneRing(Instance& other)
{
    other.LeaveCloneRing();
    other.m_CloneNext = m_CloneNext;
    other.m_ClonePrev = this;
    m_CloneNext->m_ClonePrev = &other;
    m_CloneNext = &other;
}

// Ends as a ring of one, so calling it again, as Dispose followed by the destructor does, only
// rewrites links to itself.
void SoundHandle::Instance::LeaveCloneRing()
{
    m_ClonePrev->m_CloneNext = m_CloneNext;
    m_CloneNext->m_ClonePrev = m_ClonePrev;
    m_ClonePrev = m_CloneNext = this;
}

// Moves the state on by at most one step per call, so a sound inside a container needs two calls
// or more. A failed state query changes nothing and the next call asks again. Waiting channels are
// not started here.
void SoundHandle::Instance::UpdateLoadState()
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, );
    FMOD_OPENSTATE open = FMOD_OPENSTATE_LOADING;
    if (m_LoadState == SoundHandleShared::kOpeningContainer)
    {
        if (m_FSB == nullptr || m_FSB->getOpenState(&open, NULL, NULL, NULL) != FMOD_OK)
            return;
        if (open == FMOD_OPENSTATE_ERROR)
            m_LoadState = SoundHandleShared::kFailed;
        // Also the way out after an error, with the state already set to kFailed.
        if (open != FMOD_OPENSTATE_READY)
            return;
        int subSounds = 0;
        FMOD::Sound* subSound = nullptr;
        // An index of -1, the constructor's value, or one past the end leaves subSound null, and
        // the opened file itself is then played.
        if (m_FSB->getNumSubSounds(&subSounds) == FMOD_OK && subSounds > 0 && m_SubSoundIndex >= 0 && m_SubSoundIndex < subSounds)
            m_FSB->getSubSound(m_SubSoundIndex, &subSound);
        if (subSound != nullptr)
        {
            m_Sound = subSound;
            m_LoadState = SoundHandleShared::kOpeningSubSound;
        }
        else
        {
            m_Sound = m_FSB;
            // Ownership moves to m_Sound; with both pointers set to the same sound, the destructor
            // would take it for a container with a sub sound.
            m_FSB = nullptr;
            m_LoadState = SoundHandleShared::kLoaded;
        }
    }
    else if (m_LoadState == SoundHandleShared::kOpeningSubSound)
    {
        if (m_Sound == nullptr || m_Sound->getOpenState(&open, NULL, NULL, NULL) != FMOD_OK)
            return;
        if (open == FMOD_OPENSTATE_READY)
        {
            // The kit keeps the address of this member, so the instance must stay where it is in
            // memory for as long as the kit sound exists.
            CheckFMODResult(m_Sound->setUserData(&m_UserData));
            m_LoadState = SoundHandleShared::kLoaded;
        }
        else if (open == FMOD_OPENSTATE_ERROR)
            m_LoadState = SoundHandleShared::kFailed;
    }
}

SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, SoundChannel());
    if (m_LoadState == SoundHandleShared::kFailed)
        return SoundChannel();
    if (m_Disposed)
    {
        ErrorString("Error: Trying to play disposed sound!\n");
        return SoundChannel();
    }
    // With this flag an instance carries one channel at a time. Waiting channels are in m_Channels
    // too, so a second request gets a clone even before the first has started to sound.
    if ((m_ShareFlags & kSoundInstancePerChannel) != 0 && !m_Channels.empty())
    {
        StreamedResource resource;
        resource.m_Source = m_ResourceName;
        resource.m_Offset = m_ResourceOffset;
        resource.m_Size = m_ResourceSize;
        SoundHandle clone = m_Manager.GetHandle(resource, m_SubSoundIndex, m_Mode, m_ShareFlags, m_Clip, true);
        Instance* cloned = clone.GetInstance();
        if (cloned == nullptr)
            return SoundChannel();
        // Joined before the state is checked; on failure, Dispose takes the clone out of the ring
        // again.
        JoinCloneRing(*cloned);
        if (cloned->m_LoadState == SoundHandleShared::kFailed)
        {
            // This detaches the record, so the local handle finds no target when it goes out of
            // scope and does not dispose the clone a second time.
            cloned->Dispose();
            return SoundChannel();
        }
        // The caller's handle now refers to the clone, so later calls through it reach the sound
        // this channel plays on, while the earlier channel stays with this instance.
        handle = clone;
        // A clone without channels does not enter the cloning branch again and goes straight on to
        // PlayOnNewChannel.
        if (cloned->m_LoadState == SoundHandleShared::kLoaded)
            return cloned->CreateChannel(handle, paused);
        SoundChannel channel = SoundChannel::Create(m_Manager, handle, paused);
        cloned->m_PendingChannels.push_back(channel->m_PendingNode);
        cloned->m_Channels.push_back(channel->m_SoundNode);
        return channel;
    }
    return PlayOnNewChannel(handle, paused);
}

// The channel object is made before the kit is asked for a voice, so the caller can set it up even
// if the voice comes later. A waiting channel is put in both lists, a playing one only in
// m_Channels.
SoundChannel SoundHandle::Instance::PlayOnNewChannel(SoundHandle& handle, bool paused)
{
    SoundChannel channel = SoundChannel::Create(m_Manager, handle, paused);
    if (m_LoadState != SoundHandleShared::kLoaded)
    {
        m_PendingChannels.push_back(channel->m_PendingNode);
        m_Channels.push_back(channel->m_SoundNode);
        return channel;
    }
    FMOD::Channel* fmodChannel = nullptr;
    const FMOD_RESULT result = m_Manager.PlayPaused(*this, &fmodChannel);
    if (result == FMOD_OK)
    {
        m_Channels.push_back(channel->m_SoundNode);
        channel->SetFMODChannel(fmodChannel);
        return channel;
    }
    // Not treated as a failure: the channel waits like one whose sound is still loading, and the
    // caller gets a valid channel back.
    if (result == FMOD_ERR_NOTREADY)
    {
        WarningString(Format("Streaming system overload -- deferring playback. FMOD Error: %s", FMOD_ErrorString(result)).c_str());
        m_PendingChannels.push_back(channel->m_PendingNode);
        m_Channels.push_back(channel->m_SoundNode);
        return channel;
    }
    if (result == FMOD_ERR_CHANNEL_ALLOC)
        WarningString("Ran out of virtual channels. Sound will not be played.");
    else
        ErrorString(Format("Sound could not be played. FMOD Error: %s", FMOD_ErrorString(result)).c_str());
    // This channel was never put in either list, so nothing else would destroy it. The caller gets
    // an empty channel.
    SoundChannelInstance* unplayed = channel.operator->();
    TOLVA_DELETE(unplayed, kMemAudio);
    return SoundChannel();
}

void SoundHandle::Instance::Dispose()
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, );
    // Stop can destroy a channel and unlink its node, which would break a walk over the list
    // itself. A copied pointer is therefore only compared until it is found in the list again.
    std::vector<SoundChannelInstance*> channels;
    for (ListNode<SoundChannelInstance>& node : m_Channels)
        channels.push_back(node.GetData());
    for (SoundChannelInstance* channel : channels)
    {
        // A stopped voice is destroyed at once: stop only what is still listed.
        bool listed = false;
        for (ListNode<SoundChannelInstance>& node : m_Channels)
            listed = listed || node.GetData() == channel;
        if (listed)
            channel->Stop();
    }
    // Detached before the manager gets the instance, so that no handle can reach it any more.
    // Handing it over comes last, and no member is used after that.
    DetachRecord();
    LeaveCloneRing();
    m_Manager.DisposeSound(this);
}

// A count of 1 is the instance's own reference, the one DetachRecord gives back, so no handle is
// left. Channels hold a handle as well and thus keep their sound alive. After DetachRecord the
// null record ends the check at once.
void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    if (m_Record == nullptr || m_Record->GetCount() != 1 || m_Disposed)
        return;
    // A sound that is still opening is kept even without handles; this check has to run again once
    // it has loaded or failed.
    if (m_LoadState == SoundHandleShared::kLoaded || m_LoadState == SoundHandleShared::kFailed)
        Dispose();
}
