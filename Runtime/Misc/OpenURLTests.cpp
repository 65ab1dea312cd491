/*
 * Checks which addresses pass and what the opener is given, without starting a program.
 * RecordSpawn stores each argument list in gSpawned and FailSpawn acts as an opener that cannot
 * start; the second test installs them in turn through SetURLOpenerSpawner. The recorded list and
 * the installed spawner are both process-wide, so that test empties the one first and restores the
 * other.
 */
#include "Runtime/Misc/OpenURL.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <string>
#include <vector>

namespace
{
std::vector<std::vector<std::string>> gSpawned;

bool RecordSpawn(const char* const* arguments)
{
    std::vector<std::string> call;
    for (const char* const* argument = arguments; *argument != nullptr; ++argument)
        call.push_back(*argument);
    gSpawned.push_back(call);
    return true;
}

bool FailSpawn(const char* const*)
{
    errno = 2;
    return false;
}
}

TEST(OpenURL, OnlyWebAndMailAddressesWithoutShellCharactersAreOpenable)
{
    const struct { const char* url; bool openable; } cases[] = {
        {"https://example.org/a?b=c&d=e#f", true},
        {"HTTP://example.org", true},
        {"mailto:someone@example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"httpx://example.org", false},
        {"https", false},
        {"https://example.org/\"; rm -rf ~", false},
        {"https://example.org/ a", false},
        {"https://example.org/\n", false},
        {"https://example.org/'x'", false},
        {"https://example.org/`id`", false},
        {"https://example.org/\\x", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.openable, IsOpenableURL(c.url)) << c.url;
    EXPECT_FALSE(IsOpenableURL(nullptr));
    // The prefix is 20 bytes, so this address is 8020 long and fits in 8192, while the next has
    // 9020.
    EXPECT_TRUE(IsOpenableURL(("https://example.org/" + std::string(8000, 'a')).c_str()));
    EXPECT_FALSE(IsOpenableURL(("https://example.org/" + std::string(9000, 'a')).c_str()));
}

TEST(OpenURL, TheAddressReachesTheOpenerAsOneArgument)
{
    gSpawned.clear();
    SetURLOpenerSpawner(&RecordSpawn);
    EXPECT_TRUE(OpenURL("https://example.org/a?b=c&d=e;f"));
    EXPECT_FALSE(OpenURL("file:///etc/passwd"));
    SetURLOpenerSpawner(&FailSpawn);
    EXPECT_FALSE(OpenURL("https://example.org/"));
    SetURLOpenerSpawner(nullptr);
    // One call only: the file address was refused before it reached the spawner, and FailSpawn
    // records nothing.
    ASSERT_EQ(1u, gSpawned.size());
    EXPECT_EQ(std::vector<std::string>({"xdg-open", "https://example.org/a?b=c&d=e;f"}), gSpawned[0]);
}
