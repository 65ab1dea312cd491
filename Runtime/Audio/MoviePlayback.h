#pragma once

// Plays an Ogg file of a Theora video stream and an optional Vorbis audio stream into a video
// texture, on the main thread once a frame: pages are read from the file 4096 bytes at a time,
// video packets are decoded and converted into the texture's image buffer when their time has
// come, frames already late are decoded and passed over. While the channel that plays the movie's
// clip plays, the sound is decoded into 16-bit frames that go to the clip's queue 16384 bytes at
// a time, and the clock is the part of each pass's sound the channel has played (until the pass's
// sound is all queued); otherwise the clock is the real time (the time manager's frame time while a capture frame rate is set),
// advancing at most 0.1 s per call.
// Corrupt and truncated files fail cleanly: the texture keeps its last picture.

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <ogg/ogg.h>
#include <theora/theora.h>
#include <vorbis/codec.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class BaseVideoTexture;

class MoviePlayback
{
public:
    MoviePlayback();
    ~MoviePlayback();
    MoviePlayback(const MoviePlayback&) = delete;
    MoviePlayback& operator=(const MoviePlayback&) = delete;

    // Identifies the streams, reads their headers and starts the decoders; the data must stay
    // until the next load or the playback's end. False, with the decoders cleared, for data that
    // is not such a file.
    bool   LoadMovieData(const uint8_t* data, size_t size);
    // Decodes what is due now; true when a new picture reached the texture's buffer.
    bool   Update();
    void   Play();                              // and the sound's channel
    void   Pause();
    void   Stop();                              // the channel stopped, the clip's queue cleared, back to the start
    void   Rewind();
    void   SetLoop(bool loop);
    bool   GetLoop() const                      { return m_Loop; }
    bool   IsPlaying() const                    { return m_Playing; }
    void   SetMovieTexture(BaseVideoTexture* texture) { m_Texture = texture; }
    // The clip that carries the sound, and the channel that plays it (given by the source that
    // plays the clip).
    void   SetAudioClip(AudioClip* clip);
    PPtr<AudioClip> GetAudioClip() const        { return m_AudioClip; }
    // The clip let go of, no longer naming this playback as its movie. On the main thread, before
    // the playback's owner is prepared for deletion: the destructor may run on the deletion thread,
    // where looking up the clip or writing to it would race the main thread.
    void   ReleaseAudioClip();
    void   SetAudioChannel(const SoundChannel& channel);
    // Seconds since playback started, by the clock rules above.
    double GetMovieTime(bool audioPlaying);

    bool   HasDecoder() const                   { return m_TheoraDecoding || m_VorbisDecoding; }
    int    GetMovieWidth() const                { return m_TheoraDecoding ? int(m_TheoraInfo.frame_width) : 0; }
    int    GetMovieHeight() const               { return m_TheoraDecoding ? int(m_TheoraInfo.frame_height) : 0; }
    int    GetMovieAudioRate() const            { return m_VorbisDecoding ? int(m_VorbisInfo.rate) : 0; }
    int    GetMovieAudioChannelCount() const    { return m_VorbisDecoding ? m_VorbisInfo.channels : 0; }
    int    GetMovieBitrate() const;
    float  GetMovieDuration() const             { return m_Duration; }

private:
    void   Cleanup();
    int    BufferData();
    bool   IdentifyStreams();
    bool   ReadHeaders();
    void   QueuePage(ogg_page& page);
    bool   DecodeStep();
    bool   AudioPlaying() const;
    void   DecodeAudio();
    void   QueueAudio();                        // a full buffer to the clip

    ogg_sync_state   m_SyncState;
    ogg_stream_state m_TheoraStream;
    theora_info      m_TheoraInfo;
    theora_comment   m_TheoraComment;
    theora_state     m_TheoraState;
    ogg_stream_state m_VorbisStream;
    vorbis_info      m_VorbisInfo;
    vorbis_comment   m_VorbisComment;
    vorbis_dsp_state m_VorbisDSP;
    vorbis_block     m_VorbisBlock;

    bool   m_Started;
    bool   m_FrameReady;
    bool   m_LateFrame;     // a picture decoded after its time and not shown: the last one is shown at the end
    double m_FrameTime;
    int    m_AudioFill;                         // bytes in m_AudioBuffer
    bool   m_AudioReady;                        // no whole frame fits any more
    bool   m_AudioDrained;                      // this pass's sound is all in the clip's queue
    std::vector<uint8_t> m_AudioBuffer;         // interleaved signed 16-bit samples
    uint64_t m_AudioQueuedFrames;               // handed to the clip since the channel came
    uint64_t m_AudioClockBase;                  // of those, the frames before this pass's first
    bool   m_EndOfData;
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_ReadPosition;
    double m_StartTime;
    double m_LastTime;
    bool   m_Playing;
    bool   m_Loop;
    bool   m_DataLoaded;
    bool   m_VorbisDecoding;
    bool   m_VorbisStreamPresent;
    bool   m_TheoraDecoding;
    bool   m_TheoraStreamPresent;
    int    m_TheoraHeaders;
    int    m_VorbisHeaders;
    float  m_Duration;
    BaseVideoTexture* m_Texture;
    PPtr<AudioClip> m_AudioClip;
    SoundChannel m_AudioChannel;
};
