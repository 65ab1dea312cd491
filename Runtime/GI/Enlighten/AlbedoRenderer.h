#pragma once

// Renders what a GI system's surfaces reflect (albedo) and emit, in the system's texture space:
// each renderer is drawn through the meta pass of its materials with its mesh laid out by its
// real-time lightmap coordinates, once solid and once as wireframe (so thin charts still cover
// their texels), and the result is read back as RGBA32 bytes and dilated and halved into the
// caller's image. Main thread; uses the graphics device directly.

#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

struct ChartMask;

struct AlbedoRendererEntry
{
    int32_t     instanceID = 0;
    Vector4f    lightmapST = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);     // into the system's texture space
    float       textureScale[2] = {1.0f, 1.0f};
    float       textureOffset[2] = {0.0f, 0.0f};
};
typedef dynamic_array<AlbedoRendererEntry> AlbedoRendererList;

namespace AlbedoRenderer
{
enum { kMetaAlbedo = 1, kMetaRealtimeEmissive = 2 };

// Renders the list at width x height, then dilates and halves it into destination (width >>
// halvings by height >> halvings texels). Without a graphics device, or with the null device,
// logs "Error: Global Illumination requires a graphics device to render albedo." and fails.
bool RenderAlbedo(int width, int height, const AlbedoRendererList& list, uint8_t* destination, int halvings, int dilationPasses,
                  int metaFlags, bool dilate, const ChartMask* chartMask);
// The same for the emission of the real-time emissive materials (no device test).
bool RenderEmissive(int width, int height, const AlbedoRendererList& list, uint8_t* destination, int halvings, int dilationPasses,
                    int metaFlags, bool dilate, const ChartMask* chartMask);
// The GPU part: the list drawn into a temporary render texture and read back into pixels
// (width x height RGBA32); false when no render texture or read-back can be had.
bool RenderObjects(bool emissive, const AlbedoRendererList& list, int metaFlags, int width, int height, uint8_t* pixels);
// With dilate, the image is dilated and halved within its charts into destination (a chart mask
// 2^halvings times coarser than the image guides each block of the image); without, copied
// unchanged.
bool DilateAndDownsample(const uint8_t* image, int width, int height, uint8_t* destination, int halvings, int dilationPasses, bool dilate,
                         const ChartMask* chartMask);
}
