// Costs of the blocking and lock-free primitives: an uncontended Mutex, and pop/push and
// dequeue/enqueue pairs on the lock-free stack and queue from one and from four threads at once.

#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/LockFreeMemory.h"
#include "Runtime/Threads/Mutex.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>

namespace
{
// Shared containers with a pool of nodes, made once and kept for the whole program.
const int kPoolNodes = 64;

AtomicNode* NewNode()
{
    return new (AllocateLockFreeMemory(sizeof(AtomicNode), alignof(AtomicNode))) AtomicNode();
}

AtomicStack& SharedStack()
{
    static AtomicStack* stack = [] {
        AtomicStack* made = CreateAtomicStack();
        for (int i = 0; i < kPoolNodes; ++i)
            made->Push(NewNode());
        return made;
    }();
    return *stack;
}

AtomicQueue& SharedQueue()
{
    static AtomicQueue* queue = [] {
        AtomicQueue* made = CreateAtomicQueue();
        for (int i = 0; i < kPoolNodes; ++i)
            made->Enqueue(NewNode());
        return made;
    }();
    return *queue;
}

void BM_MutexLockUnlock(benchmark::State& state)
{
    Mutex mutex;
    for (auto _ : state)
    {
        mutex.Lock();
        mutex.Unlock();
    }
}

// Takes a node and gives it back once per iteration; counts the pairs that found a node.
template <typename Take, typename Give>
void MoveNodes(benchmark::State& state, Take take, Give give)
{
    int64_t moved = 0;
    for (auto _ : state)
    {
        AtomicNode* node = take();
        if (!node)
            continue;
        give(node);
        ++moved;
    }
    state.SetItemsProcessed(moved);
}

void BM_AtomicStackPopPush(benchmark::State& state)
{
    AtomicStack& stack = SharedStack();
    MoveNodes(state, [&] { return stack.Pop(); }, [&](AtomicNode* node) { stack.Push(node); });
}

void BM_AtomicQueueDequeueEnqueue(benchmark::State& state)
{
    AtomicQueue& queue = SharedQueue();
    MoveNodes(state, [&] { return queue.Dequeue(); }, [&](AtomicNode* node) { queue.Enqueue(node); });
}
}

BENCHMARK(BM_MutexLockUnlock);
BENCHMARK(BM_AtomicStackPopPush)->Threads(1)->Threads(4);
BENCHMARK(BM_AtomicQueueDequeueEnqueue)->Threads(1)->Threads(4);
