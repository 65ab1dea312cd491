#include "Runtime/Misc/SplashScreen.h"

#include "Runtime/GfxDevice/GfxNullDevice.h"

#include <gtest/gtest.h>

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
