#include "Runtime/Misc/SplashScreen.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/VirtualFileSystem/RealtimeClock.h"

namespace
{
const double kSplashScreenSeconds = 4.5;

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

void SetSplashScreenClock(double (*clock)())
{
    gSplashClock = clock != nullptr ? clock : &ElapsedRealtimeSeconds;
}
