#include "Runtime/VirtualFileSystem/CachedBytesCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// The byte at index i of a source: a pattern no shifted copy reproduces.
uint8_t SourceByte(size_t i)
{
    return static_cast<uint8_t>((i * 131 + (i >> 8) * 7 + 1) & 0xFF);
}
}

// Every distance of the destination past the source within a page up to two pieces, and a few
// beyond, with sizes around the 64-byte piece and a whole 64 KiB: each copy gives the source's
// bytes and leaves the bytes on either side of the destination alone.
TEST(CachedBytesCopyTest, EveryDistanceAndSizeCopiesExactlyTheSourceBytes)
{
    const size_t kPage = 4096;
    const size_t kMaxSize = (64 << 10) + 7;
    // Whole pages: the size of an aligned allocation is a multiple of its alignment.
    uint8_t* source = static_cast<uint8_t*>(std::aligned_alloc(kPage, 18 * kPage));
    uint8_t* target = static_cast<uint8_t*>(std::aligned_alloc(kPage, 20 * kPage));
    ASSERT_NE(nullptr, source);
    ASSERT_NE(nullptr, target);
    for (size_t i = 0; i < kMaxSize; ++i)
        source[i] = SourceByte(i);
    std::vector<size_t> distances;
    for (size_t distance = 0; distance <= 130; ++distance)
        distances.push_back(distance);
    distances.insert(distances.end(), {kPage - 64, kPage - 1, kPage, kPage + 16});
    const size_t sizes[] = {0, 1, 63, 64, 65, 127, 128, 200, 4096, 64 << 10, kMaxSize};
    for (const size_t distance : distances)
    {
        for (const size_t size : sizes)
        {
            uint8_t* destination = target + kPage + distance;
            std::fill(destination - 1, destination + size + 1, uint8_t(0xA5));
            CopyCachedBytes(destination, source, size);
            size_t wrong = 0;
            for (size_t i = 0; i < size; ++i)
                wrong += destination[i] != source[i];
            EXPECT_EQ(0u, wrong) << "distance " << distance << ", size " << size;
            EXPECT_EQ(0xA5, destination[-1]) << "distance " << distance << ", size " << size;
            EXPECT_EQ(0xA5, destination[size]) << "distance " << distance << ", size " << size;
        }
    }
    std::free(source);
    std::free(target);
}
