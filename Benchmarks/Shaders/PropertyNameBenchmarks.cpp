/*
 * Compares two name-to-id tables on the same work: a first walk over the names that adds each one,
 * then a second that finds them all again. Both start every pass with no names from the pass
 * before, and both take the name as a C string.
 */
#include "Runtime/Shaders/FastPropertyName.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

// Interning then looking up 100,000 shader property names: the engine's name table against a
// plain std::unordered_map from name to id.
namespace
{
const int kPropertyNameCount = 100000;

const std::vector<std::string>& PropertyNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made;
        made.reserve(kPropertyNameCount);
        // The names are all distinct: 1000003 is prime and larger than the count, so no remainder
        // repeats. For i = 127, 1005713 leaves 5710. The largest product, 791892081, still fits an
        // int.
        for (int i = 0; i < kPropertyNameCount; i++)
            made.push_back("_Property" + std::to_string(i * 7919 % 1000003));
        return made;
    }();
    return names;
}

void BM_FastPropertyNameInternAndLookUp(benchmark::State& state)
{
    const std::vector<std::string>& names = PropertyNames();
    for (auto _ : state)
    {
        // Emptying the table is kept off the clock; without it, later passes would only look names
        // up.
        state.PauseTiming();
        CleanupFastPropertyNames();
        InitializeFastPropertyNames();
        state.ResumeTiming();
        for (const std::string& name : names)
            benchmark::DoNotOptimize(GetFastPropertyNameID(name.c_str()));
        for (const std::string& name : names)
            benchmark::DoNotOptimize(GetFastPropertyNameID(name.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * 2 * kPropertyNameCount);
}

void BM_UnorderedMapInternAndLookUp(benchmark::State& state)
{
    const std::vector<std::string>& names = PropertyNames();
    for (auto _ : state)
    {
        std::unordered_map<std::string, int> ids;
        for (const std::string& name : names)
        {
            // The size is taken before the insertion, so ids run 0, 1, 2 and so on.
            const auto inserted = ids.emplace(name.c_str(), static_cast<int>(ids.size()));
            benchmark::DoNotOptimize(inserted.first->second);
        }
        for (const std::string& name : names)
            benchmark::DoNotOptimize(ids.find(name.c_str())->second);
    }
    state.SetItemsProcessed(state.iterations() * 2 * kPropertyNameCount);
}

BENCHMARK(BM_FastPropertyNameInternAndLookUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMapInternAndLookUp)->Unit(benchmark::kMillisecond);
}
