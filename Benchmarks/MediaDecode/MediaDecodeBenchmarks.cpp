// Decoding media as a clip or a movie texture does, against the libraries used directly:
// - a 10-second stereo Ogg Vorbis clip opened from memory as a decompressed sample through the
//   audio kit, against libvorbisfile's decode of the same file into one float array;
// - a 640 x 360 Theora stream of 10 frames decoded with libtheora's first API and converted by the
//   video texture's table-driven YUV conversion, against libtheora's current API and a plain
//   per-pixel BT.601 integer loop writing the same 32-bit pixels.

#include "External/FMOD/fmod.h"
#include "Runtime/Audio/TestFixtures/AudioTestSupport.h"
#include "Runtime/Audio/TestFixtures/EncodedMovies.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"

#include <benchmark/benchmark.h>
#include <theora/theora.h>
#include <theora/theoradec.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Encoded on the first call and kept for the life of the process. 441,000 frames at 44,100 Hz make
// the ten seconds.
const std::vector<uint8_t>& OggClip()
{
    static const std::vector<uint8_t> file = EncodeVorbis(Sines({440.0, 660.0}, 44100, 441000), 2, 44100);
    return file;
}

const std::vector<uint8_t>& Movie()
{
    static const std::vector<uint8_t> file = [] {
        MovieFixture fixture;
        fixture.width = 640;
        fixture.height = 360;
        fixture.frames = 10;
        return EncodeMovie(fixture);
    }();
    return file;
}

void OggClipThroughTheKit(benchmark::State& state)
{
    FMOD::System* system = nullptr;
    FMOD::System_Create(&system);
    // This output opens no sound device and mixes only when the system is updated, so no playback
    // runs beside the decoding.
    system->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    system->init(8, FMOD_INIT_NORMAL, nullptr);
    const std::vector<uint8_t>& file = OggClip();
    for (auto _ : state)
    {
        FMOD_CREATESOUNDEXINFO info;
        // Fields left at zero count as not given. cbsize tells the library which layout of the
        // structure it receives, and length is required because memory has no file size to ask
        // for.
        std::memset(&info, 0, sizeof(info));
        info.cbsize = sizeof(info);
        info.length = unsigned(file.size());
        info.suggestedsoundtype = FMOD_SOUND_TYPE_OGGVORBIS;
        FMOD::Sound* sound = nullptr;
        // FMOD_CREATESAMPLE decompresses the whole clip during this call, so the full decode falls
        // inside the timed region.
        system->createSound(reinterpret_cast<const char*>(file.data()), FMOD_OPENMEMORY | FMOD_CREATESAMPLE, &info, &sound);
        benchmark::DoNotOptimize(sound);
        sound->release();
    }
    system->release();
}
BENCHMARK(OggClipThroughTheKit)->Unit(benchmark::kMillisecond);

void OggClipWithLibvorbisfile(benchmark::State& state)
{
    struct Reader
    {
        const std::vector<uint8_t>* bytes;
        size_t at;
    };
    // Only reading is provided. With no seek callback the library treats the source as a plain
    // stream and decodes it from front to back, and with no close callback ov_clear leaves the
    // source alone.
    ov_callbacks callbacks;
    std::memset(&callbacks, 0, sizeof(callbacks));
    callbacks.read_func = [](void* out, size_t size, size_t count, void* source) -> size_t {
        Reader& reader = *static_cast<Reader*>(source);
        // Hands out what is left when less than the request remains: with 100 bytes left, a
        // request for 8,192 gets 100 and the next one gets 0, which means end of data.
        const size_t n = std::min(size * count, reader.bytes->size() - reader.at);
        std::memcpy(out, reader.bytes->data() + reader.at, n);
        reader.at += n;
        return size != 0 ? n / size : 0;
    };
    for (auto _ : state)
    {
        Reader reader{&OggClip(), 0};
        OggVorbis_File vorbis;
        // The decoder keeps the address of reader, which therefore has to stay alive until
        // ov_clear.
        ov_open_callbacks(&reader, &vorbis, nullptr, 0, callbacks);
        const int channels = ov_info(&vorbis, -1)->channels;
        std::vector<float> samples;
        // Room for the whole clip, 882,000 floats in stereo, so that growing the vector does not
        // disturb the timing.
        samples.reserve(size_t(441000) * size_t(channels));
        float** pcm = nullptr;
        int link = 0;
        long frames;
        // Zero marks the end and a negative value an error; both stop the loop. pcm points at the
        // decoder's own per-channel buffers, valid until the next read, so the samples are
        // interleaved into the result right away.
        while ((frames = ov_read_float(&vorbis, &pcm, 4096, &link)) > 0)
            for (long f = 0; f < frames; ++f)
                for (int c = 0; c < channels; ++c)
                    samples.push_back(pcm[c][f]);
        benchmark::DoNotOptimize(samples.data());
        ov_clear(&vorbis);
    }
}
BENCHMARK(OggClipWithLibvorbisfile)->Unit(benchmark::kMillisecond);

// The packets of the movie's Theora stream, headers first.
std::vector<ogg_packet> MoviePackets(std::vector<std::vector<unsigned char>>& storage)
{
    const std::vector<uint8_t>& file = Movie();
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The whole file goes in as one piece, so the page loop below can run until nothing is left
    // without feeding more data.
    char* buffer = ogg_sync_buffer(&sync, long(file.size()));
    std::memcpy(buffer, file.data(), file.size());
    ogg_sync_wrote(&sync, long(file.size()));
    ogg_stream_state stream;
    bool started = false;
    ogg_page page;
    std::vector<ogg_packet> packets;
    while (ogg_sync_pageout(&sync, &page) > 0)
    {
        // The stream state needs the serial number of a page before it can accept any. Pages with
        // another serial number are then refused, so only the first stream's packets are
        // collected.
        if (!started)
        {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            started = true;
        }
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&stream, &packet) > 0)
        {
            // The packet's bytes belong to the stream state, which reuses them, so they are copied
            // and the packet is pointed at the copy. The caller has to keep storage alive for as
            // long as it uses the packets.
            storage.emplace_back(packet.packet, packet.packet + packet.bytes);
            packet.packet = storage.back().data();
            packets.push_back(packet);
        }
    }
    ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return packets;
}

void TheoraThroughTheVideoTexture(benchmark::State& state)
{
    // Has to come before the texture is produced, since that goes through the object system.
    StartAudioObjectModel();
    std::vector<std::vector<unsigned char>> storage;
    storage.reserve(64);
    const std::vector<ogg_packet> packets = MoviePackets(storage);
    MovieTexture* texture = static_cast<MovieTexture*>(Object::Produce(MovieTexture::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    texture->InitVideoMemory(640, 360);
    for (auto _ : state)
    {
        theora_info info;
        theora_comment comment;
        theora_info_init(&info);
        theora_comment_init(&comment);
        // A Theora stream starts with three header packets: identification, comment and setup.
        // Frame data begins at packet 3, and both Theora benchmarks parse the headers anew in each
        // iteration.
        for (size_t i = 0; i < 3; ++i)
            theora_decode_header(&info, &comment, const_cast<ogg_packet*>(&packets[i]));
        theora_state decoder;
        theora_decode_init(&decoder, &info);
        for (size_t i = 3; i < packets.size(); ++i)
        {
            theora_decode_packetin(&decoder, const_cast<ogg_packet*>(&packets[i]));
            yuv_buffer yuv;
            theora_decode_YUVout(&decoder, &yuv);
            // The planes cover the coded frame, whose sides are multiples of 16, so 360 rows are
            // stored as 368. Visible size, offsets and strides are passed along to pick out the
            // picture. The planes belong to the decoder and are converted before the next packet
            // goes in.
            texture->ConvertYUVToImageBuffer(YUVFrame{yuv.y, yuv.u, yuv.v, int(info.frame_width), int(info.frame_height), yuv.y_stride,
                                                      yuv.uv_stride, int(info.offset_x), int(info.offset_y), 1});
        }
        benchmark::DoNotOptimize(texture->GetImageBuffer());
        theora_clear(&decoder);
        theora_comment_clear(&comment);
        theora_info_clear(&info);
    }
    texture->MainThreadCleanup();
    DestroySingleObject(texture);
}
BENCHMARK(TheoraThroughTheVideoTexture)->Unit(benchmark::kMillisecond);

// Limits a colour to a byte before narrowing, which would otherwise wrap: 300 becomes 255 and -20
// becomes 0.
inline uint8_t Clamp(int value)
{
    return uint8_t(std::min(std::max(value, 0), 255));
}

void TheoraWithAPlainLoop(benchmark::State& state)
{
    std::vector<std::vector<unsigned char>> storage;
    storage.reserve(64);
    const std::vector<ogg_packet> packets = MoviePackets(storage);
    // On a little-endian machine the value 255 sets byte 0 of each pixel and clears the rest. The
    // loop writes only bytes 1 to 3, so byte 0 stays 255 throughout.
    std::vector<uint32_t> pixels(640 * 360, 255);
    for (auto _ : state)
    {
        th_info info;
        th_comment comment;
        // Starts as null because the header calls allocate it; it is released with th_setup_free
        // once the decoder is done.
        th_setup_info* setup = nullptr;
        th_info_init(&info);
        th_comment_init(&comment);
        for (size_t i = 0; i < 3; ++i)
            th_decode_headerin(&info, &comment, &setup, const_cast<ogg_packet*>(&packets[i]));
        th_dec_ctx* decoder = th_decode_alloc(&info, setup);
        for (size_t i = 3; i < packets.size(); ++i)
        {
            th_decode_packetin(decoder, &packets[i], nullptr);
            th_ycbcr_buffer planes;
            th_decode_ycbcr_out(decoder, planes);
            const int width = int(info.pic_width), height = int(info.pic_height);
            for (int y = 0; y < height; ++y)
            {
                const unsigned char* luma = planes[0].data + ptrdiff_t(y + int(info.pic_y)) * planes[0].stride + info.pic_x;
                // Chroma has half the resolution in both directions, so two rows and two columns
                // share a sample: with no offset, rows 4 and 5 both read chroma row 2.
                const unsigned char* cb = planes[1].data + ptrdiff_t((y + int(info.pic_y)) / 2) * planes[1].stride + info.pic_x / 2;
                const unsigned char* cr = planes[2].data + ptrdiff_t((y + int(info.pic_y)) / 2) * planes[2].stride + info.pic_x / 2;
                // Rows are written bottom up: with 640 x 360, row 0 of the video lands in row 359,
                // starting at pixel 229,760.
                uint8_t* out = reinterpret_cast<uint8_t*>(&pixels[size_t(height - 1 - y) * size_t(width)]);
                for (int x = 0; x < width; ++x)
                {
                    // Integer weights scaled by 256, which the shift by 8 removes. Luma 16 with
                    // neutral chroma gives 0; luma 235 gives 298 * 219 = 65262, and 254 after the
                    // shift, as the fraction is dropped.
                    const int c = 298 * (luma[x] - 16), d = cb[x / 2] - 128, e = cr[x / 2] - 128;
                    out[x * 4 + 1] = Clamp((c + 409 * e) >> 8);
                    out[x * 4 + 2] = Clamp((c - 100 * d - 208 * e) >> 8);
                    out[x * 4 + 3] = Clamp((c + 516 * d) >> 8);
                }
            }
        }
        benchmark::DoNotOptimize(pixels.data());
        th_decode_free(decoder);
        th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
    }
}
BENCHMARK(TheoraWithAPlainLoop)->Unit(benchmark::kMillisecond);
}
