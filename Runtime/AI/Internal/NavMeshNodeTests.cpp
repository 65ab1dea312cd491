#include "Runtime/AI/Internal/NavMeshNode.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(NavMeshNodeHash, MatchesTheIntegerHashWorkedOutside)
{
    // python3: k = ((k << 18) + ~k) mod 2^64; k ^= k >> 31; k *= 21; k ^= k >> 11; k += k << 6;
    // k ^= k >> 22; low 32 bits.
    struct Case { NavMeshPolyRef ref; uint32_t hash; };
    const Case cases[] = {{0, 0x2aeaa2abu}, {1, 0x15515fbcu}, {0x0001000000100005ull, 0xc6848689u},
                          {0xFFFFFFFFFFFFFFFFull, 0x1fbbf8eau}};
    for (const Case& c : cases)
        EXPECT_EQ(c.hash, HashNavMeshRef(c.ref)) << c.ref;
}

TEST(NavMeshNodeHash, BucketCountIsThePowerOfTwoNotBelowAQuarter)
{
    struct Case { int maxNodes, buckets; };
    const Case cases[] = {{100, 32}, {4, 1}, {7, 1}, {8, 2}, {4096, 1024}, {4097, 1024}, {4100, 2048}, {64, 16}};
    for (const Case& c : cases)
        EXPECT_EQ(c.buckets, CalcNavMeshNodeHashSize(c.maxNodes)) << c.maxNodes;
}

TEST(NavMeshNodePool, FullPoolRefusesNewReferencesButFindsItsOwn)
{
    NavMeshNodePool pool;
    ASSERT_TRUE(pool.Init(4, 2));
    NavMeshNode* nodes[4];
    for (int i = 0; i < 4; ++i)
    {
        nodes[i] = pool.GetNode(100 + i);
        ASSERT_NE(nullptr, nodes[i]);
        EXPECT_EQ(uint32_t(i + 1), pool.GetNodeIndex(nodes[i]));
        EXPECT_EQ(0u, nodes[i]->parentAndFlags);
    }
    EXPECT_EQ(nullptr, pool.GetNode(200));
    EXPECT_EQ(nodes[2], pool.GetNode(102));
    EXPECT_EQ(nodes[3], pool.FindNode(103));
    EXPECT_EQ(nullptr, pool.FindNode(200));
    EXPECT_EQ(nodes[0], pool.GetNodeAtIndex(1));
    EXPECT_EQ(nullptr, pool.GetNodeAtIndex(0));

    nodes[0]->cost = 5.0f;
    nodes[0]->parentAndFlags = kNavMeshNodeClosed | 3;
    pool.Clear();
    EXPECT_EQ(nullptr, pool.FindNode(101));
    NavMeshNode* reused = pool.GetNode(999);
    EXPECT_EQ(nodes[0], reused);
    EXPECT_EQ(0.0f, reused->cost);
    EXPECT_EQ(0u, reused->parentAndFlags);
    EXPECT_EQ(NavMeshPolyRef(999), reused->id);
}

TEST(NavMeshNodePool, RefusesSizesItCannotIndex)
{
    const int cases[][2] = {{0, 1}, {65536, 1024}, {16, 3}, {16, 0}};
    for (const auto& c : cases)
    {
        NavMeshNodePool pool;
        EXPECT_FALSE(pool.Init(c[0], c[1])) << c[0] << " " << c[1];
        EXPECT_EQ(nullptr, pool.GetNode(1));
    }
}

TEST(NavMeshNodeQueue, EqualTotalsComeOutInHeapOrder)
{
    // Four equal totals pushed A B C D sit as [A B C D]. Popping A trickles D down: B (left wins
    // ties) rises, D stays below it: [B D C]. Popping B lifts D: [D C]. So A B D C, not A B C D.
    NavMeshNode nodes[4] = {};
    NavMeshNodeQueue queue;
    ASSERT_TRUE(queue.Init(4));
    for (NavMeshNode& node : nodes)
    {
        node.total = 1.0f;
        queue.Push(&node);
    }
    const NavMeshNode* expected[] = {&nodes[0], &nodes[1], &nodes[3], &nodes[2]};
    for (const NavMeshNode* node : expected)
        EXPECT_EQ(node, queue.Pop());
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(nullptr, queue.Pop());
}

TEST(NavMeshNodeQueue, PopsInTotalOrderAndModifyRaisesADecreasedNode)
{
    const float totals[] = {7, 3, 9, 1, 4, 4, 8, 0.5f, 6, 2, 10, 5};
    NavMeshNode nodes[12] = {};
    NavMeshNodeQueue queue;
    ASSERT_TRUE(queue.Init(12));
    for (int i = 0; i < 12; ++i)
    {
        nodes[i].total = totals[i];
        queue.Push(&nodes[i]);
    }
    nodes[10].total = 0.25f;      // was the largest
    queue.Modify(&nodes[10]);
    EXPECT_EQ(&nodes[10], queue.Top());
    std::vector<float> popped;
    while (!queue.Empty())
        popped.push_back(queue.Pop()->total);
    const std::vector<float> expected = {0.25f, 0.5f, 1, 2, 3, 4, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(expected, popped);

    NavMeshNode one = {};
    queue.Push(&one);
    EXPECT_EQ(&one, queue.Pop());
    EXPECT_TRUE(queue.Empty());
}
