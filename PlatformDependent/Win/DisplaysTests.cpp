#include "PlatformDependent/Win/Displays.h"

#include "External/Win32/Monitors.h"
#include "External/Win32/TestFixtures/RecordingWindow.h"
#include "Runtime/Utilities/CommandLine.h"

#include <gtest/gtest.h>

namespace
{
MonitorRecord Monitor(const char* name, RECT bounds, bool primary)
{
    const MonitorMode desktop = { bounds.right - bounds.left, bounds.bottom - bounds.top, 60, 32 };
    return { name, bounds, { desktop }, desktop, primary };
}

// The system enumerates the primary monitor first; a second one lies to its left.
std::vector<MonitorRecord> PrimaryOnTheRight()
{
    return { Monitor("\\\\.\\DISPLAY1", { 0, 0, 1920, 1080 }, true),
             Monitor("\\\\.\\DISPLAY2", { -1280, 56, 0, 1080 }, false) };
}

class DisplaysTest : public RecordingWindowTest
{
protected:
    void Enumerate(const std::vector<MonitorRecord>& monitors, std::vector<const char*> arguments = {})
    {
        m_Arguments = { "player" };
        m_Arguments.insert(m_Arguments.end(), arguments.begin(), arguments.end());
        SetupArgv(static_cast<int>(m_Arguments.size()), m_Arguments.data());
        SetMonitorTable(&monitors);
        EnumerateDisplays();
    }
    void TearDown() override
    {
        SetMonitorTable(nullptr);
        static const char* const kNone[] = { "player" };
        SetupArgv(1, kNone);
        EnumerateDisplays();
        RecordingWindowTest::TearDown();
    }
    std::vector<const char*> m_Arguments;
};
}

TEST_F(DisplaysTest, DisplaysAreOrderedLeftToRightAndThePrimaryIsAtTheOrigin)
{
    Enumerate(PrimaryOnTheRight());
    ASSERT_EQ(GetDisplayCount(), 2);
    EXPECT_EQ(GetPrimaryDisplayIndex(), 1);
    const DisplayInfo* left = GetDisplayInfo(0);
    EXPECT_STREQ(left->deviceName, "\\\\.\\DISPLAY2");
    EXPECT_EQ(left->left, -1280);
    EXPECT_EQ(left->top, 56);
    EXPECT_EQ(left->nativeWidth, 1280);
    EXPECT_EQ(left->renderingHeight, 1024);
    EXPECT_EQ(left->displayIndex, 1);       // its place in the system's enumeration
    EXPECT_FALSE(left->first);
    EXPECT_TRUE(left->valid);
    EXPECT_FALSE(left->active);
    EXPECT_TRUE(GetDisplayInfo(1)->active);
    EXPECT_TRUE(GetDisplayInfo(1)->first);
    EXPECT_EQ(GetDisplayInfo(2), nullptr);
    EXPECT_TRUE(IsDisplayActive(0));
    EXPECT_TRUE(IsDisplayActive(1));
    EXPECT_FALSE(IsDisplayActive(2));
}

TEST_F(DisplaysTest, MultidisplayKeepsTheSystemOrder)
{
    Enumerate(PrimaryOnTheRight(), { "-multidisplay" });
    ASSERT_EQ(GetDisplayCount(), 2);
    EXPECT_EQ(GetPrimaryDisplayIndex(), 0);
    EXPECT_STREQ(GetDisplayInfo(0)->deviceName, "\\\\.\\DISPLAY1");
}

TEST_F(DisplaysTest, AtMostEightDisplaysAreKept)
{
    std::vector<MonitorRecord> monitors;
    for (int index = 0; index < 10; ++index)
        monitors.push_back(Monitor(("\\\\.\\DISPLAY" + std::to_string(index + 1)).c_str(), { index * 100, 0, index * 100 + 100, 100 }, index == 0));
    Enumerate(monitors);
    EXPECT_EQ(GetDisplayCount(), kMaxDisplays);
}

TEST_F(DisplaysTest, TheSelectedMonitorComesFromTheSwitchThenThePreferenceThenThePrimary)
{
    struct Case { std::vector<const char*> arguments; int preference; int expected; };
    const Case cases[] = {
        { {}, -1, 1 },                          // the primary display
        { {}, 0, 0 },
        { {}, 5, 1 },                           // clamped
        { { "-monitor", "2" }, 0, 1 },
        { { "-monitor", "9" }, 0, 1 },
        { { "-monitor", "0" }, 1, 0 },          // -1 clamps to 0
        { { "-monitor", "x" }, 1, 0 },          // not a number reads as 0
    };
    for (const Case& c : cases)
    {
        Enumerate(PrimaryOnTheRight(), c.arguments);
        EXPECT_EQ(GetSelectedMonitorIndex(c.preference), c.expected) << c.preference;
    }
    Enumerate(PrimaryOnTheRight(), { "-monitor", "1" });
    ClearMonitorOverride();
    EXPECT_EQ(GetSelectedMonitorIndex(1), 1);
    int index = 7;
    EXPECT_FALSE(GetMonitorOverride(index));
    EXPECT_EQ(index, 7);
}

TEST(RectIntersectsTest, EdgesTouchAndTheAnswerIsSymmetric)
{
    struct Case { RectInt a, b; bool intersects; };
    const Case cases[] = {
        { { 0, 0, 10, 10 }, { 10, 0, 5, 5 }, true },
        { { 0, 0, 10, 10 }, { 11, 0, 5, 5 }, false },
        { { 10, 5, 0, 0 }, { 0, 0, 10, 10 }, true },
        { { 0, 0, 10, 10 }, { 2, 2, 3, 3 }, true },
        { { 0, 0, 10, 10 }, { 0, -6, 5, 5 }, false },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(RectIntersects(c.a, c.b), c.intersects) << c.b.x << "," << c.b.y;
        EXPECT_EQ(RectIntersects(c.b, c.a), c.intersects) << c.b.x << "," << c.b.y;
    }
}

TEST_F(DisplaysTest, TheMonitorUnderAWindowIsTheOneWithTheLargestOverlap)
{
    Enumerate(PrimaryOnTheRight());
    EXPECT_EQ(GetMonitorUnderRect(RectInt(-300, 100, 400, 300)), 0);   // 300 + 300 against 100 + 300
    EXPECT_EQ(GetMonitorUnderRect(RectInt(-100, 100, 400, 300)), 1);
    EXPECT_EQ(GetMonitorUnderRect(RectInt(5000, 5000, 10, 10)), 0);
}

TEST_F(DisplaysTest, RelativeMouseCountsUpwardsAndOnlyOnActiveDisplays)
{
    Enumerate(PrimaryOnTheRight());
    // Display 0 (the left one, 1280 x 1024 at y 56): its bottom edge is 1024 - 56 = 968 up.
    int relativeX = -1, relativeY = -1;
    EXPECT_EQ(RelativeMouseAt(-1180, 56 + 1000, relativeX, relativeY), 0);
    EXPECT_EQ(relativeX, 100);
    EXPECT_EQ(relativeY, 24);
    relativeX = relativeY = -1;
    GetDisplayInfo(1)->active = 1;
    EXPECT_EQ(RelativeMouseAt(30, 1, relativeX, relativeY), 1);   // the top row
    EXPECT_EQ(relativeX, 30);
    EXPECT_EQ(relativeY, 1079);
    relativeX = relativeY = -1;
    EXPECT_EQ(RelativeMouseAt(9000, 0, relativeX, relativeY), 0);
    EXPECT_EQ(relativeX, -1);
}

TEST_F(DisplaysTest, SetDisplayParamsPlacesTheWindowAndReportsIt)
{
    Enumerate(PrimaryOnTheRight());
    DisplayInfo* display = GetDisplayInfo(1);
    EXPECT_FALSE(SetDisplayParams(1, 800, 600, 10, 20));    // no window yet
    EXPECT_EQ(display->renderingWidth, 1920);
    display->window = Make(WS_POPUP);
    ASSERT_TRUE(SetDisplayParams(1, 4000, 600, 10, 20));
    EXPECT_EQ(display->renderingWidth, 1920);
    EXPECT_EQ(display->renderingHeight, 600);
    EXPECT_EQ(display->windowX, 10);
    EXPECT_EQ(display->windowY, 20);
    RECT rect = {};
    GetWindowRect(display->window, &rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.bottom - rect.top, 600);
    EXPECT_TRUE(IsWindowVisible(display->window));
    EXPECT_TRUE(SetDisplayParams(1, 0, 0, 0, 0));
    EXPECT_EQ(display->renderingHeight, 600);
    EXPECT_FALSE(SetDisplayParams(2, 100, 100, 0, 0));
    int width = 0, height = 0;
    GetDisplayRenderingSize(1, width, height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 600);
}
