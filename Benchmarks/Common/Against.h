#pragma once
// Pairs a benchmark with the one it is measured against (the program a user would write instead):
// scripts/run-benchmarks.sh prints the ratio of their median times. A run with arguments pairs with
// the alternative's run of the same arguments when the alternative has one, else with its only run.
#include <benchmark/benchmark.h>

#include <string>

namespace TolvaBench
{
inline void MeasureAgainst(benchmark::State& state, const char* alternative)
{
    state.SetLabel(std::string("against ") + alternative);
}
}
