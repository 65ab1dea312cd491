/*
 * Builds textures in raw memory from the kit's allocator and fills them from a byte stream. Create
 * constructs the object in place, Load replaces its texels, and Release tears both down. Sizes and
 * texel pointer change together, so a texture is either whole or empty with zero sizes.
 */
#include "External/Enlighten/GeoRGBXTexture.h"

#include "External/Enlighten/GeoMemory.h"

#include <cstring>
#include <new>

namespace Geo
{
namespace
{
const char kDescription[] = "GeoRGBXTexture";
}

GeoRGBXTexture* GeoRGBXTexture::Create()
{
    void* memory = AlignedMalloc(sizeof(GeoRGBXTexture), alignof(GeoRGBXTexture), kDescription);
    return memory != nullptr ? new (memory) GeoRGBXTexture() : nullptr;
}

void GeoRGBXTexture::Release()
{
    // Placement new built the object, so the destructor runs by hand, freeing the texels, before
    // the object's own block goes back.
    this->~GeoRGBXTexture();
    AlignedFree(this, kDescription);
}

GeoRGBXTexture::~GeoRGBXTexture()
{
    FreeTexels();
}

void GeoRGBXTexture::FreeTexels()
{
    AlignedFree(m_Texels, kDescription);
    m_Texels = nullptr;
    m_Width = m_Height = 0;
}

bool GeoRGBXTexture::Load(IGeoStream& stream, int32_t)
{
    // The old texels go first, so a failure further down leaves the texture empty.
    FreeTexels();
    uint32_t size[2];
    if (stream.Read(size, 4, 2) != 2 || size[0] > kMaxSide || size[1] > kMaxSide)
        return false;
    const size_t bytes = size_t(size[0]) * size[1] * 4;
    if (bytes == 0)
        return stream.IsOk();
    // Read in pieces, growing the buffer only as the stream delivers, so that a size the stream
    // cannot back costs no more memory than the bytes it holds.
    uint8_t* texels = nullptr;
    size_t have = 0;
    while (have < bytes)
    {
        // A 5 MiB texture grows to 1, 2, 4 and then 5 MiB.
        const size_t step = have > (size_t(1) << 20) ? have : (size_t(1) << 20);     // doubling: linear copying
        const size_t piece = bytes - have < step ? bytes - have : step;
        uint8_t* grown = static_cast<uint8_t*>(AlignedMalloc(have + piece, 16, kDescription));
        if (grown == nullptr)
            break;
        if (have > 0)
            std::memcpy(grown, texels, have);
        AlignedFree(texels, kDescription);
        // Taken over before the read, so the cleanup after the loop frees this buffer when the
        // stream falls short.
        texels = grown;
        if (stream.Read(texels + have, 1, piece) != piece)
            break;
        have += piece;
    }
    if (have != bytes || !stream.IsOk())
    {
        AlignedFree(texels, kDescription);
        return false;
    }
    m_Texels = texels;
    m_Width = int32_t(size[0]);
    m_Height = int32_t(size[1]);
    return true;
}

std::vector<uint8_t> GeoRGBXTexture::Write(uint32_t width, uint32_t height, const std::vector<uint8_t>& texels)
{
    std::vector<uint8_t> bytes(8);
    std::memcpy(&bytes[0], &width, 4);
    std::memcpy(&bytes[4], &height, 4);
    bytes.insert(bytes.end(), texels.begin(), texels.end());
    return bytes;
}
}
