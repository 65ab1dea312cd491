#pragma once

#include "External/Win32/DeviceFiles.h"
#include "External/Win32/Hid.h"
#include "Runtime/Utilities/TolvaString.h"

#include <map>
#include <string>
#include <vector>

class JoystickState;

// One game controller read through the HID calls: Open builds the table from each input data
// index to a button, an axis or a hat, ReadReports collects the finished reads without waiting
// and turns each report into button transitions and axis values of the joystick state. Reference
// counted by hand; main thread only.

class HidDevice
{
public:
    explicit HidDevice(int joystickIndex);

    void    AddReference()              { ++m_ReferenceCount; }
    void    Release();                  // closes and deletes the device at the last release

    // Opens the device path (normalised by the caller) for overlapped reading. The mask holds the
    // XInput user indices other pads took. False, with the device closed, on failure.
    bool    Open(const std::u16string& path, unsigned xinputUserMask);
    void    Close();
    bool    IsOpen() const              { return m_Handle != INVALID_HANDLE_VALUE; }
    // Parses every report that arrived (at most 1000); false when reading failed or the device
    // went away (it is then closed).
    bool    ReadReports();
    bool    ParseReport(const uint8_t* report, ULONG length);   // false when decoding fails
    // Inactive: every button and hat state of an open device is cleared. Always true.
    bool    ResetState(bool active);

    int     GetJoystickIndex() const    { return m_JoystickIndex; }
    const std::u16string& GetPath() const   { return m_Path; }
    const TolvaStr& GetProductName() const  { return m_ProductName; }
    JoystickState* GetJoystickState() const { return m_State; }

private:
    enum HandlerKind { kButtonHandler, kAxisHandler, kHatHandler };
    struct Handler
    {
        HandlerKind kind;
        int         number;         // button number, or the (first) axis number
        int64_t     minimum, maximum;
        uint16_t    bitSize;
        bool        isSigned;       // the field is sign-extended from its bit size
    };

    ~HidDevice();
    bool    OpenFile(DWORD flags, DWORD& error);
    bool    ReadButtonCaps(const HIDP_CAPS& caps);
    bool    ReadValueCaps(const HIDP_CAPS& caps);
    bool    StartRead(DWORD& error);
    void    SetAxis(const Handler& handler, ULONG rawValue);

    int                     m_ReferenceCount = 0;
    int                     m_JoystickIndex;
    HANDLE                  m_Handle = INVALID_HANDLE_VALUE;
    PHIDP_PREPARSED_DATA    m_Preparsed = nullptr;
    std::u16string          m_Path;
    TolvaStr                m_ProductName;
    std::vector<uint8_t>    m_Report;
    HANDLE                  m_ReadEvent = nullptr;
    OVERLAPPED              m_Overlapped = {};
    std::map<uint16_t, Handler> m_Handlers;
    std::vector<HIDP_DATA>  m_DataList;
    std::vector<bool>       m_Buttons, m_PreviousButtons;
    std::map<uint16_t, int> m_Hats, m_PreviousHats;
    JoystickState*          m_State = nullptr;
    bool                    m_ReadPending = false;
};
