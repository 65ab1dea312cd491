#pragma once

// How fast a text field's cursor blinks, from the system's caret blink time.

#include <cstdint>

// The system's caret blink time in milliseconds: 530, the usual default, on this platform.
uint32_t GetCaretBlinkTimeMilliseconds();

// A blink time that never ends (all bits set) means no blinking.
enum : uint32_t { kCaretBlinkNever = 0xFFFFFFFFu, kCaretBlinkDefault = 530 };

// Blinks a second, 1000 / blink time: a time of 0 (what a failed query gives) counts as the
// default, kCaretBlinkNever gives 0.
float CursorFlashSpeed(uint32_t blinkMilliseconds);
