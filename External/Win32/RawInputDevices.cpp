/*
 * Implements raw input on three tables behind one mutex: a ring of mouse records, the
 * registrations and a map from HID paths to handles. Handles are numbers cast to pointers: 1 is
 * the mouse, 2 the keyboard, 16 and up are HID devices, and a record's handle is its serial
 * number. GetRawMouseTarget tells where an event's input goes, MakeRawMouseInput stores the
 * record, and the receiver reads it with GetRawInputData.
 */
#include "External/Win32/RawInputDevices.h"

#include "External/Win32/HidDeviceNodes.h"
#include "External/Win32/HidReportDescriptor.h"
#include "External/Win32/Win32Errors.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace
{
const size_t kRecordRing = 1024;
const uintptr_t kMouseDevice = 1;
const uintptr_t kKeyboardDevice = 2;
const uintptr_t kFirstHidDevice = 16;
const UINT kFailed = static_cast<UINT>(-1);

struct Record
{
    // 0 in a slot not used yet, else the serial written last, which tells a live handle from an
    // overwritten one.
    uintptr_t   serial;
    RAWINPUT    input;
};

struct Registration
{
    uint16_t    usagePage, usage;
    DWORD       flags;
    HWND        target;
};

std::mutex gMutex;
Record gRecords[kRecordRing];
// Starts at 1 because serial 0 would be a null handle.
uintptr_t gNextSerial = 1;
std::vector<Registration> gRegistrations;
// Entries are not removed, so a device that comes back under the same path keeps its handle.
std::map<std::u16string, uintptr_t> gDeviceHandles;     // HID device path to its list handle
uintptr_t gNextDeviceHandle = kFirstHidDevice;

HANDLE DeviceHandle(uintptr_t value) { return reinterpret_cast<HANDLE>(value); }

// The path of a listed HID device handle, empty for others.
std::u16string PathOfHandle(HANDLE device)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(device);
    // The caller must hold gMutex. A HID handle is known here once GetRawInputDeviceList has
    // listed its device.
    for (const auto& entry : gDeviceHandles)
    {
        if (entry.second == value)
            return entry.first;
    }
    return std::u16string();
}

// Hands back the size along with the failure, so the caller can allocate and retry at once.
UINT TooSmall(UINT* size, UINT needed)
{
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return kFailed;
}
} // namespace

BOOL RegisterRawInputDevices(const RAWINPUTDEVICE* devices, UINT count, UINT size)
{
    if (devices == nullptr || count == 0 || size != sizeof(RAWINPUTDEVICE))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(gMutex);
    for (UINT i = 0; i < count; ++i)
    {
        const RAWINPUTDEVICE& device = devices[i];
        // A usage has at most one registration. The old one goes first, so registering again
        // replaces its flags and target, and RIDEV_REMOVE just skips the insertion below.
        for (size_t at = 0; at < gRegistrations.size(); ++at)
        {
            if (gRegistrations[at].usagePage == device.usUsagePage && gRegistrations[at].usage == device.usUsage)
            {
                gRegistrations.erase(gRegistrations.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            }
        }
        if ((device.dwFlags & RIDEV_REMOVE) == 0)
            gRegistrations.push_back({ device.usUsagePage, device.usUsage, device.dwFlags, device.hwndTarget });
    }
    return TRUE;
}

UINT GetRawInputDeviceList(RAWINPUTDEVICELIST* list, UINT* count, UINT size)
{
    if (count == nullptr || size != sizeof(RAWINPUTDEVICELIST))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kFailed;
    }
    RefreshHidrawDevices(false);
    std::vector<RAWINPUTDEVICELIST> devices = { { DeviceHandle(kMouseDevice), RIM_TYPEMOUSE },
                                                { DeviceHandle(kKeyboardDevice), RIM_TYPEKEYBOARD } };
    {
        std::lock_guard<std::mutex> lock(gMutex);
        for (const std::u16string& path : GetHidDevicePaths())
        {
            auto found = gDeviceHandles.find(path);
            // A new path takes the next number; a known one gives the same handle as in earlier
            // calls.
            if (found == gDeviceHandles.end())
                found = gDeviceHandles.emplace(path, gNextDeviceHandle++).first;
            devices.push_back({ DeviceHandle(found->second), RIM_TYPEHID });
        }
    }
    const UINT needed = static_cast<UINT>(devices.size());
    if (list == nullptr)
    {
        *count = needed;
        return 0;
    }
    if (*count < needed)
    {
        *count = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return kFailed;
    }
    std::memcpy(list, devices.data(), devices.size() * sizeof(RAWINPUTDEVICELIST));
    // With a longer list *count keeps the caller's capacity, so the return value is what tells how
    // many entries were filled.
    return needed;
}

UINT GetRawInputDeviceInfoW(HANDLE device, UINT command, void* data, UINT* size)
{
    if (size == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kFailed;
    }
    const uintptr_t value = reinterpret_cast<uintptr_t>(device);
    std::u16string path;
    {
        // The path is copied under the lock, so the node lookup and the descriptor read below run
        // without it.
        std::lock_guard<std::mutex> lock(gMutex);
        path = PathOfHandle(device);
    }
    if (value != kMouseDevice && value != kKeyboardDevice && path.empty())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return kFailed;
    }
    if (command == RIDI_DEVICENAME)
    {
        const std::u16string name = !path.empty() ? path : (value == kMouseDevice ? u"\\\\?\\mouse#0" : u"\\\\?\\keyboard#0");
        // Counted in characters with the terminator, which the return value leaves out: the
        // mouse's name has 11 characters, so it needs 12 and returns 11.
        const UINT needed = static_cast<UINT>(name.size() + 1);
        // No buffer is a question for the size and answers 0; a short buffer is a failure. Both
        // leave the needed size in *size.
        if (data == nullptr || *size < needed)
            return data == nullptr ? (*size = needed, 0u) : TooSmall(size, needed);
        std::memcpy(data, name.c_str(), needed * sizeof(WCHAR));
        return needed - 1;
    }
    if (command != RIDI_DEVICEINFO)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kFailed;
    }
    if (data == nullptr || *size < sizeof(RID_DEVICE_INFO))
        return data == nullptr ? (*size = sizeof(RID_DEVICE_INFO), 0u) : TooSmall(size, sizeof(RID_DEVICE_INFO));
    // Zeroed first, so fields not set below, such as the vendor and product ids, read as 0.
    RID_DEVICE_INFO info = {};
    info.cbSize = sizeof(RID_DEVICE_INFO);
    if (value == kMouseDevice)
    {
        info.dwType = RIM_TYPEMOUSE;
        info.mouse.dwNumberOfButtons = 5;
        info.mouse.fHasHorizontalWheel = TRUE;
    }
    else if (value == kKeyboardDevice)
        info.dwType = RIM_TYPEKEYBOARD;
    else
    {
        // A handle can outlive its device, so a known path may have no node. The shared pointer
        // holds the node while its descriptor is parsed.
        std::shared_ptr<HidDeviceNode> node = FindHidDeviceNode(path);
        if (node == nullptr)
        {
            SetLastError(ERROR_DEVICE_NOT_CONNECTED);
            return kFailed;
        }
        HidReportDescriptor descriptor;
        const std::vector<uint8_t>& bytes = node->GetReportDescriptor();
        descriptor.Parse(bytes.data(), bytes.size());
        info.dwType = RIM_TYPEHID;
        info.hid.usUsagePage = descriptor.GetCaps().UsagePage;
        info.hid.usUsage = descriptor.GetCaps().Usage;
    }
    std::memcpy(data, &info, sizeof(info));
    return sizeof(info);
}

HRAWINPUT MakeRawMouseInput(LONG deltaX, LONG deltaY, uint16_t buttonFlags, int16_t buttonData)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const uintptr_t serial = gNextSerial++;
    // Serial 1030 lands in slot 6 and replaces serial 6, whose handle fails from then on.
    Record& record = gRecords[serial % kRecordRing];
    record.serial = serial;
    record.input = RAWINPUT();
    record.input.header.dwType = RIM_TYPEMOUSE;
    record.input.header.dwSize = sizeof(RAWINPUT);
    record.input.header.hDevice = DeviceHandle(kMouseDevice);
    record.input.data.mouse.usFlags = MOUSE_MOVE_RELATIVE;
    record.input.data.mouse.usButtonFlags = buttonFlags;
    // An amount of -120 is stored as 65416; readers cast it back to int16_t for the sign.
    record.input.data.mouse.usButtonData = static_cast<uint16_t>(buttonData);
    record.input.data.mouse.lLastX = deltaX;
    record.input.data.mouse.lLastY = deltaY;
    return reinterpret_cast<HRAWINPUT>(serial);
}

UINT GetRawInputData(HRAWINPUT input, UINT command, void* data, UINT* size, UINT headerSize)
{
    if (size == nullptr || headerSize != sizeof(RAWINPUTHEADER) || (command != RID_INPUT && command != RID_HEADER))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kFailed;
    }
    std::lock_guard<std::mutex> lock(gMutex);
    const uintptr_t serial = reinterpret_cast<uintptr_t>(input);
    const Record& record = gRecords[serial % kRecordRing];
    // Another serial in the slot means the record was overwritten or not made. Zero needs its own
    // check because unused slots hold serial 0 as well.
    if (serial == 0 || record.serial != serial)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return kFailed;
    }
    const UINT needed = command == RID_INPUT ? static_cast<UINT>(sizeof(RAWINPUT)) : static_cast<UINT>(sizeof(RAWINPUTHEADER));
    if (data == nullptr)
    {
        *size = needed;
        return 0;
    }
    if (*size < needed)
        return TooSmall(size, needed);
    // The header is the first member of RAWINPUT, so copying just its size from the same start
    // serves RID_HEADER.
    std::memcpy(data, &record.input, needed);
    return needed;
}

HWND GetRawMouseTarget(HWND eventWindow)
{
    std::lock_guard<std::mutex> lock(gMutex);
    for (const Registration& registration : gRegistrations)
    {
        // Usage 2 on usage page 1 is the mouse. A registration without a target window leaves the
        // input with the window of the event.
        if (registration.usagePage == 1 && registration.usage == 2)
            return registration.target != nullptr ? registration.target : eventWindow;
    }
    return nullptr;
}
