/*
 * Packs values into a byte vector at any bit position and unpacks them again: writes append at
 * m_BitsUsed, reads advance m_ReadOffset. Multi-byte numbers are byte-swapped and then go, like
 * raw blocks and other streams, through WriteBits and ReadBits, which shift whole bytes into place
 * and move leftover bits one by one. Writing relies on the vector holding exactly the bytes in
 * use, with the unused low bits of the last byte zero.
 */
#include "External/RakNet/BitStream.h"

#include <cstring>

namespace RakNet
{
namespace
{
// Reverses through a byte array and memcpy, so floats work as well as integers. The swap is
// unconditional: on a little-endian host 0x0102, stored as 02 01, becomes 01 02.
template <typename T>
T SwapBytes(T value)
{
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (size_t i = 0; i < sizeof(T) / 2; ++i)
    {
        const uint8_t swap = bytes[i];
        bytes[i] = bytes[sizeof(T) - 1 - i];
        bytes[sizeof(T) - 1 - i] = swap;
    }
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

template <typename T>
void WriteBigEndian(BitStream& stream, T value)
{
    const T swapped = SwapBytes(value);
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&swapped), sizeof(T) * 8);
}

template <typename T>
bool ReadBigEndian(BitStream& stream, T& value)
{
    // The raw bytes land in a local first, so a failed read leaves the caller's value as it was.
    T swapped;
    if (!stream.ReadBits(reinterpret_cast<uint8_t*>(&swapped), sizeof(T) * 8))
        return false;
    value = SwapBytes(swapped);
    return true;
}
}

BitStream::BitStream(const uint8_t* data, size_t byteCount) : m_Data(data, data + byteCount), m_BitsUsed(byteCount * 8)
{
}

void BitStream::Reset()
{
    m_Data.clear();
    m_BitsUsed = 0;
    m_ReadOffset = 0;
}

void BitStream::WriteBit(bool bit)
{
    if (m_BitsUsed % 8 == 0)
        m_Data.push_back(0);
    if (bit)
        m_Data[m_BitsUsed / 8] |= uint8_t(0x80u >> (m_BitsUsed % 8));
    ++m_BitsUsed;
}

// Neither checks the range nor advances: the caller makes sure a bit is left and then moves
// m_ReadOffset.
bool BitStream::ReadBit() const
{
    return (m_Data[m_ReadOffset / 8] & (0x80u >> (m_ReadOffset % 8))) != 0;
}

void BitStream::WriteBits(const uint8_t* input, size_t bitCount, bool rightAligned)
{
    const size_t wholeBytes = bitCount / 8;
    // Whole bytes a byte at a time: the high part completes the partly used last byte.
    const size_t shift = m_BitsUsed % 8;
    m_Data.reserve(m_Data.size() + wholeBytes + 1);
    for (size_t i = 0; i < wholeBytes; ++i)
    {
        if (shift == 0)
            m_Data.push_back(input[i]);
        else
        {
            // With shift 3 and 101 already stored (0xA0), 0xA5 adds 0x14 to give 0xB4, and its low
            // five bits open the next byte as 0xA0. The shift holds for the whole loop, since each
            // round adds eight bits.
            m_Data.back() |= uint8_t(input[i] >> shift);
            m_Data.push_back(uint8_t(input[i] << (8 - shift)));
        }
        m_BitsUsed += 8;
    }
    const size_t rest = bitCount % 8;
    if (rest == 0)
        return;
    const uint8_t last = input[wholeBytes];
    for (size_t k = 0; k < rest; ++k)
    {
        const int bit = rightAligned ? int(rest - 1 - k) : int(7 - k);
        WriteBit((last >> bit) & 1u);
    }
}

bool BitStream::ReadBits(uint8_t* output, size_t bitCount, bool alignRight)
{
    if (bitCount > GetNumberOfUnreadBits())
        return false;
    const size_t wholeBytes = bitCount / 8;
    // Whole bytes a byte at a time: the bits of a byte read across a byte boundary are all there,
    // as the count was checked.
    for (size_t i = 0; i < wholeBytes; ++i, m_ReadOffset += 8)
    {
        const size_t at = m_ReadOffset / 8;
        const size_t shift = m_ReadOffset % 8;
        // With a nonzero shift, eight unread bits must reach into the next byte, so at + 1 exists.
        // With shift 0 it may not, hence the separate case.
        output[i] = shift == 0 ? m_Data[at] : uint8_t((m_Data[at] << shift) | (m_Data[at + 1] >> (8 - shift)));
    }
    const size_t rest = bitCount % 8;
    if (rest == 0)
        return true;
    // Starting from zero clears the bits of the last output byte that are not read; bytes after it
    // stay untouched.
    uint8_t value = 0;
    for (size_t k = 0; k < rest; ++k, ++m_ReadOffset)
    {
        const int bit = alignRight ? int(rest - 1 - k) : int(7 - k);
        value |= uint8_t(ReadBit() ? 1u << bit : 0u);
    }
    output[wholeBytes] = value;
    return true;
}

void BitStream::Write(bool value)
{
    WriteBit(value);
}

void BitStream::Write(uint16_t value) { WriteBigEndian(*this, value); }
void BitStream::Write(uint32_t value) { WriteBigEndian(*this, value); }
void BitStream::Write(uint64_t value) { WriteBigEndian(*this, value); }
void BitStream::Write(float value)    { WriteBigEndian(*this, value); }

void BitStream::Write(const void* bytes, size_t byteCount)
{
    WriteBits(static_cast<const uint8_t*>(bytes), byteCount * 8);
}

void BitStream::Write(const BitStream& other)
{
    // The other stream keeps its last bits at the high end of the byte, so they are taken
    // left-aligned: 101 is stored as 0xA0, whose low three bits would give 000.
    WriteBits(other.GetData(), other.GetNumberOfBitsUsed(), false);
}

bool BitStream::Read(bool& value)
{
    if (GetNumberOfUnreadBits() < 1)
        return false;
    value = ReadBit();
    ++m_ReadOffset;
    return true;
}

bool BitStream::Read(int8_t& value)
{
    uint8_t byte;
    if (!Read(byte))
        return false;
    value = int8_t(byte);
    return true;
}

bool BitStream::Read(uint16_t& value) { return ReadBigEndian(*this, value); }
bool BitStream::Read(int16_t& value)  { return ReadBigEndian(*this, value); }
bool BitStream::Read(uint32_t& value) { return ReadBigEndian(*this, value); }
bool BitStream::Read(int32_t& value)  { return ReadBigEndian(*this, value); }
bool BitStream::Read(uint64_t& value) { return ReadBigEndian(*this, value); }
bool BitStream::Read(int64_t& value)  { return ReadBigEndian(*this, value); }
bool BitStream::Read(float& value)    { return ReadBigEndian(*this, value); }

bool BitStream::Read(void* bytes, size_t byteCount)
{
    return ReadBits(static_cast<uint8_t*>(bytes), byteCount * 8);
}

bool BitStream::IgnoreBits(size_t bitCount)
{
    if (bitCount > GetNumberOfUnreadBits())
        return false;
    m_ReadOffset += bitCount;
    return true;
}
}
