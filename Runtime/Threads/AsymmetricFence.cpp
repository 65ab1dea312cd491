#include "Runtime/Threads/AsymmetricFence.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
int Membarrier(int command)
{
    return static_cast<int>(syscall(__NR_membarrier, command, 0, 0));
}

// Registers for the expedited process-wide barrier before any thread of the engine starts, so
// that both sides of every handshake agree on which fences they use.
bool RegisterProcessWideFence()
{
    const int supported = Membarrier(MEMBARRIER_CMD_QUERY);
    if (supported < 0 || (supported & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0)
        return false;
    return Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
}
}

std::atomic<bool> gProcessWideFenceAvailable{RegisterProcessWideFence()};

void AsymmetricHeavyFence()
{
    if (gProcessWideFenceAvailable.load(std::memory_order_relaxed) && Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0)
        return;
    std::atomic_thread_fence(std::memory_order_seq_cst);
}
