#pragma once

// An audio clip: a sound loaded from the game's data (decompressed on load, kept compressed or
// streamed), or made while the game runs, whose samples then come from script callbacks
// (AudioClip.Create) or from a queue of PCM bytes another part of the engine fills.

#include "Runtime/Audio/SampleClip.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <atomic>
#include <cstdint>
#include <memory>

class MoviePlayback;
class WebDownload;

class AudioClip : public SampleClip
{
    TOLVA_DECLARE_OBJECT_CLASS(AudioClip, SampleClip, 83, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    AudioClip(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;

    float        GetLengthSec() const;
    unsigned int GetSampleCount() const;        // sample frames
    int          GetChannelCount() const;
    int          GetFrequency() const;
    bool         IsReadyToPlay();
    bool         IsLegacy() const               { return m_Legacy != nullptr; }

    SoundHandle CreateSound();
    bool        ReloadSound();
    // A clip whose samples the script's PCM reader writes: length in sample frames; false
    // (logged) for a length, channel count or frequency that is not positive or too large.
    bool CreateUserSound(const char* name, int lengthSamples, int channels, int frequency, bool stream);
    // The silent mono sound a recording fills, named "Microphone": lengthSec x frequency frames
    // of the format (16-bit or float); false (logged) when it cannot be made.
    bool CreateRecordingSound(int lengthSec, int frequency, FMOD_SOUND_FORMAT format);
    // The clip of a movie's sound: an endless stream of the movie's 16-bit frames, which the
    // playback queues as it decodes them and the kit reads through moviepcmread; false without a
    // kit or a movie sound.
    bool CreateMovieSound(MoviePlayback& playback);
    void SetMoviePlayback(MoviePlayback* playback);             // null: no movie any more
    MoviePlayback* GetMoviePlayback() const;

    // A clip of a download's sound, of the given kit audio type or (0) the one of the URL's
    // extension; false with its error for an unknown type, an MPEG download and a streamed
    // tracker. The sound is made once the download is complete (the kit does not stream).
    bool InitStream(WebDownload* download, bool stream, bool compressed, int audioType);

    // The queue of 16-bit PCM bytes a run-time clip plays (at most 65535 bytes wait).
    bool QueueAudioData(const void* bytes, uint32_t count);
    bool GetQueuedAudioData(void** destination, uint32_t count);
    void ClearQueue();

    // The kit's callbacks of a clip's sound (the clip is the sound's user data).
    static FMOD_RESULT moviepcmread(FMOD::Sound* sound, void* data, unsigned int bytes);
    static FMOD_RESULT ScriptPCMReadCallback(FMOD::Sound* sound, void* data, unsigned int bytes);
    static FMOD_RESULT ScriptPCMSetPositionCallback(FMOD::Sound* sound, int subSound, unsigned int position,
                                                              FMOD_TIMEUNIT unit);

    // The kit audio type of a URL's file extension: 14 Ogg Vorbis, 13 MPEG, 20 WAV, 10, 21, 17, 12
    // the tracker kinds, else 0.
    static int DetectAudioTypeFromExtension(const char* url);

    static int GetLiveClipCount()               { return s_LiveClips.load(); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~AudioClip() override;

private:
    // What only a clip made at run time has.
    struct LegacyClipData
    {
        int audioType = 0;
        int sampleFormat = 0;
        dynamic_array<uint8_t> queue;           // under the clip-queue lock
        bool scriptClip = false;
        int lengthSamples = 0;
        bool stream = true;
        int creationState = 3;
        ScriptingMethodMono pcmReader{};        // empty without a script object
        ScriptingMethodMono pcmSetPosition{};
        WebDownload* download = nullptr;        // retained
        bool downloadStream = false;
        bool downloadCompressed = false;
        MoviePlayback* movie = nullptr;         // the playback whose sound this clip plays
    };

    void EnsureLegacyData();
    // Clears the download's registration of this clip and releases it.
    void LetGoOfDownload();
    SoundHandle CreateDownloadSound(SoundManager& sounds);
    void InitScriptCallbacks();
    static AudioClip* ClipOfSound(FMOD::Sound* sound);

    std::unique_ptr<LegacyClipData> m_Legacy;
    static std::atomic<int> s_LiveClips;
};
