/*
 * Writes small structures into blobs and compares sizes, offsets and bytes with layouts worked out
 * by hand. Write turns a BlobRoot into a blob and Load reads a value back at a byte offset, so
 * most checks look at the raw bytes. A stored pointer is the distance from its own field to the
 * pointee. Changing a structure's fields or the order in its Transfer shifts the expected numbers.
 */
#include "Runtime/Serialize/BlobWrite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The alignas makes BlobSize report alignment 16, where the four floats alone would give 4.
struct alignas(16) Float4
{
    float v[4];
    static const char* GetTypeString() { return "float4"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        for (float& f : v)
            transfer.Transfer(f, "v");
    }
};

// With 8-byte pointers this takes 48 bytes, with pointers at 8, 24 and 40. With 4-byte pointers it
// takes 28, with pointers at 8, 16 and 24. The member order matches Transfer, which lets a native
// blob be read in place as a BlobRoot.
struct BlobRoot
{
    int32_t a = 0;
    int32_t b = 0;
    OffsetPtr<int32_t> single;
    uint32_t count = 0;
    OffsetPtr<float> values;
    uint32_t otherCount = 0;
    OffsetPtr<float> otherValues;

    static const char* GetTypeString() { return "BlobRoot"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(single, "single");
        transfer.Transfer(count, "count");
        transfer.TransferOffsetPtrArray(values, count, "values");
        transfer.Transfer(otherCount, "otherCount");
        transfer.TransferOffsetPtrArray(otherValues, otherCount, "otherValues");
    }
};

// The tag and the four pads fill 20 bytes, so a 4-byte pointer lands at 20 and the root ends at
// 24, off a 16-byte boundary. That forces a gap before the vector.
struct VectorRoot
{
    int32_t tag = 0;
    int32_t pad[4] = {};
    OffsetPtr<Float4> vector;
    static const char* GetTypeString() { return "VectorRoot"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(tag, "tag");
        for (int32_t& p : pad)
            transfer.Transfer(p, "pad");
        transfer.Transfer(vector, "vector");
    }
};

// Makes a new writer per blob, because a writer serves one root: only its first Transfer opens the
// root's piece.
BlobWrite::container_type Write(BlobRoot& root, BuildTargetPlatform target = kBuildNoTargetPlatform, TransferInstructionFlags flags = kNoTransferInstructionFlags, bool reduce = false)
{
    BlobWrite::container_type blob;
    BlobWrite writer(blob, flags, target);
    writer.SetReduceCopy(reduce);
    writer.Transfer(root, "Base");
    return blob;
}

// Copying with memcpy means the offset need not be aligned for T, but offset + sizeof(T) must lie
// within the blob.
template<class T>
T Load(const BlobWrite::container_type& blob, size_t offset)
{
    T value;
    std::memcpy(&value, blob.data() + offset, sizeof(T));
    return value;
}

TEST(BlobWrite, NullPointersAndEmptyArraysAreZeroAndPushNothing)
{
    BlobRoot root;
    root.a = 1;
    float ignored[2] = {5, 6};
    root.values.Set(ignored);   // count 0: treated as null whatever it holds
    const BlobWrite::container_type blob = Write(root);
    // a, b, single (8), count, values (8 at 24), otherCount, otherValues (8 at 40)
    ASSERT_EQ(48u, blob.size());
    EXPECT_EQ(0, Load<int64_t>(blob, 8));
    EXPECT_EQ(0, Load<int64_t>(blob, 24));
    EXPECT_EQ(0, Load<int64_t>(blob, 40));
}

TEST(BlobWrite, NativeBlobsAreDeepCopiesUsableAtAnyAddress)
{
    // The source's pointees live in other allocations: 64-bit distances reach them.
    std::vector<float> values{1.5f, 2.5f, 3.5f};
    std::vector<int32_t> single{42};
    BlobRoot root;
    root.a = 7;
    root.single.Set(single.data());
    root.count = 3;
    root.values.Set(values.data());
    const BlobWrite::container_type blob = Write(root);
    EXPECT_EQ(40, Load<int64_t>(blob, 8));      // pointer at 8, its int pushed after the 48-byte root
    EXPECT_EQ(42, Load<int32_t>(blob, 48));

    // Moves the bytes to another allocation: distances stay right as long as root and pointees
    // move together. Reading through the cast also needs the blob's pointer size and byte order to
    // be this machine's, which holds for a blob written without a target.
    dynamic_array<uint8_t, 16> copy;
    copy.assign(blob.begin(), blob.end());
    const BlobRoot& loaded = *reinterpret_cast<const BlobRoot*>(copy.data());
    EXPECT_EQ(7, loaded.a);
    EXPECT_EQ(42, *loaded.single);
    ASSERT_EQ(3u, loaded.count);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(values[i], loaded.values[i]);
    EXPECT_TRUE(loaded.otherValues.IsNull());
}

TEST(BlobWrite, ThirtyTwoBitTargetsGetFourBytePointers)
{
    std::vector<int32_t> single{9};
    BlobRoot root;
    root.single.Set(single.data());
    for (BuildTargetPlatform target : std::vector<BuildTargetPlatform>{19, 24, 25, kBuildNoTargetPlatform})
        EXPECT_EQ(52u, Write(root, target).size()) << target;   // 48-byte root and the int at 48
    const BlobWrite::container_type narrow = Write(root, 5);
    // a, b, single (4 at 8), count, values (4), otherCount, otherValues (4): 28 bytes, the int at 28
    ASSERT_EQ(32u, narrow.size());
    // The int at 28 less the pointer's own place at 8 gives 20.
    EXPECT_EQ(20, Load<int32_t>(narrow, 8));
    EXPECT_EQ(9, Load<int32_t>(narrow, 28));
}

TEST(BlobWrite, SixteenByteDataStartsAtTheNextMultipleOfSixteen)
{
    Float4 vector = {{1, 2, 3, 4}};
    VectorRoot root;
    root.tag = -1;
    root.vector.Set(&vector);
    BlobWrite::container_type blob;
    BlobWrite writer(blob, kNoTransferInstructionFlags, 5);  // 4-byte pointers: the root is 24 bytes
    writer.Transfer(root, "Base");
    // The 24-byte root, 8 bytes of gap and the 16-byte vector at 32 make 48.
    ASSERT_EQ(48u, blob.size());
    EXPECT_EQ(32 - 20, Load<int32_t>(blob, 20));
    // The output grows uninitialised, so these zeros come from the fill in Push.
    for (size_t i = 24; i < 32; ++i)
        EXPECT_EQ(0, blob[i]) << i;
    EXPECT_EQ(4.f, Load<float>(blob, 44));
}

TEST(BlobWrite, ReduceCopyFoldsEqualArraysIntoOne)
{
    // Two separate allocations with equal contents: folding compares the written bytes, not the
    // source addresses.
    std::vector<float> first{1, 2, 3}, second{1, 2, 3};
    BlobRoot root;
    root.count = 3;
    root.values.Set(first.data());
    root.otherCount = 3;
    root.otherValues.Set(second.data());
    const BlobWrite::container_type plain = Write(root);
    const BlobWrite::container_type folded = Write(root, kBuildNoTargetPlatform, kNoTransferInstructionFlags, true);
    // The second array's 12 bytes are cut off. The pointer at 24 holds 24 and the one at 40 is
    // rewritten from 20 to 8, so both reach 48.
    EXPECT_EQ(plain.size() - 12, folded.size());
    const int64_t firstTarget = 24 + Load<int64_t>(folded, 24);
    const int64_t secondTarget = 40 + Load<int64_t>(folded, 40);
    EXPECT_EQ(firstTarget, secondTarget);
    EXPECT_EQ(3.f, Load<float>(folded, size_t(firstTarget) + 8));
}

TEST(BlobWrite, SwappingReversesValuesAndOffsets)
{
    std::vector<int32_t> single{0x01020304};
    BlobRoot root;
    root.a = 0x11223344;
    root.single.Set(single.data());
    const BlobWrite::container_type blob = Write(root, 5, kConvertEndianess);
    EXPECT_EQ(0x44332211, Load<int32_t>(blob, 0));
    // Offsets are swapped like values: the distance 28 - 8 = 20 is computed first and then
    // reversed as four bytes.
    EXPECT_EQ(int32_t(__builtin_bswap32(20)), Load<int32_t>(blob, 8));
    EXPECT_EQ(0x04030201, Load<int32_t>(blob, 28));
    const BlobWrite::container_type wide = Write(root, 19, kConvertEndianess);
    // With 8-byte pointers the int follows the 48-byte root, so the distance is 48 - 8 = 40,
    // reversed over eight bytes.
    EXPECT_EQ(int64_t(__builtin_bswap64(40)), Load<int64_t>(wide, 8));
}

TEST(BlobWrite, TargetQueries)
{
    BlobWrite::container_type blob;
    // Target 13 is above zero, so it counts as a player platform, but it is not among the targets
    // with 64-bit offset pointers.
    BlobWrite android(blob, kNeedsInstanceIDRemapping, 13);
    EXPECT_TRUE(android.IsBuildingTargetPlatform(kBuildAnyPlayerPlatform));
    EXPECT_TRUE(android.IsBuildingTargetPlatform(13));
    EXPECT_FALSE(android.IsBuildingTargetPlatform(5));
    EXPECT_TRUE(android.NeedsInstanceIDRemapping());
    EXPECT_FALSE(android.Use64BitOffsetPtr());
    BlobWrite native(blob, kNoTransferInstructionFlags, kBuildNoTargetPlatform);
    EXPECT_FALSE(native.IsBuildingTargetPlatform(kBuildAnyPlayerPlatform));
    // True when the blob's pointers are as wide as this machine's; a writer without a target uses
    // 8 bytes, so this expects a 64-bit build.
    EXPECT_TRUE(native.AllowDataLayoutValidation());
    EXPECT_EQ(32u, BlobWrite::AlignAddress(20, 16));
    EXPECT_EQ(16u, BlobWrite::AlignAddress(16, 16));
}
}
