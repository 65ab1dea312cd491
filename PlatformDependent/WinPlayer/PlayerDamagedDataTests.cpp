// The player's executable run on data folders whose "level0" or "globalgamemanagers" is cut
// short or has bytes flipped: every run ends by itself with a clear error and exit code, never a
// crash, a hang or a sanitizer's report.

#include "PlatformDependent/WinPlayer/TestFixtures/RemoveTree.h"
#include "PlatformDependent/WinPlayer/TestFixtures/SanitizerFrames.h"
#include "PlatformDependent/WinPlayer/TestFixtures/WholeFile.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace
{
void WriteWhole(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct Damage
{
    const char* file;       // "level0" or "globalgamemanagers"
    long cutAt;             // the file keeps this many bytes (-1: all; -2: the file is missing)
    long flipAt;            // this byte is inverted (-1: none; counted from the end when below -1)
    bool mustFail;          // the file cannot be read at all: the run must end with exit code 1
};

// What a run of the player left.
struct PlayerRun
{
    bool ended = false;     // by itself, before the bound
    int status = 0;
    std::string log;
    std::string errorOutput;
};

// Each damage is a case of its own: a run takes seconds, and the cases spread among the cores.
class PlayerDamagedDataTest : public ::testing::TestWithParam<Damage>
{
protected:
    void SetUp() override
    {
        m_Root = ::testing::TempDir() + "player_damaged_" + std::to_string(getpid());
        mkdir(m_Root.c_str(), 0700);
    }
    void TearDown() override { RemoveTree(m_Root); }

    // A data folder of links to the sample's files but for the damaged one, a copy.
    std::string MakeFolder(const Damage& damage, int index)
    {
        const std::string folder = m_Root + "/Game" + std::to_string(index) + "_Data";
        mkdir(folder.c_str(), 0700);
        DIR* sample = opendir(TOLVA_SAMPLE_DATA_FOLDER);
        while (dirent* entry = sample != nullptr ? readdir(sample) : nullptr)
        {
            const std::string name = entry->d_name;
            if (name == "." || name == ".." || name == damage.file)
                continue;
            symlink((std::string(TOLVA_SAMPLE_DATA_FOLDER) + "/" + name).c_str(), (folder + "/" + name).c_str());
        }
        if (sample != nullptr)
            closedir(sample);
        if (damage.cutAt == -2)
            return folder;
        std::string bytes = ReadWholeFile(std::string(TOLVA_SAMPLE_DATA_FOLDER) + "/" + damage.file);
        if (damage.cutAt >= 0 && static_cast<size_t>(damage.cutAt) < bytes.size())
            bytes.resize(static_cast<size_t>(damage.cutAt));
        const long flip = damage.flipAt < -1 ? static_cast<long>(bytes.size()) + damage.flipAt + 1 : damage.flipAt;
        if (flip >= 0 && static_cast<size_t>(flip) < bytes.size())
            bytes[static_cast<size_t>(flip)] = static_cast<char>(~bytes[static_cast<size_t>(flip)]);
        WriteWhole(folder + "/" + damage.file, bytes);
        return folder;
    }

    // Runs the player's executable in batch mode on the folder.
    PlayerRun RunPlayer(const std::string& folder, int index)
    {
        PlayerRun run;
        const std::string log = m_Root + "/log" + std::to_string(index) + ".txt";
        const std::string errors = m_Root + "/stderr" + std::to_string(index) + ".txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> arguments = {TOLVA_PLAYER_EXECUTABLE, "-batchmode", "-no-dialogs", "-datafolder", folder,
                                              "-logfile", log};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(&argument[0]);
        argv.push_back(nullptr);
        // The child's end is waited for as a signal, with a bound: a run that has not ended after
        // ten minutes counts as hung and is killed.
        sigset_t childEnded, previous;
        sigemptyset(&childEnded);
        sigaddset(&childEnded, SIGCHLD);
        pthread_sigmask(SIG_BLOCK, &childEnded, &previous);
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string variable = *entry;
            if (variable.compare(0, 16, "XDG_CONFIG_HOME=") != 0)
                environment.push_back(variable);
        }
        // The game's preferences stay in the test's folder.
        environment.push_back("XDG_CONFIG_HOME=" + m_Root);
        WithoutSanitizerSymbolization(environment);
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(&variable[0]);
        envp.push_back(nullptr);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, TOLVA_PLAYER_EXECUTABLE, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        const std::time_t deadline = std::time(nullptr) + 600;
        while (spawned == 0)
        {
            const pid_t done = waitpid(child, &run.status, WNOHANG);
            if (done == child)
            {
                run.ended = true;
                break;
            }
            const std::time_t left = deadline - std::time(nullptr);
            if (done < 0 || left <= 0)
            {
                kill(child, SIGKILL);
                waitpid(child, &run.status, 0);
                break;
            }
            const struct timespec bound = {left, 0};
            sigtimedwait(&childEnded, nullptr, &bound);
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        run.log = ReadWholeFile(log);
        run.errorOutput = WithNamedSanitizerFrames(ReadWholeFile(errors), m_Root);
        return run;
    }

    std::string m_Root;
};

bool HasSanitizerReport(const std::string& text)
{
    for (const char* marker : {"runtime error:", "AddressSanitizer", "LeakSanitizer", "ThreadSanitizer", "UndefinedBehaviorSanitizer"})
    {
        if (text.find(marker) != std::string::npos)
            return true;
    }
    return false;
}

// A case's name: the file, then how it is damaged ("level0_CutAt16", "globalgamemanagers_FlippedAt1FromTheEnd").
std::string DamageName(const ::testing::TestParamInfo<Damage>& info)
{
    const Damage& damage = info.param;
    std::string name = damage.file;
    if (damage.cutAt == -2)
        name += "_Missing";
    else if (damage.cutAt >= 0)
        name += "_CutAt" + std::to_string(damage.cutAt);
    if (damage.flipAt < -1)
        name += "_FlippedAt" + std::to_string(-damage.flipAt - 1) + "FromTheEnd";
    else if (damage.flipAt >= 0)
        name += "_FlippedAt" + std::to_string(damage.flipAt);
    return name;
}
}

TEST_P(PlayerDamagedDataTest, TheRunEndsWithAClearErrorAndExitCode)
{
    const Damage& damage = GetParam();
    const PlayerRun run = RunPlayer(MakeFolder(damage, 0), 0);
    ASSERT_TRUE(run.ended) << "hung\n" << run.log;
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status) << "\n" << run.log << run.errorOutput;
    EXPECT_FALSE(HasSanitizerReport(run.errorOutput)) << run.errorOutput;
    const int code = WEXITSTATUS(run.status);
    EXPECT_TRUE(code == 0 || code == 1) << code;
    if (damage.mustFail)
    {
        EXPECT_EQ(1, code) << run.log;
    }
    if (damage.cutAt == -2 && std::string(damage.file) == "globalgamemanagers")
    {
        EXPECT_NE(std::string::npos, run.log.find("named by -datafolder holds no player data; using '")) << run.log;
    }
    if (code != 0)
    {
        // The cause is in the log and on standard error.
        EXPECT_FALSE(run.errorOutput.empty()) << run.log;
        const bool firstScene = run.log.find("The first scene 'level0' cannot be loaded") != std::string::npos &&
                                run.log.find("The first scene could not be loaded, quitting player.") != std::string::npos;
        const bool startup = run.log.find("Failed to initialize player") != std::string::npos;
        EXPECT_TRUE(firstScene || startup) << run.log;
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, PlayerDamagedDataTest,
                         ::testing::Values(Damage{"level0", -2, -1, true}, Damage{"level0", 0, -1, true}, Damage{"level0", 16, -1, true},
                                           Damage{"level0", 60, -1, true}, Damage{"level0", 700, -1, false},
                                           Damage{"level0", 1375, -1, false}, Damage{"level0", -1, 9, false},
                                           Damage{"level0", -1, 40, false}, Damage{"level0", -1, 700, false},
                                           Damage{"level0", -1, -2, false},
                                           // Not a data folder: the player falls back to its own.
                                           Damage{"globalgamemanagers", -2, -1, false}, Damage{"globalgamemanagers", 0, -1, true},
                                           Damage{"globalgamemanagers", 20, -1, true}, Damage{"globalgamemanagers", 1300, -1, false},
                                           Damage{"globalgamemanagers", 2715, -1, false}, Damage{"globalgamemanagers", -1, 11, false},
                                           Damage{"globalgamemanagers", -1, 1300, false}, Damage{"globalgamemanagers", -1, -2, false}),
                         DamageName);
