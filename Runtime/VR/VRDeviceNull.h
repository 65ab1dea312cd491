#pragma once

// The device of a player without VR: never enabled, present, showing a splash or forcing the
// background setting; it leaves every camera matrix as the camera has it.

#include "Runtime/VR/VRDevice.h"

class VRDeviceNull : public VRDevice
{
public:
    VRDeviceType GetDeviceType() const override { return kVRDeviceNone; }
    void SetupEye(int) override {}
    bool GetEnabled() override { return false; }
    bool IsPresent() override { return false; }
    bool ForcesRunInBackground() override { return false; }
    bool ShouldShowSplash() override { return false; }
};
