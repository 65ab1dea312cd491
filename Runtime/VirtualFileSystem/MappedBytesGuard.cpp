#include "Runtime/VirtualFileSystem/MappedBytesGuard.h"

#include <atomic>
#include <mutex>
#include <setjmp.h>
#include <pthread.h>
#include <signal.h>
#include <ucontext.h>

namespace
{
struct MappedRangeGuard
{
    const char* begin;
    const char* end;
    sigjmp_buf resume;
    sigset_t faultMask;     // the thread's signal mask when the fault came
};

// The guard of the calling thread's work in progress; read by the handler on the faulting thread.
thread_local MappedRangeGuard* tMappedRangeGuard __attribute__((tls_model("initial-exec"))) = nullptr;
struct sigaction gPreviousBusFaultAction;
std::once_flag gBusFaultHandlerInstalled;

void OnBusFault(int signalNumber, siginfo_t* info, void* context)
{
    MappedRangeGuard* guard = tMappedRangeGuard;
    const char* address = static_cast<const char*>(info->si_addr);
    // A code above 0 comes from the kernel: a real fault with its address.
    if (guard != nullptr && info->si_code > 0 && address >= guard->begin && address < guard->end)
    {
        guard->faultMask = static_cast<const ucontext_t*>(context)->uc_sigmask;
        siglongjmp(guard->resume, 1);
    }
    if ((gPreviousBusFaultAction.sa_flags & SA_SIGINFO) != 0 && gPreviousBusFaultAction.sa_sigaction != nullptr)
    {
        gPreviousBusFaultAction.sa_sigaction(signalNumber, info, context);
        return;
    }
    if (gPreviousBusFaultAction.sa_handler != SIG_DFL && gPreviousBusFaultAction.sa_handler != SIG_IGN)
    {
        gPreviousBusFaultAction.sa_handler(signalNumber);
        return;
    }
    // The default course: the faulting read runs again and the process ends.
    signal(signalNumber, SIG_DFL);
}

void InstallBusFaultHandler()
{
    struct sigaction action = {};
    action.sa_sigaction = &OnBusFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &gPreviousBusFaultAction);
}
}

bool ReadMappedBytes(const void* begin, uint64_t size, void (*work)(void* context), void* context)
{
    std::call_once(gBusFaultHandlerInstalled, &InstallBusFaultHandler);
    MappedRangeGuard guard;
    guard.begin = static_cast<const char*>(begin);
    guard.end = guard.begin + size;
    MappedRangeGuard* const outer = tMappedRangeGuard;
    // The signal mask is not saved here (a system call per guarded read): after a fault, the mask
    // the thread had when it came is set again, the handler's own blocking undone.
    if (sigsetjmp(guard.resume, 0) != 0)
    {
        tMappedRangeGuard = outer;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        pthread_sigmask(SIG_SETMASK, &guard.faultMask, nullptr);
        return false;
    }
    tMappedRangeGuard = &guard;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    work(context);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    tMappedRangeGuard = outer;
    return true;
}
