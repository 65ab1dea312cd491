#pragma once

#include "Runtime/Serialize/BlobWrite.h"
#include "Runtime/kinetra/BlobAllocator.h"

#include <cstring>

namespace kinetra
{
// A deep copy of a constant into one 16-byte aligned piece of the allocator: the blob this
// machine's writer lays out (no target, no byte swap, every piece kept) copied in one go.
// *size receives the blob's byte count; null (and size 0) when the allocator cannot give it.
template<class T>
T* CopyBlob(const T& root, BlobAllocator& allocator, size_t* size)
{
    BlobWrite::container_type bytes(kMemDynamicArray);
    BlobWrite writer(bytes, kNoTransferInstructionFlags, kBuildNoTargetPlatform);
    writer.Transfer(const_cast<T&>(root), "Base");
    void* copy = allocator.Allocate(bytes.size(), 16);
    *size = copy != nullptr ? bytes.size() : 0;
    if (copy != nullptr)
        std::memcpy(copy, bytes.data(), bytes.size());
    return static_cast<T*>(copy);
}
}
