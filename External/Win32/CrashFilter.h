#pragma once

#include "External/Win32/Win32Types.h"

// The process's unhandled-exception filter, met here by signal handlers for SIGSEGV, SIGBUS,
// SIGILL, SIGFPE and SIGABRT on an alternate stack. A crash calls the filter on the crashed
// thread; whatever it answers, the signal then takes its default course (the process ends), but
// EXCEPTION_EXECUTE_HANDLER (1) first turns off the core dump, the system's own crash handling.

// A crash: the signal, its siginfo_t and its ucontext_t (the processor context).
struct EXCEPTION_POINTERS
{
    int     signalNumber;
    void*   signalInfo;
    void*   context;
};

typedef LONG (*LPTOP_LEVEL_EXCEPTION_FILTER)(EXCEPTION_POINTERS* exception);

const LONG EXCEPTION_CONTINUE_SEARCH = 0;
const LONG EXCEPTION_EXECUTE_HANDLER = 1;

// Installs the filter (null removes it) and returns the one before.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);
