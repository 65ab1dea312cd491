#pragma once

#include <chrono>

namespace TolvaBench
{
typedef std::chrono::steady_clock Clock;

// The wall time since start, in microseconds: for benchmarks that time two sides of one round
// apart and report each as a counter.
inline double MicrosecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}
}
