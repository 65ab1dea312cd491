/*
 * Checks the queue on one thread: which node Dequeue hands back, whose payload it carries, and who
 * frees what. Since a node outlives its element by one step as the placeholder, each test frees
 * the nodes that Dequeue returned and leaves the last placeholder to DestroyAtomicQueue. The
 * fixture tests get a fresh queue from SetUp and lose it in TearDown; the plain tests create and
 * destroy their own.
 */
#include "Runtime/Threads/AtomicQueue.h"

#include "Runtime/Threads/LockFreeMemory.h"
#include "Runtime/Threads/TestFixtures/CaptureLogInChild.h"

#include <gtest/gtest.h>

#include <new>

namespace
{
// Fills the three words with consecutive values, so NewNode(100) carries 100, 101 and 102 and a
// swapped or skipped word shows. The node comes from AllocateLockFreeMemory because it may end as
// the placeholder that the queue frees.
AtomicNode* NewNode(uintptr_t payload)
{
    AtomicNode* node = new (AllocateLockFreeMemory(sizeof(AtomicNode), alignof(AtomicNode))) AtomicNode();
    node->m_Data[0] = reinterpret_cast<void*>(payload);
    node->m_Data[1] = reinterpret_cast<void*>(payload + 1);
    node->m_Data[2] = reinterpret_cast<void*>(payload + 2);
    return node;
}

uintptr_t Payload(const AtomicNode* node, int word = 0)
{
    return reinterpret_cast<uintptr_t>(node->m_Data[word]);
}

class AtomicQueueTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Queue = CreateAtomicQueue(); }
    void TearDown() override { DestroyAtomicQueue(m_Queue); }

    AtomicQueue* m_Queue = nullptr;
};
}

TEST_F(AtomicQueueTest, IsCreatedEmpty)
{
    ASSERT_NE(nullptr, m_Queue);
    EXPECT_TRUE(m_Queue->IsEmpty());
    EXPECT_EQ(nullptr, m_Queue->Dequeue());
}

TEST_F(AtomicQueueTest, DequeueHandsBackThePlaceholderCarryingTheFirstPayload)
{
    AtomicNode* placeholder = m_Queue->GetPlaceholder();
    AtomicNode* a = NewNode(100);
    AtomicNode* b = NewNode(200);
    m_Queue->Enqueue(a);
    m_Queue->Enqueue(b);
    EXPECT_FALSE(m_Queue->IsEmpty());

    AtomicNode* first = m_Queue->Dequeue();
    EXPECT_EQ(placeholder, first);
    EXPECT_EQ(100u, Payload(first, 0));
    EXPECT_EQ(101u, Payload(first, 1));
    EXPECT_EQ(102u, Payload(first, 2));
    EXPECT_EQ(a, m_Queue->GetPlaceholder());

    AtomicNode* second = m_Queue->Dequeue();
    EXPECT_EQ(a, second);
    EXPECT_EQ(200u, Payload(second));
    EXPECT_TRUE(m_Queue->IsEmpty());
    EXPECT_EQ(nullptr, m_Queue->Dequeue());

    // Both nodes have left the queue. Node b is now its placeholder, so TearDown frees it and the
    // test must not.
    FreeLockFreeMemory(first);
    FreeLockFreeMemory(second);
}

TEST_F(AtomicQueueTest, EnqueueAllAppendsALinkedRunInOrder)
{
    AtomicNode* nodes[3] = {NewNode(1), NewNode(2), NewNode(3)};
    nodes[0]->SetNext(nodes[1]);
    nodes[1]->SetNext(nodes[2]);
    AtomicNode* last = NewNode(4);
    m_Queue->EnqueueAll(nodes[0], nodes[2]);
    m_Queue->Enqueue(last);
    for (uintptr_t expected = 1; expected <= 4; ++expected)
    {
        // The first turn returns the queue's original placeholder with payload 1, the second
        // returns nodes[0] with payload 2, and so on. After four turns the node named last is the
        // placeholder and stays with the queue.
        AtomicNode* node = m_Queue->Dequeue();
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(expected, Payload(node));
        FreeLockFreeMemory(node);
    }
    EXPECT_TRUE(m_Queue->IsEmpty());
}

TEST(AtomicQueue, DestroyingAQueueWithElementsLogsAndLeavesThemToTheCaller)
{
    const std::string log = CaptureLogInChild([] {
        AtomicQueue* queue = CreateAtomicQueue();
        AtomicNode* element = NewNode(7);
        queue->Enqueue(element);
        DestroyAtomicQueue(queue);
        // The element was the placeholder's successor, so destroying the queue left its memory
        // alone and it can still be read here.
        std::printf("payload=%d\n", static_cast<int>(Payload(element)));
        FreeLockFreeMemory(element);
    });
    EXPECT_NE(std::string::npos, log.find("An AtomicQueue was destroyed with elements still queued.")) << log;
    EXPECT_NE(std::string::npos, log.find("payload=7")) << log;
}

// A placeholder handed back by one queue serves the next: a node still read elsewhere is never
// freed with its queue, and its payload words are left as they were.
TEST(AtomicQueue, APlaceholderKeptFromOneQueueServesTheNext)
{
    AtomicQueue* first = CreateAtomicQueue();
    ASSERT_NE(nullptr, first);
    AtomicNode* element = NewNode(300);
    first->Enqueue(element);
    AtomicNode* taken = first->Dequeue();
    AtomicNode* kept = DestroyAtomicQueueKeepingPlaceholder(first);
    EXPECT_EQ(element, kept) << "the element's own node is the placeholder once it was taken";

    // Gives the kept node a stale link on purpose. If the constructor did not clear it, taken
    // would look like a queued element.
    kept->SetNext(taken);
    AtomicQueue* second = CreateAtomicQueue(kept);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(kept, second->GetPlaceholder());
    EXPECT_TRUE(second->IsEmpty()) << "the link a placeholder had is cleared";
    EXPECT_EQ(300u, Payload(kept));
    second->Enqueue(taken);
    AtomicNode* again = second->Dequeue();
    EXPECT_EQ(kept, again);
    EXPECT_EQ(300u, Payload(again));
    // Frees taken, which became the second queue's placeholder when its payload was dequeued.
    DestroyAtomicQueue(second);
    FreeLockFreeMemory(again);
}
