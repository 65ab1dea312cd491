// Queueing analytics events against appending the same lines to a file, as a game would keep its
// events on disk for a later upload: 100,000 events of a typical size, until every one is on disk.
// The engine gathers them on its scheduler thread into sessions of 1,000 events, each written to
// its own session folder when complete; the alternative opens one file for appending and writes
// each event's line as it comes, then closes it. Wall time: the work is on two threads.

#include "Benchmarks/Common/Against.h"

#include "Runtime/CloudWebServices/CloudEventInfo.h"
#include "Runtime/CloudWebServices/CloudJobScheduler.h"
#include "Runtime/CloudWebServices/SessionEventManager.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <benchmark/benchmark.h>

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
const int kEventCount = 100000;
const uint32_t kEventsPerSession = 1000;

std::vector<std::string> MakeEvents()
{
    std::vector<std::string> events;
    for (int i = 0; i < kEventCount; ++i)
        events.push_back("{\"type\":\"custom\",\"name\":\"level_progress\",\"t\":" + std::to_string(1450000000 + i) +
                         ",\"custom_params\":{\"level\":" + std::to_string(i % 50) + ",\"score\":" + std::to_string(i * 7) + "}}");
    return events;
}

const std::vector<std::string>& Events()
{
    static const std::vector<std::string> events = MakeEvents();
    return events;
}

std::string MakeFolder()
{
    std::string pattern = "/tmp/tolva_cloud_bench_XXXXXX";
    return mkdtemp(&pattern[0]) != nullptr ? pattern : std::string();
}

void RemoveFolder(const std::string& folder)
{
    nftw(folder.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }, 16, FTW_DEPTH | FTW_PHYS);
}

void BM_QueueEvents(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_AppendLinesToFile");
    static const bool initialized = (InitializeMemory(), true);
    (void)initialized;
    const std::vector<std::string>& events = Events();
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::string folder = MakeFolder();
        CloudJobScheduler scheduler;
        scheduler.Initialize();
        SessionEventManager manager;
        manager.Initialize(folder.c_str(), &scheduler);
        manager.Start("{\"sessionid\":1}", kEventsPerSession, 600);
        state.ResumeTiming();
        for (const std::string& data : events)
            manager.QueueEvent(CloudEventInfo{data, 0});
        while (manager.GetPendingJobCount() != 0)
            std::this_thread::yield();
        state.PauseTiming();
        manager.Close();
        scheduler.Shutdown();
        RemoveFolder(folder);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEventCount);
}

void BM_AppendLinesToFile(benchmark::State& state)
{
    const std::vector<std::string>& events = Events();
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::string folder = MakeFolder();
        state.ResumeTiming();
        FILE* file = std::fopen((folder + "/events").c_str(), "a");
        for (const std::string& data : events)
        {
            std::fputs(data.c_str(), file);
            std::fputc('\n', file);
        }
        std::fclose(file);
        state.PauseTiming();
        RemoveFolder(folder);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEventCount);
}
}

BENCHMARK(BM_QueueEvents)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AppendLinesToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
