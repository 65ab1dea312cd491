#pragma once

#include "External/Win32/Hid.h"

#include <cstddef>
#include <vector>

// A HID report descriptor read into the capabilities and data indices that the HidP_* calls
// report, and the field layout that takes the data items out of an input report. Data indices
// are numbered in descriptor order over the input items, one per button usage and per value
// field. A report buffer starts with the report ID byte (0 when the device numbers no reports),
// so every field's bit offset counts from the buffer's second byte.

class HidReportDescriptor
{
public:
    // False with a logged error for a malformed descriptor (truncated item, unbalanced
    // collections or push/pop, a report longer than 65535 bytes); the object is then empty.
    bool    Parse(const uint8_t* bytes, size_t size);

    const HIDP_CAPS&                        GetCaps() const         { return m_Caps; }
    const std::vector<HIDP_BUTTON_CAPS>&    GetButtonCaps() const   { return m_ButtonCaps; }
    const std::vector<HIDP_VALUE_CAPS>&     GetValueCaps() const    { return m_ValueCaps; }
    bool    UsesReportIds() const           { return m_UsesReportIds; }

    // The data items of one input report, as HidP_GetData gives them.
    NTSTATUS GetData(HIDP_DATA* list, ULONG* length, const uint8_t* report, ULONG reportLength) const;

private:
    // One input main item: its fields and the data index of each usage it reports.
    struct InputItem
    {
        uint8_t     reportId;
        uint32_t    bitOffset;              // of the first field, from the report's second byte
        uint16_t    bitSize;
        uint16_t    count;
        bool        array;                  // each field holds a usage index, not a value
        bool        button;
        int32_t     logicalMin, logicalMax;
        std::vector<uint16_t> dataIndices;  // variable: per field (kNoDataIndex past the usages); array: per usage
    };

    void    Clear();

    HIDP_CAPS                       m_Caps = {};
    std::vector<HIDP_BUTTON_CAPS>   m_ButtonCaps;
    std::vector<HIDP_VALUE_CAPS>    m_ValueCaps;
    std::vector<InputItem>          m_Items;
    bool                            m_UsesReportIds = false;

    friend class HidDescriptorParser;
};
