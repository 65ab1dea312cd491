/*
 * Converts between UTF-8 and UTF-16 by sizing the output for the worst case, letting the
 * ConvertUTF routines advance raw pointers through it, and cutting it to the length reached. The
 * buffer and path functions are thin layers over these two conversions.
 */
#include "Runtime/File/TextConversion.h"

#include "Runtime/File/ConvertUTF.h"

#include <algorithm>
#include <cstring>

namespace
{
// Counts UTF-16 units, not characters: a surrogate pair counts as two. The text must not be null.
size_t WideLength(const char16_t* text)
{
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}
}

void ConvertUTF8ToWide(const char* utf8, size_t byteCount, TolvaWStr& out)
{
    out.clear();
    if (utf8 == nullptr || byteCount == 0)
        return;
    // One unit per byte is enough: sequences of one to three bytes give one unit, four bytes give
    // two, and a malformed byte gives one. The replacement below therefore always has room.
    out.resize(byteCount);
    const uint8_t* source = reinterpret_cast<const uint8_t*>(utf8);
    const uint8_t* end = source + byteCount;
    char16_t* target = &out[0];
    const char16_t* targetEnd = target + out.size();
    // Each malformed byte becomes one U+FFFD and the conversion goes on behind it.
    while (source < end)
    {
        // Moves source and target past what was converted, so after a failure both stand at the
        // bad byte. "x\xFFy" stores x, fails at FF, gets U+FFFD and resumes at y.
        const ConversionResult result = ConvertUTF8toUTF16(&source, end, &target, targetEnd, true);
        if (result == kConversionOK)
            break;
        *target++ = 0xFFFD;
        ++source;
    }
    out.resize(static_cast<size_t>(target - out.data()));
}

void ConvertWideToMultiByte(const char16_t* text, size_t count, TolvaStr& out, int codePage)
{
    out.clear();
    if (text == nullptr || count == 0 || (codePage != kCodePageUTF8 && codePage != 0))
        return;
    // A single unit needs at most three bytes, and a surrogate pair needs four for its two units,
    // so the conversion cannot run out of space.
    out.resize(count * 3);
    const char16_t* source = text;
    uint8_t* target = reinterpret_cast<uint8_t*>(&out[0]);
    ConvertUTF16toUTF8(&source, text + count, &target, target + out.size(), true);
    out.resize(static_cast<size_t>(reinterpret_cast<char*>(target) - out.data()));
}

void ConvertWideToUTF8(const char16_t* text, TolvaStr& out)
{
    if (text == nullptr)
    {
        out.clear();
        return;
    }
    ConvertWideToMultiByte(text, WideLength(text), out, kCodePageUTF8);
}

size_t ConvertUTF8ToWideBuffer(const char* utf8, char16_t* buffer, size_t bufferSize)
{
    if (buffer == nullptr || bufferSize == 0)
        return 0;
    // Set before the other checks so that each later failure leaves an empty string.
    buffer[0] = 0;
    if (utf8 == nullptr)
        return 0;
    TolvaWStr wide;
    ConvertUTF8ToWide(utf8, std::strlen(utf8), wide);
    if (wide.size() + 1 > bufferSize)
        return 0;
    std::copy(wide.begin(), wide.end(), buffer);
    buffer[wide.size()] = 0;
    // Counting the terminator keeps success apart from failure: an empty text returns 1.
    return wide.size() + 1;
}

void ConvertUTF8PathToWindowsPath(const char* path, TolvaWStr& out)
{
    ConvertUTF8ToWide(path, path != nullptr ? std::strlen(path) : 0, out);
    std::replace(out.begin(), out.end(), u'/', u'\\');
}

void ConvertUTF8PathToWindowsPath(const TolvaStr& path, TolvaWStr& out)
{
    ConvertUTF8ToWide(path.data(), path.size(), out);
    std::replace(out.begin(), out.end(), u'/', u'\\');
}

void ConvertWindowsPathToUTF8(const char16_t* path, TolvaStr& out)
{
    ConvertWideToUTF8(path, out);
    // Replacing after the conversion is sound because bytes of multi-byte UTF-8 characters are all
    // above 127 and cannot equal a backslash.
    std::replace(out.begin(), out.end(), '\\', '/');
}
