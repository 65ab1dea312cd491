/*
 * Checks the helpers at their edges: the characters just outside the lower-case range, a non-ASCII
 * unit at each position of a text, and symbol lookup with a known name, an unknown name and a null
 * module.
 */
#include "Runtime/GfxDevice/SharedUtilities.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <vector>

TEST(SharedUtilities, UpperCaseChangesOnlyTheAsciiLetters)
{
    struct Case
    {
        int in, out;
    };
    const Case cases[] = {
        {'a', 'A'}, {'m', 'M'}, {'z', 'Z'}, {'A', 'A'}, {'Z', 'Z'}, {'`', '`'}, {'{', '{'}, {'@', '@'},
        {'0', '0'}, {0, 0}, {0xE4, 0xE4}, {0xFF, 0xFF}, {-1, -1}, {0x161, 0x161},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, ToUpperAscii(c.in)) << c.in;
}

TEST(SharedUtilities, OneUnitAbove127AnywhereMakesTextNotAscii)
{
    EXPECT_TRUE(IsAsciiUtf16(nullptr, 0));
    std::vector<uint16_t> text = {'H', 'e', 'l', 'l', 'o', 127};
    EXPECT_TRUE(IsAsciiUtf16(text.data(), static_cast<int>(text.size())));
    for (size_t at = 0; at < text.size(); at++)
    {
        for (uint16_t unit : {uint16_t(128), uint16_t(0xE9), uint16_t(0xD83D), uint16_t(0xFFFF)})
        {
            // A fresh copy each time leaves one changed unit, so a scan that skips a position
            // fails.
            std::vector<uint16_t> changed = text;
            changed[at] = unit;
            EXPECT_FALSE(IsAsciiUtf16(changed.data(), static_cast<int>(changed.size()))) << at << " " << unit;
        }
    }
    // Only count units are read.
    text.push_back(200);
    EXPECT_TRUE(IsAsciiUtf16(text.data(), static_cast<int>(text.size()) - 1));
}

TEST(SharedUtilities, SymbolsAreLookedUpOnlyInAGivenModule)
{
    // RTLD_NOLOAD gives a handle only if libc is already loaded, and still takes a reference,
    // which the dlclose at the end gives back.
    void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(nullptr, libc);
    EXPECT_EQ(dlsym(libc, "strlen"), LookupModuleSymbol(libc, "strlen"));
    EXPECT_NE(nullptr, LookupModuleSymbol(libc, "strlen"));
    EXPECT_EQ(nullptr, LookupModuleSymbol(libc, "NoSuchSymbolInLibc"));
    EXPECT_EQ(nullptr, LookupModuleSymbol(nullptr, "strlen"));
    dlclose(libc);
}
