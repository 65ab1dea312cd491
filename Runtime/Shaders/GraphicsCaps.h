#pragma once

// What the graphics device can do, filled by the device when it is created.

struct GraphicsCaps
{
    static constexpr int kTextureFormatCount = 64;

    bool hasTimerQuery = false;                         // GPU timer queries work
    float videoMemoryMB = 0.0f;                         // graphics memory in megabytes
    int maxTextureSize = 0;                             // largest texture side
    bool supportsTextureFormat[kTextureFormatCount] = {}; // by TextureFormat
};

// The process-wide capabilities record.
GraphicsCaps& GetGraphicsCaps();
