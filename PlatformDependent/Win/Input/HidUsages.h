#pragma once

#include <cstdint>

// The HID usage pages and usages the joystick code reads.

enum : uint16_t
{
    kUsagePageGenericDesktop = 0x01,
    kUsagePageSimulation = 0x02,
    kUsagePageConsumer = 0x0C,

    kUsageMouse = 0x02,                 // generic desktop
    kUsageJoystick = 0x04,
    kUsageGamePad = 0x05,
    kUsageX = 0x30,
    kUsageRz = 0x35,
    kUsageSlider = 0x36,
    kUsageWheel = 0x38,
    kUsageHatSwitch = 0x39,
    kUsageSystemControl = 0x80,
    kUsageRudder = 0xBA,                // simulation controls
    kUsageThrottle = 0xBB,
    kUsageConsumerControl = 0x01,       // consumer
};

// Top-level collections that are opened as joysticks: joysticks and game pads of the generic
// desktop page, and every simulation device.
inline bool IsJoystickUsage(uint16_t usagePage, uint16_t usage)
{
    return (usagePage == kUsagePageGenericDesktop && (usage == kUsageJoystick || usage == kUsageGamePad)) ||
           usagePage == kUsagePageSimulation;
}
