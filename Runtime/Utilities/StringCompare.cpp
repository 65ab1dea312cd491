#include "Runtime/Utilities/StringCompare.h"

#include <cstring>

namespace
{
    inline int ByteValue(char c) { return static_cast<unsigned char>(c); }
}

int StrCmp(const char* a, const char* b)
{
    for (; *a != '\0' && *a == *b; ++a, ++b)
    {
    }
    return ByteValue(*a) - ByteValue(*b);
}

int StrICmp(const char* a, const char* b)
{
    for (; *a != '\0' && ToLower(*a) == ToLower(*b); ++a, ++b)
    {
    }
    return ByteValue(ToLower(*a)) - ByteValue(ToLower(*b));
}

int StrNICmp(const char* a, const char* b, size_t n)
{
    for (; n != 0; --n, ++a, ++b)
    {
        if (*a == '\0' || ToLower(*a) != ToLower(*b))
            return ByteValue(ToLower(*a)) - ByteValue(ToLower(*b));
    }
    return 0;
}

bool BeginsWith(const char* s, const char* prefix)
{
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

bool BeginsWithCaseInsensitive(const char* s, const char* prefix)
{
    return StrNICmp(s, prefix, std::strlen(prefix)) == 0;
}

bool EndsWith(const char* s, size_t length, const char* suffix, size_t suffixLength)
{
    return length >= suffixLength && std::memcmp(s + length - suffixLength, suffix, suffixLength) == 0;
}

bool EndsWithCaseInsensitive(const char* s, size_t length, const char* suffix, size_t suffixLength)
{
    return length >= suffixLength && StrNICmp(s + length - suffixLength, suffix, suffixLength) == 0;
}
