#pragma once

// Little-endian writing and bounds-checked reading of the kit's byte formats.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

inline void SubstancePut32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

inline void SubstancePut16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

inline void SubstancePutFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    SubstancePut32(out, bits);
}

class SubstanceByteReader
{
public:
    SubstanceByteReader(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(bytes != nullptr ? size : 0) {}
    bool Read(void* out, size_t count)
    {
        if (m_Size - m_Offset < count)
            return false;
        std::memcpy(out, m_Bytes + m_Offset, count);
        m_Offset += count;
        return true;
    }
    bool Read32(uint32_t& value)
    {
        uint8_t b[4];
        if (!Read(b, 4))
            return false;
        value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    bool Read16(uint16_t& value)
    {
        uint8_t b[2];
        if (!Read(b, 2))
            return false;
        value = uint16_t(b[0] | b[1] << 8);
        return true;
    }
    bool Read8(uint8_t& value) { return Read(&value, 1); }
    bool ReadFloat(float& value)
    {
        uint32_t bits = 0;
        if (!Read32(bits))
            return false;
        std::memcpy(&value, &bits, sizeof(value));
        return true;
    }
    size_t Remaining() const { return m_Size - m_Offset; }
    bool AtEnd() const { return m_Offset == m_Size; }

private:
    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_Offset = 0;
};
