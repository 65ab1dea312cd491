#pragma once

#include <cstdint>
#include <vector>

// What one joystick reports to the input manager: its button transitions since the last
// delivery and its current axis values. Shared by the HID device that fills it and the input
// layer's joystick map; reference counted by hand (it deletes itself at the last release).

struct JoystickButtonEvent
{
    int     button;
    bool    down;
};

class JoystickState
{
public:
    enum { kAxisCount = 28, kButtonKeyCount = 20 };

    // Looks the key codes of "joystick <index + 1> button 0" to 19 up once.
    explicit JoystickState(int joystickIndex);

    void    AddReference()  { ++m_ReferenceCount; }
    void    Release();

    int     GetJoystickIndex() const    { return m_JoystickIndex; }
    bool    IsXInputPad() const         { return m_XInputPad; }
    int     GetXInputUserIndex() const  { return m_XInputUserIndex; }
    void    SetXInputPad(int userIndex) { m_XInputPad = true; m_XInputUserIndex = userIndex; }
    // The key code of a button of this joystick: 0 for joysticks the key names stop at (12 on).
    int     GetButtonKey(int button) const  { return m_ButtonKeys[button]; }

    std::vector<JoystickButtonEvent>    buttonEvents;
    float                               axes[kAxisCount];

private:
    ~JoystickState() {}

    int     m_ReferenceCount = 0;
    int     m_JoystickIndex;
    bool    m_XInputPad = false;
    int     m_XInputUserIndex = 0;
    int     m_ButtonKeys[kButtonKeyCount];
};
