/*
 * Converts a caret blink time to a flash rate.
 */
#include "Runtime/IMGUI/GUICursorBlink.h"

uint32_t GetCaretBlinkTimeMilliseconds()
{
    return kCaretBlinkDefault;
}

float CursorFlashSpeed(uint32_t blinkMilliseconds)
{
    // 1000 / 4294967295 would be tiny, but not zero.
    if (blinkMilliseconds == kCaretBlinkNever)
        return 0.0f;
    if (blinkMilliseconds == 0)
        blinkMilliseconds = kCaretBlinkDefault;
    return 1000.0f / static_cast<float>(blinkMilliseconds);
}
