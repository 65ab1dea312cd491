#pragma once

#include "Runtime/Math/Vector2.h"

#include <cstdint>

// One GUI input event (mouse, key, typed character, scroll). Copies own their own command name.

class InputEvent
{
public:
    enum Type
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kScrollWheel = 6,
        kRepaint = 7,
        kLayout = 8,            // made by the GUI dispatcher, never queued
        kIgnore = 11,
        kUsed = 12,
        kDragExited = 16,       // like kIgnore, never queued
    };
    enum Modifiers
    {
        kShift = 0x01,
        kControl = 0x02,
        kAlt = 0x04,
        kCommand = 0x08,
        kCapsLock = 0x20,
        kFunctionKey = 0x40,
    };

    // An ignored event of the display with every number 0 and no command name.
    explicit InputEvent(int displayIndex = 0);
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent() { FreeStrings(); }

    void        FreeStrings();                          // frees the command name
    void        SetCommandName(const char* name);       // a copy; null for none
    const char* GetCommandName() const { return m_CommandName; }

    int         type;
    Vector2f    mousePosition;      // pixels, y from the top
    Vector2f    delta;              // mouse motion since the last mouse event, or the scroll amount
    int         button;             // 0 left, 1 right, 2 middle
    int         modifiers;          // Modifiers bits
    float       pressure;
    int         clickCount;
    uint16_t    character;          // a UTF-16 unit
    uint16_t    keyCode;
    int         displayIndex;

private:
    char*       m_CommandName;
};
