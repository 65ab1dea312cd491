#pragma once

#include "External/Win32/Guid.h"
#include "External/Win32/Win32Types.h"

// The HID class calls of hid.dll: device attributes (HidD_*) on an open device file
// (DeviceFiles.h) and report parsing (HidP_*) over the preparsed data, which here is the
// device's report descriptor read by our own parser (HidReportDescriptor.h). Only input reports
// are described; output and feature items are counted in the lengths and skipped.

typedef uint16_t USHORT;
typedef uint8_t  UCHAR;
typedef uint8_t  BOOLEAN;
typedef USHORT   USAGE;
typedef LONG     NTSTATUS;

struct HidPreparsedData;
typedef HidPreparsedData* PHIDP_PREPARSED_DATA;

enum HIDP_REPORT_TYPE { HidP_Input = 0, HidP_Output = 1, HidP_Feature = 2 };

const NTSTATUS HIDP_STATUS_SUCCESS                  = 0x00110000;
const NTSTATUS HIDP_STATUS_INVALID_REPORT_TYPE      = static_cast<NTSTATUS>(0xC0110002u);
const NTSTATUS HIDP_STATUS_INVALID_REPORT_LENGTH    = static_cast<NTSTATUS>(0xC0110003u);
const NTSTATUS HIDP_STATUS_INVALID_PREPARSED_DATA   = static_cast<NTSTATUS>(0xC0110001u);
const NTSTATUS HIDP_STATUS_BUFFER_TOO_SMALL         = static_cast<NTSTATUS>(0xC0110007u);
const NTSTATUS HIDP_STATUS_REPORT_DOES_NOT_EXIST    = static_cast<NTSTATUS>(0xC0110010u);

struct HIDP_CAPS
{
    USAGE   Usage;                      // of the first top-level collection
    USAGE   UsagePage;
    USHORT  InputReportByteLength;      // the longest input report, report ID byte included
    USHORT  OutputReportByteLength;
    USHORT  FeatureReportByteLength;
    USHORT  Reserved[17];
    USHORT  NumberLinkCollectionNodes;
    USHORT  NumberInputButtonCaps;
    USHORT  NumberInputValueCaps;
    USHORT  NumberInputDataIndices;
    USHORT  NumberOutputButtonCaps;
    USHORT  NumberOutputValueCaps;
    USHORT  NumberOutputDataIndices;
    USHORT  NumberFeatureButtonCaps;
    USHORT  NumberFeatureValueCaps;
    USHORT  NumberFeatureDataIndices;
};

struct HIDP_CAPS_RANGE
{
    USAGE   UsageMin, UsageMax;
    USHORT  StringMin, StringMax;
    USHORT  DesignatorMin, DesignatorMax;
    USHORT  DataIndexMin, DataIndexMax;
};

struct HIDP_CAPS_NOT_RANGE
{
    USAGE   Usage, Reserved1;
    USHORT  StringIndex, Reserved2;
    USHORT  DesignatorIndex, Reserved3;
    USHORT  DataIndex, Reserved4;
};

struct HIDP_BUTTON_CAPS
{
    USAGE   UsagePage;
    UCHAR   ReportID;
    BOOLEAN IsAlias;
    USHORT  BitField;                   // the main item's flags
    USHORT  LinkCollection;
    USAGE   LinkUsage;
    USAGE   LinkUsagePage;
    BOOLEAN IsRange;
    BOOLEAN IsStringRange;
    BOOLEAN IsDesignatorRange;
    BOOLEAN IsAbsolute;
    ULONG   Reserved[10];
    union
    {
        HIDP_CAPS_RANGE     Range;
        HIDP_CAPS_NOT_RANGE NotRange;
    };
};

struct HIDP_VALUE_CAPS
{
    USAGE   UsagePage;
    UCHAR   ReportID;
    BOOLEAN IsAlias;
    USHORT  BitField;
    USHORT  LinkCollection;
    USAGE   LinkUsage;
    USAGE   LinkUsagePage;
    BOOLEAN IsRange;
    BOOLEAN IsStringRange;
    BOOLEAN IsDesignatorRange;
    BOOLEAN IsAbsolute;
    BOOLEAN HasNull;
    UCHAR   Reserved;
    USHORT  BitSize;                    // bits of one field
    USHORT  ReportCount;
    USHORT  Reserved2[5];
    ULONG   UnitsExp;
    ULONG   Units;
    LONG    LogicalMin, LogicalMax;     // as the descriptor's items encode them (signed)
    LONG    PhysicalMin, PhysicalMax;
    union
    {
        HIDP_CAPS_RANGE     Range;
        HIDP_CAPS_NOT_RANGE NotRange;
    };
};

struct HIDP_DATA
{
    USHORT  DataIndex;
    USHORT  Reserved;
    union
    {
        ULONG   RawValue;               // the field's bits, not sign-extended
        BOOLEAN On;
    };
};

void     HidD_GetHidGuid(GUID* guid);
// The parsed report descriptor of an open HID device file; FALSE with ERROR_INVALID_PARAMETER
// when the descriptor cannot be parsed (the parser logs why), ERROR_INVALID_HANDLE for others.
BOOLEAN  HidD_GetPreparsedData(HANDLE device, PHIDP_PREPARSED_DATA* data);
BOOLEAN  HidD_FreePreparsedData(PHIDP_PREPARSED_DATA data);
// The product name as UTF-16 with its terminator, cut to the buffer; FALSE when the device has none.
BOOLEAN  HidD_GetProductString(HANDLE device, void* buffer, ULONG bytes);

NTSTATUS HidP_GetCaps(PHIDP_PREPARSED_DATA data, HIDP_CAPS* caps);
// Fills at most *length entries and sets *length to the number filled.
NTSTATUS HidP_GetButtonCaps(HIDP_REPORT_TYPE type, HIDP_BUTTON_CAPS* caps, USHORT* length, PHIDP_PREPARSED_DATA data);
NTSTATUS HidP_GetValueCaps(HIDP_REPORT_TYPE type, HIDP_VALUE_CAPS* caps, USHORT* length, PHIDP_PREPARSED_DATA data);
ULONG    HidP_MaxDataListLength(HIDP_REPORT_TYPE type, PHIDP_PREPARSED_DATA data);
// The data items of one report (its first byte the report ID, 0 without IDs): every value field
// and every button that is on. *length is the list's capacity on entry and the count on return;
// HIDP_STATUS_BUFFER_TOO_SMALL when it does not fit.
NTSTATUS HidP_GetData(HIDP_REPORT_TYPE type, HIDP_DATA* list, ULONG* length, PHIDP_PREPARSED_DATA data,
                      const void* report, ULONG reportLength);
