#pragma once

// Soft stereo in one window: the camera's two eyes side by side. Enabled from the start.

#include "Runtime/VR/VRDeviceStereo.h"

class VRDeviceSplit : public VRDeviceStereo
{
public:
    VRDeviceType GetDeviceType() const override { return kVRDeviceSplit; }
    bool GetEnabled() override { return m_Enabled; }
    void SetupEye(int) override {}
};
