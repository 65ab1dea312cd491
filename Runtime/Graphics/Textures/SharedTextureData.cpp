#include "Runtime/Graphics/Textures/SharedTextureData.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"

#include <cstring>

namespace
{
size_t PaddingOf(TextureFormat format)
{
    return size_t(GetTextureFormatPadding(format));
}
}

SharedTextureData* SharedTextureData::Create(int width, int height, TextureFormat format, uint32_t imageSize, int imageCount, int mipCount,
                                             bool allocateStorage, bool initialize)
{
    const size_t size = allocateStorage ? size_t(imageSize) * size_t(imageCount) + PaddingOf(format) : 0;
    uint8_t* pixels = nullptr;
    if (allocateStorage)
    {
        pixels = static_cast<uint8_t*>(malloc_internal(size, 16, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (pixels == nullptr)
            return nullptr;
        if (initialize)
            std::memset(pixels, 0xCD, size);
    }
    SharedTextureData* block = TOLVA_NEW(SharedTextureData, kMemTexture);
    if (block == nullptr)
    {
        TOLVA_FREE(kMemTexture, pixels);
        return nullptr;
    }
    block->refCount.store(1, std::memory_order_relaxed);
    block->data = pixels;
    block->size = size;
    block->width = width;
    block->height = height;
    block->format = format;
    block->imageSize = imageSize;
    block->imageCount = imageCount;
    block->mipCount = mipCount;
    return block;
}

SharedTextureData* SharedTextureData::Clone() const
{
    SharedTextureData* copy = Create(width, height, format, imageSize, imageCount, mipCount, data != nullptr, false);
    if (copy != nullptr && data != nullptr)
        std::memcpy(copy->data, data, size);
    return copy;
}

void SharedTextureData::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    TOLVA_FREE(kMemTexture, data);
    TOLVA_DELETE(this, kMemTexture);
}
