#pragma once

#include <atomic>

// Fences for a handshake between a side that runs on every step (publishing a position) and a
// side that runs rarely (getting ready to sleep). Where the system can make every thread of the
// process pass a full barrier on request, the frequent side needs only a compiler barrier and
// the rare side pays for both; elsewhere both are full fences.
//
// A store before the light fence and a load after it on one thread, and a store before the
// heavy fence and a load after it on another, never both miss the other thread's store.
extern std::atomic<bool> gProcessWideFenceAvailable;

inline void AsymmetricLightFence()
{
    if (gProcessWideFenceAvailable.load(std::memory_order_relaxed))
        std::atomic_signal_fence(std::memory_order_seq_cst);
    else
        std::atomic_thread_fence(std::memory_order_seq_cst);
}

void AsymmetricHeavyFence();
