/*
 * Builds one joystick's state with its axes at zero and its button keys looked up, and deletes it
 * when the last reference goes.
 */
#include "PlatformDependent/Win/Input/JoystickState.h"

#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Utilities/StringFormat.h"

JoystickState::JoystickState(int joystickIndex) : m_JoystickIndex(joystickIndex)
{
    buttonEvents.reserve(256);
    for (float& axis : axes)
        axis = 0.0f;
    // Key names count joysticks from 1: index 1 looks up "joystick 2 button 0" onwards.
    for (int button = 0; button < kButtonKeyCount; ++button)
        m_ButtonKeys[button] = KeyNameToKeyCode(Format("joystick %d button %d", joystickIndex + 1, button));
}

void JoystickState::Release()
{
    if (--m_ReferenceCount <= 0)
        delete this;
}
