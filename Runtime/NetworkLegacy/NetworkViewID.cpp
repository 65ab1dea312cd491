#include "Runtime/NetworkLegacy/NetworkViewID.h"

#include "External/RakNet/BitStream.h"

#include <cstdio>

namespace
{
const uint32_t kShortAllocatedMax = 16383;          // 14 bits
const uint32_t kLongAllocatedMax = 536870911;       // 29 bits
const uint32_t kShortSceneIDMax = 1023;             // 10 bits
const uint32_t kShortScenePrefixMax = 15;           // 4 bits
const uint32_t kLongSceneIDMax = 16383;             // 14 bits
const uint32_t kLongScenePrefixMax = 32767;         // 15 bits

// A field's low bits, from its little-endian bytes, right-aligned.
void WriteField(RakNet::BitStream& stream, uint32_t value, size_t bits)
{
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    stream.WriteBits(bytes, bits, true);
}

bool ReadField(RakNet::BitStream& stream, uint32_t& value, size_t bits)
{
    uint8_t bytes[4] = {};
    if (!stream.ReadBits(bytes, bits, true))
        return false;
    value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}
}

const char* NetworkViewID::ToString(char* buffer, int size) const
{
    if (m_Type == kSceneID)
        std::snprintf(buffer, size_t(size), "SceneID: %u Level Prefix: %u", m_ID, m_LevelPrefix);
    else
        std::snprintf(buffer, size_t(size), "AllocatedID: %u", m_ID);
    return buffer;
}

bool NetworkViewID::Pack(RakNet::BitStream& stream) const
{
    if (m_Type == kAllocatedID && m_ID <= kShortAllocatedMax)
    {
        stream.Write(false);
        stream.Write(true);
        WriteField(stream, m_ID, 14);
        return true;
    }
    if (m_Type == kAllocatedID && m_ID <= kLongAllocatedMax)
    {
        stream.Write(true);
        stream.Write(false);
        stream.Write(true);
        WriteField(stream, m_ID, 29);
        return true;
    }
    if (m_Type == kSceneID && m_ID <= kShortSceneIDMax && m_LevelPrefix <= kShortScenePrefixMax)
    {
        stream.Write(false);
        stream.Write(false);
        WriteField(stream, m_LevelPrefix, 4);
        WriteField(stream, m_ID, 10);
        return true;
    }
    if (m_Type == kSceneID && m_ID <= kLongSceneIDMax && m_LevelPrefix <= kLongScenePrefixMax)
    {
        stream.Write(true);
        stream.Write(false);
        stream.Write(false);
        WriteField(stream, m_LevelPrefix, 15);
        WriteField(stream, m_ID, 14);
        return true;
    }
    return false;
}

bool NetworkViewID::Unpack(RakNet::BitStream& stream)
{
    *this = NetworkViewID();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool longForm = false;
    stream.Read(longForm);
    size_t size = 16;
    if (longForm)
    {
        bool wide = false;
        stream.Read(wide);
        size = wide ? 64 : 32;
        if (stream.GetNumberOfUnreadBits() < size - 2)
            return false;
    }
    bool allocated = false;
    stream.Read(allocated);
    m_Type = allocated ? kAllocatedID : kSceneID;
    if (size == 64)
        return true;
    if (allocated)
        return ReadField(stream, m_ID, longForm ? 29 : 14);
    return ReadField(stream, m_LevelPrefix, longForm ? 15 : 4) && ReadField(stream, m_ID, longForm ? 14 : 10);
}
