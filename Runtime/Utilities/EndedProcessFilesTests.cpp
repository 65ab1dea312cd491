/*
 * Checks the finder on real process ids: a forked child that has been reaped stands for an ended
 * process, the test itself and its parent for running ones.
 */
#include "Runtime/Utilities/EndedProcessFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace
{
// The id of a process that has ended and been reaped: no process has it now.
pid_t EndedProcessId()
{
    // The child leaves by _exit, so the parent's exit handlers and buffered output do not run
    // twice. Until waitpid reaps it, a finished child still holds its id.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// "<anything>.<pid>.tmp" names its writer.
pid_t OwnerOfTemporary(const std::string& name)
{
    // The search starts one character before the extension's dot, so it finds the dot in front of
    // the id. In "unit.12.tmp" (11 characters) it starts at 6 and finds 4, giving the range [5,
    // 7).
    const size_t dot = name.rfind('.', name.size() >= 5 ? name.size() - 5 : 0);
    if (dot == std::string::npos || name.size() < 5 || name.compare(name.size() - 4, 4, ".tmp") != 0)
        return 0;
    return ProcessIdInName(name, dot + 1, name.size() - 4);
}
}

TEST(EndedProcessFiles, AnIdIsOneToNineDigitsAndNothingElse)
{
    const struct { const char* text; pid_t id; } cases[] = {
        {"7", 7}, {"123456789", 123456789}, {"0012", 12}, {"", 0}, {"1234567890", 0}, {"12a", 0}, {"-5", 0}, {"+5", 0}, {" 5", 0},
    };
    for (const auto& c : cases)
    {
        const std::string name = std::string("log_") + c.text + ".txt";
        EXPECT_EQ(c.id, ProcessIdInName(name, 4, name.size() - 4)) << c.text;
    }
    EXPECT_EQ(0, ProcessIdInName("12", 1, 5)) << "a range past the name";
    EXPECT_EQ(0, ProcessIdInName("12", 2, 1));
}

TEST(EndedProcessFiles, OnlyTheFilesOfEndedProcessesAreFoundAndRemoved)
{
    const std::string folder = ::testing::TempDir() + "ended_process_files_" + std::to_string(getpid());
    mkdir(folder.c_str(), 0700);
    const std::string ended = "unit." + std::to_string(EndedProcessId()) + ".tmp";
    const std::string running = "unit." + std::to_string(getpid()) + ".tmp";
    // The parent shows that a live process other than the caller keeps its file.
    const std::string parent = "unit." + std::to_string(getppid()) + ".tmp";
    for (const std::string& name : {ended, running, parent, std::string("unit.tmp"), std::string("unit.x.tmp")})
        std::ofstream(folder + "/" + name) << "partial";

    EXPECT_FALSE(HasProcessEnded(getpid()));
    // 0 means a name without an owner, so it must not count as ended.
    EXPECT_FALSE(HasProcessEnded(0));
    EXPECT_EQ(std::vector<std::string>{ended}, FindFilesOfEndedProcesses(folder, OwnerOfTemporary));
    RemoveFilesOfEndedProcesses(folder, OwnerOfTemporary);
    EXPECT_NE(0, access((folder + "/" + ended).c_str(), F_OK));
    for (const std::string& name : {running, parent, std::string("unit.tmp"), std::string("unit.x.tmp")})
        EXPECT_EQ(0, access((folder + "/" + name).c_str(), F_OK)) << name;
    EXPECT_TRUE(FindFilesOfEndedProcesses(folder + "/none", OwnerOfTemporary).empty());
    std::system(("rm -rf '" + folder + "'").c_str());
}
