/*
 * Checks the conversion between muscle values and joint rotations, first stage by stage and then
 * end to end. The stages are the limits, the half-angle tangents, the swing and twist product and
 * the pre and post frames; MuscleToRotation runs through them and RotationToMuscle goes back.
 * MakeAxes supplies a record with uneven limits and mixed signs, so that mixed-up lanes show in
 * the numbers. The tests for triangles, clamped rotations and basis vectors stand apart from that
 * chain.
 */
#include "Runtime/kinetra/Human.h"
#include "Runtime/kinetra/HumanTraits.h"
#include "Runtime/kinetra/MuscleAxes.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/Skeleton.h"
#include "Runtime/kinetra/TestFixtures/PoseExpectations.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
const float kMusclePi = 3.14159265f;
const float kMuscleDegree = 0.017453292f;

// Takes degrees, as the bone tables do, and stores radians. All four lanes are scaled, so a w of 0
// on both sides stays without range.
Limit MakeLimit(const float4& minDegrees, const float4& maxDegrees)
{
    Limit limit;
    limit.m_Min = minDegrees * kMuscleDegree;
    limit.m_Max = maxDegrees * kMuscleDegree;
    return limit;
}

// pre 30 degrees about Z, post 20 degrees about X, limits (-60, -30, -50) .. (60, 30, 80)
// degrees, signs (1, -1, 1).
Axes MakeAxes(uint32_t type)
{
    Axes axes;
    axes.m_PreQ = float4(0.0f, 0.0f, std::sin(15.0f * kMuscleDegree), std::cos(15.0f * kMuscleDegree));
    axes.m_PostQ = float4(std::sin(10.0f * kMuscleDegree), 0.0f, 0.0f, std::cos(10.0f * kMuscleDegree));
    axes.m_Limit = MakeLimit(float4(-60, -30, -50, 0), float4(60, 30, 80, 0));
    axes.m_Sgn = float4(1.0f, -1.0f, 1.0f, 1.0f);
    axes.m_Type = type;
    return axes;
}

TEST(MuscleAxes, LimitsMapMusclesOntoTheirRange)
{
    const Limit limit = MakeLimit(float4(-40, -40, 0, 0), float4(60, 60, 0, 0));
    // Positive muscles scale the maximum and negative ones the minimum: 0.5 * 60 = 30 degrees. One
    // straight line from -40 to 60 would give 35, so y tells the two rules apart.
    const float4 angle = LimitMuscleToAngle(limit, float4(-1.0f, 0.5f, 1.0f, 0.0f));
    EXPECT_NEAR(-40.0f * kMuscleDegree, angle.x, 1e-6f);
    EXPECT_NEAR(30.0f * kMuscleDegree, angle.y, 1e-6f);
    EXPECT_EQ(0.0f, angle.z);                           // min 0 and max 0: everything maps to 0
    EXPECT_EQ(0.0f, LimitMuscleToAngle(limit, float4(0.0f, 0.0f, -1.0f, 0.0f)).z);
    // z comes back as 0 although 1 went in: an axis without range has no muscle to recover, and
    // its zero width must not become a divisor.
    ExpectNear3(float4(-1.0f, 0.5f, 0.0f, 0.0f), LimitAngleToMuscle(limit, angle), 1e-6f);
    // The default limit (min above max) passes values through both ways.
    const Limit passThrough;
    ExpectNear3(float4(-2.0f, 0.25f, 3.0f, 0.0f), LimitMuscleToAngle(passThrough, float4(-2.0f, 0.25f, 3.0f, 0.0f)), 0.0f);
    ExpectNear3(float4(-2.0f, 0.25f, 3.0f, 0.0f), LimitAngleToMuscle(passThrough, float4(-2.0f, 0.25f, 3.0f, 0.0f)), 0.0f);
}

TEST(MuscleAxes, HalfAngleTangentWrapsIntoOneTurn)
{
    const float4 t = HalfAngleTan4(float4(0.5f * kMusclePi, 1.5f * kMusclePi, -1.5f * kMusclePi, 0.0f));
    EXPECT_NEAR(1.0f, t.x, 1e-5f);
    EXPECT_NEAR(-1.0f, t.y, 1e-5f);                     // 270 degrees is -90
    EXPECT_NEAR(1.0f, t.z, 1e-5f);
    EXPECT_EQ(0.0f, t.w);
}

TEST(MuscleAxes, SwingTwistIsTheProductOfItsParts)
{
    const float4 v(0.2f, 0.3f, -0.1f, 0.0f);
    // v holds half-angle tangents: x twists, y and z swing. With w = 1 each part is an
    // unnormalised quaternion, so the products are normalised before they are compared.
    const float4 swing(0.0f, v.y, v.z, 1.0f), twist(v.x, 0.0f, 0.0f, 1.0f);
    ExpectNear4(Normalize4(QuatMul(swing, twist)), SwingTwistToQuat(kAxesSwingTwist, v), 1e-6f);
    ExpectNear4(Normalize4(QuatMul(twist, swing)), SwingTwistToQuat(kAxesTwistSwing, v), 1e-6f);
    ExpectNear4(Normalize4(float4(v.x, v.y, v.z, 1.0f)), SwingTwistToQuat(0, v), 1e-6f);
    for (uint32_t type : {0u, 1u, 2u})
        ExpectNear3(v, QuatToSwingTwist(type, SwingTwistToQuat(type, v)), 1e-6f);
    // w = 0 divides by 1e-6.
    EXPECT_NEAR(1e6f, QuatToSwingTwist(0, float4(1.0f, 0.0f, 0.0f, 0.0f)).x, 1.0f);
}

// Expected rotations from python3: a = limit(m), v = tan(a/2) * sgn, q' = swing . twist (type 1)
// or twist . swing (type 2), result normalise(pre . q' . conj(post)).
TEST(MuscleAxes, MuscleToRotationGoesThroughLimitsSignsAndFrames)
{
    // The limits give (30, -30, 20) degrees and the signs then turn y round, so v is about (0.268,
    // 0.268, 0.176). Types 1 and 2 differ in the order of the product.
    const float4 m(0.5f, -1.0f, 0.25f, 0.0f);
    ExpectNear4(float4(0.01059054f, 0.28112767f, 0.38559622f, 0.87873240f), MuscleToRotation(MakeAxes(1), m), 2e-6f);
    ExpectNear4(float4(0.03867906f, 0.17629989f, 0.49665267f, 0.84897491f), MuscleToRotation(MakeAxes(2), m), 2e-6f);
}

TEST(MuscleAxes, MusclesRoundTripThroughRotationsForEveryBoneRange)
{
    const float values[] = {-1.0f, 0.0f, 0.5f, 1.0f};
    for (int record = 0; record < kHumanBoneCount + kHandBoneCount; ++record)
        for (uint32_t type : {1u, 2u})
        {
            // Records run through the body bones first and then the finger bones, whose table
            // starts again at 0.
            const HumanBoneDefaults& defaults = record < kHumanBoneCount ? *GetHumanBoneDefaults(record) : *GetFingerBoneDefaults(record - kHumanBoneCount);
            Axes axes = MakeAxes(type);
            axes.m_Limit = MakeLimit(defaults.m_LimitMin, defaults.m_LimitMax);
            axes.m_Sgn = defaults.m_Sign;
            for (float x : values)
                for (float y : values)
                    for (float z : values)
                    {
                        SCOPED_TRACE(testing::Message() << "record " << record << " type " << type << " m " << x << " " << y << " " << z);
                        // An axis without range (min = max = 0) carries no muscle.
                        const float4 expected(defaults.m_LimitMax.x != 0.0f ? x : 0.0f, defaults.m_LimitMax.y != 0.0f ? y : 0.0f,
                                              defaults.m_LimitMax.z != 0.0f ? z : 0.0f, 0.0f);
                        const float4 measured = RotationToMuscle(axes, MuscleToRotation(axes, float4(x, y, z, 0.0f)));
                        ExpectNear4(expected, measured, 2e-5f);
                    }
        }
}

TEST(MuscleAxes, DefaultAxesTurnMusclesIntoEulerAngles)
{
    // The default limit hands muscles on unchanged, so they are radians here: 0.3 turns by 0.3
    // about X.
    const Axes axes;
    const float4 m(0.3f, -0.4f, 0.2f, 0.0f);
    const float4 q = MuscleToRotation(axes, m);
    // qz(0.2) . qy(-0.4) . qx(0.3)
    const float4 expected = QuatMul(float4(0.0f, 0.0f, std::sin(0.1f), std::cos(0.1f)), QuatMul(AboutY(-0.4f), AboutX(0.3f)));
    ExpectNear4(expected, q, 5e-4f);
    ExpectNear3(m, RotationToMuscle(axes, q), 0.015f);
}

TEST(MuscleAxes, TriangleAngleIsTheCosineRule)
{
    // Each lane is its own triangle, with the angle between the first two sides: 3, 4, 5 gives (9
    // + 16 - 25) / 24 = 0, a right angle, and 1, 1, 3 gives -3.5, clamped to -1.
    const float4 angle = TriangleAngle(float4(3.0f, 1.0f, 1.0f, 2.0f), float4(4.0f, 1.0f, 1.0f, 2.0f), float4(5.0f, 1.0f, 3.0f, 0.0f));
    EXPECT_NEAR(0.5f * kMusclePi, angle.x, 1e-6f);
    EXPECT_NEAR(kMusclePi / 3.0f, angle.y, 1e-6f);
    EXPECT_NEAR(kMusclePi, angle.z, 1e-6f);                   // no such triangle: clamped, straight
    // The arc cosine is steep near 1: an error of 1e-7 in the cosine moves the angle by about
    // 4.5e-4, hence the wider tolerance.
    EXPECT_NEAR(0.0f, angle.w, 1e-3f);
}

// The expected values scale x, y and z by 1 - k and add k to w, as in 0.5 + 0.29289 = 0.79289, so
// they are not of unit length.
TEST(MuscleAxes, ClampRotationAngleTurnsLargeRotationsBack)
{
    // 120 degrees about Y, at most 90: from python3, k = (c - w) / c with c = cos 45.
    ExpectNear4(float4(0.0f, 0.61237244f, 0.0f, 0.79289322f), ClampRotationAngle(AboutY(120.0f * kMuscleDegree), 0.5f * kMusclePi), 1e-5f);
    // Within the angle nothing changes; the other hemisphere is flipped first.
    ExpectNear4(AboutY(60.0f * kMuscleDegree), ClampRotationAngle(AboutY(60.0f * kMuscleDegree), 0.5f * kMusclePi), 1e-6f);
    // Here w is -0.866. Without the flip it would lie below cos 45 = 0.707 and pass for a rotation
    // beyond the maximum.
    ExpectNear4(AboutY(60.0f * kMuscleDegree), ClampRotationAngle(-AboutY(60.0f * kMuscleDegree), 0.5f * kMusclePi), 1e-6f);
    // A maximum of 0 gives (w x, w y, w z, 1).
    ExpectNear4(float4(0.0f, 0.5f, 0.0f, 1.0f), ClampRotationAngle(AboutY(0.5f * kMusclePi), 0.0f), 1e-6f);
}

// A half turn has w = 0 and a trace of -1, so its axis can't be found by dividing by w; the three
// half turns cover that case for each axis.
TEST(MuscleAxes, QuatFromBasisCoversEachBranch)
{
    const float4 X(1, 0, 0, 0), Y(0, 1, 0, 0), Z(0, 0, 1, 0);
    const struct { float4 x, y, z, q; } cases[] = {
        {Y, -X, Z, float4(0.0f, 0.0f, 0.70710678f, 0.70710678f)},    // 90 about Z: trace branch
        {X, -Y, -Z, float4(1.0f, 0.0f, 0.0f, 0.0f)},                 // 180 about X
        {-X, Y, -Z, float4(0.0f, 1.0f, 0.0f, 0.0f)},                 // 180 about Y
        {-X, -Y, Z, float4(0.0f, 0.0f, 1.0f, 0.0f)},                 // 180 about Z
    };
    for (const auto& c : cases)
        ExpectNear4(c.q, QuatFromBasis(c.x, c.y, c.z), 1e-6f);
    const float4 q = Normalize4(float4(0.3f, -0.5f, 0.2f, 0.7f));
    float4 x, y, z;
    QuatToBasis(q, x, y, z);
    // q and -q are one rotation, so the sign of the dot product is ignored.
    EXPECT_NEAR(1.0f, std::fabs(Dot(q, QuatFromBasis(x, y, z))), 1e-6f);
}

TEST(MuscleAxes, FramesAreEachOthersInverse)
{
    const Axes axes = MakeAxes(1);
    const float4 q = Normalize4(float4(0.1f, 0.2f, -0.3f, 0.9f));
    ExpectNear4(q, AxesFromFrame(axes, AxesToFrame(axes, q)), 1e-6f);
}
}
