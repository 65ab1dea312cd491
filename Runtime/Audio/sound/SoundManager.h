#pragma once

#include "External/FMOD/FMODTypes.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Containers/ListElement.h"

#include <cstdint>

struct StreamedResource;

// Owns every kit sound and kit channel the engine makes, hands out handles to them, and releases
// kit objects only when safe. Made by the audio manager once the kit runs, on its kit system.
// Main thread only.
class SoundManager
{
public:
    explicit SoundManager(FMOD::System& system);
    ~SoundManager();                            // waits for loading sounds, flushes every sound

    // A handle to the resource's sound: a loaded shareable one of the same resource, sub-sound
    // and mode unless sharing is forbidden, else a new one. Empty when the kit cannot open it.
    SoundHandle GetHandle(const StreamedResource& resource, int subSoundIndex, FMOD_MODE mode, unsigned int shareFlags,
                          SampleClip* clip, bool forbidSharing);
    // A loaded sound from a name or memory the caller's record describes.
    FMOD_RESULT CreateSoundInternal(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, SoundHandle& out,
                                    unsigned int shareFlags, SampleClip* clip);
    SoundHandle GetHandleFromFMODSound(SoundHandle::Instance* instance, unsigned int shareFlags, SampleClip* clip);
    SoundHandle IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource, unsigned int shareFlags,
                                   int subSoundIndex, SoundHandleShared::LoadState state);
    // A new instance whose container is the kit sound made from name; 37 for a null out.
    FMOD_RESULT CreateSoundInstance(SoundHandle::Instance** out, const char* name, FMOD_MODE mode, SampleClip* clip,
                                    unsigned int length, unsigned int offset, FMOD_CREATESOUNDEXINFO* exinfo);
    // Plays the instance's sound on a free kit channel, paused; the kit's result.
    FMOD_RESULT PlayPaused(SoundHandle::Instance& instance, FMOD::Channel** channel);

    void DisposeSound(SoundHandle::Instance* instance);     // to the pending-deletion list
    void DynamicUnload(SoundHandle::Instance* instance);    // it and its clone ring
    // The clips whose data changed while the game runs (set, or loaded on demand): a clip joins
    // at the front; unloading it disposes its sound with the clone ring and takes it out. When
    // play ends (the player quits) each is read again from its file, or, loaded on demand,
    // unloaded.
    void RegisterModifiedClip(SampleClip& clip);
    void UnloadDynamicClip(SampleClip& clip);
    void OnExitPlayMode();
    void Update();                              // channels, loading sounds, pending deletions
    void FlushDisposedSounds();                 // until nothing is pending deletion

    // The statistics words 6..17 of the audio statistics record.
    void GetProfilerData(int32_t words[12]) const;

    FMOD::System& GetSystem() const             { return m_System; }
    void AddChannel(SoundChannelInstance& channel)  { m_AllChannels.push_back(channel.m_ManagerNode); }
    size_t GetLoadingCount() const              { return m_Loading.size(); }
    size_t GetLoadedCount() const               { return m_Loaded.size(); }
    size_t GetPendingDeletionCount() const      { return m_PendingDeletion.size(); }

private:
    static void OnExitPlayModeStatic();
    void UpdateChannels();
    void StartPendingChannels(SoundHandle::Instance& instance);

    FMOD::System& m_System;
    List<ListNode<SoundChannelInstance>> m_AllChannels;
    List<ListNode<SoundHandle::Instance>> m_Loading;
    List<ListNode<SoundHandle::Instance>> m_Loaded;
    List<ListNode<SoundHandle::Instance>> m_PendingDeletion;
    List<ListNode<SampleClip>> m_ModifiedClips;
    int32_t m_LoadingPolled;
    int32_t m_LoadedCount;
    int32_t m_PendingExamined;
    int32_t m_PendingKept;
};
