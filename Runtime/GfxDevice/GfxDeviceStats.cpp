/*
 * Measures one frame: BeginFrameStats opens recording and takes the time, and an End call closes
 * it and adds the elapsed time to the client's or the renderer's total. Textures bound in between
 * collect in a set until AccumulateUsedTextures turns them into totals. Those totals grow until
 * Reset, while the screen fields outlive it.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/VirtualFileSystem/RealtimeClock.h"

#include <cstring>

// The default screenBytes agrees with the other defaults: 64 * 64 * (4 + 4 + 4) = 0xC000.
GfxDeviceStats::GfxDeviceStats()
    : screenWidth(64)
    , screenHeight(64)
    , resolvedColorBytes(4)
    , colorBytesPerSample(4)
    , depthBytesPerSample(4)
    , antiAliasing(0)
    , screenBytes(0xC000)
    , startTime(0.0)
    , recording(false)
{
    Reset();
}

void GfxDeviceStats::Reset()
{
    renderTargetChanges = 0;
    vertexUploads = vertexUploadBytes = indexUploads = indexUploadBytes = 0;
    batches = drawCalls = primitives = primitivesTotal = vertices = 0;
    dynamicBatches = dynamicBatchedDrawCalls = dynamicBatchedPrimitives = dynamicBatchedVertices = 0;
    staticBatches = staticBatchedDrawCalls = staticBatchedPrimitives = staticBatchedVertices = 0;
    setPassCalls = 0;
    dynamicBatchingTime = 0;
    usedTextureCount = usedTextureBytes = 0;
    usedTextures.clear();
    renderFrameTime = 0.0f;
    std::memset(extra, 0, sizeof(extra));
    ResetClientPart();
}

void GfxDeviceStats::ResetClientPart()
{
    shadowCasters = 0;
    renderLoopTime = 0;
    clearTime = 0;
    clientFrameTime = 0.0f;
}

void GfxDeviceStats::BeginFrameStats()
{
    recording = true;
    startTime = ElapsedRealtimeSeconds();
}

void GfxDeviceStats::EndClientFrameStats()
{
    recording = false;
    // Subtracted as doubles and only then narrowed, so a short frame keeps its precision late in a
    // long run.
    clientFrameTime += static_cast<float>(ElapsedRealtimeSeconds() - startTime);
}

void GfxDeviceStats::EndRenderFrameStats()
{
    recording = false;
    renderFrameTime += static_cast<float>(ElapsedRealtimeSeconds() - startTime);
}

void GfxDeviceStats::CopyDevicePart(const GfxDeviceStats& other)
{
    // The assignment below overwrites the whole record, so a field added to the client part must
    // be saved and put back here too.
    const int32_t shadows = shadowCasters;
    const int64_t loopTime = renderLoopTime;
    const int64_t clears = clearTime;
    const float clientTime = clientFrameTime;
    *this = other;
    shadowCasters = shadows;
    renderLoopTime = loopTime;
    clearTime = clears;
    clientFrameTime = clientTime;
}

void GfxDeviceStats::AddUsedTexture(TextureID texture)
{
    if (recording)
        usedTextures.insert(texture);
}

void GfxDeviceStats::AccumulateUsedTextures()
{
    // The set removes duplicates only between two calls; a texture bound again after this one
    // counts again.
    usedTextureCount += static_cast<int32_t>(usedTextures.size());
    if (const MemoryProfiler* profiler = GetMemoryProfiler())
        for (TextureID texture : usedTextures)
            usedTextureBytes += static_cast<int32_t>(profiler->GetRelatedMemorySize(TextureMemoryOwner(texture)));
    usedTextures.clear();
}

void GfxDeviceStats::CalculateScreenMemory(int width, int height, int colorBytes, int resolvedBytes, int depthBytes, int samples)
{
    screenWidth = width;
    screenHeight = height;
    if (colorBytes >= 0)
        colorBytesPerSample = colorBytes;
    if (resolvedBytes >= 0)
        resolvedColorBytes = resolvedBytes;
    if (depthBytes >= 0)
        depthBytesPerSample = depthBytes;
    if (samples >= 0)
        antiAliasing = samples;
    // Colour and depth are held per sample, the resolved colour once: 8, 3 and 2 bytes at 2
    // samples give (8 + 3) * 2 + 2 = 24. Sample counts 0 and 1 both mean one sample.
    const int64_t perPixel = static_cast<int64_t>(colorBytesPerSample + depthBytesPerSample) * (antiAliasing > 1 ? antiAliasing : 1) + resolvedColorBytes;
    const int64_t bytes = static_cast<int64_t>(width) * height * perPixel;
    // The product is 64-bit, so a huge screen is capped here instead of wrapping negative.
    screenBytes = bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}
