/*
 * Checks how a human and its records are laid out, written and read back, both as a field-by-field
 * stream and as one relocatable block of memory. The stream tests write with WriteStored,
 * sometimes edit the bytes, and read into a fresh Human whose pointer targets come from a
 * BlobAllocator. That allocator has to outlive the human that was read. Byte offsets into the
 * stream are built from the stored sizes of the fields before them, so a change to the order or
 * size of a stored field shifts them. The remaining tests cover defaults, the type tree and the
 * repair of inconsistent data.
 */
#include "Runtime/kinetra/CopyBlob.h"
#include "Runtime/kinetra/Human.h"
#include "Runtime/kinetra/TestFixtures/BlobTestSupport.h"
#include "Runtime/kinetra/TestFixtures/RecordEquality.h"
#include "Runtime/kinetra/TestFixtures/TestRigs.h"

#include <gtest/gtest.h>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
// Bytes of a default human in the streamed form: root 48, empty skeleton 12, empty pose 4, two
// hands of a count and 15 values (64 each), two zero counts (8), three static arrays of a count
// and 24 values (300), eight floats (32), three flags and one byte of padding: 536.
const size_t kDefaultHumanBytes = 48 + 12 + 4 + 64 + 64 + 8 + 300 + 32 + 4;
// Offset 64 is the left hand's count, and its first value follows at 68. It holds for an empty
// skeleton and pose; a test that stores nodes has to add their bytes.
const size_t kLeftHandAt = 48 + 12 + 4;
// Offset 200, the count of the human bone indices, behind both hands and the zero counts of the
// handles and colliders.
const size_t kBoneIndexAt = kLeftHandAt + 64 + 64 + 8;

// Returns a copy without the bytes from at up to at + count. A range that runs past the end just
// removes what is there.
dynamic_array<uint8_t> Cut(const dynamic_array<uint8_t>& bytes, size_t at, size_t count)
{
    dynamic_array<uint8_t> cut;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (i < at || i >= at + count)
            cut.push_back(bytes[i]);
    return cut;
}

// Writes in the machine's own byte order and without a bounds check, so at + 4 must lie within the
// array. memcpy works for an offset of any alignment.
void StoreWord(dynamic_array<uint8_t>& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

TEST(Human, RecordsMeasureTheStoredSizes)
{
    Hand hand;
    Handle handle;
    Collider collider;
    Human human;
    // 15 indices of 4 bytes, with no count: in memory a static array has a fixed capacity, while
    // the stream puts a count first and takes 64 bytes.
    EXPECT_EQ(60u, BlobSize::Measure(hand, false).GetSize());
    EXPECT_EQ(4u, BlobSize::Measure(hand, false).GetAlignment());
    EXPECT_EQ(64u, BlobSize::Measure(handle, false).GetSize());
    EXPECT_EQ(80u, BlobSize::Measure(collider, false).GetSize());
    EXPECT_EQ(416u, BlobSize::Measure(human, false).GetSize());
    EXPECT_EQ(448u, BlobSize::Measure(human, true).GetSize());
}

TEST(Human, DefaultState)
{
    const Human human;
    ExpectXformEqual(xform(), human.m_RootX);
    EXPECT_TRUE(human.m_Skeleton.IsNull());
    EXPECT_TRUE(human.m_LeftHand.IsNull());
    // The default masses add up to 82.5 (python3: sum of the table); python3: 12 / 82.5, 24 / 82.5,
    // 0.8 / 82.5 for Hips, Chest and LeftFoot; Jaw 0. The fractions add up to 1.
    const struct { int bone; float fraction; } masses[] = {{0, 0.14545455f}, {8, 0.29090909f}, {5, 0.0096969697f}, {23, 0.0f}};
    for (const auto& m : masses)
        EXPECT_FLOAT_EQ(m.fraction, human.m_HumanBoneMass[m.bone]);
    float sum = 0.0f;
    for (int i = 0; i < kHumanBoneCount; ++i)
    {
        EXPECT_EQ(-1, human.m_HumanBoneIndex[i]);
        EXPECT_EQ(-1, human.m_ColliderIndex[i]);
        sum += human.m_HumanBoneMass[i];
    }
    // A tolerance is needed because 24 rounded fractions are added up.
    EXPECT_NEAR(1.0f, sum, 1e-6f);
    EXPECT_EQ(1.0f, human.m_Scale);
    EXPECT_EQ(0.5f, human.m_LegTwist);
    EXPECT_EQ(0.05f, human.m_ArmStretch);
    EXPECT_EQ(0.0f, human.m_FeetSpacing);
    // Both handle fields use all bits set as their mark for none, unlike the signed index tables,
    // which use -1.
    const Handle handle;
    EXPECT_EQ(0xFFFFFFFFu, handle.m_ParentHumanIndex);
    EXPECT_EQ(0xFFFFFFFFu, handle.m_ID);
    EXPECT_EQ(1u, Collider().m_Type);
}

TEST(Human, TypeTreeNamesTheStoredFields)
{
    Human human;
    const std::string outline = TreeOutline(human);
    const char* expected[] = {
        "Base Human\n m_RootX xform\n",
        "\n m_Skeleton OffsetPtr\n  data Skeleton\n   m_Node vector\n",
        "\n m_SkeletonPose OffsetPtr\n  data SkeletonPose\n",
        "\n m_LeftHand OffsetPtr\n  data Hand\n   m_HandBoneIndex staticvector\n    Array Array\n     size int\n     data int\n",
        "\n m_Handles vector\n  Array Array\n   size int\n   data Handle\n    m_X xform\n",
        "\n m_ColliderArray vector\n  Array Array\n   size int\n   data Collider\n",
        "\n m_HumanBoneMass staticvector\n  Array Array\n   size int\n   data float\n m_ColliderIndex staticvector\n",
        "\n m_FeetSpacing float\n m_HasLeftHand bool\n m_HasRightHand bool\n m_HasTDoF bool\n",
    };
    size_t at = 0;
    for (const char* part : expected)
    {
        const size_t found = outline.find(part, at);
        ASSERT_NE(std::string::npos, found) << part;
        // The next search starts at this match, which makes the parts appear in stored order. It
        // does not start behind the match, because the newline that ends one part may also be the
        // one that begins the next.
        at = found;
    }
}

TEST(Human, HumanoidRigRoundTripsInBothByteOrders)
{
    BlobAllocator source;
    const Human* human = MakeHumanoid(source);
    for (int swap = 0; swap < 2; ++swap)
    {
        BlobAllocator allocator;
        // A fresh human and allocator for each byte order, so nothing from the first pass can
        // satisfy the second.
        Human read;
        // The transfer functions take a non-const reference for reading and writing alike, hence
        // the const_cast.
        const dynamic_array<uint8_t> bytes = swap == 0 ? WriteStored<0>(const_cast<Human&>(*human)) : WriteStored<1>(const_cast<Human&>(*human));
        EXPECT_EQ(0u, bytes.size() % 4);
        const size_t end = swap == 0 ? ReadStored<0>(bytes, read, allocator) : ReadStored<1>(bytes, read, allocator);
        // The reader's end offset equals the size, so it consumed exactly what the writer
        // produced.
        EXPECT_EQ(bytes.size(), end);
        ExpectHumansEqual(*human, read);
    }
}

TEST(Human, HumanoidRigBlobCopiesWithOneMemoryCopy)
{
    BlobAllocator source;
    const Human* human = MakeHumanoid(source);
    ASSERT_EQ(54u, human->m_Skeleton->m_Count);
    BlobAllocator destination;
    size_t size = 0;
    const Human* copy = CopyBlob(*human, destination, &size);
    ASSERT_NE(nullptr, copy);
    // The measured size is the size the writer lays out into a growing array.
    BlobWrite::container_type written;
    BlobWrite writer(written, kNoTransferInstructionFlags, kBuildNoTargetPlatform);
    writer.Transfer(const_cast<Human&>(*human), "Base");
    EXPECT_EQ(written.size(), size);
    // Comparing the raw bytes covers padding as well, so both ways of writing must fill the gaps
    // between fields alike.
    EXPECT_EQ(0, std::memcmp(written.data(), copy, size));
    ExpectHumansEqual(*human, *copy);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(copy);
    const uint8_t* x = reinterpret_cast<const uint8_t*>(copy->m_SkeletonPose->m_X.Get());
    // The pose's transforms lie inside the copied block itself, so one block holds the human
    // together with what it points to.
    EXPECT_TRUE(x >= base && x < base + size);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(x) % 16);
    // The block is moved by a plain byte copy and must still read the same, which works because
    // OffsetPtr fields hold offsets and not addresses. The 16 spare bytes leave room to reach an
    // aligned start.
    std::vector<uint8_t> moved(size + 16);
    // If the address is 8 past a multiple of 16, this adds 8. The outer remainder turns 16 into 0
    // when the address is already aligned.
    uint8_t* aligned = moved.data() + ((16 - reinterpret_cast<uintptr_t>(moved.data()) % 16) % 16);
    std::memcpy(aligned, copy, size);
    ExpectHumansEqual(*human, *reinterpret_cast<const Human*>(aligned));
}

TEST(Human, DefaultHumanStoresDefaultTargetsAndEveryHand)
{
    Human human;
    // The skeleton, pose and hand pointers are null here, yet the stream still holds a default
    // record for each, so the size is the full 536 bytes.
    const dynamic_array<uint8_t> bytes = WriteStored<0>(human);
    ASSERT_EQ(kDefaultHumanBytes, bytes.size());
    EXPECT_EQ(15u, LoadAt<uint32_t>(bytes.data(), kLeftHandAt));
    EXPECT_EQ(-1, LoadAt<int32_t>(bytes.data(), kLeftHandAt + 4));
    EXPECT_EQ(24u, LoadAt<uint32_t>(bytes.data(), kBoneIndexAt));
    BlobAllocator allocator;
    Human read;
    EXPECT_EQ(bytes.size(), ReadStored<0>(bytes, read, allocator));
    ASSERT_FALSE(read.m_LeftHand.IsNull());     // both hands are always allocated
    ASSERT_FALSE(read.m_RightHand.IsNull());
    ASSERT_FALSE(read.m_Skeleton.IsNull());
    // Reading turns the null skeleton into an allocated one with no nodes, so after a round trip
    // emptiness shows in the count and not in the pointer.
    EXPECT_EQ(0u, read.m_Skeleton->m_Count);
}

TEST(Human, ShortStoredStaticArraysFillTheFront)
{
    Human human;
    human.m_HasLeftHand = false;
    BlobAllocator source;
    // Indices outside the skeleton are dropped on reading, so 40 nodes are needed for the right
    // hand's 10 to 24 to survive.
    human.m_Skeleton.Set(MakeGenericSkeleton(source, 40));
    human.m_SkeletonPose.Set(MakeGenericPose(source, 40));
    Hand* right = source.Construct<Hand>();
    for (int f = 0; f < kHandBoneCount; ++f)
        right->m_HandBoneIndex[f] = 10 + f;
    human.m_RightHand.Set(right);
    for (int b = 0; b < kHumanBoneCount; ++b)
        human.m_HumanBoneIndex[b] = 2 * b;
    human.m_Scale = 3.0f;
    dynamic_array<uint8_t> bytes = WriteStored<0>(human);
    // The human bone indices stored with 3 values, the left hand with none (the skeleton of 40
    // nodes and its pose come first: 4 + 40 * 8 + 4 + 40 * 4 + 4 and 4 + 40 * 48 more bytes).
    const size_t rig = 40 * 8 + 40 * 4 + 40 * 48;
    // The bone indices are shortened before the left hand, because they lie behind it: cutting the
    // hand first would shift their offset by 60.
    StoreWord(bytes, kBoneIndexAt + rig, 3);
    // Keeps the count and three values, 4 + 12 bytes, and removes the other 21 * 4 = 84.
    bytes = Cut(bytes, kBoneIndexAt + rig + 4 + 12, 84);
    StoreWord(bytes, kLeftHandAt + rig, 0);
    bytes = Cut(bytes, kLeftHandAt + rig + 4, 60);
    BlobAllocator allocator;
    Human read;
    EXPECT_EQ(bytes.size(), ReadStored<0>(bytes, read, allocator));
    ASSERT_FALSE(read.m_LeftHand.IsNull());
    for (int f = 0; f < kHandBoneCount; ++f)
    {
        EXPECT_EQ(-1, read.m_LeftHand->m_HandBoneIndex[f]);
        EXPECT_EQ(10 + f, read.m_RightHand->m_HandBoneIndex[f]);
    }
    // The three stored values 0, 2 and 4 fill the front, and the remaining bones keep the default
    // -1.
    for (int b = 0; b < kHumanBoneCount; ++b)
        EXPECT_EQ(b < 3 ? 2 * b : -1, read.m_HumanBoneIndex[b]) << b;
    EXPECT_EQ(3.0f, read.m_Scale);
    EXPECT_FALSE(read.m_HasLeftHand);
}

TEST(Human, LongStoredStaticArrayIsClampedToItsCapacity)
{
    Hand hand;
    // A count of 17 followed by the values 0 to 16, two more than a hand can hold.
    dynamic_array<uint8_t> bytes = kinetra_test::Words({17});
    for (uint32_t i = 0; i < 17; ++i)
        for (uint8_t byte : kinetra_test::Words({i}))
            bytes.push_back(byte);
    // One byte behind the array that must stay unread: the reader has to stop at 72 of 73.
    bytes.push_back(0x5A);
    BlobAllocator allocator;
    EXPECT_EQ(4u + 68u, ReadStored<0>(bytes, hand, allocator));     // all 17 read, 2 dropped
    for (int f = 0; f < kHandBoneCount; ++f)
        EXPECT_EQ(f, hand.m_HandBoneIndex[f]);
}

// An older human with a few fields only.
struct FewFieldHuman
{
    // Each value differs from Human's own default for scale and leg twist, 1 and 0.5, so the test
    // can tell a value that was read from one left alone.
    float m_Scale = 2.0f;
    float m_LegTwist = 0.25f;
    bool m_HasTDoF = true;
    // Presents itself under the type name of the real record.
    static const char* GetTypeString() { return "Human"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_LegTwist, "m_LegTwist");
        transfer.Transfer(m_HasTDoF, "m_HasTDoF");
        // Pads the single bool to the stream's four-byte step.
        transfer.Align();
    }
};

TEST(Human, FieldsMissingFromTheStoredTypeTreeKeepTheirDefaults)
{
    FewFieldHuman stored;
    BlobAllocator allocator;
    Human read;
    ReadThroughTypeTree(stored, read, allocator);
    EXPECT_EQ(2.0f, read.m_Scale);
    EXPECT_EQ(0.25f, read.m_LegTwist);
    EXPECT_TRUE(read.m_HasTDoF);
    EXPECT_EQ(0.0f, read.m_FeetSpacing);
    EXPECT_EQ(0.05f, read.m_ArmStretch);
    EXPECT_TRUE(read.m_Skeleton.IsNull());          // pointer fields the tree lacks stay null
    EXPECT_TRUE(read.m_LeftHand.IsNull());
    EXPECT_EQ(-1, read.m_HumanBoneIndex[0]);
}

TEST_F(BlobLogTest, StoredIndicesOutsideTheHumansRecordsAreDropped)
{
    BlobAllocator source;
    Human* human = MakeHumanoid(source);
    human->m_HumanBoneIndex[kHumanBoneCount - 1] = 54;         // one past the 54 nodes
    human->m_ColliderIndex[3] = 3;                              // one past the 3 colliders
    // Negative, but not the -1 that means none, so it counts as an error and is replaced by -1.
    human->m_LeftHand.Get()->m_HandBoneIndex[2] = -7;
    const dynamic_array<uint8_t> bytes = WriteStored<0>(*human);
    BlobAllocator allocator;
    Human read;
    ReadStored<0>(bytes, read, allocator);
    EXPECT_EQ(-1, read.m_HumanBoneIndex[kHumanBoneCount - 1]);
    // The neighbours keep their values: bone 22 still maps to node 22, and below, left hand bone 3
    // to node 24 + 3 = 27.
    EXPECT_EQ(kHumanBoneCount - 2, read.m_HumanBoneIndex[kHumanBoneCount - 2]);
    EXPECT_EQ(-1, read.m_ColliderIndex[3]);
    EXPECT_EQ(0, read.m_ColliderIndex[0]);
    EXPECT_EQ(-1, read.m_LeftHand->m_HandBoneIndex[2]);
    EXPECT_EQ(kHumanBoneCount + 3, read.m_LeftHand->m_HandBoneIndex[3]);
    // One message for each index dropped.
    EXPECT_EQ(3u, Errors().size());
}

TEST_F(BlobLogTest, HumanWhosePoseIsShorterThanItsSkeletonLosesTheSkeleton)
{
    BlobAllocator source;
    Human* human = MakeHumanoid(source);
    // Shortens the pose only by its count, so 20 transforms are written for 54 nodes.
    human->m_SkeletonPose->m_Count = 20;
    const dynamic_array<uint8_t> bytes = WriteStored<0>(*human);
    BlobAllocator allocator;
    Human read;
    EXPECT_EQ(bytes.size(), ReadStored<0>(bytes, read, allocator));
    // The skeleton record itself remains, emptied. With no nodes left, every bone and hand index
    // is out of range and falls back to -1.
    EXPECT_EQ(0u, read.m_Skeleton->m_Count);
    EXPECT_TRUE(read.m_Skeleton->m_Node.IsNull());
    for (int b = 0; b < kHumanBoneCount; ++b)
        EXPECT_EQ(-1, read.m_HumanBoneIndex[b]);
    EXPECT_EQ(-1, read.m_RightHand->m_HandBoneIndex[0]);
    ASSERT_FALSE(Errors().empty());
    // The mismatch is reported first, which is why index 0 is the one searched.
    EXPECT_NE(std::string::npos, Errors()[0].find("reference pose of 20 transforms for a skeleton of 54 nodes"));
}
}
