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

// The exception codes that crash signals map to.
enum : DWORD
{
    EXCEPTION_DATATYPE_MISALIGNMENT     = 0x80000002,
    EXCEPTION_BREAKPOINT                = 0x80000003,
    EXCEPTION_ACCESS_VIOLATION          = 0xC0000005,
    EXCEPTION_IN_PAGE_ERROR             = 0xC0000006,
    EXCEPTION_ILLEGAL_INSTRUCTION       = 0xC000001D,
    EXCEPTION_FLT_DENORMAL_OPERAND      = 0xC000008D,
    EXCEPTION_FLT_DIVIDE_BY_ZERO        = 0xC000008E,
    EXCEPTION_FLT_INEXACT_RESULT        = 0xC000008F,
    EXCEPTION_FLT_INVALID_OPERATION     = 0xC0000090,
    EXCEPTION_FLT_OVERFLOW              = 0xC0000091,
    EXCEPTION_FLT_STACK_CHECK           = 0xC0000092,
    EXCEPTION_FLT_UNDERFLOW             = 0xC0000093,
    EXCEPTION_INT_DIVIDE_BY_ZERO        = 0xC0000094,
    EXCEPTION_INT_OVERFLOW              = 0xC0000095,
    EXCEPTION_PRIV_INSTRUCTION          = 0xC0000096,
    EXCEPTION_STACK_OVERFLOW            = 0xC00000FD,
    EXCEPTION_ABORT                     = 0x40000015,   // the process called abort()
};

// The exception code of a crash, from its signal and signal code: a segmentation fault is an
// access violation, or a stack overflow when the faulting address is within 64 KiB below the
// stack pointer (the guard page); bus errors are misalignment or in-page errors; SIGFPE and
// SIGILL map by their codes; abort() is EXCEPTION_ABORT.
DWORD GetExceptionCode(const EXCEPTION_POINTERS& exception);
// For an access violation the system raised: parameters[0] is 0 for a read and 1 for a write
// (the page-fault error code), parameters[1] the address. Returns the parameter count: 2, or 0
// for any other exception and for a signal another process sent.
int   GetExceptionParameters(const EXCEPTION_POINTERS& exception, ULONG_PTR parameters[2]);
// Whether a debugger traces the process (TracerPid in /proc/self/status). Safe in a signal
// handler.
BOOL  IsDebuggerPresent();

const LONG EXCEPTION_CONTINUE_SEARCH = 0;
const LONG EXCEPTION_EXECUTE_HANDLER = 1;

// Installs the filter (null removes it) and returns the one before.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);
