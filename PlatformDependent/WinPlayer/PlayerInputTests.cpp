/*
 * Checks how window messages pass through the player's handler to the input manager and the event
 * queue, and that input can be started twice. The fixture starts input on the test window, puts
 * its own screen in place, then activates input. The tests steer the handler through the global
 * flags gPlayerRunning and gSplashShowing.
 */
#include "PlatformDependent/WinPlayer/PlayerInput.h"

#include "PlatformDependent/Win/Input/InputLayer.h"
#include "PlatformDependent/Win/Input/TestFixtures/InputLayerTestSupport.h"
#include "Runtime/Misc/PlayerState.h"

namespace
{
class PlayerInputTest : public InputLayerTest
{
protected:
    void SetUp() override
    {
        InputLayerTest::SetUp();
        StartPlayerInput(window);
        SetInputScreen(&screen);
        ActivateInput();
    }
    void TearDown() override
    {
        // Both flags are globals that outlive the fixture; left set, they would leak into the next
        // test.
        gPlayerRunning = false;
        gSplashShowing = false;
        StopPlayerInput();
        InputLayerTest::TearDown();
    }
};

TEST_F(PlayerInputTest, WhileThePlayerRunsMessagesReachTheInputLayerAndTheEventQueue)
{
    // Starts at -1 so that the later check for 0 shows the handler wrote it.
    LRESULT result = -1;
    EXPECT_FALSE(HandlePlayerInputMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5), result));
    EXPECT_FALSE(manager->GetKey(323)) << "the player is not running yet";
    EXPECT_EQ(GetInputEventQueue().GetEventCount(), 0);

    gPlayerRunning = true;
    EXPECT_FALSE(HandlePlayerInputMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5), result));
    EXPECT_TRUE(manager->GetKey(323));
    ASSERT_EQ(GetInputEventQueue().GetEventCount(), 1);
    EXPECT_EQ(GetInputEventQueue().GetEvent(0).type, InputEvent::kMouseDown);

    EXPECT_TRUE(HandlePlayerInputMessage(window, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0, result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(GetInputEventQueue().GetEventCount(), 2);

    // With the splash showing, the message is consumed but the queue stays at 2 events.
    gSplashShowing = true;
    EXPECT_TRUE(HandlePlayerInputMessage(window, WM_IME_STARTCOMPOSITION, 0, 0, result));
    EXPECT_EQ(GetInputEventQueue().GetEventCount(), 2);
}

TEST_F(PlayerInputTest, StartingAgainAttachesTheSameInputObject)
{
    WindowsInput* input = GetWindowsInput();
    ASSERT_NE(input, nullptr);
    StartPlayerInput(window);
    EXPECT_EQ(GetWindowsInput(), input);
    // One stop ends input despite two starts, so starts are not counted; TearDown then stops it
    // again.
    StopPlayerInput();
    EXPECT_FALSE(IsInputInitialized());
}
} // namespace
