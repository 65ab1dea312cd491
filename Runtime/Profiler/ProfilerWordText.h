#pragma once

// Texts in the profiler's word replies: the bytes, a zero byte, and zeros up to the next whole
// word.

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

void WriteProfilerWordText(dynamic_array<uint32_t>& words, const char* text);
