/*
 * Runs made-up command lines through SetupArgv and checks the lookups, the mode flags, the
 * stack-trace type and the printed output. The parsed state is global, so each Setup call replaces
 * the previous command line and the fixture clears it after each test. Printed lines are caught by
 * a console hook that appends to gPrinted.
 */
#include "Runtime/Utilities/CommandLine.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringConversion.h"
#include "Runtime/Logging/LogConsole.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
    using Values = std::vector<TolvaStr>;

    class CommandLineTest : public ::testing::Test
    {
    protected:
        // May be called several times in one test; the latest list wins.
        void Setup(std::initializer_list<const char*> arguments)
        {
            // SetupArgv keeps the pointer it is given, so the array lives in a member that
            // outlasts this call.
            m_Arguments.assign(arguments.begin(), arguments.end());
            SetupArgv(static_cast<int>(m_Arguments.size()), m_Arguments.data());
        }
        void TearDown() override
        {
            // Drops the pointer into m_Arguments before the fixture is destroyed. The log type
            // needs its own reset, since a command line without the switch does not change it.
            SetupArgv(0, nullptr);
            SetStackTraceLogType(StackTraceLogType_ScriptOnly);
        }
        std::vector<const char*> m_Arguments;
    };

    std::vector<TolvaStr> gPrinted;
    // Puts the numeric log type before the text so that one comparison checks both.
    bool CapturePrinted(LogType type, const char* format, va_list args)
    {
        char text[256];
        std::vsnprintf(text, sizeof(text), format, args);
        gPrinted.push_back(IntToString(type) + ":" + text);
        return false;
    }
}

TEST_F(CommandLineTest, SwitchesMatchWithoutCaseAndSetTheModes)
{
    Setup({"program", "-BatchMode"});
    EXPECT_TRUE(IsBatchmode());
    EXPECT_FALSE(IsInteractiveSession());
    EXPECT_TRUE(HasARGV("batchmode"));
    // The whole name must match, not just a prefix.
    EXPECT_FALSE(HasARGV("batch"));
    EXPECT_FALSE(IsRunningNativeTests());

    // Batch mode goes back to false here because SetupArgv assigns each flag afresh.
    Setup({"program", "-AUTOMATED", "-runnativetests"});
    EXPECT_FALSE(IsBatchmode());
    EXPECT_FALSE(IsInteractiveSession());
    EXPECT_TRUE(IsRunningNativeTests());

    Setup({"-program"});
    EXPECT_TRUE(HasARGV("program")) << "entry 0 takes part";
    EXPECT_TRUE(IsInteractiveSession());
}

TEST_F(CommandLineTest, ValuesRunToTheNextSwitchOfTheFirstOccurrence)
{
    Setup({"program", "-logFile", "out.txt", "-nolog", "-size", "3", "-1", "-size", "9"});
    EXPECT_EQ((Values{"out.txt"}), GetValuesForARGV("logfile"));
    EXPECT_EQ("out.txt", GetFirstValueForARGV("LOGFILE"));
    EXPECT_TRUE(GetValuesForARGV("nolog").empty());
    EXPECT_EQ("", GetFirstValueForARGV("nolog"));
    EXPECT_EQ((Values{"3"}), GetValuesForARGV("size")) << "a negative number ends the values; the repeat is unread";
    EXPECT_TRUE(HasARGV("1"));
    EXPECT_TRUE(GetValuesForARGV("absent").empty());
}

TEST_F(CommandLineTest, NoArgumentsAfterTheProgramGiveNothing)
{
    Setup({"program"});
    EXPECT_FALSE(IsBatchmode());
    EXPECT_TRUE(IsInteractiveSession());
    EXPECT_FALSE(HasARGV("logfile"));
    EXPECT_TRUE(GetValuesForARGV("logfile").empty());
}

TEST_F(CommandLineTest, StackTraceLogTypeWordsAreCaseSensitive)
{
    struct Case { const char* value; StackTraceLogType type; };
    const Case cases[] = {
        {"full", StackTraceLogType_ScriptOnly}, {"Full", StackTraceLogType_Full}, {"None", StackTraceLogType_None},
        {"ScriptOnly", StackTraceLogType_ScriptOnly}, {"Fullx", StackTraceLogType_ScriptOnly},
    };
    for (const Case& c : cases)
    {
        // Starting from ScriptOnly, a word that is not recognised shows up as an unchanged type.
        SetStackTraceLogType(StackTraceLogType_ScriptOnly);
        Setup({"program", "-stackTraceLogType", c.value});
        EXPECT_EQ(c.type, GetStackTraceLogType()) << c.value;
    }
    // Starts from Full, so falling back to ScriptOnly or None would be noticed.
    SetStackTraceLogType(StackTraceLogType_Full);
    Setup({"program", "-stacktracelogtype"});
    EXPECT_EQ(StackTraceLogType_Full, GetStackTraceLogType()) << "no value leaves the type as it was";
}

TEST_F(CommandLineTest, PrintArgumentsPrintsOneLinePerArgument)
{
    Setup({"program", "-a", "b"});
    // The list is shared by the whole test program and may hold earlier lines.
    gPrinted.clear();
    SetConsoleWriteHook(CapturePrinted);
    PrintArguments();
    SetConsoleWriteHook(nullptr);
    EXPECT_EQ((Values{"5:program\n", "5:-a\n", "5:b\n"}), gPrinted);
}
