#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Utilities/StringConversion.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <atomic>
#include <thread>

namespace
{
    class LogSinkTest : public LogCapture
    {
    };

    void FillStacks(TolvaStr&, TolvaStr& callbackStack, TolvaStr& fileStack, int, TolvaStr& file, int* line, int, int)
    {
        callbackStack = "at Script.Run ()\r\nat Script.Main ()";
        fileStack = callbackStack;
        file = "Assets/Script.cs";
        *line = 77;
    }

    void LogsFromInside(const TolvaStr& message, const TolvaStr&, LogType, bool)
    {
        if (message == "outer")
        {
            ErrorString("inner");
            WarningString("second inner");
        }
    }

    // Logs again for every message it is told of, as a sink that reports its own failures would.
    void LogsForEveryMessage(const TolvaStr&, const TolvaStr&, LogType, bool)
    {
        WarningString("again");
    }

    std::atomic<int> gCountedThroughout{0};
    void CountsThroughout(const TolvaStr&, const TolvaStr&, LogType, bool) { ++gCountedThroughout; }
    void ComesAndGoes(const TolvaStr&, const TolvaStr&, LogType, bool) {}
}

TEST_F(LogSinkTest, ModeBitsGiveTheLogTypeAndTheConsoleType)
{
    struct Case { int mode; LogType logType; LogType consoleType; };
    const Case cases[] = {
        {0x1, LogType_Error, LogType_Error},         {0x200, LogType_Warning, LogType_Warning},
        {0x4, LogType_Log, LogType_Log},             {0x1000, LogType_Warning, LogType_Error},
        {0, LogType_Log, LogType_Error},             {0x20104, LogType_Exception, LogType_Log},
        {0x200002, LogType_Assert, LogType_Assert},  {0x100000, LogType_Error, LogType_Error},
        {0x8011, LogType_Error, LogType_Error},      {0x80 | 0x8, LogType_Warning, LogType_Warning},
        {0x4200, LogType_Warning, LogType_Warning},      {0x8 | 0x20 | 0x8000 | 0x10000 | 0x80000, LogType_Log, LogType_Error},
    };
    for (const Case& c : cases)
    {
        s_Console.clear();
        s_Printed.clear();
        s_Callbacks.clear();
        DebugStringToFile("m", 0, "a.cpp", 12, c.mode);
        ASSERT_EQ(1u, s_Console.size());
        EXPECT_EQ(c.consoleType, s_Console[0].type) << std::hex << c.mode;
        ASSERT_EQ(1u, s_Printed.size());
        EXPECT_EQ(c.logType, s_Printed[0].type) << std::hex << c.mode;
        ASSERT_EQ(1u, s_Callbacks.size());
        EXPECT_EQ(c.logType, s_Callbacks[0].type) << std::hex << c.mode;
        EXPECT_EQ(c.logType, LogTypeFromMode(c.mode));
        EXPECT_EQ(c.consoleType, ConsoleLogTypeFromMode(c.mode));
    }
}

TEST_F(LogSinkTest, LogFileLineFormsFollowErrorNumberModeAndStackTraceType)
{
    struct Case { StackTraceLogType traceType; int errorNum; int mode; const char* format; const char* text; };
    const Case cases[] = {
        {StackTraceLogType_ScriptOnly, 0, 1, "%s \n(Filename: %s Line: %i)\n\n", "msg\n \n(Filename: a.cpp Line: 12)\n\n"},
        {StackTraceLogType_None, 0, 1, "%s\n", "msg\n"},
        {StackTraceLogType_None, 0, 0x200, "%s \n(Filename: %s Line: %i)\n\n", "msg\n \n(Filename: a.cpp Line: 12)\n\n"},
        {StackTraceLogType_None, 0, 0x100, "%s \n(Filename: %s Line: %i)\n\n", "msg\n \n(Filename: a.cpp Line: 12)\n\n"},
        {StackTraceLogType_ScriptOnly, 5, 1, "%s \n(Error: %i Filename: %s Line: %i)\n\n",
         "msg\n \n(Error: 5 Filename: a.cpp Line: 12)\n\n"},
        {static_cast<StackTraceLogType>(7), 0, 1, "%s \n(Filename: %s Line: %i)\n\n", "msg\n \n(Filename: a.cpp Line: 12)\n\n"},
    };
    for (const Case& c : cases)
    {
        s_Console.clear();
        SetStackTraceLogType(c.traceType);
        DebugStringToFile("msg", c.errorNum, "a.cpp", 12, c.mode);
        ASSERT_EQ(1u, s_Console.size());
        EXPECT_EQ(c.format, s_Console[0].format) << c.traceType << " " << c.mode;
        EXPECT_EQ(c.text, s_Console[0].text) << c.traceType << " " << c.mode;
    }
}

TEST_F(LogSinkTest, WriteLogMessageWithoutFileStackUsesSingleLineForms)
{
    WriteLogMessage("exception", "", nullptr, 0, "b.cs", 3, 0x20104);
    WriteLogMessage("failed", "", nullptr, 9, "b.cs", 4, 1);
    WriteLogMessage("no file", "", nullptr, 0, nullptr, 0, 0x100);
    ASSERT_EQ(3u, s_Console.size());
    EXPECT_EQ("exception (Filename: b.cs Line: 3)\n", s_Console[0].text);
    EXPECT_EQ("no file (Filename:  Line: 0)\n", s_Console[2].text);
    EXPECT_EQ(LogType_Log, s_Console[0].type);
    EXPECT_EQ("failed (Error: 9 Filename: b.cs Line: 4)\n", s_Console[1].text);
}

TEST_F(LogSinkTest, PrintersGetTheMessageWithTheErrorNumber)
{
    DebugStringToFile("msg", 5, "a.cpp", 12, 1);
    DebugStringToFile("plain", 0, "a.cpp", 12, 4);
    ASSERT_EQ(2u, s_Printed.size());
    EXPECT_EQ("%s (Error: %d)\n\n", s_Printed[0].format);
    EXPECT_EQ("msg (Error: 5)\n\n", s_Printed[0].text);
    EXPECT_EQ("%s\n\n", s_Printed[1].format);
    EXPECT_EQ("plain\n\n", s_Printed[1].text);
}

TEST_F(LogSinkTest, HookStacksReachTheFileWithSingleLineFeedsAndCallbacksUnchanged)
{
    SetLogPreprocessHook(FillStacks);
    DebugStringToFile("boom", 0, "native.cpp", 1, 0x100);
    ASSERT_EQ(1u, s_Callbacks.size());
    EXPECT_EQ("at Script.Run ()\r\nat Script.Main ()", s_Callbacks[0].stacktrace);
    EXPECT_EQ("boom", s_Callbacks[0].message);
    EXPECT_TRUE(s_Callbacks[0].mainThread);
    ASSERT_EQ(1u, s_Console.size());
    EXPECT_EQ("boom\nat Script.Run ()\nat Script.Main () \n(Filename: Assets/Script.cs Line: 77)\n\n", s_Console[0].text);

    s_Console.clear();
    s_Callbacks.clear();
    SetStackTraceLogType(StackTraceLogType_None);
    DebugStringToFile("boom", 0, "native.cpp", 1, 0x100);
    EXPECT_EQ("", s_Callbacks[0].stacktrace) << "None empties what the hook gave";
    EXPECT_EQ("boom\n \n(Filename: Assets/Script.cs Line: 77)\n\n", s_Console[0].text);
}

TEST_F(LogSinkTest, FullAddsTheNativeStackForCallbacksAndFile)
{
    SetStackTraceLogType(StackTraceLogType_Full);
    DebugStringToFile("deep", 0, "a.cpp", 1, 1);
    ASSERT_EQ(1u, s_Callbacks.size());
    EXPECT_FALSE(s_Callbacks[0].stacktrace.empty());
    EXPECT_NE(TolvaStr::npos, s_Console[0].text.find(s_Callbacks[0].stacktrace));
}

TEST_F(LogSinkTest, MessagesLoggedFromACallbackFollowTheOuterInOrder)
{
    GlobalCallbacks::Get().logMessage.Register(LogsFromInside);
    ErrorString("outer");
    GlobalCallbacks::Get().logMessage.Unregister(LogsFromInside);
    ASSERT_EQ(3u, s_Callbacks.size());
    EXPECT_EQ("outer", s_Callbacks[0].message);
    EXPECT_EQ("inner", s_Callbacks[1].message);
    EXPECT_EQ(LogType_Error, s_Callbacks[1].type);
    EXPECT_EQ("second inner", s_Callbacks[2].message);
    EXPECT_EQ(LogType_Warning, s_Callbacks[2].type);
    ASSERT_EQ(3u, s_Console.size());
    EXPECT_EQ(0u, s_Console[0].text.find("outer"));
    EXPECT_EQ(0u, s_Console[1].text.find("inner"));
    EXPECT_EQ(0u, s_Console[2].text.find("second inner"));

    ErrorString("after");
    EXPECT_EQ(4u, s_Console.size()) << "the recursion flag is cleared after each message";
}

// A callback that logs for every message: 32 of its messages follow, then the count of the rest.
TEST_F(LogSinkTest, MessagesLoggedWhileWritingAreBoundedAndTheRestCounted)
{
    GlobalCallbacks::Get().logMessage.Register(LogsForEveryMessage);
    LogString("first");
    GlobalCallbacks::Get().logMessage.Unregister(LogsForEveryMessage);
    ASSERT_EQ(34u, s_Console.size());
    EXPECT_EQ(0u, s_Console[0].text.find("first"));
    for (size_t i = 1; i <= 32; ++i)
        EXPECT_EQ(0u, s_Console[i].text.find("again")) << i;
    EXPECT_EQ(0u, s_Console[33].text.find("1 log messages made while messages were written were dropped.")) << s_Console[33].text;

    LogString("later");
    EXPECT_EQ(35u, s_Console.size()) << "nothing is left queued";
}

TEST_F(LogSinkTest, CallbacksLearnWhetherTheMessageCameFromTheMainThread)
{
    std::thread worker([] { LogString("from worker"); });
    worker.join();
    ASSERT_EQ(1u, s_Callbacks.size());
    EXPECT_FALSE(s_Callbacks[0].mainThread);
}

// A script sets and clears its log callback on the main thread while workers log.
TEST_F(LogSinkTest, AThreadLogsWhileAnotherRegistersAndUnregistersCallbacks)
{
    auto& callbacks = GlobalCallbacks::Get().logMessage;
    gCountedThroughout = 0;
    callbacks.Register(CountsThroughout);
    const int kMessages = 2000;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kMessages; ++i)
            LogString("from worker");
        done = true;
    });
    while (!done)
    {
        callbacks.Register(ComesAndGoes);
        callbacks.Unregister(ComesAndGoes);
    }
    worker.join();
    callbacks.Unregister(CountsThroughout);
    EXPECT_EQ(kMessages, gCountedThroughout.load()) << "each message reaches the callback registered throughout once";
    EXPECT_FALSE(callbacks.IsRegistered(ComesAndGoes));
}

TEST_F(LogSinkTest, LogStringOnceLogsEachTripleOnceWhileItsSetExistsFromAnyThread)
{
    auto logBoth = [] {
        LogStringOnce("once", 1, 10);
        LogStringOnce("once", 1, 10);
    };
    logBoth();
    EXPECT_EQ(2u, s_Console.size()) << "before the registry ran, every call logs";

    ExecuteInitializations();
    s_Console.clear();
    logBoth();
    EXPECT_EQ(1u, s_Console.size());
    LogStringOnce("once", 1, 11);
    LogStringOnce("once", 4, 10);
    LogStringOnce("twice", 1, 10);
    EXPECT_EQ(4u, s_Console.size()) << "another instance ID, mode or text logs again";
    EXPECT_EQ("once\n \n(Filename:  Line: 0)\n\n", s_Console[0].text);

    s_Console.clear();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i)
                LogStringOnce("shared " + IntToString(i % 50), 4, 0);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(50u, s_Console.size()) << "from many threads, each of the 50 texts once";

    // The registry runs each init once per process, so the set stays gone from here on.
    ExecuteCleanups();
    s_Console.clear();
    logBoth();
    EXPECT_EQ(2u, s_Console.size()) << "after cleanup, every call logs";
}

TEST_F(LogSinkTest, PrintfConsoleWritesPlainTextOfTypeConsole)
{
    printf_console("%d files\n", 3);
    ASSERT_EQ(1u, s_Console.size());
    EXPECT_EQ(LogType_Console, s_Console[0].type);
    EXPECT_EQ("3 files\n", s_Console[0].text);
    EXPECT_TRUE(s_Printed.empty());
    EXPECT_TRUE(s_Callbacks.empty());
}
