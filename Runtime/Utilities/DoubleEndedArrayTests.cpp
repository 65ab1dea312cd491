#include "Runtime/Utilities/DoubleEndedArray.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
class DoubleEndedMemoryEnvironment : public testing::Environment
{
public:
    void SetUp() override { InitializeMemory(); }
};
testing::Environment* const gDoubleEndedMemoryEnvironment = testing::AddGlobalTestEnvironment(new DoubleEndedMemoryEnvironment);

std::vector<int> ContentsOf(const DoubleEndedArray<int>& array) { return std::vector<int>(array.begin(), array.end()); }

// A small generator of its own, so that a case's steps are the same on every run and platform.
struct Steps
{
    uint32_t state;
    uint32_t Next(uint32_t bound)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    }
};
}

TEST(DoubleEndedArray, AppendingOnlyGrowsAsADynamicArrayDoes)
{
    // The front room's count sits beside the label's identifier: no bigger than a dynamic_array.
    EXPECT_EQ(sizeof(dynamic_array<int>), sizeof(DoubleEndedArray<int>));
    DoubleEndedArray<int> array;
    dynamic_array<int> plain;
    EXPECT_EQ(nullptr, array.data());
    for (int i = 0; i < 100; ++i)
    {
        array.push_back(i);
        plain.push_back(i);
        ASSERT_EQ(plain.capacity(), array.capacity());
        ASSERT_EQ(0u, array.front_room());
    }
    EXPECT_EQ(std::vector<int>(plain.begin(), plain.end()), ContentsOf(array));
}

// An element leaving or arriving at either end, or next to it, moves only the elements on its
// shorter side; those on the other side stay at their addresses.
TEST(DoubleEndedArray, TheLongerSideStaysInPlace)
{
    struct Case
    {
        const char* name;
        bool insert;
        size_t index;
        std::vector<int> contents;      // worked by hand from 0..9
        int kept;                       // an element of the longer side
    };
    const Case cases[] = {
        {"erase first", false, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1},
        {"erase second", false, 1, {0, 2, 3, 4, 5, 6, 7, 8, 9}, 2},
        {"erase last", false, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0},
        {"erase before the middle", false, 3, {0, 1, 2, 4, 5, 6, 7, 8, 9}, 9},
        {"insert first", true, 0, {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
        {"insert second", true, 1, {0, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 5},
        {"insert last", true, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1}, 9},
        {"insert after the middle", true, 7, {0, 1, 2, 3, 4, 5, 6, -1, 7, 8, 9}, 0},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        DoubleEndedArray<int> array;
        array.reserve(16);
        for (int i = -1; i < 10; ++i)
            array.push_back(i);
        array.erase(array.begin());          // room at both ends: 1 before, 5 after
        ASSERT_EQ(1u, array.front_room());
        const int* kept = &array[size_t(testCase.kept)];
        if (testCase.insert)
            array.insert(array.begin() + testCase.index, -1);
        else
            array.erase(array.begin() + testCase.index);
        EXPECT_EQ(testCase.contents, ContentsOf(array));
        const size_t index = size_t(std::find(array.begin(), array.end(), testCase.kept) - array.begin());
        EXPECT_EQ(kept, &array[index]);
        EXPECT_EQ(16u, array.capacity());
    }
}

// Elements taken from the front as more arrive at the back (a pool whose oldest go first): the
// block doubles once the free room is less than half the elements, then the freed front room is
// reused. 100 elements fill 128 slots with 28 free, fewer than 50: one doubling to 256, after
// which 156 free slots always suffice.
TEST(DoubleEndedArray, APoolTakenFromTheFrontReusesItsRoom)
{
    DoubleEndedArray<int> array;
    std::vector<int> model;
    for (int i = 0; i < 100; ++i)
    {
        array.push_back(i);
        model.push_back(i);
    }
    EXPECT_EQ(128u, array.capacity());
    for (int i = 100; i < 10100; ++i)
    {
        array.push_back(i);
        array.erase(array.begin());
        model.push_back(i);
        model.erase(model.begin());
        ASSERT_LE(array.front_room() + array.size(), array.capacity());
    }
    EXPECT_EQ(256u, array.capacity());
    EXPECT_EQ(model, ContentsOf(array));
    while (!array.empty())
        array.erase(array.begin());
    EXPECT_EQ(0u, array.front_room());
}

// Long runs of every change, at the ends and anywhere, checked after each against a std::vector
// worked alongside.
TEST(DoubleEndedArray, ChangesAnywhereMatchAPlainVector)
{
    struct Case
    {
        const char* name;
        uint32_t seed;
        uint32_t nearEnds;      // of 10 steps, how many act within 2 of an end
    };
    const Case cases[] = {{"mostly at the ends", 1, 9}, {"half at the ends", 7, 5}, {"anywhere", 42, 0}};
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        Steps steps{testCase.seed};
        DoubleEndedArray<int> array;
        std::vector<int> model;
        int next = 0;
        for (int step = 0; step < 4000; ++step)
        {
            const size_t count = model.size();
            size_t index = steps.Next(uint32_t(count + 1));
            if (steps.Next(10) < testCase.nearEnds)
            {
                const size_t offset = steps.Next(3);
                index = steps.Next(2) == 0 ? std::min(offset, count) : count - std::min(offset, count);
            }
            const uint32_t kind = steps.Next(count < 20 ? 6 : 12);
            if (kind < 5 || count == 0)
            {
                array.insert(array.begin() + index, next);
                model.insert(model.begin() + std::ptrdiff_t(index), next);
                ++next;
            }
            else if (kind == 5)
            {
                array.push_back(next);
                model.push_back(next++);
            }
            else if (kind == 6)
            {
                array.pop_back();
                model.pop_back();
            }
            else if (kind == 7 && steps.Next(50) == 0)
            {
                array.clear();
                model.clear();
            }
            else
            {
                const size_t at = std::min(index, count - 1);
                const DoubleEndedArray<int>::iterator after = array.erase(array.begin() + at);
                EXPECT_EQ(at, size_t(after - array.begin()));
                model.erase(model.begin() + std::ptrdiff_t(at));
            }
            ASSERT_EQ(model, ContentsOf(array)) << "step " << step;
            ASSERT_LE(array.front_room() + array.size(), array.capacity());
        }
    }
}

// The block, not the elements, is what is charged: room at either end costs nothing more until
// the block doubles.
TEST(DoubleEndedArray, StorageIsChargedToItsLabelWithItsAlignment)
{
    const size_t before = GetMemoryManager().GetAllocatedMemory(kMemPhysics);
    const auto charged = [before] { return GetMemoryManager().GetAllocatedMemory(kMemPhysics) - before; };
    {
        DoubleEndedArray<char, 64> array(kMemPhysics);
        array.resize_uninitialized(1000);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(array.data()) % 64);
        EXPECT_EQ(1000u, charged());
        array.erase(array.begin());
        array.insert(array.begin(), 'x');
        EXPECT_EQ(1000u, charged());
        array.push_back('y');                       // full, with no free slot to re-centre into: doubled
        EXPECT_EQ(2000u, charged());
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(array.data()) % 64);
    }
    EXPECT_EQ(0u, charged());
}

TEST(DoubleEndedArray, SwapAndResizeKeepEachArraysOwnElements)
{
    DoubleEndedArray<int> first;
    DoubleEndedArray<int> second(kMemPhysics);
    for (int i = 0; i < 5; ++i)
        first.push_back(i);
    first.erase(first.begin());
    second.resize_initialized(3);
    EXPECT_EQ((std::vector<int>{0, 0, 0}), ContentsOf(second));
    first.swap(second);
    EXPECT_EQ((std::vector<int>{0, 0, 0}), ContentsOf(first));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), ContentsOf(second));
    EXPECT_EQ(kMemPhysics.identifier, first.get_label().identifier);
    second.resize_initialized(6);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 0, 0}), ContentsOf(second));
}
