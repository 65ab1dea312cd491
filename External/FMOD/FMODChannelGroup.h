#pragma once

#include "External/FMOD/FMODTypes.h"
#include "External/FMOD/SlotList.h"

#include <string>
#include <vector>

namespace FMOD
{
// A node of the group tree. Its head unit (getDSPHead) is the group's top: units added with
// addDSP go below the head, above the mix unit where the group's voices and the heads of its
// sub-groups meet. The group's volume and mute apply at the head.
class ChannelGroup
{
public:
    FMOD_RESULT release();                                      // its voices and sub-groups move to its parent
    FMOD_RESULT addGroup(ChannelGroup* group);                  // re-parents group under this one
    FMOD_RESULT addDSP(DSP* unit, DSPConnection** connection);  // unit goes directly below the head
    FMOD_RESULT getDSPHead(DSP** head);
    FMOD_RESULT getParentGroup(ChannelGroup** parent);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setPitch(float pitch);
    FMOD_RESULT getPitch(float* pitch);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT getMute(bool* mute);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT getNumGroups(int* count);
    FMOD_RESULT getGroup(int index, ChannelGroup** group);
    FMOD_RESULT getNumChannels(int* count);
    FMOD_RESULT getChannel(int index, Channel** channel);
    FMOD_RESULT getName(char* name, int length);
    // The last output of the group's head: count frames per channel, the newest last. The master
    // group keeps a history of its output from the start; another group from its first call to
    // this or getSpectrum, until then only its last block is known and older frames read 0.
    FMOD_RESULT getWaveData(float* data, int count, int channel);
    // The magnitudes of the last 2 x count frames of a channel weighed by the window, count bins
    // from 0 Hz up to half the output rate (count a power of two, 64..8192); a sine of amplitude a
    // on a bin reads a there. Starts the history as getWaveData does.
    FMOD_RESULT getSpectrum(float* spectrum, int count, int channel, FMOD_DSP_FFT_WINDOW window);
    FMOD_RESULT setUserData(void* userData);
    FMOD_RESULT getUserData(void** userData);

private:
    // The kit's classes work on each other's state under the system's mixer lock.
    friend class System;
    friend class Sound;
    friend class Channel;
    friend class DSP;
    friend class DSPConnection;
    friend FMOD_RESULT System_Create(System** system);
    ChannelGroup(System& system, const char* name);
    ~ChannelGroup();
    void Detach();
    static bool VoiceBefore(const Channel* a, const Channel* b);   // by channel index
    void AddVoice(Channel* channel);                            // into m_Voices at its index
    void RemoveVoice(Channel* channel);
    void KeepHistory();                                         // from now on, every block
    void UpdateHeadVolume();
    void RecordHistory(uint64_t blockClock);                    // mixer side: the head's block into the history, once asked for
    void ReadHistory(float* data, int count, int channel) const;

    static const unsigned int kHistoryFrames = 16384;

    System& m_System;
    std::string m_Name;
    ChannelGroup* m_Parent = nullptr;
    size_t m_Slot = 0;                                          // in the system's groups
    size_t m_SiblingSlot = 0;                                   // in the parent's groups
    SlotList<ChannelGroup, &ChannelGroup::m_SiblingSlot> m_Groups;
    std::vector<Channel*> m_Voices;                             // live voices in the group, by channel index
    DSP* m_Head = nullptr;
    DSP* m_Mix = nullptr;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Mute = false;
    bool m_Paused = false;
    void* m_UserData = nullptr;
    bool m_HistoryWanted = false;
    std::vector<float> m_History;                               // kHistoryFrames x output channels, a ring; empty until asked
    unsigned int m_HistoryEnd = 0;                              // the ring's next frame
};
}
