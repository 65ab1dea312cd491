/*
 * Checks avatar constants and animator memories from construction through storage and blob
 * copying. Two fixtures build a humanoid and a generic rig whose index maps are known in advance,
 * so tests compare the maps with plain lists of node numbers. Those maps come from
 * CreateAvatarConstant or from the repair and upgrade that follow a stored read. A separate record
 * writes the field names of older versions, and reading it into an AvatarConstant exercises the
 * upgrades. Records point into the allocator they were built with, so fixtures and source
 * allocators have to outlive the reads and comparisons that use them.
 */
#include "Runtime/kinetra/AvatarConstant.h"
#include "Runtime/kinetra/CopyBlob.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"
#include "Runtime/kinetra/TestFixtures/BlobTestSupport.h"
#include "Runtime/kinetra/TestFixtures/RecordEquality.h"
#include "Runtime/kinetra/TestFixtures/TestRigs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
const uint32_t kRigNodes = 60;                          // the humanoid's 54 nodes (same paths) and 6 more
const int32_t kUnmatchedHumanNode = 10;

// A humanoid avatar: its human's node 10 has a path the rig lacks.
struct HumanoidAvatar
{
    // Holds the human, the rig, the poses and the constant that refers to them, so the constant is
    // to be used only while the fixture lives.
    BlobAllocator   allocator;
    AvatarConstant* constant = nullptr;

    HumanoidAvatar()
    {
        Human* human = MakeHumanoid(allocator);
        // Has to happen before CreateAvatarConstant, which matches nodes by identifier. Changed
        // afterwards, the maps would still pair human node 10 with rig node 10.
        human->m_Skeleton->m_ID[kUnmatchedHumanNode] = 12345;
        Skeleton* rig = MakeGenericSkeleton(allocator, kRigNodes, 2);
        // The two poses are separate records, so a test can alter the default pose and leave the
        // rig's own pose intact. A null skeleton and bone -1 mean no root motion.
        constant = CreateAvatarConstant(rig, MakeGenericPose(allocator, kRigNodes), MakeGenericPose(allocator, kRigNodes), human, nullptr, -1,
                                        xform(), allocator);
    }
};

// A generic avatar whose root motion uses a skeleton of four rig nodes (paths 0, 3, 7, 77).
struct GenericAvatar
{
    BlobAllocator   allocator;
    AvatarConstant* constant = nullptr;

    // The bone is a rig node from 0 to 8, or -1 for a rig without root motion. The root-motion
    // skeleton is passed in either case, which lets a test see that the bone decides whether the
    // map is built.
    explicit GenericAvatar(int32_t bone)
    {
        Skeleton* rig = MakeGenericSkeleton(allocator, 9);
        Skeleton* motion = MakeGenericSkeleton(allocator, 4);
        // Node 0 keeps the identifier it was generated with, which is also that of the rig's node
        // 0. Nodes 1 and 2 borrow those of rig nodes 3 and 7, and 77 belongs to no rig node, so
        // the expected map is 0, 3, 7, -1.
        motion->m_ID[1] = rig->m_ID[3];
        motion->m_ID[2] = rig->m_ID[7];
        motion->m_ID[3] = 77;
        const xform boneX(float4(1, 2, 3, 0), float4(0, 0, 0, 1), float4(1, 1, 1, 1));
        constant = CreateAvatarConstant(rig, MakeGenericPose(allocator, 9), MakeGenericPose(allocator, 9), nullptr, motion, bone, boneX, allocator);
    }
};

// The size check comes first because the loop indexes both sides by count. A failed ASSERT leaves
// this helper only; the calling test goes on.
void ExpectIndices(const std::vector<int32_t>& expected, const OffsetPtr<int32_t>& indices, uint32_t count)
{
    ASSERT_EQ(expected.size(), count);
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_EQ(expected[i], indices[i]) << i;
}

// The expected rig node per human node: 54 entries, each its own number except entry 10, which is
// -1 because that node's identifier was replaced.
std::vector<int32_t> HumanoidForwardMap()
{
    std::vector<int32_t> forward;
    for (int32_t i = 0; i < int32_t(kHumanoidNodeCount); ++i)
        forward.push_back(i == kUnmatchedHumanNode ? -1 : i);
    return forward;
}

// The expected human node per rig node, 60 entries long. Entry 10 stays -1 for want of a partner,
// and so do 54 to 59, which lie beyond the humanoid's nodes.
std::vector<int32_t> HumanoidReverseMap()
{
    std::vector<int32_t> reverse(kRigNodes, -1);
    for (int32_t i = 0; i < int32_t(kHumanoidNodeCount); ++i)
        if (i != kUnmatchedHumanNode)
            reverse[i] = i;
    return reverse;
}

// Follows the skeleton, pose and human pointers of both constants without a null test, so it is
// meant for humanoid avatars that have all of them. The root-motion skeleton and its map are not
// compared; tests that need them use ExpectIndices or compare them directly.
void ExpectAvatarConstantsEqual(const AvatarConstant& a, const AvatarConstant& b)
{
    ExpectSkeletonsEqual(*a.m_AvatarSkeleton, *b.m_AvatarSkeleton);
    ExpectPosesEqual(*a.m_AvatarSkeletonPose, *b.m_AvatarSkeletonPose);
    ExpectPosesEqual(*a.m_DefaultPose, *b.m_DefaultPose);
    ExpectHumansEqual(*a.m_Human, *b.m_Human);
    // A differing count ends the comparison here, so the loop below cannot index past the shorter
    // map.
    ASSERT_EQ(a.m_HumanSkeletonIndexCount, b.m_HumanSkeletonIndexCount);
    for (uint32_t i = 0; i < a.m_HumanSkeletonIndexCount; ++i)
        EXPECT_EQ(a.m_HumanSkeletonIndexArray[i], b.m_HumanSkeletonIndexArray[i]);
    ASSERT_EQ(a.m_HumanSkeletonReverseIndexCount, b.m_HumanSkeletonReverseIndexCount);
    for (uint32_t i = 0; i < a.m_HumanSkeletonReverseIndexCount; ++i)
        EXPECT_EQ(a.m_HumanSkeletonReverseIndexArray[i], b.m_HumanSkeletonReverseIndexArray[i]);
    EXPECT_EQ(a.m_RootMotionBoneIndex, b.m_RootMotionBoneIndex);
    ExpectXformEqual(a.m_RootMotionBoneX, b.m_RootMotionBoneX);
}

// An avatar constant as older data stored it: version 1 names the rig's skeleton and pose
// "m_Skeleton" and "m_SkeletonPose" and has no reverse map and no root-motion skeleton;
// version 2 adds the root-motion skeleton; version 3 is the current layout.
struct StoredAvatarConstant
{
    // Selects both the version number written and the set of fields and names in Transfer, so it
    // has to be set before the record is written.
    int                     version = 1;
    // The pointers here borrow records owned by a test's allocator or vector; those must stay
    // alive until the read has finished.
    OffsetPtr<Skeleton>     skeleton;
    OffsetPtr<SkeletonPose> pose;
    OffsetPtr<Human>        human;
    uint32_t                forwardCount = 0;
    OffsetPtr<int32_t>      forward;
    uint32_t                reverseCount = 0;
    OffsetPtr<int32_t>      reverse;
    int32_t                 bone = -1;
    OffsetPtr<Skeleton>     motion;
    uint32_t                motionCount = 0;
    OffsetPtr<int32_t>      motionMap;

    // The same type name as the real record, so that the stored data presents itself as an
    // AvatarConstant.
    static const char* GetTypeString()              { return "AvatarConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        TransferBlobPointer(transfer, skeleton, version == 1 ? "m_Skeleton" : "m_AvatarSkeleton");
        TransferBlobPointer(transfer, pose, version == 1 ? "m_SkeletonPose" : "m_AvatarSkeletonPose");
        // One pose is stored under two names, so the rig pose and the default pose read back with
        // equal contents.
        TransferBlobPointer(transfer, pose, "m_DefaultPose");
        TransferBlobPointer(transfer, human, "m_Human");
        TransferBlobArray(transfer, forward, forwardCount, "m_HumanSkeletonIndexArray");
        // Left out below version 3, so a reader of version 2 data finds no reverse map and has to
        // build it.
        if (version >= 3)
            TransferBlobArray(transfer, reverse, reverseCount, "m_HumanSkeletonReverseIndexArray");
        transfer.Transfer(bone, "m_RootMotionBoneIndex");
        if (version >= 2)
        {
            TransferBlobPointer(transfer, motion, "m_RootMotionSkeleton");
            TransferBlobArray(transfer, motionMap, motionCount, "m_RootMotionSkeletonIndexArray");
        }
    }
};

TEST(AvatarConstant, RecordsMeasureTheirSizes)
{
    AvatarConstant constant;
    // The eleven four-byte members before m_RootMotionBoneX take 44 bytes, padded to 48 because an
    // xform is aligned to 16. The xform's three float4 add 48, and the last four members add 16,
    // which gives 112.
    EXPECT_EQ(112u, BlobSize::Measure(constant, false).GetSize());
    EXPECT_EQ(16u, BlobSize::Measure(constant, false).GetAlignment());
    AvatarMemory memory;
    // The first xform takes 48 bytes, and the weight and two bytes reach 54, padded to 64. Two
    // more xforms and the pivot then give 64 + 48 + 48 + 16 = 176.
    EXPECT_EQ(176u, BlobSize::Measure(memory, false).GetSize());
    EXPECT_EQ(16u, BlobSize::Measure(memory, false).GetAlignment());
}

TEST(AvatarConstant, DefaultStates)
{
    const AvatarConstant constant;
    EXPECT_TRUE(constant.m_AvatarSkeleton.IsNull());
    EXPECT_TRUE(constant.m_Human.IsNull());
    EXPECT_EQ(-1, constant.m_RootMotionBoneIndex);
    ExpectXformEqual(xform(), constant.m_RootMotionBoneX);
    BlobAllocator allocator;
    const AvatarMemory* memory = CreateAvatarMemory(allocator);
    ASSERT_NE(nullptr, memory);
    ExpectXformEqual(xform(), memory->m_LeftFootX);
    ExpectFloat4Equal(float4(0, 0, 0, 0), memory->m_Pivot);
    EXPECT_EQ(0.5f, memory->m_PivotWeight);
    EXPECT_TRUE(memory->m_FirstEval);
    EXPECT_FALSE(memory->m_SkeletonPoseOutputReady);
    size_t size = 0;
    // The copy goes into the same allocator as its source, so both records live side by side.
    const AvatarMemory* copy = CopyBlob(*memory, allocator, &size);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(176u, size);
    EXPECT_TRUE(copy->m_FirstEval);
}

// The recorder reads a memory's blob copy as the record itself: each field, set to a value of its
// own, reads back the same from the copy.
TEST(AvatarConstant, AMemorysBlobCopyReadsAsTheRecord)
{
    AvatarMemory memory;
    // The rotations have unit length, since 0.6 and 0.8 squared add up to 1. No two fields of the
    // same type share a value, so fields swapped in the copy would show up.
    memory.m_AvatarX = xform(float4(1, 2, 3, 0), float4(0, 0, 0.6f, 0.8f), float4(4, 5, 6, 1));
    memory.m_PivotWeight = 0.25f;
    memory.m_FirstEval = false;
    memory.m_SkeletonPoseOutputReady = true;
    memory.m_LeftFootX = xform(float4(7, 8, 9, 0), float4(0, 0.6f, 0, 0.8f), float4(2, 2, 2, 1));
    memory.m_RightFootX = xform(float4(-7, 8, 9, 0), float4(0.6f, 0, 0, 0.8f), float4(3, 3, 3, 1));
    memory.m_Pivot = float4(10, 11, 12, 13);
    BlobAllocator allocator;
    size_t size = 0;
    const AvatarMemory* copy = CopyBlob(memory, allocator, &size);
    ASSERT_NE(nullptr, copy);
    // Equal sizes mean that the blob layout includes the padding the compiler puts after the two
    // bytes, without which the fields behind it would be read at the wrong offsets.
    EXPECT_EQ(sizeof(AvatarMemory), size);
    ExpectXformEqual(memory.m_AvatarX, copy->m_AvatarX);
    EXPECT_EQ(0.25f, copy->m_PivotWeight);
    EXPECT_FALSE(copy->m_FirstEval);
    EXPECT_TRUE(copy->m_SkeletonPoseOutputReady);
    ExpectXformEqual(memory.m_LeftFootX, copy->m_LeftFootX);
    ExpectXformEqual(memory.m_RightFootX, copy->m_RightFootX);
    ExpectFloat4Equal(float4(10, 11, 12, 13), copy->m_Pivot);
}

TEST(AvatarConstant, TypeTreeNamesTheStoredFieldsAtVersion3)
{
    AvatarConstant constant;
    TypeTree tree;
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    proxy.Transfer(constant, "Base");
    EXPECT_EQ(3, tree.Root().GetNode().m_Version);
    const std::string outline = TreeOutline(constant);
    // Some parts run across two neighbouring fields on purpose. The forward map is followed
    // directly by the reverse map, which shows that m_HumanSkeletonReverseIndexCount is no field
    // of its own in the type tree; the array's size stands for it.
    const char* expected[] = {
        "Base AvatarConstant\n m_AvatarSkeleton OffsetPtr\n  data Skeleton\n",
        "\n m_AvatarSkeletonPose OffsetPtr\n  data SkeletonPose\n",
        "\n m_DefaultPose OffsetPtr\n  data SkeletonPose\n",
        "\n m_SkeletonNameIDArray vector\n  Array Array\n   size int\n   data unsigned int\n m_Human OffsetPtr\n  data Human\n",
        "\n m_HumanSkeletonIndexArray vector\n  Array Array\n   size int\n   data int\n m_HumanSkeletonReverseIndexArray vector\n",
        "\n m_RootMotionBoneIndex int\n m_RootMotionBoneX xform\n",
        "\n m_RootMotionSkeleton OffsetPtr\n  data Skeleton\n",
        "\n m_RootMotionSkeletonPose OffsetPtr\n  data SkeletonPose\n",
        "\n m_RootMotionSkeletonIndexArray vector\n  Array Array\n   size int\n   data int\n",
    };
    size_t at = 0;
    for (const char* part : expected)
    {
        const size_t found = outline.find(part, at);
        ASSERT_NE(std::string::npos, found) << part;
        // The search resumes at the start of the match, not behind it. One part ends with the
        // newline that the next may begin with, as "data Skeleton" and "m_AvatarSkeletonPose" do,
        // and skipping past it would miss that part.
        at = found;
    }
}

TEST(AvatarConstant, HumanMapsMatchNodesByIdentifier)
{
    HumanoidAvatar avatar;
    ASSERT_NE(nullptr, avatar.constant);
    ExpectIndices(HumanoidForwardMap(), avatar.constant->m_HumanSkeletonIndexArray, avatar.constant->m_HumanSkeletonIndexCount);
    ExpectIndices(HumanoidReverseMap(), avatar.constant->m_HumanSkeletonReverseIndexArray, avatar.constant->m_HumanSkeletonReverseIndexCount);
    // No root-motion skeleton was given, so this map stays empty beside the two human maps.
    EXPECT_EQ(0u, avatar.constant->m_RootMotionSkeletonIndexCount);
}

TEST(AvatarConstant, GenericRigMapsItsRootMotionSkeletonOnlyWithABone)
{
    // A root-motion skeleton is present here too, yet without a bone no map is built for it: the
    // count is 0 and the pointer null.
    GenericAvatar without(-1);
    EXPECT_EQ(0u, without.constant->m_RootMotionSkeletonIndexCount);
    EXPECT_TRUE(without.constant->m_RootMotionSkeletonIndexArray.IsNull());
    GenericAvatar with(3);
    ExpectIndices({0, 3, 7, -1}, with.constant->m_RootMotionSkeletonIndexArray, with.constant->m_RootMotionSkeletonIndexCount);
    // With a null human the forward map is left empty, not filled with -1.
    EXPECT_EQ(0u, with.constant->m_HumanSkeletonIndexCount);
    EXPECT_EQ(3, with.constant->m_RootMotionBoneIndex);
    ExpectFloat4Equal(float4(1, 2, 3, 0), with.constant->m_RootMotionBoneX.t);
}

TEST(AvatarConstant, HumanoidRoundTripsInBothByteOrders)
{
    HumanoidAvatar avatar;
    for (int swap = 0; swap < 2; ++swap)
    {
        // A fresh allocator and record per pass, so the second byte order cannot pass on data left
        // by the first.
        BlobAllocator allocator;
        AvatarConstant read;
        const dynamic_array<uint8_t> bytes = swap == 0 ? WriteStored<0>(*avatar.constant) : WriteStored<1>(*avatar.constant);
        // Transfer ends with an Align, so the length is a multiple of four even after the arrays.
        EXPECT_EQ(0u, bytes.size() % 4);
        // The reader returns how many bytes it consumed. Equality with the length written shows
        // that both directions walk the same fields.
        EXPECT_EQ(bytes.size(), swap == 0 ? ReadStored<0>(bytes, read, allocator) : ReadStored<1>(bytes, read, allocator));
        ExpectAvatarConstantsEqual(*avatar.constant, read);
    }
}

TEST(AvatarConstant, GenericAvatarReadsBackWithAnEmptyHuman)
{
    GenericAvatar avatar(3);
    BlobAllocator allocator;
    AvatarConstant read;
    const dynamic_array<uint8_t> bytes = WriteStored<0>(*avatar.constant);
    EXPECT_EQ(bytes.size(), ReadStored<0>(bytes, read, allocator));
    ASSERT_FALSE(read.m_Human.IsNull());                // a null pointer is stored as a default target
    ASSERT_FALSE(read.m_Human->m_Skeleton.IsNull());
    EXPECT_EQ(0u, read.m_Human->m_Skeleton->m_Count);
    // The human now exists but its skeleton has no nodes, and the read does not give such a rig a
    // reverse map.
    EXPECT_EQ(0u, read.m_HumanSkeletonReverseIndexCount);
    ExpectIndices({0, 3, 7, -1}, read.m_RootMotionSkeletonIndexArray, read.m_RootMotionSkeletonIndexCount);
}

TEST(AvatarConstant, BlobCopiesWithOneMemoryCopy)
{
    HumanoidAvatar avatar;
    BlobAllocator destination;
    size_t size = 0;
    const AvatarConstant* copy = CopyBlob(*avatar.constant, destination, &size);
    ASSERT_NE(nullptr, copy);
    // The human is checked as well as the root, because it too has to keep its 16-byte alignment
    // inside the copied block.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(copy) % 16);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(copy->m_Human.Get()) % 16);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(copy);
    const uint8_t* reverse = reinterpret_cast<const uint8_t*>(copy->m_HumanSkeletonReverseIndexArray.Get());
    // The array lies between the copy's start and start + size, so the copied pointer leads into
    // the new block and not back to the source.
    EXPECT_TRUE(reverse >= base && reverse < base + size);
    ExpectAvatarConstantsEqual(*avatar.constant, *copy);
}

TEST(AvatarConstant, Version1GainsARootMotionCopyOfTheRigAndReadsOldNames)
{
    BlobAllocator source;
    StoredAvatarConstant stored;
    Skeleton* rig = MakeGenericSkeleton(source, 5, 1);
    stored.skeleton.Set(rig);
    stored.pose.Set(MakeGenericPose(source, 5));
    // Node 2 lies within the five nodes of the rig, so the range check on reading has no reason to
    // reset it to -1.
    stored.bone = 2;
    BlobAllocator allocator;
    AvatarConstant read;
    ReadThroughTypeTree(stored, read, allocator);
    ASSERT_FALSE(read.m_AvatarSkeleton.IsNull());
    ExpectSkeletonsEqual(*rig, *read.m_AvatarSkeleton);       // "m_Skeleton" read as m_AvatarSkeleton
    ExpectPosesEqual(*stored.pose, *read.m_AvatarSkeletonPose);
    ASSERT_FALSE(read.m_RootMotionSkeleton.IsNull());
    ExpectSkeletonsEqual(*rig, *read.m_RootMotionSkeleton);
    ExpectPosesEqual(*stored.pose, *read.m_RootMotionSkeletonPose);
    // The added skeleton has the rig's own identifiers, so matching them gives the identity map of
    // five entries.
    ExpectIndices({0, 1, 2, 3, 4}, read.m_RootMotionSkeletonIndexArray, read.m_RootMotionSkeletonIndexCount);
}

// The humanoid stored at a version, with its forward map and, at version 3, a reverse map that
// maps nothing.
void ReadStoredHumanoid(int version, AvatarConstant& read, BlobAllocator& allocator)
{
    // This avatar ends with the function. What the caller keeps in read has to come from the
    // caller's allocator, not from here.
    HumanoidAvatar avatar;
    StoredAvatarConstant stored;
    stored.version = version;
    stored.skeleton.Set(avatar.constant->m_AvatarSkeleton.Get());
    stored.pose.Set(avatar.constant->m_AvatarSkeletonPose.Get());
    stored.human.Set(avatar.constant->m_Human.Get());
    stored.forward.Set(avatar.constant->m_HumanSkeletonIndexArray.Get());
    stored.forwardCount = avatar.constant->m_HumanSkeletonIndexCount;
    // Right in length, and -1 is a permitted entry, so the check on reading finds nothing to
    // rebuild. A map that differs from what a rebuild would give is what lets the test tell
    // keeping from rebuilding. At version 2 it is not written at all.
    std::vector<int32_t> nothing(kRigNodes, -1);
    stored.reverse.Set(nothing.data());
    stored.reverseCount = kRigNodes;
    ReadThroughTypeTree(stored, read, allocator);
}

TEST(AvatarConstant, Version2GainsTheReverseMapAndVersion3KeepsItsOwn)
{
    BlobAllocator allocator2, allocator3;
    AvatarConstant read2, read3;
    ReadStoredHumanoid(2, read2, allocator2);
    // The stored map of -1 was skipped at version 2, so these entries can only have been built on
    // reading.
    ExpectIndices(HumanoidReverseMap(), read2.m_HumanSkeletonReverseIndexArray, read2.m_HumanSkeletonReverseIndexCount);
    ReadStoredHumanoid(3, read3, allocator3);
    ExpectIndices(std::vector<int32_t>(kRigNodes, -1), read3.m_HumanSkeletonReverseIndexArray, read3.m_HumanSkeletonReverseIndexCount);
    ExpectIndices(HumanoidForwardMap(), read3.m_HumanSkeletonIndexArray, read3.m_HumanSkeletonIndexCount);
}

TEST_F(BlobLogTest, StoredMapsThatDoNotFitTheirSkeletonsAreRebuilt)
{
    // The three values are spoiled after construction, so the faulty data reaches the reader as
    // stored bytes. Valid rig nodes are 0 to 59, which puts both 5000 and 61 outside.
    HumanoidAvatar avatar;
    avatar.constant->m_HumanSkeletonIndexArray[3] = 5000;       // outside the rig
    avatar.constant->m_HumanSkeletonReverseIndexCount = 7;      // too short for the rig
    avatar.constant->m_RootMotionBoneIndex = 61;
    BlobAllocator allocator;
    AvatarConstant read;
    const dynamic_array<uint8_t> bytes = WriteStored<0>(*avatar.constant);
    ReadStored<0>(bytes, read, allocator);
    // The whole map is rebuilt, not just entry 3, and the legitimate -1 at entry 10 comes out
    // again.
    ExpectIndices(HumanoidForwardMap(), read.m_HumanSkeletonIndexArray, read.m_HumanSkeletonIndexCount);
    ExpectIndices(HumanoidReverseMap(), read.m_HumanSkeletonReverseIndexArray, read.m_HumanSkeletonReverseIndexCount);
    EXPECT_EQ(-1, read.m_RootMotionBoneIndex);
    // The messages give the stored count and the count it was held against: 54 of 54 fails on an
    // entry's value, 7 of 60 on the length. One line per problem, however many nodes it affects.
    EXPECT_EQ(1u, ConsoleLinesContaining("Avatar human skeleton map of 54 entries does not fit its 54 nodes"));
    EXPECT_EQ(1u, ConsoleLinesContaining("Avatar reverse human skeleton map of 7 entries does not fit its 60 nodes"));
    EXPECT_EQ(1u, ConsoleLinesContaining("Avatar root-motion bone 61 of 60 nodes"));
}

TEST_F(BlobLogTest, StoredRigPoseShorterThanTheRigLeavesTheRigEmpty)
{
    HumanoidAvatar avatar;
    // Only the default pose is cut to 20 transforms; the rig's own pose still has 60. One short
    // pose is enough to empty the rig.
    avatar.constant->m_DefaultPose->m_Count = 20;
    BlobAllocator allocator;
    AvatarConstant read;
    const dynamic_array<uint8_t> bytes = WriteStored<0>(*avatar.constant);
    ReadStored<0>(bytes, read, allocator);
    // The skeleton pointer stays valid and its count becomes 0, so code that loops over the nodes
    // does nothing.
    EXPECT_EQ(0u, read.m_AvatarSkeleton->m_Count);
    EXPECT_EQ(1u, ConsoleLinesContaining("Avatar pose of 20 transforms for a skeleton of 60 nodes"));
}
}
