#pragma once

// The kit's bit stream: a growable buffer written and read bit by bit, most significant bit of
// each byte first. Integers and floats go out in network byte order (big-endian); byte blocks are
// copied unaligned, straight after the last bit written. A read that finds too few bits left
// returns false and moves nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace RakNet
{
class BitStream
{
public:
    BitStream() {}
    BitStream(const uint8_t* data, size_t byteCount);           // a copy of the bytes, read from the start

    void Reset();                                               // empty, read position 0

    // Writes the low bitCount bits of the input: whole bytes first, in memory order; with
    // rightAligned the last partial byte contributes its low bits, else its high bits.
    void WriteBits(const uint8_t* input, size_t bitCount, bool rightAligned = true);
    bool ReadBits(uint8_t* output, size_t bitCount, bool alignRight = true);

    void Write(bool value);                                     // one bit
    void Write(uint8_t value)                                   { WriteBits(&value, 8); }
    void Write(int8_t value)                                    { Write(uint8_t(value)); }
    void Write(uint16_t value);
    void Write(int16_t value)                                   { Write(uint16_t(value)); }
    void Write(uint32_t value);
    void Write(int32_t value)                                   { Write(uint32_t(value)); }
    void Write(uint64_t value);
    void Write(int64_t value)                                   { Write(uint64_t(value)); }
    void Write(float value);
    void Write(const void* bytes, size_t byteCount);            // unaligned bytes
    void Write(const BitStream& other);                         // all of the other's bits

    bool Read(bool& value);
    bool Read(uint8_t& value)                                   { return ReadBits(&value, 8); }
    bool Read(int8_t& value);
    bool Read(uint16_t& value);
    bool Read(int16_t& value);
    bool Read(uint32_t& value);
    bool Read(int32_t& value);
    bool Read(uint64_t& value);
    bool Read(int64_t& value);
    bool Read(float& value);
    bool Read(void* bytes, size_t byteCount);                   // unaligned bytes

    bool IgnoreBits(size_t bitCount);                           // false (nothing moved) past the end
    bool IgnoreBytes(size_t byteCount)                          { return IgnoreBits(byteCount * 8); }
    void ResetReadPointer()                                     { m_ReadOffset = 0; }
    size_t GetReadOffset() const                                { return m_ReadOffset; }
    void SetReadOffset(size_t bitOffset)                        { m_ReadOffset = bitOffset <= m_BitsUsed ? bitOffset : m_BitsUsed; }

    size_t GetNumberOfBitsUsed() const                          { return m_BitsUsed; }
    size_t GetNumberOfBytesUsed() const                         { return (m_BitsUsed + 7) / 8; }
    size_t GetNumberOfUnreadBits() const                        { return m_BitsUsed - m_ReadOffset; }
    const uint8_t* GetData() const                              { return m_Data.data(); }

private:
    void WriteBit(bool bit);
    bool ReadBit() const;

    std::vector<uint8_t> m_Data;
    size_t m_BitsUsed = 0;
    size_t m_ReadOffset = 0;
};
}
