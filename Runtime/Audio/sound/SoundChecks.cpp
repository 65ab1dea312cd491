/*
 * Turns kit errors, wrong-thread calls and endless waits into log entries; the first two hand a
 * value back so the caller can go on, while the loop guard ends the process.
 */
#include "Runtime/Audio/sound/SoundChecks.h"

#include "External/Win32/CrashFilter.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/RealtimeClock.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace
{
const double kStuckSeconds = 15.0;
}

FMOD_RESULT ReportFMODResult(FMOD_RESULT result, const char* file, int line, const char* expression)
{
    if (result != FMOD_OK)
        ErrorString(Format("%s(%d) : Error executing %s (%s)", file, line, expression, FMOD_ErrorString(result)).c_str());
    return result;
}

bool CheckSoundMainThread(const char* signature)
{
    if (Thread::CurrentThreadIsMainThread())
        return true;
    ErrorString(Format("Function %s may only be called from main thread!", signature).c_str());
    // SIGTRAP's default action ends the process, so it is raised only when a debugger is there to
    // catch it.
    if (IsDebuggerPresent())
        std::raise(SIGTRAP);
    return false;
}

StuckLoopGuard::StuckLoopGuard()
    : m_Start(ElapsedRealtimeSeconds())
{
}

void StuckLoopGuard::Check(const char* file, int line) const
{
    // Exactly 15 s still passes. The start time lives in the guard object, so it must be
    // constructed before the loop; inside the body it would restart on each pass.
    if (ElapsedRealtimeSeconds() - m_Start <= kStuckSeconds)
        return;
    const TolvaStr message = Format("Stuck in loop at %s line %d", file, line);
    std::fprintf(stderr, "%s\n", message.c_str());
    ErrorString(message.c_str());
    std::exit(1);
}
