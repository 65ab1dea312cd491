/*
 * Joins Win32-style windows and messages to SDL in both directions. Window changes reach
 * SDLWindowBackend, which makes or alters the matching SDL window; SDL events are read by the
 * pump, turned into messages by SDLEventTranslator and posted to the window's message queue. The
 * two sides find each other through pointers stored on both windows. StartSDLMessagePump must run
 * after SDL video is up and on the thread that will pump, and before the windows that need an SDL
 * counterpart are made. Positions need care throughout: SDL places and measures the client area,
 * while the Win32 rectangle includes the frame.
 */
#include "External/Win32/SDLEvents.h"

#include "External/Win32/HidDeviceNodes.h"
#include "External/Win32/InputMethod.h"
#include "External/Win32/MessageQueue.h"
#include "External/Win32/RawInputDevices.h"
#include "External/Win32/Touch.h"
#include "External/Win32/Win32Text.h"
#include "External/Win32/Window.h"
#include "External/Win32/WindowBackend.h"
#include "External/Win32/WindowInternal.h"
#include "Runtime/Logging/LogAssert.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace
{
// One physical key: SDL's code for it, and the virtual key, hardware scan code and extended flag
// that a Win32 key message carries.
struct KeyRow
{
    SDL_Scancode    scancode;
    WPARAM          virtualKey;
    UINT            scanCode;
    bool            extended;
};

// Two keys may share a virtual key or a scan code and differ elsewhere in the row. Return and
// keypad Enter are both VK_RETURN with 0x1C and differ by the extended flag; the Shift keys differ
// by scan code, 0x2A and 0x36. A key without a row produces no key message.
const KeyRow kKeys[] = {
    { SDL_SCANCODE_A, 'A', 0x1E, false }, { SDL_SCANCODE_B, 'B', 0x30, false }, { SDL_SCANCODE_C, 'C', 0x2E, false },
    { SDL_SCANCODE_D, 'D', 0x20, false }, { SDL_SCANCODE_E, 'E', 0x12, false }, { SDL_SCANCODE_F, 'F', 0x21, false },
    { SDL_SCANCODE_G, 'G', 0x22, false }, { SDL_SCANCODE_H, 'H', 0x23, false }, { SDL_SCANCODE_I, 'I', 0x17, false },
    { SDL_SCANCODE_J, 'J', 0x24, false }, { SDL_SCANCODE_K, 'K', 0x25, false }, { SDL_SCANCODE_L, 'L', 0x26, false },
    { SDL_SCANCODE_M, 'M', 0x32, false }, { SDL_SCANCODE_N, 'N', 0x31, false }, { SDL_SCANCODE_O, 'O', 0x18, false },
    { SDL_SCANCODE_P, 'P', 0x19, false }, { SDL_SCANCODE_Q, 'Q', 0x10, false }, { SDL_SCANCODE_R, 'R', 0x13, false },
    { SDL_SCANCODE_S, 'S', 0x1F, false }, { SDL_SCANCODE_T, 'T', 0x14, false }, { SDL_SCANCODE_U, 'U', 0x16, false },
    { SDL_SCANCODE_V, 'V', 0x2F, false }, { SDL_SCANCODE_W, 'W', 0x11, false }, { SDL_SCANCODE_X, 'X', 0x2D, false },
    { SDL_SCANCODE_Y, 'Y', 0x15, false }, { SDL_SCANCODE_Z, 'Z', 0x2C, false },
    { SDL_SCANCODE_1, '1', 0x02, false }, { SDL_SCANCODE_2, '2', 0x03, false }, { SDL_SCANCODE_3, '3', 0x04, false },
    { SDL_SCANCODE_4, '4', 0x05, false }, { SDL_SCANCODE_5, '5', 0x06, false }, { SDL_SCANCODE_6, '6', 0x07, false },
    { SDL_SCANCODE_7, '7', 0x08, false }, { SDL_SCANCODE_8, '8', 0x09, false }, { SDL_SCANCODE_9, '9', 0x0A, false },
    { SDL_SCANCODE_0, '0', 0x0B, false },
    { SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false }, { SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false },
    { SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false }, { SDL_SCANCODE_TAB, VK_TAB, 0x0F, false },
    { SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false }, { SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false },
    { SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false }, { SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false },
    { SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false }, { SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false },
    { SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false }, { SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false },
    { SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false }, { SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false },
    { SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false }, { SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false },
    { SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56, false }, { SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false },
    { SDL_SCANCODE_F1, VK_F1, 0x3B, false }, { SDL_SCANCODE_F2, VK_F1 + 1, 0x3C, false },
    { SDL_SCANCODE_F3, VK_F1 + 2, 0x3D, false }, { SDL_SCANCODE_F4, VK_F1 + 3, 0x3E, false },
    { SDL_SCANCODE_F5, VK_F1 + 4, 0x3F, false }, { SDL_SCANCODE_F6, VK_F1 + 5, 0x40, false },
    { SDL_SCANCODE_F7, VK_F1 + 6, 0x41, false }, { SDL_SCANCODE_F8, VK_F1 + 7, 0x42, false },
    { SDL_SCANCODE_F9, VK_F1 + 8, 0x43, false }, { SDL_SCANCODE_F10, VK_F1 + 9, 0x44, false },
    { SDL_SCANCODE_F11, VK_F1 + 10, 0x57, false }, { SDL_SCANCODE_F12, VK_F1 + 11, 0x58, false },
    { SDL_SCANCODE_F13, VK_F13, 0x64, false }, { SDL_SCANCODE_F14, VK_F13 + 1, 0x65, false },
    { SDL_SCANCODE_F15, VK_F13 + 2, 0x66, false },
    { SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true }, { SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false },
    { SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false }, { SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true },
    { SDL_SCANCODE_HOME, VK_HOME, 0x47, true }, { SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true },
    { SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true }, { SDL_SCANCODE_END, VK_END, 0x4F, true },
    { SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true }, { SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true },
    { SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true }, { SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true },
    { SDL_SCANCODE_UP, VK_UP, 0x48, true }, { SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true },
    { SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true }, { SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false },
    { SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false }, { SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false },
    { SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true }, { SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, 0x4F, false },
    { SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, 0x50, false }, { SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, 0x51, false },
    { SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, 0x4B, false }, { SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, 0x4C, false },
    { SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, 0x4D, false }, { SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, 0x47, false },
    { SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, 0x48, false }, { SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, 0x49, false },
    { SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52, false }, { SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53, false },
    { SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true },
    { SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false }, { SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true },
    { SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false }, { SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false },
    { SDL_SCANCODE_LALT, VK_MENU, 0x38, false }, { SDL_SCANCODE_RALT, VK_MENU, 0x38, true },
    { SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true }, { SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true },
};

// The left or right key a generic modifier key stands for.
WPARAM SidedKey(SDL_Scancode scancode, WPARAM virtualKey)
{
    // kKeys gives both Control keys as VK_CONTROL, as messages do, but the key state is also kept
    // by side. Right Control therefore marks VK_CONTROL and VK_RCONTROL.
    switch (scancode)
    {
        case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
        case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
        case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
        case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
        case SDL_SCANCODE_LALT: return VK_LMENU;
        case SDL_SCANCODE_RALT: return VK_RMENU;
        default: return virtualKey;
    }
}

// Extra information Win32 programs test to tell mouse messages made from touch from those of a
// real mouse; 0x80 marks touch rather than pen.
const ULONG_PTR kTouchExtraInfo = MI_WP_SIGNATURE | 0x80;

// 0 means that no event type is registered yet. StartSDLMessagePump sets it once and later starts
// use it again.
uint32_t gUserEvent = 0;
uint32_t gWindowFlags = 0;
std::atomic<bool> gPumpRunning{ false };
// How often a waiting pump looks at SDL's queue, and the wake-up of a waiting pump by a post.
const int kEventLookMs = 10;
// Guards gWoken, which the posting thread sets and the waiting pump clears.
std::mutex gWakeMutex;
std::condition_variable gWake;
// Remembers a post made between the pump's look at the queue and its sleep; the notification alone
// would be lost, as nobody is waiting yet.
bool gWoken = false;
// Made at the first start and kept when the pump stops, so a later start goes on with the same
// translator.
SDLEventTranslator* gTranslator = nullptr;

// Measures the frame by growing an empty rectangle around a client area at 0, 0. If that gives
// left -8 and top -31, side is returned as 8 and top set to 31. Callers use side for the right and
// bottom edges too.
int FrameOf(HWND window, int& top)
{
    RECT frame = { 0, 0, 0, 0 };
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE, 0);
    top = -frame.top;
    return -frame.left;
}

class SDLWindowBackend : public WindowBackend
{
public:
    void WindowChanged(HWND window, WindowChange change) override
    {
        SDL_Window* sdlWindow = GetSDLWindow(window);
        // Creation comes before the null test below, because the SDL window does not exist until
        // Create has made it.
        if (change == kWindowCreated)
        {
            Create(window);
            return;
        }
        // A window whose SDL window could not be made has no counterpart, so its later changes are
        // dropped here.
        if (sdlWindow == nullptr)
            return;
        switch (change)
        {
            case kWindowDestroyed:
                SDL_DestroyWindow(sdlWindow);
                break;
            case kWindowShown: SDL_ShowWindow(sdlWindow); break;
            case kWindowHidden: SDL_HideWindow(sdlWindow); break;
            case kWindowMinimized: SDL_MinimizeWindow(sdlWindow); break;
            case kWindowMaximized: SDL_MaximizeWindow(sdlWindow); break;
            case kWindowRestored: SDL_RestoreWindow(sdlWindow); break;
            case kWindowRaised: SDL_RaiseWindow(sdlWindow); break;
            case kWindowTopmost:
                // The same change is reported for setting and for clearing topmost, so the
                // window's current style decides.
                SDL_SetWindowAlwaysOnTop(sdlWindow, (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0 ? SDL_TRUE : SDL_FALSE);
                break;
            case kWindowTitle:
            {
                WCHAR title[512];
                GetWindowTextW(window, title, 512);
                SDL_SetWindowTitle(sdlWindow, WideToUtf8String(title).c_str());
                break;
            }
            case kWindowStyle:
            {
                const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
                // WS_CAPTION is made of two bits, one of them WS_BORDER. Testing for nonzero would
                // take a window with a plain border for one with a title bar.
                SDL_SetWindowBordered(sdlWindow, (style & WS_CAPTION) == WS_CAPTION ? SDL_TRUE : SDL_FALSE);
                SDL_SetWindowResizable(sdlWindow, (style & WS_THICKFRAME) != 0 ? SDL_TRUE : SDL_FALSE);
                // A new style changes the frame's thickness, and with it where the client area
                // lies inside the same window rectangle.
                Place(window, sdlWindow);
                break;
            }
            case kWindowMoved:
                Place(window, sdlWindow);
                break;
            default:
                break;
        }
    }

private:
    static void Create(HWND window)
    {
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
        // The SDL window starts hidden and appears when kWindowShown is reported.
        uint32_t flags = SDL_WINDOW_HIDDEN | gWindowFlags;
        if ((style & WS_CAPTION) != WS_CAPTION)
            flags |= SDL_WINDOW_BORDERLESS;
        if ((style & WS_THICKFRAME) != 0)
            flags |= SDL_WINDOW_RESIZABLE;
        if ((GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0)
            flags |= SDL_WINDOW_ALWAYS_ON_TOP;
        RECT rect = {};
        RECT client = {};
        GetWindowRect(window, &rect);
        GetClientRect(window, &client);
        int top = 0;
        const int side = FrameOf(window, top);
        WCHAR title[512];
        GetWindowTextW(window, title, 512);
        // SDL gets the client area's corner: a window at 100, 100 with a frame of 8 and 31 is made
        // at 108, 131. An empty client area is asked for as 1 by 1.
        SDL_Window* sdlWindow = SDL_CreateWindow(WideToUtf8String(title).c_str(), rect.left + side, rect.top + top,
                                                 client.right > 0 ? client.right : 1, client.bottom > 0 ? client.bottom : 1, flags);
        if (sdlWindow == nullptr)
        {
            ErrorString((std::string("Could not create a window: ") + SDL_GetError()).c_str());
            return;
        }
        // Lets WindowOfId get from an SDL event back to the window. SetWindowBackendData below
        // stores the opposite link, which GetSDLWindow reads; both must be set for events and
        // changes to flow.
        SDL_SetWindowData(sdlWindow, "hwnd", window);
        // The smallest client area a user's resize leaves: the window's minimum size without its frame.
        MINMAXINFO limits;
        // With a minimum of 316 by 239 and a frame of 8 and 31, the client minimum is 316 - 16 =
        // 300 by 239 - 31 - 8 = 200. A side without a minimum would go below zero and is raised to
        // 1.
        if (GetWindowMinMaxInfo(window, &limits) && (limits.ptMinTrackSize.x > 0 || limits.ptMinTrackSize.y > 0))
            SDL_SetWindowMinimumSize(sdlWindow, std::max(1, static_cast<int>(limits.ptMinTrackSize.x) - 2 * side),
                                     std::max(1, static_cast<int>(limits.ptMinTrackSize.y) - top - side));
        SetWindowBackendData(window, sdlWindow);
    }

    static void Place(HWND window, SDL_Window* sdlWindow)
    {
        RECT rect = {};
        RECT client = {};
        GetWindowRect(window, &rect);
        GetClientRect(window, &client);
        int top = 0;
        const int side = FrameOf(window, top);
        // The frame is worked out from the current style at each call, so position and size stay
        // right after a style change as well as after a move.
        SDL_SetWindowPosition(sdlWindow, rect.left + side, rect.top + top);
        SDL_SetWindowSize(sdlWindow, client.right > 0 ? client.right : 1, client.bottom > 0 ? client.bottom : 1);
    }
};

SDLWindowBackend gBackend;

// Answers null for an id SDL no longer knows, such as that of a destroyed window with events still
// queued, and for an SDL window that Create did not make.
HWND WindowOfId(uint32_t windowId)
{
    SDL_Window* sdlWindow = SDL_GetWindowFromID(windowId);
    return sdlWindow != nullptr ? static_cast<HWND>(SDL_GetWindowData(sdlWindow, "hwnd")) : nullptr;
}

HWND WindowOfEvent(const SDL_Event& event)
{
    switch (event.type)
    {
        case SDL_KEYDOWN: case SDL_KEYUP: return WindowOfId(event.key.windowID);
        case SDL_TEXTINPUT: return WindowOfId(event.text.windowID);
        case SDL_TEXTEDITING: return WindowOfId(event.edit.windowID);
        case SDL_MOUSEMOTION: return WindowOfId(event.motion.windowID);
        case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: return WindowOfId(event.button.windowID);
        case SDL_MOUSEWHEEL: return WindowOfId(event.wheel.windowID);
        case SDL_FINGERDOWN: case SDL_FINGERUP: case SDL_FINGERMOTION:
        {
            HWND window = WindowOfId(event.tfinger.windowID);
            // A finger event may name no window. It then goes to the window with the keyboard
            // focus, and is dropped if that is missing too.
            SDL_Window* focus = window == nullptr ? SDL_GetKeyboardFocus() : nullptr;
            return focus != nullptr ? static_cast<HWND>(SDL_GetWindowData(focus, "hwnd")) : window;
        }
        case SDL_WINDOWEVENT: return WindowOfId(event.window.windowID);
        default: return nullptr;
    }
}

void HandleEvent(const SDL_Event& event)
{
    // WakePump's event carries nothing; its arrival in the queue has already done its work by
    // ending a wait.
    if (event.type == gUserEvent)
        return;
    if (event.type == SDL_QUIT)
    {
        // Ended from outside (a signal): every top-level window is asked to close.
        for (HWND window : GetTopLevelWindows())
        {
            // Windows of other threads are left out, so the request reaches those of the thread
            // that runs the pump.
            if (GetWindowThread(window) == GetCurrentThreadId())
                PostMessageW(window, WM_CLOSE, 0, 0);
        }
        return;
    }
    HWND window = WindowOfEvent(event);
    if (window == nullptr || gTranslator == nullptr)
        return;
    // Messages are posted, not sent, so no window procedure runs inside the SDL event loop, and
    // they keep the order Translate gave them.
    for (const TranslatedMessage& message : gTranslator->Translate(event, window))
        PostMessageWithExtraInfo(message.window, message.message, message.wParam, message.lParam, message.extraInfo);
}

void Poll()
{
    // Device changes are looked for at each poll, also when SDL has no event waiting.
    PollHidrawChanges();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        HandleEvent(event);
}

// SDL's own timed wait looks at its queue every millisecond whenever the video driver cannot
// block for events (the dummy and offscreen drivers) or joysticks need polling. The pump's wait
// looks every kEventLookMs instead and sleeps between, woken at once by another thread's post.
bool Wait(int timeoutMs)
{
    // The deadline is fixed once, so the short sleeps below cannot add up to more than the time
    // asked for. The steady clock is not moved by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        SDL_Event event;
        // The queue is looked at before the time, so a timeout of 0 still handles a waiting event.
        // One event is handled per call, and true is returned even if it led to no message.
        if (SDL_PollEvent(&event) != 0)
        {
            HandleEvent(event);
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        std::unique_lock<std::mutex> lock(gWakeMutex);
        // With 25 ms asked for, the sleeps are at most about 10, 10 and 5 ms. The condition is
        // tested under the lock before sleeping, so a post made since the poll above ends the wait
        // at once.
        gWake.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(kEventLookMs)), [] { return gWoken; });
        // Cleared under the same lock, so one post ends one sleep. The loop then polls again and
        // finds the event that WakePump pushed.
        gWoken = false;
    }
}

void WakePump()
{
    SDL_Event event = {};
    event.type = gUserEvent;
    // The event is pushed before the flag is set. In the other order the pump could wake, find the
    // queue empty and go back to sleep with the flag already cleared.
    SDL_PushEvent(&event);
    {
        std::lock_guard<std::mutex> lock(gWakeMutex);
        gWoken = true;
    }
    gWake.notify_all();
}

// The raw wheel amount of some notches, kept within the record's 16 bits.
int16_t RawWheel(int notches)
{
    // A notch is 120, so 3 notches give 360. From 274 notches (32880) on, the amount no longer
    // fits and is held at 32767 rather than turning negative in the cast.
    const int amount = notches * WHEEL_DELTA;
    return static_cast<int16_t>(amount > 32767 ? 32767 : (amount < -32768 ? -32768 : amount));
}

LPARAM KeyParam(UINT scanCode, bool extended, bool repeat, bool up, bool alt)
{
    // Follows the lParam layout of Win32 key messages: a repeat count of 1 in the low word and the
    // scan code in bits 16 to 23. Pressing A (0x1E) gives 0x001E0001, and releasing it 0xC01E0001.
    uintptr_t value = 1 | (static_cast<uintptr_t>(scanCode & 0xFF) << 16);
    if (extended)
        value |= static_cast<uintptr_t>(KF_EXTENDED_BIT);
    if (alt)
        value |= static_cast<uintptr_t>(KF_ALTDOWN_BIT);
    // This bit says the key was down before the message, which holds for a repeat and also for a
    // release.
    if (repeat || up)
        value |= static_cast<uintptr_t>(KF_REPEAT_BIT);
    if (up)
        value |= static_cast<uintptr_t>(static_cast<uint32_t>(KF_UP_BIT));
    return static_cast<LPARAM>(value);
}
} // namespace

// Searches kKeys from the top. For a key that is not there it returns false and leaves the three
// outputs as they were, so callers must test the result.
bool VirtualKeyFromScancode(SDL_Scancode scancode, WPARAM& virtualKey, UINT& scanCode, bool& extended)
{
    for (const KeyRow& row : kKeys)
    {
        if (row.scancode == scancode)
        {
            virtualKey = row.virtualKey;
            scanCode = row.scanCode;
            extended = row.extended;
            return true;
        }
    }
    return false;
}

// Builds the button and modifier bits that mouse messages carry in wParam. The buttons are those
// recorded in m_Buttons, so a caller must update it before asking.
WPARAM SDLEventTranslator::MouseKeyFlags(uint16_t modifiers) const
{
    WPARAM flags = 0;
    if ((m_Buttons & SDL_BUTTON_LMASK) != 0) flags |= MK_LBUTTON;
    if ((m_Buttons & SDL_BUTTON_RMASK) != 0) flags |= MK_RBUTTON;
    if ((m_Buttons & SDL_BUTTON_MMASK) != 0) flags |= MK_MBUTTON;
    if ((m_Buttons & SDL_BUTTON_X1MASK) != 0) flags |= MK_XBUTTON1;
    if ((m_Buttons & SDL_BUTTON_X2MASK) != 0) flags |= MK_XBUTTON2;
    if ((modifiers & KMOD_SHIFT) != 0) flags |= MK_SHIFT;
    if ((modifiers & KMOD_CTRL) != 0) flags |= MK_CONTROL;
    return flags;
}

// Returns the messages for one event in the order they are to be posted, or none for an event it
// does not handle. It posts nothing itself, but it changes the translator's state, the key states,
// the cursor position and the window's recorded state. Events must therefore be passed once and in
// the order they came, since later messages depend on what earlier ones left.
std::vector<TranslatedMessage> SDLEventTranslator::Translate(const SDL_Event& event, HWND window)
{
    std::vector<TranslatedMessage> out;
    switch (event.type)
    {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        {
            WPARAM virtualKey = 0;
            UINT scanCode = 0;
            bool extended = false;
            // Kept before the lookup, so a key without a table row still updates the modifiers
            // that later mouse messages report.
            m_Modifiers = event.key.keysym.mod;
            if (!VirtualKeyFromScancode(event.key.keysym.scancode, virtualKey, scanCode, extended))
                break;
            const bool down = event.type == SDL_KEYDOWN;
            SetKeyDown(static_cast<int>(virtualKey), down);
            SetKeyDown(static_cast<int>(SidedKey(event.key.keysym.scancode, virtualKey)), down);
            // Alt, and keys pressed with Alt (without Control), are system keys.
            const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0 || virtualKey == VK_MENU;
            // Control takes the system meaning away: Alt with F4 gives WM_SYSKEYDOWN, Control with
            // Alt and F4 gives WM_KEYDOWN. This also keeps keyboards that report AltGr as Control
            // and Alt on ordinary key messages.
            const bool system = alt && (event.key.keysym.mod & KMOD_CTRL) == 0;
            const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
            out.push_back({ window, message, virtualKey, KeyParam(scanCode, extended, event.key.repeat != 0, !down, system && (down || alt)), 0 });
            break;
        }
        case SDL_TEXTINPUT:
        {
            // Text that ends a composition is the input method's result, not typed characters.
            const std::u16string units = Utf8ToWideString(event.text.text);
            // The window's composition decides the route. If this text ends one, the result
            // message comes first and the end message second, and no WM_CHAR follows, so the text
            // is not entered twice.
            if (CommitInputMethodResult(window, units))
            {
                out.push_back({ window, WM_IME_COMPOSITION, static_cast<WPARAM>(units.empty() ? 0 : units[0]), static_cast<LPARAM>(GCS_RESULTSTR), 0 });
                out.push_back({ window, WM_IME_ENDCOMPOSITION, 0, 0, 0 });
                break;
            }
            // One message goes out per UTF-16 unit, so a character outside the basic plane arrives
            // as two WM_CHAR messages, its surrogate halves in order.
            for (char16_t unit : units)
                out.push_back({ window, WM_CHAR, static_cast<WPARAM>(unit), 1, 0 });
            break;
        }
        case SDL_TEXTEDITING:
        {
            const std::u16string composition = Utf8ToWideString(event.edit.text);
            // The earlier state is needed to start and end a composition once. Typing "k" then
            // "ka" gives start, composition, composition; the empty text that follows gives the
            // end.
            const bool wasComposing = SetInputMethodComposition(window, composition);
            if (!composition.empty())
            {
                if (!wasComposing)
                    out.push_back({ window, WM_IME_STARTCOMPOSITION, 0, 0, 0 });
                out.push_back({ window, WM_IME_COMPOSITION, static_cast<WPARAM>(composition[0]), static_cast<LPARAM>(GCS_COMPSTR), 0 });
            }
            else if (wasComposing)
                out.push_back({ window, WM_IME_ENDCOMPOSITION, 0, 0, 0 });
            break;
        }
        case SDL_MOUSEMOTION:
        {
            // A motion event carries the full set of held buttons, so it replaces the tracked one
            // and corrects it if a press or release was missed.
            m_Buttons = event.motion.state;
            m_LastPosition = { event.motion.x, event.motion.y };
            // SDL gives client coordinates and the message carries them unchanged, but the cursor
            // position is kept in screen coordinates and needs the conversion.
            POINT screen = m_LastPosition;
            ClientToScreen(window, &screen);
            SetCursorPos(screen.x, screen.y);
            out.push_back({ window, WM_MOUSEMOVE, MouseKeyFlags(m_Modifiers), MAKELPARAM(event.motion.x, event.motion.y),
                            event.motion.which == SDL_TOUCH_MOUSEID ? kTouchExtraInfo : 0 });
            // Raw input is sent besides WM_MOUSEMOVE, possibly to another window. It carries the
            // distance moved instead of a position, so it can go on when the pointer is held at an
            // edge.
            if (HWND target = GetRawMouseTarget(window))
                out.push_back({ target, WM_INPUT, RIM_INPUT, reinterpret_cast<LPARAM>(MakeRawMouseInput(event.motion.xrel, event.motion.yrel, 0, 0)), 0 });
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // SDL_BUTTON turns a button number into its bit: the right button, number 3, becomes
            // 4.
            const uint32_t mask = SDL_BUTTON(event.button.button);
            // Changed before MouseKeyFlags is read below, so a press message includes its own
            // button and a release message does not.
            m_Buttons = down ? (m_Buttons | mask) : (m_Buttons & ~mask);
            m_LastPosition = { event.button.x, event.button.y };
            // Only the second click of a row counts as a double click: three quick presses give
            // down, double click, down. Releases keep their usual message.
            const bool doubleClick = down && event.button.clicks == 2;
            UINT message = 0;
            WPARAM high = 0;
            switch (event.button.button)
            {
                case SDL_BUTTON_LEFT: message = doubleClick ? WM_LBUTTONDBLCLK : (down ? WM_LBUTTONDOWN : WM_LBUTTONUP); break;
                case SDL_BUTTON_RIGHT: message = doubleClick ? WM_RBUTTONDBLCLK : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP); break;
                case SDL_BUTTON_MIDDLE: message = doubleClick ? WM_MBUTTONDBLCLK : (down ? WM_MBUTTONDOWN : WM_MBUTTONUP); break;
                case SDL_BUTTON_X1:
                case SDL_BUTTON_X2:
                    message = doubleClick ? WM_XBUTTONDBLCLK : (down ? WM_XBUTTONDOWN : WM_XBUTTONUP);
                    high = event.button.button == SDL_BUTTON_X1 ? XBUTTON1 : XBUTTON2;
                    break;
                default: break;
            }
            // Buttons beyond the five have no Win32 message. Their bit in m_Buttons has been
            // updated, but no key state is set for them.
            if (message == 0)
                break;
            SetKeyDown(event.button.button == SDL_BUTTON_LEFT ? VK_LBUTTON : event.button.button == SDL_BUTTON_RIGHT ? VK_RBUTTON
                       : event.button.button == SDL_BUTTON_MIDDLE ? VK_MBUTTON : event.button.button == SDL_BUTTON_X1 ? VK_XBUTTON1 : VK_XBUTTON2,
                       down);
            // high is 0 for left, right and middle; for the extra buttons it puts XBUTTON1 or
            // XBUTTON2 in the upper word, as both share one message.
            out.push_back({ window, message, MouseKeyFlags(m_Modifiers) | (high << 16), MAKELPARAM(event.button.x, event.button.y),
                            event.button.which == SDL_TOUCH_MOUSEID ? kTouchExtraInfo : 0 });
            break;
        }
        case SDL_MOUSEWHEEL:
        {
            // A flipped direction means SDL's values run the other way, so the sign is turned
            // back: y of 1 then gives -120.
            const int sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            // Wheel messages carry screen coordinates, unlike the other mouse messages here. The
            // position comes from the last motion or button event.
            POINT screen = m_LastPosition;
            ClientToScreen(window, &screen);
            const ULONG_PTR extra = event.wheel.which == SDL_TOUCH_MOUSEID ? kTouchExtraInfo : 0;
            // One SDL event may hold both axes, and Win32 has a message for each, so up to two are
            // made, the vertical one first. An axis at 0 gives none.
            if (event.wheel.y != 0)
                out.push_back({ window, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeyFlags(m_Modifiers)), sign * event.wheel.y * WHEEL_DELTA),
                                MAKELPARAM(screen.x, screen.y), extra });
            if (event.wheel.x != 0)
                out.push_back({ window, WM_MOUSEHWHEEL, MAKEWPARAM(static_cast<int>(MouseKeyFlags(m_Modifiers)), sign * event.wheel.x * WHEEL_DELTA),
                               MAKELPARAM(screen.x, screen.y), extra });
            if (HWND target = GetRawMouseTarget(window))
            {
                if (event.wheel.y != 0)
                    out.push_back({ target, WM_INPUT, RIM_INPUT, reinterpret_cast<LPARAM>(MakeRawMouseInput(0, 0, RI_MOUSE_WHEEL, RawWheel(sign * event.wheel.y))), 0 });
                if (event.wheel.x != 0)
                    out.push_back({ target, WM_INPUT, RIM_INPUT, reinterpret_cast<LPARAM>(MakeRawMouseInput(0, 0, RI_MOUSE_HWHEEL, RawWheel(sign * event.wheel.x))), 0 });
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        {
            // The first finger down while none is down is the primary one, until it lifts.
            DWORD flags = event.type == SDL_FINGERDOWN ? TOUCHEVENTF_DOWN : (event.type == SDL_FINGERUP ? TOUCHEVENTF_UP : TOUCHEVENTF_MOVE);
            // The count goes up for a finger going down only, as && skips the increment otherwise.
            // With fingers 5 and 6 put down in turn, 5 is primary. If 5 lifts first, there is no
            // primary finger until 6 has lifted too and a new one goes down.
            if (event.type == SDL_FINGERDOWN && m_FingersDown++ == 0)
                m_PrimaryFinger = event.tfinger.fingerId;
            // Tested before the release below clears m_PrimaryFinger, so the primary finger's last
            // message still carries the flag.
            if (event.tfinger.fingerId == m_PrimaryFinger)
                flags |= TOUCHEVENTF_PRIMARY;
            if (event.type == SDL_FINGERUP)
            {
                // Stays at 0 for a release whose press was not seen; a negative count would keep
                // the next finger from becoming primary.
                m_FingersDown = m_FingersDown > 0 ? m_FingersDown - 1 : 0;
                if (event.tfinger.fingerId == m_PrimaryFinger)
                    m_PrimaryFinger = -1;
            }
            RECT client = {};
            GetClientRect(window, &client);
            POINT origin = { 0, 0 };
            ClientToScreen(window, &origin);
            TOUCHINPUT input = {};
            // SDL gives the position as a fraction of the window, and TOUCHINPUT wants hundredths
            // of a screen pixel. With the client area at 100 and 800 wide, 0.25 becomes (100 +
            // 200) * 100 = 30000.
            input.x = static_cast<LONG>((origin.x + event.tfinger.x * client.right) * 100.0f);
            input.y = static_cast<LONG>((origin.y + event.tfinger.y * client.bottom) * 100.0f);
            input.dwID = static_cast<DWORD>(event.tfinger.fingerId);
            input.dwFlags = flags;
            input.dwTime = event.tfinger.timestamp;
            // The 1 in wParam is the number of touch points: fingers are reported in separate
            // messages, not gathered into one. The receiver gets the point through the handle in
            // lParam.
            out.push_back({ window, WM_TOUCH, 1, reinterpret_cast<LPARAM>(MakeTouchInputHandle({ input })), 0 });
            break;
        }
        case SDL_WINDOWEVENT:
        {
            RECT rect = {};
            // The outer rectangle as the window layer has it now. A resize keeps its corner and a
            // move keeps its size.
            GetWindowRect(window, &rect);
            int side = 0;
            int top = 0;
            {
                RECT frame = { 0, 0, 0, 0 };
                AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE, 0);
                side = -frame.left;
                top = -frame.top;
            }
            switch (event.window.event)
            {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    // The upper word of wParam tells the window whether it is minimized while its
                    // activation changes.
                    out.push_back({ window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(window) ? 1 : 0), 0, 0 });
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    out.push_back({ window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(window) ? 1 : 0), 0, 0 });
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                {
                    // SDL reports the client size and the frame is added back: 800 by 600 with a
                    // frame of 8 and 31 gives a window of 816 by 639. The message itself carries
                    // the client size.
                    const RECT resized = { rect.left, rect.top, rect.left + event.window.data1 + 2 * side, rect.top + event.window.data2 + top + side };
                    // -1 fills the places of the minimized, maximized and visible states, of which
                    // this event says nothing. WM_SIZE depends on the returned value, since SDL
                    // may send both of these events for one resize.
                    if (SetWindowStateFromBackend(window, &resized, -1, -1, -1))
                        out.push_back({ window, WM_SIZE, IsZoomed(window) ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(event.window.data1, event.window.data2), 0 });
                    break;
                }
                case SDL_WINDOWEVENT_MOVED:
                {
                    // SDL reports the client corner, so the frame is taken off: 108 with a side of
                    // 8 puts the window's left at 100. WM_MOVE carries the client corner as it
                    // came.
                    const RECT moved = { event.window.data1 - side, event.window.data2 - top,
                                         event.window.data1 - side + rect.right - rect.left, event.window.data2 - top + rect.bottom - rect.top };
                    if (SetWindowStateFromBackend(window, &moved, -1, -1, -1))
                        out.push_back({ window, WM_MOVE, 0, MAKELPARAM(event.window.data1, event.window.data2), 0 });
                    break;
                }
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (SetWindowStateFromBackend(window, nullptr, 1, -1, -1))
                        out.push_back({ window, WM_SIZE, SIZE_MINIMIZED, 0, 0 });
                    break;
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                {
                    const bool maximized = event.window.event == SDL_WINDOWEVENT_MAXIMIZED;
                    // Both events mean the window is no longer minimized, so that state is cleared
                    // together with setting or clearing the maximized one.
                    if (SetWindowStateFromBackend(window, nullptr, 0, maximized ? 1 : 0, -1))
                    {
                        RECT client = {};
                        // These events bring no size, so it is read from the window after its
                        // state has been changed.
                        GetClientRect(window, &client);
                        out.push_back({ window, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(client.right, client.bottom), 0 });
                    }
                    break;
                }
                case SDL_WINDOWEVENT_SHOWN:
                    // Showing and hiding update the recorded state but add no message.
                    SetWindowStateFromBackend(window, nullptr, -1, -1, 1);
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                    SetWindowStateFromBackend(window, nullptr, -1, -1, 0);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // The window is marked for painting instead of getting a paint message from
                    // here; FALSE asks for no erasing of the background.
                    InvalidateRect(window, nullptr, FALSE);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    // A request to the window procedure: the SDL window stays until the window is
                    // destroyed and the backend hears of it.
                    out.push_back({ window, WM_CLOSE, 0, 0, 0 });
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
    return out;
}

// Prepares the state the callbacks use and only then installs the pump and the backend, so the
// first window made afterwards finds the event type, flags and translator ready. False means that
// neither was installed by this call.
bool StartSDLMessagePump(uint32_t windowFlags)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        ErrorString("The window messages need SDL video, which is not running.");
        return false;
    }
    if (gUserEvent == 0)
    {
        gUserEvent = SDL_RegisterEvents(1);
        if (gUserEvent == static_cast<uint32_t>(-1))
        {
            // Back to 0, so that the failure value is not taken for a registered type and a later
            // start tries again.
            gUserEvent = 0;
            ErrorString("No SDL user event is left for the window messages.");
            return false;
        }
    }
    // SDL_QUIT then comes only from outside; closing a window is the window procedure's business.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    gWindowFlags = windowFlags;
    if (gTranslator == nullptr)
        gTranslator = new SDLEventTranslator();
    SDL_Rect bounds = {};
    if (SDL_GetDisplayBounds(0, &bounds) == 0)
    {
        // The virtual screen is the smallest rectangle around the displays. One of 1920 by 1080 at
        // 0, 0 and one of 1280 by 1024 at -1280, 0 give -1280 to 1920 across and 0 to 1080 down.
        // If the first display cannot be read, the screen rectangle is not set.
        RECT screen = { bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h };
        for (int display = 1; display < SDL_GetNumVideoDisplays(); ++display)
        {
            if (SDL_GetDisplayBounds(display, &bounds) != 0)
                continue;
            screen.left = std::min<LONG>(screen.left, bounds.x);
            screen.top = std::min<LONG>(screen.top, bounds.y);
            screen.right = std::max<LONG>(screen.right, bounds.x + bounds.w);
            screen.bottom = std::max<LONG>(screen.bottom, bounds.y + bounds.h);
        }
        SetVirtualScreenRect(screen);
    }
    // The calling thread's id goes into the pump, which ties the two reading callbacks to this
    // thread; WakePump is the one meant for others.
    const MessagePump pump = { GetCurrentThreadId(), &Poll, &Wait, &WakePump };
    SetMessagePump(&pump);
    SetWindowBackend(&gBackend);
    gPumpRunning = true;
    return true;
}

void StopSDLMessagePump()
{
    // The exchange lets one caller through: a second stop, or a stop without a start, does
    // nothing.
    if (!gPumpRunning.exchange(false))
        return;
    SetMessagePump(nullptr);
    // A backend that someone else has installed since is left in place.
    if (GetWindowBackend() == &gBackend)
        SetWindowBackend(nullptr);
}

SDL_Window* GetSDLWindow(HWND window)
{
    // The pointer that Create stored after making the SDL window; the backend's other operations
    // reach SDL through it.
    return static_cast<SDL_Window*>(GetWindowBackendData(window));
}
