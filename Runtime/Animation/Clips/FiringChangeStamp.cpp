#include "Runtime/Animation/Clips/FiringChangeStamp.h"

#include <atomic>

namespace
{
// Never 0, the stamp of an answer not found yet.
std::atomic<uint32_t> gFiringChangeStamp{1};
} // namespace

uint32_t GetFiringChangeStamp()
{
    return gFiringChangeStamp.load(std::memory_order_relaxed);
}

void MoveFiringChangeStamp()
{
    uint32_t next = gFiringChangeStamp.fetch_add(1, std::memory_order_relaxed) + 1;
    if (next == 0)
        gFiringChangeStamp.compare_exchange_strong(next, 1, std::memory_order_relaxed);
}
