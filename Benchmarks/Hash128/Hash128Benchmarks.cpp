// A million 128-bit hashes parsed from and printed as 32 hex digits: the engine's Hash128 calls
// against what a programmer would write with the C library (two strtoull of 16 digits each, one
// snprintf of two 64-bit halves).

#include "Runtime/Utilities/Hash128.h"

#include <benchmark/benchmark.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace
{
const int kHashCount = 1000000;

// The same hashes in both forms: raw bytes for the print benchmarks and digits for the parse
// benchmarks. The text is one block of 32 characters per hash with no separators or terminators,
// so hash i starts at i * 32.
struct Texts
{
    Texts() : hashes(kHashCount), text(size_t(kHashCount) * 32)
    {
        // The fixed seed gives the same hashes on every run.
        std::mt19937_64 random(128);
        for (int i = 0; i < kHashCount; ++i)
        {
            const uint64_t halves[2] = {random(), random()};
            std::memcpy(hashes[i].bytes, halves, sizeof(halves));
            // snprintf also writes a terminator, hence 33; the copy below takes the 32 digits and
            // leaves it out.
            char digits[33];
            std::snprintf(digits, sizeof(digits), "%016" PRIx64 "%016" PRIx64, halves[0], halves[1]);
            std::memcpy(&text[size_t(i) * 32], digits, 32);
        }
    }
    std::vector<Hash128> hashes;
    std::vector<char> text;
};

const Texts& GetTexts()
{
    // Built on the first call and then shared, so the million hashes are made once, outside the
    // timed loops.
    static Texts texts;
    return texts;
}

void BM_Hash128Parse(benchmark::State& state)
{
    const Texts& texts = GetTexts();
    for (auto _ : state)
    {
        for (int i = 0; i < kHashCount; ++i)
        {
            Hash128 hash = HexStringToHash128(&texts.text[size_t(i) * 32], 32);
            benchmark::DoNotOptimize(hash);
        }
    }
    state.SetItemsProcessed(state.iterations() * kHashCount);
}
BENCHMARK(BM_Hash128Parse)->Unit(benchmark::kMillisecond);

void BM_StrtoullParse(benchmark::State& state)
{
    const Texts& texts = GetTexts();
    for (auto _ : state)
    {
        for (int i = 0; i < kHashCount; ++i)
        {
            // The 17th byte stays zero, because the copies below write 16. Without that terminator
            // strtoull could read past the half, as the digits of the next one follow directly in
            // the text.
            char half[17] = {};
            uint64_t halves[2];
            for (int h = 0; h < 2; ++h)
            {
                // For hash 2 the halves start at characters 64 and 80.
                std::memcpy(half, &texts.text[size_t(i) * 32 + size_t(h) * 16], 16);
                halves[h] = std::strtoull(half, nullptr, 16);
            }
            benchmark::DoNotOptimize(halves);
        }
    }
    state.SetItemsProcessed(state.iterations() * kHashCount);
}
BENCHMARK(BM_StrtoullParse)->Unit(benchmark::kMillisecond);

void BM_Hash128Print(benchmark::State& state)
{
    const Texts& texts = GetTexts();
    for (auto _ : state)
    {
        for (int i = 0; i < kHashCount; ++i)
        {
            // The string is built and destroyed inside the loop, so any allocation it makes is
            // part of the measured cost.
            TolvaStr text = Hash128ToString(texts.hashes[i]);
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kHashCount);
}
BENCHMARK(BM_Hash128Print)->Unit(benchmark::kMillisecond);

void BM_SnprintfPrint(benchmark::State& state)
{
    const Texts& texts = GetTexts();
    for (auto _ : state)
    {
        for (int i = 0; i < kHashCount; ++i)
        {
            uint64_t halves[2];
            // memcpy reads the bytes as two integers without breaking the aliasing rules.
            std::memcpy(halves, texts.hashes[i].bytes, sizeof(halves));
            char text[33];
            std::snprintf(text, sizeof(text), "%016" PRIx64 "%016" PRIx64, halves[0], halves[1]);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * kHashCount);
}
BENCHMARK(BM_SnprintfPrint)->Unit(benchmark::kMillisecond);
}
