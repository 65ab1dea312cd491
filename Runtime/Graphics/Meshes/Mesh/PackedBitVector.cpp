/*
 * Stores floats, unsigned integers and unit quaternions at a few bits per value and reads them
 * back. Packing settles the bit size, sizes and zeroes m_Data, then sends the quantised values
 * through a BitWriter. Unpacking checks IsValid, then takes the same bits in the same order
 * through a BitReader. Neither cursor knows where the data ends, so ByteCount and the IsValid
 * checks must agree with what the loops consume.
 */
#include "Runtime/Graphics/Meshes/Mesh/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Bits are ORed in, so the bytes must be zero beforehand, and a value must be below 2^bits or its
// upper bits land in the next item.
class BitWriter
{
public:
    explicit BitWriter(uint8_t* data) : m_Data(data) {}
    void Append(uint32_t value, int bits)
    {
        for (int written = 0; written < bits;)
        {
            // The cast drops what does not fit in this byte; the next turn writes it. Ten bits
            // starting at bit 3 go in as 5 and 5.
            m_Data[m_Byte] |= uint8_t((value >> written) << m_Bit);
            const int step = std::min(8 - m_Bit, bits - written);
            m_Bit += step;
            written += step;
            if (m_Bit == 8)
            {
                m_Bit = 0;
                ++m_Byte;
            }
        }
    }

private:
    uint8_t* m_Data;
    size_t   m_Byte = 0;
    int      m_Bit = 0;
};

class BitReader
{
public:
    BitReader(const uint8_t* data, uint64_t firstBit) : m_Data(data), m_Byte(size_t(firstBit / 8)), m_Bit(int(firstBit % 8)) {}
    uint32_t Read(int bits)
    {
        // 64 bits wide because a 32-bit item can start mid-byte and pick up bits beyond 32, and
        // because the mask below shifts by up to 32.
        uint64_t value = 0;
        for (int read = 0; read < bits;)
        {
            // Takes the rest of the byte, including bits of the following item, which the final
            // mask removes.
            value |= uint64_t(m_Data[m_Byte] >> m_Bit) << read;
            const int step = std::min(8 - m_Bit, bits - read);
            m_Bit += step;
            read += step;
            if (m_Bit == 8)
            {
                m_Bit = 0;
                ++m_Byte;
            }
        }
        return uint32_t(value & ((uint64_t(1) << bits) - 1));
    }

private:
    const uint8_t* m_Data;
    size_t m_Byte;
    int    m_Bit;
};

// Rounds up to whole bytes: 5 items of 7 bits are 35 bits, so 5 bytes. 64-bit arithmetic keeps
// large item counts from wrapping.
inline uint64_t ByteCount(uint64_t items, uint64_t bits)
{
    return (items * bits + 7) / 8;
}

inline float ChunkItem(const float* data, int chunkStride, int chunk, int item)
{
    float value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(data) + size_t(chunk) * size_t(chunkStride) + sizeof(float) * size_t(item), sizeof(value));
    return value;
}

template<class T>
void PackIntegers(PackedBitVectorInt& vector, const T* data, uint32_t count)
{
    uint32_t largest = 0;
    for (uint32_t i = 0; i < count; ++i)
        largest = std::max<uint32_t>(largest, data[i]);
    // Ends at the smallest width that holds the largest value: 0 gives 0, 3 gives 2, 1023 gives
    // 10. The test against 32 comes first because shifting a 32-bit value by 32 is undefined.
    int bits = 0;
    while (bits < 32 && (largest >> bits) != 0)
        ++bits;
    vector.m_NumItems = count;
    vector.m_BitSize = uint8_t(bits);
    vector.m_Data.clear();
    vector.m_Data.resize_initialized(size_t(ByteCount(count, uint64_t(bits))), 0);
    BitWriter writer(vector.m_Data.data());
    for (uint32_t i = 0; i < count; ++i)
        writer.Append(data[i], bits);
}

template<class T>
bool UnpackIntegers(const PackedBitVectorInt& vector, T* out)
{
    if (!vector.IsValid())
        return false;
    BitReader reader(vector.m_Data.data(), 0);
    // The caller sizes out for m_NumItems values. With a bit size of 0 they are all 0 and no data
    // is read; the 16-bit overload keeps the low 16 bits.
    for (uint32_t i = 0; i < vector.m_NumItems; ++i)
        out[i] = T(reader.Read(vector.m_BitSize));
    return true;
}
}

void PackedBitVectorFloat::PackFloats(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize, bool adjust)
{
    // A NaN fails both comparisons and leaves the range alone. With no items the infinities stay,
    // giving an m_Start of infinity and an m_Range of minus infinity.
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -std::numeric_limits<double>::infinity();
    for (int chunk = 0; chunk < chunkCount; ++chunk)
        for (int item = 0; item < itemsPerChunk; ++item)
        {
            const double value = ChunkItem(data, chunkStride, chunk, item);
            if (value < minimum)
                minimum = value;
            if (value > maximum)
                maximum = value;
        }
    m_Range = float(maximum - minimum);
    if (adjust && m_Range > 0)
    {
        // Keeps the step size about the same whatever the range: 16 bits over a range of 0.25
        // become 14, over a range of 5 they become 19.
        const float log = float(std::log(double(m_Range)));
        bitSize += int(std::ceil(float(log / float(M_LN2))));
    }
    bitSize = std::max(0, std::min(bitSize, 32));   // a small range may ask for fewer than 0
    if (minimum == maximum)
        bitSize = 0;
    m_NumItems = uint32_t(itemsPerChunk) * uint32_t(chunkCount);
    m_Start = float(minimum);
    m_BitSize = uint8_t(bitSize);
    m_Data.clear();
    m_Data.resize_initialized(size_t(ByteCount(m_NumItems, uint64_t(bitSize))), 0);
    if (bitSize == 0)
        return;
    const float scale = m_Range > 0 ? float(1.0 / double(m_Range)) : 0.0f;
    const double maxValue = double((uint64_t(1) << bitSize) - 1);
    BitWriter writer(m_Data.data());
    for (int chunk = 0; chunk < chunkCount; ++chunk)
        for (int item = 0; item < itemsPerChunk; ++item)
        {
            // For -2 to 6 in 8 bits, 1.25 gives t = 0.40625, scaled 103.59, stored 104. The clamp
            // also catches a t pushed just over 1 by the rounded scale.
            float t = float((double(ChunkItem(data, chunkStride, chunk, item)) - double(m_Start)) * double(scale));
            t = t >= 0.0f ? std::min(t, 1.0f) : 0.0f;       // NaN packs as 0
            const float scaled = float(maxValue * double(t));
            const float rounded = scaled + 0.5f;
            // At 32 bits the maximum scales to 2^32 as a float, which uint32_t cannot hold, so it
            // is stored as all ones.
            writer.Append(rounded >= 4294967296.0f ? 0xFFFFFFFFu : uint32_t(rounded), bitSize);
        }
}

bool PackedBitVectorFloat::UnpackFloats(float* out, int itemsPerChunk, int chunkStride, int first, int chunkCount) const
{
    if (!IsValid() || itemsPerChunk <= 0 || first < 0)
        return false;
    // Runs after the test for a positive itemsPerChunk, which it divides by. Left-over items are
    // not read: 7 items in chunks of 3 give 2 chunks.
    if (chunkCount == -1)
        chunkCount = int(m_NumItems / uint32_t(itemsPerChunk));
    if (chunkCount < 0 || uint64_t(first) + uint64_t(chunkCount) * uint64_t(itemsPerChunk) > m_NumItems)
        return false;
    // Dividing by the largest code maps that code back to the maximum. For 0 bits the divisor
    // would be 0; the reader then returns 0 and every value is m_Start.
    const double scale = m_BitSize == 0 ? double(m_Range) : double(m_Range) / double((uint64_t(1) << m_BitSize) - 1);
    BitReader reader(m_Data.data(), uint64_t(first) * m_BitSize);
    for (int chunk = 0; chunk < chunkCount; ++chunk)
    {
        // Chunk 0 goes to the start of out whatever first is, and bytes between chunks are left as
        // they were.
        uint8_t* destination = reinterpret_cast<uint8_t*>(out) + size_t(chunk) * size_t(chunkStride);
        for (int item = 0; item < itemsPerChunk; ++item)
        {
            const float value = float(double(m_Start) + double(reader.Read(m_BitSize)) * scale);
            std::memcpy(destination + sizeof(float) * size_t(item), &value, sizeof(value));
        }
    }
    return true;
}

bool PackedBitVectorFloat::IsValid() const
{
    return m_BitSize <= 32 && m_Data.size() >= ByteCount(m_NumItems, m_BitSize);
}

void PackedBitVectorInt::PackInts(const uint32_t* data, uint32_t count)   { PackIntegers(*this, data, count); }
void PackedBitVectorInt::PackInts(const uint16_t* data, uint32_t count)   { PackIntegers(*this, data, count); }
bool PackedBitVectorInt::UnpackInts(uint32_t* out) const                   { return UnpackIntegers(*this, out); }
bool PackedBitVectorInt::UnpackInts(uint16_t* out) const                   { return UnpackIntegers(*this, out); }

bool PackedBitVectorInt::IsValid() const
{
    return m_BitSize <= 32 && m_Data.size() >= ByteCount(m_NumItems, m_BitSize);
}

// 3 + 10 + 10 + 9 bits make each quaternion exactly 4 bytes. Components are expected in -1 to 1;
// the smaller three are clamped to it.
void PackedBitVectorQuat::PackQuats(const Quaternionf* data, uint32_t count)
{
    m_NumItems = count;
    m_Data.clear();
    m_Data.resize_initialized(size_t(count) * 4, 0);
    BitWriter writer(m_Data.data());
    for (uint32_t q = 0; q < count; ++q)
    {
        const float components[4] = {data[q].x, data[q].y, data[q].z, data[q].w};
        int largest = 0;
        for (int i = 1; i < 4; ++i)
        {
            if (std::fabs(components[i]) > std::fabs(components[largest]))
                largest = i;
        }
        // The largest component itself is not stored: unpacking derives its size from the unit
        // length, which loses the sign, hence the extra bit.
        writer.Append(uint32_t(largest) | (components[largest] < 0 ? 4u : 0u), 3);
        for (int i = 0; i < 4; ++i)
        {
            if (i == largest)
                continue;
            // UnpackQuats repeats this rule and this component order; changing one side alone
            // misreads everything after it.
            const int bits = i == (largest + 1) % 4 ? 9 : 10;
            float t = float((double(components[i]) + 1.0) * 0.5);
            t = t >= 0.0f ? std::min(t, 1.0f) : 0.0f;
            // Truncates instead of rounding: 0 becomes 511 of 1023 and reads back as about -0.001.
            writer.Append(uint32_t(float((1u << bits) - 1) * t), bits);
        }
    }
}

bool PackedBitVectorQuat::UnpackQuats(Quaternionf* out) const
{
    if (!IsValid())
        return false;
    BitReader reader(m_Data.data(), 0);
    for (uint32_t q = 0; q < m_NumItems; ++q)
    {
        const uint32_t flags = reader.Read(3);
        const int largest = int(flags & 3);
        float components[4];
        float sum = 0.0f;
        for (int i = 0; i < 4; ++i)
        {
            if (i == largest)
                continue;
            const int bits = i == (largest + 1) % 4 ? 9 : 10;
            const double maxValue = double((1u << bits) - 1);
            components[i] = float(double(reader.Read(bits)) / (maxValue * 0.5) - 1.0);
            sum = float(double(sum) + double(components[i]) * double(components[i]));
        }
        // a stored non-unit quaternion could leave less than 0: its largest component is then 0
        components[largest] = std::sqrt(std::max(1.0f - sum, 0.0f));
        if (flags & 4)
            components[largest] = -components[largest];
        out[q] = Quaternionf(components[0], components[1], components[2], components[3]);
    }
    return true;
}

bool PackedBitVectorQuat::IsValid() const
{
    // The product is 64-bit because 2^30 items times 4 would wrap to 0 in 32 bits and pass with no
    // data.
    return m_Data.size() >= uint64_t(m_NumItems) * 4;
}
