#pragma once

// Test helpers of the allocator tests: a process-wide memory manager in service for every test,
// and system-allocation fault injection scoped to a test.

#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/SystemAllocation.h"

#include <atomic>
#include <cstddef>

// Makes every system request of at least the given size fail while it lives; probe sleeps are
// skipped so out-of-memory paths run at once.
class ScopedSystemAllocationFailure
{
public:
    explicit ScopedSystemAllocationFailure(size_t minimumSize)
    {
        Threshold() = minimumSize;
        SetSystemAllocationFailHook([](size_t size) { return size >= Threshold().load(); });
        DynamicHeapAllocator::SetProbeSleepFunction([](double seconds) { SleptSeconds() = SleptSeconds() + seconds; });
        SleptSeconds() = 0.0;
    }
    ~ScopedSystemAllocationFailure()
    {
        SetSystemAllocationFailHook(nullptr);
        DynamicHeapAllocator::SetProbeSleepFunction(nullptr);
    }
    ScopedSystemAllocationFailure(const ScopedSystemAllocationFailure&) = delete;
    ScopedSystemAllocationFailure& operator=(const ScopedSystemAllocationFailure&) = delete;

    // Seconds the probes asked to sleep since the scope began.
    static std::atomic<double>& SleptSeconds()
    {
        static std::atomic<double> slept{0.0};
        return slept;
    }

private:
    static std::atomic<size_t>& Threshold()
    {
        static std::atomic<size_t> threshold{0};
        return threshold;
    }
};
