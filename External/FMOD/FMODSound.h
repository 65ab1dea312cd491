#pragma once

#include "External/FMOD/FMODTypes.h"
#include "External/FMOD/SampleMemory.h"
#include "External/FMOD/SoundBank.h"

#include <vector>

namespace FMOD
{
// A sound: PCM frames held in memory in the sample format they were created with (8-, 16-,
// 24-bit integer or float), decoded when the sound opens. Ogg Vorbis, MPEG audio and tracker
// modules (IT, XM, S3M, MOD; rendered once through, in stereo at 44100 Hz) are decoded into float
// frames, whatever the mode asks: a compressed sample (FMOD_CREATECOMPRESSEDSAMPLE) is held
// decoded as well. Streams (FMOD_CREATESTREAM) hold their
// whole decoded data too; the mode bit is kept for the engine's checks. A non-blocking open
// (FMOD_NONBLOCKING) is finished by the next System::update; until then the open state is
// "loading" and the sound cannot play (54).
//
// A container (the kit's sound bank, SoundBank.h, type FMOD_SOUND_TYPE_SOUNDBANK) holds no frames
// of its own and cannot play (74): its sub-sounds are opened from its bytes when first fetched,
// at once when the container was opened blocking, else by the next System::update (until then
// the sub-sound's open state is "loading"). Sub-sounds go with their container's release.
//
// An endless user stream (FMOD_OPENUSER | FMOD_CREATESTREAM of length 0xFFFFFFFF) holds a ring of
// four decode buffers instead: System::update refills it through the PCM read callback (a "not
// ready" answer waits for the next update), and the voice playing it starves, holding its place,
// while the ring is empty.
class Sound
{
public:
    FMOD_RESULT release();                                      // stops its voices first; 74 for a sub-sound
    FMOD_RESULT getLength(unsigned int* length, FMOD_TIMEUNIT unit);
    FMOD_RESULT getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits);
    FMOD_RESULT getDefaults(float* frequency, float* volume, float* pan, int* priority);
    FMOD_RESULT setDefaults(float frequency, float volume, float pan, int priority);
    FMOD_RESULT getMode(FMOD_MODE* mode);
    FMOD_RESULT setMode(FMOD_MODE mode);
    FMOD_RESULT getNumSubSounds(int* count);                    // 0 unless a container
    FMOD_RESULT getSubSound(int index, Sound** subSound);       // 37 outside 0..count-1; the opener's result
    FMOD_RESULT getOpenState(FMOD_OPENSTATE* state, unsigned int* percentBuffered, bool* starving, bool* diskBusy);
    FMOD_RESULT setLoopPoints(unsigned int start, FMOD_TIMEUNIT startUnit, unsigned int end, FMOD_TIMEUNIT endUnit);
    FMOD_RESULT getLoopPoints(unsigned int* start, FMOD_TIMEUNIT startUnit, unsigned int* end, FMOD_TIMEUNIT endUnit);
    // The bytes from offset to offset + length; the first region is all of them (data in memory
    // never wraps), the second empty. 37 beyond the data.
    FMOD_RESULT lock(unsigned int offset, unsigned int length, void** pointer1, void** pointer2, unsigned int* length1, unsigned int* length2);
    FMOD_RESULT unlock(void* pointer1, void* pointer2, unsigned int length1, unsigned int length2);
    FMOD_RESULT setUserData(void* userData);
    FMOD_RESULT getUserData(void** userData);
    FMOD_RESULT getSystemObject(System** system);

private:
    // The kit's classes work on each other's state under the system's mixer lock.
    friend class System;
    friend class Channel;
    friend class ChannelGroup;
    friend class DSP;
    friend class DSPConnection;
    friend FMOD_RESULT System_Create(System** system);
    explicit Sound(System& system);
    ~Sound();
    float Sample(unsigned int frame, int channel) const;        // -1..1 (integers scaled by 2^-(bits-1))
    unsigned int BytesPerFrame() const;
    bool Endless() const                        { return m_Reader != nullptr; }
    void Refill();                                              // an endless stream's ring, from its reader
    void EndVoices();                                           // every voice playing it
    FMOD_RESULT OpenSubSound(int index);

    System& m_System;
    FMOD_MODE m_Mode = 0;
    FMOD_SOUND_TYPE m_Type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_SOUND_FORMAT m_Format = FMOD_SOUND_FORMAT_PCM16;
    int m_Channels = 1;
    float m_Frequency = 44100.0f;
    unsigned int m_Frames = 0;
    unsigned int m_LoopStart = 0;
    unsigned int m_LoopEnd = 0;                                 // inclusive last frame
    FMOD_OPENSTATE m_OpenState = FMOD_OPENSTATE_READY;
    void* m_UserData = nullptr;
    KitBlock m_Data;                                            // the frames, through the memory callbacks (sample data)
    unsigned int m_DataBytes = 0;
    int m_Voices = 0;                                           // channels playing it
    // An endless stream: its reader, the ring's frames and how many frames went in and came out.
    FMOD_SOUND_PCMREADCALLBACK m_Reader = nullptr;
    unsigned int m_ReadFrames = 0;                              // frames per read
    uint64_t m_Written = 0;
    uint64_t m_Played = 0;
    std::vector<unsigned char> m_ReadBuffer;
    // A non-blocking open's request, kept until the update that finishes it.
    std::vector<unsigned char> m_PendingName;
    FMOD_CREATESOUNDEXINFO* m_PendingInfo = nullptr;
    // A container: its entries, its bytes until every sub-sound was fetched, and the sub-sounds
    // fetched so far (null until then). A sub-sound knows its container.
    std::vector<SoundBankEntry> m_BankEntries;
    std::vector<unsigned char> m_BankBytes;
    std::vector<Sound*> m_SubSounds;
    Sound* m_Container = nullptr;
    size_t m_SystemSlot = 0;                                    // in the system's sounds (not a sub-sound)
};
}
