// The start-up splash as a person meets it: the player's own process drawing the splash game on
// SDL's offscreen driver and the software rasteriser, with four rasteriser threads whatever the
// machine's core count. While the splash shows, the player draws a picture a step, as often as
// each step's cost allows, and waits between them: the processor time of the whole process (its
// render thread and the rasteriser's threads included), read from /proc while it runs, over the
// splash's span is what it costs.

#include "PlatformDependent/WinPlayer/TestFixtures/ExecVector.h"
#include "PlatformDependent/WinPlayer/TestFixtures/RemoveTree.h"
#include "PlatformDependent/WinPlayer/TestFixtures/SanitizerFrames.h"
#include "PlatformDependent/WinPlayer/TestFixtures/SpawnAndWait.h"
#include "PlatformDependent/WinPlayer/TestFixtures/SpawnedPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The share of one core the splash may take over its span, with room for a loaded machine. The
// splash paces its steps by their processor time, so its share hardly grows with the machine's
// load; what it spends beyond its budget of 0.1 is mostly the logo's one-time set-up while the
// background shows. With four rasteriser threads, taking the least of three runs, it took 0.09 to
// 0.11 of a core in the release flavour and 0.15 to 0.17 in the check flavour, whose sanitizers
// add their own work, at loads from 4 to 15 on 15 cores; the first run measured, while the
// driver's caches still fill, took up to 0.14 and 0.25. Beside the whole suite on two cores the
// sanitizers' share grew to 0.25 to 0.36 (the one-time set-up's processor time grows with the
// contention), so there the bound is a guard, the goal being held in the release flavour. Drawn
// at every step the splash took 0.28 to 0.33 and 0.40 to 0.45; drawn at 60 frames a second, 2.5
// to 3.
#if defined(__SANITIZE_ADDRESS__)
const double kMostCoreShare = 0.45;
#else
const double kMostCoreShare = 0.2;
#endif
const int kMostRuns = 3;
// The first scene's load prints this once the splash has ended; the span measured is the
// splash's 4.5 seconds before it, less a tenth of a second at either end.
const char kFirstSceneLoad[] = "UnloadTime:";
const double kSpanFrom = 4.4, kSpanTo = 0.1;
const char kSplashShown[] = "first scene started, splash showing False, shown for its whole time True";

// The user and system time of the whole process, in seconds; negative when it cannot be read.
double ProcessCpuSeconds(pid_t pid)
{
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t end = stat.rfind(')');
    if (end == std::string::npos)
        return -1.0;
    unsigned long user = 0, system = 0;
    // After the name: state, then ten fields, then user and system time in clock ticks.
    if (std::sscanf(stat.c_str() + end + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
        return -1.0;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

struct CpuSample
{
    double wall, cpu;
};

class PlayerSplashCpuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char root[] = "/tmp/tolva-splash-cpu-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(root));
        m_Root = root;
    }
    void TearDown() override
    {
        if (!HasFailure())
            RemoveTree(m_Root);
    }

    // The splash game built into a data folder.
    std::string BuildGame()
    {
        const std::string data = m_Root + "/splash-data";
        const std::string output = m_Root + "/build.txt";
        std::vector<std::string> arguments = {TOLVA_DATA_BUILDER, TOLVA_SPLASH_GAME_FOLDER, data}, environment;
        for (char** entry = environ; *entry != nullptr; ++entry)
            environment.push_back(*entry);
        WithoutSanitizerSymbolization(environment);
        std::vector<char*> argv = ExecVector(arguments), envp = ExecVector(environment);
        const bool built = SpawnAndWait(argv[0], argv.data(), envp.data(), output).exitCode == 0;
        return built ? data : std::string();
    }

    // Runs the game with its splash; share: the process's share of one core over the splash's
    // span, negative when the span was not seen.
    SpawnedPlayerRun RunDrawn(const std::string& data, const std::string& name, const std::vector<std::string>& extra, std::string& log,
                              double& share)
    {
        const std::string home = m_Root + "/" + name + "-home";
        const std::string logPath = home + "-log.txt";
        SpawnedPlayerOptions options;
        options.arguments = {"-no-dialogs", "-datafolder", data, "-logfile", logPath, "-force-glcore", "-screen-width", "320",
                             "-screen-height", "240", "-screen-fullscreen", "0"};
        options.arguments.insert(options.arguments.end(), extra.begin(), extra.end());
        options.environment = {"DISPLAY", "WAYLAND_DISPLAY", "TOLVA_LOG_FILE", "LP_NUM_THREADS=4", "SDL_VIDEODRIVER=offscreen",
                               "XDG_CONFIG_HOME=" + home + "/config", "XDG_CACHE_HOME=" + m_Root + "/cache", "XDG_DATA_HOME=" + home + "/data"};
        std::vector<CpuSample> samples;
        double splashEnd = -1.0;
        const auto start = std::chrono::steady_clock::now();
        options.watch = [&](pid_t pid) {
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double cpu = ProcessCpuSeconds(pid);
            if (cpu >= 0.0)
                samples.push_back({wall, cpu});
            if (splashEnd < 0.0 && ReadWholeFile(logPath).find(kFirstSceneLoad) != std::string::npos)
                splashEnd = wall;
        };
        const SpawnedPlayerRun run = RunSpawnedPlayer(options, home + "-stderr.txt");
        log = ReadWholeFile(logPath) + run.errors;
        share = -1.0;
        // The last sample at or before a moment.
        const auto at = [&samples](double wall) {
            const CpuSample* found = nullptr;
            for (const CpuSample& sample : samples)
                if (sample.wall <= wall)
                    found = &sample;
            return found;
        };
        const CpuSample* from = at(splashEnd - kSpanFrom);
        const CpuSample* to = at(splashEnd - kSpanTo);
        if (splashEnd >= kSpanFrom && from != nullptr && to != nullptr && to->wall > from->wall)
            share = (to->cpu - from->cpu) / (to->wall - from->wall);
        return run;
    }

    // The smallest share of up to kMostRuns runs: another process's load can add to one run,
    // drawing that is too much adds to every run.
    void ExpectSplashUnderTheShare(const std::vector<std::string>& extra)
    {
        const std::string data = BuildGame();
        ASSERT_FALSE(data.empty()) << WithNamedSanitizerFrames(ReadWholeFile(m_Root + "/build.txt"), m_Root);
        // The programs are compiled once and cached, as on a person's machine after the first
        // run: what is measured is the drawing.
        std::string log;
        double share = 0.0;
        ASSERT_TRUE(RunDrawn(data, "first", extra, log, share).ExitedWith(0)) << log;
        double least = -1.0;
        std::string measured;
        for (int run = 0; run < kMostRuns && (least < 0.0 || least >= kMostCoreShare); ++run)
        {
            ASSERT_TRUE(RunDrawn(data, "run" + std::to_string(run), extra, log, share).ExitedWith(0)) << log;
            ASSERT_NE(std::string::npos, log.find(kSplashShown)) << log;
            ASSERT_GE(share, 0.0) << "the splash's span was not seen\n" << log;
            least = least < 0.0 ? share : std::min(least, share);
            measured += " " + std::to_string(share);
        }
        EXPECT_LT(least, kMostCoreShare) << "shares of a core over the splash:" << measured;
        RecordProperty("SplashCoreShares", measured);
    }

    std::string m_Root;
};
}

TEST_F(PlayerSplashCpuTest, TheSplashTakesWellUnderACoreWhileItShows)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread checker's own work outweighs the splash's drawing";
#endif
    ExpectSplashUnderTheShare({});
}

TEST_F(PlayerSplashCpuTest, DrawnOnTheMainThreadTheSplashTakesWellUnderACore)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread checker's own work outweighs the splash's drawing";
#endif
    ExpectSplashUnderTheShare({"-force-gfx-direct"});
}
