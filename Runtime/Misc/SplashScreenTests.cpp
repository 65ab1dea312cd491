#include "Runtime/Misc/SplashScreen.h"

#include "Runtime/GfxDevice/GfxNullDevice.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
double gSplashNow = 0.0;
double FakeClock() { return gSplashNow; }
// The process's processor time: each present adds the step's cost.
double gCpu = 0.0;
double FakeCpuClock() { return gCpu; }

class RecordingDevice : public GfxNullDevice
{
public:
    bool IsValidState() override { return valid; }
    void BeginFrame() override { GfxNullDevice::BeginFrame(); ++frames; }
    void PresentFrame() override
    {
        presentedInsideFrame |= IsInsideFrame();
        ++presents;
        presentTimes.push_back(gSplashNow);
        gCpu += stepCost;
    }
    bool valid = true;
    int frames = 0;
    int presents = 0;
    bool presentedInsideFrame = false;
    std::vector<double> presentTimes;
    double stepCost = 0.0;
};

class SplashScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSplashScreenClock(&FakeClock);
        SetSplashScreenCpuClock(&FakeCpuClock);
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        SetSplashScreenClock(nullptr);
        SetSplashScreenCpuClock(nullptr);
    }
};

// The player's loop from a splash begun at 50 s: it draws, then waits as told, and is woken
// half-way by a message at each wait, where it draws again. The waits it took.
int RunWholeSplash()
{
    gSplashNow = 50.0;
    BeginSplashScreen();
    int passes = 0;
    for (; !IsSplashScreenFinished() && passes < 10000; ++passes)
    {
        DrawSplashScreen();
        const double wait = GetSplashScreenSecondsToNextFrame();
        gSplashNow += wait / 2;
        DrawSplashScreen();
        gSplashNow += wait / 2;
    }
    return passes;
}
}

TEST_F(SplashScreenTest, ItShowsForFourAndAHalfSecondsFromItsBeginning)
{
    gSplashNow = 100.0;
    BeginSplashScreen();
    const struct { double now; bool finished; } cases[] = {{100.0, false}, {104.49, false}, {104.5, true}, {200.0, true}};
    for (const auto& c : cases)
    {
        gSplashNow = c.now;
        EXPECT_EQ(c.finished, IsSplashScreenFinished()) << c.now;
    }
    gSplashNow = 300.0;
    BeginSplashScreen();
    EXPECT_FALSE(IsSplashScreenFinished()) << "beginning again restarts the timer";
}

// A draw within the step presented last draws nothing: the picture on the screen is that step's.
TEST_F(SplashScreenTest, EachStepIsOneFramePresentedAfterItEnds)
{
    DrawSplashScreen();     // no device: nothing to draw on
    RecordingDevice device;
    SetGfxDevice(&device);
    gSplashNow = 10.0;
    BeginSplashScreen();
    DrawSplashScreen();
    DrawSplashScreen();
    gSplashNow = 10.3;            // still the background alone
    DrawSplashScreen();
    EXPECT_EQ(1, device.frames);
    gSplashNow = 10.5;            // the logo's first step
    DrawSplashScreen();
    gSplashNow = 10.54;
    DrawSplashScreen();
    EXPECT_EQ(2, device.frames);
    EXPECT_EQ(2, device.presents);
    EXPECT_FALSE(device.presentedInsideFrame);
    EXPECT_FALSE(device.IsInsideFrame());

    device.valid = false;
    gSplashNow = 10.55;
    DrawSplashScreen();
    EXPECT_EQ(2, device.frames) << "a device that cannot render draws nothing";
    device.valid = true;
    DrawSplashScreen();
    EXPECT_EQ(3, device.frames) << "the step it could not draw is drawn once it can";
    BeginSplashScreen();
    DrawSplashScreen();
    EXPECT_EQ(4, device.frames) << "a splash begun again draws its first step";
}

TEST_F(SplashScreenTest, BetweenStepsItWaitsForTheNextOneUntilItsEnd)
{
    gSplashNow = 10.0;
    BeginSplashScreen();
    const struct { double now; double wait; } cases[] = {
        {10.0, 0.5},        // the background alone until half a second
        {10.25, 0.25},
        {10.5, 0.05},       // then a step every twentieth of a second
        {10.52, 0.03},
        {12.0, 0.05},
        {13.35, 0.05},      // the logo is still from 3.4 s: the next change is the fade's first step
        {13.4, 0.45},
        {13.62, 0.23},
        {13.85, 0.05},
        {14.29, 0.01},      // the last step ends with the fade at 4.3 s
        {14.3, 0.2},        // the faded picture stays until the splash ends
        {14.49, 0.01},
        {14.5, 0.0},
        {20.0, 0.0},
    };
    for (const auto& c : cases)
    {
        gSplashNow = c.now;
        EXPECT_NEAR(c.wait, GetSplashScreenSecondsToNextFrame(), 1e-6) << c.now;
    }
}

// Steps that cost under 0.05 x 0.1 = 5 ms of processor time come at twenty a second: the
// background, the steps from 0.5 to 4.25 seconds and the faded picture at 4.3 are 78 pictures,
// less the eight steps from 3.45 to 3.8 s that would present the still logo of 3.4 s again before
// it fades: 70 frames for the whole splash.
TEST_F(SplashScreenTest, TheWholeSplashOfCheapStepsIsSeventyFrames)
{
    for (const double cost : {0.0, 0.004})
    {
        RecordingDevice device;
        SetGfxDevice(&device);
        device.stepCost = cost;
        EXPECT_EQ(70, RunWholeSplash()) << "each wait ends at the next step drawn";
        EXPECT_TRUE(IsSplashScreenFinished());
        ASSERT_EQ(70, device.presents) << cost;
        for (int i = 1; i < 59; ++i)      // 0.5 .. 3.4 s
            EXPECT_NEAR(0.05, device.presentTimes[size_t(i + 1)] - device.presentTimes[size_t(i)], 1e-6) << "present " << i;
    }
}

// A costly step puts off the next by its cost over the budget of 0.1 of a core, to the first
// step then due. The pictures the splash holds and the first after each come at their time
// whatever the cost: the background (0 s), the logo's first step (0.5 s), the settled logo
// (3.4 s), the fade's first change (3.85 s) and the faded end (4.3 s); the fade waits at most a
// tenth of a second between its steps.
TEST_F(SplashScreenTest, CostlyStepsAreSpacedByTheirCostOverTheBudget)
{
    const struct { double cost; std::vector<double> times; } cases[] = {
        // 30 ms: 0.3 s from each step's start
        {0.03, {0.0, 0.5, 0.8, 1.1, 1.4, 1.7, 2.0, 2.3, 2.6, 2.9, 3.2, 3.4, 3.85, 3.95, 4.05, 4.15, 4.25, 4.3}},
        // 100 ms: a second
        {0.1, {0.0, 0.5, 1.5, 2.5, 3.4, 3.85, 3.95, 4.05, 4.15, 4.25, 4.3}},
        // 8 ms: 0.08 s, so every other step, the fade's too
        {0.008, {0.0, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.1, 2.2, 2.3, 2.4, 2.5, 2.6, 2.7,
                 2.8, 2.9, 3.0, 3.1, 3.2, 3.3, 3.4, 3.85, 3.95, 4.05, 4.15, 4.25, 4.3}},
        // 500 ms: 5 s, past the whole fly-in
        {0.5, {0.0, 0.5, 3.4, 3.85, 3.95, 4.05, 4.15, 4.25, 4.3}},
    };
    for (const auto& c : cases)
    {
        RecordingDevice device;
        SetGfxDevice(&device);
        device.stepCost = c.cost;
        EXPECT_EQ(int(c.times.size()), RunWholeSplash()) << c.cost << ": each wait ends at the next step drawn";
        EXPECT_TRUE(IsSplashScreenFinished());
        ASSERT_EQ(c.times.size(), device.presentTimes.size()) << c.cost;
        for (size_t i = 0; i < c.times.size(); ++i)
            EXPECT_NEAR(c.times[i], device.presentTimes[i] - 50.0, 1e-6) << c.cost << ", present " << i;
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
        {small, 3, 3, {{256, 8}, {128, 1}, {128, 1}, {128, 1}, {128, 1}, {64, 1}, {32, 1}, {128, 1}, {64, 1}, {32, 1}, {128, 1}, {64, 1}, {32, 1}}},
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
    gSplashNow = 0.0;
    BeginSplashScreen();
    gSplashNow = 4.6;
    DrawSplashScreen(false);
    EXPECT_EQ(0, device.frames) << "no frame of its own";
    EXPECT_EQ(0, device.presents);
}
