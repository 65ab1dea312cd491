/*
 * Turns the calling thread's stack into text, through the installed provider if there is one and
 * otherwise through backtrace under a mutex. The provider is read once per capture, so it may be
 * replaced while other threads capture.
 */
#include "Runtime/Logging/Stacktrace.h"

#include "Runtime/Threads/Mutex.h"

#include <execinfo.h>

#include <atomic>
#include <cstdlib>

namespace
{
    const int kMaxFrames = 64;
    Mutex gStacktraceMutex;
    std::atomic<NativeStacktraceProvider> gProvider{ nullptr };
}

void SetNativeStacktraceProvider(NativeStacktraceProvider provider)
{
    gProvider.store(provider);
}

// Kept out of line so that frame 0 really is this function; skipFrames 2 then starts at frame 3.
__attribute__((noinline)) TolvaStr GetStacktrace(int skipFrames)
{
    // Frame 0 is this function.
    const int first = 1 + (skipFrames > 0 ? skipFrames : 0);
    TolvaStr text;
    if (NativeStacktraceProvider provider = gProvider.load())
    {
        provider(text, first);
        return text;
    }
    Mutex::AutoLock lock(gStacktraceMutex);
    void* frames[kMaxFrames];
    int count = backtrace(frames, kMaxFrames);
    if (first >= count)
        return text;
    char** symbols = backtrace_symbols(frames + first, count - first);
    if (symbols == nullptr)
        return text;
    for (int i = 0; i < count - first; ++i)
    {
        text += symbols[i];
        text += '\n';
    }
    // The array and its strings are one allocation, so a single free releases both.
    std::free(symbols);
    return text;
}
