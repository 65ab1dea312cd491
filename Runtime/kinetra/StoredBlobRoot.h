#pragma once

#include "Runtime/kinetra/BlobAllocator.h"

#include <algorithm>
#include <type_traits>
#include <utility>

// The root record of an asset's blob as the asset stores it, after the blob's byte size: read in
// place into the asset's allocator, which is reserved at the stored size first so that a blob
// this system wrote is rebuilt in one block.
namespace kinetra
{
template<class TransferFunction, class = void>
struct ReadsStoredBytes : std::false_type {};
template<class TransferFunction>
struct ReadsStoredBytes<TransferFunction, std::void_t<decltype(std::declval<TransferFunction&>().GetCachedReader().GetBytesLeft())>> : std::true_type {};

// The block to reserve for a root of the given stored blob size: a stored size is trusted only
// as far as the bytes the reader still has could make (in memory an empty array's 4 stored bytes
// take a count, an offset pointer and padding, 16 bytes), and a reader of no stream reserves nothing.
template<class Root, class TransferFunction>
size_t StoredBlobReserve(TransferFunction& transfer, uint32_t size)
{
    if (!transfer.IsReading())
        return size;
    if constexpr (ReadsStoredBytes<TransferFunction>::value)
        return std::min<size_t>(size, 4 * transfer.GetCachedReader().GetBytesLeft() + sizeof(Root));
    return 0;
}

// The root under name, with allocator as the transfer's blob allocator meanwhile. A null root
// gets a default one from allocator (reserved for size first); a root that cannot be had is
// transferred as a stand-in, so the stream stays in step.
template<class Root, class TransferFunction>
void TransferStoredBlobRoot(TransferFunction& transfer, Root*& root, uint32_t size, BlobAllocator& allocator, const char* name)
{
    if (root == nullptr)
    {
        if (const size_t reserve = StoredBlobReserve<Root>(transfer, size))
            allocator.Reserve(reserve);
        root = allocator.Construct<Root>();
    }
    void* const previous = transfer.GetUserData();
    transfer.SetUserData(&allocator);
    if (root != nullptr)
        transfer.Transfer(*root, name);
    else
    {
        Root standIn;
        transfer.Transfer(standIn, name);
    }
    transfer.SetUserData(previous);
}
}
