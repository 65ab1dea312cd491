#include "PlatformDependent/Win/Input/WindowInputEvents.h"

#include "External/Win32/Window.h"
#include "PlatformDependent/Win/Input/VirtualKeyTable.h"

#include <gtest/gtest.h>

namespace
{
const LPARAM kUp = static_cast<LPARAM>(0x80000000u);

class WindowInputEventsTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeVirtualKeyTable(); }
    void TearDown() override
    {
        for (int key : { VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN, VK_CAPITAL })
            SetKeyDown(key, false);
    }

    InputEvent Make(UINT message, WPARAM wParam, LPARAM lParam, Vector2f mouse = Vector2f(10.0f, 20.0f))
    {
        return MakeWindowInputEvent(message, wParam, lParam, mouse, 100.0f, m_Last);
    }

    Vector2f m_Last = Vector2f(0.0f, 0.0f);
};

TEST_F(WindowInputEventsTest, KeyAndCharacterMessagesGiveKeyEvents)
{
    const struct
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        int type;
        int keyCode;
        int character;
        int modifiers;
    } cases[] = {
        { WM_KEYDOWN, 'A', 0, InputEvent::kKeyDown, 97, 0, 0 },
        { WM_SYSKEYDOWN, '7', 0, InputEvent::kKeyDown, 55, 0, 0 },
        { WM_KEYUP, VK_PRIOR, kUp, InputEvent::kKeyUp, 280, 0, 0x40 },
        { WM_SYSKEYUP, VK_HELP, kUp, InputEvent::kIgnore, 0, 0, 0x40 },
        { WM_KEYDOWN, VK_F1, 0, InputEvent::kKeyDown, 282, 0, 0x40 },
        { WM_KEYDOWN, VK_BACK, 0, InputEvent::kKeyDown, 8, 0, 0x40 },
        { WM_KEYDOWN, VK_RETURN, 0, InputEvent::kKeyDown, 13, 0, 0 },
        { WM_KEYDOWN, VK_OEM_1, 0, InputEvent::kKeyDown, 59, 0, 0 },
        { WM_KEYDOWN, VK_CONTROL, 0, InputEvent::kKeyDown, 306, 0, 0x40 },
        { WM_KEYDOWN, VK_CONTROL, KF_EXTENDED_BIT, InputEvent::kKeyDown, 305, 0, 0x40 },
        { WM_KEYDOWN, VK_MENU, KF_EXTENDED_BIT, InputEvent::kKeyDown, 307, 0, 0x40 },
        { WM_KEYDOWN, VK_SHIFT, 0, InputEvent::kIgnore, 0, 0, 0 },
        { WM_CHAR, 'a', 1, InputEvent::kKeyDown, 0, 'a', 0 },
        { WM_CHAR, 13, 1, InputEvent::kKeyDown, 0, 10, 0 },
        { WM_CHAR, 9, 1, InputEvent::kKeyDown, 0, 9, 0 },
        { WM_CHAR, 0xD83D, 1, InputEvent::kKeyDown, 0, 0xD83D, 0 },
        { WM_CHAR, 0x7F, 1, InputEvent::kIgnore, 0, 0x7F, 0 },
        { WM_CHAR, 8, 1, InputEvent::kIgnore, 0, 8, 0 },
        { WM_CHAR, 'a', kUp, InputEvent::kIgnore, 0, 0, 0 },
        { WM_XBUTTONDOWN, 0, 0, InputEvent::kIgnore, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const InputEvent event = Make(c.message, c.wParam, c.lParam);
        EXPECT_EQ(event.type, c.type) << c.message << " " << c.wParam;
        EXPECT_EQ(event.keyCode, c.keyCode) << c.message << " " << c.wParam;
        EXPECT_EQ(event.character, c.character) << c.message << " " << c.wParam;
        if (event.type != InputEvent::kIgnore || c.message != WM_CHAR)
        {
            EXPECT_EQ(event.modifiers, c.modifiers) << c.message << " " << c.wParam;
        }
        EXPECT_EQ(event.pressure, 0.0f);
    }
}

TEST_F(WindowInputEventsTest, ModifiersComeFromTheKeysHeld)
{
    const struct { int key; int modifier; } cases[] = {
        { VK_SHIFT, 0x01 }, { VK_CONTROL, 0x02 }, { VK_MENU, 0x04 }, { VK_LWIN, 0x08 }, { VK_RWIN, 0x08 }, { VK_CAPITAL, 0x20 },
    };
    for (const auto& c : cases)
    {
        SetKeyDown(c.key, true);
        EXPECT_EQ(Make(WM_KEYDOWN, 'A', 0).modifiers, c.modifier) << c.key;
        EXPECT_EQ(Make(WM_LBUTTONDOWN, 0, 0, Vector2f(static_cast<float>(c.key), 0.0f)).modifiers, c.modifier) << c.key;
        SetKeyDown(c.key, false);
    }
}

TEST_F(WindowInputEventsTest, MouseEventsCarryTheirMotionSinceTheLastMouseEvent)
{
    InputEvent event = Make(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(event.type, InputEvent::kMouseDown);
    EXPECT_EQ(event.clickCount, 1);
    EXPECT_EQ(event.mousePosition, Vector2f(10.0f, 80.0f));     // y from the top
    EXPECT_EQ(event.delta, Vector2f(10.0f, 80.0f));
    EXPECT_EQ(event.pressure, 1.0f);

    // No motion: nothing to queue.
    EXPECT_EQ(Make(WM_MOUSEMOVE, 0, 0).type, InputEvent::kIgnore);

    event = Make(WM_MOUSEMOVE, MK_LBUTTON, 0, Vector2f(13.0f, 16.0f));
    EXPECT_EQ(event.type, InputEvent::kMouseDrag);
    EXPECT_EQ(event.button, 0);
    EXPECT_EQ(event.delta, Vector2f(3.0f, 4.0f));

    event = Make(WM_MOUSEMOVE, MK_RBUTTON | MK_MBUTTON, 0, Vector2f(14.0f, 16.0f));
    EXPECT_EQ(event.type, InputEvent::kMouseDrag);
    EXPECT_EQ(event.button, 3);

    event = Make(WM_MOUSEMOVE, 0, 0, Vector2f(15.0f, 16.0f));
    EXPECT_EQ(event.type, InputEvent::kMouseMove);

    const struct { UINT message; int type; int button; int clicks; } buttons[] = {
        { WM_LBUTTONUP, 1, 0, 1 }, { WM_LBUTTONDBLCLK, 0, 0, 2 }, { WM_RBUTTONDOWN, 0, 1, 1 }, { WM_RBUTTONUP, 1, 1, 1 },
        { WM_RBUTTONDBLCLK, 0, 1, 2 }, { WM_MBUTTONDOWN, 0, 2, 1 }, { WM_MBUTTONUP, 1, 2, 1 }, { WM_MBUTTONDBLCLK, 0, 2, 2 },
    };
    for (const auto& c : buttons)
    {
        event = Make(c.message, 0, 0, Vector2f(15.0f, 16.0f));
        EXPECT_EQ(event.type, c.type) << c.message;
        EXPECT_EQ(event.button, c.button) << c.message;
        EXPECT_EQ(event.clickCount, c.clicks) << c.message;
        EXPECT_EQ(event.delta, Vector2f(0.0f, 0.0f)) << c.message;
    }
}

TEST_F(WindowInputEventsTest, WheelNotchesScrollThreeStepsAndLeaveTheMotionReference)
{
    InputEvent event = Make(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0, Vector2f(50.0f, 50.0f));
    EXPECT_EQ(event.type, InputEvent::kScrollWheel);
    EXPECT_EQ(event.delta, Vector2f(0.0f, -3.0f));
    EXPECT_EQ(event.pressure, 1.0f);
    event = Make(WM_MOUSEHWHEEL, MAKEWPARAM(0, 120), 0, Vector2f(50.0f, 50.0f));
    EXPECT_EQ(event.delta, Vector2f(3.0f, 0.0f));
    event = Make(WM_MOUSEWHEEL, MAKEWPARAM(0, -60), 0);
    EXPECT_EQ(event.delta, Vector2f(0.0f, 1.5f));
    EXPECT_EQ(m_Last, Vector2f(0.0f, 0.0f));
}
} // namespace
