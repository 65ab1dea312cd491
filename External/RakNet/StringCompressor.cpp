#include "External/RakNet/StringCompressor.h"

#include "External/RakNet/BitStream.h"

#include <cstdint>
#include <cstring>

namespace RakNet
{
StringCompressor* StringCompressor::Instance()
{
    static StringCompressor instance;
    return &instance;
}

void StringCompressor::EncodeString(const char* input, size_t maxCharsToWrite, BitStream& output)
{
    size_t length = input == nullptr ? 0 : std::strlen(input);
    const size_t limit = maxCharsToWrite == 0 ? 0 : maxCharsToWrite - 1;
    if (length > limit)
        length = limit;
    if (length > 0xFFFF)
        length = 0xFFFF;
    output.Write(uint16_t(length));
    output.Write(input, length);
}

bool StringCompressor::DecodeString(char* output, size_t maxCharsToWrite, BitStream& input)
{
    if (maxCharsToWrite == 0)
        return false;
    output[0] = '\0';
    const size_t start = input.GetReadOffset();
    uint16_t length = 0;
    if (!input.Read(length) || size_t(length) >= maxCharsToWrite || size_t(length) * 8 > input.GetNumberOfUnreadBits())
    {
        input.SetReadOffset(start);
        return false;
    }
    input.Read(output, length);
    output[length] = '\0';
    return true;
}
}
