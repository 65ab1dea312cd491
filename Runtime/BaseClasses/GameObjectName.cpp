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
    // Short text is gathered while it is measured and stored in one piece, so that text inside
    // this name's own characters is read whole before it is overwritten.
    char gathered[kInlineCapacity + 1] = {};
    size_t length = 0;
    for (; text != nullptr && length <= kInlineCapacity && text[length] != '\0'; ++length)
    {
        if (length < kInlineCapacity)
            gathered[length] = text[length];
    }
    if (length != 0 && length <= kInlineCapacity)
    {
        std::memcpy(m_Inline, gathered, sizeof(m_Inline));
        if (!m_Shared.empty())
            m_Shared.Clear();
        return;
    }
    // Empty or long text: never inside m_Inline but as its empty first character.
    m_Shared.Assign(text, label);
    m_Inline[0] = '\0';
}
