// The player's executable starting its graphics on a machine that falls short: a GL context
// older than the core device needs, and a cache folder with no room left.

#include "PlatformDependent/WinPlayer/TestFixtures/ExecVector.h"
#include "PlatformDependent/WinPlayer/TestFixtures/WholeFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace
{
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

// A tmpfs of one mebibyte at the folder, in this process's own mount namespace, filled to the
// last byte through the filler file; false when the process may not make one. Only system calls:
// it runs between fork and exec.
bool MountFullTmpfs(const char* folder, const char* filler)
{
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder, "tmpfs", 0, "size=1m") != 0)
        return false;
    const int file = open(filler, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    static const char kBlock[4096] = {};
    while (file >= 0 && write(file, kBlock, sizeof(kBlock)) > 0)
    {
    }
    if (file >= 0)
        close(file);
    return true;
}

// Exit code of a child that could not set up its full cache folder.
const int kNoTmpfsExit = 97;

// What a run of the player left.
struct PlayerRun
{
    bool ended = false;     // by itself, before the bound
    int status = 0;
    std::string log;
};

class PlayerGraphicsStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string root = ::testing::TempDir() + "player_graphics_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(&root[0]));
        m_Root = root;
        m_Cache = m_Root + "/cache";
        mkdir(m_Cache.c_str(), 0700);
    }
    void TearDown() override
    {
        nftw(m_Root.c_str(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    // Runs the player's executable with a window on SDL's offscreen driver, its preferences, data
    // and caches in the test's folder (the cache folder a full tmpfs when fullCache), and the
    // variables added to the environment. A run that has not ended after ten minutes counts as
    // hung and is killed.
    PlayerRun RunPlayer(const std::string& dataFolder, std::vector<std::string> arguments, const std::vector<std::string>& variables,
                        bool fullCache = false)
    {
        const std::string logPath = m_Root + "/log.txt";
        arguments.insert(arguments.begin(), {TOLVA_PLAYER_EXECUTABLE, "-no-dialogs", "-datafolder", dataFolder, "-logfile", logPath});
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string variable = *entry;
            if (variable.compare(0, 4, "XDG_") != 0 && variable.compare(0, 15, "SDL_VIDEODRIVER") != 0 &&
                variable.compare(0, 5, "MESA_") != 0)
                environment.push_back(variable);
        }
        environment.insert(environment.end(), {"SDL_VIDEODRIVER=offscreen", "XDG_CONFIG_HOME=" + m_Root + "/config",
                                               "XDG_DATA_HOME=" + m_Root + "/data", "XDG_CACHE_HOME=" + m_Cache});
        environment.insert(environment.end(), variables.begin(), variables.end());
        std::vector<char*> argv = ExecVector(arguments), envp = ExecVector(environment);

        const std::string filler = m_Cache + "/filler";
        PlayerRun run;
        pid_t child = -1;
        if (!fullCache)
        {
            // Spawned rather than forked: a fork of this large sanitized process would copy its
            // page tables, and then take a copy-on-write fault for every page either side writes.
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
                child = -1;
            posix_spawn_file_actions_destroy(&actions);
        }
        else if ((child = fork()) == 0)
        {
            // The full tmpfs is mounted in the child's own mount namespace, between fork and exec.
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            if (!MountFullTmpfs(m_Cache.c_str(), filler.c_str()))
                _exit(kNoTmpfsExit);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        const std::time_t deadline = std::time(nullptr) + 600;
        while (child > 0)
        {
            const pid_t done = waitpid(child, &run.status, WNOHANG);
            if (done == child)
            {
                run.ended = true;
                break;
            }
            if (done < 0 || std::time(nullptr) > deadline)
            {
                kill(child, SIGKILL);
                waitpid(child, &run.status, 0);
                break;
            }
            usleep(10000);
        }
        run.log = ReadWholeFile(logPath);
        return run;
    }

    std::string m_Root;
    std::string m_Cache;
};

bool Holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}
}

// A context below GL 3.2 cannot run the core device: the forced kind fails and the game runs on
// the next kind of its list (the sample lists the null device after the core one), saying which.
TEST_F(PlayerGraphicsStartupTest, AContextBelowTheCoreLevelRunsTheGameOnTheNextListedDevice)
{
    const PlayerRun run = RunPlayer(TOLVA_SAMPLE_DATA_FOLDER, {"-force-glcore"}, {"MESA_GL_VERSION_OVERRIDE=2.1"});
    ASSERT_TRUE(run.ended) << run.log;
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status << "\n" << run.log;
    EXPECT_TRUE(Holds(run.log, "Forcing GfxDevice: OpenGL Core\n")) << run.log;
    EXPECT_TRUE(Holds(run.log, "OPENGL LOG: Creating OpenGL 2.1 graphics device\n")) << run.log;
    EXPECT_TRUE(Holds(run.log, "GfxDevice: the forced OpenGL Core device could not be created; running on Null\n")) << run.log;
    EXPECT_TRUE(Holds(run.log, "SampleBehaviour OnApplicationQuit")) << run.log;
}

// With no room left in the user's cache folder the GL driver's own disk cache would end the
// process inside the driver: it is turned off before the context is made, and the sample draws
// and saves its first frame.
TEST_F(PlayerGraphicsStartupTest, AFullCacheFolderTurnsTheDriversShaderCacheOffAndTheFrameIsDrawn)
{
    const PlayerRun run = RunPlayer(TOLVA_SAMPLE_DATA_FOLDER, {"-force-glcore"}, {}, true);
    ASSERT_TRUE(run.ended) << run.log;
    ASSERT_FALSE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == kNoTmpfsExit) << "no tmpfs could be mounted here";
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status << "\n" << run.log;
    const std::string off = "the GL driver's own shader cache is off for this run\n";
    EXPECT_TRUE(Holds(run.log, "GfxDevice: the cache folder " + m_Cache + " has 0 KB free; " + off)) << run.log;
    EXPECT_EQ(run.log.find(off), run.log.rfind(off)) << "said once";
    EXPECT_TRUE(Holds(run.log, "SampleScreenshot: the first frame is in ")) << run.log;
    EXPECT_TRUE(Holds(run.log, "OPENGL LOG: Creating OpenGL 4.5 graphics device")) << run.log;
}
