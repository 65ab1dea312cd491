#pragma once

#include "External/FMOD/FMODChannelGroup.h"
#include "External/FMOD/FMODDSP.h"
#include "External/FMOD/FMODReverb3D.h"
#include "External/FMOD/FMODSound.h"
#include "External/FMOD/FMODTypes.h"
#include "External/FMOD/ReverbBlend.h"
#include "External/FMOD/SlotList.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace FMOD
{
class AudioOutput;
struct Recording;

// Installs the allocator of every sound's sample data (before any system exists); null
// callbacks restore the C heap.
FMOD_RESULT Memory_Initialize(void* pool, int poolLength, FMOD_MEMORY_ALLOCCALLBACK alloc, FMOD_MEMORY_REALLOCCALLBACK realloc,
                              FMOD_MEMORY_FREECALLBACK free, unsigned int memoryTypeFlags);
FMOD_RESULT Debug_SetLevel(unsigned int level);
FMOD_RESULT System_Create(System** system);

// The audio kit's system: the output, the pool of virtual voices, the group tree and the unit
// graph, mixed in float by one mixer thread. The mixer thread is SDL's audio thread for the
// SDL output; for the no-sound and capture outputs System::update mixes, on the caller's thread,
// the frames its output clock owes; the manual output mixes only in mixFrames. The DSP clock
// counts the frames mixed. Every call is made on one thread (the engine's main thread); the
// mixer lock keeps the graph and the voices consistent with the mixer thread.
class System
{
public:
    FMOD_RESULT release();                                      // closes, then destroys the system
    FMOD_RESULT close();                                        // stops every voice, releases every sound, group and unit

    // Before init.
    FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output);
    FMOD_RESULT getOutput(FMOD_OUTPUTTYPE* output);
    FMOD_RESULT getNumDrivers(int* count);                      // SDL's playback devices; 1 for the other outputs
    FMOD_RESULT getDriver(int* driver);
    FMOD_RESULT setDriver(int driver);
    FMOD_RESULT getDriverCaps(int driver, unsigned int* caps, int* minFrequency, int* maxFrequency, FMOD_SPEAKERMODE* controlPanelMode);
    FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE mode);          // 1..7
    FMOD_RESULT getSpeakerMode(FMOD_SPEAKERMODE* mode);
    FMOD_RESULT setDSPBufferSize(unsigned int length, int count);   // length 16..16384 frames
    FMOD_RESULT getDSPBufferSize(unsigned int* length, int* count);
    FMOD_RESULT setSoftwareFormat(int sampleRate, FMOD_SOUND_FORMAT format, int outputChannels, int maxInputChannels, FMOD_DSP_RESAMPLER resampler);
    FMOD_RESULT getSoftwareFormat(int* sampleRate, FMOD_SOUND_FORMAT* format, int* outputChannels, int* maxInputChannels, FMOD_DSP_RESAMPLER* resampler, int* bits);
    FMOD_RESULT setSoftwareChannels(int count);                 // voices mixed audibly (before init); the rest advance silently
    FMOD_RESULT getSoftwareChannels(int* count);
    FMOD_RESULT setFileSystem(FMOD_FILE_OPENCALLBACK open, FMOD_FILE_CLOSECALLBACK close, FMOD_FILE_READCALLBACK read, FMOD_FILE_SEEKCALLBACK seek, int blockAlign);
    FMOD_RESULT setStreamBufferSize(unsigned int size, FMOD_TIMEUNIT unit);
    // Opens the output with maxChannels virtual voices. extraDriverData: the capture output's
    // file path. 60 without a driver; 59 when the output cannot be opened.
    FMOD_RESULT init(int maxChannels, unsigned int flags, void* extraDriverData);
    // The clock the no-sound and capture outputs mix by (seconds, from any start); the
    // monotonic clock when none is given.
    FMOD_RESULT setOutputClock(double (*seconds)(void* userData), void* userData);

    FMOD_RESULT setCallback(FMOD_SYSTEM_CALLBACK callback);
    FMOD_RESULT set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback);
    FMOD_RESULT set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    FMOD_RESULT get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale);
    FMOD_RESULT set3DListenerAttributes(int listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity, const FMOD_VECTOR* forward, const FMOD_VECTOR* up);
    FMOD_RESULT get3DListenerAttributes(int listener, FMOD_VECTOR* position, FMOD_VECTOR* velocity, FMOD_VECTOR* forward, FMOD_VECTOR* up);

    FMOD_RESULT getMasterChannelGroup(ChannelGroup** group);   // "FMOD master group"
    FMOD_RESULT createChannelGroup(const char* name, ChannelGroup** group);   // under the master group
    // A sound from a file name (through the file callbacks when installed), from memory
    // (FMOD_OPENMEMORY: name points at exinfo->length bytes) or a user sound (FMOD_OPENUSER:
    // exinfo gives length in frames, channels, frequency and format; the PCM read callback fills
    // it). Files and memory hold RIFF WAV data (PCM 8/16/24-bit or float), Ogg Vorbis, MPEG
    // audio, a tracker module or a container of sub-sounds (SoundBank.h); 25 for anything else.
    FMOD_RESULT createSound(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound);
    FMOD_RESULT createStream(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound);
    FMOD_RESULT createDSP(const FMOD_DSP_DESCRIPTION* description, DSP** unit);
    FMOD_RESULT createDSPByType(FMOD_DSP_TYPE type, DSP** unit);
    // A reverb in the world (see Reverb3D); the first makes the system's reverb unit ("SFX
    // Reverb", an input of the output unit, fed by every voice's reverb send).
    FMOD_RESULT createReverb(Reverb3D** reverb);
    // A voice on a free channel (FMOD_CHANNEL_FREE or reusing *channel when reuse is asked),
    // in the master group; 10 when every virtual voice is taken, 54 for a sound still opening,
    // 74 for a container.
    FMOD_RESULT playSound(FMOD_CHANNELINDEX index, Sound* sound, bool paused, Channel** channel);
    // A voice of a unit's output on a free channel, in the master group; 10 when every virtual
    // voice is taken. The voice ends when the unit is released.
    FMOD_RESULT playDSP(FMOD_CHANNELINDEX index, DSP* unit, bool paused, Channel** channel);
    FMOD_RESULT getDSPClock(unsigned int* high, unsigned int* low);
    // Reports a changed device list to the system callback (SDL's device events), ended voices
    // (end callbacks), finishes non-blocking opens, and for the no-sound and capture outputs
    // mixes what the output clock owes.
    FMOD_RESULT update();
    FMOD_RESULT getChannelsPlaying(int* count);
    FMOD_RESULT getCPUUsage(float* dsp, float* stream, float* geometry, float* update, float* total);
    // Recording, from SDL's capture devices (its audio subsystem started on first use): one
    // channel at the sound's frequency written into a sound (a user sound in memory) as the
    // device delivers it, from frame 0, wrapping when looping, ending at its end otherwise.
    FMOD_RESULT getRecordNumDrivers(int* count);
    FMOD_RESULT getRecordDriverName(int id, char* name, int length);
    // PCM16 and float frames, 8000..192000 Hz.
    FMOD_RESULT getRecordDriverCaps(int id, unsigned int* caps, int* minFrequency, int* maxFrequency);
    FMOD_RESULT recordStart(int id, Sound* sound, bool loop);  // 63 when the device cannot be opened
    FMOD_RESULT recordStop(int id);
    FMOD_RESULT isRecording(int id, bool* recording);
    FMOD_RESULT getRecordPosition(int id, unsigned int* position);   // frames
    FMOD_RESULT setUserData(void* userData);
    FMOD_RESULT getUserData(void** userData);

    // The manual output's step, also the mixer threads' entry: mixes frames into out (frames x
    // output channels interleaved floats; may be null), advancing the DSP clock.
    FMOD_RESULT mixFrames(float* out, unsigned int frames);
    int OutputChannels() const          { return m_OutputChannels; }
    int SampleRate() const              { return m_SampleRate; }

private:
    // The kit's classes work on each other's state under the system's mixer lock.
    friend class Sound;
    friend class Channel;
    friend class ChannelGroup;
    friend class DSP;
    friend class DSPConnection;
    friend class Reverb3D;
    friend FMOD_RESULT System_Create(System** system);
    System();
    ~System();
    FMOD_RESULT OpenSound(Sound& sound, const char* nameOrData, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO* exinfo);
    FMOD_RESULT OpenSoundBank(Sound& sound, const unsigned char* source, size_t sourceBytes);
    FMOD_RESULT OpenCompressedSound(Sound& sound, const unsigned char* source, size_t sourceBytes, FMOD_SOUND_TYPE suggested);
    static void FinishOpen(Sound& sound);
    void FinishPendingOpen(Sound& sound);                       // a non-blocking open's request, now
    FMOD_RESULT OpenEndlessStream(Sound& sound, const FMOD_CREATESOUNDEXINFO& exinfo);
    FMOD_RESULT ReadFile(const char* name, const FMOD_CREATESOUNDEXINFO* exinfo, std::vector<unsigned char>& bytes);
    void MixBlock(float* out, unsigned int frames);
    // Marks the voices beyond the real-voice limit virtual: by priority (lower first), then by
    // audibility (louder first), then by channel index.
    void RankVoices(unsigned int frames);
    void ReportEndedVoices();
    void EndVoice(Channel& channel);                            // main thread, mixer lock not held
    void ForgetGroup(ChannelGroup* group);
    void EndUnitVoices(const DSP* unit);                        // main thread, mixer lock not held
    void ForgetSound(Sound* sound);
    void ForgetReverb(Reverb3D* reverb);
    // The reverb unit's settings from the active reverbs at listener 0, which the voices' sends follow.
    void UpdateReverb();
    // This block's send buffer (frames x output channels), or null while no reverb is heard.
    float* ReverbSend(unsigned int frames);
    // The send gain of a voice at a channel reverb level (mB): 0 while no reverb is heard.
    float ReverbSendGain(int room) const;
    static FMOD_RESULT ReadReverbSend(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int inChannels, int outChannels);
    int SpeakerChannels() const;
    bool StartRecordSubsystem();
    Recording* RecordingOf(int id) const;
    void PumpDeviceEvents();                                    // FMODDeviceEvents.cpp
    void StopRecordings();                                      // every recording, and the capture subsystem
    void ForgetRecordedSound(const Sound* sound);               // its recordings write no more
    static void Record(void* recording, unsigned char* stream, int length);   // SDL's capture thread

    std::recursive_mutex m_MixLock;
    std::unique_ptr<AudioOutput> m_Output;
    FMOD_OUTPUTTYPE m_OutputType = FMOD_OUTPUTTYPE_AUTODETECT;
    FMOD_SPEAKERMODE m_SpeakerMode = FMOD_SPEAKERMODE_STEREO;
    bool m_Initialized = false;
    int m_Driver = 0;
    int m_SampleRate = 48000;
    int m_OutputChannels = 2;
    int m_MaxInputChannels = 8;
    FMOD_SOUND_FORMAT m_Format = FMOD_SOUND_FORMAT_PCM16;
    FMOD_DSP_RESAMPLER m_Resampler = FMOD_DSP_RESAMPLER_LINEAR;
    unsigned int m_BufferLength = 1024;
    int m_BufferCount = 4;
    int m_SoftwareChannels = 64;
    FMOD_FILE_OPENCALLBACK m_FileOpen = nullptr;
    FMOD_FILE_CLOSECALLBACK m_FileClose = nullptr;
    FMOD_FILE_READCALLBACK m_FileRead = nullptr;
    FMOD_FILE_SEEKCALLBACK m_FileSeek = nullptr;
    double (*m_Clock)(void*) = nullptr;
    void* m_ClockUserData = nullptr;
    double m_ClockStart = -1.0;
    FMOD_SYSTEM_CALLBACK m_Callback = nullptr;
    FMOD_3D_ROLLOFFCALLBACK m_Rolloff = nullptr;
    float m_DopplerScale = 1.0f, m_DistanceFactor = 1.0f, m_RolloffScale = 1.0f;
    FMOD_VECTOR m_ListenerPosition = {0, 0, 0}, m_ListenerVelocity = {0, 0, 0};
    FMOD_VECTOR m_ListenerForward = {0, 0, 1}, m_ListenerUp = {0, 1, 0};
    void* m_UserData = nullptr;
    uint64_t m_DSPClock = 0;
    uint64_t m_LastBlockClock = ~0ull;                          // the start of the block mixed last
    std::vector<Channel*> m_Channels;                          // the virtual voices
    SlotList<ChannelGroup, &ChannelGroup::m_Slot> m_Groups;     // every group, the master first
    std::vector<ChannelGroup*> m_HistoryGroups;                 // the groups whose history is kept
    SlotList<DSP, &DSP::m_UnitSlot> m_Units;
    SlotList<Sound, &Sound::m_SystemSlot> m_Sounds;             // in creation order
    DSP* m_Root = nullptr;                                      // the output unit; the master group's head feeds it
    ChannelGroup* m_Master = nullptr;
    std::vector<float> m_Scratch;
    std::vector<float> m_Scratch3D;                             // one voice's block while a reverb hears it (mixer side)
    std::vector<float> m_ScratchVirtual;                        // the block virtual voices advance into (mixer side)
    std::vector<Channel*> m_Ranked;                             // the voices of this block, most important first (mixer side)
    SlotList<Reverb3D, &Reverb3D::m_Index> m_Reverbs;           // in creation order
    ReverbBlend m_ReverbBlend;                                  // of m_Reverbs' slots at the listener's position
    DSP* m_ReverbUnit = nullptr;
    DSP* m_ReverbFeed = nullptr;                                // plays the previous block's sends into the reverb unit
    std::vector<float> m_ReverbSends[2];                        // filled this block, and read (the previous block's)
    int m_SendIndex = 0;
    bool m_ReverbHeard = false;
    std::vector<Recording*> m_Recordings;
    bool m_RecordSubsystem = false;
};
}
