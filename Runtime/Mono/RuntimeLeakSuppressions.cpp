// The scripting runtime keeps some of its own allocations until the process ends (the player
// leaves the runtime to the process's end, and test processes keep their one runtime), and so do
// two system libraries the player loads: the system's font list (its resolved configuration, and
// what it held when writing its cache failed on a full disk) and the software Vulkan driver (the
// blocks of each device that drew, kept by its draw thread). Under AddressSanitizer, LeakSanitizer
// asks every process for its suppressions through this hook: it leaves out only what those
// libraries allocated, so a leak of the engine's still fails a player, a test or a tool that runs
// the runtime, however it is started. The count of suppressed blocks is not printed: a tool's last
// line stays its own.

#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libmonoboehm-2.0.so\n"
           "leak:libfontconfig.so\n"
           "leak:libvulkan_lvp.so\n";
}

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
#endif
