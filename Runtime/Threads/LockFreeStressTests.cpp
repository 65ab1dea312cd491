// Bounded multi-threaded runs of the lock-free containers: fixed counts, a time-out on every wait.

#include "Runtime/Threads/AtomicCircularBuffer.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/LockFreeMemory.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <new>
#include <set>
#include <vector>

namespace
{
const double kTimeoutSeconds = 30.0;

// Uses the steady clock, so a change of the system time neither ends a wait early nor prolongs it.
bool PastDeadline(std::chrono::steady_clock::time_point start)
{
    return std::chrono::steady_clock::now() - start > std::chrono::duration<double>(kTimeoutSeconds);
}

// Runs body(index) on count engine threads and joins them.
template <typename Body>
void RunOnThreads(int count, Body& body)
{
    struct Start
    {
        Body* body;
        int index;
    };
    // Sized once before any thread starts: the threads hold pointers into starts, which a later
    // reallocation would leave dangling.
    std::vector<Start> starts(count);
    std::vector<Thread> threads(count);
    for (int i = 0; i < count; ++i)
    {
        starts[i] = {&body, i};
        ASSERT_TRUE(threads[i].Run(
            [](void* data) -> void* {
                Start* start = static_cast<Start*>(data);
                (*start->body)(start->index);
                return nullptr;
            },
            &starts[i]));
    }
    // The join must come before the return, because the threads use starts and the caller's body
    // by address.
    for (Thread& thread : threads)
        thread.WaitForExit();
}

std::vector<AtomicNode*> AllocateNodes(int count)
{
    std::vector<AtomicNode*> nodes(count);
    for (AtomicNode*& node : nodes)
        node = new (AllocateLockFreeMemory(sizeof(AtomicNode), alignof(AtomicNode))) AtomicNode();
    return nodes;
}

void FreeNodes(const std::vector<AtomicNode*>& nodes)
{
    for (AtomicNode* node : nodes)
        FreeLockFreeMemory(node);
}
}

// Threads pop nodes, hold them, and push them back, singly and as chains. A node handed to two
// threads at once (a lost ABA guard) trips its owner flag; at the end every node is back once.
TEST(LockFreeStress, StackHandsEveryNodeToOneThreadAtATime)
{
    const int kNodes = 8; // few nodes: the same ones come back often, which is what the tag guards
    const int kThreads = 4;
    const int kRounds = 50000;
    AtomicStack* stack = CreateAtomicStack();
    std::vector<AtomicNode*> nodes = AllocateNodes(kNodes);
    for (AtomicNode* node : nodes)
        stack->Push(node);
    std::atomic<int> sharedNodes{0};

    auto body = [&](int index) {
        for (int round = 0; round < kRounds; ++round)
        {
            AtomicNode* taken[3];
            int count = 0;
            // Cycles through 1, 2 and 3: thread 0 wants 1 node in round 0, 2 in round 1 and 3 in
            // round 2. Four threads can want more than the 8 nodes there are, so Pop may return
            // null and count may stay below wanted, even at 0.
            const int wanted = 1 + (round + index) % 3;
            while (count < wanted && (taken[count] = stack->Pop()) != nullptr)
                ++count;
            // Payload word 0 is the owner flag and starts as null. A non-null old value means that
            // another thread holds the same node at this moment.
            for (int i = 0; i < count; ++i)
                if (__atomic_exchange_n(&taken[i]->m_Data[0], reinterpret_cast<void*>(1), __ATOMIC_ACQ_REL))
                    sharedNodes.fetch_add(1);
            // The flags must be cleared before the nodes go back, or the next owner would count a
            // clash that never happened.
            for (int i = 0; i < count; ++i)
                __atomic_store_n(&taken[i]->m_Data[0], nullptr, __ATOMIC_RELEASE);
            if (count == 0)
                continue;
            if (count == 1)
            {
                stack->Push(taken[0]);
                continue;
            }
            // Links all but the last node; PushAll sets the last link itself.
            for (int i = 0; i + 1 < count; ++i)
                taken[i]->SetNext(taken[i + 1]);
            stack->PushAll(taken[0], taken[count - 1]);
        }
    };
    RunOnThreads(kThreads, body);

    EXPECT_EQ(0, sharedNodes.load());
    std::set<AtomicNode*> returned;
    // The stack is idle now, so the links can be followed. A node that comes up twice fails the
    // insert, and the comparison below finds a lost one.
    for (AtomicNode* node = stack->PopAll(); node && returned.size() <= size_t(kNodes); node = node->Next())
        EXPECT_TRUE(returned.insert(node).second);
    EXPECT_EQ(std::set<AtomicNode*>(nodes.begin(), nodes.end()), returned);
    DestroyAtomicStack(stack);
    FreeNodes(nodes);
}

// Producers take nodes from a free stack and enqueue {producer, sequence}; consumers dequeue and
// recycle the nodes through the free stack. Every item arrives once, and each consumer sees each
// producer's items in order.
TEST(LockFreeStress, QueueDeliversEveryItemOnceAndInProducerOrder)
{
    const int kProducers = 2;
    const int kConsumers = 2;
    const int kItems = 50000;
    const int kNodes = 128;
    AtomicQueue* queue = CreateAtomicQueue();
    AtomicStack* freeNodes = CreateAtomicStack();
    // The 128 nodes carry 100000 items, so they are reused throughout the run, and a producer has
    // to wait when consumers have not yet recycled any.
    std::vector<AtomicNode*> nodes = AllocateNodes(kNodes);
    for (AtomicNode* node : nodes)
        freeNodes->Push(node);
    std::vector<std::atomic<int>> received(kProducers * kItems);
    std::atomic<int> delivered{0};
    std::atomic<int> outOfOrder{0};
    std::atomic<bool> timedOut{false};
    const auto start = std::chrono::steady_clock::now();

    auto body = [&](int index) {
        if (index < kProducers)
        {
            for (int sequence = 0; sequence < kItems; ++sequence)
            {
                AtomicNode* node;
                while ((node = freeNodes->Pop()) == nullptr)
                {
                    if (PastDeadline(start))
                        return timedOut.store(true);
                    Thread::Sleep(0.0);
                }
                // A consumer with a stale head may still be copying these words from the node's
                // previous use. Its head swap then fails and the copy is dropped.
                node->m_Data[0] = reinterpret_cast<void*>(uintptr_t(index));
                node->m_Data[1] = reinterpret_cast<void*>(uintptr_t(sequence));
                queue->Enqueue(node);
            }
            return;
        }
        // Starts at -1 so that sequence 0 passes the check. The list belongs to one consumer,
        // which may see gaps because the other consumer took the items between: 3 then 7 is in
        // order, 7 then 3 is not.
        std::vector<long> lastSeen(kProducers, -1);
        while (delivered.load() < kProducers * kItems)
        {
            AtomicNode* node = queue->Dequeue();
            // Null means empty at this moment, not finished; the shared delivered count decides
            // when to stop.
            if (!node)
            {
                if (PastDeadline(start))
                    return timedOut.store(true);
                Thread::Sleep(0.0);
                continue;
            }
            const uintptr_t producer = reinterpret_cast<uintptr_t>(node->m_Data[0]);
            const long sequence = static_cast<long>(reinterpret_cast<uintptr_t>(node->m_Data[1]));
            // The payload must be read before this push, since a producer may then take the node
            // and overwrite it.
            freeNodes->Push(node);
            // The producer number is tested first because it indexes lastSeen.
            if (producer >= uintptr_t(kProducers) || sequence >= kItems || sequence <= lastSeen[producer])
            {
                outOfOrder.fetch_add(1);
                continue;
            }
            lastSeen[producer] = sequence;
            // One counter per item: producer 1 with sequence 5 uses slot 50005.
            received[producer * kItems + sequence].fetch_add(1);
            delivered.fetch_add(1);
        }
    };
    RunOnThreads(kProducers + kConsumers, body);

    ASSERT_FALSE(timedOut);
    EXPECT_EQ(0, outOfOrder.load());
    int missingOrRepeated = 0;
    for (const std::atomic<int>& count : received)
        missingOrRepeated += count.load() != 1;
    EXPECT_EQ(0, missingOrRepeated);
    EXPECT_TRUE(queue->IsEmpty());

    // Every node (and the first placeholder) is either free or the queue's placeholder, once.
    std::set<AtomicNode*> all;
    for (AtomicNode* node = freeNodes->PopAll(); node && all.size() <= size_t(kNodes); node = node->Next())
        EXPECT_TRUE(all.insert(node).second);
    // Dequeue returns old placeholders, so the one made with the queue has moved into the free
    // stack and a pool node may have taken its place. That makes 128 + 1 nodes in all.
    EXPECT_TRUE(all.insert(queue->GetPlaceholder()).second);
    EXPECT_EQ(size_t(kNodes + 1), all.size());
    for (AtomicNode* node : nodes)
        EXPECT_EQ(1u, all.count(node));
    // FreeNodes(nodes) would not do here: it would miss the first placeholder and could free the
    // node that DestroyAtomicQueue frees below.
    for (AtomicNode* node : all)
        if (node != queue->GetPlaceholder())
            FreeLockFreeMemory(node);
    DestroyAtomicQueue(queue);
    DestroyAtomicStack(freeNodes);
}

// Writers post records of varying size {writer, sequence, fill bytes}, in two steps (WriteData,
// then Commit), sleeping while the ring is full; the single reader sees each writer's records
// complete and in sequence. Each wait is bounded by the time without progress, not the whole
// run, so a loaded machine only makes the run longer.
TEST(LockFreeStress, RingDeliversEveryRecordWholeAndInWriterOrder)
{
    const int kWriters = 3;
    const uint32_t kRecords = 20000;
    MultiWriterSingleReaderAtomicCircularBuffer ring(1024);
    std::atomic<bool> timedOut{false};
    // Sizes run from 8 to 60 bytes and then start again: sequence 52 gives 60, sequence 53 gives
    // 8. They fit the 64-byte buffers, and a size of 8 is a record without fill bytes.
    auto recordSize = [](uint32_t sequence) { return 8 + sequence % 53; };
    // Depends on writer, sequence and position, so bytes from another record are likely to show.
    // Writer 2, sequence 10, position 8 gives 62 + 10 + 8 = 80; larger sums wrap at 256.
    auto fill = [](uint32_t writer, uint32_t sequence, uint32_t i) { return uint8_t(writer * 31 + sequence + i); };

    auto body = [&](int index) {
        const uint32_t writer = static_cast<uint32_t>(index);
        for (uint32_t sequence = 0; sequence < kRecords; ++sequence)
        {
            const uint32_t size = recordSize(sequence);
            uint8_t record[64];
            std::memcpy(record, &writer, 4);
            std::memcpy(record + 4, &sequence, 4);
            for (uint32_t i = 8; i < size; ++i)
                record[i] = fill(writer, sequence, i);
            void* header;
            // A successful wait reserves nothing, so the loop asks ReserveSpace again.
            while ((header = ring.ReserveSpace(size)) == nullptr)
            {
                if (!ring.WaitForSpace(size, kTimeoutSeconds))
                    return timedOut.store(true);
            }
            // Writes the writer and sequence first; Commit then adds the rest from offset 8, which
            // is zero bytes for an 8-byte record.
            ring.WriteData(header, record, 0, 8);
            ring.Commit(header, record + 8, 8, size - 8);
        }
    };

    // RunOnThreads blocks until its threads end, so it runs on a thread of its own while this one
    // reads. Without a reader the writers would find the ring full and time out.
    Thread writers;
    struct Context
    {
        decltype(body)* writerBody;
    } context = {&body};
    ASSERT_TRUE(writers.Run(
        [](void* data) -> void* {
            RunOnThreads(kWriters, *static_cast<Context*>(data)->writerBody);
            return nullptr;
        },
        &context));

    std::vector<uint32_t> next(kWriters, 0);
    uint32_t total = 0;
    int damaged = 0;
    auto lastRecord = std::chrono::steady_clock::now();
    // Ends after 3 * 20000 = 60000 records, or when 30 seconds pass without one, as lastRecord
    // moves with each read.
    while (total < kWriters * kRecords && !PastDeadline(lastRecord))
    {
        uint8_t record[64];
        if (!ring.Read(record, sizeof(record)))
        {
            Thread::Sleep(0.0);
            continue;
        }
        lastRecord = std::chrono::steady_clock::now();
        uint32_t writer;
        uint32_t sequence;
        std::memcpy(&writer, record, 4);
        std::memcpy(&sequence, record + 4, 4);
        // The range test comes first because writer indexes next and may be garbage in a damaged
        // record.
        bool whole = writer < uint32_t(kWriters) && sequence == next[writer];
        for (uint32_t i = 8; whole && i < recordSize(sequence); ++i)
            whole = record[i] == fill(writer, sequence, i);
        damaged += !whole;
        if (writer < uint32_t(kWriters))
            next[writer] = sequence + 1;
        ++total;
    }
    // The writers use ring, body and context on this stack frame, so they must end before the
    // checks and the return.
    writers.WaitForExit();

    EXPECT_FALSE(timedOut);
    EXPECT_EQ(kWriters * kRecords, total);
    EXPECT_EQ(0, damaged);
    uint8_t spare[64];
    // All expected records have been read, so anything still in the ring would be a surplus one.
    EXPECT_FALSE(ring.Read(spare, sizeof(spare)));
}
