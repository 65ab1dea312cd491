#pragma once

#include "Runtime/Utilities/TolvaString.h"

// The calling thread's native stack as text, one frame per line, innermost first, after
// skipping skipFrames frames below the caller. Captures are serialised process-wide.
TolvaStr GetStacktrace(int skipFrames = 0);

// The platform's stack walker, installed at start-up: appends the calling thread's stack to
// output in its own line format, leaving out its own frames and then skipFrames more. Without
// one, traces list the unwinder's symbol names. Null removes it.
typedef void (*NativeStacktraceProvider)(TolvaStr& output, int skipFrames);
void SetNativeStacktraceProvider(NativeStacktraceProvider provider);
