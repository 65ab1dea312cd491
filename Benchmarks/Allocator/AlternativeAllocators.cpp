/*
 * Restarts the process once with a larger static TLS reserve, then opens mimalloc and jemalloc on
 * demand and wraps each in a small table of function pointers. The constructor runs before main,
 * so the reserve is in place when a getter first calls dlopen. Each getter keeps its result, null
 * included, for the rest of the run.
 */
#include "AlternativeAllocators.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Each library is opened local to itself: its own malloc and free never take the place of the
// process's. One of them needs more static thread-local room than the loader keeps for late
// loads; the program asks for it and starts again before main.
const char* const kTunables = "GLIBC_TUNABLES";
const char* const kStaticTlsTunable = "glibc.rtld.optional_static_tls=65536";

__attribute__((constructor)) void ReserveStaticTlsForLateLoads(int /*argc*/, char** argv, char** /*envp*/)
{
    // The variable doubles as the restart guard: execv passes the environment on, so the second
    // start finds it set and returns instead of looping. A value set by the user also prevents the
    // restart.
    if (std::getenv(kTunables) != nullptr)
        return;
    setenv(kTunables, kStaticTlsTunable, 1);
    execv("/proc/self/exe", argv);
    // Reached only when execv fails, since on success it doesn't return.
    std::fprintf(stderr, "could not restart with %s; jemalloc may not load\n", kStaticTlsTunable);
}

void* Open(const char* library)
{
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        std::fprintf(stderr, "%s not loaded: %s\n", library, dlerror());
    return handle;
}

void* (*gMiMalloc)(size_t) = nullptr;
void (*gMiFree)(void*) = nullptr;
void* (*gJeMallocx)(size_t, int) = nullptr;
void (*gJeDallocx)(void*, int) = nullptr;

void* JeAllocate(size_t size) { return gJeMallocx(size, 0); }
void JeRelease(void* block)
{
    // dallocx doesn't accept null as free does, and the workloads release slots that start out
    // null.
    if (block != nullptr)
        gJeDallocx(block, 0);
}
}

const AlternativeAllocator* GetMimalloc()
{
    // Initialisation of a function-local static runs once even when several benchmark threads
    // arrive together.
    static const AlternativeAllocator* allocator = []() -> const AlternativeAllocator* {
        void* handle = Open("libmimalloc.so.2");
        if (handle == nullptr)
            return nullptr;
        gMiMalloc = reinterpret_cast<void* (*)(size_t)>(dlsym(handle, "mi_malloc"));
        gMiFree = reinterpret_cast<void (*)(void*)>(dlsym(handle, "mi_free"));
        if (gMiMalloc == nullptr || gMiFree == nullptr)
            return nullptr;
        static const AlternativeAllocator made = {"mimalloc", gMiMalloc, gMiFree};
        return &made;
    }();
    return allocator;
}

const AlternativeAllocator* GetJemalloc()
{
    static const AlternativeAllocator* allocator = []() -> const AlternativeAllocator* {
        void* handle = Open("libjemalloc.so.2");
        if (handle == nullptr)
            return nullptr;
        gJeMallocx = reinterpret_cast<void* (*)(size_t, int)>(dlsym(handle, "mallocx"));
        gJeDallocx = reinterpret_cast<void (*)(void*, int)>(dlsym(handle, "dallocx"));
        if (gJeMallocx == nullptr || gJeDallocx == nullptr)
            return nullptr;
        static const AlternativeAllocator made = {"jemalloc", JeAllocate, JeRelease};
        return &made;
    }();
    return allocator;
}
