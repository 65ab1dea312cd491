#include "Runtime/Threads/AtomicQueue.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/LockFreeMemory.h"

#include <new>

namespace
{
// Copies a node's payload aside before the head swap. The node may meanwhile be recycled by the
// thread that won the swap, so the copy can read words being rewritten; the failing swap then
// discards it. The race is by design, so the race detector is not shown this read.
__attribute__((noinline, no_sanitize("thread"))) void CopyPayload(void* destination[3], const AtomicNode* node)
{
    destination[0] = node->m_Data[0];
    destination[1] = node->m_Data[1];
    destination[2] = node->m_Data[2];
}

// The same race as above, for a peek that no swap confirms.
__attribute__((noinline, no_sanitize("thread"))) void* ReadFirstPayloadWord(const AtomicNode* node)
{
    return node->m_Data[0];
}
}

AtomicQueue::AtomicQueue(AtomicNode* placeholder)
    : m_Tail(placeholder)
{
    placeholder->SetNext(nullptr);
    AtomicStoreTaggedUnshared(&m_Head, placeholder, 0);
}

void AtomicQueue::Enqueue(AtomicNode* node)
{
    EnqueueAll(node, node);
}

void AtomicQueue::EnqueueAll(AtomicNode* first, AtomicNode* last)
{
    last->SetNext(nullptr);
    AtomicNode* previous = AtomicExchange(&m_Tail, last);
    previous->SetNext(first);
}

AtomicNode* AtomicQueue::Dequeue()
{
    AtomicTaggedPointer snapshot = AtomicLoadTagged(&m_Head);
    for (;;)
    {
        AtomicNode* head = static_cast<AtomicNode*>(snapshot.pointer);
        AtomicNode* next = head->Next();
        if (!next)
        {
            // Empty, unless the snapshot was stale or torn: then look again.
            const AtomicTaggedPointer current = AtomicLoadTagged(&m_Head);
            if (current.pointer == snapshot.pointer && current.tag == snapshot.tag)
                return nullptr;
            snapshot = current;
            continue;
        }
        void* payload[3];
        CopyPayload(payload, next);
        if (AtomicCompareExchangeTagged(&m_Head, &snapshot, {next, snapshot.tag + 1}))
        {
            head->m_Data[0] = payload[0];
            head->m_Data[1] = payload[1];
            head->m_Data[2] = payload[2];
            return head;
        }
    }
}

bool AtomicQueue::IsEmpty() const
{
    return GetPlaceholder()->Next() == nullptr;
}

void* AtomicQueue::PeekFirstPayload() const
{
    const AtomicNode* first = GetPlaceholder()->Next();
    return first != nullptr ? ReadFirstPayloadWord(first) : nullptr;
}

AtomicQueue* CreateAtomicQueue()
{
    void* memory = AllocateLockFreeMemory(sizeof(AtomicNode), alignof(AtomicNode));
    if (!memory)
        return nullptr;
    AtomicNode* placeholder = new (memory) AtomicNode();
    AtomicQueue* queue = CreateAtomicQueue(placeholder);
    if (!queue)
        FreeLockFreeMemory(placeholder);
    return queue;
}

AtomicQueue* CreateAtomicQueue(AtomicNode* placeholder)
{
    void* memory = AllocateLockFreeMemory(sizeof(AtomicQueue), alignof(AtomicQueue));
    return memory != nullptr ? new (memory) AtomicQueue(placeholder) : nullptr;
}

void DestroyAtomicQueue(AtomicQueue* queue)
{
    if (queue)
        FreeLockFreeMemory(DestroyAtomicQueueKeepingPlaceholder(queue));
}

AtomicNode* DestroyAtomicQueueKeepingPlaceholder(AtomicQueue* queue)
{
    if (!queue->IsEmpty())
        ErrorString("An AtomicQueue was destroyed with elements still queued.");
    AtomicNode* placeholder = queue->GetPlaceholder();
    queue->~AtomicQueue();
    FreeLockFreeMemory(queue);
    return placeholder;
}
