#include "External/Win32/CrashFilter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{
std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> gFilter{ nullptr };
const int kSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
// Room for the crash filter's stack walk and report on the crashed thread's alternate stack.
const size_t kAlternateStackSize = 256 * 1024;

const uintptr_t kStackGuardReach = 64 * 1024;

// The filter runs on a stack of its own: the crashed thread's stack may be used up (a stack
// overflow), and the alternate stack of a thread that another library (the scripting runtime)
// set up may be too small for a stack walk and a report. One crash at a time uses it.
const size_t kCrashStackSize = 512 * 1024;
alignas(64) char gCrashStack[kCrashStackSize];
std::atomic<bool> gCrashStackInUse{ false };

struct FilterCall
{
    LPTOP_LEVEL_EXCEPTION_FILTER    filter;
    EXCEPTION_POINTERS*             exception;
    LONG                            answer;
};

void RunFilterCall(void* data)
{
    FilterCall& call = *static_cast<FilterCall*>(data);
    call.answer = call.filter(call.exception);
}
} // namespace

// Calls function(argument) with the stack pointer at stackTop (16-byte aligned), then returns on
// the caller's stack. The frame is described for the unwinder (the caller's frame is found
// through the saved frame pointer), so a stack trace taken on the new stack reaches the crash.
extern "C" void TolvaCallOnStack(void (*function)(void*), void* argument, void* stackTop);
asm(R"(
    .text
    .p2align 4
    .hidden TolvaCallOnStack
    .globl TolvaCallOnStack
    .type TolvaCallOnStack, @function
TolvaCallOnStack:
    .cfi_startproc
    pushq %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    movq %rsp, %rbp
    .cfi_def_cfa_register %rbp
    movq %rdx, %rsp
    movq %rdi, %rax
    movq %rsi, %rdi
    callq *%rax
    movq %rbp, %rsp
    popq %rbp
    .cfi_def_cfa %rsp, 8
    retq
    .cfi_endproc
    .size TolvaCallOnStack, .-TolvaCallOnStack
)");

namespace
{
void OnCrash(int signalNumber, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    LPTOP_LEVEL_EXCEPTION_FILTER filter = gFilter.load();
    LONG answer = EXCEPTION_CONTINUE_SEARCH;
    if (filter != nullptr)
    {
        EXCEPTION_POINTERS exception = { signalNumber, info, context };
        FilterCall call = { filter, &exception, EXCEPTION_CONTINUE_SEARCH };
        if (!gCrashStackInUse.exchange(true))
        {
            TolvaCallOnStack(&RunFilterCall, &call, gCrashStack + kCrashStackSize);
            gCrashStackInUse.store(false);
        }
        else
            RunFilterCall(&call);
        answer = call.answer;
    }
    if (answer == EXCEPTION_EXECUTE_HANDLER)
    {
        const rlimit noCore = { 0, 0 };
        setrlimit(RLIMIT_CORE, &noCore);
    }
    signal(signalNumber, SIG_DFL);
    errno = savedErrno;
    raise(signalNumber);
}

void InstallHandlers()
{
    static std::atomic<bool> installed{ false };
    if (installed.exchange(true))
        return;
    static char* alternateStack = static_cast<char*>(std::malloc(kAlternateStackSize));
    if (alternateStack != nullptr)
    {
        stack_t stack = {};
        stack.ss_sp = alternateStack;
        stack.ss_size = kAlternateStackSize;
        sigaltstack(&stack, nullptr);
    }
    // The first stack trace loads the unwinder's library; that must not happen inside a crash.
    void* warmUp[1];
    backtrace(warmUp, 1);
    struct sigaction action = {};
    action.sa_sigaction = &OnCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kSignals)
        sigaction(signalNumber, &action, nullptr);
}
} // namespace

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter)
{
    if (filter != nullptr)
        InstallHandlers();
    return gFilter.exchange(filter);
}

DWORD GetExceptionCode(const EXCEPTION_POINTERS& exception)
{
    const siginfo_t* info = static_cast<const siginfo_t*>(exception.signalInfo);
    const int code = info != nullptr ? info->si_code : 0;
    switch (exception.signalNumber)
    {
    case SIGSEGV:
    {
        const ucontext_t* context = static_cast<const ucontext_t*>(exception.context);
        if (info != nullptr && info->si_code > 0 && context != nullptr)
        {
            const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
            const uintptr_t stack = static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RSP]);
            if (address < stack && stack - address <= kStackGuardReach)
                return EXCEPTION_STACK_OVERFLOW;
        }
        return EXCEPTION_ACCESS_VIOLATION;
    }
    case SIGBUS:
        return code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGILL:
        return code == ILL_PRVOPC || code == ILL_PRVREG ? EXCEPTION_PRIV_INSTRUCTION : EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE:
        switch (code)
        {
        case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTSUB: return EXCEPTION_FLT_STACK_CHECK;
        default: return EXCEPTION_FLT_INVALID_OPERATION;
        }
    case SIGTRAP:
        return EXCEPTION_BREAKPOINT;
    default:
        return EXCEPTION_ABORT;
    }
}

int GetExceptionParameters(const EXCEPTION_POINTERS& exception, ULONG_PTR parameters[2])
{
    const siginfo_t* info = static_cast<const siginfo_t*>(exception.signalInfo);
    // A signal sent by a process (a code of 0 or below) carries no faulting address.
    if (info == nullptr || info->si_code <= 0 || GetExceptionCode(exception) != EXCEPTION_ACCESS_VIOLATION)
        return 0;
    const ucontext_t* context = static_cast<const ucontext_t*>(exception.context);
    // Bit 1 of the page-fault error code is set for a write.
    const greg_t error = context != nullptr ? context->uc_mcontext.gregs[REG_ERR] : 0;
    parameters[0] = (error & 2) != 0 ? 1 : 0;
    parameters[1] = reinterpret_cast<ULONG_PTR>(info->si_addr);
    return 2;
}

BOOL IsDebuggerPresent()
{
    int fd;
    do
        fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return 0;
    char status[4096];
    ssize_t length;
    do
        length = read(fd, status, sizeof(status) - 1);
    while (length < 0 && errno == EINTR);
    close(fd);
    if (length <= 0)
        return 0;
    status[length] = '\0';
    const char* field = std::strstr(status, "TracerPid:");
    if (field == nullptr)
        return 0;
    field += std::strlen("TracerPid:");
    while (*field == ' ' || *field == '\t')
        ++field;
    return *field >= '1' && *field <= '9' ? 1 : 0;
}
