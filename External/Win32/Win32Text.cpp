/*
 * Converts text between UTF-8 and UTF-16, both as Win32-style calls that fill caller buffers and
 * as helpers that return strings. Each direction converts the whole input into a temporary first,
 * so the exact length is known before anything is copied and a buffer that is too small is left
 * untouched. The code page and flags arguments are ignored, as the narrow side is UTF-8
 * throughout.
 */
#include "External/Win32/Win32Text.h"

#include "External/Win32/Win32Errors.h"
#include "Runtime/File/TextConversion.h"
#include "Runtime/Utilities/UnicodeConversion.h"

#include <cstring>
#include <vector>

namespace
{
const DWORD kErrorNoUnicodeTranslation = 1113;

std::string WideToUtf8(const WCHAR* text, size_t count)
{
    TolvaStr converted;
    ConvertWideToMultiByte(text, count, converted, kCodePageUTF8);
    return std::string(converted.c_str(), converted.size());
}
} // namespace

size_t WideLength(const WCHAR* text)
{
    size_t length = 0;
    while (text != nullptr && text[length] != u'\0')
        ++length;
    return length;
}

int MultiByteToWideChar(UINT, DWORD, const char* text, int count, WCHAR* out, int outCount)
{
    if (text == nullptr || outCount < 0 || (outCount > 0 && out == nullptr))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t bytes = count < 0 ? std::strlen(text) + 1 : static_cast<size_t>(count);
    // UTF-8 never needs more UTF-16 units than it has bytes, so this size covers the worst case:
    // the 3 bytes of a euro sign give 1 unit, the 4 bytes of an emoji give 2.
    std::vector<char16_t> units(bytes + 1);
    size_t produced = 0;
    if (!ConvertUTF8toUTF16(text, bytes, units.data(), produced))
    {
        SetLastError(kErrorNoUnicodeTranslation);
        return 0;
    }
    if (outCount == 0)
        return static_cast<int>(produced);
    if (produced > static_cast<size_t>(outCount))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, units.data(), produced * sizeof(char16_t));
    return static_cast<int>(produced);
}

int WideCharToMultiByte(UINT, DWORD, const WCHAR* text, int count, char* out, int outCount, const char*, BOOL* usedDefault)
{
    if (usedDefault != nullptr)
        *usedDefault = FALSE;
    if (text == nullptr || outCount < 0 || (outCount > 0 && out == nullptr))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t units = count < 0 ? WideLength(text) + 1 : static_cast<size_t>(count);
    const std::string bytes = WideToUtf8(text, units);
    if (outCount == 0)
        return static_cast<int>(bytes.size());
    if (bytes.size() > static_cast<size_t>(outCount))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}

std::u16string Utf8ToWideString(const char* text)
{
    if (text == nullptr)
        return std::u16string();
    const size_t bytes = std::strlen(text);
    std::u16string out(bytes, u'\0');
    size_t produced = 0;
    // Setting produced to 0 makes a failed conversion end as an empty string, whatever the call
    // left in the buffer.
    if (!ConvertUTF8toUTF16(text, bytes, &out[0], produced))
        produced = 0;
    out.resize(produced);
    return out;
}

std::u16string Utf8ToWideString(const std::string& text)
{
    // Passing c_str() ends the text at its first embedded NUL, while the u16string overload below
    // passes its size and converts such characters too.
    return Utf8ToWideString(text.c_str());
}

std::string WideToUtf8String(const WCHAR* text)
{
    return text == nullptr ? std::string() : WideToUtf8(text, WideLength(text));
}

std::string WideToUtf8String(const std::u16string& text)
{
    return WideToUtf8(text.data(), text.size());
}
