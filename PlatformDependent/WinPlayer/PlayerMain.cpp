#include "PlatformDependent/WinPlayer/PlayerMain.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Profiler/Statistics/ProfilerProviders.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

void PlayerRuntimeInitialize()
{
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    InitializeMemory();
    ExecuteInitializations();
    InstallProfilerProviders();
}

void PlayerRuntimeCleanup()
{
    RemoveProfilerProviders();
    ExecuteCleanups();
    GetMemoryManager().FrameMaintenance(true);
    GetMemoryManager().FrameMaintenance(true);
    CleanupMemory();
}

const char* GetPlayerVersionLine()
{
    return "Tolva Player " TOLVA_ENGINE_VERSION;
}

int PlayerMain(int argc, const char* const* argv, std::FILE* out)
{
    std::fprintf(out, "%s\n", GetPlayerVersionLine());
    SetupArgv(argc, argv);
    if (HasARGV("batchmode"))
        return 0;

    std::fprintf(out, "Only -batchmode is supported: the windowed player does not exist yet.\n");
    return 1;
}
