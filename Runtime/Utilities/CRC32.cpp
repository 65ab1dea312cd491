#include "Runtime/Utilities/CRC32.h"

#include <array>

namespace
{
typedef std::array<uint32_t, 256> CRCTable;

// The reflected table as constant data (first entries 0x00000000, 0x77073096, 0xEE0E612C).
constexpr CRCTable MakeReflectedTable()
{
    CRCTable table = {};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr CRCTable kCRCTable = MakeReflectedTable();

// Tables of slicing by 8: entry i of table k is the register after byte i followed by k zeros.
typedef std::array<CRCTable, 8> SlicingTables;
constexpr SlicingTables MakeSlicingTables()
{
    SlicingTables tables = {};
    tables[0] = MakeReflectedTable();
    for (size_t k = 1; k < 8; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
    return tables;
}

constexpr SlicingTables kSlicingTables = MakeSlicingTables();

// Four code units' low bytes as one little-endian word.
inline uint32_t LowBytesWord(const char16_t* units)
{
    return uint32_t(units[0] & 0xFF) | uint32_t(units[1] & 0xFF) << 8 | uint32_t(units[2] & 0xFF) << 16 | uint32_t(units[3] & 0xFF) << 24;
}

uint32_t Reflect(uint32_t value, int bits)
{
    uint32_t result = 0;
    for (int i = 0; i < bits; ++i)
        if (value & (1u << i))
            result |= 1u << (bits - 1 - i);
    return result;
}

// The string CRC uses its own copy, built on first use from the unreflected polynomial processed
// most significant bit first and then bit-reversed; its entries equal the constant table's.
const CRCTable& GetStringCRCTable()
{
    static const CRCTable table = []
    {
        CRCTable built = {};
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t c = Reflect(i, 8) << 24;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
            built[i] = Reflect(c, 32);
        }
        return built;
    }();
    return table;
}
}

uint32_t CRC32UpdateLowBytes(uint32_t crc, const char16_t* units, size_t count, uint32_t& bits)
{
    uint32_t seen = 0;
    const SlicingTables& t = kSlicingTables;
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        for (size_t j = 0; j < 8; ++j)
            seen |= units[i + j];
        const uint32_t low = crc ^ LowBytesWord(units + i);
        const uint32_t high = LowBytesWord(units + i + 4);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
              t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; i < count; ++i)
    {
        seen |= units[i];
        crc = (crc >> 8) ^ kCRCTable[(crc ^ units[i]) & 0xFF];
    }
    bits = seen;
    return crc;
}

uint32_t CRC32Update(uint32_t crc, const void* data, size_t length)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i)
        crc = (crc >> 8) ^ kCRCTable[(crc ^ bytes[i]) & 0xFF];
    return crc;
}

uint32_t ComputeStringCRC32(const char* text)
{
    const CRCTable& table = GetStringCRCTable();
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        crc = (crc >> 8) ^ table[(crc ^ *p) & 0xFF];
    return ~crc;
}
