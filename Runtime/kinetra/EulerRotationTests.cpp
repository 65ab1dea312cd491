#include "Runtime/kinetra/EulerRotation.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/TestFixtures/PoseExpectations.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
const float kPi = 3.14159265f;

// The products of the axis rotations by 0.3, -0.5 and 1.1 radians about x, y and z in each
// order's sequence, from python3 with exact sines (qmul of ax(k) . ax(j) . ax(i)).
TEST(EulerRotation, ToQuatMultipliesTheAxisRotationsInEachOrder)
{
    const float4 expected[kEulerOrderCount] = {
        float4(0.25130195f, -0.13286839f, 0.53227058f, 0.79742169f),
        float4(-0.00442370f, -0.13286839f, 0.53227058f, 0.83607084f),
        float4(0.25130195f, -0.28423073f, 0.46923221f, 0.79742169f),
        float4(0.25130195f, -0.13286839f, 0.46923221f, 0.83607084f),
        float4(-0.00442370f, -0.28423073f, 0.53227058f, 0.79742169f),
        float4(-0.00442370f, -0.28423073f, 0.46923221f, 0.83607084f),
    };
    for (int order = 0; order < kEulerOrderCount; ++order)
    {
        SCOPED_TRACE(order);
        ExpectNear4(expected[order], EulerToQuat(order, float4(0.3f, -0.5f, 1.1f, 0.0f)), 1.5e-3f);   // three factors of 0.0004
    }
}

TEST(EulerRotation, RoundTripsEveryOrderAwayFromGimbalLock)
{
    // Middle angles (y of each row) strictly inside (-pi/2, pi/2), the others in (-pi, pi]; within the
    // approximations' error (arctangent 0.0055, arcsine 0.001, sine 0.0004 radians).
    const float4 angles[] = {
        float4(0.0f, 0.0f, 0.0f, 0.0f), float4(0.3f, -0.5f, 1.1f, 0.0f), float4(-2.5f, 1.2f, 3.0f, 0.0f),
        float4(1.0f, -1.3f, -2.9f, 0.0f), float4(-0.1f, 0.7f, 0.05f, 0.0f),
    };
    // The axis each order applies first, in the middle and last.
    const int kSequence[kEulerOrderCount][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
    for (int order = 0; order < kEulerOrderCount; ++order)
        for (const float4& a : angles)
        {
            SCOPED_TRACE(order);
            float lanes[3];
            lanes[kSequence[order][0]] = a.x;
            lanes[kSequence[order][1]] = a.y;
            lanes[kSequence[order][2]] = a.z;
            const float4 input(lanes[0], lanes[1], lanes[2], 0.0f);
            ExpectNear3(input, QuatToEuler(order, EulerToQuat(order, input)), 0.015f);
        }
}

TEST(EulerRotation, GimbalLockPutsTheWholeTurnOnTheFirstAxis)
{
    // Exactly 90 degrees about Y: y = pi/2 within the arcsine's error, z = 0.
    const float4 e = QuatToEuler(0, AboutY(0.5f * kPi));
    EXPECT_NEAR(0.5f * kPi, e.y, 0.002f);
    EXPECT_EQ(0.0f, e.z);
    EXPECT_NEAR(0.0f, e.x, 0.006f);
    // 90 about Y after 0.4 about X and 0.3 about Z: the rebuilt rotation is the same one.
    const float4 q = QuatMul(float4(0.0f, 0.0f, std::sin(0.15f), std::cos(0.15f)), QuatMul(AboutY(0.5f * kPi), AboutX(0.4f)));
    const float4 locked = QuatToEuler(0, q);
    EXPECT_EQ(0.0f, locked.z);
    const float4 rebuilt = Normalize4(EulerToQuat(0, locked));
    EXPECT_NEAR(1.0f, std::fabs(Dot(rebuilt, q)), 1e-4f);
}
}
