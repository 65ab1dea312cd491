/*
 * Checks the blink-rate conversion against a table of ordinary and special times, then against the
 * platform's own time.
 */
#include "Runtime/IMGUI/GUICursorBlink.h"

#include <gtest/gtest.h>

namespace
{
TEST(GUICursorBlink, FlashSpeedIsBlinksASecondWithoutDividingByZero)
{
    const struct
    {
        uint32_t milliseconds;
        float expected;
    } cases[] = {
        {530, 1000.0f / 530.0f},
        {250, 4.0f},
        {0, 1000.0f / 530.0f},          // a failed query: the default
        {kCaretBlinkNever, 0.0f},       // blinking is off
        {1, 1000.0f},
    };
    // Streaming the time into the message tells which row failed.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.expected, CursorFlashSpeed(c.milliseconds)) << c.milliseconds;
    EXPECT_FLOAT_EQ(1000.0f / 530.0f, CursorFlashSpeed(GetCaretBlinkTimeMilliseconds()));
}
} // namespace
