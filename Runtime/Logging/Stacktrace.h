#pragma once

#include "Runtime/Utilities/TolvaString.h"

// The calling thread's native stack as text, one frame per line, innermost first, after
// skipping skipFrames frames below the caller. Captures are serialised process-wide.
TolvaStr GetStacktrace(int skipFrames = 0);
