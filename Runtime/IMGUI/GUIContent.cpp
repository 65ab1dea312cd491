/*
 * Compares before it allocates, so giving a text the units it already holds leaves its buffer in
 * place.
 */
#include "Runtime/IMGUI/GUIContent.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <cstring>

void AssignGUIText(UTF16String& target, const char16_t* units, int32_t length)
{
    // Lengths are compared first, which keeps memcmp within both buffers; at length 0 the units
    // may be null.
    if (length == target.GetLength() && (length == 0 || std::memcmp(units, target.GetText(), size_t(length) * sizeof(char16_t)) == 0))
        return;
    if (length <= 0)
    {
        target.TakeOverPointer(nullptr, 0);
        return;
    }
    char16_t* copy = static_cast<char16_t*>(malloc_internal(size_t(length) * sizeof(char16_t), 16, kMemUTF16String, 0, __FILE__, __LINE__));
    std::memcpy(copy, units, size_t(length) * sizeof(char16_t));
    target.TakeOverPointer(copy, length);
}
