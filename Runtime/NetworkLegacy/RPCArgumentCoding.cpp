/*
 * Turns single RPC arguments into bits and back. Fixed-size values go through a BitstreamPacker,
 * whose direction decides whether PackRPCValue reads or writes; strings and arrays work on the
 * stream itself. Nothing on the wire tells an argument's kind, so both sides must handle the same
 * kinds in the same order.
 */
#include "Runtime/NetworkLegacy/RPCArgumentCoding.h"

#include "External/RakNet/BitStream.h"
#include "External/RakNet/StringCompressor.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/NetworkLegacy/BitstreamPacker.h"
#include "Runtime/NetworkLegacy/NetworkViewID.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>
#include <vector>

namespace
{
// Counts the closing zero, so 4095 bytes of text fit.
const size_t kMaxRPCStringChars = 4096;
}

size_t RPCValueSize(RPCValueKind kind)
{
    // Must follow the order of RPCValueKind, which indexes it. A kind out of range gives 0.
    static const size_t kSizes[kRPCValueKindCount] = {1, 1, 4, 4, 4, sizeof(NetworkViewID), 12, 16};
    return kind < kRPCValueKindCount ? kSizes[kind] : 0;
}

bool PackRPCValue(BitstreamPacker& packer, RPCValueKind kind, void* value)
{
    switch (kind)
    {
    case kRPCValueBool:
    {
        // Goes through a real bool because the packer writes one bit while memory holds one byte;
        // any nonzero byte comes back as 1.
        bool flag = *static_cast<uint8_t*>(value) != 0;
        packer.Serialize(flag);
        *static_cast<uint8_t*>(value) = flag ? 1 : 0;
        return true;
    }
    case kRPCValueInt:
    case kRPCValueNetworkPlayer:
        packer.Serialize(*static_cast<int32_t*>(value));
        return true;
    case kRPCValueFloat:
        packer.Serialize(*static_cast<float*>(value), 0.0f);
        return true;
    case kRPCValueNetworkViewID:
        packer.Serialize(*static_cast<NetworkViewID*>(value));
        return true;
    case kRPCValueVector3:
        packer.Serialize(*static_cast<Vector3f*>(value), 0.0f);
        return true;
    case kRPCValueQuaternion:
        packer.Serialize(*static_cast<Quaternionf*>(value), 0.0f);
        return true;
    default:
        return false;
    }
}

void WriteRPCString(RakNet::BitStream& stream, const std::string& utf8)
{
    if (utf8.size() > kMaxRPCStringChars - 1)
        ErrorString("Strings sent via RPC calls may not be larger than 4096 UTF8 characters");
    RakNet::StringCompressor::Instance()->EncodeString(utf8.c_str(), kMaxRPCStringChars, stream);
}

bool ReadRPCString(RakNet::BitStream& stream, std::string& utf8)
{
    char buffer[kMaxRPCStringChars];
    if (!RakNet::StringCompressor::Instance()->DecodeString(buffer, sizeof(buffer), stream))
        return false;
    utf8 = buffer;
    return true;
}

void WriteRPCArray(RakNet::BitStream& stream, const void* elements, int32_t count, size_t elementSize)
{
    stream.Write(count);
    if (count > 0)
        stream.Write(elements, size_t(count) * elementSize);
}

bool ReadRPCArrayCount(RakNet::BitStream& stream, size_t elementSize, int32_t& count)
{
    // Set first, so every failure leaves the caller with 0 elements.
    count = 0;
    int32_t arriving = 0;
    if (!stream.Read(arriving))
        return false;
    const size_t bytesLeft = stream.GetNumberOfUnreadBits() / 8;
    // Divides instead of multiplying, so a huge count can't overflow: 0x7FFFFFFF elements of 4
    // bytes with 4 bytes left compares against 4 / 4 = 1 and is refused.
    if (arriving < 0 || (elementSize != 0 && size_t(arriving) > bytesLeft / elementSize))
    {
        ErrorString(Format("An arriving RPC array of %d elements of %zu bytes does not fit the %zu bytes left in the message.",
                           arriving, elementSize, bytesLeft).c_str());
        return false;
    }
    count = arriving;
    return true;
}
