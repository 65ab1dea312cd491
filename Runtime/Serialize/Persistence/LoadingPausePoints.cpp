/*
 * Keeps one hook in an atomic pointer; a point loads it once, so the hook tested is the hook
 * called.
 */
#include "Runtime/Serialize/Persistence/LoadingPausePoints.h"

#include <atomic>

namespace
{
std::atomic<LoadingPauseHook> gHook{nullptr};
}

void SetLoadingPauseHook(LoadingPauseHook hook) { gHook.store(hook, std::memory_order_release); }

void ReachLoadingPausePoint(const char* point)
{
    if (LoadingPauseHook hook = gHook.load(std::memory_order_acquire))
        hook(point);
}
