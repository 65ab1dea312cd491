/*
 * Unpacks triangle strips into triangle lists and counts the triangles a strip holds. One template
 * counts and another writes, and both must skip the same degenerate triangles. The appending form
 * counts first, grows the array by three indices per triangle, then writes into the new room.
 */
#include "Runtime/Geometry/TriangleStrips.h"

namespace
{
template<class Index>
size_t CountTriangles(const Index* strip, size_t count)
{
    size_t triangles = 0;
    // Written as i + 2 < count because count - 2 would wrap round for 0 or 1 indices.
    for (size_t i = 0; i + 2 < count; ++i)
    {
        const Index a = strip[i], b = strip[i + 1], c = strip[i + 2];
        if (a != b && a != c && b != c)
            ++triangles;
    }
    return triangles;
}

template<class Index, class Out>
Out* WriteTriangles(const Index* strip, size_t count, Out* out)
{
    // Winding follows i, which also advances over skipped triangles: 0, 0, 1, 2 drops i = 0 and
    // writes i = 1 as 1, 0, 2.
    for (size_t i = 0; i + 2 < count; ++i)
    {
        const Index a = strip[i], b = strip[i + 1], c = strip[i + 2];
        if (a == b || a == c || b == c)
            continue;
        // Odd triangles run the other way round; swapping their first two restores the winding.
        *out++ = Out((i & 1) ? b : a);
        *out++ = Out((i & 1) ? a : b);
        *out++ = Out(c);
    }
    return out;
}

template<class Index, class Out>
void AppendTriangles(const Index* strip, size_t count, dynamic_array<Out>& triangles)
{
    const size_t start = triangles.size();
    // The new elements start unset, so the count must equal what WriteTriangles fills. The data
    // pointer is taken afterwards, since resizing may move the storage.
    triangles.resize_uninitialized(start + 3 * CountTriangles(strip, count));
    WriteTriangles(strip, count, triangles.data() + start);
}
}

void Destripify(const uint16_t* strip, size_t count, dynamic_array<uint16_t>& triangles) { AppendTriangles(strip, count, triangles); }
void Destripify(const uint16_t* strip, size_t count, dynamic_array<uint32_t>& triangles) { AppendTriangles(strip, count, triangles); }
void Destripify(const uint32_t* strip, size_t count, dynamic_array<uint32_t>& triangles) { AppendTriangles(strip, count, triangles); }

size_t CountStripTriangles(const uint16_t* strip, size_t count) { return CountTriangles(strip, count); }
size_t CountStripTriangles(const uint32_t* strip, size_t count) { return CountTriangles(strip, count); }

uint16_t* DestripifyRange(const uint16_t* strip, size_t count, uint16_t* out) { return WriteTriangles(strip, count, out); }
uint32_t* DestripifyRange(const uint16_t* strip, size_t count, uint32_t* out) { return WriteTriangles(strip, count, out); }
uint32_t* DestripifyRange(const uint32_t* strip, size_t count, uint32_t* out) { return WriteTriangles(strip, count, out); }
