#include "Runtime/Utilities/UnicodeConversion.h"

#include <cstdint>

namespace
{
// The code point of the sequence at bytes[i..], advancing i; false when it is not valid UTF-8.
bool DecodeOne(const uint8_t* bytes, size_t count, size_t& i, uint32_t& codePoint)
{
    const uint8_t lead = bytes[i];
    int trailing;
    uint32_t minimum;
    if (lead < 0x80)
    {
        codePoint = lead;
        ++i;
        return true;
    }
    if ((lead & 0xE0) == 0xC0)      { trailing = 1; minimum = 0x80;    codePoint = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { trailing = 2; minimum = 0x800;   codePoint = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { trailing = 3; minimum = 0x10000; codePoint = lead & 0x07; }
    else
        return false;

    if (count - i <= static_cast<size_t>(trailing))
        return false;
    for (int k = 1; k <= trailing; ++k)
    {
        const uint8_t next = bytes[i + k];
        if ((next & 0xC0) != 0x80)
            return false;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return false;
    i += trailing + 1;
    return true;
}
}

bool ConvertUTF8toUTF16(const char* utf8, size_t byteCount, char16_t* output, size_t& outCount)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(utf8);
    size_t written = 0;
    for (size_t i = 0; i < byteCount;)
    {
        uint32_t codePoint;
        if (!DecodeOne(bytes, byteCount, i, codePoint))
        {
            outCount = 0;
            return false;
        }
        if (codePoint >= 0x10000)
        {
            codePoint -= 0x10000;
            output[written++] = static_cast<char16_t>(0xD800 + (codePoint >> 10));
            output[written++] = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
        }
        else
            output[written++] = static_cast<char16_t>(codePoint);
    }
    outCount = written;
    return true;
}

std::string ConvertUTF16toUTF8(const char16_t* utf16, size_t unitCount, size_t maxBytes)
{
    std::string out;
    for (size_t i = 0; i < unitCount; ++i)
    {
        uint32_t codePoint = utf16[i];
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF && i + 1 < unitCount && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF)
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (utf16[++i] - 0xDC00u);
        else if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            codePoint = 0xFFFD;
        char bytes[4];
        size_t count;
        if (codePoint < 0x80)
        {
            bytes[0] = static_cast<char>(codePoint);
            count = 1;
        }
        else if (codePoint < 0x800)
        {
            bytes[0] = static_cast<char>(0xC0 | (codePoint >> 6));
            bytes[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
            count = 2;
        }
        else if (codePoint < 0x10000)
        {
            bytes[0] = static_cast<char>(0xE0 | (codePoint >> 12));
            bytes[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
            count = 3;
        }
        else
        {
            bytes[0] = static_cast<char>(0xF0 | (codePoint >> 18));
            bytes[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            bytes[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
            count = 4;
        }
        if (out.size() + count > maxBytes)
            break;
        out.append(bytes, count);
    }
    return out;
}
