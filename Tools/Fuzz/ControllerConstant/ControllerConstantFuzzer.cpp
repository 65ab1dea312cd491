// Fuzz target of a controller constant's stored form: the bytes are read in both byte orders
// and through the constant's own type tree into blob allocators of their own; a constant that
// reads whole and passes its check is written back, copied as a blob and checked again.

#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/kinetra/ControllerConstant.h"
#include "Runtime/kinetra/CopyBlob.h"

#include <cstring>

namespace
{
// Shared last step of both read paths. The order of the test matters: a constant whose read ran
// out of bounds is dropped before the validator looks at it, and one the validator refuses is
// neither written nor copied.
void CheckRead(kinetra::ControllerConstant& constant, bool whole)
{
    if (!whole || !kinetra::ValidateControllerConstant(constant))
        return;
    dynamic_array<uint8_t> written;
    ByteArrayCacheWriter sink(written);
    StreamedBinaryWrite<0> writer;
    writer.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
    writer.Transfer(constant, "Base");
    writer.GetCachedWriter().CompleteWriting();
    kinetra::BlobAllocator allocator;
    size_t size = 0;
    // A null copy is skipped. The copy is checked here, while the local allocator it was made with
    // is still alive.
    if (const kinetra::ControllerConstant* copy = kinetra::CopyBlob(constant, allocator, &size))
        kinetra::ValidateControllerConstant(*copy);
}

// kSwap picks the byte order at compile time, so each order is its own instantiation.
template<int kSwap>
void ReadStreamed(const dynamic_array<uint8_t>& bytes)
{
    // Declared before the constant, so it is destroyed after it and outlives the CheckRead call
    // below.
    kinetra::BlobAllocator allocator;
    kinetra::ControllerConstant constant;
    ByteArrayCacheReader source(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.SetUserData(&allocator);
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    reader.Transfer(constant, "Base");
    // Asked after Transfer, since only then is it known whether the fields ran past the input's
    // end.
    const bool whole = !reader.GetCachedReader().IsOutOfBounds();
    reader.GetCachedReader().End();
    CheckRead(constant, whole);
}

void ReadThroughTypeTree(const dynamic_array<uint8_t>& bytes)
{
    // Built on the first call from an empty constant and kept for the life of the process; the
    // layout does not depend on the input.
    static TypeTree* tree = [] {
        TypeTree* made = new TypeTree();
        kinetra::ControllerConstant layout;
        ProxyTransfer proxy(*made, kNoTransferInstructionFlags, nullptr, 0);
        proxy.Transfer(layout, "Base");
        return made;
    }();
    kinetra::BlobAllocator allocator;
    kinetra::ControllerConstant constant;
    ByteArrayCacheReader source(bytes);
    SafeBinaryRead reader;
    reader.SetUserData(&allocator);
    reader.Init(tree->Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault).InitRead(source, 0, bytes.size());
    reader.Transfer(constant, "Base");
    const bool whole = !reader.GetCachedReader().IsOutOfBounds();
    reader.GetCachedReader().End();
    CheckRead(constant, whole);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An input of exactly 1048576 bytes is still read; one byte more is skipped.
    if (size > (1u << 20))
        return 0;
    dynamic_array<uint8_t> bytes;
    bytes.resize_uninitialized(size);
    // An empty input may come with a null pointer, as the seeded replay's first call does, and
    // memcpy must not be given one even for zero bytes.
    if (size != 0)
        std::memcpy(bytes.data(), data, size);
    ReadStreamed<0>(bytes);
    ReadStreamed<1>(bytes);
    ReadThroughTypeTree(bytes);
    return 0;
}
