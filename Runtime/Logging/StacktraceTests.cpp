/*
 * Checks the line format of a trace and that skipping one frame removes exactly one line.
 */
#include "Runtime/Logging/Stacktrace.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    // Not inlined, so that it has a frame of its own to skip.
    __attribute__((noinline)) TolvaStr CaptureHere(int skip) { return GetStacktrace(skip); }
}

TEST(Stacktrace, ListsOneFramePerLineAndSkipsOnRequest)
{
    TolvaStr full = CaptureHere(0);
    ASSERT_FALSE(full.empty());
    EXPECT_EQ('\n', full.back());
    size_t lines = std::count(full.begin(), full.end(), '\n');
    EXPECT_GE(lines, 2u);

    TolvaStr skipped = CaptureHere(1);
    EXPECT_EQ(lines - 1, static_cast<size_t>(std::count(skipped.begin(), skipped.end(), '\n')));
    // Skipping more frames than exist gives empty text.
    EXPECT_TRUE(CaptureHere(10000).empty());
}
