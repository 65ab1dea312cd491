#include "Runtime/TextRendering/FontPackIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
bool OverlapsAny(int x, int y, int width, int height, const std::vector<FontPackRect>& rects)
{
    for (const FontPackRect& r : rects)
        if (x < r.x + r.width && y < r.y + r.height && r.x < x + width && r.y < y + height)
            return true;
    return false;
}

// Forty probes from shift texels before the block to extra - shift past it, up to maxSize - 1 a
// side, each answered as testing every rectangle would.
void ExpectAnswersOfEveryRectangle(FontPackIndex& index, const std::vector<FontPackRect>& rects, unsigned blockSize, std::mt19937& random,
                                   int shift, int extra, int maxSize)
{
    const int side = int(blockSize);
    for (int probe = 0; probe < 40; ++probe)
    {
        const int x = int(random() % unsigned(side + extra)) - shift, y = int(random() % unsigned(side + extra)) - shift;
        const int width = int(random() % unsigned(maxSize)), height = int(random() % unsigned(maxSize));
        ASSERT_EQ(OverlapsAny(x, y, width, height, rects), index.Overlaps(x, y, width, height, rects, blockSize))
            << blockSize << ": " << x << "," << y << " " << width << "x" << height << " after " << rects.size() << " rectangles";
    }
}
}

TEST(FontPackIndexTest, AnswersAsTestingEveryRectangle)
{
    std::mt19937 random(182);
    for (unsigned blockSize : {1u, 7u, 64u, 128u, 1000u})
    {
        FontPackIndex index;
        std::vector<FontPackRect> rects;
        const int side = int(blockSize);
        for (int added = 0; added < 60; ++added)
        {
            // zero-sized rectangles too: they overlap across an edge only
            rects.push_back({int(random() % unsigned(side)), int(random() % unsigned(side)), int(random() % 20), int(random() % 20)});
            ExpectAnswersOfEveryRectangle(index, rects, blockSize, random, 0, 4, 24);
            if (HasFatalFailure())
                return;
        }
        // an emptied list and a new block size start the index again
        rects.clear();
        EXPECT_FALSE(index.Overlaps(0, 0, 5, 5, rects, blockSize));
        rects.push_back({2, 2, 3, 3});
        EXPECT_TRUE(index.Overlaps(0, 0, 3, 3, rects, blockSize * 2));
        EXPECT_FALSE(index.Overlaps(5, 5, 3, 3, rects, blockSize * 2));
    }
}

// What the packer gives it: rectangles of some extent inside the block, then (past half-way) one
// of no width, after which it must still answer the same.
TEST(FontPackIndexTest, PackedRectanglesInsideTheBlockAnswerAsTestingEveryRectangle)
{
    std::mt19937 random(194);
    for (unsigned blockSize : {64u, 100u, 128u, 1024u, 2048u})
    {
        FontPackIndex index;
        std::vector<FontPackRect> rects;
        const int side = int(blockSize);
        for (int added = 0; added < 120; ++added)
        {
            FontPackRect rect;
            rect.width = 1 + int(random() % 70);
            rect.height = 1 + int(random() % 70);
            rect.x = int(random() % unsigned(std::max(side - rect.width, 1)));
            rect.y = int(random() % unsigned(std::max(side - rect.height, 1)));
            rect.width = std::min(rect.width, side - rect.x);
            rect.height = std::min(rect.height, side - rect.y);
            if (added == 90)
                rect.width = 0;
            rects.push_back(rect);
            ExpectAnswersOfEveryRectangle(index, rects, blockSize, random, 4, 8, 80);
            if (HasFatalFailure())
                return;
        }
    }
}
