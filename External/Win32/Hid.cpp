/*
 * Answers HID queries from a device's report descriptor. HidD_GetPreparsedData finds the node
 * behind a device handle and parses its descriptor into a heap object; the HidP functions then
 * work on that object alone, without the device, until HidD_FreePreparsedData deletes it. Calls
 * that take a device handle report failure through FALSE and the last error, the HidP ones mostly
 * through a status. Only input reports carry data here.
 */
#include "External/Win32/Hid.h"

#include "External/Win32/DeviceFiles.h"
#include "External/Win32/HidDeviceNodes.h"
#include "External/Win32/HidReportDescriptor.h"
#include "External/Win32/Win32Errors.h"

#include <cstring>

// Callers hold just a pointer to this. They own it after a successful HidD_GetPreparsedData and
// must free it once.
struct HidPreparsedData
{
    HidReportDescriptor descriptor;
};

void HidD_GetHidGuid(GUID* guid)
{
    if (guid != nullptr)
        *guid = GUID{ 0x4D1E55B2, 0xF16F, 0x11CF, { 0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30 } };
}

BOOLEAN HidD_GetPreparsedData(HANDLE device, PHIDP_PREPARSED_DATA* data)
{
    HidDeviceNode* node = GetDeviceFileNode(device);
    if (node == nullptr || data == nullptr)
    {
        SetLastError(node == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HidPreparsedData* parsed = new HidPreparsedData();
    const std::vector<uint8_t>& bytes = node->GetReportDescriptor();
    // On a failed parse the object is deleted and the caller's pointer stays unwritten, so there
    // is nothing to free.
    if (!parsed->descriptor.Parse(bytes.data(), bytes.size()))
    {
        delete parsed;
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *data = parsed;
    return TRUE;
}

BOOLEAN HidD_FreePreparsedData(PHIDP_PREPARSED_DATA data)
{
    if (data == nullptr)
        return FALSE;
    delete data;
    return TRUE;
}

BOOLEAN HidD_GetProductString(HANDLE device, void* buffer, ULONG bytes)
{
    HidDeviceNode* node = GetDeviceFileNode(device);
    if (node == nullptr || buffer == nullptr || bytes < sizeof(WCHAR))
    {
        SetLastError(node == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::u16string& name = node->GetProductName();
    if (name.empty())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // One unit is kept for the terminator and longer names are cut: 8 bytes hold 4 units, so at
    // most 3 of the name. The size check above keeps the subtraction from wrapping below zero.
    const size_t units = name.size() < bytes / sizeof(WCHAR) - 1 ? name.size() : bytes / sizeof(WCHAR) - 1;
    std::memcpy(buffer, name.data(), units * sizeof(WCHAR));
    static_cast<WCHAR*>(buffer)[units] = 0;
    return TRUE;
}

NTSTATUS HidP_GetCaps(PHIDP_PREPARSED_DATA data, HIDP_CAPS* caps)
{
    if (data == nullptr || caps == nullptr)
        return HIDP_STATUS_INVALID_PREPARSED_DATA;
    *caps = data->descriptor.GetCaps();
    return HIDP_STATUS_SUCCESS;
}

namespace
{
// The length is the caller's capacity on entry and the number of copied entries on return. With 5
// entries and a capacity of 3, the first 3 are copied and the status is
// HIDP_STATUS_BUFFER_TOO_SMALL. The raw memcpy needs Caps to be trivially copyable.
template <typename Caps>
NTSTATUS CopyCaps(HIDP_REPORT_TYPE type, const std::vector<Caps>& from, Caps* caps, USHORT* length,
                  PHIDP_PREPARSED_DATA data)
{
    if (data == nullptr || length == nullptr)
        return HIDP_STATUS_INVALID_PREPARSED_DATA;
    // Output and feature reports are valid types with no entries, so they succeed with length 0;
    // any other value is an error.
    if (type != HidP_Input)
    {
        *length = 0;
        return type == HidP_Output || type == HidP_Feature ? HIDP_STATUS_SUCCESS : HIDP_STATUS_INVALID_REPORT_TYPE;
    }
    // A null array counts as no room: the length becomes 0, and the status says too small if there
    // are entries.
    const size_t count = caps == nullptr ? 0 : (from.size() < *length ? from.size() : *length);
    if (count > 0)
        std::memcpy(caps, from.data(), count * sizeof(Caps));
    *length = static_cast<USHORT>(count);
    return count < from.size() ? HIDP_STATUS_BUFFER_TOO_SMALL : HIDP_STATUS_SUCCESS;
}
} // namespace

NTSTATUS HidP_GetButtonCaps(HIDP_REPORT_TYPE type, HIDP_BUTTON_CAPS* caps, USHORT* length, PHIDP_PREPARSED_DATA data)
{
    return CopyCaps(type, data != nullptr ? data->descriptor.GetButtonCaps() : std::vector<HIDP_BUTTON_CAPS>(), caps, length, data);
}

NTSTATUS HidP_GetValueCaps(HIDP_REPORT_TYPE type, HIDP_VALUE_CAPS* caps, USHORT* length, PHIDP_PREPARSED_DATA data)
{
    return CopyCaps(type, data != nullptr ? data->descriptor.GetValueCaps() : std::vector<HIDP_VALUE_CAPS>(), caps, length, data);
}

ULONG HidP_MaxDataListLength(HIDP_REPORT_TYPE type, PHIDP_PREPARSED_DATA data)
{
    if (data == nullptr || type != HidP_Input)
        return 0;
    // A report can't yield more entries than there are data indices, so this count sizes the list
    // for HidP_GetData.
    return data->descriptor.GetCaps().NumberInputDataIndices;
}

NTSTATUS HidP_GetData(HIDP_REPORT_TYPE type, HIDP_DATA* list, ULONG* length, PHIDP_PREPARSED_DATA data,
                      const void* report, ULONG reportLength)
{
    if (data == nullptr)
        return HIDP_STATUS_INVALID_PREPARSED_DATA;
    if (type != HidP_Input)
        return HIDP_STATUS_INVALID_REPORT_TYPE;
    return data->descriptor.GetData(list, length, static_cast<const uint8_t*>(report), reportLength);
}
