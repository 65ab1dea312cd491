/*
 * Copies a block either through the library or, when the destination lies 1 to 63 bytes past the
 * source within a page, in 64-byte pieces from the end to the start. Without SSE2 the library copy
 * is the only path.
 */
#include "Runtime/VirtualFileSystem/CachedBytesCopy.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Must stay a power of two, since kPageSize - 1 serves as a bit mask.
const uintptr_t kPageSize = 4096;
// Destinations this far past their source, within a page, are copied backward.
const uintptr_t kNearDistance = 64;
// Matches the four 16-byte loads and stores of one loop pass.
const size_t kBackwardPiece = 64;
}

void CopyCachedBytes(void* destination, const void* source, size_t size)
{
#if defined(__SSE2__)
    // Unsigned wrap-around keeps this right for a destination below its source: 16 bytes below
    // gives 4080, which takes the library path.
    const uintptr_t distance = (reinterpret_cast<uintptr_t>(destination) - reinterpret_cast<uintptr_t>(source)) & (kPageSize - 1);
    if (distance != 0 && distance < kNearDistance && size >= kBackwardPiece)
    {
        uint8_t* to = static_cast<uint8_t*>(destination);
        const uint8_t* from = static_cast<const uint8_t*>(source);
        size_t left = size;
        // For 200 bytes the pieces start at 136, 72 and 8, and the first 8 bytes are left for the
        // final memcpy.
        while (left >= kBackwardPiece)
        {
            left -= kBackwardPiece;
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + left));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + left + 16));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + left + 32));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + left + 48));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + left), a);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + left + 16), b);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + left + 32), c);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + left + 48), d);
        }
        std::memcpy(to, from, left);
        return;
    }
#endif
    std::memcpy(destination, source, size);
}
