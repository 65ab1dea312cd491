#pragma once

// Plays an Ogg file of a Theora video stream and an optional Vorbis audio stream into a video
// texture, on the main thread once a frame: pages are read from the file 4096 bytes at a time,
// video packets are decoded and converted into the texture's image buffer when their time has
// come, frames already late are decoded and passed over. The clock is the real time (the time
// manager's frame time while a capture frame rate is set), advancing at most 0.1 s per call.
// Corrupt and truncated files fail cleanly: the texture keeps its last picture.

#include <ogg/ogg.h>
#include <theora/theora.h>
#include <vorbis/codec.h>

#include <cstddef>
#include <cstdint>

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
    void   Play()                               { m_Playing = true; }
    void   Pause()                              { m_Playing = false; }
    void   Stop();                              // and back to the start
    void   Rewind();
    void   SetLoop(bool loop)                   { m_Loop = loop; }
    bool   GetLoop() const                      { return m_Loop; }
    bool   IsPlaying() const                    { return m_Playing; }
    void   SetMovieTexture(BaseVideoTexture* texture) { m_Texture = texture; }
    // Seconds since playback started, by the clock rules above.
    double GetMovieTime();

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

    ogg_sync_state   m_SyncState;
    ogg_stream_state m_TheoraStream;
    theora_info      m_TheoraInfo;
    theora_comment   m_TheoraComment;
    theora_state     m_TheoraState;
    ogg_stream_state m_VorbisStream;
    vorbis_info      m_VorbisInfo;
    vorbis_comment   m_VorbisComment;

    bool   m_Started;
    bool   m_FrameReady;
    double m_FrameTime;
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
};
