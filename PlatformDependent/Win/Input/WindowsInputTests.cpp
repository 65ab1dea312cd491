#include "PlatformDependent/Win/Input/WindowsInput.h"

#include "PlatformDependent/Win/Input/TestFixtures/InputLayerTestSupport.h"
#include "PlatformDependent/Win/Input/VirtualKeyTable.h"

namespace
{
const LPARAM kUp = static_cast<LPARAM>(0x80000000u);

class WindowsInputTest : public InputLayerTest
{
protected:
    void SetUp() override
    {
        InputLayerTest::SetUp();
        InitializeVirtualKeyTable();
        input.Initialize(window);
        input.SetActive(true);
    }
    void TearDown() override
    {
        SetKeyDown(VK_LSHIFT, false);
        SetKeyDown(VK_RSHIFT, false);
        InputLayerTest::TearDown();
    }

    // The keys the messages set down, delivered as one frame.
    std::vector<int> KeysDown(std::initializer_list<std::pair<WPARAM, LPARAM>> messages)
    {
        manager->ResetInputAxes();
        for (const auto& message : messages)
            input.ProcessKeyMessage(window, WM_KEYDOWN, message.first, message.second);
        EXPECT_TRUE(input.Update(false));
        std::vector<int> down;
        for (int key = 0; key < kKeyCodeCount; ++key)
        {
            if (manager->GetKeyDown(key))
                down.push_back(key);
        }
        manager->ClearPerFrameState();
        return down;
    }

    WindowsInput input{ 96.0f };
};

TEST_F(WindowsInputTest, KeyMessagesBecomeTheirKeysWithTheSpecialCases)
{
    const struct
    {
        WPARAM virtualKey;
        LPARAM lParam;
        std::vector<int> keys;
    } cases[] = {
        { 'A', 0, { 97 } },
        { VK_RETURN, 0, { 13 } },
        { VK_RETURN, KF_EXTENDED_BIT, { 271 } },                    // keypad enter
        { VK_CONTROL, 0, { 306 } },
        { VK_CONTROL, KF_EXTENDED_BIT, { 305 } },
        { VK_CONTROL, KF_ALTDOWN_BIT, { 306, 313 } },               // AltGr's left-control message
        { VK_MENU, 0, { 308 } },
        { VK_MENU, KF_EXTENDED_BIT, { 307, 313 } },                 // right Alt as AltGr
        { VK_SNAPSHOT, 0, { 317 } },
        { VK_LWIN, 0, { 310 } },
        { VK_RWIN, 0, { 309 } },
        { 0xFF, 0, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeysDown({ { c.virtualKey, c.lParam } }), c.keys) << c.virtualKey;
}

TEST_F(WindowsInputTest, ShiftReportsBothShiftKeysFromTheirOwnState)
{
    SetKeyDown(VK_LSHIFT, true);
    SetKeyDown(VK_RSHIFT, true);
    input.ProcessKeyMessage(window, WM_KEYDOWN, VK_SHIFT, 0);
    input.Update(false);
    EXPECT_TRUE(manager->GetKey(304));
    EXPECT_TRUE(manager->GetKey(303));
    manager->ClearPerFrameState();
    // Releasing the right one while the left is held leaves the left one down.
    SetKeyDown(VK_RSHIFT, false);
    input.ProcessKeyMessage(window, WM_KEYUP, VK_SHIFT, kUp);
    input.Update(false);
    EXPECT_TRUE(manager->GetKey(304));
    EXPECT_FALSE(manager->GetKey(303));
}

TEST_F(WindowsInputTest, ATextFieldEatsKeysAtDeliveryAndDiscardDropsThem)
{
    manager->SetTextFieldInput(true);
    input.ProcessKeyMessage(window, WM_KEYDOWN, 'A', 0);
    input.Update(false);
    EXPECT_FALSE(manager->GetKey(97));
    manager->SetTextFieldInput(false);
    input.Update(false);
    EXPECT_FALSE(manager->GetKey(97)) << "eaten keys are cleared, not delivered later";

    input.ProcessKeyMessage(window, WM_KEYDOWN, 'B', 0);
    input.Update(true);
    input.Update(false);
    EXPECT_FALSE(manager->GetKey(98));
}

TEST_F(WindowsInputTest, InactiveInputDeliversNothingAndReleasesEveryKey)
{
    input.ProcessKeyMessage(window, WM_KEYDOWN, 'A', 0);
    input.Update(false);
    manager->SetKeyState(323, true);
    ASSERT_TRUE(manager->GetKey(97));
    input.SetActive(false);
    manager->ClearPerFrameState();
    EXPECT_FALSE(manager->GetKey(97));
    EXPECT_FALSE(manager->GetKey(323));
    input.ProcessKeyMessage(window, WM_KEYDOWN, 'C', 0);
    input.Update(false);
    EXPECT_FALSE(manager->GetKey(99));
}

TEST_F(WindowsInputTest, ScreenPointsBecomeInputPositionsWithYUpAndClamped)
{
    screen.originX = 20;
    screen.originY = 10;
    screen.scaleX = 0.5f;
    screen.scaleY = 0.5f;
    screen.width = 180;
    screen.height = 140;
    const struct { int x, y; float expectedX, expectedY; } cases[] = {
        { 100 + 20, 50 + 10, 0.0f, 139.0f },        // the image's top-left pixel
        { 100 + 120, 50 + 110, 50.0f, 89.0f },
        { 100 + 400, 50 + 300, 180.0f, 0.0f },      // outside: clamped to the edges
        { 100 - 50, 50 - 50, 0.0f, 140.0f },
    };
    for (const auto& c : cases)
    {
        Vector2f position;
        ASSERT_TRUE(ScreenToInputPosition(window, c.x, c.y, position));
        EXPECT_FLOAT_EQ(position.x, c.expectedX) << c.x;
        EXPECT_FLOAT_EQ(position.y, c.expectedY) << c.y;
    }
    ShowWindow(window, SW_HIDE);
    Vector2f position;
    EXPECT_FALSE(ScreenToInputPosition(window, 150, 100, position));
    EXPECT_TRUE(s_Callbacks.empty());
}
} // namespace
