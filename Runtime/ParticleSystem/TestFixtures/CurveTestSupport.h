#pragma once

// Curves built from (time, value, inSlope, outSlope) rows, for the particle curve tests.

#include "Runtime/Math/AnimationCurve.h"

#include <initializer_list>

struct CurveKeyRow
{
    float time, value, inSlope, outSlope;
};

inline AnimationCurve MakeCurve(std::initializer_list<CurveKeyRow> rows)
{
    AnimationCurve curve;
    for (const CurveKeyRow& row : rows)
    {
        AnimationCurve::Keyframe key(row.time, row.value);
        key.inSlope = row.inSlope;
        key.outSlope = row.outSlope;
        curve.AddKeyBackFast(key);
    }
    curve.InvalidateCache();
    return curve;
}
