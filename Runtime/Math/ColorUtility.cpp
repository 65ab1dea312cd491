/*
 * Turns colour text into a byte colour: text starting with '#' goes to the digit parser, other
 * text is compared with a table of names. Both paths write the output only on success, so the
 * opaque white stored at the start survives a failure.
 */
#include "Runtime/Math/ColorUtility.h"

#include "Runtime/Utilities/StringCompare.h"
#include "Runtime/Utilities/StringConversion.h"

#include <cstring>

namespace
{
struct NamedColor
{
    const char* name;
    uint8_t r, g, b;
};

// Matched in this order; the first equal name wins.
const NamedColor kNamedColors[] = {
    {"red", 255, 0, 0},         {"cyan", 0, 255, 255},      {"blue", 0, 0, 255},
    {"darkblue", 0, 0, 160},    {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128},
    {"yellow", 255, 255, 0},    {"lime", 0, 255, 0},        {"fuchsia", 255, 0, 255},
    {"white", 255, 255, 255},   {"silver", 192, 192, 192},  {"grey", 128, 128, 128},
    {"black", 0, 0, 0},         {"orange", 255, 165, 0},    {"brown", 165, 42, 42},
    {"maroon", 128, 0, 0},      {"green", 0, 128, 0},       {"olive", 128, 128, 0},
    {"navy", 0, 0, 128},        {"teal", 0, 128, 128},      {"aqua", 0, 255, 255},
    {"magenta", 255, 0, 255},
};

// The caller has already seen the '#', so length is at least 1 and length - 1 cannot wrap.
bool ParseHexColor(const char* text, size_t length, ColorRGBA32& out)
{
    // Nine is '#' plus the eight digits the array holds, so this test must come before the loop.
    if (length > 9)
        return false;
    int digits[8];
    const size_t count = length - 1;
    for (size_t i = 0; i < count; ++i)
    {
        digits[i] = HexDigitValue(text[i + 1]);
        if (digits[i] < 0)
            return false;
    }

    // Alpha starts opaque because the 3 and 6 digit forms leave channels[3] unwritten.
    uint8_t channels[4] = {0, 0, 0, 255};
    if (count == 3 || count == 4)
    {
        // one digit per channel, written twice: #F0A is #FF00AA
        for (size_t i = 0; i < count; ++i)
            channels[i] = uint8_t(digits[i] << 4 | digits[i]);
    }
    else if (count == 6 || count == 8)
    {
        // Two digits make one byte, high digit first: "A0" is 10 << 4 | 0, or 160.
        for (size_t i = 0; i < count / 2; ++i)
            channels[i] = uint8_t(digits[2 * i] << 4 | digits[2 * i + 1]);
    }
    else
        return false;

    out = ColorRGBA32(channels[0], channels[1], channels[2], channels[3]);
    return true;
}
}

bool ParseHtmlColor(const char* text, ColorRGBA32& out)
{
    out.SetPacked(0xFFFFFFFF);
    if (text == nullptr)
        return false;
    if (text[0] == '#')
        return ParseHexColor(text, std::strlen(text), out);

    for (const NamedColor& color : kNamedColors)
    {
        if (StrICmp(text, color.name) == 0)
        {
            out = ColorRGBA32(color.r, color.g, color.b, 255);
            return true;
        }
    }
    return false;
}
