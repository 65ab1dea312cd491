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
