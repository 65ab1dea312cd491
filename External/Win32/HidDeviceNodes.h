#pragma once

#include "External/Win32/Win32Types.h"

#include <memory>
#include <string>
#include <vector>

// The HID devices of the machine, by device-interface path. Each is a node that gives its report
// descriptor and product name without being opened, and its input reports once opened. The
// Linux nodes are hidraw devices ("/sys/class/hidraw"); tests add nodes of their own. Paths
// compare without regard to case, and "\??\" at the start counts as "\\?\".

class HidDeviceNode
{
public:
    enum ReadResult { kReadReport, kReadNothing, kReadGone };

    virtual ~HidDeviceNode() {}
    virtual const std::vector<uint8_t>& GetReportDescriptor() const = 0;
    virtual const std::u16string&       GetProductName() const = 0;     // empty when it has none
    // Opens the device for reading: ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_FILE_NOT_FOUND or
    // ERROR_DEVICE_NOT_CONNECTED. Every open needs its own Close.
    virtual DWORD   Open() = 0;
    virtual void    Close() = 0;
    // The next input report without waiting, as HidP_GetData reads it: the report ID byte first
    // (0 when the device numbers no reports), padded to the longest input report.
    virtual ReadResult ReadReport(std::vector<uint8_t>& report) = 0;
};

// Adds a node under its path (replacing one of the same path) or removes it. With announce set,
// the windows registered for device notifications (DeviceNotifications.h) are told, on the
// calling thread.
void    AddHidDeviceNode(const std::u16string& path, const std::shared_ptr<HidDeviceNode>& node, bool announce);
void    RemoveHidDeviceNode(const std::u16string& path, bool announce);
// The node of a path, or null.
std::shared_ptr<HidDeviceNode> FindHidDeviceNode(const std::u16string& path);
// Every path, in the order the nodes were added.
std::vector<std::u16string>    GetHidDevicePaths();
// The path in its compared form: "\??\" made "\\?\", ASCII letters lower case.
std::u16string NormalizeDevicePath(const std::u16string& path);

// Brings the hidraw nodes up to date with "/sys/class/hidraw" (added and removed devices are
// announced when announce is set). Called when devices are listed and from the message pump.
void    RefreshHidrawDevices(bool announce);
// Refreshes the hidraw nodes (announcing the changes) when a hidraw device file was made or
// removed since the last call; cheap when nothing changed. The message pump calls it.
void    PollHidrawChanges();
// The sysfs folder that RefreshHidrawDevices reads (tests point it at a folder of their own).
void    SetHidrawRoot(const std::string& sysfsFolder, const std::string& deviceFolder);
