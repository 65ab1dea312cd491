// The start-up splash as a person meets it: the player's own process drawing a game with the
// splash on SDL's offscreen driver. While the splash shows the player draws a picture a step and
// waits between steps, so the splash takes well under a core: the process time a run with the
// splash costs beyond the same game's run without it, over the splash's 4.5 seconds.

#include "PlatformDependent/WinPlayer/TestFixtures/SpawnedPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{
const double kSplashSeconds = 4.5;
// The share of one core the splash may take. Drawing the logo once per shadow pass and every
// settled frame's unseen shadows took 0.74 to 0.77 of a core here (check flavour, load 16); without
// that drawing 0.36 to 0.43. The bound sits between, with room for a loaded machine.
const double kMostCoreShare = 0.55;
const int kMostPairs = 3;
const char kSplashShown[] = "first scene started, splash showing False, shown for its whole time True";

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
            std::system(("rm -rf '" + m_Root + "'").c_str());
    }

    // The splash game's folder copied under name, its splash turned on or off, built into a data folder.
    std::string BuildGame(const std::string& name, bool splash)
    {
        const std::string game = m_Root + "/" + name;
        const std::string data = game + "-data";
        if (std::system(("cp -r '" TOLVA_SPLASH_GAME_FOLDER "' '" + game + "'").c_str()) != 0)
            return std::string();
        if (!splash)
        {
            const std::string json = game + "/game.json";
            std::string text = ReadWholeFile(json);
            const std::string on = "\"m_ShowTolvaSplashScreen\": true";
            const size_t at = text.find(on);
            if (at == std::string::npos)
                return std::string();
            text.replace(at, on.size(), "\"m_ShowTolvaSplashScreen\": false");
            FILE* file = std::fopen(json.c_str(), "w");
            if (file == nullptr)
                return std::string();
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
        const std::string build = "'" TOLVA_DATA_BUILDER "' '" + game + "' '" + data + "' > '" + game + "-build.txt' 2>&1";
        return std::system(build.c_str()) == 0 ? data : std::string();
    }

    SpawnedPlayerRun RunDrawn(const std::string& data, const std::string& name, std::string& log)
    {
        const std::string home = m_Root + "/" + name + "-home";
        const std::string logPath = home + "-log.txt";
        SpawnedPlayerOptions options;
        options.arguments = {"-no-dialogs", "-datafolder", data, "-logfile", logPath, "-force-glcore", "-screen-width", "320",
                             "-screen-height", "240", "-screen-fullscreen", "0"};
        options.environment = {"DISPLAY", "WAYLAND_DISPLAY", "TOLVA_LOG_FILE", "SDL_VIDEODRIVER=offscreen", "LP_NUM_THREADS=2",
                               "XDG_CONFIG_HOME=" + home + "/config", "XDG_CACHE_HOME=" + m_Root + "/cache",
                               "XDG_DATA_HOME=" + home + "/data"};
        const SpawnedPlayerRun run = RunSpawnedPlayer(options, home + "-stderr.txt");
        log = ReadWholeFile(logPath) + run.errors;
        return run;
    }

    std::string m_Root;
};
}

TEST_F(PlayerSplashCpuTest, TheSplashTakesUnderHalfACoreWhileItShows)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread checker's own work outweighs the splash's drawing";
#endif
    const std::string splash = BuildGame("splash", true);
    const std::string plain = BuildGame("plain", false);
    ASSERT_FALSE(splash.empty()) << ReadWholeFile(m_Root + "/splash-build.txt");
    ASSERT_FALSE(plain.empty()) << ReadWholeFile(m_Root + "/plain-build.txt");

    // The programs are compiled once and cached, as on a person's machine after the first run:
    // what is measured is the drawing.
    std::string splashLog, plainLog;
    ASSERT_TRUE(RunDrawn(splash, "first", splashLog).ExitedWith(0)) << splashLog;
    // Other processes of a loaded machine can add to one pair of runs; drawing that is too much
    // adds to every pair. The smallest share of up to three pairs is what the splash costs.
    double share = 0.0;
    std::string measured;
    for (int pair = 0; pair < kMostPairs && (pair == 0 || share >= kMostCoreShare); ++pair)
    {
        const SpawnedPlayerRun withSplash = RunDrawn(splash, "splash", splashLog);
        const SpawnedPlayerRun without = RunDrawn(plain, "plain", plainLog);
        ASSERT_TRUE(withSplash.ExitedWith(0)) << splashLog;
        ASSERT_TRUE(without.ExitedWith(0)) << plainLog;
        ASSERT_NE(std::string::npos, splashLog.find(kSplashShown)) << splashLog;
        const double pairShare = (withSplash.cpuSeconds - without.cpuSeconds) / kSplashSeconds;
        share = pair == 0 ? pairShare : std::min(share, pairShare);
        measured += " with the splash " + std::to_string(withSplash.cpuSeconds) + " s of processor time, without it " +
                    std::to_string(without.cpuSeconds) + " s;";
    }
    EXPECT_LT(share, kMostCoreShare) << measured;
}
