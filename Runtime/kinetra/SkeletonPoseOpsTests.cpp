/*
 * Checks the pose conversions, copies, index maps and constructors against hand-worked values and
 * against each other. Several tests use a GenericRig, which holds a skeleton, a filled local pose
 * and two identity poses for results; they convert there and back or compare the chain form with
 * the whole-pose form. Entries that a call must overwrite or leave alone are first set to a
 * recognisable value. A tolerance of 0 is used where a result is copied or the arithmetic is
 * exact.
 */
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"
#include "Runtime/kinetra/TestFixtures/PoseExpectations.h"
#include "Runtime/kinetra/TestFixtures/TestRigs.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
// A quaternion holds half the rotation angle, so the tests pass 0.5f * kHalfPi to sin and cos: 90
// degrees about Z is about (0, 0, 0.7071, 0.7071).
const float kHalfPi = 1.57079633f;

// The order of the members matters, because they are initialised in declaration order: the
// allocator is used to build all the others, and global and back take their node count from
// skeleton.
struct GenericRig
{
    BlobAllocator   allocator;
    Skeleton*       skeleton;
    SkeletonPose*   local;
    SkeletonPose*   global;
    SkeletonPose*   back;

    explicit GenericRig(uint32_t count)
        : skeleton(MakeGenericSkeleton(allocator, count)), local(MakeGenericPose(allocator, count)),
          global(CreateSkeletonPose(*skeleton, allocator)), back(CreateSkeletonPose(*skeleton, allocator))
    {
        // Gives the nodes different rotations, so that a mixed-up parent or index shows in a
        // comparison. Node 4 gets (0.4, -0.2, 0.05, 1) before normalizing.
        for (uint32_t i = 0; i < count; ++i)
            local->m_X[i].q = Normalize4(float4(0.1f * float(i), -0.2f, 0.05f * float(i % 3), 1.0f));
    }
};

TEST(SkeletonPoseOps, GlobalComposesParentsBeforeChildren)
{
    // Root at (1, 0, 0) turned 90 degrees about Z and scaled 2; its child one unit along its
    // x: by hand, (1, 0, 0) + rotate(90 about Z, 2 * (1, 0, 0)) = (1, 2, 0).
    BlobAllocator allocator;
    Skeleton* skeleton = MakeGenericSkeleton(allocator, 2);
    SkeletonPose* local = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(*skeleton, allocator);
    local->m_X[0] = xform(float4(1, 0, 0, 0), float4(0, 0, std::sin(0.5f * kHalfPi), std::cos(0.5f * kHalfPi)), float4(2, 2, 2, 1));
    local->m_X[1].t = float4(1, 0, 0, 0);
    SkeletonPoseComputeGlobal(*skeleton, *local, *global);
    ExpectNear3(float4(1, 2, 0, 0), global->m_X[1].t, 1e-6f);
    // The child's own scale is still the default 1, so its global scale is exactly the root's 2.
    ExpectNear3(float4(2, 2, 2, 0), global->m_X[1].s, 0.0f);
}

TEST(SkeletonPoseOps, LocalUndoesGlobal)
{
    GenericRig rig(10);
    SkeletonPoseComputeGlobal(*rig.skeleton, *rig.local, *rig.global);
    SkeletonPoseComputeLocal(*rig.skeleton, *rig.global, *rig.back);
    for (uint32_t i = 0; i < 10; ++i)
        ExpectXformNear(rig.local->m_X[i], rig.back->m_X[i], 1e-5f);
    // Rotations only.
    for (uint32_t i = 0; i < 10; ++i)
        rig.back->m_X[i].q = float4();
    // The rotations in back were overwritten just above, so a match must come from this call and
    // not from the round trip before it.
    SkeletonPoseComputeLocalQ(*rig.skeleton, *rig.global, *rig.back);
    for (uint32_t i = 0; i < 10; ++i)
        ExpectNear4(rig.local->m_X[i].q, rig.back->m_X[i].q, 1e-5f);
}

TEST(SkeletonPoseOps, OneNodeGlobalAndLocalAreEqual)
{
    // A root has no parent, so both directions copy the transform without arithmetic and the
    // comparison can be exact.
    GenericRig rig(1);
    SkeletonPoseComputeGlobal(*rig.skeleton, *rig.local, *rig.global);
    ExpectXformNear(rig.local->m_X[0], rig.global->m_X[0], 0.0f);
    SkeletonPoseComputeLocal(*rig.skeleton, *rig.global, *rig.back);
    ExpectXformNear(rig.local->m_X[0], rig.back->m_X[0], 0.0f);
}

TEST(SkeletonPoseOps, ChainFormsTouchOnlyTheChain)
{
    // Node 9's chain: 9 -> 2 -> 0. With stop 2 the chain is 9 and 2; node 2 uses its parent's
    // global value as it stands.
    GenericRig rig(10);
    SkeletonPoseComputeGlobal(*rig.skeleton, *rig.local, *rig.global);
    // A second rig built the same way keeps the right globals while entries of the first are
    // overwritten.
    GenericRig expected(10);
    SkeletonPoseComputeGlobal(*expected.skeleton, *expected.local, *expected.global);
    const xform poison(float4(9, 9, 9, 0), float4(0, 0, 0, 1), float4(3, 3, 3, 1));
    // Nodes 2 and 9 are on the chain and must be recomputed; node 5 is off it and must keep the
    // poison.
    for (int32_t n : {2, 9, 5})
        rig.global->m_X[n] = poison;
    // Node 2 is composed with the global of node 0, which is still intact at this point.
    SkeletonPoseComputeGlobal(*rig.skeleton, *rig.local, *rig.global, 9, 2);
    ExpectXformNear(expected.global->m_X[2], rig.global->m_X[2], 1e-5f);
    ExpectXformNear(expected.global->m_X[9], rig.global->m_X[9], 1e-5f);
    ExpectXformNear(poison, rig.global->m_X[5], 0.0f);
    // With the root's global poisoned and no stop, the whole chain comes from the locals again.
    rig.global->m_X[0] = poison;
    rig.global->m_X[9] = poison;
    SkeletonPoseComputeGlobal(*rig.skeleton, *rig.local, *rig.global, 9, -1);
    ExpectXformNear(expected.global->m_X[9], rig.global->m_X[9], 1e-5f);
    // Walking up: nodes 9 and 2 only.
    for (uint32_t i = 0; i < 10; ++i)
        rig.back->m_X[i] = poison;
    // The root lies above the stop node: its global is read for node 2, but its entry in back must
    // stay poisoned.
    SkeletonPoseComputeLocal(*rig.skeleton, *expected.global, *rig.back, 9, 2);
    ExpectXformNear(rig.local->m_X[9], rig.back->m_X[9], 1e-5f);
    ExpectXformNear(rig.local->m_X[2], rig.back->m_X[2], 1e-5f);
    ExpectXformNear(poison, rig.back->m_X[0], 0.0f);
    // The chain is 5 -> 1 -> 0. The globals come from expected, because rig.global still holds the
    // poison at node 5.
    SkeletonPoseComputeLocalQ(*rig.skeleton, *expected.global, *rig.back, 5, -1);
    ExpectNear4(rig.local->m_X[5].q, rig.back->m_X[5].q, 1e-5f);
    ExpectNear4(rig.local->m_X[1].q, rig.back->m_X[1].q, 1e-5f);
    ExpectNear4(rig.local->m_X[0].q, rig.back->m_X[0].q, 1e-5f);
    ExpectNear3(poison.t, rig.back->m_X[5].t, 0.0f);  // rotations only
    for (int32_t n : {0, 1, 5})
        rig.global->m_X[n].q = float4();
    // Only the rotation is compared afterwards: this form does not write t and s, so node 5 still
    // has the poison's.
    SkeletonPoseComputeGlobalQ(*rig.skeleton, *rig.local, *rig.global, 5, -1);
    ExpectNear4(expected.global->m_X[5].q, rig.global->m_X[5].q, 1e-5f);
}

TEST(SkeletonPoseOps, CopiesByCountIndexAndIdentifier)
{
    GenericRig ten(10), seven(7);
    // Ten transforms go into a pose of seven, so min(10, 7) = 7 are copied.
    SkeletonPoseCopy(*ten.local, *seven.global);
    for (uint32_t i = 0; i < 7; ++i)
        ExpectXformNear(ten.local->m_X[i], seven.global->m_X[i], 0.0f);
    // Source 0 goes to slot 4, source 1 is skipped and source 2 goes to slot 0. Slot 1 therefore
    // keeps the identity it was created with.
    const int32_t indices[3] = {4, -1, 0};
    SkeletonPoseCopyIndexed(*ten.local, *ten.back, 3, indices);
    ExpectXformNear(ten.local->m_X[0], ten.back->m_X[4], 0.0f);
    ExpectXformNear(ten.local->m_X[2], ten.back->m_X[0], 0.0f);
    ExpectXformNear(xform(), ten.back->m_X[1], 0.0f);
    // The seven-node skeleton's identifiers are those of the ten-node one's first seven nodes.
    seven.skeleton->m_ID[3] = 12345;
    // Source node 3 no longer finds its identifier, so slot 3 keeps the identity. Source nodes 7
    // to 9 have no counterpart and are dropped.
    SkeletonPoseCopyById(*ten.skeleton, *ten.local, *seven.skeleton, *seven.back);
    ExpectXformNear(ten.local->m_X[6], seven.back->m_X[6], 0.0f);
    ExpectXformNear(xform(), seven.back->m_X[3], 0.0f);
}

TEST(SkeletonPoseOps, FindsNodesAndBuildsIndexMaps)
{
    GenericRig ten(10), four(4);
    // Node 1 now matches node 8 of the larger skeleton and node 3 matches nothing, while nodes 0
    // and 2 still match their own indices.
    four.skeleton->m_ID[1] = ten.skeleton->m_ID[8];
    four.skeleton->m_ID[3] = 77;
    EXPECT_EQ(8, SkeletonFindNode(*ten.skeleton, ten.skeleton->m_ID[8]));
    EXPECT_EQ(-1, SkeletonFindNode(*ten.skeleton, 77));
    BlobAllocator allocator;
    // All three identifiers are 0, so the look-up also shows that the first match wins.
    Skeleton* blank = CreateSkeleton(allocator, 3, 0);
    EXPECT_EQ(0, SkeletonFindNode(*blank, 0));          // the default identifier 0 is found by 0
    int32_t forward[4];
    SkeletonBuildIndexArray(forward, *four.skeleton, *ten.skeleton);
    EXPECT_EQ(0, forward[0]);
    EXPECT_EQ(8, forward[1]);
    EXPECT_EQ(2, forward[2]);
    EXPECT_EQ(-1, forward[3]);
    int32_t reverse[10];
    // forward[3] is -1 and writes nothing, so three of the ten entries are set and the rest keep
    // the fill value.
    BuildReverseIndexArray(reverse, forward, 4, 10);
    const int32_t expected[10] = {0, -1, 2, -1, -1, -1, -1, -1, 1, -1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(expected[i], reverse[i]) << i;
}

// Needs a suite name of its own, because GoogleTest does not allow TEST and TEST_F in the same
// suite.
class SkeletonPoseOpsLog : public LogCapture
{
};

TEST_F(SkeletonPoseOpsLog, SkeletonCopyNeedsTheSameCapacity)
{
    BlobAllocator allocator;
    Skeleton* source = MakeGenericSkeleton(allocator, 5, 2);
    Skeleton* destination = CreateSkeleton(allocator, 5, 2);
    // destination was created blank with the same 5 nodes and 2 axes, so the parents and
    // identifiers compared below come from the copy.
    ASSERT_TRUE(SkeletonCopy(*source, *destination));
    for (uint32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(source->m_Node[i].m_ParentId, destination->m_Node[i].m_ParentId);
        EXPECT_EQ(source->m_ID[i], destination->m_ID[i]);
    }
    EXPECT_EQ(source->m_AxesArray[1].m_Length, destination->m_AxesArray[1].m_Length);
    Skeleton* smaller = CreateSkeleton(allocator, 4, 2);
    EXPECT_FALSE(SkeletonCopy(*source, *smaller));
    // One line in all: the refusal logs once, and the successful copy before it does not log this
    // message.
    EXPECT_EQ(1u, ConsoleLinesContaining("Skeleton copy between skeletons of different sizes is refused"));
}

TEST(SkeletonPoseOps, MatricesFollowTheTransforms)
{
    GenericRig rig(6);
    MatrixPose* local = CreateMatrixPose(*rig.skeleton, rig.allocator);
    MatrixPose* global = CreateMatrixPose(*rig.skeleton, rig.allocator);
    MatrixPose* expected = CreateMatrixPose(*rig.skeleton, rig.allocator);
    // 90 about Z with scale (2, 3, 4) and translation (1, 2, 3): columns (0, 2, 0), (-3, 0, 0),
    // (0, 0, 4) and the translation, by hand.
    rig.local->m_X[0] = xform(float4(1, 2, 3, 0), float4(0, 0, std::sin(0.5f * kHalfPi), std::cos(0.5f * kHalfPi)), float4(2, 3, 4, 1));
    for (uint32_t i = 1; i < 6; ++i)
        rig.local->m_X[i].s = float4(1, 1, 1, 1);       // uniform: the global transforms stay affine in xform form
    SkeletonPoseToMatrices(*rig.local, *local);
    ExpectNear4(float4(0, 2, 0, 0), local->m_X[0].m_Col[0], 1e-6f);
    ExpectNear4(float4(-3, 0, 0, 0), local->m_X[0].m_Col[1], 1e-6f);
    ExpectNear4(float4(0, 0, 4, 0), local->m_X[0].m_Col[2], 1e-6f);
    ExpectNear4(float4(1, 2, 3, 0), local->m_X[0].m_Col[3], 0.0f);
    // A non-uniform root scale over rotated children would shear them, which a matrix can hold but
    // t, q and s cannot. With 2 on all three axes, composing matrices and composing transforms
    // must agree.
    rig.local->m_X[0].s = float4(2, 2, 2, 1);
    SkeletonPoseToMatrices(*rig.local, *local);
    MatrixPoseComputeGlobal(*rig.skeleton, *local, *global);
    SkeletonPoseComputeGlobal(*rig.skeleton, *rig.local, *rig.global);
    SkeletonPoseToMatrices(*rig.global, *expected);
    for (uint32_t i = 0; i < 6; ++i)
        for (int c = 0; c < 4; ++c)
            ExpectNear4(expected->m_X[i].m_Col[c], global->m_X[i].m_Col[c], 1e-5f);
    MatrixPose* back = CreateMatrixPose(*rig.skeleton, rig.allocator);
    // The parents on this chain have determinant 2 * 2 * 2 = 8, far above the 1e-6 limit, so a
    // real inverse is taken.
    MatrixPoseComputeLocal(*rig.skeleton, *global, *back, 5, -1);  // 5 -> 1 -> 0
    for (int32_t n : {5, 1, 0})
        for (int c = 0; c < 4; ++c)
            ExpectNear4(local->m_X[n].m_Col[c], back->m_X[n].m_Col[c], 1e-5f);
    const int32_t indices[2] = {3, -1};
    // Node 0 of the pose lands in slot 3, and the -1 drops node 1.
    SkeletonPoseToMatricesIndexed(*rig.local, *back, 2, indices);
    ExpectNear4(local->m_X[0].m_Col[3], back->m_X[3].m_Col[3], 0.0f);
    // The chain form of the global matrices agrees with the whole pose's.
    MatrixPose* chain = CreateMatrixPose(*rig.skeleton, rig.allocator);
    // chain starts as identity matrices, so node 4 comes out right only if its ancestors are
    // computed in the same call, parents first.
    MatrixPoseComputeGlobal(*rig.skeleton, *local, *chain, 4, -1);
    for (int c = 0; c < 4; ++c)
        ExpectNear4(global->m_X[4].m_Col[c], chain->m_X[4].m_Col[c], 1e-5f);
}

TEST(SkeletonPoseOps, SingularParentMatrixCountsAsIdentity)
{
    BlobAllocator allocator;
    Skeleton* skeleton = MakeGenericSkeleton(allocator, 2);
    MatrixPose* global = CreateMatrixPose(*skeleton, allocator);
    MatrixPose* local = CreateMatrixPose(*skeleton, allocator);
    global->m_X[0].m_Col[0] = float4(0, 0, 0, 0);        // determinant 0
    global->m_X[0].m_Col[3] = float4(1, 1, 1, 0);
    global->m_X[1].m_Col[1] = float4(0, 2, 1, 0);
    global->m_X[1].m_Col[3] = float4(4, 5, 6, 0);
    // With stop equal to node the chain is one node long: only node 1 is written, and the singular
    // matrix of node 0 is used as its parent.
    MatrixPoseComputeLocal(*skeleton, *global, *local, 1, 1);
    for (int c = 0; c < 3; ++c)
        ExpectNear4(global->m_X[1].m_Col[c], local->m_X[1].m_Col[c], 0.0f);
    // The axes pass unchanged, but the parent's translation is still taken off: (4, 5, 6) - (1, 1,
    // 1).
    ExpectNear4(float4(3, 4, 5, 0), local->m_X[1].m_Col[3], 0.0f);
}

TEST(SkeletonPoseOps, ConstructorsMakeDefaultRecords)
{
    BlobAllocator allocator;
    Skeleton* skeleton = CreateSkeleton(allocator, 3, 2);
    ASSERT_NE(nullptr, skeleton);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(-1, skeleton->m_Node[i].m_ParentId);
        EXPECT_EQ(-1, skeleton->m_Node[i].m_AxesId);
        EXPECT_EQ(0u, skeleton->m_ID[i]);
    }
    EXPECT_EQ(3u, skeleton->m_AxesArray[1].m_Type);
    // Axes has an alignment of 16, as SkeletonTests.cpp measures, so the array must start at a
    // multiple of 16.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(skeleton->m_AxesArray.Get()) % 16);
    SkeletonPose* pose = CreateSkeletonPose(*skeleton, allocator);
    ASSERT_NE(nullptr, pose);
    EXPECT_EQ(3u, pose->m_Count);
    ExpectXformNear(xform(), pose->m_X[2], 0.0f);
    MatrixPose* matrices = CreateMatrixPose(*skeleton, allocator);
    ExpectNear4(float4(0, 1, 0, 0), matrices->m_X[1].m_Col[1], 0.0f);
    // The translation column is 0 in w as well, unlike the last column of a full 4x4 identity.
    ExpectNear4(float4(0, 0, 0, 0), matrices->m_X[1].m_Col[3], 0.0f);
    // Zero counts are a valid request: the skeleton itself exists and its arrays are null, which
    // must not be taken for a failed allocation.
    Skeleton* empty = CreateSkeleton(allocator, 0, 0);
    ASSERT_NE(nullptr, empty);
    EXPECT_TRUE(empty->m_Node.IsNull());
    EXPECT_TRUE(empty->m_ID.IsNull());
    EXPECT_TRUE(empty->m_AxesArray.IsNull());
}
}
