#include "PlatformDependent/Win/SignalSafeFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace
{
template <typename... Args>
void ExpectSameAsPrintf(const char* format, Args... arguments)
{
    char ours[256];
    char theirs[256];
    const int length = SafeFormat(ours, sizeof(ours), format, arguments...);
    const int expected = std::snprintf(theirs, sizeof(theirs), format, arguments...);
    EXPECT_STREQ(theirs, ours) << format;
    EXPECT_EQ(expected, length) << format;
}
} // namespace

TEST(SignalSafeFormat, MatchesPrintfForTheConversionsItKnows)
{
    ExpectSameAsPrintf("%d%% memory in use.", 42);
    ExpectSameAsPrintf("%d-%02d-%02d_%02d%02d%02d", 2016, 2, 5, 14, 30, 12);
    ExpectSameAsPrintf("%s caused %s (0x%08x)", "game.so", "an Access Violation", 0xC0000005u);
    ExpectSameAsPrintf("at %04x:%016llx.", 0x33u, 0x7FFF12345678ull);
    ExpectSameAsPrintf("File Size:  %-10lld  File Time:  %s", 12345ll, "x");
    ExpectSameAsPrintf("[%5d|%-5d|%05d|%d]", -42, -42, -42, INT32_MIN);
    ExpectSameAsPrintf("%llu %lu %zu %u", 18446744073709551615ull, 7ul, static_cast<size_t>(9), 0u);
    ExpectSameAsPrintf("%X %x %c %s", 0xABCDu, 0xABCDu, 'q', "");
    ExpectSameAsPrintf("%02x ", 7u);
    ExpectSameAsPrintf("%lld", INT64_MIN);
}

TEST(SignalSafeFormat, CutsAtTheBufferAndAlwaysTerminates)
{
    char small[6];
    EXPECT_EQ(5, SafeFormat(small, sizeof(small), "%s", "truncated"));
    EXPECT_STREQ("trunc", small);
    char one[1] = { 'x' };
    EXPECT_EQ(0, SafeFormat(one, sizeof(one), "abc"));
    EXPECT_EQ('\0', one[0]);
}

TEST(SignalSafeFormat, NullTextAndUnknownConversionsAreHarmless)
{
    char text[64];
    // Through variables, so that the compiler's format check lets the bad calls be made.
    const char* volatile none = nullptr;
    SafeFormat(text, sizeof(text), "%s", none);
    EXPECT_STREQ("(null)", text);
    const char* volatile unknown = "a%qb%";
    SafeFormat(text, sizeof(text), unknown);
    EXPECT_STREQ("a%qb%", text);
}
