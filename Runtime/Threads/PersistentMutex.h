#pragma once

#include "Runtime/Threads/Mutex.h"

#include <new>

// A mutex whose destructor never runs: threads still at work while the process runs its static
// destructors (job workers finishing, threads ending) can still take it. Hold it in static storage.
class PersistentMutex
{
public:
    PersistentMutex() { new (m_Storage) Mutex(); }
    PersistentMutex(const PersistentMutex&) = delete;
    PersistentMutex& operator=(const PersistentMutex&) = delete;

    Mutex& Get() { return *std::launder(reinterpret_cast<Mutex*>(m_Storage)); }

private:
    alignas(Mutex) unsigned char m_Storage[sizeof(Mutex)];
};
