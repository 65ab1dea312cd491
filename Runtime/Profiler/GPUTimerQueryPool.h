#pragma once

// The pool of free GPU timer queries shared by every recorder: taking pops the last pooled one
// or makes a new one through the graphics device; returning keeps it for reuse.

class GfxTimerQuery;

// A free query; null when there is no device or it has no timer queries.
GfxTimerQuery* TakeGPUTimerQuery();
// Puts a query back in the pool.
void ReturnGPUTimerQuery(GfxTimerQuery* query);
// Destroys every pooled query through the device and frees the pool.
void DestroyGPUTimerQueries();
// Number of pooled queries.
int GetPooledGPUTimerQueryCount();
