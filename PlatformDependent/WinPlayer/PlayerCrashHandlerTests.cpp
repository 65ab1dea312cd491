/*
 * Tests the info text directly and the whole crash path in a forked child, since the crash ends
 * the process it happens in. The child sends its output to a log file, installs the handler and
 * faults; the parent waits for it, then looks for the crash line in the log and in the copy inside
 * the new report folder.
 */
#include "PlatformDependent/WinPlayer/PlayerCrashHandler.h"

#include "PlatformDependent/Win/WinUtils.h"
#include "PlatformDependent/WinPlayer/TestFixtures/RemoveTree.h"
#include "PlatformDependent/WinPlayer/TestFixtures/WholeFile.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

// The volatile read cannot be optimised away, and with the sanitizers' checks off for this
// function a null address causes a real fault instead of a report from an inserted check.
__attribute__((noinline, no_sanitize("undefined", "address"))) int PlayerCrashTestFault(volatile int* address)
{
    return *address;
}

namespace
{
std::string ExecutableFolder()
{
    char path[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    // readlink writes no terminator and returns -1 on failure, so the length is checked and a
    // failure gives an empty path.
    const std::string executable(path, length > 0 ? static_cast<size_t>(length) : 0);
    return executable.substr(0, executable.rfind('/'));
}

std::set<std::string> ReportFolders(const std::string& folder)
{
    // Stays empty when the folder cannot be opened.
    std::set<std::string> names;
    if (DIR* listing = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(listing))
        {
            if (std::string(entry->d_name).compare(0, 6, "Crash_") == 0)
                names.insert(entry->d_name);
        }
        closedir(listing);
    }
    return names;
}
}

TEST(PlayerCrashHandler, TheInfoTextIsTheProductTheVersionAndTheRevision)
{
    const std::string text = PlayerCrashInfoText("Game").c_str();
    const std::string prefix = std::string("Game ") + TOLVA_ENGINE_VERSION + "_";
    ASSERT_EQ(0u, text.find(prefix)) << text;
    const std::string revision = text.substr(prefix.size());
    // Either the word "unknown" or lower-case hexadecimal digits; an empty revision fails.
    EXPECT_TRUE(revision == "unknown" || (!revision.empty() && revision.find_first_not_of("0123456789abcdef") == std::string::npos))
        << revision;
}

TEST(PlayerCrashHandler, ACrashIsSaidInTheLogAndTheLogIsCopiedIntoTheReport)
{
    const std::string folder = ExecutableFolder();
    // Taken before the fork: folders left by earlier runs are subtracted below, which leaves the
    // child's own.
    const std::set<std::string> before = ReportFolders(folder);
    const std::string log = ::testing::TempDir() + "player_crash_log_" + std::to_string(getpid()) + ".txt";
    const pid_t child = fork();
    if (child == 0)
    {
        // Standard output is the log, as the player's log redirects it.
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The crash callback writes its line to standard output but copies the log by path, so
        // both must lead to the same file.
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        // Must come before the installation, which reads this setting when it registers the
        // callback.
        winutils::SetDialogsSuppressed(true);
        InstallPlayerCrashHandler(log.c_str());
        PlayerCrashTestFault(nullptr);
        // Reached only if the read did not fault; the child then exits normally and the
        // WIFSIGNALED check fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFSIGNALED(status)) << status;

    const std::string written = ReadWholeFile(log);
    EXPECT_NE(std::string::npos, written.find("**** Crash! ****\n")) << written;
    std::set<std::string> made;
    for (const std::string& name : ReportFolders(folder))
    {
        if (before.count(name) == 0)
            made.insert(name);
    }
    // Asserted, because the first element is dereferenced next.
    ASSERT_EQ(1u, made.size());
    const std::string report = folder + "/" + *made.begin() + "/";
    const std::string logName = log.substr(log.rfind('/') + 1);
    EXPECT_NE(std::string::npos, ReadWholeFile(report + logName).find("**** Crash! ****\n")) << "the copy is taken after the line";
    const std::string errorLog = ReadWholeFile(report + "error.log");
    EXPECT_EQ(0u, errorLog.find(std::string("Tolva Player [version: WinPlayerTests ") + TOLVA_ENGINE_VERSION + "_")) << errorLog;
    RemoveTree(report);
    unlink(log.c_str());
}
