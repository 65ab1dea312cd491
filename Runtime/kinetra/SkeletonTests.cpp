/*
 * Checks how skeletons and poses are stored: record sizes, defaults, type trees, the streamed
 * words in both byte orders, and blob copies that can be moved in memory. Small cases are compared
 * with hand-written words; larger generic rigs are written, read back and compared record by
 * record. The refusal tests feed the reader streams that break a skeleton's rules and expect an
 * empty skeleton, a logged error and the whole input consumed. The structs in the middle imitate
 * stored types with fewer fields, to show that the absent ones get their defaults.
 */
#include "Runtime/kinetra/CopyBlob.h"
#include "Runtime/kinetra/Skeleton.h"
#include "Runtime/kinetra/TestFixtures/BlobTestSupport.h"
#include "Runtime/kinetra/TestFixtures/RecordEquality.h"
#include "Runtime/kinetra/TestFixtures/TestRigs.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
TEST(Skeleton, RecordsMeasureTheirSizesInBothPointerWidths)
{
    Node node;
    Skeleton skeleton;
    SkeletonPose pose;
    Limit limit;
    Axes axes;
    // Sizes with 4-byte and with 8-byte pointers. Skeleton has two counts and three pointers: 5 *
    // 4 = 20 narrow, and 5 * 8 = 40 wide, as each count is padded to 8. Axes has five float4 (80
    // bytes) and two 4-byte fields, 88 in all, rounded up to 96 by its 16-byte alignment. Node and
    // Limit hold no pointers, so their two sizes are equal.
    const struct { size_t narrow, wide, measuredNarrow, measuredWide; } cases[] = {
        {8, 8, BlobSize::Measure(node, false).GetSize(), BlobSize::Measure(node, true).GetSize()},
        {20, 40, BlobSize::Measure(skeleton, false).GetSize(), BlobSize::Measure(skeleton, true).GetSize()},
        {8, 16, BlobSize::Measure(pose, false).GetSize(), BlobSize::Measure(pose, true).GetSize()},
        {32, 32, BlobSize::Measure(limit, false).GetSize(), BlobSize::Measure(limit, true).GetSize()},
        {96, 96, BlobSize::Measure(axes, false).GetSize(), BlobSize::Measure(axes, true).GetSize()},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.narrow, c.measuredNarrow);
        EXPECT_EQ(c.wide, c.measuredWide);
    }
    EXPECT_EQ(16u, BlobSize::Measure(axes, true).GetAlignment());
}

TEST(Skeleton, DefaultStates)
{
    const Node node;
    EXPECT_EQ(-1, node.m_ParentId);
    EXPECT_EQ(-1, node.m_AxesId);
    const Axes axes;
    ExpectFloat4Equal(float4(0, 0, 0, 1), axes.m_PreQ);
    ExpectFloat4Equal(float4(0, 0, 0, 1), axes.m_PostQ);
    ExpectFloat4Equal(float4(1, 1, 1, 1), axes.m_Sgn);
    // The default minimum 1 lies above the default maximum -1, so code that reads a limit cannot
    // take m_Min <= m_Max for granted.
    ExpectFloat4Equal(float4(1, 1, 1, 1), axes.m_Limit.m_Min);
    ExpectFloat4Equal(float4(-1, -1, -1, -1), axes.m_Limit.m_Max);
    EXPECT_EQ(1.0f, axes.m_Length);
    EXPECT_EQ(3u, axes.m_Type);
    const xform x;
    ExpectFloat4Equal(float4(0, 0, 0, 0), x.t);
    ExpectFloat4Equal(float4(0, 0, 0, 1), x.q);
    ExpectFloat4Equal(float4(1, 1, 1, 1), x.s);
}

TEST(Skeleton, TypeTreesNameTheStoredFields)
{
    Skeleton skeleton;
    // Each leading space is one nesting level. The node and axes counts appear only as the size
    // entries of the arrays, not as fields of their own. Renaming or reordering a transferred
    // field changes this text.
    EXPECT_EQ("Base Skeleton\n"
              " m_Node vector\n  Array Array\n   size int\n   data Node\n    m_ParentId int\n    m_AxesId int\n"
              " m_ID vector\n  Array Array\n   size int\n   data unsigned int\n"
              " m_AxesArray vector\n  Array Array\n   size int\n   data Axes\n"
              "    m_PreQ float4\n     x float\n     y float\n     z float\n     w float\n"
              "    m_PostQ float4\n     x float\n     y float\n     z float\n     w float\n"
              "    m_Sgn float4\n     x float\n     y float\n     z float\n     w float\n"
              "    m_Limit Limit\n     m_Min float4\n      x float\n      y float\n      z float\n      w float\n"
              "     m_Max float4\n      x float\n      y float\n      z float\n      w float\n"
              "    m_Length float\n    m_Type unsigned int\n",
              TreeOutline(skeleton));
    SkeletonPose pose;
    EXPECT_EQ("Base SkeletonPose\n m_X vector\n  Array Array\n   size int\n   data xform\n"
              "    t float4\n     x float\n     y float\n     z float\n     w float\n"
              "    q float4\n     x float\n     y float\n     z float\n     w float\n"
              "    s float4\n     x float\n     y float\n     z float\n     w float\n",
              TreeOutline(pose));
}

TEST(Skeleton, StreamedFormIsCountsAndElementsInPlace)
{
    BlobAllocator allocator;
    Skeleton* skeleton = MakeGenericSkeleton(allocator, 2, 1);
    // The template argument 0 writes in the host's byte order; the round-trip test below uses 1
    // for the swapped order.
    const dynamic_array<uint8_t> bytes = WriteStored<0>(*skeleton);
    const uint32_t id0 = ComputeStringCRC32("Root/Node0"), id1 = ComputeStringCRC32("Root/Node1");
    // Node count 2, nodes (-1, 0) and (0, -1); identifier count 2 and the identifiers; axes count 1,
    // then the axes: pre (0, 0, 0.6, 0.8), post identity, sign ones, min (-1, -1, -2, 0),
    // max (0, 1, 2, 0), length 0.1, type 0.
    const dynamic_array<uint8_t> expected = Words({
        2, 0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 2, id0, id1, 1,
        0, 0, FloatBits(0.6f), FloatBits(0.8f), 0, 0, 0, FloatBits(1), FloatBits(1), FloatBits(1), FloatBits(1), FloatBits(1),
        FloatBits(-1), FloatBits(-1), FloatBits(-2), 0, 0, FloatBits(1), FloatBits(2), 0, FloatBits(0.1f), 0});
    // Counts, nodes and identifiers take 9 words and the axes 22, so 31 words or 124 bytes. The
    // axes need 88 bytes here against 96 in memory, as the stream has no padding at the end of the
    // record. A size mismatch must end the test, because the loop loads from both arrays.
    ASSERT_EQ(expected.size(), bytes.size());
    for (size_t i = 0; i < bytes.size(); i += 4)
        EXPECT_EQ(LoadAt<uint32_t>(expected.data(), i), LoadAt<uint32_t>(bytes.data(), i)) << "word " << i / 4;
}

TEST(Skeleton, SkeletonsAndPosesRoundTripInBothByteOrders)
{
    BlobAllocator source;
    const Skeleton* skeleton = MakeGenericSkeleton(source, 54, 30);
    const SkeletonPose* pose = MakeGenericPose(source, 54);
    // Pass 0 uses the host's byte order and pass 1 the swapped one. The order is a template
    // argument and must be a constant, hence two branches instead of passing swap on.
    for (int swap = 0; swap < 2; ++swap)
    {
        // A new allocator and new records in each pass, so the second cannot pass on data left by
        // the first.
        BlobAllocator allocator;
        Skeleton readSkeleton;
        SkeletonPose readPose;
        if (swap == 0)
        {
            const dynamic_array<uint8_t> bytes = WriteStored<0>(const_cast<Skeleton&>(*skeleton));
            EXPECT_EQ(bytes.size(), ReadStored<0>(bytes, readSkeleton, allocator));
            const dynamic_array<uint8_t> poseBytes = WriteStored<0>(const_cast<SkeletonPose&>(*pose));
            // A 4-byte count and 54 transforms of three float4 each: 4 + 54 * 48 = 2596 bytes.
            EXPECT_EQ(4u + 54u * 48u, poseBytes.size());
            EXPECT_EQ(poseBytes.size(), ReadStored<0>(poseBytes, readPose, allocator));
        }
        else
        {
            const dynamic_array<uint8_t> bytes = WriteStored<1>(const_cast<Skeleton&>(*skeleton));
            // Shows that the bytes really are reversed: 54 is 0x00000036 and must be stored so
            // that it loads as 0x36000000. The round trip alone would also succeed if writer and
            // reader both ignored the order.
            EXPECT_EQ(54u, __builtin_bswap32(LoadAt<uint32_t>(bytes.data(), 0)));
            EXPECT_EQ(bytes.size(), ReadStored<1>(bytes, readSkeleton, allocator));
            const dynamic_array<uint8_t> poseBytes = WriteStored<1>(const_cast<SkeletonPose&>(*pose));
            EXPECT_EQ(poseBytes.size(), ReadStored<1>(poseBytes, readPose, allocator));
        }
        ExpectSkeletonsEqual(*skeleton, readSkeleton);
        ExpectPosesEqual(*pose, readPose);
    }
}

TEST(Skeleton, EmptySkeletonIsThreeZeroCounts)
{
    Skeleton empty;
    const dynamic_array<uint8_t> bytes = WriteStored<0>(empty);
    const dynamic_array<uint8_t> expected = Words({0, 0, 0});
    // One word each for the node, identifier and axes counts, and no elements. The check must end
    // the test on a mismatch, since the memcmp below reads 12 bytes.
    ASSERT_EQ(12u, bytes.size());
    EXPECT_EQ(0, std::memcmp(expected.data(), bytes.data(), 12));
    BlobAllocator allocator;
    Skeleton read;
    ReadStored<0>(bytes, read, allocator);
    EXPECT_EQ(0u, read.m_Count);
    // An array of length 0 is read as a null pointer, the same state CreateSkeleton leaves for a
    // zero count.
    EXPECT_TRUE(read.m_Node.IsNull());
    EXPECT_TRUE(read.m_ID.IsNull());
    EXPECT_TRUE(read.m_AxesArray.IsNull());
}

TEST_F(BlobLogTest, SkeletonWithDifferentNodeAndIdentifierCountsIsRefused)
{
    // Two nodes but one identifier, then no axes.
    const dynamic_array<uint8_t> bytes = kinetra_test::Words({2, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFF, 1, 77, 0});
    BlobAllocator allocator;
    Skeleton read;
    // The whole input counts as read although the skeleton is refused, so a value stored after it
    // would still be found at the right place.
    EXPECT_EQ(bytes.size(), kinetra_test::ReadStored<0>(bytes, read, allocator));
    // m_Count serves both nodes and identifiers, so a skeleton with 2 of one and 1 of the other
    // cannot be represented and is left empty.
    EXPECT_EQ(0u, read.m_Count);
    EXPECT_TRUE(read.m_Node.IsNull());
    EXPECT_TRUE(read.m_ID.IsNull());
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("Skeleton with 2 nodes but 1 identifiers"));
}

// An older node layout without the axes index.
struct NodeWithoutAxes
{
    // The default here is 0, not the -1 of Node, so a root has to be set explicitly.
    int32_t m_ParentId = 0;
    // Gives the current type's name, so the type tree written from this struct looks like a Node
    // that lacks a field.
    static const char* GetTypeString() { return "Node"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.Transfer(m_ParentId, "m_ParentId"); }
};
// Holds vectors where Skeleton has counts and pointers. The field names and their order are those
// of Skeleton's type tree, with m_AxesArray left out altogether.
struct SkeletonWithoutAxes
{
    std::vector<NodeWithoutAxes> m_Node;
    std::vector<uint32_t> m_ID;
    static const char* GetTypeString() { return "Skeleton"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Node, "m_Node");
        transfer.Transfer(m_ID, "m_ID");
    }
};

// A transform stored with its translation only.
struct TranslationOnly
{
    float4 t;
    static const char* GetTypeString() { return "xform"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.Transfer(t, "t"); }
};
// The stored counterpart of SkeletonPose, with elements that have t but neither q nor s.
struct PoseOfTranslations
{
    std::vector<TranslationOnly> m_X;
    static const char* GetTypeString() { return "SkeletonPose"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.Transfer(m_X, "m_X"); }
};

TEST(Skeleton, FieldsMissingFromTheStoredTypeTreeKeepTheirDefaults)
{
    SkeletonWithoutAxes stored;
    stored.m_Node.resize(3);
    stored.m_Node[1].m_ParentId = 0;
    stored.m_Node[2].m_ParentId = 1;
    // Left at 0, node 0 would be its own parent, which the reader refuses.
    stored.m_Node[0].m_ParentId = -1;
    stored.m_ID = {10, 20, 30};
    BlobAllocator allocator;
    Skeleton read;
    // The stored tree names only m_ParentId inside a node, so m_AxesId has no stored value and
    // must come out as -1, not 0: index 0 would name an axes record that this skeleton does not
    // have.
    ReadThroughTypeTree(stored, read, allocator);
    ASSERT_EQ(3u, read.m_Count);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(stored.m_Node[i].m_ParentId, read.m_Node[i].m_ParentId);
        EXPECT_EQ(-1, read.m_Node[i].m_AxesId);
        EXPECT_EQ(stored.m_ID[i], read.m_ID[i]);
    }
    // Here a whole array is absent from the stored tree, not just a field of its elements, and its
    // count must be 0.
    EXPECT_EQ(0u, read.m_AxesCount);

    PoseOfTranslations translations;
    translations.m_X.resize(3);
    // x differs from node to node, so transforms read in the wrong order would be noticed.
    for (int i = 0; i < 3; ++i)
        translations.m_X[i].t = float4(float(i), 2.0f, 3.0f, 0.0f);
    SkeletonPose pose;
    ReadThroughTypeTree(translations, pose, allocator);
    ASSERT_EQ(3u, pose.m_Count);
    for (uint32_t i = 0; i < 3; ++i)
    {
        ExpectFloat4Equal(translations.m_X[i].t, pose.m_X[i].t);
        // The absent rotation and scale must be the identity and ones; zeros would make the
        // transform collapse everything to a point.
        ExpectFloat4Equal(float4(0, 0, 0, 1), pose.m_X[i].q);
        ExpectFloat4Equal(float4(1, 1, 1, 1), pose.m_X[i].s);
    }
}

TEST(Skeleton, BlobCopyOfAGenericRigReadsEqual)
{
    BlobAllocator source;
    const Skeleton* skeleton = MakeGenericSkeleton(source, 40, 12);
    BlobAllocator destination;
    size_t size = 0;
    const Skeleton* copy = CopyBlob(*skeleton, destination, &size);
    ASSERT_NE(nullptr, copy);
    // 40-byte root; 40 nodes of 8 bytes at 40; 40 identifiers at 360; 12 axes at 16-byte alignment
    // from 512 (python3: -(-(360 + 160) // 16) * 16 = 528): 528 + 12 * 96 = 1680.
    EXPECT_EQ(1680u, size);
    ExpectSkeletonsEqual(*skeleton, *copy);
    // The 16 extra bytes leave room to move the start up to the next 16-byte boundary, which the
    // axes need.
    std::vector<uint8_t> moved(size + 16);
    // An address with remainder 8 is moved by 16 - 8 = 8 bytes. With remainder 0 the inner term is
    // 16, and the outer % 16 turns it into no move at all.
    uint8_t* aligned = moved.data() + ((16 - reinterpret_cast<uintptr_t>(moved.data()) % 16) % 16);
    // One memcpy of size bytes moves the blob, and no pointer is patched afterwards. This needs
    // the root and its arrays to lie in one block and to refer to each other by offsets.
    std::memcpy(aligned, copy, size);
    ExpectSkeletonsEqual(*skeleton, *reinterpret_cast<const Skeleton*>(aligned));
}

TEST_F(BlobLogTest, SkeletonWithParentsOrAxesOutsideItIsRefused)
{
    // Node count 2, identifier count 2, no axes: node 1's parent, then its axes, then node 0's
    // parent made invalid in turn.
    const struct { uint32_t parent0, parent1, axes1; } cases[] = {
        {0xFFFFFFFF, 1, 0xFFFFFFFF},        // a node its own parent
        {0xFFFFFFFF, 5, 0xFFFFFFFF},        // a parent past the nodes
        {0xFFFFFFFF, 0, 0},                 // an axes record that does not exist
        {1, 0xFFFFFFFF, 0xFFFFFFFF},        // a parent after its child
        {0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFF}, // a negative parent other than -1
    };
    // Together the cases set the rule for a parent: -1 or an index lower than the node's own. The
    // conversions in SkeletonPoseOps.cpp rely on it when they go through a whole pose in index
    // order.
    for (const auto& c : cases)
    {
        // Node 0's axes index stays -1 and both counts stay 2, so each case breaks one rule only.
        const dynamic_array<uint8_t> bytes = kinetra_test::Words({2, c.parent0, 0xFFFFFFFF, c.parent1, c.axes1, 2, 11, 12, 0});
        BlobAllocator allocator;
        Skeleton read;
        EXPECT_EQ(bytes.size(), kinetra_test::ReadStored<0>(bytes, read, allocator));
        EXPECT_EQ(0u, read.m_Count) << c.parent1;
        EXPECT_TRUE(read.m_Node.IsNull());
    }
    // One error for each of the five cases, added up over the loop.
    EXPECT_EQ(5u, Errors().size());
    // The same layout with valid links is accepted, so the refusals above are due to the changed
    // words and not to the form of the stream.
    const dynamic_array<uint8_t> valid = kinetra_test::Words({2, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFF, 2, 11, 12, 0});
    BlobAllocator allocator;
    Skeleton read;
    kinetra_test::ReadStored<0>(valid, read, allocator);
    EXPECT_EQ(2u, read.m_Count);
    EXPECT_EQ(0, read.m_Node[1].m_ParentId);
}
}
