// The player started by a second-screen companion attaches to the companion's block and exchanges
// with it every frame.

#include "PlatformDependent/Win/DUrivivSharedMem.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

extern char** environ;

// The player executable, in batch mode on the sample game (which quits after a few frames),
// serving the companion of the number.
TEST(PlayerSecondScreen, ThePlayerExchangesWithTheCompanionNamedOnItsCommandLine)
{
    const std::string number = std::to_string(800000 + static_cast<int>(getpid() % 90000));
    std::unique_ptr<DUrivivSharedMem> companion(new DUrivivSharedMem(DUrivivMappingName(std::stoi(number)), kDUrivivPixelCapacity, true));
    ASSERT_TRUE(companion->Create());
    companion->WriteInt(kDUrivivMouseButtonEvent, 2);
    companion->WriteInt(kDUrivivKeyEventCount, 1);
    companion->WriteInt(kDUrivivKeyCodes, 97);
    companion->WriteInt(kDUrivivKeyEventKinds, 4);
    companion->WriteInt(kDUrivivResetRequest, 1);

    // The executable lies beside its sample data folder, named without the "_Data".
    std::string player = TOLVA_SAMPLE_DATA_FOLDER;
    player.erase(player.size() - 5);
    const std::string log = ::testing::TempDir() + "player_second_screen_" + std::to_string(getpid()) + ".txt";
    const char* arguments[] = { player.c_str(), "-batchmode", "-no-dialogs", "-datafolder", TOLVA_SAMPLE_DATA_FOLDER,
                                "-logfile", log.c_str(), "-durivivid", number.c_str(), nullptr };
    pid_t child = 0;
    ASSERT_EQ(0, posix_spawn(&child, player.c_str(), nullptr, nullptr, const_cast<char* const*>(arguments), environ));
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, companion->ReadInt(kDUrivivKeyEventCount)) << "the player took the pending key event";
    EXPECT_EQ(0, companion->ReadInt(kDUrivivResetRequest)) << "the player answered the reset request";
    if (!HasFailure())
        unlink(log.c_str());
}
