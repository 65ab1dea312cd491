/*
 * Checks strip building and unpacking on hand-made lists, a grid and an octahedron. Strips are
 * built into an array that already holds a value, unpacked again with Destripify and compared with
 * their source. For the meshes both sides are first reduced to sorted, rotated triangles, so that
 * the order of triangles does not matter but a lost, doubled or flipped one does.
 */
#include "Runtime/Geometry/TriangleStrips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace
{
using Indices = std::vector<uint32_t>;
using Strip = dynamic_array<uint32_t>;
using Triangle = std::array<uint32_t, 3>;

// The triangle rotated to start at its smallest index: the same triangle with the same winding.
Triangle Canonical(uint32_t a, uint32_t b, uint32_t c)
{
    // Only rotations are returned, never a swap: 2, 0, 1 becomes 0, 1, 2, while the flipped 0, 2,
    // 1 stays distinct and fails a comparison.
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

std::vector<Triangle> SortedTriangles(const Indices& list)
{
    std::vector<Triangle> triangles;
    // A trailing index or two that make no full triangle are ignored.
    for (size_t i = 0; i + 2 < list.size(); i += 3)
        triangles.push_back(Canonical(list[i], list[i + 1], list[i + 2]));
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

template<class T>
std::vector<T> Copy(const dynamic_array<T>& values)
{
    return std::vector<T>(values.begin(), values.end());
}

// The strip of list, made in an array that held a value and keeps its label.
Strip StripOf(const Indices& list)
{
    Strip strip(kMemVertexData);
    // The value 77 must not survive: the known strips below would otherwise begin with it.
    strip.push_back(77);
    EXPECT_TRUE(Stripify(list.data(), list.size(), strip));
    EXPECT_EQ(kMemVertexData.identifier, strip.get_label().identifier);
    return strip;
}

// Takes a dynamic_array or a std::vector, as it needs only data() and size().
template<class Container>
Indices Triangles(const Container& strip)
{
    Strip list;
    Destripify(strip.data(), strip.size(), list);
    return Copy(list);
}

TEST(TriangleStrips, StripifyKnownLists)
{
    struct Case
    {
        Indices list;
        Indices strip;
        const char* what;
    };
    // In the two-sharing case 3, 2, 1, 0 gives (3, 2, 1) and, at the odd position, (1, 2, 0): the
    // input triangles rotated. In the two-apart case the joint 1, 5, 5 puts the second triangle at
    // position 6; an even position keeps 5, 3, 4 in its winding.
    const Case cases[] = {
        {{0, 1, 2}, {2, 0, 1}, "one triangle"},
        {{0, 1, 2, 2, 1, 3}, {3, 2, 1, 0}, "two sharing an edge"},
        {{0, 1, 2, 0, 2, 3, 0, 3, 4}, {1, 2, 0, 3, 4}, "a fan"},
        {{0, 1, 2, 3, 4, 5}, {2, 0, 1, 1, 5, 5, 5, 3, 4}, "two apart"},
        {{0, 1, 2, 2, 1, 3, 7}, {3, 2, 1, 0}, "an index left over"},
    };
    for (const Case& c : cases)
    {
        const Strip strip = StripOf(c.list);
        EXPECT_EQ(c.strip, Copy(strip)) << c.what;
        // The strip's storage is expected to be exactly as large as its contents.
        EXPECT_EQ(strip.size(), strip.capacity()) << c.what;
    }
    EXPECT_EQ((Indices{2, 0, 1, 5, 3, 4}), Triangles(StripOf({0, 1, 2, 3, 4, 5})));
}

TEST(TriangleStrips, StripifyRefusesEmptyListsAndEdgesOfThreeTriangles)
{
    const uint32_t held[] = {1, 2, 3};
    Strip strip;
    strip.assign(held, held + 3);
    EXPECT_FALSE(Stripify(nullptr, 0, strip));
    EXPECT_TRUE(strip.empty());

    strip.assign(held, held + 3);
    // Edge 0-1 belongs to all three triangles. The array is filled again first, so that an empty
    // result shows it was cleared on this path too.
    const Indices nonManifold{0, 1, 2, 1, 0, 3, 0, 1, 4};
    EXPECT_FALSE(Stripify(nonManifold.data(), nonManifold.size(), strip));
    EXPECT_TRUE(strip.empty());
}

TEST(TriangleStrips, StripsOfMeshesKeepEveryTriangleAndItsWinding)
{
    // A grid of quads, two triangles each, and the same grid with its triangles shuffled.
    const uint32_t size = 9;
    Indices grid;
    for (uint32_t y = 0; y < size; ++y)
    {
        for (uint32_t x = 0; x < size; ++x)
        {
            // Rows hold size + 1 = 10 vertices, so v + size + 1 is the vertex one row on. The 81
            // quads give 162 triangles and 486 indices.
            const uint32_t v = y * (size + 1) + x;
            const uint32_t quad[6] = {v, v + 1, v + size + 1, v + size + 1, v + 1, v + size + 2};
            grid.insert(grid.end(), quad, quad + 6);
        }
    }
    std::vector<Triangle> shuffled;
    for (size_t i = 0; i < grid.size(); i += 3)
        shuffled.push_back({grid[i], grid[i + 1], grid[i + 2]});
    // The fixed seed repeats the same shuffle on each run with a given standard library.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    Indices shuffledList;
    for (const Triangle& t : shuffled)
        shuffledList.insert(shuffledList.end(), t.begin(), t.end());

    // A closed surface: an octahedron.
    const Indices octahedron{0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5};

    const Indices* lists[] = {&grid, &shuffledList, &octahedron};
    for (const Indices* list : lists)
    {
        const Strip strip = StripOf(*list);
        // An equal count rules out extra or missing triangles before the sorted lists are
        // compared.
        EXPECT_EQ(list->size() / 3, CountStripTriangles(strip.data(), strip.size()));
        EXPECT_EQ(SortedTriangles(*list), SortedTriangles(Triangles(strip)));
    }
    // On a grid the strips run long: far fewer than three indices per triangle.
    EXPECT_LT(StripOf(grid).size(), grid.size() / 2);
}

TEST(TriangleStrips, DestripifySkipsDegenerateTriangles)
{
    EXPECT_EQ((Indices{0, 1, 2, 2, 1, 3}), Triangles(Indices{0, 1, 2, 3}));
    // The repeated 0 makes the first triangle degenerate and leaves (0, 1, 2) at odd position 1,
    // hence 1, 0, 2.
    EXPECT_EQ((Indices{1, 0, 2}), Triangles(Indices{0, 0, 1, 2}));
    EXPECT_EQ(Indices{}, Triangles(Indices{0, 1}));

    // The 16-bit forms give the same triangles, appended after what the output holds.
    const std::vector<uint16_t> strip16{4, 4, 5, 6, 7};
    dynamic_array<uint16_t> out16;
    out16.push_back(9);
    Destripify(strip16.data(), strip16.size(), out16);
    EXPECT_EQ((std::vector<uint16_t>{9, 5, 4, 6, 5, 6, 7}), Copy(out16));
    Strip out32;
    out32.push_back(9);
    Destripify(strip16.data(), strip16.size(), out32);
    EXPECT_EQ((Indices{9, 5, 4, 6, 5, 6, 7}), Copy(out32));
}

TEST(TriangleStrips, CountAndRangeFormsAgree)
{
    // Of the seven positions, 1 to 4 are degenerate. Those left are 0, 5 and 6, and the odd one
    // turns 3, 4, 5 into 4, 3, 5.
    const std::vector<uint16_t> strip16{0, 1, 2, 2, 3, 3, 4, 5, 6};
    const Indices strip32(strip16.begin(), strip16.end());
    EXPECT_EQ(0u, CountStripTriangles(strip16.data(), 2));
    EXPECT_EQ(0u, CountStripTriangles(strip32.data(), 0));
    const size_t count = CountStripTriangles(strip16.data(), strip16.size());
    EXPECT_EQ(count, CountStripTriangles(strip32.data(), strip32.size()));
    EXPECT_EQ(3u, count);

    // One element more than needed holds a marker, which must still be there after the writes.
    std::vector<uint16_t> out16(3 * count + 1, 0xFFFF);
    Indices fromSixteen(3 * count + 1, 0xFFFFFFFF), fromThirtyTwo(3 * count + 1, 0xFFFFFFFF);
    EXPECT_EQ(out16.data() + 3 * count, DestripifyRange(strip16.data(), strip16.size(), out16.data()));
    EXPECT_EQ(fromSixteen.data() + 3 * count, DestripifyRange(strip16.data(), strip16.size(), fromSixteen.data()));
    EXPECT_EQ(fromThirtyTwo.data() + 3 * count, DestripifyRange(strip32.data(), strip32.size(), fromThirtyTwo.data()));
    EXPECT_EQ(0xFFFF, out16.back());
    EXPECT_EQ(fromSixteen, fromThirtyTwo);
    const Indices expected{0, 1, 2, 4, 3, 5, 4, 5, 6, 0xFFFFFFFF};
    EXPECT_EQ(expected, fromThirtyTwo);
}
}
