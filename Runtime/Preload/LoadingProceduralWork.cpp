/*
 * Forwards loading's calls to the installed hook table, and does nothing or reports idle while
 * none is installed.
 */
#include "Runtime/Preload/LoadingProceduralWork.h"

#include <atomic>

namespace
{
// Atomic because the main thread and the preload thread both read it. Each function loads it once,
// so the null test and the call use the same table.
std::atomic<const LoadingProceduralWork*> gLoadingProceduralWork{nullptr};
}

void SetLoadingProceduralWork(const LoadingProceduralWork* work)
{
    gLoadingProceduralWork.store(work);
}

bool IsLoadingProceduralWorkBusy()
{
    const LoadingProceduralWork* work = gLoadingProceduralWork.load();
    return work != nullptr && work->isBusy();
}

void StepLoadingProceduralWork(bool stopping)
{
    const LoadingProceduralWork* work = gLoadingProceduralWork.load();
    if (work != nullptr && work->isBusy())
        work->update(stopping);
}

void CountProceduralLoadingOperation()
{
    if (const LoadingProceduralWork* work = gLoadingProceduralWork.load())
        work->countLoadingOperation();
}

void WaitForLoadingProceduralWork()
{
    if (const LoadingProceduralWork* work = gLoadingProceduralWork.load())
        work->waitForAll();
}
