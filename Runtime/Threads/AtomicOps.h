#pragma once

// The atomic operations every lock-free structure of the engine uses: the 16-byte
// compare-and-swap of a {pointer, tag} head, full barriers, the pause hint and locked add and
// exchange. The 16-byte swap is the cmpxchg16b instruction (built with -mcx16); a head is read as
// two 8-byte atomic loads, because a torn pair only makes the following swap fail.

#include <cstdint>

// A pointer and its change tag, swapped together. The tag grows with every change, so a pointer
// that left and came back never matches an old snapshot.
struct alignas(16) AtomicTaggedPointer
{
    void* pointer;
    uintptr_t tag;
};

static_assert(sizeof(AtomicTaggedPointer) == 16, "a tagged pointer is one 16-byte word");

typedef unsigned __int128 AtomicWord128 __attribute__((may_alias));

// The pair as two 8-byte atomic loads (acquire); may be torn while another thread swaps it.
inline AtomicTaggedPointer AtomicLoadTagged(const AtomicTaggedPointer* source)
{
    AtomicTaggedPointer snapshot;
    snapshot.tag = __atomic_load_n(&source->tag, __ATOMIC_ACQUIRE);
    snapshot.pointer = __atomic_load_n(&source->pointer, __ATOMIC_ACQUIRE);
    return snapshot;
}

// Swaps *destination from expected to desired in one step (full barrier). On failure expected
// receives a fresh snapshot and the result is false.
inline bool AtomicCompareExchangeTagged(AtomicTaggedPointer* destination, AtomicTaggedPointer* expected,
                                        AtomicTaggedPointer desired)
{
    AtomicWord128 oldWord;
    AtomicWord128 newWord;
    __builtin_memcpy(&oldWord, expected, sizeof(oldWord));
    __builtin_memcpy(&newWord, &desired, sizeof(newWord));
    if (__sync_bool_compare_and_swap(reinterpret_cast<AtomicWord128*>(destination), oldWord, newWord))
        return true;
    *expected = AtomicLoadTagged(destination);
    return false;
}

// Stores the pair with no other thread looking (set-up and reset only).
inline void AtomicStoreTaggedUnshared(AtomicTaggedPointer* destination, void* pointer, uintptr_t tag)
{
    __atomic_store_n(&destination->pointer, pointer, __ATOMIC_RELAXED);
    __atomic_store_n(&destination->tag, tag, __ATOMIC_RELEASE);
}

// A full memory barrier.
inline void AtomicFullBarrier()
{
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
}

// The spin-wait hint (pause instruction).
inline void AtomicPause()
{
    __builtin_ia32_pause();
}

// Adds value to *destination (full barrier); returns the new value.
inline int32_t AtomicAdd(int32_t* destination, int32_t value)
{
    return __atomic_add_fetch(destination, value, __ATOMIC_SEQ_CST);
}

inline int64_t AtomicAdd(int64_t* destination, int64_t value)
{
    return __atomic_add_fetch(destination, value, __ATOMIC_SEQ_CST);
}

// Swaps *destination from expected to desired (full barrier); true when it held expected.
inline bool AtomicCompareExchange(uint32_t* destination, uint32_t expected, uint32_t desired)
{
    return __atomic_compare_exchange_n(destination, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

// Stores value in *destination (full barrier); returns the previous value.
template <typename T>
inline T AtomicExchange(T* destination, T value)
{
    return __atomic_exchange_n(destination, value, __ATOMIC_SEQ_CST);
}

// Acquire load and release store of a word other threads change.
template <typename T>
inline T AtomicLoadAcquire(const T* source)
{
    return __atomic_load_n(source, __ATOMIC_ACQUIRE);
}

template <typename T>
inline void AtomicStoreRelease(T* destination, T value)
{
    __atomic_store_n(destination, value, __ATOMIC_RELEASE);
}
