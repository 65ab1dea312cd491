#pragma once

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/kinetra/BlobAllocator.h"

#include <cstring>

// Stored-form round trips of the animation core's records, for tests.
namespace kinetra_test
{
// value (field "Base") in the streamed binary form, <1> byte-swapped.
template<int kSwap, class T>
dynamic_array<uint8_t> WriteStored(T& value)
{
    dynamic_array<uint8_t> bytes;
    ByteArrayCacheWriter sink(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
    writer.Transfer(value, "Base");
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Reads value from the streamed bytes with allocator as the blob allocator; returns the end position.
template<int kSwap, class T>
size_t ReadStored(const dynamic_array<uint8_t>& bytes, T& value, kinetra::BlobAllocator& allocator)
{
    ByteArrayCacheReader source(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.SetUserData(&allocator);
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    reader.Transfer(value, "Base");
    return reader.GetCachedReader().End();
}

template<class T>
T LoadAt(const uint8_t* bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
}

// Little-endian 32-bit words as stored bytes.
inline dynamic_array<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    dynamic_array<uint8_t> bytes;
    for (uint32_t word : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(word >> (8 * i)));
    return bytes;
}

inline uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}
}

class BlobLogTest : public LogCapture
{
};

#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"

#include <string>

namespace kinetra_test
{
// The type tree of value, one line per node in pre-order: depth spaces, the name, a space, the type.
template<class T>
std::string TreeOutline(T& value)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    proxy.Transfer(value, "Base");
    std::string outline;
    for (size_t i = 0; i < tree.NodeCount(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        outline += std::string(it.GetNode().m_Level, ' ') + it.Name() + " " + it.Type() + "\n";
    }
    return outline;
}

// Reads into from the streamed bytes of stored, guided by stored's own type tree (an older or
// other layout), with allocator as the blob allocator.
template<class Stored, class Read>
void ReadThroughTypeTree(Stored& stored, Read& into, kinetra::BlobAllocator& allocator)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    proxy.Transfer(stored, "Base");
    const dynamic_array<uint8_t> bytes = WriteStored<0>(stored);
    ByteArrayCacheReader source(bytes);
    SafeBinaryRead reader;
    reader.SetUserData(&allocator);
    reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault).InitRead(source, 0, bytes.size());
    reader.Transfer(into, "Base");
    reader.GetCachedReader().End();
}
}
