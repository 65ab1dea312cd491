#pragma once

#include "Runtime/Graphics/Textures/TextureFormat.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// The CPU pixels of a 2D texture or cube map, shared between the texture, the device's uploads
// and other textures until one of them writes. Images follow one another, each holding its mip
// levels from level 0 down; uncompressed data carries one pixel's worth of bytes behind the last
// image. A block without storage has only its size fields.
struct SharedTextureData
{
    std::atomic<int> refCount;     // 1 when made; the block frees itself when it drops to 0
    uint8_t*      data;            // null without storage
    size_t        size;            // bytes of data, padding included
    int           width, height;   // mip 0
    TextureFormat format;
    uint32_t      imageSize;       // bytes of one image with its mip chain
    int           imageCount;
    int           mipCount;

    // A block with storage (filled with 0xCD when asked) or without; null when out of memory.
    static SharedTextureData* Create(int width, int height, TextureFormat format, uint32_t imageSize, int imageCount, int mipCount,
                                     bool allocateStorage, bool initialize);
    // A private copy of the bytes and every size field; null when out of memory.
    SharedTextureData* Clone() const;
    void Acquire()  { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    uint32_t GetImageStorageSize() const  { return imageSize * uint32_t(imageCount); }
};
