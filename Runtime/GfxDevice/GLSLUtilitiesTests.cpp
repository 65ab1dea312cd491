/*
 * Table-driven checks of the text routines: each case goes through the function with and without
 * its optional output, and a failure prints the case that caused it. The expected strings keep
 * every line break, because the exact cut positions are part of the behaviour.
 */
#include "Runtime/GfxDevice/GLSLUtilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(GLSLUtilities, ExtractDefineBlockCutsTheNamedBlocksOut)
{
    struct Case { const char* what; std::string source; std::string result; std::string remainder; };
    const Case cases[] =
    {
        { "one block", "X\n#ifdef VERTEX\nY\n#endif\nZ", "\nY\n", "X\nZ" },
        { "two blocks joined in order", "a\n#ifdef VERTEX\n1\n#endif\nb\n#ifdef VERTEX\n2\n#endif\nc", "\n1\n\n2\n", "a\nb\nc" },
        { "a nested block stays inside", "#ifdef VERTEX\n#if A\nq\n#endif\nr\n#endif\ns",
          "\n#if A\nq\n#endif\nr\n", "s" },
        { "#else stays inside", "#ifdef VERTEX\nu\n#else\nv\n#endif\n", "\nu\n#else\nv\n", "" },
        { "a longer name is not taken", "#ifdef VERTEXLIGHT\nL\n#endif\n", "", "#ifdef VERTEXLIGHT\nL\n#endif\n" },
        { "the longer name before the real one", "#ifdef VERTEXLIGHT\nL\n#endif\n#ifdef VERTEX\nV\n#endif\nt",
          "\nV\n", "#ifdef VERTEXLIGHT\nL\n#endif\nt" },
        { "no block", "void main() {}\n", "", "void main() {}\n" },
        { "an unterminated block is left alone", "p\n#ifdef VERTEX\nopen\n", "", "p\n#ifdef VERTEX\nopen\n" },
        { "a terminated block before an open one", "#ifdef VERTEX\n1\n#endif\nm\n#ifdef VERTEX\nopen",
          "\n1\n", "m\n#ifdef VERTEX\nopen" },
        { "the source ends at the #endif", "k\n#ifdef VERTEX\nw\n#endif", "\nw\n", "k\n" },
    };
    for (const Case& c : cases)
    {
        // Starts with text in it to show that the remainder is replaced and not appended to, even
        // when no block is found.
        TolvaStr remainder = "stale";
        EXPECT_EQ(std::string(ExtractDefineBlock("VERTEX", c.source.c_str(), &remainder).c_str()), c.result) << c.what;
        EXPECT_EQ(std::string(remainder.c_str()), c.remainder) << c.what;
        // The result must not depend on whether a remainder is wanted.
        EXPECT_EQ(std::string(ExtractDefineBlock("VERTEX", c.source.c_str(), nullptr).c_str()), c.result) << c.what;
    }
}

TEST(GLSLUtilities, StagesSplitOneAfterAnother)
{
    // The second extraction works on the first one's remainder, which is how a combined source is
    // split stage by stage.
    const TolvaStr source = "common;\n#ifdef VERTEX\nvs;\n#endif\n#ifdef FRAGMENT\nfs;\n#endif\ntail;\n";
    TolvaStr afterVertex, afterFragment;
    // The contents start right after the name, so its line break is kept; the one after #endif is
    // dropped from both strings.
    EXPECT_EQ(ExtractDefineBlock("VERTEX", source, &afterVertex), "\nvs;\n");
    EXPECT_EQ(ExtractDefineBlock("FRAGMENT", afterVertex, &afterFragment), "\nfs;\n");
    EXPECT_EQ(afterFragment, "common;\ntail;\n");
}

TEST(GLSLUtilities, ArrayUniformNames)
{
    // The third case is exactly three characters long: with no name before the brackets it does
    // not count as indexed.
    struct Case { const char* name; int size; bool array; bool indexed; };
    const Case cases[] =
    {
        { "color[0]", 1, true, true },
        { "color", 4, true, false },
        { "[0]", 1, false, false },
        { "a[0]", 1, true, true },
        { "color", 1, false, false },
        { "color[1]", 1, false, false },
    };
    for (const Case& c : cases)
    {
        // Preset to the opposite of the expected value, so the check fails if the function does
        // not write it.
        bool indexed = !c.indexed;
        EXPECT_EQ(IsUniformArrayName(c.name, static_cast<uint32_t>(std::strlen(c.name)), c.size, &indexed), c.array) << c.name;
        EXPECT_EQ(indexed, c.indexed) << c.name;
        EXPECT_EQ(IsUniformArrayName(c.name, static_cast<uint32_t>(std::strlen(c.name)), c.size, nullptr), c.array) << c.name;
    }
}
