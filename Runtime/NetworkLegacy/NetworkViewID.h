#pragma once

// A network view's identity: an ID allocated at run time (type 0) or a scene view's ID with its
// level prefix (type 1); all zero is the unassigned ID. On the wire it takes its compact form of
// 16 or 32 bits (Pack / Unpack).

#include <cstdint>

namespace RakNet { class BitStream; }

struct NetworkViewID
{
    enum Type : uint32_t { kAllocatedID = 0, kSceneID = 1 };

    uint32_t m_LevelPrefix = 0;
    uint32_t m_ID = 0;
    uint32_t m_Type = kAllocatedID;

    NetworkViewID() {}
    static NetworkViewID Scene(uint32_t id, uint32_t levelPrefix = 0)   { return NetworkViewID(levelPrefix, id, kSceneID); }
    static NetworkViewID Allocated(uint32_t id)                         { return NetworkViewID(0, id, kAllocatedID); }
    static NetworkViewID GetUnassigned()                                { return NetworkViewID(); }

    bool IsUnassigned() const                   { return m_LevelPrefix == 0 && m_ID == 0 && m_Type == 0; }
    // "SceneID: %u Level Prefix: %u" or "AllocatedID: %u" into the buffer (at most 127 characters).
    const char* ToString(char* buffer, int size = 128) const;

    // The compact form; false (nothing written) for an ID beyond the encodable ranges.
    bool Pack(RakNet::BitStream& stream) const;
    // All fields 0 first; false when the stream holds too few bits for the form it starts.
    bool Unpack(RakNet::BitStream& stream);

    bool operator==(const NetworkViewID& other) const
    {
        return m_LevelPrefix == other.m_LevelPrefix && m_ID == other.m_ID && m_Type == other.m_Type;
    }
    bool operator!=(const NetworkViewID& other) const { return !(*this == other); }

private:
    NetworkViewID(uint32_t prefix, uint32_t id, uint32_t type) : m_LevelPrefix(prefix), m_ID(id), m_Type(type) {}
};
