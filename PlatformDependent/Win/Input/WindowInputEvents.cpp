#include "PlatformDependent/Win/Input/WindowInputEvents.h"

#include "External/Win32/Window.h"
#include "PlatformDependent/Win/Input/InputEventQueue.h"
#include "PlatformDependent/Win/Input/InputScreen.h"
#include "PlatformDependent/Win/Input/VirtualKeyTable.h"
#include "Runtime/Input/InputManager.h"

namespace
{
enum EventClass { kNone, kKey, kCharacter, kMouse, kWheel };

// Where the last mouse event of the window messages was.
Vector2f gLastMousePosition(0.0f, 0.0f);

bool IsDown(int virtualKey)
{
    return (static_cast<uint16_t>(GetKeyState(virtualKey)) & 0x8000) != 0;
}

int KeyModifiers()
{
    int modifiers = 0;
    if (IsDown(VK_SHIFT))
        modifiers |= InputEvent::kShift;
    if (IsDown(VK_CONTROL))
        modifiers |= InputEvent::kControl;
    if (IsDown(VK_MENU))
        modifiers |= InputEvent::kAlt;
    if (IsDown(VK_LWIN) || IsDown(VK_RWIN))
        modifiers |= InputEvent::kCommand;
    if (IsDown(VK_CAPITAL))
        modifiers |= InputEvent::kCapsLock;
    return modifiers;
}

void SetMouse(InputEvent& event, int type, int button, int clickCount)
{
    event.type = type;
    event.button = button;
    event.clickCount = clickCount;
}

float WheelSteps(WPARAM wParam)
{
    return static_cast<float>(static_cast<double>(static_cast<int16_t>(HIWORD(wParam))) / 120.0 * 3.0);
}

bool IsFunctionKey(WPARAM virtualKey)
{
    return (virtualKey >= 0x21 && virtualKey <= 0x2F) || (virtualKey >= 0x70 && !(virtualKey >= 0xBA && virtualKey <= 0xDF));
}
} // namespace

InputEvent MakeWindowInputEvent(UINT message, WPARAM wParam, LPARAM lParam, const Vector2f& mousePosition,
                                float screenHeight, Vector2f& lastMousePosition)
{
    InputEvent event(0);
    EventClass eventClass = kNone;
    switch (message)
    {
        case WM_KEYDOWN: case WM_SYSKEYDOWN: event.type = InputEvent::kKeyDown; eventClass = kKey; break;
        case WM_KEYUP: case WM_SYSKEYUP: event.type = InputEvent::kKeyUp; eventClass = kKey; break;
        case WM_CHAR:
            if ((static_cast<uintptr_t>(lParam) & 0x80000000u) == 0)
            {
                event.type = InputEvent::kKeyDown;
                eventClass = kCharacter;
            }
            break;
        case WM_MOUSEMOVE:
        {
            const bool held = (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0;
            const int button = ((wParam & MK_RBUTTON) != 0 ? 1 : 0) | ((wParam & MK_MBUTTON) != 0 ? 2 : 0);
            SetMouse(event, held ? InputEvent::kMouseDrag : InputEvent::kMouseMove, button, 0);
            eventClass = kMouse;
            break;
        }
        case WM_LBUTTONDOWN: SetMouse(event, InputEvent::kMouseDown, 0, 1); eventClass = kMouse; break;
        case WM_LBUTTONUP: SetMouse(event, InputEvent::kMouseUp, 0, 1); eventClass = kMouse; break;
        case WM_LBUTTONDBLCLK: SetMouse(event, InputEvent::kMouseDown, 0, 2); eventClass = kMouse; break;
        case WM_RBUTTONDOWN: SetMouse(event, InputEvent::kMouseDown, 1, 1); eventClass = kMouse; break;
        case WM_RBUTTONUP: SetMouse(event, InputEvent::kMouseUp, 1, 1); eventClass = kMouse; break;
        case WM_RBUTTONDBLCLK: SetMouse(event, InputEvent::kMouseDown, 1, 2); eventClass = kMouse; break;
        case WM_MBUTTONDOWN: SetMouse(event, InputEvent::kMouseDown, 2, 1); eventClass = kMouse; break;
        case WM_MBUTTONUP: SetMouse(event, InputEvent::kMouseUp, 2, 1); eventClass = kMouse; break;
        case WM_MBUTTONDBLCLK: SetMouse(event, InputEvent::kMouseDown, 2, 2); eventClass = kMouse; break;
        case WM_MOUSEWHEEL:
            SetMouse(event, InputEvent::kScrollWheel, 0, 0);
            event.delta = Vector2f(0.0f, -WheelSteps(wParam));
            eventClass = kWheel;
            break;
        case WM_MOUSEHWHEEL:
            SetMouse(event, InputEvent::kScrollWheel, 0, 0);
            event.delta = Vector2f(WheelSteps(wParam), 0.0f);
            eventClass = kWheel;
            break;
        default:
            break;
    }
    if (eventClass == kNone)
        return event;

    event.modifiers = KeyModifiers();
    event.mousePosition = Vector2f(mousePosition.x, screenHeight - mousePosition.y);
    if (eventClass == kMouse || eventClass == kWheel)
    {
        event.pressure = 1.0f;
        if (eventClass == kMouse)
        {
            event.delta = event.mousePosition - lastMousePosition;
            lastMousePosition = event.mousePosition;
            if ((event.type == InputEvent::kMouseMove || event.type == InputEvent::kMouseDrag) && event.delta == Vector2f(0.0f, 0.0f))
                event.type = InputEvent::kIgnore;
        }
        return event;
    }

    if (eventClass == kCharacter)
    {
        event.character = static_cast<uint16_t>(wParam & 0xFFFF);
        const uint16_t c = event.character;
        if (c == 0x7F || (c < 0x20 && c != 9 && c != 10 && c != 13))
            event.type = InputEvent::kIgnore;
        if (c == 13)
            event.character = 10;
        return event;
    }

    WPARAM virtualKey = wParam;
    const bool extended = (static_cast<uintptr_t>(lParam) & static_cast<uintptr_t>(KF_EXTENDED_BIT)) != 0;
    if (virtualKey == VK_CONTROL)
        virtualKey = extended ? VK_RCONTROL : VK_LCONTROL;
    else if (virtualKey == VK_MENU)
        virtualKey = extended ? VK_RMENU : VK_LMENU;
    event.keyCode = static_cast<uint16_t>(VirtualKeyToKeyCode(static_cast<unsigned>(virtualKey)));
    if (event.keyCode == 0)
        event.type = InputEvent::kIgnore;
    if (IsFunctionKey(virtualKey) || event.keyCode == 8)
        event.modifiers |= InputEvent::kFunctionKey;
    return event;
}

void QueueWindowInputEvent(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    const InputManager* manager = GetInputManager();
    const InputScreen* screen = GetInputScreen();
    const Vector2f mouse = manager != nullptr ? manager->GetMousePosition() : Vector2f(0.0f, 0.0f);
    const float height = screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0f;
    GetInputEventQueue().QueueEvent(MakeWindowInputEvent(message, wParam, lParam, mouse, height, gLastMousePosition));
}
