#pragma once

// The node of the lock-free stack and queue: a link and three pointer-sized payload words,
// 32 bytes, 16-byte aligned. A free list may use its own objects as nodes (first word = link).

struct alignas(16) AtomicNode
{
    AtomicNode* m_Next;
    void* m_Data[3];

    // The link, read while other threads may change it.
    AtomicNode* Next() const { return __atomic_load_n(&m_Next, __ATOMIC_ACQUIRE); }
    // Sets the link for other threads to see.
    void SetNext(AtomicNode* next) { __atomic_store_n(&m_Next, next, __ATOMIC_RELEASE); }
};

static_assert(sizeof(AtomicNode) == 32, "a node is a link and three pointer-sized payload words");
