#pragma once

// The kit's string coder: a text travels as its byte count (16 bits, big-endian) and its bytes
// (UTF-8 as given), unaligned in the stream.

#include <cstddef>

namespace RakNet
{
class BitStream;

class StringCompressor
{
public:
    static StringCompressor* Instance();

    // Writes at most maxCharsToWrite - 1 bytes of the text (the rest is cut).
    void EncodeString(const char* input, size_t maxCharsToWrite, BitStream& output);
    // Reads a text into the buffer (terminated); false, with an empty buffer and the stream
    // unmoved, when the text does not fit in maxCharsToWrite or the stream holds fewer bytes than
    // its count says.
    bool DecodeString(char* output, size_t maxCharsToWrite, BitStream& input);
};
}
