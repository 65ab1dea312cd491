#include "Runtime/Misc/PlayerLoop.h"

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Misc/PlayerState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
std::vector<int> gCalls;

template <int Index>
void Record() { gCalls.push_back(Index); }
template <int Index>
void RecordDisplay(int displayIndex) { gCalls.push_back(Index * 100 + displayIndex); }

// Every hook records its field number; the display hooks record number * 100 + display.
template <int... Indices>
void InstallAll(std::integer_sequence<int, Indices...>)
{
    PlayerLookCallbacks::Hook* hooks = reinterpret_cast<PlayerLookCallbacks::Hook*>(&gPlayerLoopCallbacks);
    const PlayerLookCallbacks::Hook all[] = {&Record<Indices>...};
    for (size_t i = 0; i < sizeof(all) / sizeof(all[0]); ++i)
        hooks[i] = all[i];
    gPlayerLoopCallbacks.CanvasRenderOverlays = &RecordDisplay<13>;
    gPlayerLoopCallbacks.IMGUIRepaint = &RecordDisplay<43>;
}

class RecordingExtraHook : public PlayerLoopExtraHook
{
public:
    void Run() override { gCalls.push_back(-1); }
};

class PlayerLoopTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        static_assert(sizeof(PlayerLookCallbacks) == 45 * sizeof(void*), "45 hooks, nothing else");
        InstallAll(std::make_integer_sequence<int, 45>());
        gCalls.clear();
        SetTargetFrameRate(-1);
    }
    void TearDown() override
    {
        gPlayerLoopCallbacks = PlayerLookCallbacks();
        ResetPlayerState();
        LogCapture::TearDown();
    }
};

bool Logged(const char* part)
{
    for (const LogCapture::Callback& callback : LogCapture::s_Callbacks)
    {
        if (callback.message.find(part) != TolvaStr::npos)
            return true;
    }
    return false;
}

void PumpFrameFromHook()
{
    gCalls.push_back(1000);
    PlayerLoop(true, true, nullptr);
}
}

TEST_F(PlayerLoopTest, AFrameCallsTheHooksAtTheirPlacesInOrder)
{
    RecordingExtraHook extra;
    PlayerLoop(true, true, &extra);
    const std::vector<int> expected = {18, 17, 40, 34, 35, 36, 19, 14, 30, 3, 7, 44, 0, 32, 23, 1, 26, 10, 27, 37, 20,
                                       39, 41, 24, 14, 15, 16, 22, 21, 33, -1, -1, 11, 12, 42};
    EXPECT_EQ(expected, gCalls);
}

TEST_F(PlayerLoopTest, WithoutADeviceNothingIsRendered)
{
    PlayerLoop(false, true, nullptr);
    // The per-display hooks stay silent.
    EXPECT_EQ(gCalls.end(), std::find(gCalls.begin(), gCalls.end(), 4300));
    EXPECT_EQ(42, gCalls.back());
    EXPECT_EQ(gCalls.end(), std::find(gCalls.begin(), gCalls.end(), 9)) << "the spare animation hook is never called";
}

TEST_F(PlayerLoopTest, AFrameStartedInsideAFrameLogsAndReturns)
{
    gPlayerLoopCallbacks.WindUpdate = &PumpFrameFromHook;
    PlayerLoop(true, true, nullptr);
    const auto nested = std::find(gCalls.begin(), gCalls.end(), 1000);
    ASSERT_NE(gCalls.end(), nested);
    // The nested call paces and runs the start-of-frame hooks, then stops at the guard.
    EXPECT_EQ(std::vector<int>({1000, 18, 17, 23}), std::vector<int>(nested, nested + 4));
    EXPECT_TRUE(Logged("has been called recursively"));
    // The outer frame cleared its guard: the next frame runs whole.
    gCalls.clear();
    gPlayerLoopCallbacks.WindUpdate = nullptr;
    PlayerLoop(true, true, nullptr);
    EXPECT_EQ(42, gCalls.back());
}
