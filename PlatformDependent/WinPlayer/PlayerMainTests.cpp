#include "PlatformDependent/WinPlayer/PlayerMain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    struct RunResult
    {
        int exitCode;
        std::string output;
    };

    RunResult RunPlayer(std::initializer_list<const char*> args)
    {
        std::vector<const char*> argv{"TolvaPlayer"};
        argv.insert(argv.end(), args.begin(), args.end());
        char* buffer = nullptr;
        size_t size = 0;
        std::FILE* out = open_memstream(&buffer, &size);
        int code = PlayerMain(static_cast<int>(argv.size()), argv.data(), out);
        std::fclose(out);
        RunResult result{code, std::string(buffer, size)};
        std::free(buffer);
        return result;
    }
}

TEST(PlayerMain, BatchModeSwitchIsMatchedWithoutCaseAndExitsZero)
{
    for (const char* spelling : {"-batchmode", "-BatchMode", "-BATCHMODE"})
    {
        RunResult result = RunPlayer({"-logfile", "x.txt", spelling});
        EXPECT_EQ(0, result.exitCode) << spelling;
        EXPECT_EQ(std::string(GetPlayerVersionLine()) + "\n", result.output) << spelling;
    }
}

TEST(PlayerMain, WithoutBatchModeReportsWindowedPlayerMissing)
{
    for (auto args : {std::initializer_list<const char*>{}, {"batchmode"}, {"-logfile", "batchmode"}})
    {
        RunResult result = RunPlayer(args);
        EXPECT_EQ(1, result.exitCode);
        EXPECT_NE(std::string::npos, result.output.find("-batchmode"));
    }
}

TEST(PlayerMain, VersionLineNamesTheEngineVersion)
{
    EXPECT_EQ(std::string("Tolva Player ") + TOLVA_ENGINE_VERSION, GetPlayerVersionLine());
}

namespace
{
    // The whole process as main runs it, in batch mode, with the player's output discarded.
    int RunWholePlayerProcess()
    {
        PlayerRuntimeInitialize();
        std::FILE* sink = std::fopen("/dev/null", "w");
        const char* argv[] = {"TolvaPlayer", "-batchmode"};
        const int code = PlayerMain(2, argv, sink);
        std::fclose(sink);
        PlayerRuntimeCleanup();
        return code;
    }
}

TEST(PlayerMainDeathTest, RuntimeStartUpAndCleanUpRunAroundThePlayerAndExitCleanly)
{
    EXPECT_EXIT(std::exit(RunWholePlayerProcess()), ::testing::ExitedWithCode(0), "");
}
