// Pixel work on a 2048 x 2048 image: DXT1 and DXT5 decoding and DXT compression against
// libsquish, and RGBA32 to RGB24 row conversion against a plain copy of the same bytes. The
// ratios of the rates (items per second) are what to compare.

#include "Runtime/Graphics/Compression/DXTCompression.h"
#include "Runtime/Graphics/Compression/TextureDecompression.h"
#include "Runtime/Graphics/Images/Image.h"

#include <benchmark/benchmark.h>
#include <squish.h>

#include <cstring>
#include <vector>

namespace
{
// One PixelsData, built on first use, supplies the source image, its compressed forms and the
// output buffers. Both decoders read the same blocks, made by the engine's own compressor, and
// write to the same output, so they do equal work. The compressors take a smaller image and write
// to buffers of their own. SetPixelRate turns iterations into pixels, so rates stay comparable
// across image sizes.
const int kSide = 2048;
const int kCompressSide = 512;

struct PixelsData
{
    // A 4 x 4 block takes 8 bytes in DXT1 and 16 in DXT5, so the 512 x 512 blocks need 2 MiB and 4
    // MiB, against 16 MiB for the RGBA image.
    PixelsData()
        : rgba(size_t(kSide) * kSide * 4), rgb(size_t(kSide) * kSide * 3), copy(rgba.size()), decoded(rgba.size()),
          dxt1(size_t(kSide / 4) * (kSide / 4) * 8), dxt5(size_t(kSide / 4) * (kSide / 4) * 16)
    {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                uint8_t* p = &rgba[(size_t(y) * kSide + size_t(x)) * 4];
                // The casts wrap at 256, so the pattern repeats without clamping. Pixel (10, 4)
                // becomes 10, 4, 50 >> 3 = 6 and 255 - 14 = 241. The varying alpha gives DXT5 real
                // alpha blocks to work on.
                p[0] = uint8_t(x);
                p[1] = uint8_t(y);
                p[2] = uint8_t((x * 3 + y * 5) >> 3);
                p[3] = uint8_t(255 - (x ^ y));
            }
        // Has to follow the fill above, as the decoding benchmarks read these blocks.
        CompressImageDXT(kSide, kSide, rgba.data(), dxt1.data(), false, false);
        CompressImageDXT(kSide, kSide, rgba.data(), dxt5.data(), true, false);
    }

    // Members are initialized in this order, and copy and decoded take their size from rgba, so
    // rgba must stay ahead of them.
    std::vector<uint8_t> rgba, rgb, copy, decoded, dxt1, dxt5;
};

// Each benchmark calls this before its loop, so building the data is not timed.
PixelsData& GetData()
{
    static PixelsData data;
    return data;
}

// Widening comes first: an image of 2048 x 2048 has 4,194,304 pixels, and 512 iterations would
// already overflow a 32-bit int.
void SetPixelRate(benchmark::State& state, int side)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * side * side);
}

void BM_DXT1DecodeEngine(benchmark::State& state)
{
    PixelsData& d = GetData();
    for (auto _ : state)
    {
        DecompressTexture(kTexFormatDXT1, kSide, kSide, 0, d.dxt1.data(), kSide, kSide, d.decoded.data());
        // Makes the output count as used, so the compiler cannot drop the work.
        benchmark::DoNotOptimize(d.decoded.data());
    }
    SetPixelRate(state, kSide);
}

void BM_DXT1DecodeSquish(benchmark::State& state)
{
    PixelsData& d = GetData();
    for (auto _ : state)
    {
        squish::DecompressImage(d.decoded.data(), kSide, kSide, d.dxt1.data(), squish::kDxt1);
        benchmark::DoNotOptimize(d.decoded.data());
    }
    SetPixelRate(state, kSide);
}

void BM_DXT5DecodeEngine(benchmark::State& state)
{
    PixelsData& d = GetData();
    for (auto _ : state)
    {
        DecompressTexture(kTexFormatDXT5, kSide, kSide, 0, d.dxt5.data(), kSide, kSide, d.decoded.data());
        benchmark::DoNotOptimize(d.decoded.data());
    }
    SetPixelRate(state, kSide);
}

void BM_DXT5DecodeSquish(benchmark::State& state)
{
    PixelsData& d = GetData();
    for (auto _ : state)
    {
        squish::DecompressImage(d.decoded.data(), kSide, kSide, d.dxt5.data(), squish::kDxt5);
        benchmark::DoNotOptimize(d.decoded.data());
    }
    SetPixelRate(state, kSide);
}

// Argument 0 selects DXT1 and 1 selects DXT5.
void BM_DXTCompressEngine(benchmark::State& state)
{
    PixelsData& d = GetData();
    const bool alpha = state.range(0) != 0;
    // Sized for the 16-byte blocks of DXT5; DXT1 fills only the first half.
    std::vector<uint8_t> blocks(size_t(kCompressSide / 4) * (kCompressSide / 4) * 16);
    for (auto _ : state)
    {
        CompressImageDXT(kCompressSide, kCompressSide, d.rgba.data(), blocks.data(), alpha, false);
        benchmark::DoNotOptimize(blocks.data());
    }
    SetPixelRate(state, kCompressSide);
}

void BM_DXTCompressSquishRangeFit(benchmark::State& state)
{
    PixelsData& d = GetData();
    // Range fit is squish's quick way of choosing block colours, in place of its slower cluster
    // fit.
    const int flags = (state.range(0) != 0 ? squish::kDxt5 : squish::kDxt1) | squish::kColourRangeFit;
    std::vector<uint8_t> blocks(size_t(kCompressSide / 4) * (kCompressSide / 4) * 16);
    for (auto _ : state)
    {
        // No row pitch is passed, so squish reads the first 512 x 512 x 4 bytes as a packed image.
        // These are the first 128 rows of the large image laid out anew, not its top left corner.
        squish::CompressImage(d.rgba.data(), kCompressSide, kCompressSide, blocks.data(), flags);
        benchmark::DoNotOptimize(blocks.data());
    }
    SetPixelRate(state, kCompressSide);
}

void BM_RGBA32ToRGB24Engine(benchmark::State& state)
{
    PixelsData& d = GetData();
    // The third argument is the row size in bytes: 8192 for the source and 6144 for the
    // destination, both without padding.
    const ImageReference source(kSide, kSide, kSide * 4, kTexFormatRGBA32, d.rgba.data());
    ImageReference destination(kSide, kSide, kSide * 3, kTexFormatRGB24, d.rgb.data());
    for (auto _ : state)
    {
        destination.BlitImage(source, ImageReference::kBlitCopy);
        benchmark::DoNotOptimize(d.rgb.data());
    }
    SetPixelRate(state, kSide);
}

// Serves as the yardstick for the conversion. It writes 4 bytes per pixel where the conversion
// writes 3, but both are rated by pixels.
void BM_RGBA32CopyMemcpy(benchmark::State& state)
{
    PixelsData& d = GetData();
    for (auto _ : state)
    {
        std::memcpy(d.copy.data(), d.rgba.data(), d.rgba.size());
        benchmark::DoNotOptimize(d.copy.data());
    }
    SetPixelRate(state, kSide);
}
}

BENCHMARK(BM_DXT1DecodeEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DXT1DecodeSquish)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DXT5DecodeEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DXT5DecodeSquish)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DXTCompressEngine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DXTCompressSquishRangeFit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RGBA32ToRGB24Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RGBA32CopyMemcpy)->Unit(benchmark::kMillisecond);
