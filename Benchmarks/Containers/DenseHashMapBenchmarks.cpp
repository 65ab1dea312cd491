/*
 * Times two hash map types on identical keys through benchmark templates that take the map as
 * their parameter. MakeKeys gives the same sequence for a given count, and the Prepare overloads
 * let one template set up either map before its first insert. Insert builds a map per iteration,
 * while Find fills one map before timing starts.
 */
#include "Runtime/Containers/DenseHashMap.h"

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

// DenseHashMap against std::unordered_map on insert and find of integer keys.
namespace
{
typedef DenseHashMap<int, int> DenseMap;
typedef std::unordered_map<int, int> StdMap;

// Distinct keys spread like instance IDs, not sequential.
std::vector<int> MakeKeys(size_t count)
{
    std::vector<int> keys(count);
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < count; ++i)
    {
        // A xorshift step, which never turns a nonzero x into zero. The mask below keeps 30 bits,
        // so keys lie between 0 and 1073741823.
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        keys[i] = static_cast<int>(x & 0x3FFFFFFF);
    }
    return keys;
}

void Prepare(DenseMap& map)
{
    // Both keys are reserved as markers and must not be inserted; MakeKeys yields no negative
    // values, so neither can occur.
    map.set_empty_key(-1);
    map.set_deleted_key(-2);
}

void Prepare(StdMap&) {}

template<class Map>
void Insert(benchmark::State& state)
{
    const std::vector<int> keys = MakeKeys(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
    {
        // Starts empty each time, so growth and the map's destruction are part of the measured
        // time.
        Map map;
        Prepare(map);
        for (int key : keys)
            map.insert(std::make_pair(key, key));
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template<class Map>
void Find(benchmark::State& state)
{
    const std::vector<int> keys = MakeKeys(static_cast<size_t>(state.range(0)));
    Map map;
    Prepare(map);
    for (int key : keys)
        map.insert(std::make_pair(key, key));
    for (auto _ : state)
    {
        int64_t sum = 0;
        // Every key was inserted above, so find cannot return end() and its result is dereferenced
        // unchecked.
        for (int key : keys)
            sum += map.find(key)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
}

BENCHMARK_TEMPLATE(Insert, DenseMap)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK_TEMPLATE(Insert, StdMap)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK_TEMPLATE(Find, DenseMap)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK_TEMPLATE(Find, StdMap)->Arg(1000)->Arg(100000)->Arg(1000000);
