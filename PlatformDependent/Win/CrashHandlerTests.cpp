/*
 * Tests the crash handler in two ways. Most cases build an artificial crash from a real context
 * and pass it to ProcessCrash, with a recording reporter in place of the process-wide one. The
 * last case forks children that really fault, then checks their exit status, error output and
 * report folder. The fixture gives each test its own temporary folder and must swap the globals
 * before a handler is constructed, because the handler captures them there.
 */
#include "PlatformDependent/Win/CrashHandler.h"

#include "External/Win32/MessageBox.h"
#include "PlatformDependent/Win/CrashFileTool.h"
#include "PlatformDependent/Win/WinUtils.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Outside the anonymous namespace so that the report can name it. The sanitizers would catch
// the read of address 0 before it faults.
__attribute__((noinline, no_sanitize("undefined", "address"))) int CrashHandlerTestsFault(volatile int* address)
{
    // volatile makes the compiler keep the read although no caller uses the value.
    return *address;
}

namespace
{
std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened yields an empty string, so a missing log fails the content
    // checks instead of throwing.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::string& path)
{
    struct stat info;
    // True for folders as well as files; the tests use it for both.
    return stat(path.c_str(), &info) == 0;
}

void RemoveTree(const std::string& path)
{
    const std::string command = "rm -rf '" + path + "'";
    // ASSERT_EQ returns from the function on failure, which is why this helper returns void. The
    // single quotes suffice because the paths come from mkdtemp and the handler's own folder
    // names.
    ASSERT_EQ(0, std::system(command.c_str()));
}

// Records what a crash announces.
class RecordingReporter : public tolva::CrashReporter
{
public:
    // Recording allocates memory, so this reporter serves the artificial crashes; the children
    // that really fault are given another one.
    void AddProperty(const char* name, const char* value) override { properties.push_back(std::string(name) + "=" + value); }
    void AddFile(const char* description, const char* path) override { files.push_back(std::string(description) + "=" + path); }
    bool Submit(const char* options) override
    {
        // Recorded before the answer is given, so a test can see that a refused report was offered
        // too.
        submitted.push_back(options);
        return accept;
    }

    std::vector<std::string> properties;
    std::vector<std::string> files;
    std::vector<std::string> submitted;
    bool accept = true;
};

class AttachedDebugger : public tolva::ExecutionEnvironment
{
public:
    bool IsDebuggerAttached() override { return true; }
};

// A temporary base folder and the process-wide objects the handlers take.
class CrashHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/tolva-crash-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        base = pattern;
        savedReporter = gCrashReporter;
        savedEnvironment = gExecutionEnvironment;
        // Must happen before a test constructs its handler, which copies this pointer.
        gCrashReporter = &reporter;
        // Sends the folders made with a submission mode into the test's own base, where TearDown
        // removes them.
        setenv("TMPDIR", base.c_str(), 1);
        // The "Oops!" message of a handler that is not silent goes to the standard error.
        SetDialogPresentation(kDialogsPrinted);
    }
    void TearDown() override
    {
        // The reporter is a member of the fixture, so the global would dangle in the next test if
        // it were not restored.
        gCrashReporter = savedReporter;
        gExecutionEnvironment = savedEnvironment;
        unsetenv("TMPDIR");
        RemoveTree(base);
    }

    // A crash at ip, on the calling thread's own stack, as a segmentation fault reading 0.
    EXCEPTION_POINTERS MakeCrash(void* ip)
    {
        // Captures a live stack pointer, so the stack dump finds a real mapping. Only the
        // instruction pointer and the error code are replaced afterwards.
        getcontext(&context);
        context.uc_mcontext.gregs[REG_RIP] = reinterpret_cast<greg_t>(ip);
        context.uc_mcontext.gregs[REG_ERR] = 4;   // a read from user mode
        std::memset(&info, 0, sizeof(info));
        info.si_signo = SIGSEGV;
        info.si_code = SEGV_MAPERR;
        info.si_addr = nullptr;
        // Points at the fixture's members and copies nothing. A test can alter info or context
        // after this call, and a second MakeCrash changes what the first result describes.
        return EXCEPTION_POINTERS{ SIGSEGV, &info, &context };
    }

    std::string base;
    RecordingReporter reporter;
    tolva::CrashReporter* savedReporter = nullptr;
    tolva::ExecutionEnvironment* savedEnvironment = nullptr;
    ucontext_t context;
    siginfo_t info;
};

// A crash callback runs inside the crash: it only touches fixed buffers and system calls.
void CopyMarker(const char* folderPath)
{
    static const char kName[] = "output_log.txt";
    char path[4096];
    const size_t length = std::strlen(folderPath);
    // sizeof counts the terminator, so the name needs 15 bytes and a folder path of up to 4081
    // characters fits.
    if (length + sizeof(kName) > sizeof(path))
        return;
    std::memcpy(path, folderPath, length);
    // The folder path already ends with "/", so the name follows directly, and its terminator is
    // copied along.
    std::memcpy(path + length, kName, sizeof(kName));
    // Creates an empty file; its presence alone proves that the callback ran in an existing
    // folder.
    const int fd = open(path, O_WRONLY | O_CREAT, 0600);
    if (fd >= 0)
        close(fd);
}

TEST_F(CrashHandlerTest, FolderIsNamedAfterTheStartTimeBesideTheBase)
{
    CrashHandler handler(nullptr, "Tolva Player", "1.0", base.c_str());
    const std::string name = handler.GetFolderName();
    // "Crash_" has 6 characters, the date 10, the separator 1 and the time 6, together 23. That
    // puts the separator at index 16 and the last digit of the seconds at index 22.
    ASSERT_EQ(23u, name.size()) << name;
    EXPECT_EQ(0u, name.find("Crash_20"));
    EXPECT_EQ('_', name[16]);
    EXPECT_EQ(0, (name[22] - '0') % 2) << "seconds are even";
    EXPECT_EQ(base + "/" + name + "/", handler.GetFolderPath());
    // Constructing a handler only chooses the name; the folder appears with the crash.
    EXPECT_FALSE(Exists(handler.GetFolderPath()));
}

TEST_F(CrashHandlerTest, ACrashWritesTheReportAndAnnouncesItsFilesInOrder)
{
    CrashHandler handler(nullptr, "Tolva Player", "9.8.7", base.c_str());
    handler.SetCrashCallback(&CopyMarker, true);
    handler.AttachFile("/var/log/player.log", "Output log file");
    // The address of a function in this program makes the test executable the crashing module.
    EXCEPTION_POINTERS crash = MakeCrash(reinterpret_cast<void*>(&CrashHandlerTestsFault));
    ASSERT_TRUE(handler.ProcessCrash(&crash));

    const std::string folder = handler.GetFolderPath();
    // Hides the fixture's member of the same name, which the crash still points to.
    struct stat info;
    ASSERT_EQ(0, stat(folder.c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777);
    ASSERT_EQ(0, stat((folder + "error.log").c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    EXPECT_TRUE(Exists(folder + "output_log.txt"));

    const std::string log = ReadFile(folder + "error.log");
    // Finding the text at 0 means that the log begins with it.
    EXPECT_EQ(0u, log.find("Tolva Player [version: 9.8.7]\r\n\r\n"));
    char exe[1024] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof(exe) - 1), 0);
    const std::string module = std::strrchr(exe, '/') + 1;
    // The module name appears twice, once as the subject of the sentence and once with the
    // address.
    EXPECT_NE(std::string::npos, log.find(module + " caused an Access Violation (0xc0000005)\r\n  in module " + module + " at "));
    // The pattern runs on into the register heading, so it also proves that nothing is printed
    // between the two sections.
    EXPECT_NE(std::string::npos, log.find("Read from location 0000000000000000 caused an access violation.\r\n\r\nContext:\r\n"));
    EXPECT_NE(std::string::npos, log.find(std::string(exe) + ", run by "));
    EXPECT_NE(std::string::npos, log.find("% memory in use.\r\n"));
    EXPECT_NE(std::string::npos, log.find("\r\nBytes at CS:RIP:\r\n"));
    EXPECT_NE(std::string::npos, log.find("\r\n\r\nStack:\r\n0x"));
    EXPECT_NE(std::string::npos, log.find("Module 1\r\n"));
    // The first match lies exactly one marker length before the end, so the marker occurs once and
    // nothing follows it.
    EXPECT_EQ(log.size() - std::strlen("\r\n== [end of error.log] ==\r\n"), log.find("\r\n== [end of error.log] ==\r\n"));

    const std::string dump = ReadFile(folder + "crash.dmp");
    // Stops the test before the fixed offsets below could reach past a short dump.
    ASSERT_GE(dump.size(), 16u);
    EXPECT_EQ("TCDM", dump.substr(0, 4));
    EXPECT_EQ(1, dump[4]);
    EXPECT_EQ(SIGSEGV, dump[8]);

    // Time comes last because it is added while the log is being written, after the other three
    // have been announced.
    ASSERT_EQ(4u, reporter.properties.size());
    EXPECT_EQ("AppName=Tolva Player", reporter.properties[0]);
    EXPECT_EQ("Info=9.8.7", reporter.properties[1]);
    EXPECT_EQ("FilesPath=" + folder, reporter.properties[2]);
    EXPECT_EQ(0u, reporter.properties[3].find("Time=20"));
    // The attachment is announced under its own path. It is not copied into the folder and need
    // not exist for this test.
    const std::vector<std::string> files = { "Error log=" + folder + "error.log", "Error dump=" + folder + "crash.dmp",
                                             "Output log file=/var/log/player.log" };
    EXPECT_EQ(files, reporter.files);
    EXPECT_TRUE(reporter.submitted.empty());

    // A handler reports one crash only.
    EXPECT_FALSE(handler.ProcessCrash(&crash));
}

TEST_F(CrashHandlerTest, OnlyFaultsTheSystemRaisedCarryAnAddress)
{
    EXCEPTION_POINTERS crash = MakeCrash(reinterpret_cast<void*>(&CrashHandlerTestsFault));
    // Starting values that differ from the expected results, so the checks below cannot pass on
    // untouched memory.
    ULONG_PTR parameters[2] = { 7, 7 };
    // crash points at this member, so the change takes effect without building a new crash.
    info.si_addr = reinterpret_cast<void*>(0x40);
    // The error code is 4 for user mode plus 2 for a write, so parameters[0] is expected to be 1.
    context.uc_mcontext.gregs[REG_ERR] = 6;   // a write from user mode
    ASSERT_EQ(2, GetExceptionParameters(crash, parameters));
    EXPECT_EQ(1u, parameters[0]);
    EXPECT_EQ(0x40u, parameters[1]);
    info.si_code = SI_USER;   // kill(): the address fields hold the sender instead
    EXPECT_EQ(0, GetExceptionParameters(crash, parameters));
    // The kind of exception stays the same; what disappears is the address, and with it the
    // "location" line of the log.
    EXPECT_EQ(EXCEPTION_ACCESS_VIOLATION, GetExceptionCode(crash));

    // A fault just below the stack pointer is a stack overflow.
    info.si_code = SEGV_MAPERR;
    // The distance to the stack pointer decides here: the same signal and code gave an access
    // violation with address 0x40.
    info.si_addr = reinterpret_cast<void*>(context.uc_mcontext.gregs[REG_RSP] - 64);
    EXPECT_EQ(EXCEPTION_STACK_OVERFLOW, GetExceptionCode(crash));
    EXPECT_EQ(0, GetExceptionParameters(crash, parameters));
}

TEST_F(CrashHandlerTest, NothingIsWrittenWhileADebuggerIsAttached)
{
    AttachedDebugger debugger;
    // Set before the handler is constructed, since the handler keeps the environment it finds
    // then.
    gExecutionEnvironment = &debugger;
    CrashHandler handler(nullptr, "Tolva Player", "1", base.c_str());
    EXCEPTION_POINTERS crash = MakeCrash(reinterpret_cast<void*>(&CrashHandlerTestsFault));
    EXPECT_FALSE(handler.ProcessCrash(&crash));
    EXPECT_FALSE(Exists(handler.GetFolderPath()));
}

// A crash in an ignored module is not reported, and does not stop a later crash from being.
TEST_F(CrashHandlerTest, CrashesInIgnoredModulesAreSkippedWithoutBlockingLaterOnes)
{
    // A real library is loaded so that the function's address lies in a mapping whose file name is
    // on the ignored list.
    void* library = dlopen(TOLVA_IGNORED_CRASH_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, library) << dlerror();
    void* function = dlsym(library, "IgnoredModuleFunction");
    ASSERT_NE(nullptr, function);
    CrashHandler handler(nullptr, "Tolva Player", "1", base.c_str());
    EXCEPTION_POINTERS ignored = MakeCrash(function);
    EXPECT_FALSE(handler.ProcessCrash(&ignored));
    EXPECT_FALSE(Exists(handler.GetFolderPath()));
    // The module check comes before the first property is announced, so the reporter must have
    // heard nothing.
    EXPECT_TRUE(reporter.properties.empty());

    // Reuses the fixture's context and signal data, so ignored must not be used after this line.
    EXCEPTION_POINTERS crash = MakeCrash(reinterpret_cast<void*>(&CrashHandlerTestsFault));
    // Succeeds only if the skipped crash released both the handler's own flag and the process-wide
    // one.
    EXPECT_TRUE(handler.ProcessCrash(&crash));
    EXPECT_TRUE(Exists(std::string(handler.GetFolderPath()) + "error.log"));
    dlclose(library);
}

TEST_F(CrashHandlerTest, AnUnwritableFolderReportsNothing)
{
    // The parent folder is missing too, so creating the single last level fails and error.log
    // cannot be opened.
    CrashHandler handler(nullptr, "Tolva Player", "1", (base + "/missing/deeper").c_str());
    EXCEPTION_POINTERS crash = MakeCrash(reinterpret_cast<void*>(&CrashHandlerTestsFault));
    EXPECT_FALSE(handler.ProcessCrash(&crash));
    // Only files are checked: the properties are announced before the log is opened and are
    // therefore present.
    EXPECT_TRUE(reporter.files.empty());
}

TEST_F(CrashHandlerTest, SubmissionModeUsesATemporaryFolderAndDeletesARefusedReport)
{
    for (bool accept : { true, false })
    {
        // Drops what the previous round recorded, as the submitted list is compared in full.
        reporter = RecordingReporter();
        reporter.accept = accept;
        // The base folder does not exist, which shows that it plays no part when a submission mode
        // is given.
        CrashHandler handler("upload", "Tolva Player", "1", "/nonexistent");
        const std::string folder = handler.GetFolderPath();
        EXPECT_STREQ("", handler.GetFolderName());
        // "/crash_" adds 7 characters to the base. The 32 digits and the closing slash account for
        // the rest of the length checked below.
        ASSERT_EQ(base + "/crash_", folder.substr(0, base.size() + 7));
        EXPECT_EQ(base.size() + 7 + 32 + 1, folder.size());
        // The extra file means that deleting a refused report has to clear more than the files the
        // handler wrote itself.
        handler.SetCrashCallback(&CopyMarker, false);
        EXCEPTION_POINTERS crash = MakeCrash(reinterpret_cast<void*>(&CrashHandlerTestsFault));
        // A refusal also turns the result of ProcessCrash to false, so one flag predicts all the
        // outcomes below.
        EXPECT_EQ(accept, handler.ProcessCrash(&crash));
        EXPECT_EQ(std::vector<std::string>{ "" }, reporter.submitted);
        EXPECT_EQ(accept, Exists(folder + "error.log"));
        EXPECT_EQ(accept, Exists(folder));
    }
}

TEST_F(CrashHandlerTest, OnlyTheFirstHandlerIsInstalled)
{
    {
        CrashHandler first(nullptr, "A", "1", base.c_str());
        CrashHandler second(nullptr, "B", "1", base.c_str());
        EXPECT_TRUE(first.Install());
        // Repeating Install on the installed handler succeeds and changes nothing.
        EXPECT_TRUE(first.Install());
        EXPECT_FALSE(second.Install());
        EXPECT_TRUE(first.IsInstalled());
        EXPECT_FALSE(second.IsInstalled());
        EXPECT_EQ(&first, GetInstalledCrashHandler());
    }
    // The handlers are destroyed in reverse order: second goes first and must leave the installed
    // one alone, then first clears the pointer.
    EXPECT_EQ(nullptr, GetInstalledCrashHandler());
}

} // namespace

// A child process that really crashes through the player's filter chain: the crash filter
// prints the stack and forwards to the installed handler. Outside the anonymous namespace so
// that the trace can name it.
struct ChildResult
{
    // The raw value from waitpid, to be read with WIFSIGNALED and its relatives.
    int status;
    std::string errorOutput;
};

// The child announces its crash to the reporter given: one that does nothing, as the player's
// does, since a reporter that allocates may not run inside the crash.
ChildResult CrashInChild(const std::string& base, bool silent, bool onThread, tolva::CrashReporter* reporter);

// Faults on a thread whose alternate signal stack is tiny, as the scripting runtime's threads
// have: the report still needs room of its own.
void* FaultOnSmallSignalStack(void*)
{
    // Static, so the memory does not come from the thread's own stack. One thread per child uses
    // it.
    static char small[16 * 1024];
    stack_t stack = {};
    stack.ss_sp = small;
    stack.ss_size = sizeof(small);
    // The alternate stack belongs to the calling thread, so it has to be set here and not by the
    // thread's creator.
    sigaltstack(&stack, nullptr);
    CrashHandlerTestsFault(nullptr);
    return nullptr;
}

__attribute__((noinline)) ChildResult CrashInChild(const std::string& base, bool silent, bool onThread,
                                                  tolva::CrashReporter* reporter)
{
    const std::string errorPath = base + "/stderr.txt";
    const pid_t child = fork();
    if (child == 0)
    {
        // O_TRUNC clears the output of the previous case, which used the same file.
        const int fd = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDERR_FILENO);
        // Changes the child's copy only; after fork the parent's globals are unaffected.
        gCrashReporter = reporter;
        SetDialogPresentation(kDialogsPrinted);
        // Static so that the lambdas below can reach it without a capture. The parent never runs
        // this line, so each child constructs a handler of its own.
        static CrashHandler* handler = new CrashHandler(nullptr, "Tolva Player", "2.0", base.c_str());
        handler->SetCrashCallback(&CopyMarker, silent);
        handler->Install();
        winutils::SetCrashReporter([]() { return handler->IsInstalled(); },
                                   [](EXCEPTION_POINTERS* exception) { return handler->ProcessCrash(exception); });
        // Comes after the handler is installed and its functions are registered, so the filter has
        // somewhere to forward a crash.
        winutils::InstallCrashFilter();
        if (onThread)
        {
            pthread_t thread;
            pthread_create(&thread, nullptr, &FaultOnSmallSignalStack, nullptr);
            // Keeps the child alive until the thread faults, which ends the whole process.
            pthread_join(thread, nullptr);
        }
        else
            CrashHandlerTestsFault(nullptr);
        // Reached only if no fault ended the child. It then exits normally, which the caller's
        // WIFSIGNALED check rejects, and _exit avoids running the test program's exit handlers
        // twice.
        _exit(0);
    }
    int status = 0;
    // The output file is read after the child has ended, so its text is complete.
    waitpid(child, &status, 0);
    return { status, ReadFile(errorPath) };
}

namespace
{

std::string OnlyReportFolder(const std::string& base)
{
    const std::string listing = base + "/listing.txt";
    const std::string command = "ls '" + base + "' | grep '^Crash_' > '" + listing + "'";
    // grep returns a nonzero status when nothing matches, so a missing report folder gives an
    // empty result.
    if (std::system(command.c_str()) != 0)
        return std::string();
    std::string name = ReadFile(listing);
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    // A line break left inside the text means that two or more folders matched, which also gives
    // an empty result.
    return name.find('\n') == std::string::npos ? base + "/" + name + "/" : std::string();
}

TEST_F(CrashHandlerTest, ARealFaultLeavesTheReportFolderAndEndsTheChild)
{
    const struct
    {
        bool silent;
        // Covers a fault with the message, a silent one, and one on a thread with a small signal
        // stack.
        bool onThread;
    } cases[] = { { false, false }, { true, false }, { false, true } };
    for (const auto& c : cases)
    {
        const bool silent = c.silent;
        // Passes the process's original reporter, because the recording one allocates and the
        // child is inside a real signal handler.
        const ChildResult result = CrashInChild(base, silent, c.onThread, savedReporter);
        ASSERT_TRUE(WIFSIGNALED(result.status)) << result.status << result.errorOutput;
        // The child must still die from the original signal after the report, so its parent sees a
        // crash and not a clean exit.
        EXPECT_EQ(SIGSEGV, WTERMSIG(result.status));
        EXPECT_FALSE(WCOREDUMP(result.status));
        EXPECT_NE(std::string::npos, result.errorOutput.find("Crash!!!\n"));
        // The trace begins at the faulting function and goes on into its callers.
        const size_t fault = result.errorOutput.find(") _Z22CrashHandlerTestsFaultPVi\n0x");
        EXPECT_NE(std::string::npos, fault) << result.errorOutput;
        // The search starts at the fault, so the caller must appear after it in the trace.
        EXPECT_NE(std::string::npos, result.errorOutput.find(c.onThread ? "FaultOnSmallSignalStack" : "CrashInChild", fault))
            << result.errorOutput;
        // The message must be present exactly when the case is not silent.
        EXPECT_EQ(!silent, result.errorOutput.find("Oops!: The game crashed.\nThe crash report folder named \"Crash_") !=
                               std::string::npos)
            << result.errorOutput;

        const std::string folder = OnlyReportFolder(base);
        ASSERT_FALSE(folder.empty());
        const std::string log = ReadFile(folder + "error.log");
        EXPECT_EQ(0u, log.find("Tolva Player [version: 2.0]\r\n\r\n"));
        EXPECT_NE(std::string::npos, log.find(" caused an Access Violation (0xc0000005)\r\n"));
        EXPECT_NE(std::string::npos, log.find("Read from location 0000000000000000 caused an access violation.\r\n"));
        EXPECT_NE(std::string::npos, log.find("\r\n== [end of error.log] ==\r\n"));
        EXPECT_EQ("TCDM", ReadFile(folder + "crash.dmp").substr(0, 4));
        EXPECT_TRUE(Exists(folder + "output_log.txt"));
        // OnlyReportFolder accepts a single match, so each case has to clear its folder before the
        // next one runs.
        RemoveTree(folder);
    }
}
} // namespace
