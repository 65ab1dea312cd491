#include "Runtime/Misc/SplashScreen.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/VirtualFileSystem/RealtimeClock.h"

#include <algorithm>
#include <cmath>

namespace
{
const double kSplashScreenSeconds = 4.5;
const double kSplashFramesPerSecond = 60.0;

double (*gSplashClock)() = &ElapsedRealtimeSeconds;
double gSplashStart = 0.0;
bool gSplashBegun = false;
}

void BeginSplashScreen()
{
    gSplashStart = gSplashClock();
    gSplashBegun = true;
}

void DrawSplashScreen()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (!device.IsValidState())
        return;
    device.BeginFrame();
    device.EndFrame();
    device.PresentFrame();
}

bool IsSplashScreenFinished()
{
    return !gSplashBegun || gSplashClock() - gSplashStart >= kSplashScreenSeconds;
}

double GetSplashScreenSecondsToNextFrame()
{
    if (IsSplashScreenFinished())
        return 0.0;
    const double shown = gSplashClock() - gSplashStart;
    const double nextFrame = (std::floor(shown * kSplashFramesPerSecond) + 1.0) / kSplashFramesPerSecond;
    return std::max(0.0, std::min(nextFrame, kSplashScreenSeconds) - shown);
}

void SetSplashScreenClock(double (*clock)())
{
    gSplashClock = clock != nullptr ? clock : &ElapsedRealtimeSeconds;
}
