/*
 * Plays an Ogg movie held in memory: Theora pictures go to a video texture and Vorbis sound to the
 * queue of an audio clip. LoadMovieData finds the streams, reads their headers and readies the
 * decoders. Update then runs DecodeStep, which turns bytes into pages, packets and finally one
 * waiting picture and one buffer of sound. GetMovieTime tells when the picture is due, by the
 * audio channel while that is usable and by real time otherwise. The movie bytes are not copied,
 * so they must stay valid while loaded, and a rewind loads the same bytes again.
 */
#include "Runtime/Audio/MoviePlayback.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Video/BaseVideoTexture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
const size_t kReadBytes = 4096;               // handed to the page reader per buffering pass
const int kDefaultTheoraBitrate = 500000;
const double kLargestClockStep = 0.1;         // seconds the clock may advance per call
const int kAudioBufferBytes = 16384;          // handed to the clip's queue at once

// The real time, or the frame time while a capture frame rate is set.
double Now()
{
    if (const TimeManager* time = GetTimeManager())
        return time->GetCaptureFramerate() > 0 ? time->GetCurTime() : time->GetRealtime();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The value of the first comment "DURATION=<seconds>" (the tag matched with case).
bool VorbisDuration(const vorbis_comment& comment, float& duration)
{
    static const char kTag[] = "DURATION=";
    for (int i = 0; i < comment.comments; ++i)
    {
        const char* text = comment.user_comments[i];
        // The length is tested before the text is compared. "DURATION=12.5" yields 12.5, while a
        // matching tag without a number ends the search with false and leaves the duration
        // unchanged.
        if (text != nullptr && comment.comment_lengths[i] >= int(sizeof(kTag) - 1) && std::strncmp(text, kTag, sizeof(kTag) - 1) == 0)
            return std::sscanf(text + sizeof(kTag) - 1, "%f", &duration) == 1;
    }
    return false;
}
}

// A duration of -1 means that no tag has supplied one.
MoviePlayback::MoviePlayback()
    : m_Started(false)
    , m_FrameReady(false)
    , m_LateFrame(false)
    , m_FrameTime(0)
    , m_AudioFill(0)
    , m_AudioReady(false)
    , m_AudioDrained(false)
    , m_AudioBuffer(kAudioBufferBytes)
    , m_AudioQueuedFrames(0)
    , m_AudioClockBase(0)
    , m_EndOfData(false)
    , m_Data(nullptr)
    , m_Size(0)
    , m_ReadPosition(0)
    , m_StartTime(0)
    , m_LastTime(0)
    , m_Playing(false)
    , m_Loop(false)
    , m_DataLoaded(false)
    , m_VorbisDecoding(false)
    , m_VorbisStreamPresent(false)
    , m_TheoraDecoding(false)
    , m_TheoraStreamPresent(false)
    , m_TheoraHeaders(0)
    , m_VorbisHeaders(0)
    , m_Duration(-1.0f)
    , m_Texture(nullptr)
{
    // The page reader lives as long as the object: loads only reset it, and the destructor clears
    // it.
    ogg_sync_init(&m_SyncState);
}

// The decoders go first, then the clip is made to forget this object so that it keeps no dangling
// pointer.
MoviePlayback::~MoviePlayback()
{
    Cleanup();
    ReleaseAudioClip();
    ogg_sync_clear(&m_SyncState);
}

// Releases what the last load set up, and does nothing when there is no load, so repeated calls
// are harmless. The flags record how far loading got, so a half-finished load is undone correctly.
// m_Data and m_Size are kept because Rewind needs them.
void MoviePlayback::Cleanup()
{
    if (!m_DataLoaded)
        return;
    if (m_VorbisDecoding)
    {
        // The block and the synthesis state are cleared before the vorbis_info they were built on.
        vorbis_block_clear(&m_VorbisBlock);
        vorbis_dsp_clear(&m_VorbisDSP);
    }
    if (m_VorbisStreamPresent)
        ogg_stream_clear(&m_VorbisStream);
    if (m_TheoraDecoding)
        theora_clear(&m_TheoraState);
    if (m_TheoraStreamPresent)
        ogg_stream_clear(&m_TheoraStream);
    vorbis_comment_clear(&m_VorbisComment);
    vorbis_info_clear(&m_VorbisInfo);
    theora_comment_clear(&m_TheoraComment);
    theora_info_clear(&m_TheoraInfo);
    m_VorbisDecoding = m_VorbisStreamPresent = m_TheoraDecoding = m_TheoraStreamPresent = false;
    m_DataLoaded = false;
}

// Returns the number of bytes handed over, with 0 meaning that the data is used up, absent or
// could not be buffered. A movie of 10000 bytes is delivered as 4096, 4096 and 1808.
int MoviePlayback::BufferData()
{
    if (m_Data == nullptr || m_ReadPosition >= m_Size)
        return 0;
    char* buffer = ogg_sync_buffer(&m_SyncState, long(kReadBytes));
    if (buffer == nullptr)
        return 0;
    const size_t count = std::min(kReadBytes, m_Size - m_ReadPosition);
    std::memcpy(buffer, m_Data + m_ReadPosition, count);
    // The reader learns only from this call how much of its buffer was filled.
    ogg_sync_wrote(&m_SyncState, long(count));
    m_ReadPosition += count;
    return int(count);
}

// Each page is offered to both streams; libogg rejects a page whose serial number differs from the
// stream's, so it lands only where it belongs.
void MoviePlayback::QueuePage(ogg_page& page)
{
    if (m_TheoraStreamPresent)
        ogg_stream_pagein(&m_TheoraStream, &page);
    if (m_VorbisStreamPresent)
        ogg_stream_pagein(&m_VorbisStream, &page);
}

// The first page of each stream tells its codec; the first page of no new stream ends the search.
bool MoviePlayback::IdentifyStreams()
{
    for (;;)
    {
        if (BufferData() == 0)
            return false;
        ogg_page page;
        while (ogg_sync_pageout(&m_SyncState, &page) > 0)
        {
            if (!ogg_page_bos(&page))
            {
                // This page already belongs to a stream's later data, so it is queued rather than
                // lost before the search ends.
                QueuePage(page);
                return true;
            }
            ogg_stream_state test;
            if (ogg_stream_init(&test, ogg_page_serialno(&page)) != 0)
                return false;
            ogg_packet packet;
            if (ogg_stream_pagein(&test, &page) != 0 || ogg_stream_packetout(&test, &packet) != 1)
            {
                ogg_stream_clear(&test);
                return false;
            }
            if (!m_TheoraStreamPresent && theora_decode_header(&m_TheoraInfo, &m_TheoraComment, &packet) >= 0)
            {
                // The stream state is moved by a plain copy, and its buffers now belong to the
                // member. That is why the local is cleared only when neither codec takes it.
                std::memcpy(&m_TheoraStream, &test, sizeof(test));
                m_TheoraStreamPresent = true;
                m_TheoraHeaders = 1;
            }
            else if (!m_VorbisStreamPresent && vorbis_synthesis_headerin(&m_VorbisInfo, &m_VorbisComment, &packet) >= 0)
            {
                std::memcpy(&m_VorbisStream, &test, sizeof(test));
                m_VorbisStreamPresent = true;
                // The identifying packet was the first of the three headers, so ReadHeaders
                // continues counting from 1.
                m_VorbisHeaders = 1;
            }
            else
                ogg_stream_clear(&test);
        }
    }
}

// Both codecs start with three header packets. Counting stops at three so that the first data
// packet stays in its stream for DecodeStep. A packet result of 0 only means that more pages are
// needed, while a negative one marks a gap, which is fatal among headers.
bool MoviePlayback::ReadHeaders()
{
    while ((m_TheoraStreamPresent && m_TheoraHeaders < 3) || (m_VorbisStreamPresent && m_VorbisHeaders < 3))
    {
        ogg_packet packet;
        int result;
        while (m_TheoraStreamPresent && m_TheoraHeaders < 3 && (result = ogg_stream_packetout(&m_TheoraStream, &packet)) != 0)
        {
            if (result < 0 || theora_decode_header(&m_TheoraInfo, &m_TheoraComment, &packet) < 0)
            {
                printf_console("Error parsing Theora stream headers; corrupt stream?\n");
                return false;
            }
            ++m_TheoraHeaders;
        }
        while (m_VorbisStreamPresent && m_VorbisHeaders < 3 && (result = ogg_stream_packetout(&m_VorbisStream, &packet)) != 0)
        {
            if (result < 0 || vorbis_synthesis_headerin(&m_VorbisInfo, &m_VorbisComment, &packet) < 0)
            {
                printf_console("Error parsing Vorbis stream headers; corrupt stream?\n");
                return false;
            }
            ++m_VorbisHeaders;
        }
        if ((m_TheoraStreamPresent && m_TheoraHeaders < 3) || (m_VorbisStreamPresent && m_VorbisHeaders < 3))
        {
            ogg_page page;
            // Pages already buffered are used before more bytes are read; running out of both
            // means the headers are incomplete.
            if (ogg_sync_pageout(&m_SyncState, &page) > 0)
                QueuePage(page);
            else if (BufferData() == 0)
            {
                std::fprintf(stderr, "End of file while searching for codec headers.\n");
                return false;
            }
        }
    }
    return true;
}

// On failure after the null test everything set up so far is released. A null pointer also drops
// the previous movie, since cleanup comes first.
bool MoviePlayback::LoadMovieData(const uint8_t* data, size_t size)
{
    Cleanup();
    if (data == nullptr)
    {
        ErrorString("LoadMoveData got NULL!");
        return false;
    }
    theora_info_init(&m_TheoraInfo);
    theora_comment_init(&m_TheoraComment);
    vorbis_info_init(&m_VorbisInfo);
    vorbis_comment_init(&m_VorbisComment);
    m_Data = data;
    m_Size = size;
    // Set before parsing, because Cleanup returns early without it and the failure paths below
    // rely on it.
    m_DataLoaded = true;
    m_ReadPosition = 0;
    m_TheoraHeaders = m_VorbisHeaders = 0;
    ogg_sync_reset(&m_SyncState);
    if (!IdentifyStreams() || !ReadHeaders())
    {
        Cleanup();
        return false;
    }
    if (m_TheoraStreamPresent)
    {
        // Only pictures of 4:2:0 chroma are converted.
        if (theora_decode_init(&m_TheoraState, &m_TheoraInfo) != 0 || m_TheoraInfo.pixelformat != OC_PF_420)
        {
            printf_console("Error parsing Theora stream headers; corrupt stream?\n");
            Cleanup();
            return false;
        }
        m_TheoraDecoding = true;
        char tag[] = "DURATION";
        if (const char* duration = theora_comment_query(&m_TheoraComment, tag, 0))
            std::sscanf(duration, "%f", &m_Duration);
    }
    if (m_VorbisStreamPresent)
    {
        if (vorbis_synthesis_init(&m_VorbisDSP, &m_VorbisInfo) != 0)
        {
            printf_console("Error parsing Vorbis stream headers; corrupt stream?\n");
            Cleanup();
            return false;
        }
        vorbis_block_init(&m_VorbisDSP, &m_VorbisBlock);
        m_VorbisDecoding = true;
        // Read after the Theora tag, so a valid duration in the sound stream replaces the one from
        // the picture stream.
        VorbisDuration(m_VorbisComment, m_Duration);
    }
    // With m_Started false, the next DecodeStep fills its buffers first and then starts the clock.
    // m_AudioQueuedFrames is deliberately absent here: the channel's position runs on across a
    // rewind, and the count supplies the next clock base.
    m_Started = m_FrameReady = m_LateFrame = m_EndOfData = m_AudioReady = m_AudioDrained = false;
    m_AudioFill = 0;
    m_FrameTime = m_LastTime = 0;
    if (AudioClip* clip = m_AudioClip)
        clip->SetMoviePlayback(this);
    return true;
}

// Adds the streams being decoded. A Theora stream without a target counts as 500000, so with
// Vorbis at a nominal 128000 the sum is 628000. Vorbis falls back to its upper rate, then to 0.
int MoviePlayback::GetMovieBitrate() const
{
    int bitrate = 0;
    if (m_TheoraDecoding)
        bitrate += m_TheoraInfo.target_bitrate != 0 ? m_TheoraInfo.target_bitrate : kDefaultTheoraBitrate;
    if (m_VorbisDecoding)
        bitrate += m_VorbisInfo.bitrate_nominal > 0 ? int(m_VorbisInfo.bitrate_nominal)
                                                    : (m_VorbisInfo.bitrate_upper > 0 ? int(m_VorbisInfo.bitrate_upper) : 0);
    return bitrate;
}

double MoviePlayback::GetMovieTime(bool audioPlaying)
{
    double t;
    if (m_VorbisDecoding && audioPlaying)
    {
        if (!m_Started)
            return 0.0;
        // The frames of this pass's sound the channel has played: the clock of what is heard.
        unsigned int position = 0;
        m_AudioChannel->GetPositionPCM(&position);
        // Subtracting the base removes sound queued by earlier passes. At a rate of 48000, with a
        // base of 48000 and position 72000, the movie is at 0.5 seconds.
        t = (double(position) - double(m_AudioClockBase)) / double(m_VorbisInfo.rate);
    }
    else
    {
        t = Now() - m_StartTime;
        // A long stall or pause must not skip part of the movie, so the start time is shifted. If
        // the last time was 1.0 and the clock now says 1.5, the start moves by 0.4 and the result
        // is 1.1. A clock that went backwards is likewise set to the last time plus 0.1.
        if (t > m_LastTime + kLargestClockStep || t < m_LastTime)
        {
            const double jump = t - m_LastTime - kLargestClockStep;
            m_StartTime += jump;
            t -= jump;
        }
    }
    m_LastTime = t;
    return t;
}

// A paused channel counts as not playing, which sends DecodeStep to the real-time clock and makes
// it discard sound packets.
bool MoviePlayback::AudioPlaying() const
{
    AudioClip* clip = m_AudioClip;
    const SoundChannelInstance* channel = m_AudioChannel.operator->();
    return clip != nullptr && channel != nullptr && channel->isPlaying() && !channel->GetPaused();
}

// Decodes until the buffer holds no further whole frame or the stream has no packet waiting.
void MoviePlayback::DecodeAudio()
{
    const int channels = m_VorbisInfo.channels;
    const int frameBytes = channels * 2;
    while (!m_AudioReady)
    {
        float** pcm = nullptr;
        const int decoded = vorbis_synthesis_pcmout(&m_VorbisDSP, &pcm);
        if (decoded > 0)
        {
            // Only whole frames are taken; the rest stay in the decoder for a later call. Six
            // channels need 12 bytes a frame, so 1365 frames fill 16380 bytes and the buffer is
            // ready with 4 bytes unused.
            const int taken = std::min(decoded, (kAudioBufferBytes - m_AudioFill) / frameBytes);
            int16_t* out = reinterpret_cast<int16_t*>(m_AudioBuffer.data() + m_AudioFill);
            for (int frame = 0; frame < taken; ++frame)
                for (int c = 0; c < channels; ++c)
                {
                    // Rounds to the nearest sample, then clamps, because decoded values may exceed
                    // the range: 1.2 becomes 32767 instead of wrapping to a negative number.
                    const float value = std::floor(pcm[c][frame] * 32767.0f + 0.5f);
                    out[frame * channels + c] = int16_t(std::max(-32768.0f, std::min(32767.0f, value)));
                }
            vorbis_synthesis_read(&m_VorbisDSP, taken);
            m_AudioFill += taken * frameBytes;
            // Ready once no whole frame fits (16384 bytes exactly for one, two or four channels).
            m_AudioReady = kAudioBufferBytes - m_AudioFill < frameBytes;
            continue;
        }
        ogg_packet packet;
        const int result = ogg_stream_packetout(&m_VorbisStream, &packet);
        if (result == 0)
            return;
        // Damaged or missing packets are skipped and decoding goes on with the next one.
        if (result > 0 && vorbis_synthesis(&m_VorbisBlock, &packet) == 0)
            vorbis_synthesis_blockin(&m_VorbisDSP, &m_VorbisBlock);
    }
}

// If the clip does not accept the data, the buffer stays full and ready, which stops DecodeAudio
// until a later attempt succeeds. Frames are counted only once accepted: 16384 bytes of stereo add
// 4096.
void MoviePlayback::QueueAudio()
{
    AudioClip* clip = m_AudioClip;
    if (!m_AudioReady || clip == nullptr)
        return;
    if (clip->QueueAudioData(m_AudioBuffer.data(), uint32_t(m_AudioFill)))
    {
        m_AudioQueuedFrames += uint64_t(m_AudioFill) / uint64_t(m_VorbisInfo.channels * 2);
        m_AudioFill = 0;
        m_AudioReady = false;
    }
}

// Advances the movie until picture and sound are settled, and returns true when a picture came
// due. At most one picture is handed out per call. Before the start, the same loop only fills the
// buffers.
bool MoviePlayback::DecodeStep()
{
    if (!HasDecoder())
        return false;
    const bool audioPlaying = m_VorbisDecoding && AudioPlaying();
    // Once the pass's sound is all queued the channel cannot be ahead of it: the last pictures
    // follow the real time.
    bool audioClock = audioPlaying && !m_AudioDrained;
    bool produced = false;
    for (;;)
    {
        ogg_packet packet;
        if (audioPlaying)
            DecodeAudio();
        else
        {
            // The sound is not played: its packets are let go so that they do not pile up.
            while (m_VorbisStreamPresent && ogg_stream_packetout(&m_VorbisStream, &packet) != 0)
            {
            }
        }
        while (m_TheoraDecoding && !m_FrameReady)
        {
            const int result = ogg_stream_packetout(&m_TheoraStream, &packet);
            if (result == 0)
                break;
            // A gap in the stream is passed over, and the next packet is tried.
            if (result < 0)
                continue;
            const bool decoded = theora_decode_packetin(&m_TheoraState, &packet) >= 0;
            m_FrameTime = theora_granule_time(&m_TheoraState, m_TheoraState.granulepos);
            if (decoded)
            {
                // Late pictures are still decoded, since later ones build on them, but they are
                // not shown. With the clock at 2.00, a picture for 1.96 is dropped and one for
                // 2.04 is kept waiting. Before the start every decoded picture is kept.
                m_FrameReady = !m_Started || GetMovieTime(audioClock) <= m_FrameTime;
                m_LateFrame = !m_FrameReady;
            }
        }
        // More data when no picture waits or the sound wants more; the data is exhausted once
        // neither pages already read nor bytes are left.
        bool exhausted = false;
        if (!m_FrameReady || (audioPlaying && !m_AudioReady))
        {
            ogg_page page;
            bool queued = false;
            while (ogg_sync_pageout(&m_SyncState, &page) > 0)
            {
                QueuePage(page);
                queued = true;
            }
            // Reading bytes does not itself queue a page, so the loop comes round again to extract
            // pages from them.
            exhausted = !queued && BufferData() == 0;
            if (exhausted && m_Started && audioPlaying)
            {
                // The last of the sound, however short.
                m_AudioReady = m_AudioReady || m_AudioFill > 0;
                QueueAudio();
                // If the clip refused the last buffer, the sound is not drained yet and the
                // channel remains the clock.
                m_AudioDrained = !m_AudioReady;
                audioClock = audioPlaying && !m_AudioDrained;
            }
            // A movie that fell behind still ends on its last picture.
            if (exhausted && !m_FrameReady && m_LateFrame)
            {
                m_FrameReady = true;
                m_LateFrame = false;
            }
            if (exhausted && !m_FrameReady)
            {
                m_EndOfData = true;
                return produced;
            }
            m_EndOfData = false;
        }
        if (m_Started && audioPlaying)
            QueueAudio();
        // A waiting picture is held over later calls until its time comes. It is consumed even
        // when there is no texture to receive it, so that playback keeps moving.
        if (m_Started && m_FrameReady && GetMovieTime(audioClock) >= m_FrameTime)
        {
            yuv_buffer yuv;
            if (m_Texture != nullptr && m_Texture->GetImageBuffer() != nullptr && theora_decode_YUVout(&m_TheoraState, &yuv) == 0)
                m_Texture->ConvertYUVToImageBuffer(YUVFrame{yuv.y, yuv.u, yuv.v, int(m_TheoraInfo.frame_width), int(m_TheoraInfo.frame_height),
                                                            yuv.y_stride, yuv.uv_stride, int(m_TheoraInfo.offset_x),
                                                            int(m_TheoraInfo.offset_y), 1});
            m_FrameReady = false;
            produced = true;
        }
        const bool videoSettled = m_FrameReady || !m_TheoraDecoding;
        // Exhausted data counts as settled for the sound; otherwise the loop would wait for a
        // buffer that can no longer fill.
        const bool audioSettled = !audioPlaying || m_AudioReady || exhausted;
        if (m_Started)
        {
            if (videoSettled && audioSettled)
                return produced;
        }
        else if ((videoSettled && audioSettled) || exhausted)
        {
            // The clock starts only after buffering, so the time spent on that does not make the
            // first pictures late. Frames queued up to now belong to earlier passes and become the
            // base of the audio clock.
            m_StartTime = Now();
            m_LastTime = 0;
            m_AudioClockBase = m_AudioQueuedFrames;
            m_Started = true;
        }
        if (produced)
            return true;
    }
}

// Returns true only when a new picture was due and the texture has a buffer to hold it, so the
// caller knows when an upload is worthwhile.
bool MoviePlayback::Update()
{
    if (!m_Playing || !HasDecoder())
        return false;
    const bool produced = DecodeStep();
    if (m_EndOfData)
    {
        // When looping, the clip's queue is left alone, so sound already queued plays on while the
        // next pass buffers. At a final end the channel is paused and the queue emptied.
        if (m_Loop)
            Rewind();
        else
        {
            m_Playing = false;
            if (SoundChannelInstance* channel = m_AudioChannel.operator->())
                channel->SetPaused(true);
            if (AudioClip* clip = m_AudioClip)
                clip->ClearQueue();
        }
    }
    return produced && m_Texture != nullptr && m_Texture->GetImageBuffer() != nullptr;
}

void MoviePlayback::Rewind()
{
    Cleanup();
    ogg_sync_reset(&m_SyncState);
    LoadMovieData(m_Data, m_Size);
}

// Only raises the flag and resumes the channel; decoding and the clock start with the next Update.
void MoviePlayback::Play()
{
    m_Playing = true;
    SoundChannelInstance* channel = m_AudioChannel.operator->();
    if (!m_AudioClip.IsNull() && channel != nullptr)
    {
        channel->SetPaused(false);
        channel->UpdatePauseState();
    }
}

void MoviePlayback::Pause()
{
    m_Playing = false;
    if (SoundChannelInstance* channel = m_AudioChannel.operator->())
        channel->SetPaused(true);
}

void MoviePlayback::Stop()
{
    m_Playing = false;
    if (SoundChannelInstance* channel = m_AudioChannel.operator->())
        channel->Stop();
    // The channel handle is dropped, so a later Play has sound only after SetAudioChannel supplies
    // a new one. Pause, by contrast, keeps the channel and the position.
    m_AudioChannel = SoundChannel();
    if (AudioClip* clip = m_AudioClip)
        clip->ClearQueue();
    Rewind();
}

void MoviePlayback::SetLoop(bool loop)
{
    m_Loop = loop;
    if (SoundChannelInstance* channel = m_AudioChannel.operator->())
        channel->SetLoop(loop);
}

void MoviePlayback::SetAudioClip(AudioClip* clip)
{
    m_AudioClip = clip;
    if (clip != nullptr)
        clip->SetMoviePlayback(this);
}

void MoviePlayback::ReleaseAudioClip()
{
    if (m_AudioClip.IsNull())
        return;
    AudioClip* clip = m_AudioClip;
    // The clip may have been given to another playback meanwhile, and that link must not be cut.
    if (clip != nullptr && clip->GetMoviePlayback() == this)
        clip->SetMoviePlayback(nullptr);
    m_AudioClip = PPtr<AudioClip>();
}

void MoviePlayback::SetAudioChannel(const SoundChannel& channel)
{
    m_AudioChannel = channel;
    // Positions are measured against the frames queued for this channel, so both counts restart
    // with a new one.
    m_AudioQueuedFrames = 0;
    m_AudioClockBase = 0;
    if (SoundChannelInstance* instance = m_AudioChannel.operator->())
        instance->SetLoop(m_Loop);
}
