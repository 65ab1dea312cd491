#pragma once

#include "PlatformDependent/Win/Input/WindowsInput.h"

#include <vector>

class HidDevice;

// The input object of the process: the window-message side of WindowsInput plus the raw mouse
// (relative motion and both wheels from WM_INPUT) and the HID game controllers. Each controller
// path keeps its joystick index for the life of the object, so a controller plugged back in is
// the same joystick again.
class RawInput : public WindowsInput
{
public:
    explicit RawInput(float dpi);
    ~RawInput() override;

    bool    Initialize(HWND window) override;   // lists the controllers, registers the raw mouse
    void    Shutdown() override;                // releases every controller and joystick state
    void    GetJoystickNames(std::vector<TolvaStr>& names) override;   // entry i is joystick i + 1; "" when gone
    bool    SetActive(bool active) override;
    bool    AttachWindow(bool fullscreen, HWND window) override;
    LRESULT ProcessRawInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DeviceChange(const std::u16string& path, bool arrival) override;
    bool    Poll() override;                    // the touches, then every controller's reports

    // Opens a controller that arrived; false only when a known one fails to open again.
    bool    ConnectDevice(const std::u16string& path, bool announce);

    // The device path as compared: "\??\" made "\\?\" (at most 1024 characters).
    static std::u16string NormalizePath(const std::u16string& path);

private:
    bool        RegisterRawMouse(HWND window);
    HidDevice*  FindDevice(const std::u16string& normalizedPath) const;
    unsigned    TakenXInputUsers() const;
    void        SetJoystickState(int joystickIndex, JoystickState* state);

    std::vector<HidDevice*> m_Devices;          // one reference each, in creation order
    int                     m_DeviceCount = 0;  // the next new controller's joystick index
    std::vector<uint8_t>    m_RawBuffer;
};
