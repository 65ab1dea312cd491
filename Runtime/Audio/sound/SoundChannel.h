#pragma once

#include "External/FMOD/FMODTypes.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/Audio/sound/SoundWeakPtr.h"
#include "Runtime/Containers/ListNode.h"

// What plays a channel (the audio source): told when the channel goes away, and asked for the
// channel's distance attenuation by the kit's rolloff callback.
class ISoundChannelOwner
{
public:
    virtual void OnChannelGone(SoundChannelInstance& channel) = 0;
    virtual float GetDistanceAttenuation() const = 0;

protected:
    ~ISoundChannelOwner() {}
};

// One voice. It may exist before its kit channel (the sound is still loading, or streaming was
// not ready): every setting is kept in the parameter buffer and applied in a fixed order when the
// kit channel arrives. Destroyed by the kit's end report, by its sound's destruction, or as a
// pending channel that was stopped. Main thread only.
class SoundChannelInstance
{
public:
    // The last value given to each setter and, while there is no kit channel, its dirty mark.
    struct ParameterBuffer
    {
        enum Dirty : uint32_t
        {
            kPan = 1 << 0, kPositionPCM = 1 << 1, kPositionMS = 1 << 2, kPriority = 1 << 3, kReverb = 1 << 4,
            kMute = 1 << 5, kLoop = 1 << 6, kAny = 1 << 7, kPosition = 1 << 8, kVelocity = 1 << 9,
            kConeOrientation = 1 << 10, kDoppler = 1 << 11, kMinMaxDistance = 1 << 12, kPanLevel = 1 << 13,
            kSpread = 1 << 14, kCallback = 1 << 15, kChannelGroup = 1 << 16,
            kDelayHigh = 1 << 17,       // + delay type
            kDelayLow = 1 << 21,        // + delay type
        };
        // Applies the marked values in the fixed order and clears the marks; only when kAny is set.
        void Apply(FMOD::Channel* channel);
        void Mark(uint32_t dirty)               { m_Dirty |= dirty | kAny; }

        FMOD_VECTOR position = {0, 0, 0};
        FMOD_VECTOR velocity = {0, 0, 0};
        FMOD_VECTOR coneOrientation = {0, 0, 1};
        float insideConeAngle = 360.0f, outsideConeAngle = 360.0f, outsideVolume = 1.0f;
        float dopplerLevel = 1.0f;
        float minDistance = 1.0f, maxDistance = 10000.0f;
        float panLevel = 1.0f;
        float spread = 0.0f;
        FMOD_CHANNEL_CALLBACK callback = nullptr;
        FMOD::ChannelGroup* channelGroup = nullptr;
        unsigned int delayHigh[FMOD_DELAYTYPE_MAX] = {};
        unsigned int delayLow[FMOD_DELAYTYPE_MAX] = {};
        float pan = 0.0f;
        unsigned int positionPCM = 0;
        unsigned int positionMS = 0;
        int priority = 128;
        FMOD_REVERB_CHANNELPROPERTIES reverb = {0, 0, 0, nullptr};
        bool mute = false;
        bool loop = false;
        uint32_t m_Dirty = 0;
    };

    SoundChannelInstance(SoundManager& manager, const SoundHandle& sound, bool paused);
    ~SoundChannelInstance();                    // tells the owner; every SoundChannel reads empty

    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity);   // null keeps a value
    FMOD_RESULT set3DConeOrientation(FMOD_VECTOR* orientation);
    FMOD_RESULT get3DConeOrientation(FMOD_VECTOR* orientation);     // the buffered value, then the kit's
    FMOD_RESULT set3DDopplerLevel(float level);
    FMOD_RESULT set3DMinMaxDistance(float minDistance, float maxDistance);   // the kit gets 0 <= min <= max
    FMOD_RESULT set3DPanLevel(float level);     // the kit gets 0..1
    FMOD_RESULT set3DSpread(float spread);      // the kit gets 0..360
    FMOD_RESULT setChannelGroup(FMOD::ChannelGroup* group);
    FMOD_RESULT setDelay(FMOD_DELAYTYPE type, unsigned int high, unsigned int low);
    FMOD_RESULT getDelay(FMOD_DELAYTYPE type, unsigned int* high, unsigned int* low) const;  // buffered
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT setPan(float pan);
    FMOD_RESULT setPriority(int priority);
    FMOD_RESULT setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties);
    FMOD_RESULT getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties);
    FMOD_RESULT setCallback(FMOD_CHANNEL_CALLBACK callback);
    FMOD_RESULT SetPositionPCM(unsigned int position);  // "not ready" keeps it pending
    FMOD_RESULT GetPositionPCM(unsigned int* position) const;
    FMOD_RESULT SetPositionMS(unsigned int position);
    FMOD_RESULT SetLoop(bool loop);
    bool        isPlaying() const;
    void        Stop();
    void        SetVolumeFactor(int index, float factor);   // 0..3; the kit volume is their product
    void        SetFourthFactorEnabled(bool enabled);
    float       GetMixVolume() const;
    void        SetPitch(float pitch);
    void        SetPaused(bool paused);
    bool        GetPaused() const               { return m_Paused; }
    void        SetSecondPause(bool paused);
    void        SetOwner(ISoundChannelOwner* owner)         { m_Owner = owner; }
    ISoundChannelOwner* GetOwner() const        { return m_Owner; }
    void        UpdateVolume();
    void        UpdatePitch();
    void        UpdatePauseState();
    void        SetFMODChannel(FMOD::Channel* channel);
    void        ApplyBufferedParameters();
    void        Update();                       // retries pending positions
    FMOD::Channel* GetFMODChannel() const       { return m_FMODChannel; }
    bool        IsStoppedWhilePending() const   { return m_StoppedWhilePending; }
    const ParameterBuffer& GetBuffer() const    { return m_Buffer; }
    SoundWeakRecord* GetRecord() const          { return m_Record; }
    const SoundHandle& GetSound() const         { return m_Sound; }

    ListNode<SoundChannelInstance> m_SoundNode;     // in the sound's channel list
    ListNode<SoundChannelInstance> m_PendingNode;   // in the sound's pending list
    ListNode<SoundChannelInstance> m_ManagerNode;   // in the manager's list of every channel

private:
    ParameterBuffer m_Buffer;
    SoundUserDataGeneric m_UserData;
    FMOD::Channel* m_FMODChannel;
    SoundHandle m_Sound;
    float m_VolumeFactors[4];
    float m_Pitch;
    float m_BaseFrequency;
    bool m_Paused;
    bool m_SecondPause;
    bool m_StoppedWhilePending;
    bool m_FourthFactorOn;
    bool m_PositionPCMPending;
    bool m_PositionMSPending;
    ISoundChannelOwner* m_Owner;
    SoundWeakRecord* m_Record;
};

// A weak handle to a channel instance: empty once the voice is gone.
class SoundChannel
{
public:
    SoundChannel()                              : m_Record(nullptr) {}
    explicit SoundChannel(SoundChannelInstance* instance);
    SoundChannel(const SoundChannel& other);
    SoundChannel& operator=(const SoundChannel& other);
    ~SoundChannel();

    static SoundChannel Create(SoundManager& manager, const SoundHandle& sound, bool paused);
    SoundChannelInstance* operator->() const;   // null when empty
    bool IsValid() const                        { return operator->() != nullptr; }

private:
    SoundWeakRecord* m_Record;
};

// The kit's channel callback: destroys the channel instance the kit ended (type 0).
FMOD_RESULT FMODChannelCallback(FMOD::Channel* channel, FMOD_CHANNEL_CALLBACKTYPE type, void* data1, void* data2);
