#pragma once

#include "Runtime/Serialize/BlobWrite.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/kinetra/BlobAllocator.h"

namespace kinetra
{
// A deep copy of a constant (or a memory) into one 16-byte aligned piece of the allocator (a
// BlobAllocator or a RuntimeAllocator): the blob this machine's writer lays out (no target, no
// byte swap, every piece kept). The blob is measured first and then written straight into the
// allocator's memory. *size receives the blob's byte count; null (and size 0) when the allocator
// cannot give it. The copy is relocatable: its bytes copied elsewhere make the same blob.
template<class T, class Allocator>
T* CopyBlob(const T& root, Allocator& allocator, size_t* size)
{
    T& source = const_cast<T&>(root);
    const size_t bytes = BlobWrite::MeasureBlob(source);
    uint8_t* copy = static_cast<uint8_t*>(allocator.Allocate(bytes, 16));
    *size = copy != nullptr ? bytes : 0;
    if (copy == nullptr)
        return nullptr;
    BlobWrite::container_type output;
    output.assign_external(copy, copy + bytes);
    output.resize_uninitialized(0);
    BlobWrite writer(output, kNoTransferInstructionFlags, kBuildNoTargetPlatform);
    writer.Transfer(source, "Base");
    if (output.data() != copy || output.size() != bytes)
    {
        ErrorString("A constant's blob came out larger than it measured; the copy is refused");
        *size = 0;
        return nullptr;
    }
    return reinterpret_cast<T*>(copy);
}
}
