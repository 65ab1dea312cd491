#pragma once

// Where threads that wait for job progress sleep once spinning has found nothing to do: a
// waiting thread sleeps until a group finishes or jobs become ready, rather than hold a
// processor that a worker it waits for may need. Notify costs one barrier and one load while
// nobody sleeps.
//
// A sleeper takes a ticket, checks its condition and sleeps on the ticket; a notifier publishes
// its change and then notifies. Either the sleeper's check sees the change or the notifier sees
// the sleeper, so no wake-up is lost.

#include <cstdint>

class JobWaitEvent
{
public:
    constexpr JobWaitEvent() : m_Sequence(0), m_Sleepers(0) {}
    JobWaitEvent(const JobWaitEvent&) = delete;
    JobWaitEvent& operator=(const JobWaitEvent&) = delete;

    // Counts the caller as a sleeper; returns its ticket. Check the condition after this call.
    uint32_t Prepare();
    // Sleeps unless a Notify came after Prepare (it may also return early); stops counting the caller.
    void Sleep(uint32_t ticket);
    // Stops counting the caller without sleeping (the condition was met after Prepare).
    void Cancel();
    // Wakes every sleeper; call after publishing the change they wait for.
    void Notify();

    int GetSleeperCount() const { return __atomic_load_n(&m_Sleepers, __ATOMIC_ACQUIRE); }

private:
    alignas(64) uint32_t m_Sequence; // grows with each Notify that found a sleeper
    int32_t m_Sleepers;
};
