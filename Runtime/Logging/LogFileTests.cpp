#include "Runtime/Logging/ConsoleFileViewer.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Logging/LogFile.h"
#include "Runtime/Misc/PlayerSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace
{
    class LogFileTest : public LogCapture
    {
    protected:
        std::string TempPath(const char* name)
        {
            std::string path = ::testing::TempDir() + "logfile_" + std::to_string(getpid()) + "_" + name;
            m_Paths.push_back(path);
            unlink(path.c_str());
            return path;
        }
        static void WriteFile(const std::string& path, const char* text)
        {
            std::ofstream out(path);
            out << text;
        }
        static std::string ReadFile(const std::string& path)
        {
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        }
        void TearDown() override
        {
            for (const std::string& path : m_Paths)
                unlink(path.c_str());
            SetLogFilePath(TolvaStr());
            unsetenv("TOLVA_LOG_FILE");
            SetConsoleFileLauncher(nullptr);
            LogCapture::TearDown();
        }
        std::vector<std::string> m_Paths;
    };

    // Runs in the forked child only: the child's own standard output goes nowhere, so what
    // falls back to standard output stays out of the test runner's output.
    void SilenceStandardOutput()
    {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }

    ino_t InodeOf(int fd)
    {
        struct stat info;
        fstat(fd, &info);
        return info.st_ino;
    }

    struct LaunchRecorder : ConsoleFileLauncher
    {
        bool Launch(const char* verb, const char* path) override
        {
            calls.emplace_back(verb, path);
            return !(failOpen && calls.back().first == "open");
        }
        std::vector<std::pair<std::string, std::string>> calls;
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
    EXPECT_EQ("", SetLogFilePath(""));
}

TEST_F(LogFileTest, FirstWriteAppendsToThePathAndCloseRestoresTheStandardStreams)
{
    const std::string path = TempPath("output_log.txt");
    WriteFile(path, "kept\n");
    SetConsoleWriteHook(nullptr);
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
    EXPECT_EQ("kept\nfirst\nto stderr\nerror\n \n(Filename: a.cpp Line: 12)\n\n", ReadFile(path));
}

TEST_F(LogFileTest, LinksAndDirectoriesAreNotOpenedAndTheLogFallsBackToStandardOutput)
{
    const std::string target = TempPath("target.txt");
    const std::string link = TempPath("link.txt");
    WriteFile(target, "keep me\n");
    ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
    SetConsoleWriteHook(nullptr);
    for (const std::string& path : {link, ::testing::TempDir()})
    {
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
    EXPECT_EQ("keep me\n", ReadFile(target));
}

TEST_F(LogFileTest, WithoutUsePlayerLogTheFileIsNeverCreated)
{
    const std::string path = TempPath("unused.txt");
    SetConsoleWriteHook(nullptr);
    EXPECT_EXIT(
        {
            SilenceStandardOutput();
            PlayerSettings settings;
            settings.SetUsePlayerLog(false);
            SetPlayerSettings(&settings);
            SetLogFilePath(path);
            printf_console("to stdout\n");
            std::exit(GetLogFile() == stdout && access(path.c_str(), F_OK) != 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LogFileTest, ResetEmptiesOnlyAPlainFileOfThisUser)
{
    const std::string missing = TempPath("missing.txt");
    EXPECT_TRUE(ResetLogFile(missing));
    EXPECT_NE(0, access(missing.c_str(), F_OK)) << "the first write creates it";

    const std::string previous = TempPath("previous.txt");
    WriteFile(previous, "last run\n");
    EXPECT_TRUE(ResetLogFile(previous));
    EXPECT_EQ("", ReadFile(previous));
    EXPECT_TRUE(s_Console.empty());

    const std::string target = TempPath("precious.txt");
    const std::string link = TempPath("precious-link.txt");
    const std::string second = TempPath("precious-second-name.txt");
    WriteFile(target, "precious\n");
    ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
    EXPECT_FALSE(ResetLogFile(link));
    ASSERT_EQ(0, ::link(target.c_str(), second.c_str()));
    EXPECT_FALSE(ResetLogFile(second)) << "a file with another name is not the player's log";
    EXPECT_FALSE(ResetLogFile(::testing::TempDir()));
    EXPECT_EQ("precious\n", ReadFile(target));
    ASSERT_EQ(3u, s_Console.size());
    EXPECT_EQ(LogType_Warning, s_Console[0].type);
    EXPECT_NE(std::string::npos, s_Console[0].text.find(link));
}

TEST_F(LogFileTest, ConsoleFileIsOpenedThenEditedAndOnlyWhenPlainAndNotExecutable)
{
    LaunchRecorder launcher;
    SetConsoleFileLauncher(&launcher);
    const std::string log = TempPath("shown.txt");
    WriteFile(log, "log\n");
    SetLogFilePath(log);
    OpenConsoleFile();
    using Calls = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ((Calls{{"open", log}}), launcher.calls);

    launcher.calls.clear();
    launcher.failOpen = true;
    OpenConsoleFile();
    EXPECT_EQ((Calls{{"open", log}, {"edit", log}}), launcher.calls);

    launcher.calls.clear();
    const std::string script = TempPath("run.sh");
    WriteFile(script, "#!/bin/sh\n");
    chmod(script.c_str(), 0755);
    const std::string link = TempPath("shown-link.txt");
    ASSERT_EQ(0, symlink(log.c_str(), link.c_str()));
    for (const std::string& refused : {script, link, ::testing::TempDir(), std::string()})
    {
        s_Console.clear();
        SetLogFilePath(refused);
        OpenConsoleFile();
        EXPECT_TRUE(launcher.calls.empty()) << refused;
        ASSERT_EQ(1u, s_Console.size()) << refused;
        EXPECT_EQ(LogType_Error, s_Console[0].type);
    }
}
