/*
 * Keeps a list of windows that asked for device-interface notices and sends them WM_DEVICECHANGE.
 * A registration's handle is the address of its heap record, which the list owns until
 * UnregisterDeviceNotification deletes it. BroadcastDeviceInterfaceChange picks the matching
 * windows under gMutex and sends to them after releasing it, one after the other.
 */
#include "External/Win32/DeviceNotifications.h"

#include "External/Win32/MessageQueue.h"
#include "External/Win32/Win32Errors.h"

#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
struct Registration
{
    HWND    window;
    GUID    classGuid;
    bool    allClasses;
};

std::mutex gMutex;
std::vector<Registration*>& Registrations()
{
    static std::vector<Registration*>* registrations = new std::vector<Registration*>();
    return *registrations;
}
} // namespace

HDEVNOTIFY RegisterDeviceNotificationW(HANDLE recipient, const void* filter, DWORD flags)
{
    const DEV_BROADCAST_DEVICEINTERFACE_W* header = static_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(filter);
    // The size has to reach only as far as dbcc_name, so a filter without a name is accepted.
    if (recipient == nullptr || header == nullptr || header->dbcc_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
        header->dbcc_size < offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Registration* registration = new Registration{ static_cast<HWND>(recipient), header->dbcc_classguid,
                                                   (flags & DEVICE_NOTIFY_ALL_INTERFACE_CLASSES) != 0 };
    std::lock_guard<std::mutex> lock(gMutex);
    Registrations().push_back(registration);
    return registration;
}

BOOL UnregisterDeviceNotification(HDEVNOTIFY handle)
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::vector<Registration*>& registrations = Registrations();
    for (size_t i = 0; i < registrations.size(); ++i)
    {
        // Compared by address, so an unknown or already removed handle is not dereferenced.
        if (registrations[i] == handle)
        {
            delete registrations[i];
            registrations.erase(registrations.begin() + static_cast<std::ptrdiff_t>(i));
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

void BroadcastDeviceInterfaceChange(const GUID& classGuid, const std::u16string& path, bool arrival)
{
    // Copied out because SendMessageW can run window procedures that register or unregister; under
    // this non-recursive mutex that would deadlock.
    std::vector<HWND> windows;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        for (const Registration* registration : Registrations())
        {
            if (registration->allClasses || std::memcmp(&registration->classGuid, &classGuid, sizeof(GUID)) == 0)
                windows.push_back(registration->window);
        }
    }
    // The name starts at byte 28, so a path of 32 units gives 28 + 33 * 2 = 94 bytes.
    const size_t size = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + (path.size() + 1) * sizeof(WCHAR);
    // An empty path needs 30 bytes while the padded struct takes 32, so the storage is raised to
    // 32 and dbcc_size stays 30.
    std::vector<uint8_t> storage(size < sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) ? sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) : size, 0);
    DEV_BROADCAST_DEVICEINTERFACE_W* notice = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage.data());
    notice->dbcc_size = static_cast<DWORD>(size);
    notice->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    notice->dbcc_classguid = classGuid;
    std::memcpy(notice->dbcc_name, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    // The windows share one record, which is freed on return.
    for (HWND window : windows)
        SendMessageW(window, WM_DEVICECHANGE, arrival ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(notice));
}
