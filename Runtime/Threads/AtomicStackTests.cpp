/*
 * Checks the stack on one thread: order, chains, and the empty cases. The nodes are members of the
 * fixture, which works because the stack links nodes without owning them, and TearDown destroys
 * the stack while they still exist.
 */
#include "Runtime/Threads/AtomicStack.h"

#include <gtest/gtest.h>

namespace
{
class AtomicStackTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Stack = CreateAtomicStack(); }
    void TearDown() override { DestroyAtomicStack(m_Stack); }

    AtomicStack* m_Stack = nullptr;
    AtomicNode m_Nodes[4] = {};
};
}

TEST_F(AtomicStackTest, IsCreatedEmptyAndAligned)
{
    ASSERT_NE(nullptr, m_Stack);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(m_Stack) % 16);
    EXPECT_TRUE(m_Stack->IsEmpty());
}

TEST_F(AtomicStackTest, PopAndPopAllOfAnEmptyStackReturnNullAndLeaveItEmpty)
{
    EXPECT_EQ(nullptr, m_Stack->Pop());
    EXPECT_EQ(nullptr, m_Stack->PopAll());
    EXPECT_TRUE(m_Stack->IsEmpty());
    // An attempt on an empty stack must leave the head usable, so a push and pop follow.
    m_Stack->Push(&m_Nodes[0]);
    EXPECT_EQ(&m_Nodes[0], m_Stack->Pop());
}

TEST_F(AtomicStackTest, PopsInReverseOrderOfPushes)
{
    for (AtomicNode& node : m_Nodes)
        m_Stack->Push(&node);
    EXPECT_FALSE(m_Stack->IsEmpty());
    for (int i = 3; i >= 0; --i)
        EXPECT_EQ(&m_Nodes[i], m_Stack->Pop());
    EXPECT_TRUE(m_Stack->IsEmpty());
}

TEST_F(AtomicStackTest, PushAllLinksAChainInFrontOfTheTopInOneStep)
{
    m_Stack->Push(&m_Nodes[3]);
    m_Nodes[0].SetNext(&m_Nodes[1]);
    m_Nodes[1].SetNext(&m_Nodes[2]);
    // PushAll overwrites the link of m_Nodes[2] with the old top, m_Nodes[3], which joins the
    // chain to the stack and gives the order 0, 1, 2, 3.
    m_Stack->PushAll(&m_Nodes[0], &m_Nodes[2]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(&m_Nodes[i], m_Stack->Pop());
    EXPECT_EQ(nullptr, m_Stack->Pop());
}

TEST_F(AtomicStackTest, PushAllOfOneNodeEqualsPush)
{
    m_Stack->Push(&m_Nodes[1]);
    m_Stack->PushAll(&m_Nodes[0], &m_Nodes[0]);
    EXPECT_EQ(&m_Nodes[1], m_Nodes[0].Next());
    EXPECT_EQ(&m_Nodes[0], m_Stack->Pop());
    EXPECT_EQ(&m_Nodes[1], m_Stack->Pop());
}

TEST_F(AtomicStackTest, PopAllTakesTheWholeChainTopFirst)
{
    for (AtomicNode& node : m_Nodes)
        m_Stack->Push(&node);
    AtomicNode* chain = m_Stack->PopAll();
    EXPECT_TRUE(m_Stack->IsEmpty());
    for (int i = 3; i >= 0; --i)
    {
        ASSERT_EQ(&m_Nodes[i], chain);
        chain = chain->Next();
    }
    // The chain ends in null because m_Nodes[0] was pushed on an empty stack and took the null top
    // as its link.
    EXPECT_EQ(nullptr, chain);
}

TEST_F(AtomicStackTest, ClearEmptiesTheStack)
{
    m_Stack->Push(&m_Nodes[0]);
    m_Stack->Clear();
    EXPECT_TRUE(m_Stack->IsEmpty());
    EXPECT_EQ(nullptr, m_Stack->Pop());
}
