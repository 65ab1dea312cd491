#include "Runtime/Shaders/ShaderPropertySheet.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/HashFunctions.h"

#include <cstring>

namespace
{
const uint32_t kHeaderWords = ShaderPropertySheet::kKindCount + 1;
const uint32_t kHashSeed = 0x9747B28C;
const uint32_t kValueBytes[ShaderPropertySheet::kKindCount] = {4, 16, 64, 0, 0};

uint32_t RoundUp4(uint32_t value)
{
    return (value + 3) & ~3u;
}

// Bytes of the flat form of count properties with valueBytes of values.
uint64_t FlatSize(uint64_t count, uint64_t valueBytes)
{
    return 4 * kHeaderWords + 8 * count + ((count + 3) & ~3ull) + valueBytes + 4;
}
}

ShaderPropertySheet::ShaderPropertySheet()
    : m_Names(kMemShader), m_Offsets(kMemShader), m_Flags(kMemShader), m_Values(kMemShader), m_Hash(0), m_Viewing(false)
{
    std::memset(m_KindBegin, 0, sizeof(m_KindBegin));
}

void ShaderPropertySheet::Clear()
{
    m_Names = dynamic_array<int32_t>(kMemShader);
    m_Offsets = dynamic_array<uint32_t>(kMemShader);
    m_Flags = dynamic_array<uint8_t>(kMemShader);
    m_Values = dynamic_array<uint8_t>(kMemShader);
    std::memset(m_KindBegin, 0, sizeof(m_KindBegin));
    m_Hash = 0;
    m_Viewing = false;
}

void ShaderPropertySheet::Reserve(int count)
{
    if (count <= 0)
        return;
    m_Names.reserve(m_Names.size() + count);
    m_Offsets.reserve(m_Offsets.size() + count);
    m_Flags.reserve(m_Flags.size() + count);
    m_Values.reserve(m_Values.size() + count * kValueBytes[kKindVector]);
}

int ShaderPropertySheet::Find(int nameID, PropertyKind kind) const
{
    for (uint32_t i = m_KindBegin[kind]; i < m_KindBegin[kind + 1]; i++)
        if (m_Names[i] == nameID)
            return static_cast<int>(i);
    return -1;
}

int ShaderPropertySheet::FindOrAdd(int nameID, PropertyKind kind, uint32_t valueBytes)
{
    const int found = Find(nameID, kind);
    if (found >= 0)
        return found;
    if (m_Viewing)
    {
        // A sheet over recorded bytes becomes its own copy before it changes.
        dynamic_array<int32_t> names(m_Names, kMemShader);
        dynamic_array<uint32_t> offsets(m_Offsets, kMemShader);
        dynamic_array<uint8_t> flags(m_Flags, kMemShader);
        dynamic_array<uint8_t> values(m_Values, kMemShader);
        m_Names.swap(names);
        m_Offsets.swap(offsets);
        m_Flags.swap(flags);
        m_Values.swap(values);
        m_Viewing = false;
    }
    const uint32_t index = m_KindBegin[kind + 1];
    const int32_t name = nameID;
    const uint32_t offset = static_cast<uint32_t>(m_Values.size());
    const uint8_t flag = 0;
    m_Names.insert(m_Names.begin() + index, name);
    m_Offsets.insert(m_Offsets.begin() + index, offset);
    m_Flags.insert(m_Flags.begin() + index, flag);
    m_Values.resize_initialized(m_Values.size() + valueBytes, 0);
    for (int k = kind + 1; k <= kKindCount; k++)
        m_KindBegin[k]++;
    return static_cast<int>(index);
}

void ShaderPropertySheet::SetFloat(int nameID, float value)
{
    const int index = FindOrAdd(nameID, kKindFloat, sizeof(value));
    std::memcpy(m_Values.data() + m_Offsets[index], &value, sizeof(value));
}

void ShaderPropertySheet::SetVector(int nameID, const Vector4f& value, bool isColor)
{
    const int index = FindOrAdd(nameID, kKindVector, sizeof(value));
    std::memcpy(m_Values.data() + m_Offsets[index], &value, sizeof(value));
    m_Flags[index] = isColor ? kFlagColor : 0;
}

void ShaderPropertySheet::SetMatrix(int nameID, const Matrix4x4f& value)
{
    const int index = FindOrAdd(nameID, kKindMatrix, sizeof(value.m_Data));
    std::memcpy(m_Values.data() + m_Offsets[index], value.m_Data, sizeof(value.m_Data));
}

bool ShaderPropertySheet::GetFloat(int nameID, float& value) const
{
    const int index = Find(nameID, kKindFloat);
    if (index < 0)
        return false;
    std::memcpy(&value, m_Values.data() + m_Offsets[index], sizeof(value));
    return true;
}

bool ShaderPropertySheet::GetVector(int nameID, Vector4f& value) const
{
    const int index = Find(nameID, kKindVector);
    if (index < 0)
        return false;
    std::memcpy(&value, m_Values.data() + m_Offsets[index], sizeof(value));
    return true;
}

uint32_t ShaderPropertySheet::GetHash() const
{
    if (m_Viewing)
        return m_Hash;
    const uint32_t names = MurmurHash2A(m_Names.data(), m_Names.size() * sizeof(int32_t), kHashSeed);
    return MurmurHash2A(m_Values.data(), m_Values.size(), names);
}

uint32_t ShaderPropertySheet::GetMemoryUsage() const
{
    return static_cast<uint32_t>(FlatSize(m_Names.size(), m_Values.size()));
}

void ShaderPropertySheet::WriteToBuffer(void* destination) const
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint32_t count = static_cast<uint32_t>(m_Names.size());
    std::memcpy(out, m_KindBegin, sizeof(m_KindBegin));
    out += sizeof(m_KindBegin);
    if (count != 0)
    {
        std::memcpy(out, m_Names.data(), count * sizeof(int32_t));
        std::memcpy(out + count * sizeof(int32_t), m_Offsets.data(), count * sizeof(uint32_t));
        std::memcpy(out + count * 2 * sizeof(int32_t), m_Flags.data(), count);
        out += count * 2 * sizeof(int32_t) + RoundUp4(count);
        std::memcpy(out, m_Values.data(), m_Values.size());
        out += m_Values.size();
    }
    const uint32_t hash = GetHash();
    std::memcpy(out, &hash, sizeof(hash));
}

bool ShaderPropertySheet::InitFromBuffer(const void* bytes, uint32_t size)
{
    Clear();
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    uint32_t ranges[kHeaderWords];
    if (bytes == nullptr || size < FlatSize(0, 0))
    {
        ErrorString("ShaderPropertySheet: flat form shorter than its header");
        return false;
    }
    std::memcpy(ranges, in, sizeof(ranges));
    const uint32_t count = ranges[kKindCount];
    bool valid = FlatSize(count, 0) <= size;
    for (int k = 0; valid && k < kKindCount; k++)
        valid = ranges[k] <= ranges[k + 1];
    if (!valid)
    {
        ErrorString("ShaderPropertySheet: flat form with invalid property ranges");
        return false;
    }
    const uint32_t valueBytes = size - static_cast<uint32_t>(FlatSize(count, 0));
    int32_t* names = reinterpret_cast<int32_t*>(const_cast<uint8_t*>(in + 4 * kHeaderWords));
    uint32_t* offsets = reinterpret_cast<uint32_t*>(names + count);
    uint8_t* flags = reinterpret_cast<uint8_t*>(offsets + count);
    uint8_t* values = flags + RoundUp4(count);
    for (int k = 0; k < kKindCount; k++)
        for (uint32_t i = ranges[k]; i < ranges[k + 1]; i++)
            if (offsets[i] > valueBytes || valueBytes - offsets[i] < kValueBytes[k])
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
