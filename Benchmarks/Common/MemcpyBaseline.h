#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <benchmark/benchmark.h>

#include <cstring>

// The floor a user would measure a load against: the stored bytes copied into fresh memory.
inline void RunMemcpyBaseline(benchmark::State& state, const dynamic_array<uint8_t>& bytes)
{
    for (auto _ : state)
    {
        dynamic_array<uint8_t> copy(bytes.size(), kMemTempAlloc);
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
