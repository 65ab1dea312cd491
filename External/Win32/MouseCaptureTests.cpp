/*
 * Moves the capture between two recording windows and checks that the loser gets
 * WM_CAPTURECHANGED, with the new window in lParam or 0 after a release.
 */
#include "External/Win32/MouseCapture.h"

#include "External/Win32/TestFixtures/RecordingWindow.h"

namespace
{
class MouseCaptureTest : public RecordingWindowTest
{
};

TEST_F(MouseCaptureTest, TheWindowThatLosesTheCaptureIsTold)
{
    HWND first = Make();
    HWND second = Make();
    EXPECT_EQ(SetCapture(first), nullptr);
    EXPECT_EQ(GetCapture(), first);
    EXPECT_EQ(SetCapture(second), first);
    std::vector<Received> changes = ReceivedOf(WM_CAPTURECHANGED);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].window, first);
    EXPECT_EQ(changes[0].lParam, reinterpret_cast<LPARAM>(second));
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    changes = ReceivedOf(WM_CAPTURECHANGED);
    // The recording still holds the first message, so the release makes two.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].window, second);
    EXPECT_EQ(changes[1].lParam, 0);
}
} // namespace
