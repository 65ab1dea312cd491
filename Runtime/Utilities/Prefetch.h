#pragma once

#include <cstddef>
#include <cstdint>

// A hint that asks the cache for every line of [data, data + size) ahead of its use, the lines a
// record starting inside one spans included; for reading, or for lines about to be written.
// Always inlined: out of line, the compiler finds it free of effects and drops its calls.

const size_t kPrefetchLineBytes = 64;

enum PrefetchIntent
{
    kPrefetchForRead = 0,
    kPrefetchForWrite = 1,
};

template<PrefetchIntent kIntent = kPrefetchForRead>
__attribute__((always_inline)) inline void PrefetchRange(const void* data, size_t size)
{
    if (size == 0)
        return;
    const uintptr_t last = reinterpret_cast<uintptr_t>(data) + size - 1;
    for (uintptr_t line = reinterpret_cast<uintptr_t>(data) & ~uintptr_t(kPrefetchLineBytes - 1); line <= last; line += kPrefetchLineBytes)
        __builtin_prefetch(reinterpret_cast<const void*>(line), int(kIntent));
}
