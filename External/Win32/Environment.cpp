/*
 * Builds the whole expanded text in memory first, converting names and values between UTF-16 and
 * UTF-8 for getenv, and copies it out only if it fits with its terminator.
 */
#include "External/Win32/Environment.h"

#include "External/Win32/Win32Text.h"

#include <cstdlib>
#include <cstring>

DWORD ExpandEnvironmentStringsW(LPCWSTR text, LPWSTR out, DWORD size)
{
    if (text == nullptr)
        return 0;
    std::u16string expanded;
    for (const WCHAR* p = text; *p != u'\0'; ++p)
    {
        const WCHAR* end = *p == u'%' ? p + 1 : nullptr;
        while (end != nullptr && *end != u'\0' && *end != u'%')
            ++end;
        // A lone percent sign or an empty "%%" pair names nothing, so the sign is copied as plain
        // text.
        if (end == nullptr || *end != u'%' || end == p + 1)
        {
            expanded.push_back(*p);
            continue;
        }
        const std::string name = WideToUtf8String(std::u16string(p + 1, end));
        const char* value = std::getenv(name.c_str());
        // For an unknown name only the opening sign is copied, so its closing sign can open the
        // next name: "%NOPE%HOME%" still expands HOME.
        if (value != nullptr)
        {
            expanded += Utf8ToWideString(value);
            p = end;
        }
        else
            expanded.push_back(*p);
    }
    const DWORD needed = static_cast<DWORD>(expanded.size() + 1);
    if (out != nullptr && size >= needed)
        std::memcpy(out, expanded.c_str(), needed * sizeof(WCHAR));
    return needed;
}
