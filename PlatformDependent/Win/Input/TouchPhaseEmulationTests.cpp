#include "PlatformDependent/Win/Input/TouchPhaseEmulation.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const int64_t kMs = 1000;   // ticks per second of the Windows layer's time stamps

class TouchPhaseEmulationTest : public LogCapture
{
protected:
    std::vector<Touch> Active(const TouchPhaseEmulation& touches)
    {
        std::vector<Touch> active(static_cast<size_t>(touches.GetActiveTouchCount()));
        for (size_t i = 0; i < active.size(); ++i)
            EXPECT_TRUE(touches.GetTouch(static_cast<int>(i), active[i]));
        return active;
    }

    // One frame with a tap (down and up) of the contact at the time.
    int Tap(TouchPhaseEmulation& touches, int contact, int64_t timeMs, float x = 100.0f, float y = 100.0f)
    {
        touches.PreprocessTouches();
        touches.AddTouchEvent(contact, x, y, kTouchBegan, timeMs, kMs);
        touches.PostprocessTouches();
        Touch touch = {};
        EXPECT_TRUE(touches.GetTouch(0, touch));
        touches.PreprocessTouches();
        touches.AddTouchEvent(contact, x, y, kTouchEnded, timeMs + 50, kMs);
        touches.PostprocessTouches();
        return touch.tapCount;
    }
};

TEST_F(TouchPhaseEmulationTest, QuickTapsAtOneSpotCountUpAndALateTapStartsAgain)
{
    TouchPhaseEmulation touches(96.0f, false);
    EXPECT_EQ(Tap(touches, 7, 0), 1);
    EXPECT_EQ(Tap(touches, 7, 250), 2);
    EXPECT_EQ(Tap(touches, 7, 800), 1);
    // Far away: a new series.
    EXPECT_EQ(Tap(touches, 7, 900, 400.0f, 400.0f), 1);
    EXPECT_TRUE(s_Callbacks.empty());
}

TEST_F(TouchPhaseEmulationTest, ATouchThatBeginsAndEndsBetweenFramesEndsInTheNextFrame)
{
    TouchPhaseEmulation touches(96.0f, false);
    touches.PreprocessTouches();
    touches.AddTouchEvent(3, 10.0f, 20.0f, kTouchBegan, 1000, kMs);
    touches.AddTouchEvent(3, 10.0f, 20.0f, kTouchEnded, 1010, kMs);
    touches.PostprocessTouches();
    std::vector<Touch> active = Active(touches);
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].phase, kTouchBegan);
    EXPECT_EQ(active[0].id, 0);
    EXPECT_EQ(touches.GetDownTouchCount(), 1);

    touches.PreprocessTouches();
    active = Active(touches);
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].phase, kTouchEnded);
    EXPECT_EQ(touches.GetDownTouchCount(), 0);

    touches.PreprocessTouches();
    EXPECT_EQ(touches.GetActiveTouchCount(), 0);
}

TEST_F(TouchPhaseEmulationTest, MovesBeginAfterHalfAPixelAndCarryTheirDeltas)
{
    TouchPhaseEmulation touches(96.0f, false);
    touches.PreprocessTouches();
    touches.AddTouchEvent(1, 10.0f, 10.0f, kTouchBegan, 100, kMs);
    touches.PreprocessTouches();
    touches.AddTouchEvent(1, 10.2f, 10.0f, kTouchMoved, 120, kMs);
    Touch touch = {};
    ASSERT_TRUE(touches.GetTouch(0, touch));
    EXPECT_EQ(touch.phase, kTouchStationary);
    touches.PreprocessTouches();
    touches.AddTouchEvent(1, 13.2f, 14.0f, kTouchMoved, 150, kMs);
    ASSERT_TRUE(touches.GetTouch(0, touch));
    EXPECT_EQ(touch.phase, kTouchMoved);
    EXPECT_NEAR(touch.deltaPos.x, 3.0f, 1e-5f);
    EXPECT_NEAR(touch.deltaPos.y, 4.0f, 1e-5f);
    EXPECT_NEAR(touch.deltaTime, 0.03f, 1e-6f);
    EXPECT_EQ(touch.rawPos, Vector2f(10.0f, 10.0f));
    touches.PreprocessTouches();
    ASSERT_TRUE(touches.GetTouch(0, touch));
    EXPECT_EQ(touch.phase, kTouchStationary);
    EXPECT_EQ(touch.deltaPos, Vector2f(0.0f, 0.0f));
}

TEST_F(TouchPhaseEmulationTest, WithoutMultiTouchASecondFingerIsIgnoredWhileTheFirstIsDown)
{
    TouchPhaseEmulation touches(96.0f, false);
    touches.SetMultiTouchEnabled(false);
    touches.PreprocessTouches();
    touches.AddTouchEvent(1, 10.0f, 10.0f, kTouchBegan, 100, kMs);
    touches.AddTouchEvent(2, 50.0f, 50.0f, kTouchBegan, 100, kMs);
    EXPECT_EQ(touches.GetActiveTouchCount(), 1);

    TouchPhaseEmulation singleOnly(96.0f, true);
    EXPECT_FALSE(singleOnly.IsMultiTouchEnabled());
    singleOnly.SetMultiTouchEnabled(true);
    EXPECT_FALSE(singleOnly.IsMultiTouchEnabled());
}

TEST_F(TouchPhaseEmulationTest, FingerIdsAreTheLowestFreeOnes)
{
    TouchPhaseEmulation touches(96.0f, false);
    touches.PreprocessTouches();
    touches.AddTouchEvent(11, 10.0f, 10.0f, kTouchBegan, 0, kMs);
    touches.AddTouchEvent(12, 90.0f, 10.0f, kTouchBegan, 0, kMs);
    touches.PreprocessTouches();
    touches.AddTouchEvent(11, 10.0f, 10.0f, kTouchEnded, 10, kMs);
    // Long after: the ended touch expires and its finger id is free for the next contact.
    touches.PreprocessTouches();
    touches.AddTouchEvent(13, 50.0f, 50.0f, kTouchBegan, 2000, kMs);
    std::vector<Touch> active = Active(touches);
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0].id, 0);
    EXPECT_EQ(active[0].pos, Vector2f(50.0f, 50.0f));
    EXPECT_EQ(active[1].id, 1);
    EXPECT_EQ(active[1].pos, Vector2f(90.0f, 10.0f));
}

TEST_F(TouchPhaseEmulationTest, EventsOfUnknownContactsAndAFullTableAreIgnored)
{
    TouchPhaseEmulation touches(96.0f, false);
    touches.PreprocessTouches();
    touches.AddTouchEvent(5, 1.0f, 1.0f, kTouchMoved, 0, kMs);
    touches.AddTouchEvent(5, 1.0f, 1.0f, kTouchEnded, 0, kMs);
    EXPECT_EQ(touches.GetActiveTouchCount(), 0);
    for (int contact = 0; contact < 33; ++contact)
        touches.AddTouchEvent(100 + contact, static_cast<float>(contact * 40), 0.0f, kTouchBegan, 0, kMs);
    EXPECT_EQ(touches.GetActiveTouchCount(), 32);
}

TEST_F(TouchPhaseEmulationTest, ACancelEndsEveryOtherTouchInTheNextFrame)
{
    TouchPhaseEmulation touches(96.0f, false);
    touches.PreprocessTouches();
    touches.AddTouchEvent(1, 10.0f, 10.0f, kTouchBegan, 0, kMs);
    touches.AddTouchEvent(2, 90.0f, 10.0f, kTouchBegan, 0, kMs);
    touches.PreprocessTouches();
    touches.AddTouchEvent(1, 10.0f, 10.0f, kTouchCanceled, 10, kMs);
    std::vector<Touch> active = Active(touches);
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0].phase, kTouchCanceled);
    EXPECT_EQ(active[1].phase, kTouchStationary);
    touches.PreprocessTouches();
    active = Active(touches);
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].phase, kTouchCanceled);
    EXPECT_EQ(touches.GetDownTouchCount(), 0);
}
} // namespace
