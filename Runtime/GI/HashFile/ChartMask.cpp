/*
 * Allocates, frees and loads chart masks. The record and its index array are two separate blocks
 * under the GI label, and a null data pointer marks a mask without indices.
 */
#include "Runtime/GI/HashFile/ChartMask.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GI/HashFile/FileAccessorGeoStream.h"

namespace
{
// The number of texels of a size, 0 for an empty or negative one; counted in 64 bits.
uint64_t TexelCount(int32_t width, int32_t height)
{
    // Two sides of 65536 would wrap to 0 in 32 bits. Even two sides of 2147483647 stay below 2^62
    // texels, so the byte count, four times that, still fits.
    return width > 0 && height > 0 ? uint64_t(width) * uint64_t(height) : 0;
}

void FreeData(ChartMask& mask)
{
    TOLVA_FREE(kMemGI, mask.data);
    mask.data = nullptr;
}
}

ChartMask* ChartMask::New(int32_t width, int32_t height)
{
    ChartMask* mask = static_cast<ChartMask*>(TOLVA_MALLOC_ALIGNED(kMemGI, sizeof(ChartMask), 16));
    mask->width = width;
    mask->height = height;
    const uint64_t texels = TexelCount(width, height);
    mask->data = texels > 0 ? static_cast<uint32_t*>(TOLVA_MALLOC_ALIGNED(kMemGI, size_t(texels * 4), 16)) : nullptr;
    return mask;
}

void ChartMask::Delete(ChartMask* mask)
{
    if (mask == nullptr)
        return;
    FreeData(*mask);
    TOLVA_FREE(kMemGI, mask);
}

bool ChartMask::Load(FileAccessorGeoStream& stream)
{
    // The size goes into locals first, so a stream that ends inside it leaves the present mask as
    // it was.
    int32_t size[2];
    if (stream.Read(&size[0], 4, 1) != 1 || stream.Read(&size[1], 4, 1) != 1)
        return false;
    FreeData(*this);
    width = size[0];
    height = size[1];
    const uint64_t texels = TexelCount(width, height);
    // An empty size counts as success: width and height keep the values read and data stays null.
    if (texels == 0)
        return true;
    if (!stream.CanRead(texels * 4))
    {
        width = height = 0;
        return false;
    }
    data = static_cast<uint32_t*>(TOLVA_MALLOC_ALIGNED(kMemGI, size_t(texels * 4), 16));
    if (stream.Read(data, 4, size_t(texels)) != texels)
    {
        FreeData(*this);
        width = height = 0;
        return false;
    }
    return true;
}
