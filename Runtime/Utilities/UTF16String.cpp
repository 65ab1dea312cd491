#include "Runtime/Utilities/UTF16String.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/UnicodeConversion.h"

#include <cstring>

namespace
{
const ScriptingStringServices* gScriptingStringServices = nullptr;

char16_t* AllocateUnits(size_t units)
{
    return static_cast<char16_t*>(malloc_internal(units * sizeof(char16_t), 16, kMemUTF16String, 0, __FILE__, __LINE__));
}
}

void SetScriptingStringServices(const ScriptingStringServices* services)
{
    gScriptingStringServices = services;
}

char16_t* UTF16String::Convert(const char* utf8, int32_t& length)
{
    length = 0;
    const size_t bytes = std::strlen(utf8);
    if (bytes == 0)
        return nullptr;
    char16_t* text = AllocateUnits(bytes);
    if (text == nullptr)
        return nullptr;
    size_t units = 0;
    ConvertUTF8toUTF16(utf8, bytes, text, units);
    length = static_cast<int32_t>(units);
    return text;
}

UTF16String::UTF16String(const char* utf8)
    : m_Text(nullptr), m_Length(0), m_Owns(false)
{
    m_Text = Convert(utf8, m_Length);
    m_Owns = m_Text != nullptr;
}

UTF16String::UTF16String(const UTF16String& other)
    : m_Text(nullptr), m_Length(0), m_Owns(false)
{
    *this = other;
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    if (this == &other)
        return *this;
    FreeOwned();
    if (other.m_Length > 0)
    {
        m_Text = AllocateUnits(other.m_Length);
        if (m_Text != nullptr)
        {
            std::memcpy(m_Text, other.m_Text, other.m_Length * sizeof(char16_t));
            m_Length = other.m_Length;
            m_Owns = true;
        }
    }
    return *this;
}

void UTF16String::FreeOwned()
{
    if (m_Owns)
        free_alloc_internal(m_Text, kMemUTF16String);
    m_Text = nullptr;
    m_Length = 0;
    m_Owns = false;
}

void UTF16String::TakeOverPointer(char16_t* text, int32_t length)
{
    // Adopting the buffer already held must not free it.
    if (text != m_Text)
        FreeOwned();
    m_Text = text;
    m_Length = length;
    m_Owns = true;
}

void UTF16String::BorrowScriptingString(ScriptingStringPtr string)
{
    FreeOwned();
    if (string == nullptr || gScriptingStringServices == nullptr)
        return;
    const int32_t length = gScriptingStringServices->getLength(string);
    if (length <= 0)
        return;
    m_Text = const_cast<char16_t*>(gScriptingStringServices->getChars(string));
    m_Length = length;
}

ScriptingStringPtr UTF16String::ToScriptingString() const
{
    if (m_Length == 0)
        return nullptr;
    if (gScriptingStringServices == nullptr)
    {
        ErrorString("UTF16String::ToScriptingString: the scripting runtime is not running");
        return nullptr;
    }
    char16_t* terminated = AllocateUnits(static_cast<size_t>(m_Length) + 1);
    if (terminated == nullptr)
        return nullptr;
    std::memcpy(terminated, m_Text, m_Length * sizeof(char16_t));
    terminated[m_Length] = 0;
    ScriptingStringPtr result = gScriptingStringServices->newString(terminated);
    free_alloc_internal(terminated, kMemUTF16String);
    return result;
}

void UTF16String::AssignUTF8(const char* utf8)
{
    int32_t length = 0;
    char16_t* text = Convert(utf8, length);
    FreeOwned();
    m_Text = text;
    m_Length = length;
    m_Owns = true;
}
