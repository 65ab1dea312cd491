/*
 * Turns window messages into input manager state, touches and key input. Raw input, key messages
 * and touch contacts go to the one RawInput object in gInput, whose Update runs once per frame;
 * mouse buttons, mouse position and typed characters go straight to the input manager as each
 * message arrives. InitializeInput has to succeed before the calls that depend on the object have
 * any effect, while capture, clipboard and error text work without it. The shared state is plain
 * globals with no locking, so message handling and frame calls must stay on one thread.
 */
#include "PlatformDependent/Win/Input/InputLayer.h"

#include "External/Win32/Clipboard.h"
#include "External/Win32/Desktop.h"
#include "External/Win32/DeviceNotifications.h"
#include "External/Win32/Hid.h"
#include "External/Win32/MessageQueue.h"
#include "External/Win32/Modules.h"
#include "External/Win32/MouseCapture.h"
#include "External/Win32/Touch.h"
#include "External/Win32/Win32Errors.h"
#include "External/Win32/Win32Text.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/Input/InputEventQueue.h"
#include "PlatformDependent/Win/Input/InputScreen.h"
#include "PlatformDependent/Win/Input/RawInput.h"
#include "PlatformDependent/Win/Input/VirtualKeyTable.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
typedef BOOL (*RegisterTouchWindowFunction)(HWND, ULONG);
typedef BOOL (*GetTouchInputInfoFunction)(HTOUCHINPUT, UINT, TOUCHINPUT*, int);
typedef BOOL (*CloseTouchInputHandleFunction)(HTOUCHINPUT);

// Contacts beyond this number in one message are left out; it also sizes the stack buffer in
// HandleTouchMessage.
const UINT kMaxTouchContacts = 32;

RawInput* gInput = nullptr;
HDEVNOTIFY gDeviceNotification = nullptr;
UINT gMouseTrails = 0;
HWND gCaptureWindow = nullptr;
// Number of releases still due before the capture is really given up; 0 when this layer holds
// none.
int gCaptureCount = 0;
// First half of a surrogate pair, kept between two WM_CHAR messages; 0 when none is waiting.
WCHAR gPendingHighSurrogate = 0;
RegisterTouchWindowFunction gRegisterTouchWindow = nullptr;
GetTouchInputInfoFunction gGetTouchInputInfo = nullptr;
CloseTouchInputHandleFunction gCloseTouchInputHandle = nullptr;

// Finds a User32 export at run time, so the player still starts on a Windows that lacks the touch
// functions. A found pointer is cached in the caller's variable, and the library is not freed,
// which keeps the pointer valid; a failed lookup is tried again on the next call.
template <typename Function>
bool LookUpUser32(Function& function, const char* name)
{
    if (function == nullptr)
        function = reinterpret_cast<Function>(GetProcAddress(LoadLibraryA("User32.dll"), name));
    return function != nullptr;
}

// Asks for device messages to be sent to the window. The previous registration goes first, so
// repeated calls, such as one per window mode change, leave a single registration and no duplicate
// messages.
void RegisterDeviceNotifications(HWND window)
{
    if (gDeviceNotification != nullptr)
        UnregisterDeviceNotification(gDeviceNotification);
    DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
    filter.dbcc_size = 32;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    gDeviceNotification = RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE | DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
}

// Sets the key state of a mouse button and keeps the mouse captured while it is held, so that the
// button-up still arrives when the pointer has left the window. Captures nest: left down, right
// down, left up leaves a count of 1, and only the right button's release ends the capture. Both
// capture calls run even when there is no input manager, which keeps them paired.
void SetMouseButton(int button, bool down, HWND window)
{
    if (down)
        CaptureMouse(window);
    if (InputManager* manager = GetInputManager())
        manager->SetKeyState(kMouseButton0KeyCode + button, down);
    if (!down)
        ReleaseMouseCapture();
}

// Passes one contact on as a touch event. Windows gives contact positions in hundredths of a
// screen pixel, so 11000 becomes pixel 110. Down is tested before up and up before move, so a
// contact with several flags gets the first matching phase; one with none of them is ignored.
void ProcessTouchInput(HWND window, const TOUCHINPUT& contact)
{
    Vector2f position;
    if (!ScreenToInputPosition(window, contact.x / 100, contact.y / 100, position))
        return;
    TouchPhase phase;
    if ((contact.dwFlags & TOUCHEVENTF_DOWN) != 0)
        phase = kTouchBegan;
    else if ((contact.dwFlags & TOUCHEVENTF_UP) != 0)
        phase = kTouchEnded;
    else if ((contact.dwFlags & TOUCHEVENTF_MOVE) != 0)
        phase = kTouchMoved;
    else
        return;
    gInput->AddTouchEvent(static_cast<int>(contact.dwID), position.x, position.y, phase, contact.dwTime);
}

// Reads the contacts of a WM_TOUCH message, whose low word of wParam is the contact count and
// whose lParam is the handle to them. Other messages return at once, so InputProcessMessage can
// call this after its switch for whatever message falls through.
void HandleTouchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_TOUCH || gInput == nullptr)
        return;
    UINT count = LOWORD(wParam);
    count = count < kMaxTouchContacts ? count : kMaxTouchContacts;
    if (!LookUpUser32(gGetTouchInputInfo, "GetTouchInputInfo") || !LookUpUser32(gCloseTouchInputHandle, "CloseTouchInputHandle"))
        return;
    HTOUCHINPUT handle = reinterpret_cast<HTOUCHINPUT>(lParam);
    TOUCHINPUT contacts[kMaxTouchContacts] = {};
    if (!gGetTouchInputInfo(handle, count, contacts, sizeof(TOUCHINPUT)))
        return;
    for (UINT i = 0; i < count; ++i)
    {
        // Without multi-touch only the first primary contact counts; the loop then stops, so one
        // message yields at most one touch.
        if (gInput->IsMultiTouchEnabled())
            ProcessTouchInput(window, contacts[i]);
        else if ((contacts[i].dwFlags & TOUCHEVENTF_PRIMARY) != 0)
        {
            ProcessTouchInput(window, contacts[i]);
            break;
        }
    }
    gCloseTouchInputHandle(handle);
}

// The registration covers all interface classes, so the notice has to be narrowed to HID devices
// here. The header's device type is checked before the cast, because only an interface notice
// carries a class GUID.
bool IsHidInterface(LPARAM lParam)
{
    const DEV_BROADCAST_HDR* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    if (header == nullptr || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE)
        return false;
    const DEV_BROADCAST_DEVICEINTERFACE_W* notice = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam);
    GUID hid = {};
    HidD_GetHidGuid(&hid);
    return std::memcmp(&notice->dbcc_classguid, &hid, sizeof(GUID)) == 0;
}

// Converts one unit or one surrogate pair to UTF-8 for the typed text. One unit takes at most 3
// bytes and a pair 4, so the buffer is large enough. The length is passed explicitly, so the
// result does not depend on a terminator; a failed conversion appends nothing.
void AppendUtf16(const WCHAR* units, int count)
{
    char utf8[8] = {};
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, units, count, utf8, static_cast<int>(sizeof(utf8) - 1), nullptr, nullptr);
    if (bytes <= 0)
        return;
    if (InputManager* manager = GetInputManager())
        manager->AppendInputString(TolvaStr(utf8, static_cast<size_t>(bytes)));
}
} // namespace

// Makes the input object once; later calls return early. Without a screen the object gets a DPI of
// 0. When its Initialize fails, the object is deleted and gInput goes back to null, so the other
// calls see no input and a later call can try again.
void InitializeInput(HWND window)
{
    if (gInput != nullptr)
        return;
    InitializeVirtualKeyTable();
    printf_console("<RI> Initializing input.\r\n");
    const InputScreen* screen = GetInputScreen();
    gInput = new RawInput(screen != nullptr ? screen->GetDPI() : 0.0f);
    if (gInput->Initialize(window))
    {
        RegisterDeviceNotifications(window);
        return;
    }
    delete gInput;
    gInput = nullptr;
    printf_console("<RI> Input initialization failed.\r\n");
}

bool IsInputInitialized()
{
    return gInput != nullptr;
}

WindowsInput* GetWindowsInput()
{
    return gInput;
}

// The input manager is cleared outside the gInput test, so keys pressed or released in the current
// frame are forgotten even when there is no input object.
void AttachInputToWindow(HWND window)
{
    if (gInput != nullptr)
    {
        gInput->AttachWindow(false, window);
        gInput->Update(true);
    }
    if (InputManager* manager = GetInputManager())
        manager->ClearPerFrameState();
}

void SetInputWindowMode(HWND window, bool fullscreen)
{
    if (gInput == nullptr)
        return;
    gInput->AttachWindow(fullscreen, window);
    // A registration belongs to one window handle, so it is renewed for the window passed in.
    RegisterDeviceNotifications(window);
    if (fullscreen && winutils::GetWindowsVersion() >= 51)
    {
        gMouseTrails = 0;
        UINT trails = 0;
        if (SystemParametersInfoW(SPI_GETMOUSETRAILS, 0, &trails, 0) && trails > 1)
        {
            gMouseTrails = trails;
            SystemParametersInfoW(SPI_SETMOUSETRAILS, 0, nullptr, 0);
        }
    }
    else if (!fullscreen && gMouseTrails != 0)
    {
        SystemParametersInfoW(SPI_SETMOUSETRAILS, gMouseTrails, nullptr, 0);
        gMouseTrails = 0;
    }
}

void RegisterTouchInput(HWND window)
{
    if (!LookUpUser32(gRegisterTouchWindow, "RegisterTouchWindow"))
        return;
    if (gRegisterTouchWindow(window, 0))
        printf_console("<RI> Initialized touch support.\r\n");
    else
        printf_console("<RI> Touch support initialization failed: %s.\r\n", winutils::ErrorCodeToMessage(GetLastError()).c_str());
}

// The device registration is dropped before the gInput test, and both globals are reset to null,
// so a second call does nothing and InitializeInput can start afresh.
void ShutdownInput()
{
    if (gDeviceNotification != nullptr)
        UnregisterDeviceNotification(gDeviceNotification);
    gDeviceNotification = nullptr;
    if (gInput == nullptr)
        return;
    gInput->Shutdown();
    delete gInput;
    gInput = nullptr;
}

// Joins surrogate halves that arrive in separate messages: 0xD83D is kept, and 0xDE00 then
// completes one character. A second high half replaces the first, a low half with nothing waiting
// is dropped, and an ordinary unit discards a waiting half before it is appended.
void AppendTypedCharacter(WCHAR unit)
{
    if (unit >= 0xD800 && unit <= 0xDBFF)
    {
        gPendingHighSurrogate = unit;
        return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF)
    {
        const WCHAR pair[2] = { gPendingHighSurrogate, unit };
        gPendingHighSurrogate = 0;
        if (pair[0] != 0)
            AppendUtf16(pair, 2);
        return;
    }
    gPendingHighSurrogate = 0;
    AppendUtf16(&unit, 1);
}

// Sorts a window message to the object or function that handles it. The cases that return leave at
// once; those that break go on to HandleTouchMessage, which is also how WM_TOUCH, having no case
// of its own, gets there. Except for raw input and the wheel, handled keeps the value the caller
// gave it.
LRESULT InputProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    switch (message)
    {
        case WM_INPUT:
            if (gInput != nullptr)
                gInput->ProcessRawInput(window, message, wParam, lParam);
            handled = false;
            break;
        case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYDOWN: case WM_SYSKEYUP:
            if (gInput != nullptr)
                gInput->ProcessKeyMessage(window, message, wParam, lParam);
            return 0;
        case WM_CHAR:
        {
            const WCHAR unit = static_cast<WCHAR>(wParam & 0xFFFF);
            // Of the control units only backspace (8), line feed (10) and carriage return (13)
            // count as text; tab (9) and escape (27), for example, are left out.
            if (unit >= 0x20 || unit == 8 || unit == 10 || unit == 13)
                AppendTypedCharacter(unit);
            break;
        }
        case WM_MOUSEMOVE:
        {
            // The coordinates are read as signed: while the mouse is captured, a pointer left of
            // or above the client area gives negative values.
            POINT point = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
            ClientToScreen(window, &point);
            Vector2f position;
            InputManager* manager = GetInputManager();
            if (ScreenToInputPosition(window, point.x, point.y, position) && manager != nullptr)
                manager->SetMousePosition(position);
            break;
        }
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: SetMouseButton(0, true, window); break;
        case WM_LBUTTONUP: SetMouseButton(0, false, window); break;
        case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: SetMouseButton(1, true, window); break;
        case WM_RBUTTONUP: SetMouseButton(1, false, window); break;
        case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: SetMouseButton(2, true, window); break;
        case WM_MBUTTONUP: SetMouseButton(2, false, window); break;
        case WM_XBUTTONDOWN: case WM_XBUTTONDBLCLK: case WM_XBUTTONUP:
        {
            const WORD button = HIWORD(wParam);
            // Windows names the side buttons in the high word of wParam; they become buttons 3 and
            // 4, after left, right and middle. A double click counts as a press, since anything
            // but WM_XBUTTONUP is down.
            if (button == XBUTTON1 || button == XBUTTON2)
                SetMouseButton(button == XBUTTON1 ? 3 : 4, message != WM_XBUTTONUP, window);
            break;
        }
        case WM_MOUSEWHEEL:
            // The wheel reaches the input manager through raw input.
            handled = true;
            return 0;
        // The capture is already gone, whether through ReleaseCapture or another window, so the
        // count must restart. The button-up that may still follow then finds 0 and releases
        // nothing.
        case WM_CAPTURECHANGED:
            gCaptureWindow = nullptr;
            gCaptureCount = 0;
            break;
        case WM_DEVICECHANGE:
            // The event code is tested before lParam is read, because some device events carry no
            // data there.
            if (gInput != nullptr && (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) && IsHidInterface(lParam))
            {
                const DEV_BROADCAST_DEVICEINTERFACE_W* notice = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam);
                return gInput->DeviceChange(notice->dbcc_name, wParam == DBT_DEVICEARRIVAL);
            }
            break;
        default:
            break;
    }
    HandleTouchMessage(window, message, wParam, lParam);
    return 0;
}

// Holds back the messages Windows makes from pen or touch for the game's window, which would
// otherwise repeat what the touch messages report. In a window without a caption they are dropped
// wherever they fall, in one with a caption only inside the client rectangle.
void DispatchPlayerMessage(const MSG& msg)
{
    // Belongs to the message this thread retrieved last, so it must be read before another is
    // fetched. Only the signature's bits are compared; other bits, such as 0x80, do not matter.
    const bool penOrTouch = (GetMessageExtraInfo() & MI_WP_SIGNATURE) == MI_WP_SIGNATURE;
    const InputScreen* screen = GetInputScreen();
    if (penOrTouch && screen != nullptr && msg.hwnd == screen->GetWindow() && msg.hwnd != nullptr)
    {
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(msg.hwnd, GWL_STYLE));
        RECT client = {};
        GetClientRect(msg.hwnd, &client);
        // The words are read unsigned, so a coordinate of -5 becomes 65531 and counts as outside
        // the client area.
        const LONG x = LOWORD(static_cast<uintptr_t>(msg.lParam));
        const LONG y = HIWORD(static_cast<uintptr_t>(msg.lParam));
        const bool inside = x >= client.left && x < client.right && y >= client.top && y < client.bottom;
        if ((style & WS_CAPTION) == 0 || inside)
            return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

void UpdateInput()
{
    if (gInput != nullptr)
        gInput->Update(GetPlayerPause() == kPlayerPaused);
}

void EndInputFrame()
{
    GetInputEventQueue().ClearEvents();
    if (gInput != nullptr)
        gInput->GetTouches().PreprocessTouches();
}

// The axes are reset even without the input object, although the result is then false.
bool ResetInput()
{
    const bool result = gInput != nullptr ? gInput->Update(true) : false;
    if (InputManager* manager = GetInputManager())
        manager->ResetInputAxes();
    return result;
}

void ActivateInput()
{
    if (gInput != nullptr)
        gInput->SetActive(true);
}

void DeactivateInput()
{
    if (gInput != nullptr)
        gInput->SetActive(false);
}

void GetJoystickNames(std::vector<TolvaStr>& names)
{
    names.clear();
    if (gInput != nullptr)
        gInput->GetJoystickNames(names);
}

// Reports whether the input object exists; no device is asked.
bool IsMousePresent()
{
    return gInput != nullptr;
}

int GetTouchCount()
{
    return gInput != nullptr ? gInput->GetTouchCount() : 0;
}

bool GetTouch(int index, Touch& touch)
{
    return gInput != nullptr && gInput->GetTouch(index, touch);
}

int GetActiveTouchCount()
{
    return gInput != nullptr ? gInput->GetTouches().GetActiveTouchCount() : 0;
}

bool IsMultiTouchEnabled()
{
    return gInput != nullptr && gInput->IsMultiTouchEnabled();
}

void SetMultiTouchEnabled(bool enabled)
{
    if (gInput != nullptr)
        gInput->SetMultiTouchEnabled(enabled);
}

// Takes the capture or deepens it. Captures of the window that already holds it only raise the
// count; another window takes over with a count of 1, whatever the old count was.
void CaptureMouse(HWND window)
{
    if (window == gCaptureWindow && gCaptureCount > 0)
    {
        ++gCaptureCount;
        return;
    }
    // Must come before the globals are set: ReleaseCapture sends WM_CAPTURECHANGED at once, and
    // its handler clears the window and count.
    if (window != gCaptureWindow && gCaptureWindow != nullptr)
        ReleaseCapture();
    gCaptureWindow = window;
    gCaptureCount = 1;
    SetCapture(window);
}

// Undoes one CaptureMouse. From 2 the count drops to 1 and the capture stays; from 1 it drops to 0
// and Windows is told to release. A release with no capture takes 0 to -1, which is set back to 0
// so that the next capture still counts from 1.
void ReleaseMouseCapture()
{
    if (gCaptureCount-- == 1)
    {
        ReleaseCapture();
        gCaptureWindow = nullptr;
        gCaptureCount = 0;
    }
    if (gCaptureCount < 0)
        gCaptureCount = 0;
}

void SetClipboardText(const TolvaStr& text)
{
    if (!OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    const std::u16string units = Utf8ToWideString(text.c_str());
    // Sized by the UTF-8 byte count, which is never below the number of UTF-16 units: a three-byte
    // character is one unit, a four-byte one two. The extra element holds the terminator.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(WCHAR));
    std::memcpy(GlobalLock(memory), units.c_str(), (units.size() + 1) * sizeof(WCHAR));
    GlobalUnlock(memory);
    // Once this succeeds the memory belongs to the system, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

TolvaStr GetClipboardText()
{
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(nullptr))
        return TolvaStr();
    TolvaStr text;
    if (HGLOBAL memory = GetClipboardData(CF_UNICODETEXT))
    {
        // The clipboard owns this memory, so the text is copied out before the unlock and the
        // close.
        if (const WCHAR* units = static_cast<const WCHAR*>(GlobalLock(memory)))
            text = WideToUtf8String(units).c_str();
        GlobalUnlock(memory);
    }
    CloseClipboard();
    return text;
}

// Builds the message in two steps: the system's text for the code, then that text and the code put
// into the sentence.
TolvaStr FormatWindowsError(DWORD code)
{
    WCHAR system[1024] = {};
    // Inserts are ignored because some system messages hold placeholders for which there are no
    // arguments here. For a code without a system text the buffer stays empty.
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, system, 1024, nullptr);
    const ULONG_PTR arguments[2] = { code, reinterpret_cast<ULONG_PTR>(system) };
    WCHAR text[1280] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, u"Operation has failed with error %1!#x!: %2!s!", 0, 0,
                   text, 1280, arguments);
    return WideToUtf8String(text).c_str();
}
