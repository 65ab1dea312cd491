// The imposter texture's layout (the width from the prototypes' aspect ratios, one inset strip per
// prototype), when a turn of the viewing camera asks for new pictures, and the billboard values
// from the last pitch. Expected values are worked by hand (the cosines in python).

#include "Runtime/Terrain/ImposterRenderTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double kDegree = 3.14159265358979323846 / 180.0;

struct LayoutCase
{
    std::vector<float> aspects;
    int width;
};

// Totals sum a x 256 + 1 per prototype (a limited to 1); the width is the nearer power of two,
// ties to the larger, at most 2048.
class ImposterLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ImposterLayout, WidthIsTheNearerPowerOfTwoOfTheTotal)
{
    std::vector<Rectf> areas;
    EXPECT_EQ(ImposterRenderTexture::ComputeLayout(GetParam().aspects, areas), GetParam().width);
    EXPECT_EQ(areas.size(), GetParam().aspects.size());
}

INSTANTIATE_TEST_SUITE_P(Totals, ImposterLayout, ::testing::Values(
    LayoutCase{{1.0f}, 256},                         // 257
    LayoutCase{{3.0f}, 256},                         // wide trees count as square
    LayoutCase{{1.0f, 125.0f / 256.0f}, 256},        // 383: 127 below 256 is nearer than 129 to 512
    LayoutCase{{1.0f, 126.0f / 256.0f}, 512},        // 384: a tie goes to the larger
    LayoutCase{{1.0f, 1.0f, 1.0f}, 1024},            // 771
    LayoutCase{std::vector<float>(20, 1.0f), 2048})); // 5140 would be 4096

TEST(ImposterLayout, PicturesAreInsetByOneTexelAndFollowEachOther)
{
    std::vector<Rectf> areas;
    ASSERT_EQ(ImposterRenderTexture::ComputeLayout({1.0f, 0.5f}, areas), 512);   // total 257 + 129 = 386
    ASSERT_EQ(areas.size(), 2u);
    const double pixel = 1.0 / 512.0;
    const double w0 = 256.0 / 386.0, w1 = 128.0 / 386.0;
    EXPECT_NEAR(areas[0].x, pixel, 1e-6);
    EXPECT_NEAR(areas[0].width, w0 - 2.0 * pixel, 1e-6);
    EXPECT_NEAR(areas[1].x, w0 + pixel, 1e-6);
    EXPECT_NEAR(areas[1].width, w1 - 2.0 * pixel, 1e-6);
    for (const Rectf& area : areas)
    {
        EXPECT_EQ(area.y, 0.0f);
        EXPECT_EQ(area.height, 1.0f);
    }

    ASSERT_EQ(ImposterRenderTexture::ComputeLayout({1.0f}, areas), 256);
    EXPECT_NEAR(areas[0].x, 1.0 / 256.0, 1e-7);
    EXPECT_NEAR(areas[0].width, 256.0 / 257.0 - 2.0 / 256.0, 1e-6);
}

struct TurnCase
{
    double lastPitch, lastYaw, pitch, yaw;   // degrees
    bool render;
};

class ImposterTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(ImposterTurn, PicturesAreRenderedAgainAfterATenthOfADegree)
{
    const TurnCase& c = GetParam();
    EXPECT_EQ(ImposterRenderTexture::NeedsRender(float(c.lastPitch * kDegree), float(c.lastYaw * kDegree), float(c.pitch * kDegree),
                                                 float(c.yaw * kDegree)),
              c.render);
}

INSTANTIATE_TEST_SUITE_P(Turns, ImposterTurn, ::testing::Values(
    TurnCase{10.0, 20.0, 10.0, 20.0, false},
    TurnCase{10.0, 20.0, 10.0, 20.09, false},
    TurnCase{10.0, 20.0, 10.0, 20.1001, true},
    TurnCase{10.0, 20.0, 10.11, 20.0, true},
    TurnCase{10.0, 359.98, 10.0, 0.03, false},       // the turn wraps around 360
    TurnCase{10.0, 359.98, 10.0, 0.2, true}));

TEST(ImposterTurn, NeverRenderedAlwaysRenders)
{
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(ImposterRenderTexture::NeedsRender(inf, inf, 0.0f, 0.0f));
}

struct PitchCase
{
    double pitch;         // degrees, as the Euler angles give it (0..360)
    double pitchOffset;   // 1 - cos(d), d wrapped above 90 by -360
    double squash;
};

class ImposterBillboardParams : public ::testing::TestWithParam<PitchCase> {};

TEST_P(ImposterBillboardParams, FollowThePitchOfTheLastRender)
{
    float offset = 0.0f, squash = 0.0f;
    ImposterRenderTexture::ComputeBillboardParams(float(GetParam().pitch * kDegree), offset, squash);
    EXPECT_NEAR(offset, GetParam().pitchOffset, 1e-5);
    EXPECT_NEAR(squash, GetParam().squash, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Pitches, ImposterBillboardParams, ::testing::Values(
    PitchCase{0.0, 0.0, 0.1},
    PitchCase{30.0, 0.1339746, 0.1},        // below 40 degrees: no squash
    PitchCase{45.0, 0.2928932, 0.1},        // s = 0.1: 0.028 is raised to 0.1
    PitchCase{65.0, 0.5773817, 0.5},        // s = 0.5
    PitchCase{100.0, 1.1736482, 1.0},       // -260 degrees
    PitchCase{340.0, 0.0603074, 0.1}));     // -20 degrees
}
