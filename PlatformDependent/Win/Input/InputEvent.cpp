#include "PlatformDependent/Win/Input/InputEvent.h"

#include <cstring>

namespace
{
char* Duplicate(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}
} // namespace

InputEvent::InputEvent(int displayIndex)
    : type(kIgnore), mousePosition(0.0f, 0.0f), delta(0.0f, 0.0f), button(0), modifiers(0), pressure(0.0f), clickCount(0),
      character(0), keyCode(0), displayIndex(displayIndex), m_CommandName(nullptr)
{
}

InputEvent::InputEvent(const InputEvent& other)
    : type(other.type), mousePosition(other.mousePosition), delta(other.delta), button(other.button),
      modifiers(other.modifiers), pressure(other.pressure), clickCount(other.clickCount), character(other.character),
      keyCode(other.keyCode), displayIndex(other.displayIndex), m_CommandName(Duplicate(other.m_CommandName))
{
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    SetCommandName(other.m_CommandName);
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    displayIndex = other.displayIndex;
    return *this;
}

void InputEvent::FreeStrings()
{
    delete[] m_CommandName;
    m_CommandName = nullptr;
}

void InputEvent::SetCommandName(const char* name)
{
    char* copy = Duplicate(name);
    FreeStrings();
    m_CommandName = copy;
}
