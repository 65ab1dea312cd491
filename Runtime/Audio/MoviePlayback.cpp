#include "Runtime/Audio/MoviePlayback.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Video/BaseVideoTexture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace
{
const size_t kReadBytes = 4096;               // handed to the page reader per buffering pass
const int kDefaultTheoraBitrate = 500000;
const double kLargestClockStep = 0.1;         // seconds the clock may advance per call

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
        if (text != nullptr && comment.comment_lengths[i] >= int(sizeof(kTag) - 1) && std::strncmp(text, kTag, sizeof(kTag) - 1) == 0)
            return std::sscanf(text + sizeof(kTag) - 1, "%f", &duration) == 1;
    }
    return false;
}
}

MoviePlayback::MoviePlayback()
    : m_Started(false)
    , m_FrameReady(false)
    , m_FrameTime(0)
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
    ogg_sync_init(&m_SyncState);
}

MoviePlayback::~MoviePlayback()
{
    Cleanup();
    ogg_sync_clear(&m_SyncState);
}

void MoviePlayback::Cleanup()
{
    if (!m_DataLoaded)
        return;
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

int MoviePlayback::BufferData()
{
    if (m_Data == nullptr || m_ReadPosition >= m_Size)
        return 0;
    char* buffer = ogg_sync_buffer(&m_SyncState, long(kReadBytes));
    if (buffer == nullptr)
        return 0;
    const size_t count = std::min(kReadBytes, m_Size - m_ReadPosition);
    std::memcpy(buffer, m_Data + m_ReadPosition, count);
    ogg_sync_wrote(&m_SyncState, long(count));
    m_ReadPosition += count;
    return int(count);
}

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
                std::memcpy(&m_TheoraStream, &test, sizeof(test));
                m_TheoraStreamPresent = true;
                m_TheoraHeaders = 1;
            }
            else if (!m_VorbisStreamPresent && vorbis_synthesis_headerin(&m_VorbisInfo, &m_VorbisComment, &packet) >= 0)
            {
                std::memcpy(&m_VorbisStream, &test, sizeof(test));
                m_VorbisStreamPresent = true;
                m_VorbisHeaders = 1;
            }
            else
                ogg_stream_clear(&test);
        }
    }
}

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
        m_VorbisDecoding = true;
        VorbisDuration(m_VorbisComment, m_Duration);
    }
    m_Started = m_FrameReady = m_EndOfData = false;
    m_FrameTime = m_LastTime = 0;
    return true;
}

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

double MoviePlayback::GetMovieTime()
{
    double t = Now() - m_StartTime;
    if (t > m_LastTime + kLargestClockStep || t < m_LastTime)
    {
        const double jump = t - m_LastTime - kLargestClockStep;
        m_StartTime += jump;
        t -= jump;
    }
    m_LastTime = t;
    return t;
}

bool MoviePlayback::DecodeStep()
{
    if (!HasDecoder())
        return false;
    bool produced = false;
    for (;;)
    {
        // The sound is not played here: its packets are let go so that they do not pile up.
        ogg_packet packet;
        while (m_VorbisStreamPresent && ogg_stream_packetout(&m_VorbisStream, &packet) != 0)
        {
        }
        while (m_TheoraDecoding && !m_FrameReady)
        {
            const int result = ogg_stream_packetout(&m_TheoraStream, &packet);
            if (result == 0)
                break;
            if (result < 0)
                continue;
            const bool decoded = theora_decode_packetin(&m_TheoraState, &packet) >= 0;
            m_FrameTime = theora_granule_time(&m_TheoraState, m_TheoraState.granulepos);
            if (decoded && (!m_Started || GetMovieTime() <= m_FrameTime))
                m_FrameReady = true;
        }
        if (!m_FrameReady)
        {
            // Pages already read first; the data is exhausted once neither they nor bytes are left.
            ogg_page page;
            bool queued = false;
            while (ogg_sync_pageout(&m_SyncState, &page) > 0)
            {
                QueuePage(page);
                queued = true;
            }
            if (!queued && BufferData() == 0)
            {
                m_EndOfData = true;
                return false;
            }
            m_EndOfData = false;
        }
        if (m_Started && m_FrameReady && GetMovieTime() >= m_FrameTime)
        {
            yuv_buffer yuv;
            if (m_Texture != nullptr && m_Texture->GetImageBuffer() != nullptr && theora_decode_YUVout(&m_TheoraState, &yuv) == 0)
                m_Texture->ConvertYUVToImageBuffer(YUVFrame{yuv.y, yuv.u, yuv.v, int(m_TheoraInfo.frame_width), int(m_TheoraInfo.frame_height),
                                                            yuv.y_stride, yuv.uv_stride, int(m_TheoraInfo.offset_x),
                                                            int(m_TheoraInfo.offset_y), 1});
            m_FrameReady = false;
            produced = true;
        }
        if (m_Started)
        {
            if (m_FrameReady || !m_TheoraDecoding)
                return produced;
        }
        else if (m_FrameReady || !m_TheoraDecoding)
        {
            m_StartTime = Now();
            m_LastTime = 0;
            m_Started = true;
        }
        if (produced)
            return true;
    }
}

bool MoviePlayback::Update()
{
    if (!m_Playing || !HasDecoder())
        return false;
    const bool produced = DecodeStep();
    if (m_EndOfData)
    {
        if (m_Loop)
            Rewind();
        else
            m_Playing = false;
    }
    return produced && m_Texture != nullptr && m_Texture->GetImageBuffer() != nullptr;
}

void MoviePlayback::Rewind()
{
    Cleanup();
    ogg_sync_reset(&m_SyncState);
    LoadMovieData(m_Data, m_Size);
}

void MoviePlayback::Stop()
{
    m_Playing = false;
    Rewind();
}
