#include "Runtime/Profiler/ProfilerWordText.h"

#include <cstring>

void WriteProfilerWordText(dynamic_array<uint32_t>& words, const char* text)
{
    const size_t length = std::strlen(text);
    const size_t first = words.size();
    words.resize_initialized(first + length / 4 + 1, 0);
    std::memcpy(words.data() + first, text, length);
}
