#pragma once

#include <cstdint>

// The lock of the instance-ID map and the run-time ID counter. Every object's creation and
// destruction takes it, and it is nearly always free: taking it free, or again on the thread that
// holds it, is one atomic step and no call. A thread that finds it held spins a little, then sleeps
// on the lock word until the holder lets go. Re-entrant; only the holder releases it.
class CreationMutex
{
public:
    CreationMutex() = default;
    CreationMutex(const CreationMutex&) = delete;
    CreationMutex& operator=(const CreationMutex&) = delete;

    // Takes the lock when it is free or already the caller's; true when taken.
    bool TryLock()
    {
        const void* self = CurrentThreadKey();
        if (__atomic_load_n(&m_Owner, __ATOMIC_RELAXED) == self)
        {
            ++m_Depth;
            return true;
        }
        uint32_t expected = kFree;
        if (!__atomic_compare_exchange_n(&m_State, &expected, kHeld, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED))
            return false;
        Own(self);
        return true;
    }
    // Takes the lock, waiting for its holder.
    void Lock()
    {
        if (!TryLock())
            LockHeld();
    }
    // Releases one level of the lock; the last wakes a sleeping thread.
    void Unlock()
    {
        if (--m_Depth != 0)
            return;
        __atomic_store_n(&m_Owner, nullptr, __ATOMIC_RELAXED);
        if (__atomic_exchange_n(&m_State, kFree, __ATOMIC_RELEASE) == kSleptOn)
            WakeOne();
    }

private:
    enum : uint32_t
    {
        kFree = 0,
        kHeld = 1,
        kSleptOn = 2, // held, and a thread may sleep on the word
    };

    // A word of the calling thread's own: its address tells the threads apart.
    static const void* CurrentThreadKey()
    {
        static thread_local char key;
        return &key;
    }
    void Own(const void* self)
    {
        __atomic_store_n(&m_Owner, self, __ATOMIC_RELAXED);
        m_Depth = 1;
    }
    void LockHeld();
    void WakeOne();

    uint32_t m_State = kFree;
    const void* m_Owner = nullptr; // the holder's key; only the holder writes its own key here
    uint32_t m_Depth = 0;          // the holder's levels
};
