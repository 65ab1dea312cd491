/*
 * Connects game controllers and the raw mouse to the input layer. Controllers found at start-up or
 * on a device arrival go through ConnectDevice, which opens them and shares their JoystickState
 * with the joystick map; Poll then reads their reports. Mouse motion and wheel steps take another
 * way: WM_INPUT records are added to the deltas inherited from WindowsInput. An unplugged
 * controller is closed but stays in the device list, and that is how its path finds the same
 * joystick index again. Devices and states are counted by hand, and Shutdown gives the references
 * back.
 */
#include "PlatformDependent/Win/Input/RawInput.h"

#include "External/Win32/HidDeviceNodes.h"
#include "External/Win32/RawInputDevices.h"
#include "External/Win32/Win32Errors.h"
#include "External/Win32/Win32Text.h"
#include "PlatformDependent/Win/Input/HidDevice.h"
#include "PlatformDependent/Win/Input/HidUsages.h"
#include "PlatformDependent/Win/Input/JoystickState.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
// In characters, not bytes: it limits normalized paths and sizes the buffer for device names.
const size_t kMaxPathLength = 1024;
const size_t kRawBufferSize = 1024;
const size_t kMaxRawRecordSize = 1 << 20;
// Bounds the retry loop in ProcessRawInput, so a record that keeps asking for more room cannot
// hang the message handler.
const int kMaxRawAttempts = 1000;
// The raw input functions return (UINT)-1 on failure, so results are compared with this before
// they are used as counts or sizes.
const UINT kFailed = static_cast<UINT>(-1);

TolvaStr ErrorText(DWORD error)
{
    return winutils::ErrorCodeToMessage(error);
}
} // namespace

RawInput::RawInput(float dpi) : WindowsInput(dpi), m_RawBuffer(kRawBufferSize)
{
}

RawInput::~RawInput()
{
    Shutdown();
}

std::u16string RawInput::NormalizePath(const std::u16string& path)
{
    std::u16string normalized = path.substr(0, kMaxPathLength);
    if (normalized.compare(0, 3, u"\\??") == 0)
        normalized[1] = u'\\';
    return normalized;
}

bool RawInput::RegisterRawMouse(HWND window)
{
    // RIDEV_INPUTSINK delivers mouse records even while the window is in the background, and it
    // requires a target window. Only the mouse is registered here; controllers are read in Poll
    // instead of through WM_INPUT.
    RAWINPUTDEVICE mouse = { kUsagePageGenericDesktop, kUsageMouse, RIDEV_INPUTSINK, window };
    return RegisterRawInputDevices(&mouse, 1, sizeof(mouse)) != FALSE;
}

bool RawInput::Initialize(HWND window)
{
    WindowsInput::Initialize(window);
    UINT count = 0;
    // With a null list the call only reports how many devices there are, which sizes the vector
    // below.
    if (GetRawInputDeviceList(nullptr, &count, sizeof(RAWINPUTDEVICELIST)) == kFailed)
    {
        ErrorString(Format("<RI> Failed to get device count:\r\n%s", ErrorText(GetLastError()).c_str()).c_str());
        Shutdown();
        return false;
    }
    // Comes before the first controller is opened, because opening one involves the XInput user
    // slots; Shutdown unloads it.
    winutils::LoadXInput();
    std::vector<RAWINPUTDEVICELIST> devices(count);
    UINT listed = kFailed;
    // A device plugged in since the count was taken makes the list too small. The call then fails
    // with ERROR_INSUFFICIENT_BUFFER and updates count, so the list grows and is asked for again;
    // another error ends initialization.
    while ((listed = GetRawInputDeviceList(devices.data(), &count, sizeof(RAWINPUTDEVICELIST))) == kFailed)
    {
        const DWORD error = GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER)
        {
            ErrorString(Format("<RI> Failed to get devices:\r\n%s", ErrorText(error).c_str()).c_str());
            Shutdown();
            return false;
        }
        devices.resize(count);
    }
    // Fewer devices may be listed than were counted, so the unused tail is cut off before the
    // loop.
    devices.resize(listed);
    for (const RAWINPUTDEVICELIST& device : devices)
    {
        if (device.dwType != RIM_TYPEHID)
            continue;
        RID_DEVICE_INFO info = {};
        // Windows requires cbSize to be set before RIDI_DEVICEINFO is asked for.
        info.cbSize = sizeof(info);
        UINT size = sizeof(info);
        if (GetRawInputDeviceInfoW(device.hDevice, RIDI_DEVICEINFO, &info, &size) == kFailed)
        {
            // A device that cannot be queried is skipped with a warning and the others still
            // connect, unlike a failure of the list itself, which ends initialization.
            WarningString(Format("<RI> Failed to get device info:\r\n%s", ErrorText(GetLastError()).c_str()).c_str());
            continue;
        }
        if (!IsJoystickUsage(info.hid.usUsagePage, info.hid.usUsage))
            continue;
        std::vector<WCHAR> name(kMaxPathLength, 0);
        UINT length = static_cast<UINT>(name.size());
        if (GetRawInputDeviceInfoW(device.hDevice, RIDI_DEVICENAME, name.data(), &length) == kFailed)
        {
            WarningString(Format("<RI> Failed to get device name:\r\n%s", ErrorText(GetLastError()).c_str()).c_str());
            continue;
        }
        // Without announce there is no search for a known path and no connect message, so each
        // listed joystick is treated as a new one.
        ConnectDevice(name.data(), false);
    }
    if (!RegisterRawMouse(window))
    {
        ErrorString(Format("<RI> Failed to register devices:\r\n%s", ErrorText(GetLastError()).c_str()).c_str());
        Shutdown();
        return false;
    }
    printf_console("<RI> Input initialized.\r\n");
    return true;
}

void RawInput::Shutdown()
{
    winutils::UnloadXInput();
    // The map and the devices hold separate references to the same states, so a state goes away
    // only when both have let go. Clearing the containers keeps a second call, such as the
    // destructor's, from releasing anything twice.
    for (auto& entry : m_JoystickStates)
        entry.second->Release();
    m_JoystickStates.clear();
    for (HidDevice* device : m_Devices)
        device->Release();
    m_Devices.clear();
    WindowsInput::Shutdown();
}

bool RawInput::SetActive(bool active)
{
    // The window side is activated before the controllers and deactivated after them. ResetState
    // stands to the left of &&, so a failure in one controller does not keep the next from being
    // reset.
    bool result = true;
    if (active)
        result = WindowsInput::SetActive(true);
    for (HidDevice* device : m_Devices)
        result = device->ResetState(active) && result;
    if (!active)
        result = WindowsInput::SetActive(false) && result;
    return result;
}

bool RawInput::AttachWindow(bool fullscreen, HWND window)
{
    WindowsInput::AttachWindow(fullscreen, window);
    // The raw mouse registration names its target window, so a new window needs a new registration
    // or the records keep going to the old one.
    if (RegisterRawMouse(window))
        return true;
    ErrorString(Format("<RI> Failed to register devices:\r\n%s", ErrorText(GetLastError()).c_str()).c_str());
    return false;
}

LRESULT RawInput::ProcessRawInput(HWND, UINT, WPARAM, LPARAM lParam)
{
    HRAWINPUT handle = reinterpret_cast<HRAWINPUT>(lParam);
    UINT size = static_cast<UINT>(m_RawBuffer.size());
    UINT read = kFailed;
    for (int attempt = 0; attempt < kMaxRawAttempts; ++attempt)
    {
        // GetRawInputData overwrites size with the size it needs, so each attempt starts again
        // from the buffer's real size. The buffer never shrinks, and later records of that size
        // fit at once.
        size = static_cast<UINT>(m_RawBuffer.size());
        read = GetRawInputData(handle, RID_INPUT, m_RawBuffer.data(), &size, sizeof(RAWINPUTHEADER));
        if (read != kFailed || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        // A record of exactly 1048576 bytes is still accepted; a larger one is dropped before
        // memory is allocated for it.
        if (size > kMaxRawRecordSize)
        {
            ErrorString("<RI> Out of memory.");
            return 0;
        }
        if (size > m_RawBuffer.size())
            m_RawBuffer.resize(size);
    }
    if (read == kFailed)
    {
        ErrorString(Format("<RI> Failed to get input data:\r\n%s", ErrorText(GetLastError()).c_str()).c_str());
        return 0;
    }
    const RAWINPUT* input = reinterpret_cast<const RAWINPUT*>(m_RawBuffer.data());
    // The header must be complete before its type can be read, and the whole structure before the
    // mouse fields can. Records of other devices are ignored without a message.
    if (read < sizeof(RAWINPUTHEADER) || input->header.dwType != RIM_TYPEMOUSE || read < sizeof(RAWINPUT))
        return 0;
    const RAWMOUSE& mouse = input->data.mouse;
    // Absolute positions, as from tablets or remote sessions, are no motion and must not be added.
    // Relative motion is summed because several records can arrive in one frame.
    if (mouse.usFlags == MOUSE_MOVE_RELATIVE)
    {
        m_MouseDelta.x += static_cast<float>(mouse.lLastX);
        m_MouseDelta.y += static_cast<float>(mouse.lLastY);
    }
    // One step per message and wheel, whatever the notch size.
    const int step = std::min(std::max(static_cast<int>(static_cast<int16_t>(mouse.usButtonData)), -1), 1);
    // The wheel amount sits in an unsigned field: -240 arrives as 65296, the int16_t cast brings
    // the sign back, and the clamp makes it -1.
    if ((mouse.usButtonFlags & RI_MOUSE_WHEEL) != 0)
        m_WheelDelta.y += static_cast<float>(step);
    if ((mouse.usButtonFlags & RI_MOUSE_HWHEEL) != 0)
        m_WheelDelta.x += static_cast<float>(step);
    return 0;
}

HidDevice* RawInput::FindDevice(const std::u16string& normalizedPath) const
{
    // Both paths go through NormalizeDevicePath, so that two spellings of one device compare
    // equal.
    const std::u16string key = NormalizeDevicePath(normalizedPath);
    for (HidDevice* device : m_Devices)
    {
        if (NormalizeDevicePath(device->GetPath()) == key)
            return device;
    }
    return nullptr;
}

unsigned RawInput::TakenXInputUsers() const
{
    // Bit n is set when XInput user n belongs to a joystick in use: users 0 and 2 give 5. A closed
    // controller's state stays in the map, so its device is looked up too and its user counts as
    // free, ready for the same pad to claim when it returns.
    unsigned mask = 0;
    for (const auto& entry : m_JoystickStates)
    {
        if (!entry.second->IsXInputPad())
            continue;
        bool freed = false;
        for (const HidDevice* device : m_Devices)
            freed = freed || (device->GetJoystickIndex() == entry.first && !device->IsOpen());
        if (!freed)
            mask |= 1u << entry.second->GetXInputUserIndex();
    }
    return mask & 0xF;
}

void RawInput::SetJoystickState(int joystickIndex, JoystickState* state)
{
    // The new reference is taken before the old one is released. A reconnected device may hand
    // over the very state already in the map, and releasing first could delete it.
    state->AddReference();
    auto found = m_JoystickStates.find(joystickIndex);
    if (found != m_JoystickStates.end())
    {
        found->second->Release();
        found->second = state;
    }
    else
        m_JoystickStates.emplace(joystickIndex, state);
}

bool RawInput::ConnectDevice(const std::u16string& path, bool announce)
{
    const std::u16string normalized = NormalizePath(path);
    // Worked out before the device opens, while a returning controller is still closed and its own
    // XInput user is not counted against it.
    const unsigned taken = TakenXInputUsers();
    if (announce)
    {
        if (HidDevice* device = FindDevice(normalized))
        {
            if (!device->Open(normalized, taken))
                return false;
            SetJoystickState(device->GetJoystickIndex(), device->GetJoystickState());
            LogString(Format("Joystick reconnected (\"%s\").", device->GetProductName().c_str()).c_str());
            return true;
        }
    }
    // The candidate gets the next index, but the counter moves on only after a successful open. A
    // device that fails to open gives back its one reference and leaves no gap in the joystick
    // numbers.
    HidDevice* device = new HidDevice(m_DeviceCount);
    device->AddReference();
    if (!device->Open(normalized, taken))
    {
        device->Release();
        return true;
    }
    m_Devices.push_back(device);
    SetJoystickState(m_DeviceCount, device->GetJoystickState());
    ++m_DeviceCount;
    if (announce)
        LogString(Format("Joystick connected (\"%s\").", device->GetProductName().c_str()).c_str());
    return true;
}

LRESULT RawInput::DeviceChange(const std::u16string& path, bool arrival)
{
    if (arrival)
    {
        ConnectDevice(path, true);
        return 1;
    }
    // Only an open, known controller is closed and reported, so a repeated removal or an unknown
    // path changes nothing. The device is closed, not erased, which keeps its index reserved.
    HidDevice* device = FindDevice(NormalizePath(path));
    if (device == nullptr || !device->IsOpen())
        return 1;
    const TolvaStr name = device->GetProductName();
    device->Close();
    WarningString(Format("Joystick disconnected (\"%s\").", name.c_str()).c_str());
    return 1;
}

void RawInput::GetJoystickNames(std::vector<TolvaStr>& names)
{
    names.clear();
    int largest = -1;
    for (const HidDevice* device : m_Devices)
        largest = std::max(largest, device->GetJoystickIndex());
    // Closed controllers count towards the size as well: with two pads and the first unplugged the
    // result is "" and the second's name. Without any controller largest stays -1 and the list is
    // empty.
    names.resize(static_cast<size_t>(largest + 1));
    for (const HidDevice* device : m_Devices)
    {
        if (device->IsOpen())
            names[static_cast<size_t>(device->GetJoystickIndex())] = device->GetProductName();
    }
}

bool RawInput::Poll()
{
    bool result = WindowsInput::Poll();
    // The read stands before &&, so the remaining controllers are still read after one fails; the
    // failure shows only in the result.
    for (HidDevice* device : m_Devices)
        result = device->ReadReports() && result;
    return result;
}
