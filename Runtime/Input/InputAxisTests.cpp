#include "Runtime/Input/InputAxis.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"

namespace
{
class InputAxisTest : public ManagerFixture<InputManager>
{
protected:
    const int kRight = KeyNameToKeyCode(TolvaStr("right"));
    const int kLeft = KeyNameToKeyCode(TolvaStr("left"));

    // Holds the keys for one frame of dt seconds, then clears the frame's marks.
    void Frame(InputAxis& axis, float dt)
    {
        axis.Update(*manager, dt);
        manager->ClearPerFrameState();
    }
};

TEST_F(InputAxisTest, AKeyAxisRampsBySensitivityAndSnapsThroughZero)
{
    InputAxis axis(TolvaStr("Horizontal"));
    axis.MakeKeyAxis(kRight, kLeft, 0, 0);
    manager->SetKeyState(kRight, true);
    Frame(axis, 0.1f);
    EXPECT_NEAR(0.3f, axis.GetValue(), 1e-6);
    EXPECT_EQ(1.0f, axis.GetValueRaw());
    for (int i = 0; i < 10; ++i)
        Frame(axis, 0.1f);
    EXPECT_EQ(1.0f, axis.GetValue()) << "limited to 1";

    manager->SetKeyState(kRight, false);
    manager->SetKeyState(kLeft, true);
    Frame(axis, 0.1f);
    EXPECT_EQ(0.0f, axis.GetValue()) << "snap jumps to 0 first";
    Frame(axis, 0.1f);
    EXPECT_NEAR(-0.3f, axis.GetValue(), 1e-6);
    EXPECT_EQ(-1.0f, axis.GetValueRaw());
}

TEST_F(InputAxisTest, WithoutSnapGravityHelpsTheValueBackAcrossZero)
{
    InputAxis axis(TolvaStr("Soft"));
    axis.MakeKeyAxis(kRight, kLeft, 0, 0);
    axis.snap = false;
    manager->SetKeyState(kLeft, true);
    Frame(axis, 0.1f);
    manager->SetKeyState(kLeft, false);
    manager->SetKeyState(kRight, true);
    Frame(axis, 0.05f);
    // -0.3 + 3 * 0.05 = -0.15, still below 0, so gravity adds 3 * 0.05 more.
    EXPECT_NEAR(0.0f, axis.GetValue(), 1e-6);
}

TEST_F(InputAxisTest, BothKeysFreezeTheValueAndReportNoDirection)
{
    InputAxis axis(TolvaStr("Horizontal"));
    axis.MakeKeyAxis(kRight, kLeft, 0, 0);
    manager->SetKeyState(kRight, true);
    Frame(axis, 0.1f);
    manager->SetKeyState(kLeft, true);
    Frame(axis, 0.1f);
    EXPECT_NEAR(0.3f, axis.GetValue(), 1e-6);
    EXPECT_EQ(0.0f, axis.GetValueRaw());
}

TEST_F(InputAxisTest, ReleasedKeysFallBackByGravityWithoutCrossingZero)
{
    InputAxis axis(TolvaStr("Horizontal"));
    axis.MakeKeyAxis(kRight, kLeft, 0, 0);
    manager->SetKeyState(kRight, true);
    Frame(axis, 0.2f);
    manager->SetKeyState(kRight, false);
    Frame(axis, 0.1f);
    EXPECT_NEAR(0.3f, axis.GetValue(), 1e-6);
    Frame(axis, 0.5f);
    EXPECT_EQ(0.0f, axis.GetValue());
}

TEST_F(InputAxisTest, AButtonAxisFollowsItsKeyWithinOneFrame)
{
    InputAxis axis(TolvaStr("Fire1"));
    axis.MakeButtonAxis(KeyNameToKeyCode(TolvaStr("mouse 0")), 0);
    manager->SetKeyState(323, true);
    Frame(axis, 1.0f / 60.0f);
    EXPECT_EQ(1.0f, axis.GetValue());
    manager->SetKeyState(323, false);
    Frame(axis, 1.0f / 60.0f);
    EXPECT_EQ(0.0f, axis.GetValue());
}

TEST_F(InputAxisTest, ATapWithinOneFrameStillMovesTheAxis)
{
    InputAxis axis(TolvaStr("Jump"));
    axis.MakeButtonAxis(32, 0);
    manager->SetKeyState(32, true);
    manager->SetKeyState(32, false);
    Frame(axis, 0.01f);
    EXPECT_EQ(1.0f, axis.GetValue());
}

TEST_F(InputAxisTest, JoystickAxesApplyTheDeadZone)
{
    InputAxis axis(TolvaStr("Stick"));
    axis.MakeJoystickAxis(2);
    axis.joyNum = 3;
    const struct { float raw, value; } cases[] = {{0.1f, 0.0f}, {0.595f, 0.5f}, {-1.0f, -1.0f}, {-0.595f, -0.5f}, {2.0f, 1.0f}};
    for (const auto& c : cases)
    {
        manager->SetJoystickPosition(3, 2, c.raw);
        axis.Update(*manager, 0.02f);
        EXPECT_NEAR(c.value, axis.GetValue(), 1e-6) << c.raw;
        EXPECT_EQ(c.value == 0.0f ? axis.GetValue() : axis.GetValue(), axis.GetValueRaw()) << "raw reads the value for joystick axes";
    }
    axis.joyNum = 40;
    axis.Update(*manager, 0.02f);
    EXPECT_EQ(0.0f, axis.GetValue()) << "a row outside the table reads 0";
}

TEST_F(InputAxisTest, MouseAxesScaleTheirDelta)
{
    manager->SetMouseDelta(Vector2f(10.0f, -20.0f));
    manager->SetMouseScrollDelta(Vector2f(3.0f, 5.0f));
    const struct { int number; float value; } cases[] = {{0, 1.0f}, {1, -2.0f}, {2, 0.5f}, {3, 0.3f}, {5, 0.5f}};
    for (const auto& c : cases)
    {
        InputAxis axis(TolvaStr("Mouse"));
        axis.MakeMouseAxis(c.number);
        axis.Update(*manager, 0.02f);
        EXPECT_NEAR(c.value, axis.GetValue(), 1e-6) << c.number;
    }
}

TEST_F(InputAxisTest, InvertedAxesStoreTheirValueNegated)
{
    InputAxis axis(TolvaStr("Horizontal"));
    axis.MakeKeyAxis(kRight, kLeft, 0, 0);
    axis.invert = true;
    manager->SetKeyState(kRight, true);
    Frame(axis, 0.1f);
    EXPECT_NEAR(-0.3f, axis.GetValue(), 1e-6);
    EXPECT_EQ(-1.0f, axis.GetValueRaw());
    Frame(axis, 0.1f);
    EXPECT_NEAR(-0.6f, axis.GetValue(), 1e-6) << "the next update continues from the un-negated value";
}

TEST_F(InputAxisTest, DescriptiveNamesMarkTheSides)
{
    InputAxis axis(TolvaStr("Fire1"));
    axis.negativeButton = 5;
    EXPECT_EQ("Fire1 (+)", axis.GetDescriptiveName(false));
    EXPECT_EQ("Fire1 (-)", axis.GetDescriptiveName(true));
    axis.descriptiveName = "Shoot";
    EXPECT_EQ("Shoot (+)", axis.GetDescriptiveName(false));
    EXPECT_EQ("Shoot (-)", axis.GetDescriptiveName(true));
    axis.descriptiveNegativeName = "Hold";
    EXPECT_EQ("Shoot", axis.GetDescriptiveName(false));
    EXPECT_EQ("Hold", axis.GetDescriptiveName(true));
    axis.negativeButton = 0;
    axis.descriptiveName.clear();
    EXPECT_EQ("Fire1", axis.GetDescriptiveName(false));
}

TEST_F(InputAxisTest, ANamedAxisStartsWithTheDefaults)
{
    const InputAxis axis(TolvaStr("New"));
    EXPECT_EQ(0.0f, axis.gravity);
    EXPECT_EQ(0.001f, axis.dead);
    EXPECT_EQ(0.1f, axis.sensitivity);
    EXPECT_FALSE(axis.snap || axis.invert);
    EXPECT_EQ(0, axis.GetType());
    EXPECT_EQ(0, axis.positiveButton + axis.negativeButton + axis.altPositiveButton + axis.altNegativeButton);
}
}
