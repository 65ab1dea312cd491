#pragma once

// A lock-free first-in, first-out list of nodes for any number of producers and consumers. The
// queue always holds one node more than its elements: the head is a placeholder whose successor
// carries the first element. Dequeue hands back the old placeholder carrying that element's
// payload, and the element's own node becomes the placeholder. Nodes must stay valid memory
// while the queue is shared; the last placeholder is freed with the queue, so nodes given to it
// come from AllocateLockFreeMemory (sizeof(AtomicNode), alignment 16).

#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Threads/AtomicOps.h"

class alignas(64) AtomicQueue
{
public:
    // An empty queue around the placeholder node.
    explicit AtomicQueue(AtomicNode* placeholder);

    // Appends the node; it is seen by consumers once the previous tail links to it.
    void Enqueue(AtomicNode* node);
    // Appends the chain first … last (already linked) in one step.
    void EnqueueAll(AtomicNode* first, AtomicNode* last);
    // The old placeholder carrying the first element's payload; null when empty.
    AtomicNode* Dequeue();
    // Whether the placeholder has no successor.
    bool IsEmpty() const;
    // Payload word 0 of the first element, null when empty. Other threads may dequeue meanwhile,
    // so it is a hint: the element may be gone by the time the caller looks at it.
    void* PeekFirstPayload() const;
    // The current placeholder (for freeing the queue).
    AtomicNode* GetPlaceholder() const { return static_cast<AtomicNode*>(AtomicLoadAcquire(&m_Head.pointer)); }

private:
    // Consumers swap the head, producers exchange the tail: on lines of their own.
    alignas(64) AtomicTaggedPointer m_Head;
    alignas(64) AtomicNode* m_Tail;
};

// A new empty queue with its placeholder, from the lock-free memory; null when out of memory.
AtomicQueue* CreateAtomicQueue();
// A new empty queue around the caller's placeholder (a node that another thread may still be
// reading: only its link is written); null when out of memory, the node staying the caller's.
AtomicQueue* CreateAtomicQueue(AtomicNode* placeholder);
// Frees the queue and its placeholder; logs an error when elements are still queued (their
// nodes stay the caller's).
void DestroyAtomicQueue(AtomicQueue* queue);
// Frees the queue as above but hands back its placeholder, for nodes that the threads of other
// queues may still read: the caller keeps it valid until they are done.
AtomicNode* DestroyAtomicQueueKeepingPlaceholder(AtomicQueue* queue);
