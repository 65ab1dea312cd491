#pragma once

// The wire form of one script RPC argument, apart from the scripting runtime: a value of a fixed
// kind is laid out in memory as scripts hold it (a managed bool is one byte, the structs are their
// fields in order) and travels in the packer's plain form; a string travels through the kit's
// string coder; an array as its element count and then its elements' bytes as they lie in memory.

#include <cstddef>
#include <cstdint>
#include <string>

namespace RakNet { class BitStream; }
class BitstreamPacker;

enum RPCValueKind
{
    kRPCValueBool,              // 1 bit
    kRPCValueByte,              // array elements only
    kRPCValueInt,               // 32 bits, big-endian
    kRPCValueFloat,             // 32 bits, big-endian
    kRPCValueNetworkPlayer,     // its player index as an int
    kRPCValueNetworkViewID,     // the view ID's compact form
    kRPCValueVector3,           // x, y, z as floats
    kRPCValueQuaternion,        // x, y, z, w as floats
    kRPCValueKindCount
};

// The bytes one value of the kind takes in memory (and as an array element).
size_t RPCValueSize(RPCValueKind kind);

// Writes or reads the value at value (RPCValueSize bytes). A byte is not an argument of its own
// and is refused. Reading leaves the packer's IsOk false when the stream ends early.
bool PackRPCValue(BitstreamPacker& packer, RPCValueKind kind, void* value);

// At most 4095 bytes of text go out; a longer one is reported and cut.
void WriteRPCString(RakNet::BitStream& stream, const std::string& utf8);
bool ReadRPCString(RakNet::BitStream& stream, std::string& utf8);

// The count and then count * elementSize bytes from elements.
void WriteRPCArray(RakNet::BitStream& stream, const void* elements, int32_t count, size_t elementSize);
// The arriving count, refused (false, with an error) when negative or when the stream holds fewer
// than count * elementSize bytes after it.
bool ReadRPCArrayCount(RakNet::BitStream& stream, size_t elementSize, int32_t& count);
