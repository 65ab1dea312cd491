#pragma once

// Managed exceptions turned into log entries: the exception's message and managed stack trace
// (through the engine assembly's StackTraceUtility), the trace post-processed for the log, and the
// source file and line of the frame that the log points at.

#include "Runtime/Scripting/ScriptingApi.h"

struct ScriptingExceptionDetails
{
    TolvaStr message;
    TolvaStr strippedStacktrace;   // post-processed for the log
    TolvaStr stacktrace;           // as the runtime gave it
    int      errorNum = 0;         // always 0
    TolvaStr file;                 // empty when no frame names one
    int      line = -1;            // -1 when unknown
};

// Fills details from the exception. Without the scripting manager or the engine's extraction
// method the details stay empty; when the extraction itself throws, that is logged as an error.
void scripting_exception_extract(ScriptingExceptionPtr exception, ScriptingExceptionDetails& details);

// The trace as the engine assembly's PostprocessStacktrace returns it; result is unchanged without
// the scripting manager or that method, and when it throws ("Failed to postprocess stacktrace").
void PostprocessManagedStackTrace(const TolvaStr& trace, TolvaStr& result);

// The file and line of the first "(at <file>:<line>)" frame of the trace whose file is usable: it
// lies below the engine's current directory or is no drive path; else the first later frame that
// is no drive path; else the first frame. False, changing nothing, without the virtual file system
// or without any frame.
bool ExtractFileAndLineFromStackTrace(const TolvaStr& trace, int& line, TolvaStr& file);

namespace Scripting
{
// Logs the exception as an exception entry with its message (after prefix), both stack traces,
// file and line, with the instance ID as context.
void LogException(ScriptingExceptionPtr exception, int instanceID, const TolvaStr& prefix);
}
