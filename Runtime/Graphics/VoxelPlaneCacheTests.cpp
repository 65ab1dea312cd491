/*
 * Checks the cache from its keys upward: first the cell and direction code that form a key, then
 * storing, overwriting and finding planes, and last the growth, clearing and copying of the table.
 * Expected keys are built by a separate helper, so a change to the key layout shows up here.
 * Several cases use positions just either side of a cell border.
 */
#include "Runtime/Graphics/VoxelPlaneCache.h"

#include "Runtime/Utilities/HashFunctions.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

namespace
{
// The key computed independently: MurmurHash64A over the three little-endian cell coordinates.
uint64_t ExpectedKey(int32_t cx, int32_t cy, int32_t cz, int code)
{
    // The coordinates are copied in the machine's own byte order, which matches the cache's
    // explicit low byte first order on little-endian processors.
    uint8_t bytes[12];
    const int32_t cell[3] = { cx, cy, cz };
    std::memcpy(bytes, cell, sizeof(bytes));
    return MurmurHash64A(bytes, sizeof(bytes), 0xDEADBEEF186726FEull) ^ uint64_t(code);
}

TEST(VoxelPlaneCache, KeyHashesTheCellWithTheDirectionCodeInTheLowBits)
{
    // The height is divided by four voxels and rounded down: -0.5 / 4 gives cell -1, not 0.
    // Straight down is code 3.
    EXPECT_EQ(ExpectedKey(2, -1, 7, 3), VoxelPlaneCache::CellKey(Vector3f(2.5f, -0.5f, 7.9f), Vector3f(0, -1, 0), 1.0f));
    // 3.9 / 4 stays in cell 0, and -1.5 rounds down to -2.
    EXPECT_EQ(ExpectedKey(1, 0, -2, 4), VoxelPlaneCache::CellKey(Vector3f(1.0f, 3.9f, -1.5f), Vector3f(0, 0, 2), 1.0f));
    // 4.5 / 4 is 1.125, so the position lies in the second cell up.
    EXPECT_EQ(ExpectedKey(5, 1, 0, 0), VoxelPlaneCache::CellKey(Vector3f(5.1f, 4.5f, 0.2f), Vector3f(1, 0, 0), 1.0f));
}

TEST(VoxelPlaneCache, DirectionCodeTakesTheDominantAxisSign)
{
    struct Case { Vector3f direction; int code; };
    // Length does not matter, only the largest component and its sign. The zero vector ties on all
    // axes, so x is taken, and as 0 is not greater than 0 it gets the negative code 1.
    const Case cases[] = {
        { {1, 0.5f, 0}, 0 }, { {2, -1, 0.3f}, 0 }, { {-1, 0, 0}, 1 }, { {0, 0, 0}, 1 },
        { {0.5f, 2, 1}, 2 }, { {0, -3, 1}, 3 }, { {0, 1, 1}, 2 },    // a tie goes to the earlier axis
        { {0.1f, 0.2f, 0.9f}, 4 }, { {0, 0, -1}, 5 }, { {1, 1, 1}, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.code, VoxelPlaneCache::DirectionCode(c.direction)) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
}

TEST(VoxelPlaneCache, CellsAreOneVoxelWideAndFourTall)
{
    const Vector3f up(0, 1, 0);
    EXPECT_EQ(VoxelPlaneCache::CellKey(Vector3f(0, 3.9f, 0), up, 1), VoxelPlaneCache::CellKey(Vector3f(0, 0.1f, 0), up, 1));
    EXPECT_NE(VoxelPlaneCache::CellKey(Vector3f(0.9f, 0, 0), up, 1), VoxelPlaneCache::CellKey(Vector3f(1.1f, 0, 0), up, 1));
    // Rounding toward zero would put -0.1 and 0.1 in the same cell; rounding down keeps -1 and 0
    // apart.
    EXPECT_NE(VoxelPlaneCache::CellKey(Vector3f(-0.1f, 0, 0), up, 1), VoxelPlaneCache::CellKey(Vector3f(0.1f, 0, 0), up, 1));
    // With voxel size 2 a cell is 2 wide and 8 tall, so 1.9 and 7.9 still fall in cell 0.
    EXPECT_EQ(VoxelPlaneCache::CellKey(Vector3f(1.9f, 7.9f, 1.9f), up, 2), VoxelPlaneCache::CellKey(Vector3f(0, 0, 0), up, 2));
}

TEST(VoxelPlaneCache, LookupFindsPlanesOfTheSameCellAndDirection)
{
    VoxelPlaneCache cache;
    const Vector4f plane(0, 1, 0, -2);
    // The position lies in cell (3, 0, 4) and the direction reduces to +x.
    EXPECT_TRUE(cache.Insert(Vector3f(3.2f, 1, 4.7f), Vector3f(1, 0.5f, 0), plane, 11, 22, 1.0f));

    Vector4f found(9, 9, 9, 9);
    int first = 0, second = 0;
    // Another point of cell (3, 0, 4), and another direction whose largest component is +x, so the
    // key is the same.
    ASSERT_TRUE(cache.Lookup(Vector3f(3.9f, 2.5f, 4.1f), Vector3f(2, -1, 0.3f), 1.0f, found, first, second));
    EXPECT_TRUE(plane == found);
    EXPECT_EQ(11, first);
    EXPECT_EQ(22, second);

    // Reset to a marker, so that a miss that wrote to the outputs would be noticed.
    found = Vector4f(9, 9, 9, 9);
    // The first lookup misses by direction, code 1 instead of 0; the second by cell, as x = 4.1
    // lies in cell 4.
    EXPECT_FALSE(cache.Lookup(Vector3f(3.9f, 2.5f, 4.1f), Vector3f(-1, 0, 0), 1.0f, found, first, second));
    EXPECT_FALSE(cache.Lookup(Vector3f(4.1f, 2.5f, 4.1f), Vector3f(1, 0, 0), 1.0f, found, first, second));
    EXPECT_TRUE(Vector4f(9, 9, 9, 9) == found);
    EXPECT_EQ(11, first);
}

TEST(VoxelPlaneCache, InsertingTheSameKeyAgainKeepsOneEntryWithTheSecondPlane)
{
    VoxelPlaneCache cache;
    EXPECT_TRUE(cache.Insert(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0, 0, 1), Vector4f(1, 0, 0, 1), 1, 2, 1.0f));
    // Same cell and same code 4 although the direction is three times as long, so this replaces
    // the first entry, integers included.
    EXPECT_TRUE(cache.Insert(Vector3f(0.7f, 0.2f, 0.9f), Vector3f(0, 0, 3), Vector4f(0, 0, 1, 5), 3, 4, 1.0f));
    EXPECT_EQ(1u, cache.Size());
    Vector4f found;
    int first, second;
    ASSERT_TRUE(cache.Lookup(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0, 0, 1), 1.0f, found, first, second));
    EXPECT_TRUE(Vector4f(0, 0, 1, 5) == found);
    EXPECT_EQ(3, first);
    EXPECT_EQ(4, second);
}

TEST(VoxelPlaneCache, OriginCellMovingAlongPlusXIsStorable)
{
    // Its key equals the one a table would reserve for erased entries; the cache never erases.
    const Vector3f smallest(FLT_MIN, FLT_MIN, FLT_MIN);
    // FLT_MIN is the smallest positive normal float, not a negative number, so it rounds down to
    // cell 0; the three equal components tie and go to +x.
    ASSERT_EQ(VoxelPlaneCache::CellKey(smallest, smallest, 1.0f), VoxelPlaneCache::CellKey(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(1, 0, 0), 1.0f));
    VoxelPlaneCache cache;
    ASSERT_TRUE(cache.Insert(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(1, 0, 0), Vector4f(1, 2, 3, 4), 5, 6, 1.0f));
    Vector4f found;
    int first, second;
    EXPECT_TRUE(cache.Lookup(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(1, 0, 0), 1.0f, found, first, second));
}

TEST(VoxelPlaneCache, GrowsPastHalfFullClearsBackTo32AndCopiesRehash)
{
    VoxelPlaneCache cache;
    EXPECT_EQ(32u, cache.BucketCount());
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(cache.Insert(Vector3f(float(i), 0, 0), Vector3f(1, 0, 0), Vector4f(float(i), 0, 0, 0), i, -i, 1.0f));
    EXPECT_EQ(100u, cache.Size());
    // 100 entries are more than half of 128 buckets but less than half of 256, so a table kept at
    // most half full needs at least 256.
    EXPECT_GE(cache.BucketCount(), 256u);

    const VoxelPlaneCache copy(cache);
    EXPECT_EQ(100u, copy.Size());
    for (int i = 0; i < 100; ++i)
    {
        Vector4f found;
        int first, second;
        // The half steps stay inside cell (i, 0, 0), so each plane must be found under its own
        // index after the copy.
        ASSERT_TRUE(copy.Lookup(Vector3f(i + 0.5f, 1, 0.5f), Vector3f(1, 0, 0), 1.0f, found, first, second)) << i;
        EXPECT_EQ(float(i), found.x);
        EXPECT_EQ(-i, second);
    }

    // Clearing the original must leave the copy's entries alone; the two tables share no storage.
    cache.Clear();
    EXPECT_EQ(0u, cache.Size());
    EXPECT_EQ(32u, cache.BucketCount());
    EXPECT_EQ(100u, copy.Size());
}
}
