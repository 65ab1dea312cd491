#pragma once

#include "External/FMOD/FMODTypes.h"

namespace FMOD
{
// A voice: a sound playing into a channel group. Channel objects are the system's pool of
// virtual voices and outlive their voices; a call on a channel whose voice has ended answers
// FMOD_ERR_INVALID_HANDLE (36). The end of a voice is reported by the end callback on the
// caller's thread: at once inside stop(), and inside System::update for voices that ran out or
// reached their end delay while mixing.
class Channel
{
public:
    FMOD_RESULT stop();
    FMOD_RESULT isPlaying(bool* playing);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT setVolume(float volume);                        // linear, 0 upwards
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setFrequency(float frequency);                  // playback rate in Hz; the sound's default at start
    FMOD_RESULT getFrequency(float* frequency);
    FMOD_RESULT setPan(float pan);                              // -1 left .. 1 right
    FMOD_RESULT getPan(float* pan);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT getMute(bool* mute);
    FMOD_RESULT setPriority(int priority);                      // 0 most important .. 256
    FMOD_RESULT getPriority(int* priority);
    FMOD_RESULT setMode(FMOD_MODE mode);                        // the loop bits
    FMOD_RESULT getMode(FMOD_MODE* mode);
    FMOD_RESULT setPosition(unsigned int position, FMOD_TIMEUNIT unit);   // 37 beyond the sound's length
    FMOD_RESULT getPosition(unsigned int* position, FMOD_TIMEUNIT unit);
    // DSP-clock delays: start (the voice is silent until the clock), end (the voice ends at the
    // clock), pause (the voice pauses at the clock). 0 and 0 clear a delay.
    FMOD_RESULT setDelay(FMOD_DELAYTYPE type, unsigned int high, unsigned int low);
    FMOD_RESULT getDelay(FMOD_DELAYTYPE type, unsigned int* high, unsigned int* low);
    FMOD_RESULT setChannelGroup(ChannelGroup* group);           // null: the master group
    FMOD_RESULT getChannelGroup(ChannelGroup** group);
    FMOD_RESULT setCallback(FMOD_CHANNEL_CALLBACK callback);
    FMOD_RESULT setUserData(void* userData);
    FMOD_RESULT getUserData(void** userData);
    FMOD_RESULT getCurrentSound(Sound** sound);
    FMOD_RESULT getIndex(int* index);
    FMOD_RESULT setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties);
    FMOD_RESULT getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties);
    // 3D attributes, kept for the spatial mix of 3D sounds (FMOD_3D).
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity);
    FMOD_RESULT get3DAttributes(FMOD_VECTOR* position, FMOD_VECTOR* velocity);
    // The sound's cone: its axis in world space ((0, 0, 1) at start; a zero axis has no cone),
    // and its inside and outside angles in degrees (0 <= inside <= outside <= 360; 360 and 360
    // at start) with the gain beyond the outside angle (0..1; 1 at start). The gain is 1 within
    // half the inside angle of the axis, the outside volume beyond half the outside angle, and
    // linear in the angle between.
    FMOD_RESULT set3DConeOrientation(FMOD_VECTOR* orientation);
    FMOD_RESULT get3DConeOrientation(FMOD_VECTOR* orientation);
    FMOD_RESULT set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    FMOD_RESULT set3DDopplerLevel(float level);
    FMOD_RESULT set3DMinMaxDistance(float minDistance, float maxDistance);
    FMOD_RESULT get3DMinMaxDistance(float* minDistance, float* maxDistance);
    FMOD_RESULT set3DPanLevel(float level);
    FMOD_RESULT get3DPanLevel(float* level);
    FMOD_RESULT set3DSpread(float angle);

private:
    // The kit's classes work on each other's state under the system's mixer lock.
    friend class System;
    friend class Sound;
    friend class ChannelGroup;
    friend class DSP;
    friend class DSPConnection;
    friend FMOD_RESULT System_Create(System** system);
    Channel() = default;
    bool Live() const                   { return m_Sound != nullptr || m_Unit != nullptr; }
    // Adds the voice's next frames into the block (frames x channels, starting at blockClock).
    void Mix(float* block, unsigned int frames, int channels, uint64_t blockClock, float outputRate);
    void MixVoice(float* block, unsigned int frames, int channels, uint64_t blockClock, float outputRate);
    // An endless stream's frames first..last of the block from its ring, while the ring has them.
    void MixStream(float* block, unsigned int first, unsigned int last, int channels, double step, float left, float right, float gain);
    void Start(System& system, Sound& sound, ChannelGroup* group, int index);
    // A voice whose samples are a unit's output (the unit processes an empty input).
    void StartUnit(System& system, DSP& unit, ChannelGroup* group, int index);
    void Reset(System& system, ChannelGroup* group, int index, float frequency, FMOD_MODE mode);
    void JoinGroup(ChannelGroup* group);                        // out of its group's voices, into group's (null: none)
    // The spatial state of a 3D voice from its attributes and listener 0: the distance
    // attenuation (the system's rolloff callback when set) times the cone's gain, the listener-relative pan and the
    // doppler factor. Run on the caller's thread (the main thread) by update and by the 3D
    // setters, so the rolloff callback never runs on the mixer thread; the mix reads the result.
    void Update3D();
    float ConeGain(const FMOD_VECTOR& fromListener, float distance) const;   // fromListener: source minus listener
    float Audibility() const;           // the level it reaches the output at, for the real-voice ranking

    System* m_System = nullptr;
    Sound* m_Sound = nullptr;
    DSP* m_Unit = nullptr;              // a unit played as the voice, instead of a sound
    ChannelGroup* m_Group = nullptr;
    int m_Index = 0;
    double m_Position = 0.0;            // frames into the sound
    float m_Volume = 1.0f;
    float m_Frequency = 44100.0f;
    float m_Pan = 0.0f;
    int m_Priority = 128;
    FMOD_MODE m_Mode = 0;
    bool m_Paused = false;
    bool m_Mute = false;
    bool m_Ended = false;               // ran out while mixing: reported by the next update
    unsigned int m_Delay[FMOD_DELAYTYPE_MAX][2] = {};
    FMOD_CHANNEL_CALLBACK m_Callback = nullptr;
    void* m_UserData = nullptr;
    FMOD_REVERB_CHANNELPROPERTIES m_Reverb = {0, 0, 0, nullptr};
    FMOD_VECTOR m_Position3D = {0, 0, 0};
    FMOD_VECTOR m_Velocity3D = {0, 0, 0};
    FMOD_VECTOR m_ConeOrientation = {0, 0, 1};
    float m_ConeInside = 360.0f, m_ConeOutside = 360.0f, m_ConeOutsideVolume = 1.0f;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f, m_MaxDistance = 10000.0f;
    float m_PanLevel = 1.0f;
    float m_Spread = 0.0f;
    float m_Attenuation3D = 1.0f;       // Update3D's results: distance rolloff times the cone's gain
    float m_DirectionPan3D = 0.0f;
    float m_Doppler3D = 1.0f;
    float m_ReverbSend = 0.0f;          // the gain of the voice's reverb send, set by the system's update
    bool m_Virtual = false;             // beyond the real-voice limit this block: advances unheard
};
}
