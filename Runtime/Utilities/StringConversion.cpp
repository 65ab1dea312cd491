#include "Runtime/Utilities/StringConversion.h"

#include "Runtime/Utilities/StringFormat.h"

#include <cmath>
#include <cstdlib>

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

namespace
{
    inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // The value of every character as a hexadecimal digit, 0 for any other: a table, since the
    // digits of hashes mix numerals and letters at random and the branches would mispredict.
    struct HexNibbleTable
    {
        constexpr HexNibbleTable() : values()
        {
            for (int c = 0; c < 256; ++c)
            {
                values[c] = c >= '0' && c <= '9' ? static_cast<unsigned char>(c - '0')
                          : c >= 'a' && c <= 'f' ? static_cast<unsigned char>(c - 'a' + 10)
                          : c >= 'A' && c <= 'F' ? static_cast<unsigned char>(c - 'A' + 10) : 0;
            }
        }
        unsigned char values[256];
    };
    constexpr HexNibbleTable kHexNibbles;

    // The value of one hexadecimal digit; 0 for any other character.
    inline unsigned HexNibble(char c) { return kHexNibbles.values[static_cast<unsigned char>(c)]; }

    // The digit value of any character, as the version parse reads it: no digit test.
    inline int DigitValue(char c) { return static_cast<unsigned char>(c) - '0'; }

    // The low decimal digit of a value as a 4-bit field.
    inline std::uint32_t DecimalField(int value, int shift)
    {
        return (static_cast<std::uint32_t>(value % 10) & 0xFu) << shift;
    }

    std::uint32_t ReleaseTypeCode(char type)
    {
        switch (type)
        {
            case 'd': case 'D': return 2;
            case 'a': case 'A': return 4;
            case 'b': case 'B': return 6;
            case 'f': case 'F': return 8;
            case 'r': case 'R': return 8;
            case 'p': case 'P': return 10;
            default: return 0;
        }
    }
}

TolvaStr IntToString(std::int32_t value) { return Format("%i", value); }
TolvaStr UnsignedIntToString(std::uint32_t value) { return Format("%u", value); }
TolvaStr Int64ToString(std::int64_t value) { return Format("%lli", static_cast<long long>(value)); }
TolvaStr UnsignedInt64ToString(std::uint64_t value) { return Format("%llu", static_cast<unsigned long long>(value)); }
TolvaStr DoubleToString(double value) { return Format("%f", value); }

TolvaStr FloatToString(float value, const char* format)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    return Format(format, static_cast<double>(value));
}

int StringToInt(const char* text)
{
    return std::atoi(text);
}

float SimpleStringToFloat(const char* text, int* consumed)
{
    const char* c = text;
    bool negative = false;
    if (*c == '+' || *c == '-')
        negative = *c++ == '-';
    double value = 0.0;
    for (; IsDigit(*c); ++c)
        value = value * 10.0 + (*c - '0');
    if (*c == '.')
    {
        ++c;
        double factor = 0.1;
        for (; IsDigit(*c); ++c)
        {
            value += (*c - '0') * factor;
            factor *= 0.1;
        }
    }
    if (consumed != nullptr)
        *consumed = static_cast<int>(c - text);
    return static_cast<float>(negative ? -value : value);
}

bool IsStringNumber(const char* text)
{
    bool sawDigit = false;
    bool sawSeparator = false;
    for (const char* c = text; *c != '\0'; ++c)
    {
        if (IsDigit(*c))
            sawDigit = true;
        else if ((*c == '+' || *c == '-') && c == text)
            continue;
        else if ((*c == '.' || *c == ',') && !sawSeparator)
            sawSeparator = true;
        else
            return false;
    }
    return sawDigit;
}

bool IsStringNumber(const TolvaStr& text)
{
    return IsStringNumber(text.c_str());
}

std::uint32_t VersionStringToNumber(const char* text)
{
    if (text[0] == '\0')
        return 0;
    const char* c = text;
    int major = DigitValue(*c++);
    if (IsDigit(*c))
        major = major * 10 + DigitValue(*c++);

    int minorAndPatch[2] = {0, 0};
    for (int& part : minorAndPatch)
    {
        if (c[0] == '.' && c[1] != '\0')
        {
            part = DigitValue(c[1]);
            c += 2;
        }
    }

    char type = 'r';
    int build = 0;
    if (*c != '\0')
    {
        type = *c++;
        for (int i = 0; i < 3 && *c != '\0'; ++i)
            build = build * 10 + DigitValue(*c++);
    }

    return DecimalField(major / 10, 28) | DecimalField(major, 24) | DecimalField(minorAndPatch[0], 20) |
           DecimalField(minorAndPatch[1], 16) | (ReleaseTypeCode(type) << 12) | DecimalField(build / 100, 8) |
           DecimalField(build / 10, 4) | DecimalField(build, 0);
}

void HexStringToBytes(const char* hex, size_t count, void* bytes)
{
    unsigned char* out = static_cast<unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>((HexNibble(hex[2 * i]) << 4) | HexNibble(hex[2 * i + 1]));
}

size_t BytesToHexString(const void* bytes, size_t count, char* hex)
{
    static const char kDigits[] = "0123456789abcdef";
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i)
    {
        hex[2 * i] = kDigits[in[i] >> 4];
        hex[2 * i + 1] = kDigits[in[i] & 0xF];
    }
    return count;
}
