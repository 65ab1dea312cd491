#pragma once

// The pool of free GPU timer queries shared by every recorder: taking pops the last pooled one
// or makes a new one through the graphics device; returning keeps it for reuse.

#include <cstddef>
#include <cstdint>

class GfxTimerQuery;
struct ProfilerGPUSample;

// A free query; null when there is no device or it has no timer queries.
GfxTimerQuery* TakeGPUTimerQuery();
// Puts a query back in the pool.
void ReturnGPUTimerQuery(GfxTimerQuery* query);
// Destroys every pooled query through the device and frees the pool.
void DestroyGPUTimerQueries();
// Number of pooled queries.
int GetPooledGPUTimerQueryCount();

// Reads the queries of count time points into their microseconds (-1 without a time). A waiting
// read gives every query back to the pool; a read that does not wait keeps a query whose result
// has not arrived with its point, for a later read. A device whose headset asks for it is never
// waited on. False, with nothing read, when the device has no timer queries.
bool ResolveGPUTimePoints(ProfilerGPUSample* samples, size_t count, bool wait);
// The waiting read of the points, then their total microseconds; the first point only starts the
// count, its time is 0.
int32_t GetGPUTimePointsTotal(ProfilerGPUSample* samples, size_t count);
