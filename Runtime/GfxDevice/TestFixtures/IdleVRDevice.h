#pragma once

// Tests' headset base: in use, taking no part in pausing, always in focus, never asking to quit,
// pacing no frames, not running in the background and showing no start-up scene of its own. A
// test's headset overrides what the test is about.

#include "Runtime/GfxDevice/VRDevice.h"

class IdleVRDevice : public IVRDevice
{
public:
    bool IsActive() override                    { return true; }
    bool TakesPartInPausing() override          { return false; }
    bool HasFocus() override                    { return true; }
    void WaitForFocus() override                {}
    bool ShouldQuit() override                  { return false; }
    bool PacesFrames() override                 { return false; }
    bool KeepsRunningInBackground() override    { return false; }
    bool ShowsOwnStartupScene() override        { return false; }
    void ShowStartupScene() override            {}
    void SetPaused(bool) override               {}
};
