#pragma once

// Compressed sound files made at test time: Ogg Vorbis and MP3 by the packaged encoders, and a
// one-pattern ProTracker module written byte by byte.

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// Interleaved sines, channel c at frequencies[c] Hz with amplitude 0.5.
inline std::vector<float> Sines(const std::vector<double>& frequencies, int rate, int frames)
{
    const double kPi = 3.14159265358979323846;
    std::vector<float> samples;
    for (int frame = 0; frame < frames; ++frame)
        for (double frequency : frequencies)
            samples.push_back(float(0.5 * std::sin(2.0 * kPi * frequency * frame / rate)));
    return samples;
}

// An Ogg Vorbis file of the interleaved samples, variable bit rate at quality 0.6, with the
// "TAG=value" comments; a fixed seed makes the stream serial number the same each run.
inline std::vector<uint8_t> EncodeVorbis(const std::vector<float>& samples, int channels, int rate,
                                         const std::vector<const char*>& comments)
{
    vorbis_info info;
    vorbis_info_init(&info);
    std::vector<uint8_t> file;
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.6f) != 0)
        return file;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    for (const char* text : comments)
        vorbis_comment_add(&comment, text);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    auto append = [&](const ogg_page& p) {
        file.insert(file.end(), p.header, p.header + p.header_len);
        file.insert(file.end(), p.body, p.body + p.body_len);
    };
    while (ogg_stream_flush(&stream, &page) != 0)
        append(page);
    auto drain = [&]() {
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    append(page);
            }
        }
    };
    const int frames = int(samples.size()) / channels;
    const int kChunk = 1024;
    for (int at = 0; at < frames; at += kChunk)
    {
        const int count = std::min(kChunk, frames - at);
        float** buffer = vorbis_analysis_buffer(&dsp, count);
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = samples[size_t(at + i) * channels + c];
        vorbis_analysis_wrote(&dsp, count);
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0);     // the end of the stream
    drain();
    while (ogg_stream_flush(&stream, &page) != 0)
        append(page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return file;
}

inline std::vector<uint8_t> EncodeVorbis(const std::vector<float>& samples, int channels, int rate)
{
    return EncodeVorbis(samples, channels, rate, {});
}

// An MP3 file (MPEG-1 layer III, 192 kbit/s) of the interleaved mono or stereo samples, its first
// frame the encoder's tag that gives the decoder the delay and padding to drop.
inline std::vector<uint8_t> EncodeMp3(const std::vector<float>& samples, int channels, int rate)
{
    std::vector<uint8_t> file;
    lame_t lame = lame_init();
    lame_set_num_channels(lame, channels);
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, 192);
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0)
    {
        lame_close(lame);
        return file;
    }
    const int frames = int(samples.size()) / channels;
    std::vector<float> left(static_cast<size_t>(frames));
    std::vector<float> right(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        left[size_t(i)] = samples[size_t(i) * channels];
        right[size_t(i)] = samples[size_t(i) * channels + channels - 1];
    }
    std::vector<unsigned char> buffer(size_t(frames) * 5 / 4 + 7200 + 65536);
    int written = lame_encode_buffer_ieee_float(lame, left.data(), right.data(), frames, buffer.data(), int(buffer.size()));
    if (written >= 0)
        file.assign(buffer.begin(), buffer.begin() + written);
    written = lame_encode_flush(lame, buffer.data(), int(buffer.size()));
    if (written >= 0)
        file.insert(file.end(), buffer.begin(), buffer.begin() + written);
    unsigned char tag[4096];
    const size_t tagBytes = lame_get_lametag_frame(lame, tag, sizeof(tag));
    if (tagBytes > 0 && tagBytes <= sizeof(tag) && tagBytes <= file.size())
        std::memcpy(file.data(), tag, tagBytes);
    lame_close(lame);
    return file;
}

// A 4-channel ProTracker module ("M.K."), speed 6 and 125 BPM (882 frames a tick at 44100 Hz):
// one pattern of 64 rows, played once. Its one sample is a looped square wave of 64 bytes (32 at
// +64, 32 at -64). Channel 1 (hard left) starts it at row 0 with period 428 and sets its volume
// to 0 at row 32 (effect C00).
inline std::vector<uint8_t> MakeProTrackerModule()
{
    std::vector<uint8_t> file(20, 0);
    std::memcpy(file.data(), "tolva test", 10);
    for (int sample = 0; sample < 31; ++sample)
    {
        uint8_t header[30] = {};
        if (sample == 0)
        {
            std::memcpy(header, "square", 6);
            header[23] = 32;            // length 32 words
            header[25] = 64;            // volume
            header[29] = 32;            // loop from word 0 for 32 words
        }
        file.insert(file.end(), header, header + 30);
    }
    file.push_back(1);                  // song length: one order
    file.push_back(127);
    file.insert(file.end(), 128, 0);    // order 0 plays pattern 0
    file.insert(file.end(), {'M', '.', 'K', '.'});
    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    const int period = 428;
    pattern[0] = uint8_t(period >> 8);
    pattern[1] = uint8_t(period & 0xFF);
    pattern[2] = 0x10;                  // sample 1, no effect
    uint8_t* cut = &pattern[32 * 16];
    cut[2] = 0x0C;                      // effect C (volume) 00
    file.insert(file.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < 64; ++i)
        file.push_back(uint8_t(i < 32 ? 64 : -64));
    return file;
}

// A 16-bit PCM WAVE file of the interleaved samples.
inline std::vector<uint8_t> EncodePCM16Wav(const std::vector<int16_t>& samples, int channels, int rate)
{
    auto word = [](std::vector<uint8_t>& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(uint8_t(value >> (8 * i)));
    };
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    word(file, 36 + dataBytes, 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    word(file, 16, 4);
    word(file, 1, 2);
    word(file, uint32_t(channels), 2);
    word(file, uint32_t(rate), 4);
    word(file, uint32_t(rate * channels * 2), 4);
    word(file, uint32_t(channels * 2), 2);
    word(file, 16, 2);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    word(file, dataBytes, 4);
    for (int16_t sample : samples)
        word(file, uint16_t(sample), 2);
    return file;
}
