#pragma once

#include "PlatformDependent/Win/StackWalker.h"
#include "Runtime/Utilities/TolvaString.h"

// The calling thread's native stack as text for the log, one line per frame in the walker's
// line format, innermost first. One walker serves the process, created on first use; a mutex
// serialises the walks, so any thread may ask.
class StackTraceTextWalker : public StackWalker
{
public:
    StackTraceTextWalker();

    // Walks the calling thread into output, skipping the innermost skipFrames frames.
    void            Capture(TolvaStr& output, int skipFrames);

protected:
    void            ReportFrame(FrameKind kind, const StackWalkerFrame& frame) override;

private:
    int             m_SkipFrames;
    TolvaStr*       m_Output;
};

// Empties output, fills it with the calling thread's stack (at most 1,024 frames, the
// innermost skipFrames left out) and returns it.
TolvaStr&   GetStacktrace(TolvaStr& output, int skipFrames);

// Makes this walker the log's native stack traces (full stack-trace messages); the player calls
// it at start-up.
void        InstallNativeStacktraceProvider();
