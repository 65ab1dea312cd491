// Skeleton poses into value arrays and back on a small tree: root 0, its child 1, 1's child 2,
// and 3 another child of the root. Each node's transform is made of its own index, so a value
// in a slot names the node it came from.
#include "Runtime/kinetra/SkeletonValueArray.h"

#include "Runtime/kinetra/BlobAllocator.h"
#include "Runtime/kinetra/Skeleton.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"
#include "Runtime/kinetra/ValueArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kinetra;

namespace
{
xform NodeTransform(int node)
{
    const float n = float(node);
    return xform(float4(n, 0.0f, 0.0f, 0.0f), float4(0.0f, 0.0f, n, 1.0f), float4(1.0f + n));
}

class SkeletonValueArrayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Skeleton = CreateSkeleton(m_Blobs, 4, 0);
        const int parents[4] = {-1, 0, 1, 0};
        for (int i = 0; i < 4; ++i)
            m_Skeleton->m_Node[i].m_ParentId = parents[i];
        m_Pose = CreateSkeletonPose(*m_Skeleton, m_Blobs);
        m_Defaults = CreateSkeletonPose(*m_Skeleton, m_Blobs);
        for (int i = 0; i < 4; ++i)
        {
            m_Pose->m_X[i] = NodeTransform(i);
            m_Defaults->m_X[i] = NodeTransform(10 + i);
        }
        ValueArrayConstant* constant = CreateValueArrayConstant(0, 12, m_Values);
        const uint32_t kinds[3] = {kPositionType, kQuaternionType, kScaleType};
        for (uint32_t i = 0; i < 12; ++i)
        {
            constant->m_ValueArray[i].m_Type = kinds[i / 4];
            constant->m_ValueArray[i].m_Index = i % 4;
        }
        m_Array = CreateValueArray(*constant, m_Values);
        DestroyValueArrayConstant(constant, m_Values);
        for (uint32_t i = 0; i < 4; ++i)
        {
            m_Array->m_PositionValues[i] = float4(-1.0f);
            m_Array->m_QuaternionValues[i] = float4(-1.0f);
            m_Array->m_ScaleValues[i] = float4(-1.0f);
        }
    }
    void TearDown() override { DestroyValueArray(m_Array, m_Values); }

    // The node whose transform a slot holds (-1 for an untouched slot).
    static int NodeOf(const float4& value) { return int(value.x); }

    BlobAllocator m_Blobs{kMemAnimation};
    HeapRuntimeAllocator m_Values;
    Skeleton* m_Skeleton = nullptr;
    SkeletonPose* m_Pose = nullptr;
    SkeletonPose* m_Defaults = nullptr;
    ValueArray* m_Array = nullptr;
};
}

TEST_F(SkeletonValueArrayTest, EachNodeGoesToItsBindingsSlotsAndUnboundComponentsAreLeftOut)
{
    // Node i's position into slot 3 - i; node 1's quaternion and node 2's scale unbound.
    const SkeletonBinding bindings[4] = {{3, 0, 0}, {2, -1, 1}, {1, 2, -1}, {0, 3, 3}};
    SkeletonPoseToValueArray(4, *m_Pose, bindings, *m_Array);
    const int positions[4] = {3, 2, 1, 0};
    const float scaleX[4] = {1.0f, 2.0f, -1.0f, 4.0f};
    for (int slot = 0; slot < 4; ++slot)
    {
        EXPECT_EQ(NodeOf(m_Array->m_PositionValues[slot]), positions[slot]) << slot;
        EXPECT_EQ(m_Array->m_ScaleValues[slot].x, scaleX[slot]) << slot;
    }
    // Quaternion slots 0, 2 and 3 from nodes 0, 2 and 3; slot 1 untouched.
    EXPECT_EQ(m_Array->m_QuaternionValues[0].z, 0.0f);
    EXPECT_EQ(m_Array->m_QuaternionValues[1].x, -1.0f);
    EXPECT_EQ(m_Array->m_QuaternionValues[2].z, 2.0f);
    EXPECT_EQ(m_Array->m_QuaternionValues[3].z, 3.0f);
}

TEST_F(SkeletonValueArrayTest, AChainIsWrittenFromBelowTheStopNodeDownToTheNode)
{
    // Bindings in reverse node order, found through the map; node n's triple puts all three
    // components in slot n.
    const SkeletonBinding bindings[4] = {{3, 3, 3}, {2, 2, 2}, {1, 1, 1}, {0, 0, 0}};
    const int32_t nodeToBinding[4] = {3, 2, 1, 0};
    struct Case { int node, stop; std::vector<int> written; };
    const Case cases[] = {
        {2, -1, {0, 1, 2}},     // the whole chain to the root
        {2, 0, {1, 2}},         // the stop node is not written
        {2, 2, {}},             // nor is a node that is its own stop
        {3, 1, {0, 3}},         // a stop node off the chain: up to the root
        {-1, -1, {}},
    };
    for (const Case& c : cases)
    {
        for (uint32_t i = 0; i < 4; ++i)
            m_Array->m_PositionValues[i] = float4(-1.0f);
        SkeletonPoseChainToValueArray(*m_Skeleton, *m_Pose, bindings, nodeToBinding, *m_Array, c.node, c.stop);
        for (int n = 0; n < 4; ++n)
        {
            const bool written = std::find(c.written.begin(), c.written.end(), n) != c.written.end();
            EXPECT_EQ(NodeOf(m_Array->m_PositionValues[n]), written ? n : -1) << "node " << c.node << " stop " << c.stop << " slot " << n;
        }
    }
}

TEST_F(SkeletonValueArrayTest, AChainIsReadBackWithUnboundComponentsFromTheDefaultPose)
{
    const SkeletonBinding bindings[4] = {{0, 0, 0}, {1, -1, 1}, {2, 2, -1}, {3, 3, 3}};
    const int32_t nodeToBinding[4] = {0, 1, 2, 3};
    SkeletonPoseToValueArray(4, *m_Pose, bindings, *m_Array);
    SkeletonPose* read = CreateSkeletonPose(*m_Skeleton, m_Blobs);
    ValueArrayChainToSkeletonPose(*m_Skeleton, *m_Defaults, *m_Array, bindings, nodeToBinding, *read, 2, -1);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(read->m_X[n].t.x, float(n)) << n;
    EXPECT_EQ(read->m_X[0].q.z, 0.0f);
    EXPECT_EQ(read->m_X[1].q.z, 11.0f) << "node 1's quaternion is unbound: the default pose's";
    EXPECT_EQ(read->m_X[2].q.z, 2.0f);
    EXPECT_EQ(read->m_X[1].s.x, 2.0f);
    EXPECT_EQ(read->m_X[2].s.x, 13.0f) << "node 2's scale is unbound: the default pose's";
    EXPECT_EQ(read->m_X[3].t.x, 0.0f) << "node 3 is off the chain: left as it was (identity)";
}
