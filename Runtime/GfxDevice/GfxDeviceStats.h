#pragma once

// A device's frame statistics. Back ends count draws, uploads and render-target changes, the
// batching code counts batches and the render loops shadow casters, all only while a profiled
// frame records (set-pass calls always count). The record has a device part, counted where the
// device runs, and a client part, counted on the main thread.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <set>

class GfxDeviceStats
{
public:
    static constexpr int kExtraWordCount = 16;

    GfxDeviceStats();
    virtual ~GfxDeviceStats() {}

    // Stores the back buffer's size and bytes per pixel (a negative byte count keeps the one
    // before) and works out the screen's memory.
    virtual void CalculateScreenMemory(int width, int height, int colorBytesPerSample, int resolvedColorBytes,
                                       int depthBytesPerSample, int antiAliasing);
    // Adds the textures bound since the last call to the used-texture count (and their memory
    // to the bytes, when known) and forgets them.
    virtual void AccumulateUsedTextures();

    // Zeroes the frame's counters and times; the screen fields, start time and recording flag stay.
    void Reset();
    void ResetClientPart();
    void BeginFrameStats();             // recording from now; the frame's start time
    void EndClientFrameStats();         // recording ends; the recording thread's frame time
    void EndRenderFrameStats();         // recording ends; the executing thread's frame time
    // Takes over everything but the client part.
    void CopyDevicePart(const GfxDeviceStats& other);
    void AddUsedTexture(TextureID texture);

    // device part
    int32_t renderTargetChanges;
    int32_t vertexUploads, vertexUploadBytes, indexUploads, indexUploadBytes;
    int32_t batches, drawCalls, primitives, primitivesTotal, vertices;
    int32_t dynamicBatches, dynamicBatchedDrawCalls, dynamicBatchedPrimitives, dynamicBatchedVertices;
    int32_t staticBatches, staticBatchedDrawCalls, staticBatchedPrimitives, staticBatchedVertices;
    int32_t setPassCalls;
    int64_t dynamicBatchingTime;        // profiler ticks
    int32_t usedTextureCount, usedTextureBytes;
    std::set<TextureID> usedTextures;
    int32_t screenWidth, screenHeight;
    int32_t resolvedColorBytes, colorBytesPerSample, depthBytesPerSample;
    int32_t antiAliasing;
    int32_t screenBytes;
    double  startTime;                  // seconds, at BeginFrameStats
    float   renderFrameTime;
    bool    recording;
    uint32_t extra[kExtraWordCount];    // handed to the profiler as they are

    // client part
    int32_t shadowCasters;
    int64_t renderLoopTime;             // the render loops' own time this frame
    int64_t clearTime;                  // high-resolution ticks of the cameras' clears this frame
    float   clientFrameTime;
};
