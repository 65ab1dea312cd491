#pragma once

#include "External/FMOD/FMODTypes.h"
#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/Audio/sound/SoundWeakPtr.h"
#include "Runtime/Containers/ListElement.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

class SampleClip;
class SoundChannel;
class SoundChannelInstance;
class SoundManager;

namespace SoundHandleShared
{
enum LoadState
{
    kNone = 0,
    kOpeningContainer = 1,
    kOpeningSubSound = 2,
    kLoaded = 3,
    kFailed = 4,
};
}

// Share flags of a sound instance.
enum
{
    kSoundShareable = 1 << 0,           // later requests for the same resource may share it
    kSoundInstancePerChannel = 1 << 1,  // every simultaneous channel needs its own instance
};

// The public face of a loaded kit sound (a SoundHandle's operator->). The length, channel and
// frequency queries answer 0 unless the sound is loaded.
class SoundHandleAPI
{
public:
    SoundHandleShared::LoadState GetLoadState() const;
    unsigned int GetLengthPCM() const;          // sample frames
    float        GetLengthMS() const;
    int          GetNumChannels() const;
    int          GetFrequency() const;
    // Float samples into / out of the sound's PCM data at a sample-frame offset; false (logged)
    // for streams, compressed and shared sounds, and when the kit refuses the lock.
    bool SetData(const float* data, unsigned int sampleCount, unsigned int offset);
    bool GetData(float* data, unsigned int sampleCount, unsigned int offset) const;
    FMOD::Sound* GetFMODSound() const;

protected:
    SoundHandleAPI() {}
    ~SoundHandleAPI() {}
};

// A reference-counted handle to a loaded sound, shared by every handle that refers to it. It
// reads as empty once the sound is disposed. Dropping the last handle of a sound that finished
// loading (or failed) disposes it.
class SoundHandle
{
public:
    class Instance;

    SoundHandle()                               : m_Record(nullptr) { CountHandle(1); }
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();

    void            Release()                   { *this = SoundHandle(); }
    bool            IsValid() const             { return GetInstance() != nullptr; }
    SoundHandleAPI* operator->() const;         // null when empty
    Instance*       GetInstance() const;
    SoundHandleShared::LoadState GetLoadState() const;  // kNone when empty
    // A new channel of the sound: empty for an empty handle or a failed sound.
    SoundChannel    CreateChannel(bool paused);

private:
    static void CountHandle(int change);
    SoundWeakRecord* m_Record;
};

// One loaded kit sound (main thread only).
class SoundHandle::Instance : public SoundHandleAPI
{
public:
    Instance(SoundManager& manager, FMOD_MODE mode, SampleClip* clip, SoundHandleShared::LoadState state);
    ~Instance();                                // stops its channels, releases the kit sound

    void          UpdateLoadState();            // polls a loading sound's kit open state
    // A channel playing this sound; may re-point handle to a clone (share bit 1).
    SoundChannel  CreateChannel(SoundHandle& handle, bool paused);
    void          Dispose();                    // stops its channels; pending deletion
    void          ReleaseIfNotReferenced();     // disposes when no handle is left and it is settled
    void          JoinCloneRing(Instance& other);
    void          LeaveCloneRing();
    Instance*     GetNextClone() const          { return m_CloneNext; }
    bool          IsDisposed() const            { return m_Disposed; }

    ListNode<Instance> m_ManagerNode;           // in one of the manager's lists
    SoundUserDataGeneric m_UserData;
    int m_SubSoundIndex;
    List<ListNode<SoundChannelInstance>> m_Channels;
    FMOD::Sound* m_FSB;                         // the container opened first, or null
    FMOD::Sound* m_Sound;                       // what plays
    SoundHandleShared::LoadState m_LoadState;
    FMOD_MODE m_Mode;
    SampleClip* m_Clip;
    unsigned int m_ShareFlags;
    TolvaStr m_ResourceName;
    uint64_t m_ResourceOffset;
    uint64_t m_ResourceSize;
    List<ListNode<SoundChannelInstance>> m_PendingChannels;
    unsigned int m_PollCount;
    bool m_Disposed;
    SoundWeakRecord* m_Record;
    SoundManager& m_Manager;

private:
    void DetachRecord();
    SoundChannel PlayOnNewChannel(SoundHandle& handle, bool paused);
    Instance* m_ClonePrev;
    Instance* m_CloneNext;
};
