#include "Runtime/BaseClasses/GameObjectName.h"

#include <cstring>

GameObjectName& GameObjectName::operator=(const GameObjectName& other)
{
    m_Shared = other.m_Shared;
    std::memcpy(m_Inline, other.m_Inline, sizeof(m_Inline));
    return *this;
}

void GameObjectName::Assign(const char* text, MemLabelIdentifier label)
{
    size_t length = 0;
    while (text != nullptr && length <= kInlineCapacity && text[length] != '\0')
        ++length;
    if (length != 0 && length <= kInlineCapacity)
    {
        std::memmove(m_Inline, text, length + 1);
        m_Shared.Clear();
        return;
    }
    // Empty or long text: never inside m_Inline but as its empty first character.
    m_Shared.Assign(text, label);
    m_Inline[0] = '\0';
}
