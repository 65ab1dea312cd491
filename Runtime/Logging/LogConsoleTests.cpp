/*
 * Checks the printer list, the cleaned log and the line splitter through a fixture that captures
 * messages for comparison. A LogPrinter is a plain function pointer with no context argument, so
 * the recording printers leave their traces in file-level variables that a test resets before use.
 * Tests that add printers take them off again, and the one that empties the whole list puts the
 * capturing printer back.
 */
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Logging/LogConsole.h"
#include "Runtime/Logging/TestFixtures/TempFiles.h"

#include <unistd.h>

#include <atomic>
#include <thread>

namespace
{
    std::vector<TolvaStr> gOrder;
    void PrinterA(LogType, const char*, va_list) { gOrder.push_back("A"); }
    void PrinterB(LogType, const char*, va_list) { gOrder.push_back("B"); }

    std::atomic<int> gCounted{0};
    // Atomic because the logging thread calls this; no other data is ordered by the count, so
    // relaxed is enough.
    void CountingPrinter(LogType, const char*, va_list) { gCounted.fetch_add(1, std::memory_order_relaxed); }

    class LogConsoleTest : public LogCapture
    {
    protected:
        std::vector<TolvaStr> Lines()
        {
            std::vector<TolvaStr> lines;
            for (const Line& line : s_Console)
                lines.push_back(line.text);
            return lines;
        }
        TempFiles m_Files;
    };
}

TEST_F(LogConsoleTest, PrintersRunInOrderAddedAndRemoveDropsEveryCopy)
{
    gOrder.clear();
    AddLogPrinter(PrinterA);
    AddLogPrinter(PrinterB);
    // PrinterA goes in twice on purpose: the list keeps duplicates, and the single removal below
    // has to take out both.
    AddLogPrinter(PrinterA);
    CallLogPrinters(LogType_Log, "%s", "x");
    EXPECT_EQ((std::vector<TolvaStr>{"A", "B", "A"}), gOrder);

    gOrder.clear();
    RemoveLogPrinter(PrinterA);
    CallLogPrinters(LogType_Log, "%s", "x");
    RemoveLogPrinter(PrinterB);
    EXPECT_EQ((std::vector<TolvaStr>{"B"}), gOrder);
    ASSERT_EQ(2u, s_Printed.size()) << "the fixture's printer stays";
    EXPECT_EQ("x", s_Printed[0].text);
}

TEST_F(LogConsoleTest, PrintersMayChangeWhileAnotherThreadLogs)
{
    gCounted = 0;
    std::atomic<bool> stop{false};
    std::thread logger([&stop] {
        // Ends at 20000 messages or at the stop flag, whichever comes first, so the join below
        // cannot wait for long.
        for (int i = 0; i < 20000 && !stop.load(); ++i)
            CallLogPrinters(LogType_Log, "%d", i);
    });
    for (int i = 0; i < 2000; ++i)
    {
        AddLogPrinter(CountingPrinter);
        RemoveLogPrinter(CountingPrinter);
    }
    stop = true;
    logger.join();
    // Sent after the join, so it must be the last captured entry however the two threads
    // interleaved before.
    CallLogPrinters(LogType_Log, "%s", "last");
    EXPECT_GE(s_Printed.size(), 1u);
    EXPECT_EQ("last", s_Printed.back().text);
}

TEST_F(LogConsoleTest, CleanedLogReceivesEveryMessageAndIsTruncatedOnOpen)
{
    TolvaStr path = m_Files.Path("cleaned.txt");
    {
        TempFiles::Write(path, "old content\n");
    }
    std::FILE* stream = OpenCleanedLogFile(path.c_str());
    ASSERT_NE(nullptr, stream);
    // Still before the first message: opening alone has emptied the file.
    EXPECT_EQ("", TempFiles::Read(path));
    SetCleanedLogFile(stream);
    // Error number 0 adds nothing to the text, while 3 below adds " (Error: 3)".
    DebugStringToFile("first", 0, "a.cpp", 1, 1);
    DebugStringToFile("second", 3, "a.cpp", 1, 1);
    EXPECT_EQ("first\n\nsecond (Error: 3)\n\n", TempFiles::Read(path)) << "each message is flushed at once";
    // Comes before fclose, because the cleaned-log printer would otherwise still hold the closed
    // stream.
    CleanupLogPrinters();
    std::fclose(stream);
    AddLogPrinter(CapturePrinter);
}

TEST_F(LogConsoleTest, CleanedLogRefusesLinksAndDirectories)
{
    TolvaStr target = m_Files.Path("target.txt");
    TolvaStr link = m_Files.Path("link.txt");
    {
        TempFiles::Write(target, "keep me\n");
    }
    ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
    EXPECT_EQ(nullptr, OpenCleanedLogFile(link.c_str()));
    EXPECT_EQ("keep me\n", TempFiles::Read(target));
    EXPECT_EQ(nullptr, OpenCleanedLogFile(::testing::TempDir().c_str()));
    // One error per refusal, and the first names the link itself, not its target.
    ASSERT_EQ(2u, s_Console.size());
    EXPECT_EQ(LogType_Error, s_Console[0].type);
    EXPECT_NE(TolvaStr::npos, s_Console[0].text.find(link));
}

TEST_F(LogConsoleTest, PrintConsoleLinesPrintsOneLinePerCall)
{
    PrintConsoleLines("\r\nab\r\n\r\ncd", -1);
    EXPECT_EQ((std::vector<TolvaStr>{"ab\n", "cd\n"}), Lines());
    ASSERT_FALSE(s_Console.empty());
    EXPECT_EQ("%s\n", s_Console[0].format);
    EXPECT_EQ(LogType_Console, s_Console[0].type);

    s_Console.clear();
    // Six characters at a limit of 4 make "abcd" and "ef", each printed with its own line break.
    PrintConsoleLines("abcdef", 4);
    EXPECT_EQ((std::vector<TolvaStr>{"abcd\n", "ef\n"}), Lines());

    s_Console.clear();
    // A line of exactly the limit is followed by its break, which must not come out as an empty
    // line.
    PrintConsoleLines("abcd\nef\n\n", 4);
    EXPECT_EQ((std::vector<TolvaStr>{"abcd\n", "ef\n"}), Lines());

    s_Console.clear();
    PrintConsoleLines("\n\r\n", -1);
    EXPECT_TRUE(Lines().empty());

    s_Console.clear();
    // At the default limit of 1023 the first call prints 1023 characters plus the break, 1024 in
    // all; the 7 left over plus a break make 8.
    PrintConsoleLines(TolvaStr(1030, 'x'), -1);
    ASSERT_EQ(2u, s_Console.size());
    EXPECT_EQ(1024u, s_Console[0].text.size());
    EXPECT_EQ(8u, s_Console[1].text.size());
}
