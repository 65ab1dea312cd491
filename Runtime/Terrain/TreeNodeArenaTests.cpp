#include "Runtime/Terrain/TreeNodeArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
struct alignas(16) Boxed
{
    float values[4];
    int tag;
};

TEST(TreeNodeArenaTest, AllocationsAreAlignedAndPackedIntoBlocksThatGrowWhenFull)
{
    // Sizes round up to 16: 24 takes 32 and 8 takes 16 of the first 8192-byte block; 8000 fits in
    // the 8144 left; 200 does not fit the 144 then left and opens a second block; 20000 is larger
    // than a block and gets one of its own; 16 no longer fits that one.
    const struct
    {
        size_t size;
        size_t blocks;      // after the allocation
    } steps[] = {{24, 1}, {8, 1}, {8000, 1}, {200, 2}, {20000, 3}, {16, 4}};
    TreeNodeArena arena;
    unsigned char* previous = nullptr;
    size_t previousSize = 0;
    for (const auto& step : steps)
    {
        const size_t before = arena.GetBlockCount();
        unsigned char* at = static_cast<unsigned char*>(arena.Allocate(step.size));
        ASSERT_NE(nullptr, at);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(at) % TreeNodeArena::kAlignment) << step.size;
        EXPECT_EQ(step.blocks, arena.GetBlockCount()) << step.size;
        // Within a block an allocation follows the previous one, rounded up to the alignment.
        if (arena.GetBlockCount() == before && previous != nullptr)
        {
            EXPECT_EQ(previous + ((previousSize + 15) / 16) * 16, at) << step.size;
        }
        // The whole range is writable (the sanitizer flags an overrun).
        for (size_t i = 0; i < step.size; ++i)
            at[i] = static_cast<unsigned char>(i);
        previous = at;
        previousSize = step.size;
    }
    arena.Release();
    EXPECT_EQ(0u, arena.GetBlockCount());
}

TEST(TreeNodeArenaTest, ObjectsAreConstructedAlignedAndDestroyedInPlace)
{
    static int destroyed = 0;
    struct Counted
    {
        explicit Counted(int value) : box{{1, 2, 3, 4}, value} {}
        ~Counted() { ++destroyed; }
        Boxed box;
    };
    destroyed = 0;
    TreeNodeArena arena;
    std::vector<Counted*> objects;
    for (int i = 0; i < 600; ++i)
        objects.push_back(arena.New<Counted>(i));
    EXPECT_GT(arena.GetBlockCount(), 1u);
    for (int i = 0; i < 600; ++i)
    {
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(objects[size_t(i)]) % 16) << i;
        EXPECT_EQ(i, objects[size_t(i)]->box.tag);
    }
    for (Counted* object : objects)
        TreeNodeArena::Destroy(object);
    EXPECT_EQ(600, destroyed);
}
}
