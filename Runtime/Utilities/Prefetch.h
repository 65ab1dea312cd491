#pragma once

#include <cstddef>
#include <cstdint>

// A hint that asks the cache for a line ahead of its use, for reading or for a line about to be
// written. The empty volatile statement beside it is what keeps a function of prefetches alone
// called: without it the compiler finds such a function free of effects and drops its calls.

const size_t kPrefetchLineBytes = 64;

enum PrefetchIntent
{
    kPrefetchForRead = 0,
    kPrefetchForWrite = 1,
};

template<PrefetchIntent kIntent = kPrefetchForRead>
__attribute__((always_inline)) inline void PrefetchLine(const void* data)
{
    __builtin_prefetch(data, int(kIntent));
    asm volatile("");
}

// Every line of [data, data + size), the lines a record starting inside one spans included.
template<PrefetchIntent kIntent = kPrefetchForRead>
__attribute__((always_inline)) inline void PrefetchRange(const void* data, size_t size)
{
    if (size == 0)
        return;
    const uintptr_t last = reinterpret_cast<uintptr_t>(data) + size - 1;
    for (uintptr_t line = reinterpret_cast<uintptr_t>(data) & ~uintptr_t(kPrefetchLineBytes - 1); line <= last; line += kPrefetchLineBytes)
        PrefetchLine<kIntent>(reinterpret_cast<const void*>(line));
}
