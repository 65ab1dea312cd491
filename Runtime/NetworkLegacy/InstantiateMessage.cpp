/*
 * Turns an InstantiateMessage into bits and back. Both functions go through the same fixed
 * sequence, 53 bytes up to and including the ID count, followed by view IDs of varying length, so
 * a change to one must be matched in the other.
 */
#include "Runtime/NetworkLegacy/InstantiateMessage.h"

#include "External/RakNet/BitStream.h"

namespace
{
// The shortest compact form of a view ID.
const size_t kSmallestViewIDBits = 16;
}

bool WriteInstantiateMessage(const InstantiateMessage& message, RakNet::BitStream& stream)
{
    // The IDs are packed aside first. If one can't be packed, the caller's stream has not been
    // touched yet.
    RakNet::BitStream ids;
    for (const NetworkViewID& id : message.viewIDs)
    {
        if (!id.Pack(ids))
            return false;
    }
    stream.Write(message.group);
    for (uint32_t word : message.asset.data)
        stream.Write(word);
    stream.Write(message.componentIndex);
    for (float value : {message.position.x, message.position.y, message.position.z})
        stream.Write(value);
    for (float value : {message.rotation.x, message.rotation.y, message.rotation.z, message.rotation.w})
        stream.Write(value);
    stream.Write(int32_t(message.viewIDs.size()));
    stream.Write(ids);
    return true;
}

bool ReadInstantiateMessage(RakNet::BitStream& stream, InstantiateMessage& message)
{
    message = InstantiateMessage();
    // After the first failed read the && chain skips the rest, and the fields not reached keep
    // their defaults.
    bool read = stream.Read(message.group);
    for (uint32_t& word : message.asset.data)
        read = read && stream.Read(word);
    read = read && stream.Read(message.componentIndex);
    for (float* value : {&message.position.x, &message.position.y, &message.position.z})
        read = read && stream.Read(*value);
    for (float* value : {&message.rotation.x, &message.rotation.y, &message.rotation.z, &message.rotation.w})
        read = read && stream.Read(*value);
    int32_t count = 0;
    // Four bytes left are 32 bits, room for at most 2 IDs, so a count of 3 is refused before the
    // resize. Longer forms can still run out, which Unpack reports.
    if (!read || !stream.Read(count) || count < 0 || size_t(count) > stream.GetNumberOfUnreadBits() / kSmallestViewIDBits)
        return false;
    message.viewIDs.resize(size_t(count));
    for (NetworkViewID& id : message.viewIDs)
    {
        if (!id.Unpack(stream))
            return false;
    }
    return true;
}
