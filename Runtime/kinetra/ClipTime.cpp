/*
 * Turns a normalised time into a clip time, a position and a loop count, keeping no state between
 * calls.
 */
#include "Runtime/kinetra/ClipTime.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
float ComputeClipTime(float t, float start, float stop, float cycleOffset, bool loop, float speed, bool wrapNegative,
                      float& normalised, float& loopCount)
{
    const bool reverse = std::signbit(speed);
    const float x = float(double(t) + double(cycleOffset));
    float whole;
    const float fraction = std::modf(x, &whole);
    loopCount = whole;
    // Unlike the loop count, the clamped position ignores the cycle offset: 0.25 with offset 0.5
    // stays 0.25.
    float v = loop ? fraction : std::clamp(t, 0.0f, 1.0f);
    if (loop && wrapNegative)
        v += 1.0f;
    if (reverse)
        v = 1.0f - v;
    normalised = v;
    return float(double(start) + (double(stop) - double(start)) * double(v));
}
}
