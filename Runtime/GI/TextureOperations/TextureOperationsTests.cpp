/*
 * Runs dilation, halving and channel reordering on small images whose results can be worked out by
 * hand. Most tests fill an image that starts out empty, send it through DilateAndDownsample, and
 * compare bytes or count covered texels. The fixture captures the log, so the refusal test can
 * also count the errors written.
 */
#include "Runtime/GI/TextureOperations/TextureOperations.h"

#include "Runtime/GI/HashFile/ChartMask.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class TextureOperationsTest : public LogCapture {};

// All bytes start at 0, so every texel is empty until Set gives it an alpha.
struct RGBAImage
{
    int32_t width, height;
    std::vector<uint8_t> texels;

    RGBAImage(int32_t w, int32_t h) : width(w), height(h), texels(size_t(w) * h * 4, 0) {}
    uint8_t* At(int32_t x, int32_t y) { return &texels[4 * (size_t(y) * width + x)]; }
    void Set(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        uint8_t* t = At(x, y);
        t[0] = r; t[1] = g; t[2] = b; t[3] = a;
    }
    int Covered() const
    {
        // Steps through the alpha bytes only, at 3, 7, 11 and so on.
        int n = 0;
        for (size_t i = 3; i < texels.size(); i += 4)
            n += texels[i] != 0;
        return n;
    }
};

// Dilation alone: with 0 halvings the output has the size of the input.
RGBAImage Dilated(const RGBAImage& image, int passes, const ChartMask* mask = nullptr)
{
    RGBAImage out(image.width, image.height);
    EXPECT_TRUE(DilateAndDownsample(image.texels.data(), image.width, image.height, 0, passes, out.texels.data(), mask));
    return out;
}
}

TEST_F(TextureOperationsTest, AnOpaqueImageIsUnchangedByAnyNumberOfPasses)
{
    RGBAImage image(4, 4);
    // The alphas run from 1 to 16, so even the faintest texel has to count as covered and be
    // copied with its alpha unchanged.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            image.Set(x, y, uint8_t(x * 60), uint8_t(y * 60), 7, uint8_t(1 + x + 4 * y));
    EXPECT_EQ(image.texels, Dilated(image, 3).texels);
}

// One texel spreads to its neighbourhood: 3 x 3 after one pass, 5 x 5 after two; corners and edges
// of the image have fewer neighbours.
TEST_F(TextureOperationsTest, ASingleTexelSpreadsOneRingAPass)
{
    RGBAImage image(7, 7);
    image.Set(3, 3, 10, 20, 30, 255);
    const RGBAImage once = Dilated(image, 1);
    EXPECT_EQ(9, once.Covered());
    for (int32_t y = 2; y <= 4; ++y)
        for (int32_t x = 2; x <= 4; ++x)
        {
            const RGBAImage& o = once;
            const uint8_t* t = &o.texels[4 * (size_t(y) * 7 + x)];
            // With a single covered texel in reach its weight divides out, so each filled texel
            // repeats the source colour.
            EXPECT_EQ(10, t[0]);
            EXPECT_EQ(30, t[2]);
            EXPECT_EQ(255, t[3]);
        }
    EXPECT_EQ(25, Dilated(image, 2).Covered());

    RGBAImage corner(4, 4);
    corner.Set(0, 0, 1, 2, 3, 255);
    EXPECT_EQ(4, Dilated(corner, 1).Covered()) << "a corner texel has three neighbours";
}

// Alphas 255 (red) and 51 (blue): weights 1 and 0.2. Red 1/1.2*255 = 212.5 -> 212, blue
// 0.2/1.2*255 = 42.5 -> 42, alpha 1.2/2*255 = 153.
TEST_F(TextureOperationsTest, ColourIsAlphaWeightedAndAlphaTheMean)
{
    // Two rows are the fewest that dilation accepts. The second row is empty, so only the two
    // texels set below contribute to (1, 0).
    RGBAImage image(3, 2);
    image.Set(0, 0, 255, 0, 0, 255);
    image.Set(2, 0, 0, 0, 255, 51);
    const RGBAImage out = Dilated(image, 1);
    RGBAImage copy = out;
    const uint8_t* t = copy.At(1, 0);
    EXPECT_EQ(212, t[0]);
    EXPECT_EQ(0, t[1]);
    EXPECT_EQ(42, t[2]);
    EXPECT_EQ(153, t[3]);
}

TEST_F(TextureOperationsTest, AChartMaskKeepsColoursInTheirChart)
{
    RGBAImage image(4, 2);
    image.Set(0, 0, 200, 0, 0, 255);
    ChartMask* mask = ChartMask::New(4, 2);
    // Row 0 is 1 2 2 2 and row 1 is 1 1 2 2. The red texel at (0, 0) may spread to (0, 1) and (1,
    // 1) in its own chart 1, but not to (1, 0) in chart 2, which leaves three covered texels.
    const uint32_t charts[8] = {1, 2, 2, 2, 1, 1, 2, 2};
    std::copy(charts, charts + 8, mask->data);
    RGBAImage out = Dilated(image, 1, mask);
    EXPECT_EQ(0, out.At(1, 0)[3]) << "a neighbour in another chart stays empty";
    EXPECT_EQ(255, out.At(0, 1)[3]);
    EXPECT_EQ(255, out.At(1, 1)[3]);
    EXPECT_EQ(3, out.Covered());
    ChartMask::Delete(mask);
}

// 8 x 8 texels of value x + 8y (all channels) halved twice: each output texel is the rounded-down
// mean of the rounded-down means of 2 x 2 blocks.
TEST_F(TextureOperationsTest, HalvingTwiceTakesMeansOfMeans)
{
    RGBAImage image(8, 8);
    // The largest values are 63, 21 and 35, so no channel wraps in a byte, and the three differ
    // enough to expose swapped axes or channels.
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            image.Set(x, y, uint8_t(x + 8 * y), uint8_t(3 * x), uint8_t(5 * y), 255);
    // the channels of level 1 texel (i, j): the rounded-down mean of its 2 x 2 source block
    auto level1 = [](int i, int j, int channel) {
        // Recomputes the mean from the formulas that filled the image, not from its bytes, so the
        // expectation does not depend on the code under test.
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
            {
                const int x = 2 * i + dx, y = 2 * j + dy;
                sum += channel == 0 ? x + 8 * y : channel == 1 ? 3 * x : 5 * y;
            }
        return sum >> 2;
    };
    std::vector<uint8_t> out(2 * 2 * 4);
    ASSERT_TRUE(DilateAndDownsample(image.texels.data(), 8, 8, 2, 0, out.data(), nullptr));
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            for (int c = 0; c < 3; ++c)
            {
                // Rounding happens at both levels. The blue of output (0, 0) has level 1 values 2,
                // 2, 12 and 12, whose sum 28 gives 7.
                const int expected = (level1(2 * i, 2 * j, c) + level1(2 * i + 1, 2 * j, c) + level1(2 * i, 2 * j + 1, c) +
                                      level1(2 * i + 1, 2 * j + 1, c)) >> 2;
                EXPECT_EQ(expected, out[4 * (2 * j + i) + c]) << i << "," << j << " channel " << c;
            }
    // the red of output (0, 0): level 1 reds 4, 6, 20, 22 -> 52 >> 2 = 13
    EXPECT_EQ(13, out[0]);
}

TEST_F(TextureOperationsTest, SizesThatCannotBeHalvedOrDilatedAreRefused)
{
    struct Case { int32_t width, height; int halvings, passes; };
    // In turn: an odd width; a height of 6 that halves once but not twice; two images too narrow
    // to dilate, though they need no halving; an empty image; a negative number of halvings.
    const Case cases[] = {{5, 4, 1, 0}, {4, 6, 2, 0}, {1, 1, 0, 1}, {1, 8, 0, 2}, {0, 4, 0, 0}, {4, 4, -1, 0}};
    // The 9s are a marker that a refused call must leave in place. The input has room for the
    // largest case, 4 x 6 texels.
    std::vector<uint8_t> input(64 * 4, 255), output(64 * 4, 9);
    for (const Case& c : cases)
    {
        // Cleared for each case, so that the count below is the one error of this call.
        s_Callbacks.clear();
        EXPECT_FALSE(DilateAndDownsample(input.data(), c.width, c.height, c.halvings, c.passes, output.data(), nullptr))
            << c.width << " x " << c.height;
        EXPECT_EQ(1u, Errors().size());
        EXPECT_EQ(9, output[0]) << "output untouched";
    }
    // Calls the halving directly, since DilateAndDownsample would refuse the odd width before
    // reaching it.
    uint8_t odd[3 * 2 * 4] = {};
    EXPECT_FALSE(DownsampleByTwo(odd, 3, 2, 3));
}

TEST(TextureOperations, ARGBBecomesRGBA)
{
    // Two texels, so that the step from one to the next is checked as well as the order within
    // one.
    uint8_t texels[8] = {1, 2, 3, 4, 9, 8, 7, 6};
    ARGBToRGBAInPlace(texels, 2, 1);
    const uint8_t expected[8] = {2, 3, 4, 1, 8, 7, 6, 9};
    EXPECT_EQ(0, std::memcmp(expected, texels, 8));
}
