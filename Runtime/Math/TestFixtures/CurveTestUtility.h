#pragma once

#include "Runtime/Math/AnimationCurve.h"

#include <initializer_list>
#include <vector>

// Building and reading float curves in tests.

// key with the given slopes
inline KeyframeTpl<float> MakeKey(float time, float value, float inSlope, float outSlope)
{
    KeyframeTpl<float> key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

// curve of the keys as given, with the stored infinity modes
inline AnimationCurve MakeCurve(std::initializer_list<KeyframeTpl<float>> keys, int preMode = kInfinityClamp, int postMode = kInfinityClamp)
{
    AnimationCurve curve;
    curve.Assign(keys.begin(), keys.end());
    curve.SetPreInfinityInternal(preMode);
    curve.SetPostInfinityInternal(postMode);
    return curve;
}

// the key times in order
inline std::vector<float> KeyTimes(const AnimationCurve& curve)
{
    std::vector<float> times;
    for (const KeyframeTpl<float>& key : curve)
        times.push_back(key.time);
    return times;
}
