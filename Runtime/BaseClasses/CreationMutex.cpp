#include "Runtime/BaseClasses/CreationMutex.h"

#include "Runtime/Threads/AtomicOps.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// TryLock rounds before the thread sleeps: the lock is held for short sections.
const int kSpinCount = 200;
}

void CreationMutex::LockHeld()
{
    for (int round = 0; round < kSpinCount; ++round)
    {
        AtomicPause();
        if (TryLock())
            return;
    }
    // The word says "slept on" from now on, so that the holder's release wakes a sleeper; the
    // thread that takes the lock this way leaves it so, as another may still sleep.
    while (__atomic_exchange_n(&m_State, kSleptOn, __ATOMIC_ACQUIRE) != kFree)
        syscall(SYS_futex, &m_State, FUTEX_WAIT_PRIVATE, kSleptOn, nullptr, nullptr, 0);
    Own(CurrentThreadKey());
}

void CreationMutex::WakeOne()
{
    syscall(SYS_futex, &m_State, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
