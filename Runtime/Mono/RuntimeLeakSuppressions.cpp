// The scripting runtime keeps some of its own allocations until the process ends (the player
// leaves the runtime to the process's end, and test processes keep their one runtime). Under
// AddressSanitizer, LeakSanitizer asks every process for its suppressions through this hook: it
// leaves out only what the runtime's library allocated, so a leak of the engine's still fails a
// player, a test or a tool that runs the runtime, however it is started. The count of suppressed
// blocks is not printed: a tool's last line stays its own.

#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libmonoboehm-2.0.so\n";
}

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
#endif
