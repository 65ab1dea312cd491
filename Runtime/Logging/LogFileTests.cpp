/*
 * Tests the log file against real files on disk. Tests that write to the log run in a child
 * process through EXPECT_EXIT, because the redirect would otherwise swallow the test runner's own
 * output. The child's exit code tells what it saw of its own state, and the parent then reads what
 * is left on disk. Those tests also remove or replace the console-write hook, so that text can get
 * through to the log stream. The others stay in the process and look at return values, captured
 * messages and recorded launches.
 */
#include "Runtime/Logging/ConsoleFileViewer.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Logging/LogFile.h"
#include "Runtime/Logging/TestFixtures/TempFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace
{
    class LogFileTest : public LogCapture
    {
    protected:
        // Undoes what would outlive the test: the stored path, the variable and the launcher,
        // which points at a local of the test body. An empty path is stored as it is even while
        // the variable is set, so clearing the path first works.
        void TearDown() override
        {
            SetLogFilePath(TolvaStr());
            unsetenv("TOLVA_LOG_FILE");
            SetConsoleFileLauncher(nullptr);
            LogCapture::TearDown();
        }
        TempFiles m_Files;
    };

    // Runs in the forked child only: the child's own standard output goes nowhere, so what
    // falls back to standard output stays out of the test runner's output.
    void SilenceStandardOutput()
    {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }

    // The inode number stands for the file behind a descriptor; equal numbers before and after
    // show that the original stream is back.
    ino_t InodeOf(int fd)
    {
        struct stat info;
        fstat(fd, &info);
        return info.st_ino;
    }

    // Notes each verb and path in call order. With failOpen set only "open" fails, so a fallback
    // to "edit" can be seen to succeed.
    struct LaunchRecorder : ConsoleFileLauncher
    {
        bool Launch(const char* verb, const char* path) override
        {
            calls.emplace_back(verb, path);
            return !(failOpen && calls.back().first == "open");
        }
        std::vector<std::pair<TolvaStr, TolvaStr>> calls;
        bool failOpen = false;
    };
}

TEST_F(LogFileTest, EnvironmentPathReplacesOnlyANonEmptyRequest)
{
    EXPECT_EQ("requested.txt", SetLogFilePath("requested.txt"));
    setenv("TOLVA_LOG_FILE", "", 1);
    EXPECT_EQ("requested.txt", SetLogFilePath("requested.txt")) << "an empty variable counts as unset";
    setenv("TOLVA_LOG_FILE", "/tmp/from-env.txt", 1);
    EXPECT_EQ("/tmp/from-env.txt", GetLogFilePathFromEnvironment());
    EXPECT_EQ("/tmp/from-env.txt", SetLogFilePath("requested.txt"));
    EXPECT_EQ("/tmp/from-env.txt", GetLogFilePath());
    // The variable is still set here, yet an empty request stays empty.
    EXPECT_EQ("", SetLogFilePath(""));
}

TEST_F(LogFileTest, FirstWriteAppendsToThePathAndCloseRestoresTheStandardStreams)
{
    const TolvaStr path = m_Files.Path("output_log.txt");
    // Earlier content shows that the log is appended to, not truncated.
    TempFiles::Write(path, "kept\n");
    SetConsoleWriteHook(nullptr);
    // The inodes are taken after silencing but before the first write, which is what opens the
    // file. The text "after close" has to reach the child's real standard error, since that is
    // where EXPECT_EXIT looks for it.
    EXPECT_EXIT(
        {
            SilenceStandardOutput();
            const ino_t stdoutBefore = InodeOf(STDOUT_FILENO);
            const ino_t stderrBefore = InodeOf(STDERR_FILENO);
            SetLogFilePath(path);
            printf_console("first\n");
            std::fprintf(stderr, "to stderr\n");
            DebugStringToFile("error", 0, "a.cpp", 12, 1);
            CloseLogFile();
            std::fprintf(stderr, "after close\n");
            bool restored = InodeOf(STDOUT_FILENO) == stdoutBefore && InodeOf(STDERR_FILENO) == stderrBefore;
            std::exit(restored && GetLogFilePath().empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "after close");
    // Text from both streams stands in the order written, after the old content, and nothing sent
    // after the close is there.
    EXPECT_EQ("kept\nfirst\nto stderr\nerror\n \n(Filename: a.cpp Line: 12)\n\n", TempFiles::Read(path));
}

TEST_F(LogFileTest, ConsoleWriteHookDecidesWhetherTheLineIsWrittenLocally)
{
    const TolvaStr path = m_Files.Path("hooked.txt");
    EXPECT_EXIT(
        {
            SilenceStandardOutput();
            SetLogFilePath(path);
            SetConsoleWriteHook([](LogType type, const char*, va_list args) {
                // The type is tested first, so va_arg reads an int only from console lines, whose
                // formats here hold exactly one. The answer is true for 1 and false for 2.
                return type == LogType_Console && va_arg(args, int) == 1;
            });
            printf_console("kept %d\n", 1);
            printf_console("dropped %d\n", 2);
            LogString("dropped too");
            CloseLogFile();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ("kept 1\n", TempFiles::Read(path));
}

TEST_F(LogFileTest, LinksAndDirectoriesAreNotOpenedAndTheLogFallsBackToStandardOutput)
{
    const TolvaStr target = m_Files.Path("target.txt");
    const TolvaStr link = m_Files.Path("link.txt");
    TempFiles::Write(target, "keep me\n");
    ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
    SetConsoleWriteHook(nullptr);
    // A symbolic link fails in open itself because of O_NOFOLLOW; a directory cannot be opened for
    // writing.
    for (const TolvaStr& path : {link, TolvaStr(::testing::TempDir().c_str())})
    {
        // Each path gets its own child, so the first fallback leaves no stored stream behind for
        // the second. An empty path at the end shows that opening was tried and failed.
        EXPECT_EXIT(
            {
                SilenceStandardOutput();
                SetLogFilePath(path);
                printf_console("lost\n");
                std::exit(GetLogFilePath().empty() && GetLogFile() == stdout ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << path;
    }
    // GetLogFile gives stdout with or without a redirect, so the unchanged target is what proves
    // that nothing went through the link.
    EXPECT_EQ("keep me\n", TempFiles::Read(target));
}

TEST_F(LogFileTest, WithoutUsePlayerLogTheFileIsNeverCreated)
{
    const TolvaStr path = m_Files.Path("unused.txt");
    SetConsoleWriteHook(nullptr);
    // The setting is changed in the child only and before its first write, while GetLogFile still
    // reads it.
    EXPECT_EXIT(
        {
            SilenceStandardOutput();
            SetPlayerLogFileUsed(false);
            SetLogFilePath(path);
            printf_console("to stdout\n");
            std::exit(GetLogFile() == stdout && access(path.c_str(), F_OK) != 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LogFileTest, ResetEmptiesOnlyAPlainFileOfThisUser)
{
    const TolvaStr missing = m_Files.Path("missing.txt");
    EXPECT_TRUE(ResetLogFile(missing));
    EXPECT_NE(0, access(missing.c_str(), F_OK)) << "the first write creates it";

    const TolvaStr previous = m_Files.Path("previous.txt");
    TempFiles::Write(previous, "last run\n");
    EXPECT_TRUE(ResetLogFile(previous));
    EXPECT_EQ("", TempFiles::Read(previous));
    // Neither a missing file nor a successful reset logs anything.
    EXPECT_TRUE(s_Console.empty());

    const TolvaStr target = m_Files.Path("precious.txt");
    const TolvaStr link = m_Files.Path("precious-link.txt");
    const TolvaStr second = m_Files.Path("precious-second-name.txt");
    TempFiles::Write(target, "precious\n");
    ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
    EXPECT_FALSE(ResetLogFile(link));
    // A hard link is a regular file of the same user, so only its link count, now 2, gets it
    // refused.
    ASSERT_EQ(0, ::link(target.c_str(), second.c_str()));
    EXPECT_FALSE(ResetLogFile(second)) << "a file with another name is not the player's log";
    EXPECT_FALSE(ResetLogFile(::testing::TempDir().c_str()));
    EXPECT_EQ("precious\n", TempFiles::Read(target));
    // Three refusals with one warning each, the link's first.
    ASSERT_EQ(3u, s_Console.size());
    EXPECT_EQ(LogType_Warning, s_Console[0].type);
    EXPECT_NE(TolvaStr::npos, s_Console[0].text.find(link));
}

TEST_F(LogFileTest, APathHoldingANulIsNeverOpened)
{
    // The system would see only "<folder>/tolva_<pid>_short" of it.
    const TolvaStr shorter = m_Files.Path("short");
    TempFiles::Write(shorter, "precious\n");
    // The explicit length 5 counts the NUL and ".txt"; without it the literal would end at the NUL
    // and add nothing.
    const TolvaStr path = shorter + TolvaStr("\0.txt", 5);
    EXPECT_FALSE(ResetLogFile(path));
    ASSERT_EQ(1u, s_Console.size());
    EXPECT_EQ(LogType_Warning, s_Console[0].type);
    SetConsoleWriteHook(nullptr);
    // The child inherits whatever stream the parent has stored. Closing first clears it, so that
    // the write has to look at the new path.
    EXPECT_EXIT(
        {
            SilenceStandardOutput();
            CloseLogFile();
            SetLogFilePath(path);
            printf_console("to stdout\n");
            std::exit(GetLogFile() == stdout ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The shorter name exists, so a log opened by the cut-off path would have appended to it.
    EXPECT_EQ("precious\n", TempFiles::Read(shorter));
}

TEST_F(LogFileTest, ConsoleFileIsOpenedThenEditedAndOnlyWhenPlainAndNotExecutable)
{
    LaunchRecorder launcher;
    SetConsoleFileLauncher(&launcher);
    const TolvaStr log = m_Files.Path("shown.txt");
    TempFiles::Write(log, "log\n");
    SetLogFilePath(log);
    // "open" succeeds, so "edit" must not be tried.
    OpenConsoleFile();
    using Calls = std::vector<std::pair<TolvaStr, TolvaStr>>;
    EXPECT_EQ((Calls{{"open", log}}), launcher.calls);

    launcher.calls.clear();
    // Now "open" fails, and the same path is handed on with "edit".
    launcher.failOpen = true;
    OpenConsoleFile();
    EXPECT_EQ((Calls{{"open", log}, {"edit", log}}), launcher.calls);

    launcher.calls.clear();
    const TolvaStr script = m_Files.Path("run.sh");
    TempFiles::Write(script, "#!/bin/sh\n");
    // The execute bits alone turn this plain file into one that is refused.
    chmod(script.c_str(), 0755);
    const TolvaStr link = m_Files.Path("shown-link.txt");
    ASSERT_EQ(0, symlink(log.c_str(), link.c_str()));
    // An executable, a link, a directory and no path at all: none may reach the launcher. The
    // capture is emptied each round so that exactly one error can be counted per path.
    for (const TolvaStr& refused : {script, link, TolvaStr(::testing::TempDir().c_str()), TolvaStr()})
    {
        s_Console.clear();
        SetLogFilePath(refused);
        OpenConsoleFile();
        EXPECT_TRUE(launcher.calls.empty()) << refused;
        ASSERT_EQ(1u, s_Console.size()) << refused;
        EXPECT_EQ(LogType_Error, s_Console[0].type);
    }
}
