#pragma once

// What the graphics device can do. The device fills the record when it starts; until then it
// holds the defaults below (no timer queries, every texture format supported).
struct GraphicsCaps
{
    enum { kTextureFormatSlots = 64 };   // indexed by TextureFormat value

    GraphicsCaps();

    int   maxTextureSize;                            // largest texture side in pixels (16384)
    bool  hasTimerQuery;                             // GPU timer queries can be issued (false)
    float videoMemoryMB;                             // graphics memory in megabytes (0)
    bool  supportsTextureFormat[kTextureFormatSlots]; // texture format n can be created (all true)

    // whether format n is in range and supported
    bool SupportsTextureFormat(int format) const
    {
        return format >= 0 && format < kTextureFormatSlots && supportsTextureFormat[format];
    }
};

// The process-wide capabilities record.
GraphicsCaps& GetGraphicsCaps();
