/*
 * Turns the raw input reports of a HID game controller into joystick axes and button events. Open
 * queries the device through a plain handle, maps each HID data index to a handler in m_Handlers,
 * then reopens the path for overlapped reading and leaves one read in flight. ReadReports collects
 * that read, passes a full-length report to ParseReport and starts the next, so m_Report and
 * m_Overlapped serve one read at a time. ParseReport writes axes directly, but buttons and hats
 * only where they differ from the previous report. Close releases the handles, tables and state,
 * and also runs before each new Open.
 */
#include "PlatformDependent/Win/Input/HidDevice.h"

#include "External/Win32/Win32Errors.h"
#include "External/Win32/Win32Text.h"
#include "PlatformDependent/Win/Input/JoystickState.h"
#include "PlatformDependent/Win/Input/HidUsages.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
// Lower bound for the size of the button arrays: a pad with 10 buttons still gets 20 entries, one
// with 32 gets 32.
const int kMinimumButtonCount = 20;
const int kMaxSliders = 2;
const int kMaxHats = 4;
// Bounds one ReadReports call, so a device that has a report ready on every pass cannot hold the
// caller in the loop.
const int kMaxReportsPerCall = 1000;
// Half the square root of two, so that a diagonal is as long as a straight direction: 0.7071 *
// 0.7071 * 2 = 1.
const float kDiagonal = 0.70710677f;

// Hat directions for the values 0 to 7 (x right, y up).
const float kHatX[8] = { 0.0f, kDiagonal, 1.0f, kDiagonal, 0.0f, -kDiagonal, -1.0f, -kDiagonal };
const float kHatY[8] = { 1.0f, kDiagonal, 0.0f, -kDiagonal, -1.0f, -kDiagonal, 0.0f, kDiagonal };

// The numeric order matters: ReadValueCaps sorts by it, so axes are numbered before sliders and
// sliders before hats.
enum ControlKind { kAxisControl = 0, kSliderControl = 1, kHatControl = 2 };

// A value control as the capabilities describe it, before the axes are numbered.
struct HidControl
{
    uint16_t    kind;
    // Order within the kind: 0 to 5 for X to Rz, otherwise the running count of accepted sliders
    // or hats.
    uint16_t    index;
    // Key under which the control enters m_Handlers and under which HidP_GetData later reports its
    // value.
    uint16_t    dataIndex;
    // 64 bits hold negative limits as well as an unsigned 32-bit maximum such as 4294967295.
    int64_t     minimum, maximum;
    uint16_t    bitSize;
    bool        isSigned;
};

// The range of an axis or slider. A field declared with a maximum below its minimum (a 16-bit
// field whose maximum 0xFFFF was written as a signed -1) is read as unsigned in its bit size.
void AxisRange(const HIDP_VALUE_CAPS& caps, HidControl& control)
{
    control.minimum = caps.LogicalMin;
    control.maximum = caps.LogicalMax;
    control.bitSize = caps.BitSize;
    control.isSigned = caps.LogicalMin < 0;
    if (caps.LogicalMax < caps.LogicalMin && caps.BitSize > 0 && caps.BitSize <= 32)
    {
        const uint64_t mask = caps.BitSize == 32 ? 0xFFFFFFFFull : ((1ull << caps.BitSize) - 1);
        // With limits 0 and -1 in 16 bits, the maximum becomes 0xFFFFFFFF & 0xFFFF = 65535 and the
        // minimum stays 0.
        control.minimum = static_cast<int64_t>(static_cast<uint32_t>(caps.LogicalMin) & mask);
        control.maximum = static_cast<int64_t>(static_cast<uint32_t>(caps.LogicalMax) & mask);
        control.isSigned = false;
    }
}

// Classifies one value control by its own usage page; false for controls the joystick ignores.
bool ClassifyControl(const HIDP_VALUE_CAPS& caps, USAGE usage, uint16_t dataIndex, int& sliders, int& hats,
                     HidControl& control)
{
    control = HidControl{ 0, 0, dataIndex, 0, 0, caps.BitSize, false };
    if (caps.UsagePage == kUsagePageGenericDesktop && usage >= kUsageX && usage <= kUsageRz)
    {
        control.kind = kAxisControl;
        // X gives 0, Y 1, Z 2 and Rz 5. Gaps left by absent usages vanish when ReadValueCaps
        // numbers the axes.
        control.index = static_cast<uint16_t>(usage - kUsageX);
        AxisRange(caps, control);
        return true;
    }
    const bool slider = (caps.UsagePage == kUsagePageGenericDesktop && usage >= kUsageSlider && usage <= kUsageWheel) ||
                        (caps.UsagePage == kUsagePageSimulation && usage == kUsageThrottle);
    if (slider)
    {
        // The throttle counts towards this limit too. The first controls in capability order win;
        // a refused one leaves the counter unchanged.
        if (sliders >= kMaxSliders)
            return false;
        control.kind = kSliderControl;
        control.index = static_cast<uint16_t>(sliders++);
        AxisRange(caps, control);
        return true;
    }
    if (caps.UsagePage == kUsagePageSimulation && usage == kUsageRudder)
    {
        control.kind = kAxisControl;
        // Sorts the rudder where Z would go. If a device has both, they stay in capability order
        // and still get separate axis numbers.
        control.index = 2;
        AxisRange(caps, control);
        return true;
    }
    if (caps.UsagePage == kUsagePageGenericDesktop && usage == kUsageHatSwitch)
    {
        // The direction tables have eight entries, so 0 to 7 and 1 to 8 are accepted and 0 to 3 is
        // not. The 64-bit subtraction keeps extreme limits from overflowing a LONG.
        if (hats >= kMaxHats || static_cast<int64_t>(caps.LogicalMax) - caps.LogicalMin + 1 != 8)
            return false;
        control.kind = kHatControl;
        control.index = static_cast<uint16_t>(hats++);
        control.minimum = caps.LogicalMin;
        control.maximum = caps.LogicalMax;
        return true;
    }
    return false;
}

// The input capabilities of one kind (the call is skipped when there are none); false with the
// logged error when the call fails.
template <typename Caps>
bool FetchCaps(NTSTATUS (*get)(HIDP_REPORT_TYPE, Caps*, USHORT*, PHIDP_PREPARSED_DATA), USHORT announced,
               PHIDP_PREPARSED_DATA preparsed, const char* kind, const TolvaStr& product, std::vector<Caps>& caps)
{
    caps.assign(announced, Caps());
    if (caps.empty())
        return true;
    // In: the room in the array. Out: the entries filled in, to which the vector is then cut.
    USHORT count = announced;
    const NTSTATUS status = get(HidP_Input, caps.data(), &count, preparsed);
    if (status != HIDP_STATUS_SUCCESS)
    {
        ErrorString(Format("<RI.Hid> Failed to get %s caps (0x%.8x) for %s.", kind, static_cast<unsigned>(status), product.c_str()).c_str());
        return false;
    }
    caps.resize(count);
    return true;
}

// Sign-extends a field by flipping its sign bit and subtracting that bit's weight. For 8 bits,
// 0x81 becomes 0x01 - 128 = -127 and 0x7F becomes 0xFF - 128 = 127. Unsigned fields pass through
// unchanged.
int64_t FieldValue(ULONG raw, uint16_t bitSize, bool isSigned)
{
    // A 32-bit field needs just the cast, and a size of 0 would make the shift count below
    // negative.
    if (!isSigned || bitSize == 0 || bitSize >= 32)
        return isSigned ? static_cast<int32_t>(raw) : static_cast<int64_t>(raw);
    const uint32_t sign = 1u << (bitSize - 1);
    const uint32_t bits = raw & ((sign << 1) - 1);
    return static_cast<int64_t>(bits ^ sign) - static_cast<int64_t>(sign);
}
} // namespace

HidDevice::HidDevice(int joystickIndex) : m_JoystickIndex(joystickIndex)
{
}

HidDevice::~HidDevice()
{
    Close();
}

// The count starts at 0, so a creator calls AddReference before using the device. The destructor
// is private, which leaves this as the way to end its life.
void HidDevice::Release()
{
    if (--m_ReferenceCount <= 0)
        delete this;
}

// Overwrites m_Handle without closing it, so the caller must have closed the old handle. On
// failure m_Handle is INVALID_HANDLE_VALUE, which IsOpen and Close rely on.
bool HidDevice::OpenFile(DWORD flags, DWORD& error)
{
    m_Handle = CreateFileW(m_Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, flags, nullptr);
    error = m_Handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    return m_Handle != INVALID_HANDLE_VALUE;
}

bool HidDevice::Open(const std::u16string& path, unsigned xinputUserMask)
{
    // Starts from an empty device, because the caps readers add to m_Handlers. Close leaves m_Path
    // alone, so GetPath still answers after a disconnection.
    Close();
    m_Path = path;
    DWORD error = ERROR_SUCCESS;
    if (!OpenFile(0, error))
    {
        // A device that another owner keeps locked is skipped without a log entry; other failures
        // are reported.
        if (error != ERROR_ACCESS_DENIED)
            ErrorString(Format("<RI.Hid> Failed to create device file:\r\n %x %s", error, winutils::ErrorCodeToMessage(error).c_str()).c_str());
        return false;
    }
    if (!HidD_GetPreparsedData(m_Handle, &m_Preparsed))
    {
        error = GetLastError();
        if (error != ERROR_INVALID_FUNCTION && error != ERROR_INVALID_PARAMETER)
            ErrorString(Format("<RI.Hid> Failed to get preparsed data: %s", winutils::ErrorCodeToMessage(error).c_str()).c_str());
        Close();
        return false;
    }
    WCHAR name[256] = {};
    if (HidD_GetProductString(m_Handle, name, sizeof(name)))
        m_ProductName = WideToUtf8String(name).c_str();

    HIDP_CAPS caps = {};
    const NTSTATUS status = HidP_GetCaps(m_Preparsed, &caps);
    if (status != HIDP_STATUS_SUCCESS)
    {
        ErrorString(Format("<RI.Hid> Failed to get device caps (0x%.8x) for %s.", static_cast<unsigned>(status), m_ProductName.c_str()).c_str());
        Close();
        return false;
    }
    const bool systemControl = caps.UsagePage == kUsagePageGenericDesktop && caps.Usage == kUsageSystemControl;
    const bool consumerControl = caps.UsagePage == kUsagePageConsumer && caps.Usage == kUsageConsumerControl;
    if (systemControl || consumerControl || !IsJoystickUsage(caps.UsagePage, caps.Usage))
    {
        Close();
        return false;
    }
    // ReadFile needs room for a whole report including its leading report ID byte. ReadReports
    // also compares the received length with this size.
    m_Report.assign(caps.InputReportByteLength, 0);
    if (!ReadButtonCaps(caps) || !ReadValueCaps(caps))
    {
        Close();
        return false;
    }
    // The most entries one report can produce, so ParseReport can reuse m_DataList for every
    // report without growing it.
    const ULONG listLength = HidP_MaxDataListLength(HidP_Input, m_Preparsed);
    if (listLength == 0)
    {
        ErrorString("<RI.Hid> Failed to get maximum data list length.");
        Close();
        return false;
    }
    m_DataList.assign(listLength, HIDP_DATA());

    JoystickState* state = new JoystickState(m_JoystickIndex);
    state->AddReference();
    if (m_State != nullptr)
        m_State->Release();
    m_State = state;
    DWORD xinputSlot = 0;
    // With a slot assigned, ParseReport takes the two triggers from XInput instead of from the HID
    // report.
    if (winutils::IsXInputDevicePath(m_Path.c_str()) && winutils::FindConnectedXInputSlot(xinputUserMask, xinputSlot))
        m_State->SetXInputPad(static_cast<int>(xinputSlot));

    // Overlapped mode is fixed when a handle is created, so the file has to be opened a second
    // time. The preparsed data stays in use until Close.
    CloseHandle(m_Handle);
    if (!OpenFile(FILE_FLAG_OVERLAPPED, error))
    {
        ErrorString(Format("<RI.Hid> Failed to open asynchronous device handle:\r\n%s", winutils::ErrorCodeToMessage(error).c_str()).c_str());
        Close();
        return false;
    }
    m_ReadEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (m_ReadEvent == nullptr)
    {
        error = GetLastError();
        ErrorString(Format("<RI.Hid> Failed to create input event for %s:\r\n%s", m_ProductName.c_str(),
                           winutils::ErrorCodeToMessage(error).c_str()).c_str());
        Close();
        return false;
    }
    // Both an immediate completion and ERROR_IO_PENDING leave a result to collect, hence
    // m_ReadPending is set for either.
    if (!StartRead(error) && error != ERROR_IO_PENDING)
    {
        ErrorString(Format("<RI.Hid> Failed to start reading input report for %s:\r\n%s", m_ProductName.c_str(),
                           winutils::ErrorCodeToMessage(error).c_str()).c_str());
        Close();
        return false;
    }
    m_ReadPending = true;
    return true;
}

// Numbers the buttons from 0 in capability order, whatever their usages are, and sizes both button
// arrays alike so that ParseReport can compare them index by index.
bool HidDevice::ReadButtonCaps(const HIDP_CAPS& caps)
{
    std::vector<HIDP_BUTTON_CAPS> buttons;
    if (!FetchCaps(&HidP_GetButtonCaps, caps.NumberInputButtonCaps, m_Preparsed, "button", m_ProductName, buttons))
        return false;
    int counter = 0;
    for (const HIDP_BUTTON_CAPS& button : buttons)
    {
        const uint16_t first = button.IsRange ? button.Range.DataIndexMin : button.NotRange.DataIndex;
        const uint16_t last = button.IsRange ? button.Range.DataIndexMax : button.NotRange.DataIndex;
        // The 32-bit counter lets the loop end even when the last data index is 0xFFFF; a 16-bit
        // one would wrap to 0.
        for (uint32_t dataIndex = first; dataIndex <= last; ++dataIndex)
            m_Handlers.emplace(static_cast<uint16_t>(dataIndex), Handler{ kButtonHandler, counter++, 0, 0, 0, false });
    }
    const int count = std::max(counter, kMinimumButtonCount);
    m_Buttons.assign(static_cast<size_t>(count), false);
    m_PreviousButtons.assign(static_cast<size_t>(count), false);
    return true;
}

// Collects the accepted controls first and numbers them after sorting. Axes X, Y, Z and Rz with
// one hat thus become axes 0 to 3, and the hat takes 4 and 5.
bool HidDevice::ReadValueCaps(const HIDP_CAPS& caps)
{
    std::vector<HIDP_VALUE_CAPS> values;
    if (!FetchCaps(&HidP_GetValueCaps, caps.NumberInputValueCaps, m_Preparsed, "value", m_ProductName, values))
        return false;
    std::vector<HidControl> controls;
    controls.reserve(JoystickState::kAxisCount);
    int sliders = 0;
    int hats = 0;
    for (const HIDP_VALUE_CAPS& value : values)
    {
        const uint16_t first = value.IsRange ? value.Range.DataIndexMin : value.NotRange.DataIndex;
        const uint16_t last = value.IsRange ? value.Range.DataIndexMax : value.NotRange.DataIndex;
        USAGE usage = value.IsRange ? value.Range.UsageMin : value.NotRange.Usage;
        for (uint32_t dataIndex = first; dataIndex <= last; ++dataIndex)
        {
            HidControl control = {};
            if (ClassifyControl(value, usage, static_cast<uint16_t>(dataIndex), sliders, hats, control))
                controls.push_back(control);
            // Usages advance in step with data indices and stop at the range's last usage.
            if (value.IsRange && usage < value.Range.UsageMax)
                ++usage;
        }
    }
    // A stable sort keeps controls with equal keys, such as two X axes, in capability order.
    std::stable_sort(controls.begin(), controls.end(), [](const HidControl& a, const HidControl& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.index < b.index;
    });
    int axis = 0;
    for (const HidControl& control : controls)
    {
        const bool hat = control.kind == kHatControl;
        const Handler handler = { hat ? kHatHandler : kAxisHandler, axis, control.minimum, control.maximum, control.bitSize, control.isSigned };
        // An index that is already mapped keeps its first handler, and a hat refused this way gets
        // no hat entry. Its axis numbers are used up all the same.
        if (m_Handlers.emplace(control.dataIndex, handler).second && hat)
        {
            // Hats are keyed by their first axis number; -1 means no direction.
            m_Hats[static_cast<uint16_t>(axis)] = -1;
            m_PreviousHats[static_cast<uint16_t>(axis)] = -1;
        }
        axis += hat ? 2 : 1;
    }
    return true;
}

// Starts one read into m_Report. True means it completed at once; false with ERROR_IO_PENDING
// means it is under way. The buffer and m_Overlapped are members because the system writes to them
// after this call returns, so no second read may start before the first is collected.
bool HidDevice::StartRead(DWORD& error)
{
    m_Overlapped = OVERLAPPED();
    m_Overlapped.hEvent = m_ReadEvent;
    DWORD read = 0;
    if (ReadFile(m_Handle, m_Report.data(), static_cast<DWORD>(m_Report.size()), &read, &m_Overlapped))
    {
        error = ERROR_SUCCESS;
        return true;
    }
    error = GetLastError();
    return false;
}

// Can be called repeatedly and on a device that was never opened, since each resource is checked
// and then reset. The device also drops its reference to the joystick state, so GetJoystickState
// returns null afterwards.
void HidDevice::Close()
{
    // CancelIo affects requests issued by the calling thread, so this must run on the thread that
    // started the read.
    if (m_Handle != INVALID_HANDLE_VALUE)
        CancelIo(m_Handle);
    m_ReadPending = false;
    if (m_ReadEvent != nullptr)
        CloseHandle(m_ReadEvent);
    m_ReadEvent = nullptr;
    m_Overlapped = OVERLAPPED();
    m_Buttons.clear();
    m_PreviousButtons.clear();
    m_Hats.clear();
    m_PreviousHats.clear();
    if (m_State != nullptr)
        m_State->Release();
    m_State = nullptr;
    m_ProductName.clear();
    m_Handlers.clear();
    m_DataList.clear();
    if (m_Preparsed != nullptr)
        HidD_FreePreparsedData(m_Preparsed);
    m_Preparsed = nullptr;
    if (m_Handle != INVALID_HANDLE_VALUE)
        CloseHandle(m_Handle);
    m_Handle = INVALID_HANDLE_VALUE;
}

bool HidDevice::ReadReports()
{
    if (!IsOpen())
        return true;
    for (int pass = 0; pass < kMaxReportsPerCall; ++pass)
    {
        DWORD transferred = 0;
        if (m_ReadPending)
        {
            // FALSE means poll: a read still under way gives ERROR_IO_INCOMPLETE, and
            // m_ReadPending stays set for the next call.
            if (!GetOverlappedResult(m_Handle, &m_Overlapped, &transferred, FALSE))
            {
                const DWORD error = GetLastError();
                if (error == ERROR_IO_INCOMPLETE)
                    return true;
                // A lost connection is left to the StartRead below, whose error branch closes the
                // device and warns.
                if (error != ERROR_DEVICE_NOT_CONNECTED)
                    ErrorString(Format("<RI.Hid> Failed to read input report:\r\n%s", winutils::ErrorCodeToMessage(error).c_str()).c_str());
                transferred = 0;
            }
            m_ReadPending = false;
        }
        // Short reports and failed reads, which count as 0 bytes, are dropped. Parsing must come
        // before StartRead, which reuses the buffer.
        if (transferred == m_Report.size())
            ParseReport(m_Report.data(), transferred);

        DWORD error = ERROR_SUCCESS;
        // Completed at once: the next pass collects it. If the pass limit ends the loop here, the
        // next call does.
        if (StartRead(error))
        {
            m_ReadPending = true;
            continue;
        }
        if (error == ERROR_IO_PENDING)
        {
            m_ReadPending = true;
            return true;
        }
        if (error == ERROR_DEVICE_NOT_CONNECTED)
        {
            // Copied first because Close clears the product name.
            const TolvaStr name = m_ProductName;
            Close();
            WarningString(Format("Joystick disconnected (\"%s\").", name.c_str()).c_str());
            return false;
        }
        // The device stays open with no read pending, so the next call goes straight to StartRead
        // and tries again.
        ErrorString(Format("<RI.Hid> Failed to start reading input report:\r\n%s", winutils::ErrorCodeToMessage(error).c_str()).c_str());
        return false;
    }
    return true;
}

// Maps the logical range linearly to -1..1. For 0..255, raw 0 gives -1, 255 gives 1 and 128 gives
// (256 - 255) / 255 = 0.0039.
void HidDevice::SetAxis(const Handler& handler, ULONG rawValue)
{
    // ReadValueCaps does not limit its numbering, so a device with many controls can have handlers
    // past the last axis.
    if (handler.number < 0 || handler.number >= JoystickState::kAxisCount)
        return;
    const int64_t range = handler.maximum - handler.minimum;
    if (range == 0)
    {
        // A control without a range has no position.
        m_State->axes[handler.number] = 0.0f;
        return;
    }
    const int64_t offset = FieldValue(rawValue, handler.bitSize, handler.isSigned) - handler.minimum;
    m_State->axes[handler.number] = static_cast<float>(static_cast<double>(2 * offset - range) / static_cast<double>(range));
}

// Also usable without a read, given a full report. If decoding fails, buttons, hats and axes keep
// their earlier values.
bool HidDevice::ParseReport(const uint8_t* report, ULONG length)
{
    if (!IsOpen() || m_State == nullptr)
        return false;
    ULONG count = static_cast<ULONG>(m_DataList.size());
    const NTSTATUS status = HidP_GetData(HidP_Input, m_DataList.data(), &count, m_Preparsed, report, length);
    if (status != HIDP_STATUS_SUCCESS)
    {
        ErrorString(Format("<RI.Hid> Failed to get report data (0x%.8x).", static_cast<unsigned>(status)).c_str());
        return false;
    }
    m_PreviousButtons = m_Buttons;
    // HidP_GetData lists only buttons that are down, so each report starts with all of them up. An
    // axis missing from the report keeps its value.
    std::fill(m_Buttons.begin(), m_Buttons.end(), false);
    for (auto& hat : m_Hats)
    {
        m_PreviousHats[hat.first] = hat.second;
        hat.second = -1;
    }
    for (ULONG i = 0; i < count; ++i)
    {
        const HIDP_DATA& item = m_DataList[i];
        auto found = m_Handlers.find(item.DataIndex);
        if (found == m_Handlers.end())
            continue;
        const Handler& handler = found->second;
        switch (handler.kind)
        {
            case kButtonHandler:
                if (handler.number < static_cast<int>(m_Buttons.size()))
                    m_Buttons[static_cast<size_t>(handler.number)] = item.On != 0;
                break;
            case kAxisHandler:
                SetAxis(handler, item.RawValue);
                break;
            case kHatHandler:
            {
                auto hat = m_Hats.find(static_cast<uint16_t>(handler.number));
                if (hat != m_Hats.end())
                    hat->second = static_cast<int>(static_cast<int64_t>(item.RawValue) - handler.minimum);
                break;
            }
        }
    }
    // XInput triggers run from 0 to 1, not -1 to 1 like other axes, and count as released when the
    // pad cannot be read.
    if (m_State->IsXInputPad())
    {
        XINPUT_STATE pad = {};
        const bool read = winutils::GetXInputState(static_cast<DWORD>(m_State->GetXInputUserIndex()), &pad) == ERROR_SUCCESS;
        m_State->axes[8] = read ? pad.bLeftTrigger / 255.0f : 0.0f;
        m_State->axes[9] = read ? pad.bRightTrigger / 255.0f : 0.0f;
    }
    for (size_t button = 0; button < m_Buttons.size(); ++button)
    {
        if (m_Buttons[button] != m_PreviousButtons[button])
            m_State->buttonEvents.push_back({ static_cast<int>(button), m_Buttons[button] });
    }
    for (const auto& hat : m_Hats)
    {
        // Axes are written only when the hat changes, so a value set by other code lasts until
        // then.
        if (hat.second == m_PreviousHats[hat.first])
            continue;
        // A centred hat (-1) and a null value such as 15 both fall outside the tables and give 0
        // on both axes.
        const bool direction = hat.second >= 0 && hat.second < 8;
        const int axis = hat.first;
        if (axis < JoystickState::kAxisCount)
            m_State->axes[axis] = direction ? kHatX[hat.second] : 0.0f;
        if (axis + 1 < JoystickState::kAxisCount)
            m_State->axes[axis + 1] = direction ? kHatY[hat.second] : 0.0f;
    }
    return true;
}

// Clears the current and previous states together, so no release events are produced. A button
// still held counts as newly pressed in the next report. The axes stay as they are.
bool HidDevice::ResetState(bool active)
{
    if (active || !IsOpen())
        return true;
    std::fill(m_Buttons.begin(), m_Buttons.end(), false);
    std::fill(m_PreviousButtons.begin(), m_PreviousButtons.end(), false);
    for (auto& hat : m_Hats)
        hat.second = -1;
    for (auto& hat : m_PreviousHats)
        hat.second = -1;
    return true;
}
