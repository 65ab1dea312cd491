#pragma once

// The crashes a game may ask for to try its crash handling (Application.ForceCrash).
enum ForcedCrashCategory
{
    kForcedCrashAccessViolation = 0,    // a write through a null pointer, said on the console first
    kForcedCrashFatalError = 1,         // a logged fatal error
    kForcedCrashAbort = 2,              // abort()
};

// Other values do nothing.
void ForceCrash(int category);
