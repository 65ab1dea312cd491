#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>
#include <cstdint>

// Reads text up to a zero byte (or the end) into text and steps over the terminator; never
// reads at or past end.
void   ReadZeroTerminatedString(TolvaStr& text, const uint8_t*& cursor, const uint8_t* end);
// The number of characters before the first '.' (or the end).
size_t LengthBeforeDot(const char* text);
