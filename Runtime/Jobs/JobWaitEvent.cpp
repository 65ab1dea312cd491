#include "Runtime/Jobs/JobWaitEvent.h"

#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

uint32_t JobWaitEvent::Prepare()
{
    const uint32_t ticket = __atomic_load_n(&m_Sequence, __ATOMIC_SEQ_CST);
    __atomic_add_fetch(&m_Sleepers, 1, __ATOMIC_SEQ_CST);
    return ticket;
}

void JobWaitEvent::Sleep(uint32_t ticket)
{
    // Returns at once when the sequence has moved past the ticket; a signal or a spurious wake
    // also ends it, and the caller checks its condition again.
    syscall(SYS_futex, &m_Sequence, FUTEX_WAIT_PRIVATE, ticket, nullptr, nullptr, 0);
    __atomic_sub_fetch(&m_Sleepers, 1, __ATOMIC_SEQ_CST);
}

void JobWaitEvent::Cancel()
{
    __atomic_sub_fetch(&m_Sleepers, 1, __ATOMIC_SEQ_CST);
}

void JobWaitEvent::Notify()
{
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    if (__atomic_load_n(&m_Sleepers, __ATOMIC_SEQ_CST) == 0)
        return;
    __atomic_add_fetch(&m_Sequence, 1, __ATOMIC_SEQ_CST);
    syscall(SYS_futex, &m_Sequence, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}
