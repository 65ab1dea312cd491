#include "Runtime/Misc/PlayerState.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/TestFixtures/LoadedManager.h"
#include "Runtime/Settings/PlayerSettings.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<bool> gPauseChanges;
void RecordPause(bool paused) { gPauseChanges.push_back(paused); }

class FakeAudio : public IAudio
{
public:
    void GetProfilerStatistics(uint32_t[kStatisticsWords]) override {}
    void GetProfilerData(dynamic_array<AudioProfilerRecord>&, dynamic_array<uint8_t>&) override {}
    void SetPause(bool paused) override { pauses.push_back(paused); }
    std::vector<bool> pauses;
};

class FakeHost : public IApplication
{
public:
    bool IsAudioPaused() override { return audioPaused; }
    bool audioPaused = false;
};

class PlayerPauseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gPauseChanges.clear();
        GlobalCallbacks::Get().pauseChanged.Register(RecordPause);
        SetIAudio(&audio);
        SetIApplication(&host);
    }
    void TearDown() override
    {
        SetIApplication(nullptr);
        SetIAudio(nullptr);
        GlobalCallbacks::Get().pauseChanged.Unregister(RecordPause);
        ResetPlayerState();
    }
    FakeAudio audio;
    FakeHost host;
    LoadedManager<PlayerSettings> settings{ManagerContext::kPlayerSettings};
};
}

TEST_F(PlayerPauseTest, PausingThenPausedThenRunningNotifiesOnlyTheSettledStates)
{
    EXPECT_EQ(kPlayerPausing, SetPlayerPause(kPlayerPausing, true));
    EXPECT_EQ(kPlayerPausing, SetPlayerPause(kPlayerPausing, true)) << "the same state changes nothing";
    EXPECT_EQ(kPlayerPaused, SetPlayerPause(kPlayerPaused, true));
    EXPECT_EQ(kPlayerPaused, GetPlayerPause());
    EXPECT_EQ(kPlayerRunning, SetPlayerPause(kPlayerRunning, false));
    EXPECT_EQ(std::vector<bool>({true}), gPauseChanges) << "without notify the callbacks are not told";
    EXPECT_EQ(std::vector<bool>({true, true, false}), audio.pauses);
}

TEST_F(PlayerPauseTest, AudioStaysPausedWhileTheHostSaysSo)
{
    host.audioPaused = true;
    UpdateAudioPause(kPlayerRunning);
    UpdateAudioPause(kPlayerPaused);
    host.audioPaused = false;
    UpdateAudioPause(kPlayerRunning);
    EXPECT_EQ(std::vector<bool>({true, true, false}), audio.pauses);
}

TEST_F(PlayerPauseTest, RunInBackgroundSwitchedOnWhilePausedResumesAtOnce)
{
    EXPECT_FALSE(GetRunInBackground());
    SetPlayerPause(kPlayerPaused, true);
    SetRunInBackground(true);
    EXPECT_TRUE(GetRunInBackground());
    EXPECT_EQ(kPlayerRunning, gPlayerPause);
    EXPECT_EQ(std::vector<bool>({true, false}), gPauseChanges);

    SetRunInBackground(true);
    SetRunInBackground(false);
    SetPlayerPause(kPlayerPaused, true);
    EXPECT_EQ(kPlayerPaused, gPlayerPause) << "switching it off does not resume";
}

TEST(PlayerPause, RunInBackgroundIsOffWithoutPlayerSettings)
{
    SetRunInBackground(true);
    EXPECT_FALSE(GetRunInBackground());
}
