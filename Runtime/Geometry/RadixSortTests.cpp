#include "Runtime/Geometry/RadixSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace
{
std::vector<uint32_t> Ranks(const RadixSorter& sorter, size_t count)
{
    return std::vector<uint32_t>(sorter.GetRanks(), sorter.GetRanks() + count);
}

TEST(RadixSort, OrdersSignedKeysStably)
{
    const std::vector<int32_t> keys{5, -1, 300, 5, -70000, 0, 2147483647, -2147483647 - 1, -1, 65536};
    RadixSorter sorter;
    sorter.Sort(keys.data(), uint32_t(keys.size()));
    const std::vector<uint32_t> expected{7, 4, 1, 8, 5, 0, 3, 2, 9, 6};
    EXPECT_EQ(expected, Ranks(sorter, keys.size()));
}

TEST(RadixSort, MatchesAStableSortOnRandomKeys)
{
    std::mt19937 random(17);
    std::uniform_int_distribution<int32_t> any(-2147483647 - 1, 2147483647);
    std::uniform_int_distribution<int32_t> few(-3, 3);
    for (int round = 0; round < 4; ++round)
    {
        std::vector<int32_t> keys(1000);
        for (int32_t& key : keys)
            key = round % 2 ? any(random) : few(random) * 65537;
        std::vector<uint32_t> expected(keys.size());
        std::iota(expected.begin(), expected.end(), 0u);
        std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
        RadixSorter sorter;
        EXPECT_EQ(expected, Ranks(sorter.Sort(keys.data(), uint32_t(keys.size())), keys.size()));
    }
}

TEST(RadixSort, SuccessiveSortsOrderByTheLastKeyFirst)
{
    const std::vector<int32_t> primary{1, 0, 1, 0, 1, 0};
    const std::vector<int32_t> secondary{3, 3, 2, 2, 1, 1};
    RadixSorter sorter;
    sorter.Sort(secondary.data(), 6).Sort(primary.data(), 6);
    EXPECT_EQ((std::vector<uint32_t>{5, 3, 1, 4, 2, 0}), Ranks(sorter, 6));

    // A different key count starts again from the identity order.
    const std::vector<int32_t> same{4, 4, 4};
    sorter.Sort(same.data(), 3);
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2}), Ranks(sorter, 3));
}
}
