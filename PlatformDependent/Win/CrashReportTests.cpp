/*
 * Checks the crash report text as it reaches the disk. A section writes into the buffer of a
 * ReportFile, whose Text flushes that buffer into a temporary file and reads the file back for
 * comparison. Since Text flushes, a test that counts writes has to read the counter before calling
 * it. The tests for time, exception names and ignored modules need no file and compare results
 * directly.
 */
#include "PlatformDependent/Win/CrashReport.h"

#include "PlatformDependent/Win/CrashFileTool.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// A report buffer writing into a temporary file, read back as text.
class ReportFile
{
public:
    ReportFile()
    {
        // mkstemp replaces the X characters in place, so the array must be writable and holds the
        // real path afterwards. Its descriptor is closed because the report is written through the
        // one the tool opens.
        char pattern[] = "/tmp/tolva-report-XXXXXX";
        const int fd = mkstemp(pattern);
        close(fd);
        m_Path = pattern;
        m_File = m_Tool.CreateFileUtf8(m_Path.c_str());
        buffer.Begin(m_Tool, m_File);
    }
    ~ReportFile()
    {
        m_Tool.CloseFile(m_File);
        unlink(m_Path.c_str());
    }
    std::string Text()
    {
        // Without this flush the file would lack whatever the buffer still holds. Flushing empties
        // the buffer, so a second call doesn't write the same text twice.
        buffer.Flush();
        std::ifstream in(m_Path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    CrashReportBuffer buffer;

private:
    tolva::detail::WindowsFileToolImpl m_Tool;
    std::string m_Path;
    int m_File;
};

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // The search resumes behind the whole match, so overlapping occurrences count once.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// As wide as one printed stack word: 16 hex digits and the space after them.
const std::string kBlankWord(17, ' ');
} // namespace

TEST(CrashReport, TimeHasTwoSecondResolutionInLocalTime)
{
    // 2016-02-05 14:30:13 UTC; one hour east of it is 15:30.
    const time_t moment = 1454682613;
    char text[32];
    FormatCrashTime(moment, 0, text, sizeof(text));
    EXPECT_STREQ("2016-02-05_143012", text);
    FormatCrashTime(moment, 3600, text, sizeof(text));
    EXPECT_STREQ("2016-02-05_153012", text);
    // Time 0 lies in 1970, before the first year the format can hold, so the earliest date comes
    // out.
    FormatCrashTime(0, 0, text, sizeof(text));
    EXPECT_STREQ("1980-01-01_000000", text);
}

TEST(CrashReport, ExceptionsAreDescribedByCode)
{
    EXPECT_STREQ("an Access Violation", DescribeException(0xC0000005));
    EXPECT_STREQ("a Stack Overflow", DescribeException(0xC00000FD));
    EXPECT_STREQ("an Integer Divide by Zero", DescribeException(0xC0000094));
    EXPECT_STREQ("an Unknown exception type", DescribeException(0x40000015));
}

TEST(CrashReport, IgnoredModulesMatchWithoutRegardToCase)
{
    EXPECT_TRUE(IsIgnoredCrashModule("ntdll.dll"));
    EXPECT_TRUE(IsIgnoredCrashModule("NTDLL.DLL"));
    EXPECT_TRUE(IsIgnoredCrashModule("Shockwave 3d Asset.x32"));
    // The whole name has to match; beginning with an ignored name isn't enough.
    EXPECT_FALSE(IsIgnoredCrashModule("ntdll.dll.so"));
    EXPECT_FALSE(IsIgnoredCrashModule("libc.so.6"));
    EXPECT_FALSE(IsIgnoredCrashModule(""));
}

TEST(CrashReport, StackWordsArePrintedFourToARowWithBlanksForMissingWords)
{
    uint64_t stack[20];
    // Word i repeats the byte i + 1, so stack[5] prints as 0606060606060606 and a misplaced word
    // shows at once.
    for (int i = 0; i < 20; ++i)
        stack[i] = 0x0101010101010101ull * static_cast<uint64_t>(i + 1);
    const uintptr_t start = reinterpret_cast<uintptr_t>(stack);
    struct Case
    {
        int words;
        size_t rows;
    };
    // Full rows only, a partly filled last row, a single word, and an empty range, which still
    // gives the heading and the closing blank line.
    const Case cases[] = { { 20, 5 }, { 6, 2 }, { 1, 1 }, { 0, 0 } };
    for (const Case& c : cases)
    {
        std::string expected = "\r\n\r\nStack:\r\n";
        for (int i = 0; i < c.words; ++i)
        {
            char word[64];
            if (i % 4 == 0)
            {
                std::snprintf(word, sizeof(word), "0x%016llx: ", static_cast<unsigned long long>(start + i * 8));
                expected += word;
            }
            std::snprintf(word, sizeof(word), "%016llx ", static_cast<unsigned long long>(stack[i]));
            expected += word;
            if (i % 4 == 3 || i == c.words - 1)
            {
                // Pads a short last row to four columns. With six words the last index is 5, 5 % 4
                // + 1 is 2, and the loop adds blanks for columns 2 and 3.
                for (int missing = i % 4 + 1; missing < 4; ++missing)
                    expected += kBlankWord;
                expected += "\r\n";
            }
        }
        expected += "\r\n";
        ReportFile report;
        WriteStackDump(report.buffer, start, start + static_cast<uintptr_t>(c.words) * 8);
        const std::string text = report.Text();
        EXPECT_EQ(expected, text);
        // Only the address at the start of a row is followed by a colon and a space; the heading's
        // colon is followed by a line end. Counting the pair therefore counts rows.
        EXPECT_EQ(c.rows, Count(text, ": "));
    }
    // Six words: a row of four and a row of two whose ending has two runs of blanks.
    ReportFile report;
    WriteStackDump(report.buffer, start, start + 6 * 8);
    EXPECT_EQ(1u, Count(report.Text(), "0606060606060606 " + kBlankWord + kBlankWord + "\r\n"));
}

TEST(CrashReport, StackDumpStopsAtUnreadableMemoryAndAtEightKilobytes)
{
    const long page = sysconf(_SC_PAGESIZE);
    char* pages = static_cast<char*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(MAP_FAILED, static_cast<void*>(pages));
    // With the second page closed to reads, the dump meets unreadable memory at a known address.
    ASSERT_EQ(0, mprotect(pages + page, page, PROT_NONE));
    // Two words fit before the closed page, so the row's address is printed before the third word
    // fails.
    const uintptr_t lastWords = reinterpret_cast<uintptr_t>(pages + page - 16);
    {
        ReportFile report;
        WriteStackDump(report.buffer, lastWords, lastWords + 64);
        const std::string text = report.Text();
        EXPECT_EQ(1u, Count(text, ": "));
        // The message must be the very end of the text: its last occurrence starts exactly its own
        // length before the end.
        EXPECT_EQ(text.size() - std::string("Exception encountered during stack dump.\r\n").size(),
                  text.rfind("Exception encountered during stack dump.\r\n")) << text;
    }
    munmap(pages, 2 * page);

    std::string big(64 * 1024, '\0');
    // Rounds up to a multiple of 8 to align the words. The 64 KiB string leaves ample room for the
    // 32 KiB range after that shift.
    const uintptr_t start = (reinterpret_cast<uintptr_t>(big.data()) + 7) & ~static_cast<uintptr_t>(7);
    ReportFile report;
    WriteStackDump(report.buffer, start, start + 32 * 1024);
    // 8,192 bytes at 32 bytes a row make 256 rows, although four times as much was asked for.
    EXPECT_EQ(8192u / 32u, Count(report.Text(), ": "));
}

TEST(CrashReport, UnreadableCodeBytesPrintQuestionMarks)
{
    ReportFile readable;
    const unsigned char code[16] = { 0x55, 0x48, 0x89, 0xE5, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xFE, 0xFF };
    WriteCodeBytes(readable.buffer, reinterpret_cast<uintptr_t>(code));
    EXPECT_EQ("\r\nBytes at CS:RIP:\r\n55 48 89 e5 00 01 02 03 04 05 06 07 08 09 fe ff ", readable.Text());

    ReportFile unreadable;
    // Address 16 lies in the lowest page, which isn't normally mapped, so all 16 reads fail.
    WriteCodeBytes(unreadable.buffer, 16);
    std::string questions;
    for (int i = 0; i < 16; ++i)
        questions += "?? ";
    EXPECT_EQ("\r\nBytes at CS:RIP:\r\n" + questions, unreadable.Text());
}

// The buffer goes to the file only when it holds more than 7,168 bytes as a line is about to be
// added, and once at the end.
TEST(CrashReport, BufferIsWrittenOutAboveSevenKilobytes)
{
    const std::string line(1000, 'x');
    {
        ReportFile report;
        for (int i = 0; i < 8; ++i)   // 8,000 bytes, over the mark only with the last line
            report.buffer.Print("%s", line.c_str());
        // Before the eighth line the fill is 7,000, not above 7,168, so nothing has been written
        // yet; the one write counted below comes from Text.
        EXPECT_EQ(0, report.buffer.GetWriteCount());
        EXPECT_EQ(8000u, report.Text().size());
        EXPECT_EQ(1, report.buffer.GetWriteCount());
    }
    ReportFile report;
    for (int i = 0; i < 20; ++i)
        report.buffer.Print("%s", line.c_str());
    EXPECT_EQ(2, report.buffer.GetWriteCount());
    EXPECT_EQ(20000u, report.Text().size());
}

TEST(CrashReport, ModuleListNamesLoadedImagesWithTheirFiles)
{
    ReportFile report;
    WriteModuleList(report.buffer, 0);
    const std::string text = report.Text();
    EXPECT_EQ(0u, text.find("Module 1\r\n/")) << text.substr(0, 200);
    EXPECT_NE(std::string::npos, text.find("libc.so.6\r\nImage Base: 0x"));
    EXPECT_NE(std::string::npos, text.find("   FileVer:    0.0.0.0\r\n"));
    // readlink adds no terminator; the zeroed array and the byte kept back supply it.
    char exe[1024] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof(exe) - 1), 0);
    EXPECT_NE(std::string::npos, text.find(std::string(exe) + "\r\n"));
    EXPECT_EQ(std::string::npos, text.find("File Size:  0 "));
}
