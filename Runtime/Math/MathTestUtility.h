#pragma once

#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

// Expects every component of actual within tolerance of expected (tests only).
inline void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}
