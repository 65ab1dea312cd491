#pragma once

#include "Runtime/Utilities/TolvaString.h"

// Keys, mouse buttons and joystick buttons share one space of codes, each with a name. Code 0
// and every code without a name stand for no key.
enum
{
    kNoKeyCode = 0,
    kKeyCodeCount = 570,
    kMouseButton0KeyCode = 323,         // mouse button n is 323 + n, n from 0 to 6
    kMouseButtonCount = 7,
    kAnyJoystickButton0KeyCode = 330,   // button n of any joystick, n from 0 to 19
    kJoystick1Button0KeyCode = 350,     // button m of joystick j: 350 + 20 * (j - 1) + m
    kJoystickButtonCount = 20,
    kJoystickCount = 11,
};

inline int JoystickButtonKeyCode(int joystick, int button) { return kJoystick1Button0KeyCode + kJoystickButtonCount * (joystick - 1) + button; }

int             KeyNameToKeyCode(const TolvaStr& name);    // exact, case-sensitive; 0 when unknown or empty
const TolvaStr& KeyCodeToKeyName(int code);                // empty for a code without a name

// The name map behind KeyNameToKeyCode: made when the input manager's class initialises (or at the
// first look-up) and freed at its cleanup.
void BuildKeyNameMap();
void FreeKeyNameMap();
