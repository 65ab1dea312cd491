/*
 * Drives the pause rules against a fake audio module and a fake host, and compares the recorded
 * calls with the expected sequence. The fixture loads player and build settings, installs the
 * fakes and a counting input reset, and undoes the installations in TearDown. The recorders for
 * callbacks and resets are file-wide, because both are registered as plain functions.
 */
#include "Runtime/Misc/PlayerState.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/TestFixtures/LoadedManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<bool> gPauseChanges;
void RecordPause(bool paused) { gPauseChanges.push_back(paused); }

int gInputResets = 0;
bool CountInputReset()
{
    ++gInputResets;
    return true;
}

// Records each pause value in order, so a test sees repeated calls as well as the final state.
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

// The fakes are members, so TearDown has to take their pointers out of the module slots before the
// fixture is destroyed. Clearing the recorders in SetUp keeps one test's calls out of the next.
class PlayerPauseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gPauseChanges.clear();
        gInputResets = 0;
        GlobalCallbacks::Get().pauseChanged.Register(RecordPause);
        SetIAudio(&audio);
        SetIApplication(&host);
        SetInputResetFunction(&CountInputReset);
    }
    void TearDown() override
    {
        SetInputResetFunction(nullptr);
        SetIApplication(nullptr);
        SetIAudio(nullptr);
        GlobalCallbacks::Get().pauseChanged.Unregister(RecordPause);
        ResetPlayerState();
    }
    FakeAudio audio;
    FakeHost host;
    LoadedManager<PlayerSettings> settings{ManagerContext::kPlayerSettings};
    LoadedManager<BuildSettings> build{ManagerContext::kBuildSettings};
};

// The pause rules before the build settings are loaded.
class PlayerPauseWithoutBuildSettingsTest : public PlayerPauseTest
{
protected:
    // Runs after the base class has constructed its members, so it empties the slot that the build
    // member stands for.
    PlayerPauseWithoutBuildSettingsTest() { SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr); }
};
}

TEST_F(PlayerPauseTest, PausingThenPausedThenRunningNotifiesOnlyTheSettledStates)
{
    EXPECT_EQ(kPlayerPausing, SetPlayerPause(kPlayerPausing, true));
    EXPECT_EQ(kPlayerPausing, SetPlayerPause(kPlayerPausing, true)) << "the same state changes nothing";
    EXPECT_EQ(kPlayerPaused, SetPlayerPause(kPlayerPaused, true));
    EXPECT_EQ(kPlayerPaused, GetPlayerPause());
    EXPECT_EQ(kPlayerRunning, SetPlayerPause(kPlayerRunning, false));
    // Pausing is silent, paused records true, and the resume without notify adds nothing.
    EXPECT_EQ(std::vector<bool>({true}), gPauseChanges) << "without notify the callbacks are not told";
    // One entry for each real change: pausing, paused, running. The repeated pausing request adds
    // none.
    EXPECT_EQ(std::vector<bool>({true, true, false}), audio.pauses);
}

TEST_F(PlayerPauseWithoutBuildSettingsTest, NoRequestChangesAnythingAndTheAnswerIsRunning)
{
    for (PlayerPause state : {kPlayerPausing, kPlayerPaused})
    {
        EXPECT_EQ(kPlayerRunning, SetPlayerPause(state, true)) << state;
        EXPECT_EQ(kPlayerRunning, gPlayerPause) << state;
    }
    // Written directly, since SetPlayerPause would refuse to get there without build settings.
    gPlayerPause = kPlayerPaused;
    EXPECT_EQ(kPlayerRunning, SetPlayerPause(kPlayerRunning, true));
    EXPECT_EQ(kPlayerPaused, gPlayerPause) << "nor does resuming";
    EXPECT_TRUE(audio.pauses.empty());
    EXPECT_TRUE(gPauseChanges.empty());
    EXPECT_EQ(0, gInputResets);
}

TEST_F(PlayerPauseTest, OnlyResumingResetsAllInput)
{
    SetPlayerPause(kPlayerPausing, true);
    SetPlayerPause(kPlayerPaused, true);
    EXPECT_EQ(0, gInputResets);
    SetPlayerPause(kPlayerRunning, false);
    EXPECT_EQ(1, gInputResets);

    // The second resume takes the separate path in SetRunInBackground, which has to raise the
    // count from 1 to 2 by itself.
    SetPlayerPause(kPlayerPaused, false);
    SetRunInBackground(true);
    EXPECT_EQ(kPlayerRunning, gPlayerPause);
    EXPECT_EQ(2, gInputResets) << "resuming through run-in-background resets it too";
}

TEST_F(PlayerPauseTest, WithoutAnInputLayerResumingResetsTheInputManagersKeys)
{
    // With the function removed, ResetAllInput falls through to the input manager, which is why
    // the counter stays at 0 below.
    SetInputResetFunction(nullptr);
    LoadedManager<InputManager> input{ManagerContext::kInputManager};
    SetPlayerPause(kPlayerPaused, false);
    input->SetKeyState('a', true);
    SetPlayerPause(kPlayerRunning, false);
    EXPECT_FALSE(input->GetKey('a'));
    EXPECT_EQ(0, gInputResets);
}

TEST_F(PlayerPauseTest, AudioStaysPausedWhileTheHostSaysSo)
{
    host.audioPaused = true;
    UpdateAudioPause(kPlayerRunning);
    UpdateAudioPause(kPlayerPaused);
    host.audioPaused = false;
    UpdateAudioPause(kPlayerRunning);
    // The host's flag matters only for running: true while it is set, true for paused in any case,
    // then false once it is cleared.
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

    // The first call changes nothing because the value is already true; the second stores false,
    // and the pause that follows stands.
    SetRunInBackground(true);
    SetRunInBackground(false);
    SetPlayerPause(kPlayerPaused, true);
    EXPECT_EQ(kPlayerPaused, gPlayerPause) << "switching it off does not resume";
}

// Uses no fixture, so it relies on no player settings being loaded: the setter has nowhere to
// store the value and the getter answers false.
TEST(PlayerPause, RunInBackgroundIsOffWithoutPlayerSettings)
{
    SetRunInBackground(true);
    EXPECT_FALSE(GetRunInBackground());
}
