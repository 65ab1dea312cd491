// Uploading 2D textures with their mip chains on Mesa llvmpipe: through the unified GL device
// (texture records, the format table, storage, the memory report) against the same levels
// handed straight to GL, each texture made, filled and deleted. The interleaved run alternates
// the two a batch at a time and reports raw GL time over device time, which stays steady while
// the machine's load moves.

#include "Benchmarks/Common/OffscreenGLESDevice.h"
#include "PlatformDependent/Win/GLContextWin.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace
{
constexpr int kSize = 256;
constexpr int kMipCount = 9;            // 256 down to 1
constexpr int kTexturesPerBatch = 16;

// One device and one mip chain of RGBA bytes, made once for the process.
struct UploadScene
{
    GfxDeviceGLES* device = nullptr;
    std::vector<uint8_t> pixels;

    UploadScene()
    {
        device = CreateOffscreenGLESDevice();
        size_t bytes = 0;
        for (int mip = 0; mip < kMipCount; ++mip)
            bytes += static_cast<size_t>(LevelSize(mip)) * LevelSize(mip) * 4;
        pixels.resize(bytes);
        for (size_t i = 0; i < bytes; ++i)
            pixels[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    }
    static int LevelSize(int mip) { return kSize >> mip > 0 ? kSize >> mip : 1; }
};

UploadScene& GetScene()
{
    static UploadScene scene;
    return scene;
}

void UploadBatchThroughTheDevice(UploadScene& scene)
{
    GfxDeviceGLES& device = *scene.device;
    TextureID ids[kTexturesPerBatch];
    for (TextureID& id : ids)
    {
        id = device.CreateTextureID();
        device.UploadTexture2D(id, kTexDim2D, scene.pixels.data(), static_cast<int>(scene.pixels.size()), kSize, kSize, kTexFormatRGBA32,
                               kMipCount, 0, 0, 0);
    }
    device.GetApi().gl.glFinish();
    for (TextureID id : ids)
    {
        device.DeleteTexture(id);
        device.FreeTextureID(id);
    }
}

// What a program of its own does: storage for the chain, then each level.
void UploadBatchAsRawGL(UploadScene& scene)
{
    GLEntryTable& gl = scene.device->GetApi().gl;
    GLuint names[kTexturesPerBatch];
    gl.glGenTextures(kTexturesPerBatch, names);
    for (GLuint name : names)
    {
        gl.glBindTexture(GL_TEXTURE_2D, name);
        gl.glTexStorage2D(GL_TEXTURE_2D, kMipCount, GL_RGBA8, kSize, kSize);
        const uint8_t* level = scene.pixels.data();
        for (int mip = 0; mip < kMipCount; ++mip)
        {
            const int size = UploadScene::LevelSize(mip);
            gl.glTexSubImage2D(GL_TEXTURE_2D, mip, 0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, level);
            level += static_cast<size_t>(size) * size * 4;
        }
    }
    gl.glFinish();
    gl.glDeleteTextures(kTexturesPerBatch, names);
}

bool Ready(benchmark::State& state)
{
    if (GetScene().device != nullptr)
        return true;
    state.SkipWithError("no GL context");
    return false;
}

void SetBytes(benchmark::State& state, int64_t batches)
{
    state.SetBytesProcessed(batches * kTexturesPerBatch * static_cast<int64_t>(GetScene().pixels.size()));
}

void UploadsThroughTheDevice(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state)
        UploadBatchThroughTheDevice(GetScene());
    SetBytes(state, state.iterations());
}

void UploadsAsRawGL(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state)
        UploadBatchAsRawGL(GetScene());
    SetBytes(state, state.iterations());
    GetScene().device->InvalidateState();
}

void UploadsInterleaved(benchmark::State& state)
{
    if (!Ready(state))
        return;
    using Clock = std::chrono::steady_clock;
    double deviceSeconds = 0, rawSeconds = 0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        UploadBatchThroughTheDevice(GetScene());
        const Clock::time_point middle = Clock::now();
        UploadBatchAsRawGL(GetScene());
        GetScene().device->InvalidateState();
        deviceSeconds += std::chrono::duration<double>(middle - start).count();
        rawSeconds += std::chrono::duration<double>(Clock::now() - middle).count();
    }
    state.counters["raw/device"] = deviceSeconds > 0 ? rawSeconds / deviceSeconds : 0;
    SetBytes(state, state.iterations() * 2);
}
}

BENCHMARK(UploadsThroughTheDevice)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(UploadsAsRawGL)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(UploadsInterleaved)->Unit(benchmark::kMillisecond)->MinTime(4.0);
