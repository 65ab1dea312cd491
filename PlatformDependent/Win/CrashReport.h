#pragma once

#include "External/Win32/Win32Types.h"

#include <cstddef>
#include <cstdint>
#include <ctime>

#include <ucontext.h>

namespace tolva { class WindowsFileTool; }

// The sections of a crash's "error.log", each written in a damaged process: signal-safe
// formatting into fixed buffers, memory read through guarded reads. Lines end with "\r\n".

// The report's text on its way to the file: 8 KiB with its fill count. Each line is formatted
// (at most 1,024 characters); before it is added, a fill above 7,168 bytes is written out.
class CrashReportBuffer
{
public:
    void            Begin(tolva::WindowsFileTool& tool, int file);
    void            Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void            Flush();                        // writes what is held and empties the buffer
    int             GetWriteCount() const { return m_Writes; }

private:
    enum { kCapacity = 8192, kFlushAbove = 7168, kLineSize = 1024 };

    tolva::WindowsFileTool* m_Tool = nullptr;
    int             m_File = -1;
    size_t          m_Fill = 0;
    int             m_Writes = 0;
    char            m_Text[kCapacity];
};

// "a" or "an" and the name of the exception; "an Unknown exception type" for any other code.
const char* DescribeException(DWORD code);
// Whether crashes in the module of this file name are ignored (23 names, any case).
bool        IsIgnoredCrashModule(const char* fileName);
// Local time at two-second resolution, as "<year>-<MM>-<DD>_<hhmmss>" with the seconds rounded
// down to even (the MS-DOS date and time): utcOffset seconds are added to t first. Years
// before 1980 print as 1980-01-01_000000.
void        FormatCrashTime(time_t t, long utcOffset, char* text, size_t size);

// The registers of the processor context (x86-64).
void        WriteRegisters(CrashReportBuffer& report, const ucontext_t& context);
// "Bytes at CS:RIP:" with the 16 bytes at ip, "?? " for each byte that cannot be read.
void        WriteCodeBytes(CrashReportBuffer& report, uintptr_t ip);
// "Stack:" with the 64-bit words from stackPointer up to stackBase (at most 8,192 bytes), four
// to a row. The printable-character column is left out: stack words can hold secrets.
void        WriteStackDump(CrashReportBuffer& report, uintptr_t stackPointer, uintptr_t stackBase);
// The memory load, physical memory, swap and user address space, in megabytes rounded up.
void        WriteMemoryStatus(CrashReportBuffer& report);
// Every loaded ELF image: path, base and size, file size and time. Shared objects carry no
// version resource, so the version texts are empty and the versions 0.0.0.0.
void        WriteModuleList(CrashReportBuffer& report, long utcOffset);
