// The source position a managed stack trace points the log at.

#include "Runtime/Scripting/ScriptingExceptions.h"

#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <gtest/gtest.h>

namespace
{
class StackTracePosition : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateVirtualFileSystem();
        m_Previous = GetVirtualFileSystem()->SetCurrentDirectory("C:/Game");
    }
    void TearDown() override { GetVirtualFileSystem()->SetCurrentDirectory(m_Previous); }

    TolvaStr m_Previous;
};
}

TEST_F(StackTracePosition, TheFirstUsableFrameGivesFileAndLine)
{
    struct Case
    {
        const char* trace;
        bool found;
        const char* file;
        int line;
    };
    const Case cases[] = {
        {"Game:Update () (at Assets/Game.cs:12)\n", true, "Assets/Game.cs", 12},
        {"Game:Update () (at C:\\Game\\Assets\\Game.cs:7)\n", true, "C:/Game/Assets/Game.cs", 7},
        {"A:B () (at D:/Elsewhere/Lib.cs:3)\nGame:Update () (at Assets/Game.cs:40)\n", true, "Assets/Game.cs", 40},
        {"A:B () (at D:/Elsewhere/Lib.cs:3)\nC:D () (at E:/Other.cs:9)\n", true, "D:/Elsewhere/Lib.cs", 3},
        {"/home/dev/Game.cs frames (at /home/dev/Game.cs:101)\n", true, "/home/dev/Game.cs", 101},
        {"Game:Update ()\nGame:Start ()\n", false, "unchanged", -5},
        {"Game:Update () (at Game.cs", false, "unchanged", -5},   // a frame cut off before its line
        {"", false, "unchanged", -5},
        // A number that does not fit an int is no line number.
        {"Rethrow as Exception: lookup failed (at cache.cs:99999999999)\n", true, "cache.cs", 0},
        {"A:B () (at Game.cs:2147483648)\n", true, "Game.cs", 0},
        {"A:B () (at Game.cs:2147483647)\n", true, "Game.cs", 2147483647},
    };
    for (const Case& c : cases)
    {
        TolvaStr file = "unchanged";
        int line = -5;
        EXPECT_EQ(c.found, ExtractFileAndLineFromStackTrace(c.trace, line, file)) << c.trace;
        EXPECT_EQ(c.file, file) << c.trace;
        EXPECT_EQ(c.line, line) << c.trace;
    }
}

TEST(StackTracePositionWithoutFileSystem, NothingChangesWithoutTheVirtualFileSystem)
{
    DestroyVirtualFileSystem();
    TolvaStr file = "unchanged";
    int line = -1;
    EXPECT_FALSE(ExtractFileAndLineFromStackTrace("A:B () (at Game.cs:3)", line, file));
    EXPECT_EQ("unchanged", file);
    EXPECT_EQ(-1, line);
}
