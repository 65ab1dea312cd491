#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/TestFixtures/PoseExpectations.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
// Expected values come from python3 arithmetic in double precision of the formulas:
// quaternion products (b applied first), rotate(q, v) = v + w u + q x u with u = 2 q x v, and the
// transform products p o c, p^-1 o c, b o a^-1 with exact normalisation and division.
float4 V(float x, float y, float z) { return float4(x, y, z, 0.0f); }
float4 S(float x, float y, float z) { return float4(x, y, z, 1.0f); }

// P: t (1, 2, 3), rotation 0.7 about (1, 1, 0), scale (2, 1, 0.5).
// C: t (-0.5, 0.25, 4), rotation -1.1 about (0, 0.3, 1), scale (1, 3, 2).
const xform kP(V(1, 2, 3), float4(0.2424654f, 0.2424654f, 0.0f, 0.9393727f), S(2, 1, 0.5f));
const xform kC(V(-0.5f, 0.25f, 4), float4(0.0f, -0.1501931f, -0.5006436f, 0.8525245f), S(1, 3, 2));

TEST(PoseMath, NormalizeKeepsZeroAndScalesToUnitLength)
{
    const struct { float4 in, out; float tolerance; } cases[] = {
        {float4(0, 0, 0, 0), float4(0, 0, 0, 0), 0.0f},
        {float4(0, 0, 0, 2), float4(0, 0, 0, 1), 1e-6f},
        // python3: [c / math.sqrt(30) for c in (1, 2, 3, 4)]
        {float4(1, 2, 3, 4), float4(0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f), 1e-6f},
        {float4(-3, 0, 4, 0), float4(-0.6f, 0, 0.8f, 0), 1e-6f},
    };
    for (const auto& c : cases)
    {
        const float4 n = Normalize4(c.in);
        ExpectNear4(c.out, n, c.tolerance);
        EXPECT_FALSE(std::isnan(n.x));
    }
}

TEST(PoseMath, ReciprocalIsOneOverEachLane)
{
    const float4 r = Reciprocal4(float4(2, -4, 0.5f, 10));
    ExpectNear4(float4(0.5f, -0.25f, 2, 0.1f), r, 1e-6f);
    EXPECT_TRUE(std::isfinite(Reciprocal4(float4(1e-30f, 1, 1, 1)).y));
}

TEST(PoseMath, PolynomialSineAndCosine)
{
    // python3: S(f) = f (6.2831855 - 41.283184 f^2 + 76.03546 f^4);
    // sin = S(0.25 - |u - 0.25 - round(u - 0.25)|), cos = S(0.25 - |u - round(u)|)
    const struct { float u, sine, cosine; } cases[] = {
        {0.0f, 0.0f, 1.0f}, {0.1f, 0.5877957f, 0.808921f}, {0.3f, 0.950703f, -0.3090226f},
        {-0.4f, -0.5877957f, -0.808921f}, {0.75f, -1.0f, 0.0f}, {2.125f, 0.7070874f, 0.7070874f},
    };
    for (const auto& c : cases)
    {
        float4 sine, cosine;
        SinCosTurns(float4(c.u), sine, cosine);
        EXPECT_NEAR(c.sine, sine.x, 2e-6f) << c.u;
        EXPECT_NEAR(c.cosine, cosine.w, 2e-6f) << c.u;
        // and within the polynomial's 4e-4 of the true values
        EXPECT_NEAR(std::sin(6.283185307 * c.u), sine.y, 4e-4) << c.u;
    }
}

TEST(PoseMath, ScalarHelpers)
{
    const float4 atans = TwiceAtan(float4(0, 1, -1, 1e30f));
    ExpectNear4(float4(0, 1.5707963f, -1.5707963f, 3.1415927f), atans, 1e-6f);
    const struct { float angle, tangent; } tangents[] = {
        {0.0f, 0.0f}, {1.5707963f, 1.0f}, {4.712389f, -1.0f},        // 3 pi / 2 wraps to -pi / 2
        {-7.853982f, -1.0f},                                          // -5 pi / 2 wraps to -pi / 2
    };
    for (const auto& c : tangents)
        EXPECT_NEAR(c.tangent, HalfAngleTan(c.angle), 1e-5f) << c.angle;
    EXPECT_GT(HalfAngleTan(-3.1415927f), -1e7f);                      // the half angle is clamped: finite
    const struct { float damp, value, target, dt, result; } damps[] = {
        {0.0f, 1.0f, 5.0f, 0.1f, 5.0f},
        {0.5f, 1.0f, 5.0f, 0.5f, 3.0f},                               // 1 + 4 * 0.5 / 1.0
        {0.25f, 2.0f, -2.0f, -0.75f, -1.0f},                          // 2 - 4 * 0.75 / 1.0
    };
    for (const auto& c : damps)
    {
        DampedValue state;
        state.m_DampTime = c.damp;
        state.m_Value = c.value;
        DampValue(state, c.target, c.dt);
        EXPECT_FLOAT_EQ(c.result, state.m_Value);
    }
}

TEST(PoseMath, QuaternionOperations)
{
    const float4 q = Normalize4(float4(0.1f, 0.2f, 0.3f, 0.9f));
    for (float w : {0.0f, 0.3f, 1.0f})
        ExpectNear4(q, QuatLerp(q, -q, float4(w)), 1e-6f);
    // Half way from identity to 90 degrees about Y is 45 degrees about Y.
    ExpectNear4(AboutY(0.7853982f), QuatLerp(QuatIdentity(), AboutY(1.5707963f), float4(0.5f)));

    ExpectNear4(QuatIdentity(), QuatTwistY(float4(std::sin(0.4f), 0, 0, std::cos(0.4f))));
    ExpectNear4(QuatIdentity(), QuatTwistY(float4(0, 0, std::sin(-0.3f), std::cos(-0.3f))));
    ExpectNear4(AboutY(0.9f), QuatTwistY(AboutY(0.9f)));
    // A twist of 0.6 about Y followed by a swing about X keeps the twist.
    ExpectNear4(AboutY(0.6f), QuatTwistY(QuatMul(float4(std::sin(0.2f), 0, 0, std::cos(0.2f)), AboutY(0.6f))));

    const float4 between = Normalize4(RotationBetween(V(0, 0, 1), V(1, 0, 0)));
    ExpectNear3(V(0, 0, 1), QuatRotate(between, V(1, 0, 0)));

    ExpectNear4(Normalize4(float4(0.2f, 0.6f, 1.2f, 0.5f)), ScaleRotationAxes(float4(0.1f, 0.2f, 0.3f, 0.5f), float4(2, 3, 4, 5)), 1e-6f);
    ExpectNear4(AboutY(1.0f), QuatFromTanHalfVector(V(0, std::tan(0.5f), 0)), 1e-6f);
}

TEST(PoseMath, RotationVectors)
{
    ExpectNear4(QuatIdentity(), QuatFromRotationVector(V(0, 0, 0)), 0.0f);
    ExpectNear4(float4(0, 0, 0, 0), QuatToRotationVector(QuatIdentity()), 0.0f);
    // python3, the polynomial at u = |v| / (4 pi) for v = (0.3, -0.2, 0.5).
    const float4 q = QuatFromRotationVector(V(0.3f, -0.2f, 0.5f));
    ExpectNear4(float4(0.1476389f, -0.09842592f, 0.2460648f, 0.9525175f), q, 2e-6f);
    // Back through the arcsine approximation (python3: n.xyz 2 A(s) / s with A as fixed), close to
    // the start within that approximation's error.
    const float4 back = QuatToRotationVector(q);
    ExpectNear4(float4(0.2992998f, -0.1995332f, 0.4988329f, 0.0f), back, 2e-6f);
    ExpectNear3(V(0.3f, -0.2f, 0.5f), back, 2e-3f);
    // -q is the same rotation: the same vector, not the opposite turn.
    ExpectNear4(back, QuatToRotationVector(-q), 2e-6f);
}

TEST(PoseMath, TransformProducts)
{
    ExpectXformNear(xform(V(1.058035f, 1.191965f, 5.099098f), float4(0.08531894f, 0.1870091f, -0.5067075f, 0.8372549f), S(2, 3, 1)),
                    XformMul(kP, kC));
    ExpectXformNear(kC, XformInvMul(kP, XformMul(kP, kC)));
    ExpectXformNear(xform(V(-6.880042f, -5.823487f, -4.458049f), float4(-0.3280964f, -0.2264062f, -0.5067075f, 0.7644217f), S(0.5f, 3, 4)),
                    XformMulInv(kP, kC));
    const xform noScale = XformMulNoScale(kP, kC);
    ExpectNear3(S(1, 1, 1), noScale.s);
    ExpectXformNear(xform(kC.t, kC.q, S(1, 1, 1)), XformInvMulNoScale(kP, noScale));
    const xform half = XformLerp(kP, kC, float4(0.5f));
    ExpectNear3(V(0.25f, 1.125f, 3.5f), half.t);
    ExpectNear3(S(1.5f, 2, 1.25f), half.s);
    const xform scaled = XformScaleBy(kP, float4(2, 0, 1, 1));
    ExpectNear3(V(2, 0, 3), scaled.t);
    ExpectNear4(Normalize4(float4(0.4849308f, 0, 0, 0.9393727f)), scaled.q);
}

TEST(PoseMath, MirrorTwiceIsTheSameTransform)
{
    const xform once = XformMirror(kP);
    ExpectXformNear(xform(V(-1, 2, 3), float4(0.2424654f, -0.2424654f, 0, 0.9393727f), kP.s), once, 0.0f);
    const xform twice = XformMirror(once);
    EXPECT_EQ(0, std::memcmp(&kP, &twice, sizeof(xform)));
}

TEST(PoseMath, PowerComposesNTimesAndInvertsForNegativeN)
{
    // X: t (0.1, 0, 0.2), 0.05 about Y. python3: X o X o X and 1000-fold X by successive products.
    const xform x(V(0.1f, 0, 0.2f), float4(0, 0.0249974f, 0, 0.9996875f), S(1, 1, 1));
    ExpectXformNear(xform(), XformPow(x, 0), 0.0f);
    ExpectXformNear(x, XformPow(x, 1), 0.0f);
    ExpectXformNear(XformMulNoScale(x, x), XformPow(x, 2), 0.0f);
    ExpectXformNear(xform(V(0.329338f, 0, 0.5837696f), float4(0, 0.07492971f, 0, 0.9971888f), S(1, 1, 1)), XformPow(x, 3));
    ExpectXformNear(xform(V(-0.3565445f, 0, -1.128949f), float4(0, -0.1323518f, 0, 0.9912028f), S(1, 1, 1)), XformPow(x, 1000), 2e-4f);
    for (int n : {1, 2, 5})
        ExpectXformNear(xform(), XformMulNoScale(XformPow(x, -n), XformPow(x, n)));
}

TEST(PoseMath, LoopDeltaAcrossBoundaries)
{
    const xform start(V(0, 0, 0), AboutY(0.1f), S(1, 1, 1)), stop(V(0, 0, 2), AboutY(0.6f), S(1, 1, 1));
    const xform prev(V(0, 0, 1.5f), AboutY(0.5f), S(1, 1, 1)), cur(V(0, 0, 0.5f), AboutY(0.2f), S(1, 1, 1));
    ExpectXformNear(XformInvMulNoScale(prev, cur), XformLoopDelta(cur, prev, start, stop, 0), 0.0f);
    // python3: prev^-1 o stop o start^-1 o cur, and with two cycles (start^-1 o stop)^2 in between.
    ExpectXformNear(xform(V(-0.2397128f, 0, 0.9387913f), float4(0, 0.09983342f, 0, 0.9950042f), S(1, 1, 1)),
                    XformLoopDelta(cur, prev, start, stop, 1));
    ExpectXformNear(xform(V(1.139874f, 0, 4.464108f), float4(0, 0.5646425f, 0, 0.8253356f), S(1, 1, 1)),
                    XformLoopDelta(cur, prev, start, stop, 3));
}
}
