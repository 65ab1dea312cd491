/*
 * Checks the blob layout, the stored form and the allocator against values worked out by hand.
 * Small records describe their fields once in Transfer, and the tests run that one description
 * through the blob writer, the size pass, the stored writer and the stored reader. MixedSource
 * supplies the same filled record to most of the layout tests, so the offsets, the sizes of 128
 * and 68 bytes and the values checked after reading all describe one constant.
 */
#include "Runtime/Math/Vector3.h"
#include "Runtime/kinetra/BlobTransfer.h"
#include "Runtime/kinetra/CopyBlob.h"
#include "Runtime/kinetra/Float4.h"
#include "Runtime/kinetra/TestFixtures/BlobTestSupport.h"
#include "Runtime/kinetra/TestFixtures/TestRigs.h"

#include <gtest/gtest.h>

using namespace kinetra;
using kinetra_test::LoadAt;

namespace
{
// The blob layout's worked example: a float4, a Vector3f, a null pointer, a pointer to a float, a
// three-element float array, an empty array and two 32-bit integers, after a leading tag.
struct Mixed
{
    int32_t             tag = 0;
    float4              vector;
    Vector3f            position;
    // Left null by MixedSource, to show how each form treats a pointer without a target.
    OffsetPtr<float>    none;
    OffsetPtr<float>    single;
    uint32_t            valueCount = 0;
    OffsetPtr<float>    values;
    uint32_t            emptyCount = 0;
    OffsetPtr<float>    empty;
    int32_t             first = 0;
    int32_t             second = 0;

    static const char* GetTypeString() { return "Mixed"; }
    // The calls follow the order of the members. A blob is later used in place as a Mixed, so each
    // value has to land at the offset the member has in memory.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(tag, "tag");
        transfer.Transfer(vector, "vector");
        transfer.Transfer(position, "position");
        TransferBlobPointer(transfer, none, "none");
        TransferBlobPointer(transfer, single, "single");
        // Reaches the output in the blob kinds only; in the stored form the array that follows
        // carries its own count.
        TransferBlobCount(transfer, valueCount, "valueCount");
        TransferBlobArray(transfer, values, valueCount, "values");
        TransferBlobCount(transfer, emptyCount, "emptyCount");
        TransferBlobArray(transfer, empty, emptyCount, "empty");
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// Two byte arrays: pieces of one-byte elements keep alignment 1.
struct Bytes
{
    // With 8-byte pointers, each count is followed by 4 bytes of padding before its pointer.
    uint32_t            aCount = 0;
    OffsetPtr<uint8_t>  a;
    uint32_t            bCount = 0;
    OffsetPtr<uint8_t>  b;

    static const char* GetTypeString() { return "Bytes"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobCount(transfer, aCount, "aCount");
        TransferBlobArray(transfer, a, aCount, "a");
        TransferBlobCount(transfer, bCount, "bCount");
        TransferBlobArray(transfer, b, bCount, "b");
    }
};

// The targets of root's pointers are members of the same object, so they live exactly as long as
// root and no allocator is needed to build the source.
struct MixedSource
{
    float single = 2.5f;
    float values[3] = {1.0f, -2.0f, 3.5f};
    Mixed root;
    MixedSource()
    {
        root.tag = 7;
        root.vector = float4(1, 2, 3, 4);
        root.position = Vector3f(5, 6, 7);
        root.single.Set(&single);
        root.valueCount = 3;
        root.values.Set(values);
        root.first = -11;
        root.second = 12;
    }
};

// root is not const because the same Transfer also serves reading and so takes its fields by
// mutable reference.
BlobWrite::container_type WriteBlob(Mixed& root, BuildTargetPlatform target)
{
    BlobWrite::container_type blob;
    BlobWrite writer(blob, kNoTransferInstructionFlags, target);
    writer.Transfer(root, "Base");
    return blob;
}

struct LayoutCase
{
    BuildTargetPlatform target;
    size_t pointerSize;
    // Offsets worked by hand from the alignment rules: each field at its own alignment, the root
    // rounded up to 16 (the float4), then the float piece and the array piece at 4.
    size_t none, single, values, empty, first, rootSize, singlePiece, valuesPiece, blobSize;
};

TEST(BlobLayout, MixedRecordIsLaidOutAtEachValuesAlignment)
{
    const LayoutCase cases[] = {
        // 8-byte pointers: tag 0, vector 16, position 32..44, none 48, single 56, count 64, values 72,
        // count 80, empty 88, ints 96 and 100: 104 rounded to 112; float at 112, array at 116..128.
        {kBuildNoTargetPlatform, 8, 48, 56, 72, 88, 96, 112, 112, 116, 128},
        // 4-byte pointers: none 44, single 48, count 52, values 56, count 60, empty 64, ints 68 and 72:
        // 76 rounded to 80; float at 80, array at 84..96.
        {5, 4, 44, 48, 56, 64, 68, 80, 80, 84, 96},
    };
    for (const LayoutCase& c : cases)
    {
        MixedSource source;
        const BlobWrite::container_type blob = WriteBlob(source.root, c.target);
        ASSERT_EQ(c.blobSize, blob.size()) << c.target;
        // Measures the root record alone, before any piece is added: 112 of the 128 bytes with
        // 8-byte pointers, 80 of 96 with 4-byte ones.
        const BlobSize measured = BlobSize::Measure(source.root, c.pointerSize == 8);
        EXPECT_EQ(c.rootSize, measured.GetSize());
        // The second float of vector, 4 bytes into the float4 at 16. It and the last float of
        // position at 40 come before the first pointer, so their offsets hold for both pointer
        // sizes.
        EXPECT_EQ(2.0f, LoadAt<float>(blob.data(), 20));
        EXPECT_EQ(7.0f, LoadAt<float>(blob.data(), 40));
        // Reads a pointer field at the target's width; the conditional widens the 32-bit case to
        // int64_t and keeps the sign.
        auto distance = [&](size_t at) { return c.pointerSize == 8 ? LoadAt<int64_t>(blob.data(), at) : LoadAt<int32_t>(blob.data(), at); };
        // A null pointer is written as distance 0.
        EXPECT_EQ(0, distance(c.none));
        // Distances count from the pointer field itself, not from the start of the blob: 112 - 56
        // = 56 with 8-byte pointers, 80 - 48 = 32 with 4-byte ones.
        EXPECT_EQ(int64_t(c.singlePiece) - int64_t(c.single), distance(c.single));
        EXPECT_EQ(int64_t(c.valuesPiece) - int64_t(c.values), distance(c.values));
        EXPECT_EQ(0, distance(c.empty));
        EXPECT_EQ(0u, LoadAt<uint32_t>(blob.data(), c.empty - 4));
        EXPECT_EQ(-11, LoadAt<int32_t>(blob.data(), c.first));
        EXPECT_EQ(2.5f, LoadAt<float>(blob.data(), c.singlePiece));
        // The third element, two floats into the array piece.
        EXPECT_EQ(3.5f, LoadAt<float>(blob.data(), c.valuesPiece + 8));
        // The same constant written again gives the same bytes.
        const BlobWrite::container_type again = WriteBlob(source.root, c.target);
        EXPECT_EQ(0, std::memcmp(blob.data(), again.data(), blob.size()));
    }
}

TEST(BlobLayout, OneBytePiecesAreNotPaddedToFour)
{
    uint8_t a[3] = {1, 2, 3}, b[1] = {9};
    Bytes root;
    root.aCount = 3;
    root.a.Set(a);
    root.bCount = 1;
    root.b.Set(b);
    BlobWrite::container_type blob;
    BlobWrite writer(blob, kNoTransferInstructionFlags, kBuildNoTargetPlatform);
    writer.Transfer(root, "Base");
    // Root 32 bytes (counts at 0 and 16, pointers at 8 and 24); a at 32..35, b right after at 35.
    ASSERT_EQ(36u, blob.size());
    // Distances are in bytes and may be odd: 24 for a, 11 for b. The end of the blob is not padded
    // either, as 32 + 3 + 1 gives the 36 checked above.
    EXPECT_EQ(32 - 8, LoadAt<int64_t>(blob.data(), 8));
    EXPECT_EQ(35 - 24, LoadAt<int64_t>(blob.data(), 24));
    EXPECT_EQ(9, blob[35]);
}

TEST(BlobLayout, CopiedBlobReadsTheSameAtAnotherAddress)
{
    MixedSource source;
    BlobAllocator allocator;
    size_t size = 0;
    // Here the blob is laid out for the running process, and the expected 128 bytes are those of
    // the 8-byte pointer case.
    const Mixed* copy = CopyBlob(source.root, allocator, &size);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(128u, size);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(copy) % 16);
    // Moved once more with one memory copy: every pointer still reaches its target.
    alignas(16) uint8_t moved[128];
    std::memcpy(moved, copy, size);
    for (const Mixed* blob : {copy, reinterpret_cast<const Mixed*>(moved)})
    {
        EXPECT_EQ(7, blob->tag);
        EXPECT_EQ(4.0f, blob->vector.w);
        EXPECT_TRUE(blob->none.IsNull());
        EXPECT_EQ(2.5f, *blob->single);
        ASSERT_EQ(3u, blob->valueCount);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(source.values[i], blob->values[i]);
        EXPECT_TRUE(blob->empty.IsNull());
        EXPECT_EQ(12, blob->second);
        const uint8_t* base = reinterpret_cast<const uint8_t*>(blob);
        // Equal values alone would also be found if the pointer still led to the source arrays or
        // to the first copy; the range check shows that the target lies inside the blob being
        // read.
        EXPECT_TRUE(reinterpret_cast<const uint8_t*>(blob->values.Get()) >= base &&
                    reinterpret_cast<const uint8_t*>(blob->values.Get()) < base + size);
    }
}

TEST(BlobLayout, StoredFormPutsTargetsInPlaceAndRebuildsThemFromTheAllocator)
{
    MixedSource source;
    const dynamic_array<uint8_t> bytes = kinetra_test::WriteStored<0>(source.root);
    // tag, vector (4 floats), position (3), none's default target (0.0), single, count 3 and
    // three values, count 0, two ints: 17 words.
    ASSERT_EQ(68u, bytes.size());
    // Stored fields are packed without alignment padding: tag at 0, vector at 4, position at 20,
    // then the two pointer targets at 32 and 36.
    EXPECT_EQ(0.0f, LoadAt<float>(bytes.data(), 32));
    EXPECT_EQ(2.5f, LoadAt<float>(bytes.data(), 36));
    // The count is stored directly in front of its elements: 3 at 40, the values at 44 to 55, and
    // the empty array's 0 at 56.
    EXPECT_EQ(3u, LoadAt<uint32_t>(bytes.data(), 40));
    EXPECT_EQ(0u, LoadAt<uint32_t>(bytes.data(), 56));

    BlobAllocator allocator;
    ASSERT_TRUE(allocator.Reserve(256));
    // Both pointers start null, which makes the reader construct a new target for each of them.
    Mixed read;
    EXPECT_EQ(68u, kinetra_test::ReadStored<0>(bytes, read, allocator));
    ASSERT_FALSE(read.none.IsNull());       // a stored default target
    EXPECT_EQ(2.5f, *read.single);
    ASSERT_EQ(3u, read.valueCount);
    EXPECT_EQ(-2.0f, read.values[1]);
    EXPECT_EQ(0u, read.emptyCount);
    EXPECT_TRUE(read.empty.IsNull());
    // The reserved block held all that was read: two single floats and an array of three, 20 bytes
    // in total.
    EXPECT_EQ(1u, allocator.GetBlockCount());
}

TEST(BlobAllocator, BumpsInsideTheCurrentBlockAndChainsWhenFull)
{
    BlobAllocator allocator(kMemAnimation, 64);
    EXPECT_EQ(0u, allocator.GetBlockCount());
    uint8_t* a = static_cast<uint8_t*>(allocator.Allocate(1, 1));
    uint8_t* b = static_cast<uint8_t*>(allocator.Allocate(16, 16));
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(a) % 16);    // a block's first usable byte
    // a uses one byte, and alignment then skips 15 before b, which ends at byte 32 of the block.
    EXPECT_EQ(a + 16, b);
    EXPECT_EQ(1u, allocator.GetBlockCount());
    // 32 + 40 + 3 passes the 64 usable bytes: a new block of max(64, 40 + 3).
    uint8_t* c = static_cast<uint8_t*>(allocator.Allocate(40, 4));
    EXPECT_EQ(2u, allocator.GetBlockCount());
    EXPECT_FALSE(c >= a && c < a + 64);
    // Larger than the default block: a block of its own size.
    void* big = allocator.Allocate(1000, 16);
    ASSERT_NE(nullptr, big);
    // Writes to all 1000 bytes, so the whole range has to be usable memory.
    std::memset(big, 0xAB, 1000);
    EXPECT_EQ(3u, allocator.GetBlockCount());
    // Leaves the allocator empty; the Release in its destructor then finds no block to free.
    allocator.Release();
    EXPECT_EQ(0u, allocator.GetBlockCount());
}

TEST(BlobAllocator, ReservedBlockHoldsItsWholeSize)
{
    // The default block is far smaller than the reservation, so any allocation that missed the
    // reserved block would soon raise the block count.
    BlobAllocator allocator(kMemAnimation, 32);
    ASSERT_TRUE(allocator.Reserve(1024));
    // 64 * 16 = 1024 uses the block to its last byte. That works because the first usable byte is
    // already aligned to 16 and no padding is lost.
    for (int i = 0; i < 64; ++i)
        ASSERT_NE(nullptr, allocator.Allocate(16, 16));
    EXPECT_EQ(1u, allocator.GetBlockCount());
    // Reserving nothing succeeds without adding a block.
    EXPECT_TRUE(allocator.Reserve(0));
    EXPECT_EQ(1u, allocator.GetBlockCount());
}

TEST_F(BlobLogTest, AllocatorRefusesBadAlignmentsAndHugeSizes)
{
    BlobAllocator allocator;
    // 3 is not a power of two, and 32 is one but exceeds the largest alignment of 16. Each refusal
    // logs one error, hence the 2 below.
    EXPECT_EQ(nullptr, allocator.Allocate(8, 3));
    EXPECT_EQ(nullptr, allocator.Allocate(8, 32));
    EXPECT_EQ(2u, Errors().size());
    // Refused by the size limit in Allocate, before the padding is added and could wrap.
    EXPECT_EQ(nullptr, allocator.Allocate(SIZE_MAX - 4, 16));
    // The byte count would wrap at 16 bytes an element, so ConstructArray turns the count away
    // before it multiplies.
    EXPECT_EQ(nullptr, allocator.ConstructArray<float4>(SIZE_MAX / 8));
}

TEST_F(BlobLogTest, ReadingWithoutAllocatorDropsArraysButKeepsTheStreamInStep)
{
    MixedSource source;
    const dynamic_array<uint8_t> bytes = kinetra_test::WriteStored<0>(source.root);
    ByteArrayCacheReader cache(bytes);
    // No blob allocator is handed to this reader, so the array is read into scratch storage and
    // each pointer target into a local default value.
    StreamedBinaryRead<0> reader;
    reader.GetCachedReader().InitRead(cache, 0, bytes.size());
    Mixed read;
    reader.Transfer(read, "Base");
    // Every stored byte was consumed, including those of the dropped targets and elements.
    EXPECT_EQ(bytes.size(), reader.GetCachedReader().End());
    EXPECT_EQ(0u, read.valueCount);
    EXPECT_TRUE(read.values.IsNull());
    EXPECT_TRUE(read.single.IsNull());
    EXPECT_EQ(-11, read.first);             // read in step after the dropped fields
    EXPECT_EQ(12, read.second);
    EXPECT_FALSE(Errors().empty());
}
}

namespace
{
// The same two-float record, once declared plain (arrays written with one copy) and once not.
struct PlainPair
{
    float a = 0, b = 0;
    // The only difference from FieldPair; type name, members and Transfer are the same, so a
    // difference in the bytes can only come from the way the array is written.
    static constexpr bool kBlobPlain = true;
    static const char* GetTypeString() { return "Pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
    }
};
struct FieldPair
{
    float a = 0, b = 0;
    static const char* GetTypeString() { return "Pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
    }
};
template<class Pair>
struct PairArray
{
    int32_t tag = 5;
    uint32_t count = 0;
    OffsetPtr<Pair> pairs;
    static const char* GetTypeString() { return "PairArray"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(tag, "tag");
        TransferBlobCount(transfer, count, "count");
        TransferBlobArray(transfer, pairs, count, "pairs");
    }
};

template<class Pair>
BlobWrite::container_type WritePairs(BuildTargetPlatform target, TransferInstructionFlags flags)
{
    Pair pairs[3];
    for (int i = 0; i < 3; ++i)
    {
        // Each float is different, so swapped or shifted elements would show: the pairs are (0.5,
        // -0), (1.5, -1) and (2.5, -2).
        pairs[i].a = float(i) + 0.5f;
        pairs[i].b = -float(i);
    }
    PairArray<Pair> root;
    root.count = 3;
    // The pairs are local, which is enough because the writer has copied them into blob before the
    // function returns.
    root.pairs.Set(pairs);
    BlobWrite::container_type blob;
    BlobWrite writer(blob, flags, target);
    writer.Transfer(root, "Base");
    return blob;
}

TEST(BlobLayout, PlainArraysWriteTheSameBytesAsFieldByField)
{
    // The cases vary the target and the byte order. With kConvertEndianess, the plain array has to
    // come out with the same bytes as floats written one at a time.
    const struct { BuildTargetPlatform target; TransferInstructionFlags flags; } cases[] = {
        {kBuildNoTargetPlatform, kNoTransferInstructionFlags}, {5, kNoTransferInstructionFlags}, {5, kConvertEndianess}, {19, kConvertEndianess},
    };
    for (const auto& c : cases)
    {
        const BlobWrite::container_type plain = WritePairs<PlainPair>(c.target, c.flags);
        const BlobWrite::container_type fields = WritePairs<FieldPair>(c.target, c.flags);
        // Stops on different sizes, since the memcmp below reads plain.size() bytes from both
        // blobs.
        ASSERT_EQ(fields.size(), plain.size()) << c.target;
        EXPECT_EQ(0, std::memcmp(fields.data(), plain.data(), plain.size())) << c.target;
    }
}

TEST(BlobLayout, MeasuredBlobSizeIsTheWrittenSize)
{
    MixedSource source;
    BlobAllocator allocator;
    // The human and the skeleton are made through the allocator declared above them, which
    // outlives every use in the test.
    Human* human = kinetra_test::MakeHumanoid(allocator);
    Skeleton* skeleton = kinetra_test::MakeGenericSkeleton(allocator, 33, 7);
    BlobWrite::container_type mixed, humanBlob, skeletonBlob;
    // The writer is a temporary: the bytes go into the container passed to it, which stays valid
    // after the statement.
    BlobWrite(mixed, kNoTransferInstructionFlags, kBuildNoTargetPlatform).Transfer(source.root, "Base");
    BlobWrite(humanBlob, kNoTransferInstructionFlags, kBuildNoTargetPlatform).Transfer(*human, "Base");
    BlobWrite(skeletonBlob, kNoTransferInstructionFlags, kBuildNoTargetPlatform).Transfer(*skeleton, "Base");
    // Unlike the root size checked in the layout test, this measure takes in the pieces behind the
    // pointers too, so it has to equal the size of the whole blob.
    EXPECT_EQ(mixed.size(), BlobWrite::MeasureBlob(source.root));
    EXPECT_EQ(humanBlob.size(), BlobWrite::MeasureBlob(*human));
    EXPECT_EQ(skeletonBlob.size(), BlobWrite::MeasureBlob(*skeleton));
}
}
