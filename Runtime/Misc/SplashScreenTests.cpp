#include "Runtime/Misc/SplashScreen.h"

#include "Runtime/GfxDevice/GfxNullDevice.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
double gNow = 0.0;
double FakeClock() { return gNow; }

class RecordingDevice : public GfxNullDevice
{
public:
    bool IsValidState() override { return valid; }
    void BeginFrame() override { GfxNullDevice::BeginFrame(); ++frames; }
    void PresentFrame() override { presentedInsideFrame |= IsInsideFrame(); ++presents; }
    bool valid = true;
    int frames = 0;
    int presents = 0;
    bool presentedInsideFrame = false;
};

class SplashScreenTest : public ::testing::Test
{
protected:
    void SetUp() override { SetSplashScreenClock(&FakeClock); }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        SetSplashScreenClock(nullptr);
    }
};
}

TEST_F(SplashScreenTest, ItShowsForFourAndAHalfSecondsFromItsBeginning)
{
    gNow = 100.0;
    BeginSplashScreen();
    const struct { double now; bool finished; } cases[] = {{100.0, false}, {104.49, false}, {104.5, true}, {200.0, true}};
    for (const auto& c : cases)
    {
        gNow = c.now;
        EXPECT_EQ(c.finished, IsSplashScreenFinished()) << c.now;
    }
    gNow = 300.0;
    BeginSplashScreen();
    EXPECT_FALSE(IsSplashScreenFinished()) << "beginning again restarts the timer";
}

TEST_F(SplashScreenTest, EachDrawIsAFramePresentedAfterItEnds)
{
    DrawSplashScreen();     // no device: nothing to draw on
    RecordingDevice device;
    SetGfxDevice(&device);
    DrawSplashScreen();
    DrawSplashScreen();
    EXPECT_EQ(2, device.frames);
    EXPECT_EQ(2, device.presents);
    EXPECT_FALSE(device.presentedInsideFrame);
    EXPECT_FALSE(device.IsInsideFrame());

    device.valid = false;
    DrawSplashScreen();
    EXPECT_EQ(2, device.frames) << "a device that cannot render draws nothing";
}

TEST_F(SplashScreenTest, BetweenFramesItWaitsForTheNextSixtiethOfASecondUntilItsEnd)
{
    gNow = 10.0;
    BeginSplashScreen();
    const struct { double now; double wait; } cases[] = {
        {10.0, 1.0 / 60.0},                 // a frame was just drawn
        {10.0 + 0.5 / 60.0, 0.5 / 60.0},    // half-way to the next
        {10.0 + 61.25 / 60.0, 0.75 / 60.0}, // a late frame waits only for the next one due
        {14.49, 0.01},                      // the last wait ends with the splash
        {14.5, 0.0},
        {20.0, 0.0},
    };
    for (const auto& c : cases)
    {
        gNow = c.now;
        EXPECT_NEAR(c.wait, GetSplashScreenSecondsToNextFrame(), 1e-9) << c.now;
    }
}

TEST(SplashScreenLayout, TheLogoIsLargeOnlyOnScreensThatHoldItTwiceAndAThird)
{
    struct { int width, height; SplashLayout layout; } const cases[] = {
        // 1024 is below 2.3 x 512 = 1177.6
        {1280, 1024, {256, 128, 307, 65, 28, -85}},
        {1920, 1200, {512, 256, 614, 130, 56, -170}},
        {320, 240, {256, 128, 307, 65, 28, -85}},
    };
    for (const auto& c : cases)
    {
        const SplashLayout got = CalculateSplashLayout(c.width, c.height);
        EXPECT_EQ(c.layout.logoSide, got.logoSide) << c.width << " x " << c.height;
        EXPECT_EQ(c.layout.shadowSide, got.shadowSide);
        EXPECT_EQ(c.layout.textWidth, got.textWidth);
        EXPECT_EQ(c.layout.textHeight, got.textHeight);
        EXPECT_EQ(c.layout.logoOffset, got.logoOffset);
        EXPECT_EQ(c.layout.textOffset, got.textOffset);
    }
}

TEST(SplashScreenLayout, OnlyTheLogosTextureIsMultisampledAndEachShadowPassHasItsBlurLevels)
{
    const SplashLayout small = CalculateSplashLayout(320, 240);
    const SplashLayout large = CalculateSplashLayout(1920, 1200);
    struct { const SplashLayout& layout; int passes, levels; std::vector<std::pair<int, int>> targets; } const cases[] = {
        {small, 3, 3, {{256, 8}, {128, 1}, {128, 1}, {64, 1}, {32, 1}, {128, 1}, {64, 1}, {32, 1}, {128, 1}, {64, 1}, {32, 1}}},
        {small, 1, 2, {{256, 8}, {128, 1}, {128, 1}, {64, 1}}},
        {large, 1, 2, {{512, 8}, {256, 1}, {256, 1}, {128, 1}}},
    };
    for (const auto& c : cases)
    {
        const std::vector<SplashTargetSize> got = CalculateSplashTargets(c.layout, c.passes, c.levels);
        ASSERT_EQ(c.targets.size(), got.size()) << c.layout.logoSide << ", " << c.passes << " passes";
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ(c.targets[i].first, got[i].side) << "target " << i;
            EXPECT_EQ(c.targets[i].second, got[i].antiAliasing) << "target " << i;
        }
    }
}

TEST(SplashScreenFades, TheImagesFadeOutAtTheEndAndTheBackgroundOverTheGamesFirstHalfSecond)
{
    const struct { double t; float alpha; } fadeOut[] = {{0.5, 1.0f}, {3.8, 1.0f}, {4.05, 0.5f}, {4.3, 0.0f}, {4.5, 0.0f}};
    for (const auto& c : fadeOut)
        EXPECT_NEAR(c.alpha, SplashFadeOutAlpha(c.t), 1e-6f) << c.t;
    // 3a^2 - 2a^3 at a = 0.25: 0.15625, so 0.5 x 0.84375 = 0.421875 -> 107.6
    const struct { double t; int alpha; } closing[] = {{0.0, 128}, {0.125, 108}, {0.25, 64}, {0.5, 0}, {0.7, 0}};
    for (const auto& c : closing)
        EXPECT_EQ(c.alpha, SplashClosingFadeAlpha(c.t)) << c.t;
}

TEST_F(SplashScreenTest, TheClosingFadeDrawsOnlyIntoTheGamesFrames)
{
    RecordingDevice device;
    SetGfxDevice(&device);
    gNow = 0.0;
    BeginSplashScreen();
    gNow = 4.6;
    DrawSplashScreen(false);
    EXPECT_EQ(0, device.frames) << "no frame of its own";
    EXPECT_EQ(0, device.presents);
}
