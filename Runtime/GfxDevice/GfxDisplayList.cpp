/*
 * Clears the kind's full size, then for a matrix sets the 4x4 diagonal, floats 0, 5, 10 and 15, to
 * one.
 */
#include "Runtime/GfxDevice/GfxDisplayList.h"

#include <cstring>

void GetAbsentDisplayListValue(DisplayListValueKind kind, void* value)
{
    std::memset(value, 0, kDisplayListValueSizes[kind]);
    if (kind != kDisplayListMatrix)
        return;
    float* matrix = static_cast<float*>(value);
    matrix[0] = matrix[5] = matrix[10] = matrix[15] = 1.0f;
}
