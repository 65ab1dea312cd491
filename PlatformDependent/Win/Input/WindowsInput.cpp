#include "PlatformDependent/Win/Input/WindowsInput.h"

#include "External/Win32/Win32Errors.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/Input/InputScreen.h"
#include "PlatformDependent/Win/Input/JoystickState.h"
#include "PlatformDependent/Win/Input/TouchMouseSynthesis.h"
#include "PlatformDependent/Win/Input/VirtualKeyTable.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>

namespace
{
// Key codes the key handler gives itself.
enum
{
    kReturnKey = 13,
    kEnterKey = 271,
    kRightShiftKey = 303,
    kLeftShiftKey = 304,
    kRightCtrlKey = 305,
    kLeftCtrlKey = 306,
    kRightAltKey = 307,
    kLeftAltKey = 308,
    kAltGrKey = 313,
};

bool IsAsyncDown(int virtualKey)
{
    return (static_cast<uint16_t>(GetAsyncKeyState(virtualKey)) & 0x8000) != 0;
}

void UpdateCursorPosition(HWND window)
{
    InputManager* manager = GetInputManager();
    if (manager == nullptr)
        return;
    POINT point = {};
    if (!GetCursorPos(&point))
    {
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED)
            ErrorString(Format("<I> Failed to get cursor position:\r\n%s", winutils::ErrorCodeToMessage(error).c_str()).c_str());
        return;
    }
    Vector2f position;
    if (ScreenToInputPosition(window, point.x, point.y, position))
        manager->SetMousePosition(position);
}
} // namespace

WindowsInput::WindowsInput(float dpi) : m_MouseDelta(0.0f, 0.0f), m_WheelDelta(0.0f, 0.0f), m_Touches(dpi, false)
{
    m_KeyEvents.reserve(256);
    for (int button = 0; button < 20; ++button)
        m_AnyJoystickButtonKeys[button] = KeyNameToKeyCode(Format("joystick button %d", button));
}

bool WindowsInput::Initialize(HWND window)
{
    Shutdown();
    m_Window = window;
    return true;
}

void WindowsInput::Shutdown()
{
    m_Window = nullptr;
}

void WindowsInput::GetJoystickNames(std::vector<TolvaStr>& names)
{
    names.clear();
}

bool WindowsInput::AttachWindow(bool, HWND window)
{
    m_Window = window;
    return true;
}

LRESULT WindowsInput::ProcessRawInput(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

LRESULT WindowsInput::DeviceChange(const std::u16string&, bool)
{
    return 0;
}

bool WindowsInput::Poll()
{
    m_Touches.PostprocessTouches();
    SimulateMouseWithTouches(m_Touches);
    return true;
}

void WindowsInput::AddTouchEvent(int id, float x, float y, TouchPhase phase, int64_t timeMs)
{
    m_Touches.AddTouchEvent(id, x, y, phase, timeMs, 1000);
}

LRESULT WindowsInput::ProcessKeyMessage(HWND, UINT, WPARAM wParam, LPARAM lParam)
{
    const uintptr_t bits = static_cast<uintptr_t>(lParam);
    const bool down = (bits & 0x80000000u) == 0;
    const bool extended = (bits & static_cast<uintptr_t>(KF_EXTENDED_BIT)) != 0;
    switch (wParam)
    {
        case VK_RETURN:
            m_KeyEvents.push_back({ extended ? kEnterKey : kReturnKey, down });
            break;
        case VK_SHIFT:
            // Both shift keys from their own state: releasing one while the other is held keeps that one down.
            m_KeyEvents.push_back({ kLeftShiftKey, IsAsyncDown(VK_LSHIFT) });
            m_KeyEvents.push_back({ kRightShiftKey, IsAsyncDown(VK_RSHIFT) });
            break;
        case VK_CONTROL:
            if (extended)
                m_KeyEvents.push_back({ kRightCtrlKey, down });
            else
            {
                if ((bits & static_cast<uintptr_t>(KF_ALTDOWN_BIT)) != 0)
                    m_KeyEvents.push_back({ kAltGrKey, down });
                m_KeyEvents.push_back({ kLeftCtrlKey, down });
            }
            break;
        case VK_MENU:
            if (extended)
            {
                m_KeyEvents.push_back({ kAltGrKey, down });
                m_KeyEvents.push_back({ kRightAltKey, down });
            }
            else
                m_KeyEvents.push_back({ kLeftAltKey, down });
            break;
        default:
            if (wParam < 256)
            {
                const int keyCode = VirtualKeyToKeyCode(static_cast<unsigned>(wParam));
                if (keyCode != 0)
                    m_KeyEvents.push_back({ keyCode, down });
            }
            break;
    }
    return 0;
}

bool WindowsInput::Update(bool discard)
{
    if (!discard)
        UpdateCursorPosition(m_Window);
    if (!m_Active)
        return true;
    if (!Poll())
        return false;
    InputManager* manager = GetInputManager();
    if (!discard && manager != nullptr)
    {
        manager->SetMouseDelta(Vector2f(m_MouseDelta.x * 0.5f, m_MouseDelta.y * -0.5f));
        manager->SetMouseScrollDelta(m_WheelDelta);
        const bool textFieldTakesKeys = manager->GetEatKeyPressOnTextFieldFocus() && manager->GetTextFieldInput();
        if (!textFieldTakesKeys)
        {
            for (const KeyEvent& event : m_KeyEvents)
                manager->SetKeyState(event.keyCode, event.down);
        }
        for (const auto& entry : m_JoystickStates)
        {
            const JoystickState& state = *entry.second;
            for (int axis = 0; axis < JoystickState::kAxisCount; ++axis)
                manager->SetJoystickPosition(entry.first + 1, axis, state.axes[axis]);
            for (const JoystickButtonEvent& event : state.buttonEvents)
            {
                if (event.button < 0 || event.button >= JoystickState::kButtonKeyCount)
                    continue;
                if (m_AnyJoystickButtonKeys[event.button] != -1)
                    manager->SetKeyState(m_AnyJoystickButtonKeys[event.button], event.down);
                if (state.GetButtonKey(event.button) != -1)
                    manager->SetKeyState(state.GetButtonKey(event.button), event.down);
            }
        }
    }
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_WheelDelta = Vector2f(0.0f, 0.0f);
    m_KeyEvents.clear();
    for (auto& entry : m_JoystickStates)
        entry.second->buttonEvents.clear();
    return true;
}

bool WindowsInput::SetActive(bool active)
{
    m_Active = active;
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_WheelDelta = Vector2f(0.0f, 0.0f);
    if (active)
        return true;
    m_KeyEvents.clear();
    InputManager* manager = GetInputManager();
    if (manager != nullptr)
    {
        manager->SetMouseDelta(Vector2f(0.0f, 0.0f));
        manager->SetMouseScrollDelta(Vector2f(0.0f, 0.0f));
        for (int key = 0; key < kMouseButton0KeyCode + kMouseButtonCount; ++key)
            manager->SetKeyState(key, false);
    }
    for (auto& entry : m_JoystickStates)
    {
        JoystickState& state = *entry.second;
        state.buttonEvents.clear();
        std::fill(state.axes, state.axes + JoystickState::kAxisCount, 0.0f);
        if (manager == nullptr)
            continue;
        for (int axis = 0; axis < JoystickState::kAxisCount; ++axis)
            manager->SetJoystickPosition(entry.first + 1, axis, 0.0f);
        for (int button = 0; button < JoystickState::kButtonKeyCount; ++button)
        {
            if (m_AnyJoystickButtonKeys[button] != -1)
                manager->SetKeyState(m_AnyJoystickButtonKeys[button], false);
            if (state.GetButtonKey(button) != -1)
                manager->SetKeyState(state.GetButtonKey(button), false);
        }
    }
    return true;
}

bool ScreenToInputPosition(HWND window, int x, int y, Vector2f& position)
{
    if (!IsWindowVisible(window))
        return false;
    POINT point = { x, y };
    if (!ScreenToClient(window, &point))
    {
        ErrorString(Format("<I.Mouse> Failed to convert screen coordinates to client:\r\n%s",
                           winutils::ErrorCodeToMessage(GetLastError()).c_str()).c_str());
        return false;
    }
    int originX = 0, originY = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
    float width = 0.0f, height = 0.0f;
    if (const InputScreen* screen = GetInputScreen())
    {
        screen->GetViewOrigin(originX, originY);
        scaleX = screen->GetScaleX();
        scaleY = screen->GetScaleY();
        width = static_cast<float>(screen->GetWidth());
        height = static_cast<float>(screen->GetHeight());
    }
    else
    {
        RECT client = {};
        GetClientRect(window, &client);
        width = static_cast<float>(client.right);
        height = static_cast<float>(client.bottom);
    }
    const double viewX = std::floor(static_cast<double>(static_cast<float>(point.x - originX) * scaleX) + 0.5);
    const double viewY = std::floor(static_cast<double>(static_cast<float>(point.y - originY) * scaleY) + 0.5);
    position.x = std::min(std::max(static_cast<float>(viewX), 0.0f), width);
    position.y = std::min(std::max(static_cast<float>(height - viewY - 1.0), 0.0f), height);
    return true;
}
