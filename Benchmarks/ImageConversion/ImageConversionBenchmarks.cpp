// PNG and JPEG files of a 1024 x 1024 picture decoded into a texture, against the same files
// decoded by libpng's simplified reader and by libjpeg-turbo's one-call decoder into a plain
// buffer of the same format. The ratios of the rates (pixels per second) are what to compare.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Images/ImageConversion.h"
#include "Runtime/Graphics/Images/ImageEncoding.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <turbojpeg.h>

#include <vector>

namespace
{
const int kSide = 1024;

// Starts the engine parts the texture needs, then encodes one generated picture as PNG and as
// JPEG. Both decoders of a format read the same encoded bytes.
struct Files
{
    Files()
    {
        // The order matters: memory comes first, and classes are registered before they are
        // initialized and before Produce makes a Texture2D by its class ID.
        InitializeMemory();
        ExecuteInitializations();
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        Image picture(kSide, kSide, kTexFormatRGBA32);
        // The casts keep the low 8 bits, so values wrap. At x = 300, y = 0 the pixel is red 44,
        // green 0, blue 112 and alpha 211.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                picture.SetPixel(x, y, ColorRGBA32(uint8_t(x), uint8_t(y), uint8_t((x * 3 + y * 5) >> 3), uint8_t(255 - (x ^ y))));
        EncodeImageToPNG(picture, png);
        EncodeImageToJPG(picture, jpg, 90);
        texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        texture->Reset();
    }

    dynamic_array<uint8_t> png, jpg;
    Texture2D* texture = nullptr;
};

Files& GetFiles()
{
    static Files files;
    return files;
}

void SetPixelRate(benchmark::State& state)
{
    // The 64-bit cast comes first, so the whole product is computed in 64 bits. One iteration
    // counts 1,048,576 pixels.
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

void PngIntoTexture(benchmark::State& state)
{
    Files& files = GetFiles();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadImageIntoTexture(*files.texture, files.png.data(), files.png.size(), kImageKeepUncompressed, false));
    SetPixelRate(state);
}
BENCHMARK(PngIntoTexture);

void PngWithLibpng(benchmark::State& state)
{
    Files& files = GetFiles();
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        // libpng requires a zeroed structure with the version filled in before the read begins.
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, files.png.data(), files.png.size());
        // Set between the two calls because beginning the read stores the file's own format here;
        // finishing converts to the one requested.
        image.format = PNG_FORMAT_ARGB;
        // The negative stride stores the rows bottom-up, as TJFLAG_BOTTOMUP does for JPEG.
        // Finishing also releases what the begin call allocated, so no separate free is needed.
        benchmark::DoNotOptimize(png_image_finish_read(&image, nullptr, pixels.data(), -int(kSide * 4), nullptr));
    }
    SetPixelRate(state);
}
BENCHMARK(PngWithLibpng);

void JpegIntoTexture(benchmark::State& state)
{
    Files& files = GetFiles();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadImageIntoTexture(*files.texture, files.jpg.data(), files.jpg.size(), kImageKeepUncompressed, false));
    SetPixelRate(state);
}
BENCHMARK(JpegIntoTexture);

void JpegWithTurboJpeg(benchmark::State& state)
{
    Files& files = GetFiles();
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 3);
    // One decoder serves all iterations, so creating and destroying it stays outside the timing.
    tjhandle decoder = tjInitDecompress();
    for (auto _ : state)
        benchmark::DoNotOptimize(tjDecompress2(decoder, files.jpg.data(), static_cast<unsigned long>(files.jpg.size()), pixels.data(), kSide,
                                               kSide * 3, kSide, TJPF_RGB, TJFLAG_BOTTOMUP));
    tjDestroy(decoder);
    SetPixelRate(state);
}
BENCHMARK(JpegWithTurboJpeg);
}
