#pragma once

#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"

// Writes value (transferred as field "Base") into a fresh byte array. Tests only.
template<int kSwap, class T>
dynamic_array<uint8_t> WriteStreamed(T& value, TransferInstructionFlags flags = kNoTransferInstructionFlags)
{
    dynamic_array<uint8_t> bytes;
    ByteArrayCacheWriter sink(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(flags, BuildTargetSelection::NoTarget()).InitWrite(sink);
    writer.Transfer(value, "Base");
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Reads value from [0, size) of bytes (the whole array by default); returns the end position.
template<int kSwap, class T>
size_t ReadStreamed(const dynamic_array<uint8_t>& bytes, T& value, TransferInstructionFlags flags = kNoTransferInstructionFlags,
                    size_t size = size_t(-1), MemLabelId label = kMemDefault)
{
    ByteArrayCacheReader source(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.SetFlags(flags);
    reader.SetMemoryLabel(label);
    reader.GetCachedReader().InitRead(source, 0, size == size_t(-1) ? bytes.size() : size);
    reader.Transfer(value, "Base");
    return reader.GetCachedReader().End();
}

inline dynamic_array<uint8_t> MakeBytes(std::initializer_list<uint8_t> values)
{
    dynamic_array<uint8_t> bytes;
    for (uint8_t v : values)
        bytes.push_back(v);
    return bytes;
}
