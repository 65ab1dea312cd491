/*
 * Exercises the declaration cache through a small back end that numbers what it makes and logs
 * what it destroys. The numbers follow the order of creation, so the destroyed list shows the
 * order in which Clear walked the map.
 */
#include "Runtime/GfxDevice/VertexDeclaration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class NumberedDeclaration : public VertexDeclaration
{
public:
    explicit NumberedDeclaration(int n) : number(n) {}
    int number;
};

// Makes numbered declarations, refuses layouts whose position has no components, and records
// what it destroys.
class CountingCache : public VertexDeclarationCache
{
public:
    // Clear calls the overrides below, so it has to run here, while this class is still whole.
    ~CountingCache() override { Clear(); }
    int created = 0;
    std::vector<int> destroyed;

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override
    {
        // Counts refused layouts too, so a refusal uses up a number.
        ++created;
        if (layout.channels[0].dimension == 0)
            return nullptr;
        return new NumberedDeclaration(created);
    }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override
    {
        // A refused layout's null entry also arrives here and is logged as 0.
        destroyed.push_back(declaration != nullptr ? static_cast<NumberedDeclaration*>(declaration)->number : 0);
        delete declaration;
    }
};

VertexChannelsLayout PositionOnly()
{
    // Zeroing the whole layout matters because the cache compares all 32 bytes, unused channels
    // included.
    VertexChannelsLayout layout = {};
    layout.channels[0] = {0, 0, 0, 3};
    return layout;
}

TEST(VertexDeclarationCache, OneDeclarationPerLayout)
{
    CountingCache cache;
    VertexDeclaration* first = cache.GetVertexDecl(PositionOnly());
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, cache.GetVertexDecl(PositionOnly()));
    EXPECT_EQ(1, cache.created);
}

TEST(VertexDeclarationCache, LayoutsDifferingInTheLastByteAreTwoEntries)
{
    CountingCache cache;
    VertexChannelsLayout tangent = PositionOnly();
    // With four bytes per channel, channel 7's dimension is byte 31, the last one compared.
    tangent.channels[7].dimension = 4;
    EXPECT_NE(cache.GetVertexDecl(PositionOnly()), cache.GetVertexDecl(tangent));
    EXPECT_EQ(2u, cache.GetCount());
}

TEST(VertexDeclarationCache, AFailedLayoutIsCachedAsNone)
{
    CountingCache cache;
    const VertexChannelsLayout empty = {};
    EXPECT_EQ(nullptr, cache.GetVertexDecl(empty));
    EXPECT_EQ(nullptr, cache.GetVertexDecl(empty));
    EXPECT_EQ(1, cache.created);
}

TEST(VertexDeclarationCache, ClearDestroysInByteOrderOfTheLayouts)
{
    CountingCache cache;
    VertexChannelsLayout high = PositionOnly();
    high.channels[0].stream = 200;       // bytes compare unsigned: 200 after 1
    VertexChannelsLayout low = PositionOnly();
    low.channels[0].stream = 1;
    const VertexChannelsLayout empty = {};
    cache.GetVertexDecl(high);      // 1
    cache.GetVertexDecl(low);       // 2
    cache.GetVertexDecl(empty);     // 3, none
    cache.Clear();
    // The first bytes are 0, 1 and 200, so the empty layout goes first (0), then low (2), then
    // high (1).
    EXPECT_EQ((std::vector<int>{0, 2, 1}), cache.destroyed);
    EXPECT_EQ(0u, cache.GetCount());
    cache.GetVertexDecl(low);
    EXPECT_EQ(4, cache.created);
}
}
