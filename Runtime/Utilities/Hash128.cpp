#include "Runtime/Utilities/Hash128.h"

#include <cstring>

namespace
{
const char kHexDigits[] = "0123456789abcdef";

// Value of one hexadecimal digit; any other character is 0.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}
}

bool Hash128::operator==(const Hash128& other) const
{
    return std::memcmp(bytes, other.bytes, sizeof(bytes)) == 0;
}

bool Hash128::IsValid() const
{
    return *this != Hash128();
}

Hash128 Hash128FromBytes(const void* data, size_t length)
{
    Hash128 hash;
    std::memcpy(hash.bytes, data, length < sizeof(hash.bytes) ? length : sizeof(hash.bytes));
    return hash;
}

Hash128 HexStringToHash128(const char* text, size_t length)
{
    Hash128 hash;
    const size_t count = length <= 32 ? length / 2 : 16;
    for (size_t i = 0; i < count; ++i)
        hash.bytes[i] = static_cast<uint8_t>(16 * HexDigitValue(text[2 * i]) + HexDigitValue(text[2 * i + 1]));
    return hash;
}

Hash128 HexStringToHash128(const TolvaStr& text)
{
    return HexStringToHash128(text.data(), text.size());
}

TolvaStr Hash128ToString(const Hash128& hash)
{
    char text[32];
    for (int i = 0; i < 16; ++i)
    {
        text[2 * i] = kHexDigits[hash.bytes[i] >> 4];
        text[2 * i + 1] = kHexDigits[hash.bytes[i] & 0xF];
    }
    return TolvaStr(text, sizeof(text));
}
