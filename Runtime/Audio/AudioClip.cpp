#include "Runtime/Audio/AudioClip.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptingClasses.h"
#include "Runtime/Audio/MoviePlayback.h"
#include "Runtime/Audio/ScriptAudioBuffers.h"
#include "Runtime/Audio/sound/SoundChecks.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/WebDownload.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingThreadAttach.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <string>

namespace
{
const uint32_t kQueueBytes = 65536;          // a run-time clip's PCM queue holds less than this
const int kMostChannels = 16;                 // of a script clip, as the kit mixes

// The clip-queue lock, one for every clip.
Mutex& ClipQueueLock()
{
    static Mutex lock;
    return lock;
}

// The stored byte range of the resource, as its own record.
struct StreamedResourceFields
{
    explicit StreamedResourceFields(StreamedResource& resource) : m_Resource(resource) {}
    static const char* GetTypeString()  { return "StreamedResource"; }
    static bool MightContainPPtr()      { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Resource.m_Source, "m_Source");
        transfer.Transfer(m_Resource.m_Offset, "m_Offset");
        transfer.Transfer(m_Resource.m_Size, "m_Size");
    }
    StreamedResource& m_Resource;
};

bool AudioDisabled()
{
    const AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->IsAudioDisabled();
}

void LogNonLegacy(const char* signature, int instanceID)
{
    ErrorStringObject(Format("Trying to call %s on non-legacy AudioClip!", signature).c_str(), instanceID);
}
}

std::atomic<int> AudioClip::s_LiveClips{0};

AudioClip::AudioClip(MemLabelId label, ObjectCreationMode mode)
    : SampleClip(label, mode)
{
    ++s_LiveClips;
}

AudioClip::~AudioClip()
{
}

template<class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LoadType, "m_LoadType");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    StreamedResourceFields resource(m_Resource);
    transfer.Transfer(resource, "m_Resource");
    transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
    transfer.Align();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

void AudioClip::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!AudioDisabled() && m_Legacy == nullptr)
        ReloadSound();
}

void AudioClip::MainThreadCleanup()
{
    --s_LiveClips;
    m_Sound.Release();
    if (m_Legacy != nullptr && m_Legacy->download != nullptr)
    {
        LetGoOfDownload();
        m_Legacy->download = nullptr;
    }
    Super::MainThreadCleanup();
}

void AudioClip::LetGoOfDownload()
{
    WebDownload& download = *m_Legacy->download;
    if (download.GetAudioClip() == this)
        download.SetAudioClip(nullptr);
    download.Release();
}

void AudioClip::EnsureLegacyData()
{
    if (m_Legacy == nullptr)
        m_Legacy.reset(new LegacyClipData());
}

float AudioClip::GetLengthSec() const
{
    if (m_Legacy == nullptr || AudioDisabled())
        return m_Length;
    const SoundHandleAPI* sound = m_Sound.operator->();
    return sound != nullptr ? sound->GetLengthMS() * 0.001f : 0.0f;
}

unsigned int AudioClip::GetSampleCount() const
{
    if (m_Legacy == nullptr || AudioDisabled())
        return unsigned(double(m_Frequency) * double(m_Length));
    const SoundHandleAPI* sound = m_Sound.operator->();
    return sound != nullptr ? sound->GetLengthPCM() : 0;
}

int AudioClip::GetChannelCount() const
{
    if (m_Legacy == nullptr || AudioDisabled())
        return m_Channels;
    const SoundHandleAPI* sound = m_Sound.operator->();
    return sound != nullptr ? sound->GetNumChannels() : 0;
}

int AudioClip::GetFrequency() const
{
    if (m_Legacy == nullptr || AudioDisabled())
        return m_Frequency;
    const SoundHandleAPI* sound = m_Sound.operator->();
    return sound != nullptr ? sound->GetFrequency() : 0;
}

bool AudioClip::IsReadyToPlay()
{
    if (AudioDisabled())
        return false;
    if (m_Legacy != nullptr)
    {
        if (m_Legacy->download != nullptr && m_Legacy->creationState != 0 && !ReloadSound())
        {
            m_Legacy->creationState = 3;
            return false;
        }
        return true;
    }
    return m_Sound.GetLoadState() == SoundHandleShared::kLoaded;
}

bool AudioClip::ReloadSound()
{
    if (AudioDisabled())
        return false;
    m_Sound.Release();
    m_Sound = CreateSound();
    if (!m_Sound.IsValid())
        return false;
    if (m_Legacy != nullptr)
        m_Legacy->creationState = 0;
    return true;
}

SoundHandle AudioClip::CreateSound()
{
    if (AudioDisabled())
        return SoundHandle();
    SoundManager* sounds = GetSoundManager();
    if (m_Legacy != nullptr && m_Legacy->download != nullptr && sounds != nullptr)
        return CreateDownloadSound(*sounds);
    if (m_Legacy != nullptr && m_Legacy->movie != nullptr)
    {
        CreateMovieSound(*m_Legacy->movie);
        return m_Sound;
    }
    if (m_Legacy == nullptr || !m_Legacy->scriptClip || sounds == nullptr)
    {
        LoadSound();
        return m_Sound;
    }
    // The kit reads every frame of a sampled clip through the reader during the creation.
    FMOD_CREATESOUNDEXINFO exinfo;
    std::memset(&exinfo, 0, sizeof(exinfo));
    exinfo.cbsize = sizeof(exinfo);
    exinfo.length = unsigned(m_Channels) * unsigned(m_Legacy->lengthSamples) * sizeof(float);
    exinfo.numchannels = m_Channels;
    exinfo.defaultfrequency = m_Frequency;
    exinfo.format = FMOD_SOUND_FORMAT(m_Legacy->sampleFormat);
    exinfo.pcmreadcallback = &AudioClip::ScriptPCMReadCallback;
    exinfo.pcmsetposcallback = &AudioClip::ScriptPCMSetPositionCallback;
    exinfo.suggestedsoundtype = FMOD_SOUND_TYPE(m_Legacy->audioType);
    const FMOD_MODE mode = m_Legacy->stream ? 0x4D2 : 0x552;
    CheckFMODResult(sounds->CreateSoundInternal(GetName(), mode, &exinfo, m_Sound, 0, this));
    return m_Sound;
}

SoundHandle AudioClip::CreateDownloadSound(SoundManager& sounds)
{
    // Only a complete download: its bytes stay put from then on, and the kit copies what it keeps.
    WebDownload& download = *m_Legacy->download;
    if (!download.IsDone() || download.GetSize() == 0 || download.GetSize() > std::numeric_limits<uint32_t>::max())
        return SoundHandle();
    FMOD_CREATESOUNDEXINFO exinfo;
    std::memset(&exinfo, 0, sizeof(exinfo));
    exinfo.cbsize = sizeof(exinfo);
    exinfo.length = unsigned(download.GetSize());
    exinfo.suggestedsoundtype = FMOD_SOUND_TYPE(m_Legacy->audioType);
    const FMOD_MODE mode = FMOD_OPENMEMORY | FMOD_LOOP_NORMAL | (m_Legacy->downloadCompressed ? FMOD_CREATECOMPRESSEDSAMPLE : FMOD_CREATESAMPLE);
    SoundHandle sound;
    if (sounds.CreateSoundInternal(reinterpret_cast<const char*>(download.GetData()), mode, &exinfo, sound, 0, this) != FMOD_OK)
        return SoundHandle();
    if (const SoundHandleAPI* api = sound.operator->())
    {
        m_Channels = api->GetNumChannels();
        m_Frequency = api->GetFrequency();
    }
    return sound;
}

int AudioClip::DetectAudioTypeFromExtension(const char* url)
{
    std::string text = url != nullptr ? url : "";
    const size_t end = std::min(text.find('?'), text.find('#'));
    text = text.substr(0, end);
    const size_t dot = text.rfind('.');
    const size_t slash = text.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return 0;
    std::string extension = text.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    struct Kind
    {
        const char* extension;
        int type;
    };
    static const Kind kKinds[] = {{"ogg", 14}, {"mp2", 13}, {"mp3", 13}, {"wav", 20}, {"it", 10}, {"xm", 21}, {"s3m", 17}, {"mod", 12}};
    for (const Kind& kind : kKinds)
    {
        if (extension == kind.extension)
            return kind.type;
    }
    return 0;
}

bool AudioClip::InitStream(WebDownload* download, bool stream, bool compressed, int audioType)
{
    if (AudioDisabled() || download == nullptr)
        return false;
    EnsureLegacyData();
    const int type = audioType != 0 ? audioType : DetectAudioTypeFromExtension(download->GetUrl().c_str());
    m_Legacy->audioType = type;
    if (type == 0)
    {
        ErrorStringObject(Format("Unable to determine the audio type from the URL (%s) . Please specify the type.", download->GetUrl().c_str()).c_str(),
                          GetInstanceID());
        return false;
    }
    const bool tracker = type == 10 || type == 12 || type == 17 || type == 21;
    if (stream && tracker)
    {
        ErrorStringObject("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play.",
                          GetInstanceID());
        return false;
    }
    if (type == 13)
    {
        const std::string url = download->GetUrl().c_str();
        const size_t dot = url.rfind('.');
        ErrorStringObject(Format("Streaming of '%s' on this platform is not supported", dot != std::string::npos ? url.substr(dot + 1).c_str() : "").c_str(),
                          GetInstanceID());
        return false;
    }
    download->Retain();
    if (m_Legacy->download != nullptr)
        LetGoOfDownload();
    m_Legacy->download = download;
    download->SetAudioClip(this);
    m_Legacy->downloadStream = stream;
    m_Legacy->downloadCompressed = compressed;
    m_BitsPerSample = 16;
    ReloadSound();
    return true;
}

bool AudioClip::CreateUserSound(const char* name, int lengthSamples, int channels, int frequency, bool stream)
{
    if (AudioDisabled())
        return false;
    // The byte length is a 32-bit kit figure: refuse what does not fit rather than wrap.
    const uint64_t bytes = uint64_t(std::max(lengthSamples, 0)) * uint64_t(std::max(channels, 0)) * sizeof(float);
    if (lengthSamples < 1 || channels < 1 || channels > kMostChannels || frequency < 1 || bytes > std::numeric_limits<uint32_t>::max())
    {
        ErrorStringObject(Format("AudioClip '%s' cannot be made: %d samples of %d channels at %d Hz", name != nullptr ? name : "",
                                 lengthSamples, channels, frequency).c_str(), GetInstanceID());
        return false;
    }
    EnsureLegacyData();
    m_Sound.Release();
    m_Channels = channels;
    m_Frequency = frequency;
    m_BitsPerSample = 32;
    m_Legacy->scriptClip = true;
    m_Legacy->lengthSamples = lengthSamples;
    m_Legacy->stream = stream;
    m_Legacy->sampleFormat = FMOD_SOUND_FORMAT_PCMFLOAT;
    SetName(name != nullptr ? name : "");
    InitScriptCallbacks();
    m_Sound = CreateSound();
    if (m_Sound.IsValid())
        m_Legacy->creationState = 0;
    return true;
}

bool AudioClip::CreateMovieSound(MoviePlayback& playback)
{
    SoundManager* sounds = GetSoundManager();
    const int channels = playback.GetMovieAudioChannelCount();
    const int rate = playback.GetMovieAudioRate();
    if (AudioDisabled() || sounds == nullptr || channels < 1 || channels > kMostChannels || rate < 1)
        return false;
    EnsureLegacyData();
    m_Sound.Release();
    m_Legacy->movie = &playback;
    m_Channels = channels;
    m_Frequency = rate;
    m_BitsPerSample = 16;
    m_Legacy->sampleFormat = FMOD_SOUND_FORMAT_PCM16;
    FMOD_CREATESOUNDEXINFO exinfo;
    std::memset(&exinfo, 0, sizeof(exinfo));
    exinfo.cbsize = sizeof(exinfo);
    exinfo.length = 0xFFFFFFFFu;
    exinfo.numchannels = channels;
    exinfo.defaultfrequency = rate;
    exinfo.format = FMOD_SOUND_FORMAT_PCM16;
    exinfo.decodebuffersize = 4096;
    exinfo.pcmreadcallback = &AudioClip::moviepcmread;
    const FMOD_RESULT result = sounds->CreateSoundInternal(nullptr, 0x20004D1, &exinfo, m_Sound, 0, this);
    if (result != FMOD_OK)
    {
        ErrorStringObject(Format("The movie's sound could not be made. result=%d (%s)", int(result), FMOD_ErrorString(result)).c_str(), GetInstanceID());
        return false;
    }
    m_Legacy->creationState = 0;
    return m_Sound.IsValid();
}

void AudioClip::SetMoviePlayback(MoviePlayback* playback)
{
    EnsureLegacyData();
    m_Legacy->movie = playback;
}

MoviePlayback* AudioClip::GetMoviePlayback() const
{
    return m_Legacy != nullptr ? m_Legacy->movie : nullptr;
}

bool AudioClip::CreateRecordingSound(int lengthSec, int frequency, FMOD_SOUND_FORMAT format)
{
    SoundManager* sounds = GetSoundManager();
    const uint64_t bytesPerSample = format == FMOD_SOUND_FORMAT_PCMFLOAT ? 4 : 2;
    const uint64_t frames = uint64_t(std::max(lengthSec, 0)) * uint64_t(std::max(frequency, 0));
    if (sounds == nullptr)
        return false;
    // The byte length is a 32-bit kit figure: refuse what does not fit rather than wrap.
    if (frames == 0 || frames * bytesPerSample > std::numeric_limits<uint32_t>::max())
    {
        ErrorString(Format("Failed to create sound clip for recording: %d s at %d Hz is too long", lengthSec, frequency).c_str());
        return false;
    }
    EnsureLegacyData();
    m_Sound.Release();
    m_Channels = 1;
    m_Frequency = frequency;
    m_BitsPerSample = int(bytesPerSample * 8);
    m_Legacy->lengthSamples = int(frames);
    m_Legacy->sampleFormat = format;
    SetName("Microphone");
    FMOD_CREATESOUNDEXINFO exinfo;
    std::memset(&exinfo, 0, sizeof(exinfo));
    exinfo.cbsize = sizeof(exinfo);
    exinfo.length = unsigned(frames * bytesPerSample);
    exinfo.numchannels = 1;
    exinfo.defaultfrequency = frequency;
    exinfo.format = format;
    const FMOD_RESULT result = sounds->CreateSoundInternal(nullptr, 1104, &exinfo, m_Sound, 0, this);
    if (result != FMOD_OK)
    {
        ErrorString(Format("Failed to create sound clip for recording. result=%d (%s)", int(result), FMOD_ErrorString(result)).c_str());
        return false;
    }
    m_Legacy->creationState = 0;
    return m_Sound.IsValid();
}

void AudioClip::InitScriptCallbacks()
{
    EnsureLegacyData();
    if (GetCachedScriptingObject() == nullptr)
        return;
    const AudioScriptingClasses& classes = GetAudioScriptingClasses();
    m_Legacy->pcmReader = classes.invokePCMReaderCallback_Internal;
    m_Legacy->pcmSetPosition = classes.invokePCMSetPositionCallback_Internal;
}

bool AudioClip::QueueAudioData(const void* bytes, uint32_t count)
{
    if (m_Legacy == nullptr)
    {
        LogNonLegacy("bool AudioClip::QueueAudioData(void *, unsigned int)", GetInstanceID());
        return false;
    }
    Mutex::AutoLock lock(ClipQueueLock());
    dynamic_array<uint8_t>& queue = m_Legacy->queue;
    if (uint64_t(queue.size()) + count >= kQueueBytes)
        return false;
    const uint8_t* from = static_cast<const uint8_t*>(bytes);
    queue.insert(queue.end(), from, from + count);
    return true;
}

bool AudioClip::GetQueuedAudioData(void** destination, uint32_t count)
{
    if (m_Legacy == nullptr)
    {
        LogNonLegacy("bool AudioClip::GetQueuedAudioData(void **, unsigned int)", GetInstanceID());
        return false;
    }
    Mutex::AutoLock lock(ClipQueueLock());
    dynamic_array<uint8_t>& queue = m_Legacy->queue;
    if (queue.size() < count || destination == nullptr || *destination == nullptr)
        return false;
    std::memcpy(*destination, queue.data(), count);
    queue.erase(queue.begin(), queue.begin() + count);
    return true;
}

void AudioClip::ClearQueue()
{
    if (m_Legacy == nullptr)
    {
        LogNonLegacy("void AudioClip::ClearQueue(void)", GetInstanceID());
        return;
    }
    Mutex::AutoLock lock(ClipQueueLock());
    m_Legacy->queue.clear();
}

AudioClip* AudioClip::ClipOfSound(FMOD::Sound* sound)
{
    void* userData = nullptr;
    if (sound == nullptr || sound->getUserData(&userData) != FMOD_OK)
        return nullptr;
    SoundHandle::Instance* instance = static_cast<SoundHandle::Instance*>(UserDataOwner(userData, SoundInstanceUserDataTag()));
    return instance != nullptr ? static_cast<AudioClip*>(instance->m_Clip) : nullptr;
}

FMOD_RESULT AudioClip::moviepcmread(FMOD::Sound* sound, void* data, unsigned int bytes)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip == nullptr)
        return FMOD_RESULT(23);
    if (clip->m_Legacy == nullptr)
    {
        LogNonLegacy("static FMOD_RESULT AudioClip::moviepcmread(FMOD::Sound *, void *, unsigned int)", clip->GetInstanceID());
        return FMOD_RESULT(23);
    }
    return clip->GetQueuedAudioData(&data, bytes) ? FMOD_OK : FMOD_RESULT(54);
}

FMOD_RESULT AudioClip::ScriptPCMReadCallback(FMOD::Sound* sound, void* data, unsigned int bytes)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip == nullptr)
        return FMOD_RESULT(22);
    if (clip->m_Legacy == nullptr)
    {
        LogNonLegacy("static FMOD_RESULT AudioClip::ScriptPCMReadCallback(FMOD::Sound *, void *, unsigned int)", clip->GetInstanceID());
        return FMOD_RESULT(22);
    }
    ScriptingObjectPtr target = clip->GetCachedScriptingObject();
    if (target == nullptr || scripting_method_is_empty(clip->m_Legacy->pcmReader))
        return FMOD_OK;
    std::unique_ptr<ScriptingThreadAttachScope> attach;
    if (!Thread::CurrentThreadIsMainThread())
        attach.reset(new ScriptingThreadAttachScope());
    ScriptAudioBuffers::Arrays& arrays = GetScriptAudioBuffers().GetReaderArrays();
    Mutex::AutoLock lock(arrays.GetLock());
    // Whole requests up to the arrays' limit; a larger one is served in parts of that size.
    uint8_t* out = static_cast<uint8_t*>(data);
    size_t floats = bytes / sizeof(float);
    while (floats > 0)
    {
        const size_t part = std::min(floats, ScriptAudioBuffers::kMostFloats);
        ScriptingArrayPtr array = arrays.Get(part);
        if (array == nullptr)
            break;
        ScriptingInvocation invocation(clip->m_Legacy->pcmReader);
        invocation.object = target;
        invocation.contextInstanceID = clip->GetInstanceID();
        invocation.arguments.AddArray(array);
        ScriptingExceptionPtr exception = nullptr;
        invocation.Invoke(&exception);
        if (exception == nullptr)
            std::memcpy(out, scripting_array_element_ptr(array, 0, sizeof(float)), part * sizeof(float));
        out += part * sizeof(float);
        floats -= part;
    }
    return FMOD_OK;
}

FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(FMOD::Sound* sound, int, unsigned int position, FMOD_TIMEUNIT)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip == nullptr)
        return FMOD_RESULT(20);
    if (clip->m_Legacy == nullptr)
    {
        LogNonLegacy("static FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(FMOD::Sound *, int, unsigned int, FMOD_TIMEUNIT)",
                     clip->GetInstanceID());
        return FMOD_RESULT(20);
    }
    ScriptingObjectPtr target = clip->GetCachedScriptingObject();
    if (target == nullptr || scripting_method_is_empty(clip->m_Legacy->pcmSetPosition))
        return FMOD_OK;
    std::unique_ptr<ScriptingThreadAttachScope> attach;
    if (!Thread::CurrentThreadIsMainThread())
        attach.reset(new ScriptingThreadAttachScope());
    ScriptingInvocation invocation(clip->m_Legacy->pcmSetPosition);
    invocation.object = target;
    invocation.contextInstanceID = clip->GetInstanceID();
    invocation.arguments.AddInt(int(position));
    invocation.Invoke();
    return FMOD_OK;
}
