#pragma once

#include "External/Win32/WindowMessages.h"
#include "PlatformDependent/Win/Input/TouchPhaseEmulation.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/TolvaString.h"

#include <map>
#include <string>
#include <vector>

class JoystickState;

// A key transition of a key message, in engine key codes.
struct KeyEvent
{
    int     keyCode;
    bool    down;
};

// The input object's window-message side: it turns key messages into key events, owns the touch
// tracker, and once per frame hands what accumulated (key events, raw mouse motion and wheel,
// joystick axes and buttons) to the input manager. The raw-input and joystick side is RawInput.
// Main thread only.
class WindowsInput
{
public:
    explicit WindowsInput(float dpi);
    virtual ~WindowsInput() {}

    virtual bool    Initialize(HWND window);            // Shutdown, then remembers the window
    virtual void    Shutdown();                         // forgets the window
    virtual void    GetJoystickNames(std::vector<TolvaStr>& names);
    // Inactive input delivers nothing and releases every key, button and axis in the input manager.
    virtual bool    SetActive(bool active);
    virtual bool    AttachWindow(bool fullscreen, HWND window);
    // Delivers the accumulated input to the input manager (drops it when discard is set) and
    // clears it; false, keeping it for a later call, when polling the devices failed.
    virtual bool    Update(bool discard);
    virtual LRESULT ProcessKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT ProcessRawInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DeviceChange(const std::u16string& path, bool arrival);
    // The touch tracker's step after the frame's events and the mouse made from touches; true.
    virtual bool    Poll();

    void    AddTouchEvent(int id, float x, float y, TouchPhase phase, int64_t timeMs);
    bool    GetTouch(int index, Touch& touch) const     { return m_Touches.GetTouch(index, touch); }
    int     GetTouchCount() const                       { return m_Touches.GetActiveTouchCount(); }
    bool    IsMultiTouchEnabled() const                 { return m_Touches.IsMultiTouchEnabled(); }
    void    SetMultiTouchEnabled(bool enabled)          { m_Touches.SetMultiTouchEnabled(enabled); }
    TouchPhaseEmulation& GetTouches()                   { return m_Touches; }

    HWND    GetWindow() const                           { return m_Window; }
    bool    IsActive() const                            { return m_Active; }

protected:
    Vector2f                        m_MouseDelta;       // device counts, x right, y down
    Vector2f                        m_WheelDelta;       // horizontal, vertical steps
    std::vector<KeyEvent>           m_KeyEvents;
    std::map<int, JoystickState*>   m_JoystickStates;   // one reference each, by joystick index
    HWND                            m_Window = nullptr;
    TouchPhaseEmulation             m_Touches;
    int                             m_AnyJoystickButtonKeys[20];
    bool                            m_Active = false;
};

// The input position of a screen point: in rendered pixels, y up from the bottom row, clamped to
// the screen. False when the window is hidden or the point cannot be converted.
bool    ScreenToInputPosition(HWND window, int x, int y, Vector2f& position);
