/*
 * Checks path-string helpers against tables of literal inputs and expected results. The tests
 * share no state, only the two row types, and the EXPECT macros let the remaining rows run after
 * one fails. The first tests cover joining, splitting and trimming of components; the later ones
 * move on to Windows mountpoints, flattening of dots, and finally confinement of a name under a
 * root. Backslashes are doubled in the literals, so "C:\\a" is the four characters C:\a.
 */
#include "Runtime/Utilities/PathNameUtility.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct Pair
{
    const char* input;
    const char* expected;
};
struct Triple
{
    const char* a;
    const char* b;
    const char* expected;
};
}

TEST(PathNameUtilityTest, AppendPathComponentJoinsWithOneSeparator)
{
    // At most one separator is taken from each side of the joint, so "a//" and "/b" give "a//b"
    // rather than a fully collapsed path. An empty side yields the other side with no separator
    // added.
    const Triple slash[] = {{"a", "b", "a/b"},     {"a/", "b", "a/b"},   {"a", "/b", "a/b"}, {"a/", "/b", "a/b"},
                            {"", "b", "b"},         {"a", "", "a"},       {"", "", ""},       {"a//", "/b", "a//b"}};
    for (const Triple& c : slash)
        EXPECT_EQ(AppendPathComponent(c.a, c.b), c.expected) << c.a << " + " << c.b;
    // The backslash form does not count '/' as a separator, which is why "a/" still gets a
    // backslash.
    const Triple backslash[] = {{"a", "b", "a\\b"}, {"a\\", "\\b", "a\\b"}, {"a/", "b", "a/\\b"}};
    for (const Triple& c : backslash)
        EXPECT_EQ(AppendPathComponentWithBackslash(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST(PathNameUtilityTest, ExtensionsAreTakenFromTheLastComponentOnly)
{
    // A dot in a directory name must not count, so ".dll/boing" has no extension. A name that
    // starts with its only dot is all extension, and letter case is kept.
    const Pair extensions[] = {{"hello/boing.dll", "dll"}, {"hello/blah.grr.dll", "dll"}, {".dll/boing", ""},
                               {"hello/.dlL", "dlL"},      {"noextension", ""},          {"trailing.", ""}};
    for (const Pair& c : extensions)
        EXPECT_EQ(GetPathNameExtension(c.input), c.expected) << c.input;
    // Only the last extension goes: "a.b.c" becomes "a.b", while ".x" is left empty.
    const Pair stripped[] = {{"a/b.txt", "a/b"}, {"a.dir/b", "a.dir/b"}, {"a/b", "a/b"}, {"a.b.c", "a.b"}, {".x", ""}};
    for (const Pair& c : stripped)
        EXPECT_EQ(StripPathNameExtension(c.input), c.expected) << c.input;
    EXPECT_EQ(AddPathNameExtension("a/b", "txt"), "a/b.txt");
    // An empty extension must not leave a dangling dot.
    EXPECT_EQ(AddPathNameExtension("a/b", ""), "a/b");
}

TEST(PathNameUtilityTest, DeleteLastPathNameComponentSkipsSeparatorRuns)
{
    // Trailing separators are ignored before the last component is removed, and the whole run in
    // front of it goes too: "/a/b//c/" loses "/", "c" and "//", leaving "/a/b". A leading slash
    // survives as the root when a component follows it, but "/" alone becomes empty.
    const Pair cases[] = {{"/a/b/c", "/a/b"},  {"/a/b//c", "/a/b"},  {"/a/b/c/", "/a/b"}, {"/a/b//c/", "/a/b"},
                          {"/a/b/c//", "/a/b"}, {"/a/b//c//", "/a/b"}, {"/a/", "/"},        {"/a//", "/"},
                          {"/", ""},            {"", ""},              {"abc", ""},         {"a/b", "a"}};
    for (const Pair& c : cases)
        EXPECT_EQ(DeleteLastPathNameComponent(c.input), c.expected) << c.input;
    // Both slashes separate here, and those that remain keep their kind, except that a root left
    // alone comes back as "/" even when the input began with a backslash.
    const Pair anySeparator[] = {{"C:\\a\\b", "C:\\a"}, {"a\\b/c", "a\\b"}, {"a/b\\\\c", "a/b"}, {"\\a", "/"}};
    for (const Pair& c : anySeparator)
        EXPECT_EQ(DeleteLastPathNameComponentAnySeparator(c.input), c.expected) << c.input;
    // The plain form sees no separator in this text, so all of it is the last component.
    EXPECT_EQ(DeleteLastPathNameComponent("a\\b"), "");
}

TEST(PathNameUtilityTest, ComponentsAndSlashes)
{
    EXPECT_EQ(GetPathNameLastComponent("a/b/c.txt"), "c.txt");
    EXPECT_EQ(GetPathNameLastComponent("c.txt"), "c.txt");
    EXPECT_EQ(GetPathNameLastComponent("a/"), "");
    const char* path = "a/b/c";
    // The length argument bounds the search, not the terminator: with 3 only "a/b" is seen, giving
    // offset 2, and with 1 there is no separator, giving the start.
    EXPECT_EQ(GetLastPathNameComponentPointer(path, 5), path + 4);
    EXPECT_EQ(GetLastPathNameComponentPointer(path, 3), path + 2);
    EXPECT_EQ(GetLastPathNameComponentPointer(path, 1), path);
    EXPECT_EQ(StripFirstPathComponent("a/b/c"), "b/c");
    EXPECT_EQ(StripFirstPathComponent("abc"), "");
    // A slash is stripped only when it is single and something follows it; "//a" and "/" stay
    // whole.
    const Pair leading[] = {{"/a", "a"}, {"//a", "//a"}, {"/", "/"}, {"a", "a"}, {"", ""}};
    for (const Pair& c : leading)
        EXPECT_EQ(StripLeadingSlash(c.input), c.expected) << c.input;

    // This overload rewrites the characters in place, so it needs a writable array instead of a
    // pointer to a literal.
    char windows[] = "a\\b\\c/d";
    ConvertSeparatorsToForwardSlash(windows);
    EXPECT_STREQ(windows, "a/b/c/d");
    TolvaStr posix = "a/b\\c";
    ConvertSeparatorsToBackslash(posix);
    EXPECT_EQ(posix, "a\\b\\c");
}

TEST(PathNameUtilityTest, SkipPathPrefix)
{
    // The run after "Assets" mixes both separators, and skipping the prefix must consume all three
    // of them.
    const char* path = "Assets//\\Textures/a.png";
    EXPECT_STREQ(SkipPathPrefix(path, "Assets", 6, true), "Textures/a.png");
    // With the last argument true the prefix must match at the beginning; with false, as in the
    // next check, it may be found further along.
    EXPECT_STREQ(SkipPathPrefix(path, "Textures", 8, true), path);
    EXPECT_STREQ(SkipPathPrefix(path, "Textures", 8, false), "a.png");
    EXPECT_STREQ(SkipPathPrefix(path, "Missing", 7, false), path);
    // A leading separator is skipped even though the prefix is not found.
    EXPECT_STREQ(SkipPathPrefix("/x", "Missing", 7, true), "x");
}

TEST(PathNameUtilityTest, StartsWithPathMatchesWholeComponents)
{
    // Matching ignores case and must end on a component boundary, so "/ab" is not under "/a". A
    // trailing slash on the prefix changes nothing, and an empty prefix matches.
    const struct
    {
        const char* path;
        const char* prefix;
        bool expected;
    } cases[] = {{"/a/b", "/a", true},     {"/A/b", "/a", true},   {"/a", "/a", true},    {"/ab", "/a", false},
                 {"/a", "/a/b", false},    {"/a/b", "/a/", true},  {"/a/b", "", true},    {"/ab/c", "/AB", true},
                 {"/b/a", "/a", false}};
    for (const auto& c : cases)
        EXPECT_EQ(StartsWithPath(c.path, c.prefix), c.expected) << c.path << " under " << c.prefix;
}

TEST(PathNameUtilityTest, SplitDropsEmptyPieces)
{
    const char text[] = "/a//b/c/";
    EXPECT_EQ(Split(text, std::strlen(text), '/'), (std::vector<TolvaStr>{"a", "b", "c"}));
    // The given length cuts the text to "/a/", so the later pieces are not seen.
    EXPECT_EQ(Split(text, 3, '/'), (std::vector<TolvaStr>{"a"}));
    EXPECT_TRUE(Split("///", 3, '/').empty());
}

TEST(PathNameUtilityTest, RemoveMountpointStripsEveryWindowsForm)
{
    // Rows without a mountpoint only have their separators converted. "X:foo/bar" has no slash
    // after the drive, so its result stays relative.
    const Pair cases[] = {{"X:\\foo\\bar", "/foo/bar"},
                          {"\\\\server\\sharename\\foo\\bar", "/foo/bar"},
                          {"\\\\?\\X:\\foo\\bar", "/foo/bar"},
                          {"\\\\?\\server\\sharename\\foo\\bar", "/foo/bar"},
                          {"\\\\?\\UNC\\server\\sharename\\foo\\bar", "/foo/bar"},
                          {"\\\\.\\X\\foo\\bar", "/foo/bar"},
                          {"\\\\?\\Volume{26a21bda-a627-11d7-9931-806e6f6e6963}\\a.txt", "/a.txt"},
                          {"X:foo/bar", "foo/bar"},
                          {"/already/posix", "/already/posix"},
                          {"relative\\path", "relative/path"},
                          {"", ""}};
    for (const Pair& c : cases)
        EXPECT_EQ(RemoveMountpoint(c.input), c.expected) << c.input;
}

TEST(PathNameUtilityTest, FlattenResolvesDotsAndDropsWhatClimbsAboveWhenAsked)
{
    // With true, a ".." that has nothing left to cancel is dropped and the result loses its
    // leading slash. In "a/b/../../../../etc/passwd" the first two cancel b and a, and the other
    // two vanish. One trailing slash is kept, as in "a/b/".
    const Pair dropAbove[] = {{"foo/./bar", "foo/bar"}, {"foo/.", "foo"},   {"/./bar", "bar"},     {"./bar", "bar"},
                              {"/../bar", "bar"},       {"../bar", "bar"},  {"foo/../bar", "bar"}, {"foo/..", ""},
                              {"..", ""},               {"a//b/", "a/b/"},  {"C:\\a\\..\\..\\b", "b"},
                              {"a/b/../../../../etc/passwd", "etc/passwd"}};
    for (const Pair& c : dropAbove)
        EXPECT_EQ(FlattenRelativePathAndRemoveMountpoint(c.input, true), c.expected) << c.input;
    // With false, the surplus ".." parts and the leading slash stay: in "a/../../x" the first ".."
    // cancels a and the second remains.
    const Pair keepAbove[] = {{"/../bar", "/../bar"}, {"../bar", "../bar"}, {"..", ".."},  {"foo/../bar", "bar"},
                              {"/a/./b/", "/a/b/"},   {"../../x", "../../x"}, {"a/../../x", "../x"}};
    for (const Pair& c : keepAbove)
        EXPECT_EQ(FlattenRelativePathAndRemoveMountpoint(c.input, false), c.expected) << c.input;
}

TEST(PathNameUtilityTest, ConfinePathToRootKeepsOutsideNamesUnderTheRoot)
{
    // A leading slash or drive does not make the name absolute here; what remains after flattening
    // is appended to the root.
    const Pair kept[] = {{"a/b.bundle", "/cache/a/b.bundle"},
                         {"../../etc/passwd", "/cache/etc/passwd"},
                         {"/etc/passwd", "/cache/etc/passwd"},
                         {"X:\\..\\win.ini", "/cache/win.ini"},
                         {"a/../../b", "/cache/b"}};
    for (const Pair& c : kept)
    {
        TolvaStr out;
        EXPECT_TRUE(ConfinePathToRoot("/cache", c.input, out)) << c.input;
        EXPECT_EQ(out, c.expected) << c.input;
    }
    // These names flatten to nothing and would denote the root itself, so they are refused. The
    // output starts non-empty to show that a refusal clears it.
    for (const char* refused : {"", "..", "./.", "a/.."})
    {
        TolvaStr out = "unchanged";
        EXPECT_FALSE(ConfinePathToRoot("/cache", refused, out)) << refused;
        EXPECT_TRUE(out.empty());
    }
}

TEST(PathNameUtilityTest, ConfinePathToRootRefusesEmbeddedNul)
{
    // The operating system reads a path only up to its first NUL: "/cache/..\0" is "/cache/..".
    const struct
    {
        // The strings are built with explicit lengths that count the NUL, since reading the
        // literal as a C string would stop there. The last row puts the NUL in the root, which is
        // refused as well.
        TolvaStr root;
        TolvaStr outside;
    } refused[] = {
        {"/cache", TolvaStr("..\0", 3)},
        {"/cache", TolvaStr("a/..\0", 5)},
        {"/cache", TolvaStr("..\0/etc/passwd", 14)},
        {"/cache", TolvaStr("b\0/../../etc", 12)},
        {"/cache", TolvaStr("\0", 1)},
        {TolvaStr("/cache\0/..", 10), "a"},
    };
    for (const auto& c : refused)
    {
        TolvaStr out = "unchanged";
        EXPECT_FALSE(ConfinePathToRoot(c.root, c.outside, out)) << c.outside.size();
        EXPECT_TRUE(out.empty());
    }
    // A NUL as the last counted character is embedded; the terminator after the counted characters
    // is not.
    EXPECT_TRUE(HasEmbeddedNul(TolvaStr("a\0", 2)));
    EXPECT_FALSE(HasEmbeddedNul("a/b"));
    EXPECT_FALSE(HasEmbeddedNul(""));
}
