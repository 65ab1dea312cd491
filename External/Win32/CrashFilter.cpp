#include "External/Win32/CrashFilter.h"

#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>

namespace
{
std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> gFilter{ nullptr };
const int kSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };

void OnCrash(int signalNumber, siginfo_t* info, void* context)
{
    LPTOP_LEVEL_EXCEPTION_FILTER filter = gFilter.load();
    LONG answer = EXCEPTION_CONTINUE_SEARCH;
    if (filter != nullptr)
    {
        EXCEPTION_POINTERS exception = { signalNumber, info, context };
        answer = filter(&exception);
    }
    if (answer == EXCEPTION_EXECUTE_HANDLER)
    {
        const rlimit noCore = { 0, 0 };
        setrlimit(RLIMIT_CORE, &noCore);
    }
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

void InstallHandlers()
{
    static std::atomic<bool> installed{ false };
    if (installed.exchange(true))
        return;
    static char* alternateStack = static_cast<char*>(std::malloc(SIGSTKSZ * 4));
    if (alternateStack != nullptr)
    {
        stack_t stack = {};
        stack.ss_sp = alternateStack;
        stack.ss_size = SIGSTKSZ * 4;
        sigaltstack(&stack, nullptr);
    }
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
