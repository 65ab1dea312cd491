/*
 * Turns the state of a crashed process into the text of the error log. The section writers format
 * lines through a CrashReportBuffer, which collects them and passes them to the file tool in
 * larger pieces. Begin must come before the first Print, and a final Flush before the file is
 * closed. Code and stack memory are read through ReadProcessMemory, so a bad address becomes a
 * mark in the log. The time, exception and module helpers also serve the code that drives the
 * report.
 */
#include "PlatformDependent/Win/CrashReport.h"

#include "External/Win32/CrashFilter.h"
#include "PlatformDependent/Win/CrashFileTool.h"
#include "PlatformDependent/Win/MemoryMappings.h"
#include "PlatformDependent/Win/SignalSafeFormat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>

namespace
{
struct ExceptionName
{
    DWORD       code;
    const char* text;
};

// Each text carries its own article because it is printed straight after "caused".
const ExceptionName kExceptionNames[] = {
    { 0x40010005, "a Control-C" },
    { 0x40010008, "a Control-Break" },
    { 0x80000002, "a Datatype Misalignment" },
    { 0x80000003, "a Breakpoint" },
    { 0xC0000005, "an Access Violation" },
    { 0xC0000006, "an In Page Error" },
    { 0xC0000017, "a No Memory" },
    { 0xC000001D, "an Illegal Instruction" },
    { 0xC0000025, "a Noncontinuable Exception" },
    { 0xC0000026, "an Invalid Disposition" },
    { 0xC000008C, "a Array Bounds Exceeded" },
    { 0xC000008D, "a Float Denormal Operand" },
    { 0xC000008E, "a Float Divide by Zero" },
    { 0xC000008F, "a Float Inexact Result" },
    { 0xC0000090, "a Float Invalid Operation" },
    { 0xC0000091, "a Float Overflow" },
    { 0xC0000092, "a Float Stack Check" },
    { 0xC0000093, "a Float Underflow" },
    { 0xC0000094, "an Integer Divide by Zero" },
    { 0xC0000095, "an Integer Overflow" },
    { 0xC0000096, "a Privileged Instruction" },
    { 0xC00000FD, "a Stack Overflow" },
    { 0xC0000142, "a DLL Initialization Failed" },
    { 0xE06D7363, "a Microsoft C++ Exception" },
};

// Compared with the whole file name, ignoring ASCII case; a path or a partial name does not match.
const char* const kIgnoredModules[] = {
    "iexplore.exe", "firefox.exe", "Flash9.ocx", "ntdll.dll", "Explorer.EXE", "QuickTimeH264.qtx",
    "wmnetmgr.dll", "RPCRT4.dll", "mshtml.dll", "ieframe.dll", "dirapi.dll", "mswsock.dll", "ole32.dll",
    "Download.dll", "WebHelper.dll", "AcroIEHelper.dll", "Shockwave 3d Asset.x32", "Flash9b.ocx",
    "Flash9c.ocx", "Flash9d.ocx", "Flash9e.ocx", "Flash9f.ocx", "Flash9g.ocx",
};

// 8192 bytes are 1024 words, or 256 rows of four.
const size_t kMaxStackDump = 8192;
const int kWordsPerRow = 4;

char LowerAscii(char c)
{
    // Handles ASCII letters only and does not consult the locale, so it needs no library call
    // during a crash.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (LowerAscii(*a) != LowerAscii(*b))
            return false;
    // The loop ends when either text ends. They are equal only if both did, so "ole32" does not
    // match "ole32.dll".
    return *a == *b;
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(long long days, int& year, int& month, int& day)
{
    // Counts from 1 March of year 0, so a leap day falls at the end of a counted year. Day 0
    // becomes 719468: era 4, day 135080 of it, year 369 of it, day 306 of that year. That gives
    // month index 10 and day 1, hence 1970-01-01.
    days += 719468;
    // Division truncates towards zero, so negative counts are shifted first to land in the earlier
    // era.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    // Index 0 is March. Indexes 10 and 11 are January and February, which belong to the next
    // calendar year; the line below adds that year.
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// Passed through the enumeration's void pointer, because a lambda with captures could not be used
// as a plain function pointer.
struct ModuleListContext
{
    CrashReportBuffer*  report;
    long                utcOffset;
    int                 number;
};

void WriteStackRowEnd(CrashReportBuffer& report, int wordsInRow)
{
    // Each missing word is padded to the width of a printed one, 16 digits and a space, so short
    // rows keep the row length.
    for (int missing = wordsInRow; missing < kWordsPerRow; ++missing)
        report.Print("                 ");
    report.Print("\r\n");
}
} // namespace

void CrashReportBuffer::Begin(tolva::WindowsFileTool& tool, int file)
{
    // Only the address is kept, so the tool must stay alive until the last Flush.
    m_Tool = &tool;
    m_File = file;
    // Text that was not flushed from an earlier report is discarded.
    m_Fill = 0;
    m_Writes = 0;
}

void CrashReportBuffer::Print(const char* format, ...)
{
    char line[kLineSize + 1];
    va_list arguments;
    va_start(arguments, format);
    const int length = SafeFormatV(line, sizeof(line), format, arguments);
    va_end(arguments);
    // Makes room before appending. Text below the threshold stays in memory until a later Print or
    // the final Flush.
    if (m_Fill > kFlushAbove)
        Flush();
    // The second condition protects the array: characters beyond its capacity are dropped.
    for (int i = 0; i < length && m_Fill < kCapacity; ++i)
        m_Text[m_Fill++] = line[i];
}

void CrashReportBuffer::Flush()
{
    // Covers a Flush with nothing collected and one before Begin.
    if (m_Fill == 0 || m_Tool == nullptr)
        return;
    size_t written = 0;
    m_Tool->WriteToFile(m_File, m_Text, m_Fill, &written);
    ++m_Writes;
    // Emptied whatever the write returned, so a failed write loses its piece and later sections
    // can still be collected.
    m_Fill = 0;
}

const char* DescribeException(DWORD code)
{
    for (const ExceptionName& entry : kExceptionNames)
        if (entry.code == code)
            return entry.text;
    // Codes without an entry still give a complete sentence, and the caller prints the number
    // beside it.
    return "an Unknown exception type";
}

bool IsIgnoredCrashModule(const char* fileName)
{
    for (const char* ignored : kIgnoredModules)
        if (EqualIgnoringCase(fileName, ignored))
            return true;
    return false;
}

void FormatCrashTime(time_t t, long utcOffset, char* text, size_t size)
{
    long long local = static_cast<long long>(t) + utcOffset;
    // Rounds down for times before 1970: -1 gives day -1 and second 86399, where plain division
    // would give day 0 and a negative second.
    long long days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    long long seconds = local - days * 86400;
    int year, month, day;
    CivilFromDays(days, year, month, day);
    // Earlier dates are all shown as "1980-01-01_000000".
    if (year < 1980)
    {
        year = 1980, month = 1, day = 1;
        seconds = 0;
    }
    const int hour = static_cast<int>(seconds / 3600);
    const int minute = static_cast<int>(seconds / 60 % 60);
    // Clears the lowest bit, so 41 seconds become 40. For example, 1000000001 with an offset of
    // 7200 gives "2001-09-09_034640".
    const int second = static_cast<int>(seconds % 60) & ~1;
    SafeFormat(text, size, "%d-%02d-%02d_%02d%02d%02d", year, month, day, hour, minute, second);
}

void WriteRegisters(CrashReportBuffer& report, const ucontext_t& context)
{
    const greg_t* r = context.uc_mcontext.gregs;
    // The registers are signed, while the format expects an unsigned value of the same width.
    auto word = [](greg_t value) { return static_cast<unsigned long long>(value); };
    // The code and stack segments share one word with fs and gs: cs in bits 0-15, ss in 48-63.
    const unsigned long long segments = word(r[REG_CSGSFS]);
    report.Print("\r\n");
    report.Print("Context:\r\n");
    report.Print("RDI:    0x%016llx  RSI: 0x%016llx  RAX:   0x%016llx\r\n", word(r[REG_RDI]), word(r[REG_RSI]), word(r[REG_RAX]));
    report.Print("RBX:    0x%016llx  RCX: 0x%016llx  RDX:   0x%016llx\r\n", word(r[REG_RBX]), word(r[REG_RCX]), word(r[REG_RDX]));
    report.Print("RIP:    0x%016llx  RBP: 0x%016llx  SegCs: 0x%016llx\r\n", word(r[REG_RIP]), word(r[REG_RBP]),
                 segments & 0xFFFF);
    // A segment word of 0x002b000000000033 prints SegSs as 0x2b here and SegCs as 0x33 on the line
    // above.
    report.Print("EFlags: 0x%016llx  RSP: 0x%016llx  SegSs: 0x%016llx\r\n", word(r[REG_EFL]), word(r[REG_RSP]),
                 (segments >> 48) & 0xFFFF);
    report.Print("R8:     0x%016llx  R9:  0x%016llx  R10:   0x%016llx\r\n", word(r[REG_R8]), word(r[REG_R9]), word(r[REG_R10]));
    report.Print("R11:    0x%016llx  R12: 0x%016llx  R13:   0x%016llx\r\n", word(r[REG_R11]), word(r[REG_R12]), word(r[REG_R13]));
    report.Print("R14:    0x%016llx  R15: 0x%016llx\r\n", word(r[REG_R14]), word(r[REG_R15]));
}

void WriteCodeBytes(CrashReportBuffer& report, uintptr_t ip)
{
    report.Print("\r\nBytes at CS:RIP:\r\n");
    for (uintptr_t i = 0; i < 16; ++i)
    {
        unsigned char byte = 0;
        if (ReadProcessMemory(ip + i, &byte, 1))
            report.Print("%02x ", byte);
        else
            report.Print("?? ");
    }
}

void WriteStackDump(CrashReportBuffer& report, uintptr_t stackPointer, uintptr_t stackBase)
{
    // The first line break ends the row of code bytes, which WriteCodeBytes leaves open.
    report.Print("\r\n\r\nStack:\r\n");
    // The order of the tests matters: with the base below the stack pointer the unsigned
    // difference would wrap to a huge number.
    const uintptr_t end = stackBase > stackPointer && stackBase - stackPointer > kMaxStackDump ? stackPointer + kMaxStackDump
                                                                                                : stackBase;
    int inRow = 0;
    // Prints whole words only; a remainder of fewer than 8 bytes is left out. Equal bounds print
    // no rows.
    for (uintptr_t address = stackPointer; address + sizeof(uint64_t) <= end; address += sizeof(uint64_t))
    {
        uint64_t word;
        if (!ReadProcessMemory(address, &word, sizeof(word)))
        {
            // Closes a row already begun, so the message starts on a line of its own.
            if (inRow > 0)
                WriteStackRowEnd(report, inRow);
            report.Print("Exception encountered during stack dump.\r\n");
            return;
        }
        if (inRow == 0)
            report.Print("0x%016llx: ", static_cast<unsigned long long>(address));
        report.Print("%016llx ", static_cast<unsigned long long>(word));
        if (++inRow == kWordsPerRow)
        {
            WriteStackRowEnd(report, inRow);
            inRow = 0;
        }
    }
    // A last row that is not full is padded here: 48 bytes make six words, one full row and one
    // row of two.
    if (inRow > 0)
        WriteStackRowEnd(report, inRow);
    report.Print("\r\n");
}

void WriteMemoryStatus(CrashReportBuffer& report)
{
    struct sysinfo info;
    // Without the figures the whole section is left out and the report continues.
    if (sysinfo(&info) != 0)
        return;
    // The counts are in multiples of mem_unit; a unit of 0 is taken to mean bytes.
    const unsigned long long unit = info.mem_unit != 0 ? info.mem_unit : 1;
    // Rounds up: 1 byte and 1048576 bytes both give 1 MB, and 1048577 bytes give 2.
    auto megabytes = [](unsigned long long bytes) { return (bytes + 0xFFFFF) >> 20; };
    const unsigned long long total = info.totalram * unit;
    const unsigned long long available = (info.freeram + info.bufferram) * unit;
    // With 8 GB in total and 2 GB available this gives 75. A total of 0 must not reach the
    // division.
    const unsigned long long load = total != 0 ? (total - available) * 100 / total : 0;
    // The user address space of an x86-64 process is 128 TiB; what is in use is the process's
    // virtual size.
    const unsigned long long addressSpace = 1ull << 47;
    unsigned long long used = 0;
    int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
    {
        char text[128];
        const ssize_t length = read(fd, text, sizeof(text) - 1);
        close(fd);
        // The first number in the file is the virtual size in pages, and the loop stops at the
        // space behind it. 25000 pages of 4096 bytes are 102400000 bytes, counted as 98 MB. If the
        // file cannot be read, used stays 0.
        for (ssize_t i = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
            used = used * 10 + static_cast<unsigned long long>(text[i] - '0');
        used *= static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
    }
    report.Print("%llu%% memory in use.\r\n", load);
    report.Print("%llu MB physical memory [%llu MB free].\r\n", megabytes(total), megabytes(available));
    report.Print("%llu MB paging file [%llu MB free].\r\n", megabytes(info.totalswap * unit), megabytes(info.freeswap * unit));
    // The amount in use is limited to the whole address space, since the unsigned subtraction
    // would otherwise wrap.
    report.Print("%llu MB user address space [%llu MB free].\r\n", megabytes(addressSpace),
                 megabytes(addressSpace - (used < addressSpace ? used : addressSpace)));
}

void WriteModuleList(CrashReportBuffer& report, long utcOffset)
{
    ModuleListContext list = { &report, utcOffset, 0 };
    ForEachLoadedImage(
        [](const LoadedImage& image, void* data) {
            ModuleListContext& context = *static_cast<ModuleListContext*>(data);
            CrashReportBuffer& out = *context.report;
            // Defaults for an image whose file cannot be opened or examined: it is still listed,
            // with size 0 and no time.
            long long fileSize = 0;
            char fileTime[32] = "";
            const int fd = open(image.path, O_RDONLY | O_CLOEXEC);
            if (fd >= 0)
            {
                struct stat info;
                if (fstat(fd, &info) == 0)
                {
                    fileSize = static_cast<long long>(info.st_size);
                    // Uses the same offset as the time of the crash, so the two can be compared
                    // directly.
                    FormatCrashTime(info.st_mtime, context.utcOffset, fileTime, sizeof(fileTime));
                }
                close(fd);
            }
            // Incremented before printing, so the list starts at "Module 1".
            out.Print("Module %d\r\n", ++context.number);
            out.Print("%s\r\n", image.path);
            out.Print("Image Base: 0x%016llx  Image Size: 0x%08llx\r\n", static_cast<unsigned long long>(image.base),
                      static_cast<unsigned long long>(image.size));
            out.Print("File Size:  %-10lld  File Time:  %s\r\n", fileSize, fileTime);
            out.Print("Version:\r\n");
            out.Print("   Company:    %s\r\n", "");
            out.Print("   Product:    %s\r\n", "");
            out.Print("   FileDesc:   %s\r\n", "");
            out.Print("   FileVer:    %d.%d.%d.%d\r\n", 0, 0, 0, 0);
            out.Print("   ProdVer:    %d.%d.%d.%d\r\n", 0, 0, 0, 0);
            out.Print("\r\n");
            return true;
        },
        &list);
}
