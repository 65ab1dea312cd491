/*
 * Offers one chance per process to attach a debugger, then holds the calling thread until a line
 * ends on the terminal.
 */
#include "Runtime/Mono/DebuggerAttachPrompt.h"

#include "Runtime/Logging/LogAssert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

void ShowDebuggerAttachPrompt()
{
    static std::atomic<bool> shown{false};
    // The exchange is atomic, so of several threads arriving together only one prompts. An unset
    // variable leaves the flag alone.
    if (std::getenv("TOLVA_GIVE_CHANCE_TO_ATTACH_DEBUGGER") == nullptr || shown.exchange(true))
        return;
    printf_console("Debug: You can attach a debugger now if you want\n");
    if (isatty(STDIN_FILENO))
    {
        // An int, so that EOF stays distinct from the characters.
        int c;
        while ((c = std::getchar()) != '\n' && c != EOF) {}
    }
}
