/*
 * Prepares a crash report's names, paths and settings while the process is healthy, then writes
 * the report when a crash arrives. HandlerFilter and ProcessCrash both lead to RunCrashSequence,
 * which creates the folder, runs the callback, writes the log and the dump, and announces the
 * files. It ends by submitting the report or showing a message. The handlers share one
 * installed-record pointer, one in-progress flag and one text buffer, so a single report is
 * written at a time. Callbacks and attachments must be set before the crash.
 */
#include "PlatformDependent/Win/CrashHandler.h"

#include "External/Win32/Guid.h"
#include "External/Win32/MessageBox.h"
#include "PlatformDependent/Win/CrashDump.h"
#include "PlatformDependent/Win/CrashFileTool.h"
#include "PlatformDependent/Win/CrashReport.h"
#include "PlatformDependent/Win/MemoryMappings.h"
#include "PlatformDependent/Win/SignalSafeFormat.h"
#include "PlatformDependent/Win/StackWalker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

// Holds what the crash path reads. The strings are built beforehand, so the crash only has to take
// their c_str().
struct CrashHandler::Record
{
    struct AttachedFile
    {
        std::string path;
        std::string description;
    };

    CrashHandler*                   owner;
    // The code tests only whether this is empty. That decides where the folder goes and whether
    // the report ends in Submit or in a message.
    std::string                     submissionMode;
    std::string                     applicationName;
    std::string                     info;
    // Consulted only when submissionMode is empty; with a mode no message is shown either way.
    bool                            silent = false;
    CrashHandlerCallback            callback = nullptr;
    std::vector<AttachedFile>       attachedFiles;
    // Set by a successful Install and put back by the destructor.
    LPTOP_LEVEL_EXCEPTION_FILTER    previousFilter = nullptr;
    std::string                     folderName;
    std::string                     folderPath;
    std::string                     errorLogPath;
    std::string                     dumpPath;
    tolva::ExecutionEnvironment*    environment;
    tolva::CrashReporter*           reporter;
    tolva::WindowsFileTool*         fileTool;
    // Claimed by the first crash and left set after a report, so a handler reports once. Only a
    // crash in an ignored module clears it again.
    std::atomic<bool>               handled{ false };
    // Read before any crash, since the crash may not call the time-zone and account lookups.
    long                            utcOffset = 0;
    char                            userName[199] = "Unknown";
};

namespace
{
// Moves from null to a record in Install and back to null in that handler's destructor, both by
// compare-exchange, so two handlers cannot both hold it.
std::atomic<CrashHandler::Record*> gInstalledHandler{ nullptr };
// Guards gReportBuffer, which all handlers share. Each way out of RunCrashSequence after claiming
// this flag must clear it, or no later report could start.
std::atomic<bool> gReportInProgress{ false };
// Static storage, because the stack of a crashed thread may be small or exhausted.
CrashReportBuffer gReportBuffer;

const char* const kCrashMessage =
    "The game crashed.\nThe crash report folder named \"%s\" next to game executable.\n"
    "It would be great if you'd send it to the developer of the game!";

std::string TemporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
    // The result is ignored because the folder usually exists already. Only the last path
    // component can be created here.
    mkdir(path.c_str(), 0700);
    // The path cannot be empty at this point, so back() is valid. "/var/tmp" becomes "/var/tmp/".
    if (path.back() != '/')
        path += '/';
    return path;
}

// Deletes a folder and everything in it through the file tool; false when anything stayed.
// Listing uses getdents64, which allocates nothing.
bool DeleteFolderTree(tolva::WindowsFileTool& tool, const char* folder, int depth)
{
    // Nested paths are built without a trailing slash, so O_NOFOLLOW refuses one that is a
    // symbolic link.
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // One failure does not stop the loop: the rest is still deleted and the failure is kept for
    // the result.
    bool complete = true;
    char entries[4096];
    for (;;)
    {
        const long length = syscall(SYS_getdents64, fd, entries, sizeof(entries));
        // Zero means the end of the listing and a negative value an error. After either, the
        // directory removal below shows whether something stayed.
        if (length <= 0)
            break;
        for (long offset = 0; offset < length;)
        {
            const dirent64* entry = reinterpret_cast<const dirent64*>(entries + offset);
            // Entries vary in length, so d_reclen gives the step. It is added before the continue
            // below, which would otherwise loop on the same entry.
            offset += entry->d_reclen;
            const char* name = entry->d_name;
            // Following "." or ".." would recurse into this folder again or climb out of it.
            if ((name[0] == '.' && name[1] == '\0') || (name[0] == '.' && name[1] == '.' && name[2] == '\0'))
                continue;
            char path[4096];
            const size_t folderLength = static_cast<size_t>(SafeFormat(path, sizeof(path), "%s", folder));
            // The top folder ends with "/" and nested ones do not, so the separator depends on the
            // last character: "/tmp/crash_ab/" gives "/tmp/crash_ab/error.log", while
            // "/tmp/crash_ab/sub" gets a "/" first.
            SafeFormat(path + folderLength, sizeof(path) - folderLength,
                       folderLength > 0 && path[folderLength - 1] == '/' ? "%s" : "/%s", name);
            // complete stands last in both expressions, so an earlier failure does not
            // short-circuit the deletion. Each level keeps two 4096-byte buffers on the stack,
            // which is why the depth is bounded; a folder below level 16 is left and makes the
            // result false.
            if (entry->d_type == DT_DIR)
                complete = depth < 16 && DeleteFolderTree(tool, path, depth + 1) && complete;
            else
                complete = tool.DeleteFileUtf8(path) && complete;
        }
    }
    close(fd);
    // The removal is evaluated first, so it is tried even when an entry could not be deleted.
    return tool.RemoveDirectoryUtf8(folder) && complete;
}

void ShowCrashMessage(const char* folderName)
{
    char text[2048];
    SafeFormat(text, sizeof(text), kCrashMessage, folderName);
    if (GetDialogPresentation() == kDialogsPrinted)
    {
        SafeWriteText(STDERR_FILENO, "Oops!: ");
        SafeWriteText(STDERR_FILENO, text);
        SafeWriteText(STDERR_FILENO, "\n");
        return;
    }
    MessageBoxA(nullptr, text, "Oops!", MB_OK);
}

const ucontext_t* ContextOf(const EXCEPTION_POINTERS& exception)
{
    // The result may be null; callers test it before they read registers.
    return static_cast<const ucontext_t*>(exception.context);
}

void WriteReport(CrashHandler::Record& record, CrashReportBuffer& report, const EXCEPTION_POINTERS& exception,
                 const char* crashModule)
{
    const ucontext_t* context = ContextOf(exception);
    const DWORD code = GetExceptionCode(exception);
    const unsigned long long ip = context != nullptr ? static_cast<unsigned long long>(context->uc_mcontext.gregs[REG_RIP]) : 0;
    // The low 16 bits are the code segment: 0x002b000000000033 gives 0x0033.
    const unsigned segment =
        context != nullptr ? static_cast<unsigned>(context->uc_mcontext.gregs[REG_CSGSFS] & 0xFFFF) : 0;

    report.Print("%s [version: %s]\r\n\r\n", record.applicationName.c_str(), record.info.c_str());
    report.Print("%s caused %s (0x%08x)\r\n  in module %s at %04x:%016llx.\r\n\r\n", crashModule, DescribeException(code),
                 code, crashModule, segment, ip);

    char now[32];
    // Uses the offset stored by the constructor, so no time-zone lookup happens inside the crash.
    FormatCrashTime(time(nullptr), record.utcOffset, now, sizeof(now));
    report.Print("Error occurred at %s.\r\n", now);
    record.reporter->AddProperty("Time", now);

    char executable[kMappingPathSize] = "Unknown";
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    // readlink does not terminate its result. On failure it returns -1 and leaves the buffer
    // alone, so the terminator goes to index 7, just behind "Unknown".
    executable[length > 0 ? length : 7] = '\0';
    report.Print("%s, run by %s.\r\n", executable, record.userName);
    WriteMemoryStatus(report);

    ULONG_PTR parameters[2];
    // The array is filled only for a fault that carries an address, so the count must be tested
    // before reading it. The first value is 0 for a read, the second is the address.
    if (GetExceptionParameters(exception, parameters) >= 2)
        report.Print("%s location %016llx caused an access violation.\r\n", parameters[0] == 0 ? "Read from" : "Write to",
                     static_cast<unsigned long long>(parameters[1]));

    if (context != nullptr)
    {
        WriteRegisters(report, *context);
        WriteCodeBytes(report, static_cast<uintptr_t>(ip));
        const uintptr_t stackPointer = static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RSP]);
        MemoryMapping stack;
        // The dump runs from the stack pointer to the end of the mapping around it. Without such a
        // mapping both bounds are equal and just the heading is printed.
        WriteStackDump(report, stackPointer, FindMemoryMapping(stackPointer, stack) ? stack.end : stackPointer);
    }
    WriteModuleList(report, record.utcOffset);
    // Printed last, so a log without this line was cut short.
    report.Print("\r\n== [end of %s] ==\r\n", "error.log");
}

void WriteDump(CrashHandler::Record& record, const EXCEPTION_POINTERS& exception)
{
    tolva::WindowsFileTool& tool = *record.fileTool;
    const int file = tool.CreateFileUtf8(record.dumpPath.c_str());
    // A dump that cannot be created does not stop the report; the log and attachments are still
    // announced.
    if (file < 0)
        return;
    const bool written = WriteCrashDump(tool, file, exception);
    tool.CloseFile(file);
    // A dump is announced only once it is complete. A partial one is deleted, after its descriptor
    // has been closed.
    if (written)
        record.reporter->AddFile("Error dump", record.dumpPath.c_str());
    else
        tool.DeleteFileUtf8(record.dumpPath.c_str());
}

bool RunCrashSequence(CrashHandler::Record& record, const EXCEPTION_POINTERS& exception)
{
    // exchange returns the old value, so when two threads crash together exactly one of them sees
    // false and goes on.
    if (record.handled.exchange(true))
        return false;
    if (gReportInProgress.exchange(true))
        return false;

    const ucontext_t* context = ContextOf(exception);
    MemoryMapping module;
    // Stays "Unknown" when there is no context, when the instruction pointer lies in no mapping,
    // or when the mapping has no path.
    const char* crashModule = "Unknown";
    if (context != nullptr && FindMemoryMapping(static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]), module) &&
        module.path[0] != '\0')
        crashModule = MappingFileName(module.path);
    // Tested before the folder is created, so an ignored crash leaves nothing on disk and
    // announces nothing.
    if (IsIgnoredCrashModule(crashModule))
    {
        // Not ours to report; a later crash elsewhere still is.
        record.handled.store(false);
        gReportInProgress.store(false);
        return false;
    }

    tolva::WindowsFileTool& tool = *record.fileTool;
    // Must come before the callback, which copies files into the folder. The result is not tested
    // here: a missing folder shows when error.log cannot be created.
    tool.CreateDirectoryUtf8(record.folderPath.c_str());
    if (record.callback != nullptr)
        record.callback(record.folderPath.c_str());
    record.reporter->AddProperty("AppName", record.applicationName.c_str());
    record.reporter->AddProperty("Info", record.info.c_str());
    record.reporter->AddProperty("FilesPath", record.folderPath.c_str());

    const int file = tool.CreateFileUtf8(record.errorLogPath.c_str());
    if (file < 0)
    {
        tool.RemoveDirectoryUtf8(record.folderPath.c_str());
        gReportInProgress.store(false);
        return false;
    }
    record.reporter->AddFile("Error log", record.errorLogPath.c_str());
    gReportBuffer.Begin(tool, file);
    WriteReport(record, gReportBuffer, exception, crashModule);
    // Print keeps text in the buffer, so the tail of the log would be lost if the file were closed
    // before this.
    gReportBuffer.Flush();
    tool.CloseFile(file);

    WriteDump(record, exception);
    for (const CrashHandler::Record::AttachedFile& attached : record.attachedFiles)
        record.reporter->AddFile(attached.description.c_str(), attached.path.c_str());

    if (!record.submissionMode.empty())
    {
        // A refusal removes the folder and returns false, so the filter answers as if no report
        // had been made.
        if (!record.reporter->Submit(""))
        {
            DeleteFolderTree(tool, record.folderPath.c_str(), 0);
            gReportInProgress.store(false);
            return false;
        }
    }
    else if (!record.silent)
        ShowCrashMessage(record.folderName.c_str());
    gReportInProgress.store(false);
    return true;
}

LONG HandlerFilter(EXCEPTION_POINTERS* exception)
{
    // Breakpoints are passed on before any state is claimed, so they do not use up the handler's
    // one report.
    if (exception == nullptr || GetExceptionCode(*exception) == EXCEPTION_BREAKPOINT)
        return EXCEPTION_CONTINUE_SEARCH;
    CrashHandler::Record* installed = gInstalledHandler.load();
    if (installed == nullptr || IsDebuggerPresent())
        return EXCEPTION_CONTINUE_SEARCH;
    return RunCrashSequence(*installed, *exception) ? EXCEPTION_EXECUTE_HANDLER : EXCEPTION_CONTINUE_SEARCH;
}
} // namespace

CrashHandler::CrashHandler(const char* submissionMode, const char* applicationName, const char* info, const char* baseFolder)
    : m_Record(new Record())
{
    Record& record = *m_Record;
    record.owner = this;
    record.submissionMode = submissionMode != nullptr ? submissionMode : "";
    record.applicationName = applicationName != nullptr ? applicationName : "";
    record.info = info != nullptr ? info : "";
    // The three process-wide objects are captured now. Replacing the globals later does not affect
    // this handler, and the objects must outlive it.
    record.environment = gExecutionEnvironment;
    record.reporter = gCrashReporter;
    record.fileTool = gWindowsFileTool;

    const time_t now = time(nullptr);
    tm local = {};
    // Seconds east of UTC, for example 7200 at UTC+2. If the conversion fails the offset stays 0
    // and times are in UTC.
    if (localtime_r(&now, &local) != nullptr)
        record.utcOffset = local.tm_gmtoff;
    ReadUserName(record.userName, sizeof(record.userName), false);
    if (record.userName[0] == '\0')
        SafeFormat(record.userName, sizeof(record.userName), "Unknown");

    if (record.submissionMode.empty())
    {
        char stamp[32];
        FormatCrashTime(now, record.utcOffset, stamp, sizeof(stamp));
        // The stamp gives names such as "Crash_2024-03-05_140706".
        record.folderName = std::string("Crash_") + stamp;
        // An empty base leaves a relative path, which is resolved against the working directory at
        // the time of the crash.
        std::string base = baseFolder != nullptr ? baseFolder : "";
        if (!base.empty() && base.back() != '/')
            base += '/';
        record.folderPath = base + record.folderName + "/";
    }
    else
    {
        GUID guid = {};
        CoCreateGuid(&guid);
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&guid);
        char hex[33];
        // Each step writes two digits and a terminator that the next step overwrites. The last
        // starts at index 30 and leaves the terminator at index 32, the end of the array.
        for (int i = 0; i < 16; ++i)
            SafeFormat(hex + 2 * i, 3, "%02x", bytes[i]);
        record.folderPath = TemporaryFolder() + "crash_" + hex + "/";
    }
    record.errorLogPath = record.folderPath + "error.log";
    record.dumpPath = record.folderPath + "crash.dmp";
}

CrashHandler::~CrashHandler()
{
    Record* self = m_Record;
    // On failure self is overwritten with the record found there, so the following lines use
    // m_Record. Detaching comes before the delete, since the filter would otherwise find a freed
    // record.
    if (gInstalledHandler.compare_exchange_strong(self, nullptr))
        SetUnhandledExceptionFilter(m_Record->previousFilter);
    delete m_Record;
}

void CrashHandler::SetCrashCallback(CrashHandlerCallback callback, bool silent)
{
    // These are plain fields, so set them while no crash can be reading them.
    m_Record->callback = callback;
    m_Record->silent = silent;
}

bool CrashHandler::Install()
{
    Record* expected = nullptr;
    // On failure expected receives the current holder, so installing the same handler twice
    // returns true. It also skips the line below, which would otherwise record HandlerFilter as
    // its own predecessor.
    if (!gInstalledHandler.compare_exchange_strong(expected, m_Record))
        return expected == m_Record;
    m_Record->previousFilter = SetUnhandledExceptionFilter(&HandlerFilter);
    return true;
}

bool CrashHandler::IsInstalled() const
{
    return gInstalledHandler.load() == m_Record;
}

void CrashHandler::AttachFile(const char* path, const char* description)
{
    // Only the text is stored; the file is not opened here and may be created later. The list can
    // reallocate, so call this before a crash can be walking it.
    m_Record->attachedFiles.push_back({ path != nullptr ? path : "", description != nullptr ? description : "" });
}

bool CrashHandler::ProcessCrash(EXCEPTION_POINTERS* exception)
{
    // Works without Install. The debugger question goes to the captured environment here, whereas
    // HandlerFilter asks IsDebuggerPresent.
    if (exception == nullptr || m_Record->environment->IsDebuggerAttached())
        return false;
    return RunCrashSequence(*m_Record, *exception);
}

const char* CrashHandler::GetFolderName() const
{
    // The pointer is valid for as long as the handler lives.
    return m_Record->folderName.c_str();
}

const char* CrashHandler::GetFolderPath() const
{
    return m_Record->folderPath.c_str();
}

CrashHandler* GetInstalledCrashHandler()
{
    CrashHandler::Record* installed = gInstalledHandler.load();
    return installed != nullptr ? installed->owner : nullptr;
}
