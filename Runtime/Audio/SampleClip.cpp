/*
 * Turns a clip's stored description into a kit sound and hands out voices and samples from it. The
 * description fixes the open mode and share flags, the resource path is confined relative to the
 * clip's own file, and the sound manager returns the handle kept in m_Sound. Loading is gated by
 * two flags, preload and loaded on demand: with neither set nothing opens, even when a voice is
 * asked for. Clips loaded on demand or written to also join the sound manager's modified list,
 * which they must leave before they are reloaded or destroyed.
 */
#include "Runtime/Audio/SampleClip.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundChecks.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Graphics/AsyncUpload/AsyncUploadStreamPath.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
// The open-mode bits a clip's mode is made of.
const FMOD_MODE kModeCompressedBase = 0x32;   // loop, 3D: the codecs kept as they are
const FMOD_MODE kModePCMBase = 0x52;          // loop, 3D, software-mixed PCM
const FMOD_MODE kModeTracker = 0x4000;        // accurate time for tracker modules
const FMOD_MODE kModeNonBlocking = 0x10000;
const FMOD_MODE kModeSample = 0x100;
const FMOD_MODE kModeCompressedSample = 0x200;
const FMOD_MODE kModeStream = 0x80;
const float kShortestStream = 0.5f;           // seconds: shorter streams stay in memory

const char* const kArchivePrefix = "archive:/";

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool StartsWith(const TolvaStr& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// "archive:/<name>/" of an archive path, empty for any other.
TolvaStr ArchiveMount(const TolvaStr& path)
{
    // With "archive:/abc/level1" the search starts after the nine-character prefix, finds the
    // slash behind "abc" and gives "archive:/abc/". A path with no slash after the name has no
    // mount and gives an empty result.
    if (!StartsWith(path, kArchivePrefix))
        return TolvaStr();
    const size_t slash = path.find('/', std::strlen(kArchivePrefix));
    return slash == TolvaStr::npos ? TolvaStr() : path.substr(0, slash + 1);
}
}

// A relative path is placed beside the clip's own file: "a.resource" stored by "Data/level1"
// becomes "Data/a.resource". An own path without a separator leaves the stored path as it is.
TolvaStr ResolveClipResourcePath(const TolvaStr& stored, const TolvaStr& ownPath)
{
    const TolvaStr ownMount = ArchiveMount(ownPath);
    if (StartsWith(stored, kArchivePrefix))
    {
        // Only the archive that holds the clip.
        const TolvaStr mount = ArchiveMount(stored);
        // The empty test comes first because two paths without a mount would otherwise compare
        // equal. The part behind the mount is checked too, so ".." can't climb out of the archive.
        if (mount.empty() || mount != ownMount || !IsConfinedResourcePath(stored.substr(mount.size())))
            return TolvaStr();
        return stored;
    }
    if (!IsConfinedResourcePath(stored))
        return TolvaStr();
    // Walks back to just behind the last separator of either kind, so the folder keeps its
    // trailing slash for the join.
    size_t cut = ownPath.size();
    while (cut > 0 && !IsSeparator(ownPath[cut - 1]))
        --cut;
    return ownPath.substr(0, cut) + stored;
}

SampleClip::SampleClip(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Frequency(0)
    , m_Channels(0)
    , m_BitsPerSample(0)
    , m_IsTrackerFormat(false)
    , m_Length(0)
    , m_LoadType(kDecompressOnLoad)
    , m_SubsoundIndex(0)
    , m_PreloadAudioData(true)
    , m_LoadInBackground(false)
    , m_Legacy3D(false)
    , m_CompressionFormat(0)
    , m_ModifiedClipNode(this)
    , m_DynamicallyLoaded(false)
{
}

SampleClip::~SampleClip()
{
    m_ModifiedClipNode.RemoveFromList();
}

void SampleClip::MainThreadCleanup()
{
    m_ModifiedClipNode.RemoveFromList();
    Super::MainThreadCleanup();
}

void SampleClip::ReloadFromDisk()
{
    m_ModifiedClipNode.RemoveFromList();
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent != nullptr && IsPersistent())
        persistent->ReloadFromDisk(this);
}

void SampleClip::SetDescription(int loadType, int channels, int frequency, int bitsPerSample, float length, bool tracker, int compression)
{
    m_LoadType = loadType;
    m_Channels = channels;
    m_Frequency = frequency;
    m_BitsPerSample = bitsPerSample;
    m_Length = length;
    m_IsTrackerFormat = tracker;
    m_CompressionFormat = compression;
}

// Builds the mode from the stored settings without changing them; the load type is adjusted only
// in a local copy. Compression format 0, stereo, decompressed on load gives 0x52 | 0x100 = 0x152,
// and background loading adds 0x10000. A tracker clip never gets the non-blocking bit and logs an
// error instead.
FMOD_MODE SampleClip::GetSoundMode() const
{
    const bool keptCompressed = m_CompressionFormat == 4 || m_CompressionFormat == 5 || m_CompressionFormat == 8;
    FMOD_MODE mode = keptCompressed ? kModeCompressedBase : kModePCMBase;
    if (m_IsTrackerFormat)
    {
        mode |= kModeTracker;
        if (m_LoadInBackground)
            ErrorStringObject("At present background loading of tracked music files is not supported and will therefore block the system. "
                              "Consider changing the load type of the AudioClip such that it is loaded when the scene is initialized.",
                              GetInstanceID());
    }
    else if (m_LoadInBackground)
        mode |= kModeNonBlocking;
    int loadType = m_LoadType;
    // More than two channels compressed in memory become a stream, unless the compression format
    // is 0. Up to two channels go the other way when short: a 0.3 s stereo stream is held in
    // memory, one of exactly 0.5 s still streams.
    if (m_Channels > 2 && loadType == kCompressedInMemory && m_CompressionFormat != 0)
        loadType = kStreaming;
    else if (m_Channels <= 2 && loadType == kStreaming && m_Length < kShortestStream)
        loadType = kCompressedInMemory;
    if (loadType == kDecompressOnLoad)
        mode |= kModeSample;
    else if (loadType == kCompressedInMemory)
        mode |= kModeCompressedSample;
    else if (loadType == kStreaming)
        mode |= kModeStream;
    return mode;
}

unsigned int SampleClip::GetShareFlags() const
{
    // Streaming is judged by the mode, so a clip switched to or from streaming there is counted as
    // it is really opened. The tracker case looks at the stored load type.
    const bool instancePerChannel = (GetSoundMode() & kModeStream) != 0 || (m_IsTrackerFormat && m_LoadType == kCompressedInMemory);
    return instancePerChannel ? kSoundInstancePerChannel : 0;
}

void SampleClip::LoadSound()
{
    // Returning here leaves m_Sound as it was, so callers must be ready for a handle that is still
    // invalid.
    if ((!m_PreloadAudioData && !m_DynamicallyLoaded) || m_Resource.m_Source.empty())
        return;
    SoundManager* sounds = GetSoundManager();
    if (sounds == nullptr)
        return;
    PersistentManager* persistent = GetPersistentManagerPtr();
    const TolvaStr ownPath = persistent != nullptr ? persistent->GetPathNameOfInstanceID(GetInstanceID()) : TolvaStr();
    // The path is resolved in a copy; m_Resource keeps the stored text, which the error message
    // quotes and a later load resolves afresh.
    StreamedResource resource = m_Resource;
    resource.m_Source = ResolveClipResourcePath(m_Resource.m_Source, ownPath);
    if (resource.m_Source.empty())
    {
        ErrorStringObject(Format("The audio clip '%s' names its sample data outside the game's data: '%s'", GetName(),
                                 m_Resource.m_Source.c_str()).c_str(), GetInstanceID());
        return;
    }
    m_Sound = sounds->GetHandle(resource, m_SubsoundIndex, GetSoundMode(), GetShareFlags(), this, false);
}

bool SampleClip::LoadAudioData()
{
    if (m_DynamicallyLoaded || m_PreloadAudioData)
        return false;
    // Set before LoadSound, which refuses a clip that is neither preloaded nor marked as loaded.
    // The true returned below means the request was accepted, not that the sound opened;
    // GetLoadState tells that.
    m_DynamicallyLoaded = true;
    LoadSound();
    if (SoundManager* sounds = GetSoundManager())
        sounds->RegisterModifiedClip(*this);
    return true;
}

bool SampleClip::UnloadAudioData()
{
    if (m_PreloadAudioData)
    {
        ErrorStringObject("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData().", GetInstanceID());
        return false;
    }
    if (!m_DynamicallyLoaded)
        return false;
    // A failed load counts as finished, so only a valid handle still on its way draws the warning.
    // The unload goes ahead either way.
    const SoundHandleShared::LoadState state = m_Sound.GetLoadState();
    if (m_Sound.IsValid() && state != SoundHandleShared::kLoaded && state != SoundHandleShared::kFailed)
        DebugStringToFile("Dynamically unloading a sound that hasn't finished loading yet. If you see this message a lot, some scripts may be "
                            "doing too many dynamic load/unload operations which will negatively affect performance.",
                          0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
    // With the flag down, CreateChannel can't reopen the sound through LoadSound until
    // LoadAudioData is called again.
    m_DynamicallyLoaded = false;
    // The manager is told while m_Sound still refers to the sound; the clip's own handle is
    // released last.
    if (SoundManager* sounds = GetSoundManager())
        sounds->UnloadDynamicClip(*this);
    m_Sound.Release();
    return true;
}

SoundHandleShared::LoadState SampleClip::GetLoadState() const
{
    return m_Sound.GetLoadState();
}

namespace
{
// The frames a buffer of that many floats holds in the sound's channel count; a stored channel
// count below the sound's would otherwise let the copy run past the buffer.
unsigned int FramesWithin(const SoundHandleAPI& sound, size_t capacity, unsigned int frames)
{
    const int channels = sound.GetNumChannels();
    if (channels < 1)
        return 0;
    // Whole frames only: 1024 floats in six channels hold 170 frames, and the four floats left
    // over stay untouched.
    const size_t held = capacity / size_t(channels);
    return held < frames ? unsigned(held) : frames;
}
}

bool SampleClip::GetData(float* data, size_t capacity, unsigned int frames, unsigned int offset) const
{
    SoundHandleAPI* sound = m_Sound.operator->();
    return sound != nullptr && sound->GetData(data, FramesWithin(*sound, capacity, frames), offset);
}

bool SampleClip::SetData(const float* data, size_t capacity, unsigned int frames, unsigned int offset)
{
    SoundHandleAPI* sound = m_Sound.operator->();
    // A clip joins the modified list only after a write that succeeded.
    if (sound == nullptr || !sound->SetData(data, FramesWithin(*sound, capacity, frames), offset))
        return false;
    if (SoundManager* sounds = GetSoundManager())
        sounds->RegisterModifiedClip(*this);
    return true;
}

SoundChannel SampleClip::CreateChannel(bool paused, uint32_t startLow, uint32_t startHigh)
{
    // Opens the sound on first use where the load flags allow it. If it stays invalid, the channel
    // is checked before its delay is set.
    if (!m_Sound.IsValid())
        LoadSound();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    // The start is one 64-bit clock value in two halves, and setDelay takes the high half first.
    // Both halves zero means no scheduled start.
    if (channel.IsValid() && (startLow != 0 || startHigh != 0))
        CheckFMODResult(channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, startHigh, startLow));
    return channel;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(SampleClip)
