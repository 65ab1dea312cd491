#include "Runtime/Misc/ForcedCrash.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
// The console goes to standard output: the child sends it to standard error, which the death
// test reads.
void CrashWithConsoleOnStandardError(int category)
{
    dup2(STDERR_FILENO, STDOUT_FILENO);
    ForceCrash(category);
}
}

TEST(ForcedCrashDeathTest, AnAccessViolationIsSaidOnTheConsoleBeforeItEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(CrashWithConsoleOnStandardError(kForcedCrashAccessViolation), "Forcing a crash -- Intentionally Dereferencing NULL pointer");
}

TEST(ForcedCrashDeathTest, AnAbortEndsTheProcessBySignal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CrashWithConsoleOnStandardError(kForcedCrashAbort), testing::KilledBySignal(SIGABRT), "");
}

TEST(ForcedCrash, AnUnknownCategoryDoesNothing)
{
    ForceCrash(3);
    ForceCrash(-1);
    SUCCEED() << "still running";
}
