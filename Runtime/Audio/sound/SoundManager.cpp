#include "Runtime/Audio/sound/SoundManager.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/SampleClip.h"
#include "Runtime/Audio/sound/SoundChecks.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/File/StreamedResource.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>
#include <vector>

namespace
{
typedef SoundHandle::Instance Instance;
typedef List<ListNode<Instance>> InstanceList;

// The kit's container type a blocking open suggests first.
const FMOD_SOUND_TYPE kSuggestedContainer = FMOD_SOUND_TYPE(8);

std::vector<Instance*> Members(const InstanceList& list)
{
    std::vector<Instance*> members;
    for (ListNode<Instance>& node : list)
        members.push_back(node.GetData());
    return members;
}
}

SoundManager::SoundManager(FMOD::System& system)
    : m_System(system)
    , m_LoadingPolled(0)
    , m_LoadedCount(0)
    , m_PendingExamined(0)
    , m_PendingKept(0)
{
    GlobalCallbacks::Get().playerQuit.Register(&OnExitPlayModeStatic);
}

SoundManager::~SoundManager()
{
    GlobalCallbacks::Get().playerQuit.Unregister(&OnExitPlayModeStatic);
    while (!m_ModifiedClips.empty())
        m_ModifiedClips.front().RemoveFromList();
    while (!m_Loading.empty())
    {
        Update();
        m_System.update();
    }
    for (Instance* instance : Members(m_Loaded))
        instance->Dispose();
    FlushDisposedSounds();
    // Channels no sound owns any more (their sound went first) end with the manager.
    while (!m_AllChannels.empty())
    {
        SoundChannelInstance* channel = m_AllChannels.front().GetData();
        TOLVA_DELETE(channel, kMemAudio);
    }
}

FMOD_RESULT SoundManager::CreateSoundInstance(Instance** out, const char* name, FMOD_MODE mode, SampleClip* clip, unsigned int length,
                                              unsigned int offset, FMOD_CREATESOUNDEXINFO* exinfo)
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, FMOD_ERR_INVALID_HANDLE);
    if (out == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    FMOD_CREATESOUNDEXINFO defaults;
    FMOD_CREATESOUNDEXINFO* info = exinfo;
    if (info == nullptr)
    {
        std::memset(&defaults, 0, sizeof(defaults));
        defaults.cbsize = sizeof(defaults);
        defaults.length = length;
        defaults.fileoffset = offset;
        if ((mode & FMOD_NONBLOCKING) == 0)
            defaults.suggestedsoundtype = kSuggestedContainer;
        info = &defaults;
    }
    const bool nonBlocking = (mode & FMOD_NONBLOCKING) != 0;
    Instance* instance = TOLVA_NEW(Instance, kMemAudio)(*this, mode, clip,
                                                        nonBlocking ? SoundHandleShared::kOpeningContainer : SoundHandleShared::kOpeningSubSound);
    info->userdata = &instance->m_UserData;
    FMOD::Sound* sound = nullptr;
    FMOD_RESULT result = m_System.createSound(name, mode, info, &sound);
    if (result == FMOD_ERR_FORMAT)
    {
        if (info == &defaults)
            defaults.suggestedsoundtype = FMOD_SOUND_TYPE_UNKNOWN;
        result = m_System.createSound(name, mode, info, &sound);
    }
    if (result != FMOD_OK)
    {
        const bool memory = (mode & (FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT | FMOD_OPENUSER)) != 0 || name == nullptr;
        ErrorString(Format("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", memory ? "(memory)" : name, FMOD_ErrorString(result)).c_str());
        TOLVA_DELETE(instance, kMemAudio);
        *out = nullptr;
        return result;
    }
    instance->m_FSB = sound;
    *out = instance;
    return FMOD_OK;
}

SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int subSoundIndex, FMOD_MODE mode, unsigned int shareFlags,
                                    SampleClip* clip, bool forbidSharing)
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, SoundHandle());
    if (!forbidSharing)
    {
        for (ListNode<Instance>& node : m_Loaded)
        {
            Instance* loaded = node.GetData();
            if (loaded->m_ResourceName == resource.m_Source && loaded->m_SubSoundIndex == subSoundIndex && loaded->m_Mode == mode &&
                (loaded->m_ShareFlags & kSoundShareable) != 0)
                return SoundHandle(loaded);
        }
    }
    // A resource's byte range is 32-bit for the kit; larger ones cannot be opened.
    if (resource.m_Size > 0xFFFFFFFFull || resource.m_Offset > 0xFFFFFFFFull)
    {
        ErrorString(Format("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", resource.m_Source.c_str(),
                           FMOD_ErrorString(FMOD_ERR_INVALID_PARAM)).c_str());
        return SoundHandle();
    }
    Instance* instance = nullptr;
    if (CreateSoundInstance(&instance, resource.m_Source.c_str(), mode, clip, unsigned(resource.m_Size), unsigned(resource.m_Offset), nullptr) != FMOD_OK)
        return SoundHandle();
    SoundHandleShared::LoadState state = SoundHandleShared::kOpeningContainer;
    if ((mode & FMOD_NONBLOCKING) == 0)
    {
        int subSounds = 0;
        CheckFMODResult(instance->m_FSB->getNumSubSounds(&subSounds));
        FMOD::Sound* subSound = nullptr;
        if (subSounds > 0)
            CheckFMODResult(instance->m_FSB->getSubSound(subSoundIndex, &subSound));
        if (subSound != nullptr)
            instance->m_Sound = subSound;
        else
        {
            instance->m_Sound = instance->m_FSB;
            instance->m_FSB = nullptr;
        }
        state = SoundHandleShared::kLoaded;
    }
    return IntegrateFMODSound(instance, resource, shareFlags, subSoundIndex, state);
}

SoundHandle SoundManager::IntegrateFMODSound(Instance* instance, const StreamedResource& resource, unsigned int shareFlags, int subSoundIndex,
                                             SoundHandleShared::LoadState state)
{
    instance->m_SubSoundIndex = subSoundIndex;
    instance->m_ShareFlags = shareFlags;
    instance->m_LoadState = state;
    instance->m_ResourceName = resource.m_Source;
    instance->m_ResourceOffset = resource.m_Offset;
    instance->m_ResourceSize = resource.m_Size;
    if (state == SoundHandleShared::kLoaded)
        m_Loaded.push_back(instance->m_ManagerNode);
    else
        m_Loading.push_back(instance->m_ManagerNode);
    return SoundHandle(instance);
}

SoundHandle SoundManager::GetHandleFromFMODSound(Instance* instance, unsigned int shareFlags, SampleClip*)
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, SoundHandle());
    if (instance == nullptr)
        return SoundHandle();
    FMOD::Sound* sound = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound;
    if (sound == nullptr)
        return SoundHandle();
    for (ListNode<Instance>& node : m_Loaded)
    {
        if (node.GetData()->m_Sound == sound)
            return SoundHandle(node.GetData());
    }
    instance->m_Sound = sound;
    instance->m_FSB = nullptr;
    return IntegrateFMODSound(instance, StreamedResource(), shareFlags, -1, SoundHandleShared::kLoaded);
}

FMOD_RESULT SoundManager::CreateSoundInternal(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, SoundHandle& out,
                                              unsigned int shareFlags, SampleClip* clip)
{
    Instance* instance = nullptr;
    const FMOD_RESULT result = CreateSoundInstance(&instance, nameOrData, mode, clip, 0, 0, exinfo);
    if (result != FMOD_OK)
    {
        out.Release();
        return result;
    }
    instance->m_Sound = instance->m_FSB;
    instance->m_FSB = nullptr;
    out = IntegrateFMODSound(instance, StreamedResource(), shareFlags, -1, SoundHandleShared::kLoaded);
    return FMOD_OK;
}

FMOD_RESULT SoundManager::PlayPaused(Instance& instance, FMOD::Channel** channel)
{
    return m_System.playSound(FMOD_CHANNEL_FREE, instance.m_Sound, true, channel);
}

void SoundManager::DisposeSound(Instance* instance)
{
    if (instance == nullptr || instance->m_Disposed)
        return;
    instance->m_ManagerNode.RemoveFromList();
    m_PendingDeletion.push_back(instance->m_ManagerNode);
    instance->m_Disposed = true;
}

void SoundManager::DynamicUnload(Instance* instance)
{
    if (instance == nullptr)
        return;
    std::vector<Instance*> ring;
    for (Instance* member = instance->GetNextClone(); member != instance; member = member->GetNextClone())
        ring.push_back(member);
    instance->Dispose();
    for (Instance* member : ring)
        member->Dispose();
}

void SoundManager::RegisterModifiedClip(SampleClip& clip)
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, );
    m_ModifiedClips.push_front(clip.GetModifiedClipNode());
}

void SoundManager::UnloadDynamicClip(SampleClip& clip)
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, );
    DynamicUnload(clip.GetSound().GetInstance());
    clip.GetModifiedClipNode().RemoveFromList();
}

void SoundManager::OnExitPlayMode()
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, );
    std::vector<SampleClip*> clips;
    for (ListNode<SampleClip>& node : m_ModifiedClips)
        clips.push_back(node.GetData());
    for (SampleClip* clip : clips)
    {
        if (clip->GetPreloadAudioData() || !clip->IsDynamicallyLoaded())
            clip->ReloadFromDisk();
        else
            clip->UnloadAudioData();
    }
}

void SoundManager::OnExitPlayModeStatic()
{
    if (SoundManager* sounds = GetSoundManager())
        sounds->OnExitPlayMode();
}

void SoundManager::UpdateChannels()
{
    for (ListNode<SoundChannelInstance>& node : m_AllChannels)
        node.GetData()->Update();
}

void SoundManager::StartPendingChannels(Instance& instance)
{
    std::vector<SoundChannelInstance*> pending;
    for (ListNode<SoundChannelInstance>& node : instance.m_PendingChannels)
        pending.push_back(node.GetData());
    bool anyLive = pending.empty();
    for (SoundChannelInstance* channel : pending)
    {
        if (channel->IsStoppedWhilePending())
        {
            channel->m_PendingNode.RemoveFromList();
            continue;
        }
        anyLive = true;
        FMOD::Channel* fmodChannel = nullptr;
        const FMOD_RESULT result = PlayPaused(instance, &fmodChannel);
        if (result == FMOD_OK)
        {
            channel->SetFMODChannel(fmodChannel);
            channel->ApplyBufferedParameters();
            channel->UpdateVolume();
            channel->UpdatePauseState();
            channel->m_PendingNode.RemoveFromList();
        }
        else if (result == FMOD_ERR_CHANNEL_ALLOC)
            WarningString("Ran out of virtual channels. Sound will not be played.");
        else if (result == FMOD_ERR_NOTREADY)
            WarningString(Format("Streaming system overload -- deferring playback. FMOD Error: %s", FMOD_ErrorString(result)).c_str());
        else
            ErrorString(Format("Sound could not be played. FMOD Error: %s", FMOD_ErrorString(result)).c_str());
    }
    if (anyLive)
    {
        instance.m_ManagerNode.RemoveFromList();
        m_Loaded.push_back(instance.m_ManagerNode);
    }
    else
        instance.Dispose();
}

void SoundManager::Update()
{
    SOUND_MAIN_THREAD_OR_RETURN(__PRETTY_FUNCTION__, );
    UpdateChannels();
    int32_t polled = 0;
    const StuckLoopGuard loadingGuard;
    for (Instance* instance : Members(m_Loading))
    {
        loadingGuard.Check(__FILE__, __LINE__);
        ++polled;
        ++instance->m_PollCount;
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandleShared::kLoaded)
            StartPendingChannels(*instance);
        else if (instance->m_LoadState == SoundHandleShared::kFailed)
            instance->Dispose();
    }
    int32_t examined = 0, kept = 0;
    for (Instance* instance : Members(m_PendingDeletion))
    {
        ++examined;
        // A sound disposed while loading is polled here until the kit settles it.
        if (instance->m_LoadState != SoundHandleShared::kLoaded && instance->m_LoadState != SoundHandleShared::kFailed)
            instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandleShared::kLoaded || instance->m_LoadState == SoundHandleShared::kFailed)
            TOLVA_DELETE(instance, kMemAudio);
        else
            ++kept;
    }
    m_LoadingPolled = polled;
    m_LoadedCount = int32_t(m_Loaded.size());
    m_PendingExamined = examined;
    m_PendingKept = kept;
}

void SoundManager::FlushDisposedSounds()
{
    const StuckLoopGuard guard;
    bool first = true;
    while (!m_PendingDeletion.empty())
    {
        guard.Check(__FILE__, __LINE__);
        if (!first)
            Thread::Sleep(0.01);
        first = false;
        Update();
        m_System.update();
    }
}

void SoundManager::GetProfilerData(int32_t words[12]) const
{
    const SoundLayerCounters& counters = GetSoundLayerCounters();
    words[0] = counters.soundHandles;
    words[1] = counters.soundInstances;
    words[2] = m_LoadingPolled;
    words[3] = m_LoadedCount;
    words[4] = m_PendingExamined;
    words[5] = m_PendingKept;
    words[6] = counters.channelWeakReferences;
    words[7] = counters.soundWeakReferences;
    words[8] = 0;
    words[9] = counters.weakRecords;
    words[10] = counters.channelRecords;
    words[11] = counters.soundRecords;
}
