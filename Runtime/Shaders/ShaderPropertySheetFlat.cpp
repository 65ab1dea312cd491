/*
 * Turns a sheet into one block of words and rebuilds a sheet over such a block without copying the
 * arrays. One size formula serves both directions: it gives the bytes to write, and on reading it
 * is subtracted from the given size to find the value bytes, whose length is not stored. Reading
 * checks the ranges before the offsets they index and fills the members last, so a refused block
 * leaves the sheet empty.
 */
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/HashFunctions.h"

#include <cstring>

namespace
{
const uint32_t kFlatSheetHeaderWords = ShaderPropertySheet::kKindCount + 1;
const uint32_t kFlatSheetHashSeed = 0x9747B28C;
// Indexed by PropertyKind; 28 is the size of ShaderTextureProperty.
const uint32_t kFlatSheetValueBytes[ShaderPropertySheet::kKindCount] = {4, 16, 64, 28, 4};

// Bytes of the flat form of count properties with valueBytes of values.
uint64_t FlatSheetSize(uint64_t count, uint64_t valueBytes)
{
    // The final 4 is the hash. Three properties with 84 value bytes take 24 + 24 + 4 + 84 + 4 =
    // 140 bytes.
    return 4 * kFlatSheetHeaderWords + 8 * count + ((count + 3) & ~3ull) + valueBytes + 4;
}
}

uint32_t ShaderPropertySheet::ComputeHash()
{
    m_Hash = GetHash();
    return m_Hash;
}

uint32_t ShaderPropertySheet::GetHash() const
{
    // While viewing, ComputeHash therefore stores back the same value; otherwise m_Hash is ignored
    // and the arrays are hashed afresh.
    if (m_Viewing)
        return m_Hash;
    if (m_Names.empty())
        return 0;
    // Each result seeds the next, so the order of the four arrays is part of the hash.
    uint32_t hash = MurmurHash2A(m_Names.data(), m_Names.size() * sizeof(int32_t), kFlatSheetHashSeed);
    hash = MurmurHash2A(m_Offsets.data(), m_Offsets.size() * sizeof(int32_t), hash);
    hash = MurmurHash2A(m_Flags.data(), m_Flags.size(), hash);
    return MurmurHash2A(m_Values.data(), m_Values.size(), hash);
}

uint32_t ShaderPropertySheet::GetMemoryUsage() const
{
    return static_cast<uint32_t>(FlatSheetSize(m_Names.size(), m_Values.size()));
}

void ShaderPropertySheet::WriteToBuffer(void* destination) const
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint32_t count = static_cast<uint32_t>(m_Names.size());
    std::memcpy(out, m_KindBegin, sizeof(m_KindBegin));
    out += sizeof(m_KindBegin);
    if (count != 0)
    {
        const uint32_t paddedFlags = (count + 3) & ~3u;
        std::memcpy(out, m_Names.data(), count * sizeof(int32_t));
        std::memcpy(out + count * sizeof(int32_t), m_Offsets.data(), count * sizeof(int32_t));
        uint8_t* flags = out + count * 2 * sizeof(int32_t);
        std::memcpy(flags, m_Flags.data(), count);
        std::memset(flags + count, 0, paddedFlags - count);
        out = flags + paddedFlags;
        std::memcpy(out, m_Values.data(), m_Values.size());
        out += m_Values.size();
    }
    const uint32_t hash = GetHash();
    std::memcpy(out, &hash, sizeof(hash));
}

bool ShaderPropertySheet::InitFromBuffer(const void* bytes, uint32_t size)
{
    Clear(false);
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    int32_t ranges[kFlatSheetHeaderWords];
    if (bytes == nullptr || size < FlatSheetSize(0, 0))
    {
        ErrorString("ShaderPropertySheet: flat form shorter than its header");
        return false;
    }
    std::memcpy(ranges, in, sizeof(ranges));
    const int32_t count = ranges[kKindCount];
    // The sum is 64-bit, so a count near the int32 limit cannot wrap to a small size and pass.
    bool valid = ranges[0] == 0 && count >= 0 && FlatSheetSize(static_cast<uint32_t>(count), 0) <= size;
    for (int k = 0; valid && k < kKindCount; k++)
        valid = ranges[k] <= ranges[k + 1];
    if (!valid)
    {
        ErrorString("ShaderPropertySheet: flat form with invalid property ranges");
        return false;
    }
    // Everything beyond the fixed parts counts as values, so size must be exact; the hash is read
    // from its last four bytes.
    const uint32_t valueBytes = size - static_cast<uint32_t>(FlatSheetSize(count, 0));
    int32_t* names = reinterpret_cast<int32_t*>(const_cast<uint8_t*>(in + 4 * kFlatSheetHeaderWords));
    int32_t* offsets = names + count;
    uint8_t* flags = reinterpret_cast<uint8_t*>(offsets + count);
    uint8_t* values = flags + ((count + 3) & ~3);
    // The offset is compared with valueBytes before the subtraction, which would otherwise wrap:
    // 100 against 16 bytes stops at the second test.
    for (int k = 0; k < kKindCount; k++)
        for (int32_t i = ranges[k]; i < ranges[k + 1]; i++)
            if (offsets[i] < 0 || static_cast<uint32_t>(offsets[i]) > valueBytes ||
                valueBytes - static_cast<uint32_t>(offsets[i]) < kFlatSheetValueBytes[k])
            {
                ErrorString("ShaderPropertySheet: flat form with a value outside its value bytes");
                return false;
            }
    std::memcpy(m_KindBegin, ranges, sizeof(ranges));
    m_Names.assign_external(names, names + count);
    m_Offsets.assign_external(offsets, offsets + count);
    m_Flags.assign_external(flags, flags + count);
    m_Values.assign_external(values, values + valueBytes);
    std::memcpy(&m_Hash, in + size - sizeof(m_Hash), sizeof(m_Hash));
    m_Viewing = true;
    return true;
}
