/*
 * Ends the process in the way the category selects; a value that matches none falls through and
 * returns.
 */
#include "Runtime/Misc/ForcedCrash.h"

#include "Runtime/Logging/LogAssert.h"

#include <cstdlib>

void ForceCrash(int category)
{
    if (category == kForcedCrashAccessViolation)
    {
        printf_console("Forcing a crash -- Intentionally Dereferencing NULL pointer\n");
        // Volatile keeps the compiler from dropping the null write as undefined behaviour.
        volatile int* volatile nowhere = nullptr;
        *nowhere = 0;
    }
    else if (category == kForcedCrashFatalError)
        DebugStringToFile("Intentionally caused fatal error", 0, __FILE__, __LINE__, 0x8011);
    else if (category == kForcedCrashAbort)
        std::abort();
}
