#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <string>
#include <vector>

// The stable identifier of the device: the SHA-1 of the machine's hardware serial numbers, or of
// a GUID stored once per user in the registry when there are none to read.

// The machine-information query in place of the platform's management service. Its classes are
// answered from /sys/class/dmi/id (board and product serials, readable by root only), the disks'
// serial numbers (ReadDiskSerials of /sys/block) and /etc/machine-id (the operating system's
// serial); the processors have no unique id here.
class WMIConnection
{
public:
    // The values of one property over every instance of a class.
    typedef std::vector<std::string> (*PropertySource)(const char* className, const char* propertyName);

    bool        Connect();                                                  // false when no source is set
    // The non-empty trimmed values, sorted by bytes and joined with no separator.
    TolvaStr    GetSortedPropertyValues(const char* className, const char* propertyName) const;

    // Replaces the source (tests); null restores the system's.
    static void SetPropertySource(PropertySource source);

private:
    PropertySource m_Source = nullptr;
};

// The serial numbers of the disks in a /sys/block folder: of each entry with a "device" (hardware,
// not a loop or memory device), its "serial" (virtio), else its device's "serial" (NVMe), else the
// text of its device's unit serial page "vpd_pg80" (SCSI, SATA); disks without one are left out.
std::vector<std::string> ReadDiskSerials(const char* blockFolder);

// Cached after the first call.
TolvaStr GetDeviceUniqueIdentifier();
// Forgets the cached identifier (tests).
void     ResetDeviceUniqueIdentifier();
