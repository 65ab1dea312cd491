#pragma once

#include "Runtime/kinetra/Float4.h"

#include <gtest/gtest.h>

#include <cmath>

// Tolerance comparisons of vectors and transforms, and rotations about the axes, for tests.
namespace kinetra_test
{
const float kPoseTolerance = 1e-5f;

inline void ExpectNear3(const kinetra::float4& expected, const kinetra::float4& actual, float tolerance = kPoseTolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}
inline void ExpectNear4(const kinetra::float4& expected, const kinetra::float4& actual, float tolerance = kPoseTolerance)
{
    ExpectNear3(expected, actual, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}
// Translations and scales by x, y, z; rotations by all four lanes.
inline void ExpectXformNear(const kinetra::xform& expected, const kinetra::xform& actual, float tolerance = kPoseTolerance)
{
    ExpectNear3(expected.t, actual.t, tolerance);
    ExpectNear4(expected.q, actual.q, tolerance);
    ExpectNear3(expected.s, actual.s, tolerance);
}
inline kinetra::float4 AboutX(float angle) { return kinetra::float4(std::sin(0.5f * angle), 0.0f, 0.0f, std::cos(0.5f * angle)); }
inline kinetra::float4 AboutY(float angle) { return kinetra::float4(0.0f, std::sin(0.5f * angle), 0.0f, std::cos(0.5f * angle)); }
}
