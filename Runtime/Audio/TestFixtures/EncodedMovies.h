#pragma once

// Ogg Theora movies made at test time with the packaged encoder: colour bars whose colours a test
// works out from their Y'CbCr values, a frame counter block, and an optional Vorbis stream.

#include "External/FMOD/TestFixtures/EncodedSounds.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// Four vertical bars of these Y'CbCr values, left to right, each a quarter of the picture.
struct ColourBar
{
    uint8_t y, u, v;
};
const ColourBar kColourBars[4] = {{100, 110, 170}, {150, 90, 100}, {60, 170, 120}, {200, 128, 128}};
// The bottom-right 16 x 16 block of frame n has luma 16 + 20 n (n below 11), neutral chroma.
inline uint8_t FrameCounterLuma(int frame)
{
    return uint8_t(16 + 20 * frame);
}

struct MovieFixture
{
    int width = 64;                 // picture size; the coded frame is rounded up to 16
    int height = 32;
    int frames = 4;
    int fps = 25;
    const char* theoraDuration = nullptr;   // "DURATION" comments, when given
    const char* vorbisDuration = nullptr;   // a Vorbis stream is added when given
    double toneHz = 0.0;                    // or, when positive, a sound of the movie's length: a
                                            // mono 44100 Hz sine of amplitude 0.5
    bool damagedCommentHeader = false;      // the second header claims a vendor text longer than itself
};

inline void AppendPage(std::vector<uint8_t>& file, const ogg_page& page)
{
    file.insert(file.end(), page.header, page.header + page.header_len);
    file.insert(file.end(), page.body, page.body + page.body_len);
}

// The pages of an Ogg file, in order.
inline std::vector<std::vector<uint8_t>> OggPages(const std::vector<uint8_t>& file)
{
    std::vector<std::vector<uint8_t>> pages;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, long(file.size()));
    std::memcpy(buffer, file.data(), file.size());
    ogg_sync_wrote(&sync, long(file.size()));
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) > 0)
    {
        pages.emplace_back();
        AppendPage(pages.back(), page);
    }
    ogg_sync_clear(&sync);
    return pages;
}

inline std::vector<uint8_t> EncodeMovie(const MovieFixture& fixture)
{
    const int codedWidth = (fixture.width + 15) & ~15;
    const int codedHeight = (fixture.height + 15) & ~15;
    th_info info;
    th_info_init(&info);
    info.frame_width = unsigned(codedWidth);
    info.frame_height = unsigned(codedHeight);
    info.pic_width = unsigned(fixture.width);
    info.pic_height = unsigned(fixture.height);
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = unsigned(fixture.fps);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.quality = 63;
    info.keyframe_granule_shift = 6;
    std::vector<uint8_t> file;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (encoder == nullptr)
        return file;
    th_comment comment;
    th_comment_init(&comment);
    char tag[] = "DURATION";
    if (fixture.theoraDuration != nullptr)
    {
        std::vector<char> value(fixture.theoraDuration, fixture.theoraDuration + std::strlen(fixture.theoraDuration) + 1);
        th_comment_add_tag(&comment, tag, value.data());
    }
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_packet packet;
    ogg_page page;
    std::vector<uint8_t> headerPages;
    bool first = true;
    std::vector<unsigned char> damaged;
    for (int header = 0; th_encode_flushheader(encoder, &comment, &packet) > 0; ++header)
    {
        if (header == 1 && fixture.damagedCommentHeader && packet.bytes > 11)
        {
            damaged.assign(packet.packet, packet.packet + packet.bytes);
            std::memset(&damaged[7], 0xFF, 4);
            packet.packet = damaged.data();
        }
        ogg_stream_packetin(&stream, &packet);
        if (first)
        {
            // The first header alone on the stream's first page.
            while (ogg_stream_flush(&stream, &page) != 0)
                AppendPage(file, page);
            first = false;
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(headerPages, page);
    th_comment_clear(&comment);

    std::vector<std::vector<uint8_t>> vorbisPages;
    if (fixture.toneHz > 0.0)
    {
        vorbisPages = OggPages(EncodeVorbis(Sines({fixture.toneHz}, 44100, 44100 * fixture.frames / fixture.fps), 1, 44100));
        if (!vorbisPages.empty())
            file.insert(file.end(), vorbisPages.front().begin(), vorbisPages.front().end());
    }
    else if (fixture.vorbisDuration != nullptr)
    {
        const std::string text = std::string("DURATION=") + fixture.vorbisDuration;
        vorbisPages = OggPages(EncodeVorbis(std::vector<float>(4410, 0.0f), 1, 44100, {text.c_str()}));
        if (!vorbisPages.empty())
            file.insert(file.end(), vorbisPages.front().begin(), vorbisPages.front().end());
    }
    file.insert(file.end(), headerPages.begin(), headerPages.end());

    std::vector<uint8_t> y(size_t(codedWidth) * size_t(codedHeight)), u(y.size() / 4), v(y.size() / 4);
    th_ycbcr_buffer planes;
    planes[0] = {codedWidth, codedHeight, codedWidth, y.data()};
    planes[1] = {codedWidth / 2, codedHeight / 2, codedWidth / 2, u.data()};
    planes[2] = {codedWidth / 2, codedHeight / 2, codedWidth / 2, v.data()};
    for (int frame = 0; frame < fixture.frames; ++frame)
    {
        for (int row = 0; row < codedHeight; ++row)
            for (int column = 0; column < codedWidth; ++column)
            {
                const ColourBar& bar = kColourBars[std::min(3, column * 4 / fixture.width)];
                const bool counter = column >= fixture.width - 16 && column < fixture.width && row >= fixture.height - 16 && row < fixture.height;
                y[size_t(row * codedWidth + column)] = counter ? FrameCounterLuma(frame) : bar.y;
                if (row % 2 == 0 && column % 2 == 0)
                {
                    const size_t at = size_t((row / 2) * (codedWidth / 2) + column / 2);
                    u[at] = counter ? 128 : bar.u;
                    v[at] = counter ? 128 : bar.v;
                }
            }
        th_encode_ycbcr_in(encoder, planes);
        while (th_encode_packetout(encoder, frame + 1 == fixture.frames, &packet) > 0)
            ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0)
            AppendPage(file, page);
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(file, page);
    ogg_stream_clear(&stream);
    th_encode_free(encoder);
    for (size_t i = 1; i < vorbisPages.size(); ++i)
        file.insert(file.end(), vorbisPages[i].begin(), vorbisPages[i].end());
    return file;
}
