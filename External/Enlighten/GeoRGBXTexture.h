#pragma once

// A kit texture of 4-byte texels (R, G, B, X), rows one after another. Its stream form: width and
// height (32-bit each), then width * height * 4 bytes.

#include "External/Enlighten/GeoStream.h"

#include <cstdint>
#include <vector>

namespace Geo
{
class GeoRGBXTexture : public IGeoReleasable
{
public:
    enum { kMaxSide = 4096 };

    static GeoRGBXTexture* Create();                        // an empty texture from the kit's allocator; null when out of memory
    void Release() override;                                // frees its texels and itself

    // Reads the stream form; flags -1 is the kit's default. False, the texture left empty, for a
    // side above kMaxSide or a stream that ends early.
    bool Load(IGeoStream& stream, int32_t flags);
    int32_t         GetWidth() const        { return m_Width; }
    int32_t         GetHeight() const       { return m_Height; }
    const uint8_t*  GetTexels() const       { return m_Texels; }

    // The stream form of a texture (for the bake tool and tests).
    static std::vector<uint8_t> Write(uint32_t width, uint32_t height, const std::vector<uint8_t>& texels);

private:
    GeoRGBXTexture() = default;
    ~GeoRGBXTexture() override;
    void FreeTexels();

    int32_t     m_Width = 0;
    int32_t     m_Height = 0;
    uint8_t*    m_Texels = nullptr;
};
}
