/*
 * Checks the shortened 3x3 inversion against the general one on thousands of pseudo-random
 * matrices and a list of awkward ones, and then against results worked out by hand. The random and
 * edge tests build inputs and pass them to one comparison helper, which demands the same answer
 * and the same bytes. Seeds are fixed, so a failing index can be reproduced.
 */
#include "Runtime/BaseClasses/TransformInverse.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// The general inverse is the reference: the answer and all nine results, bit for bit.
void ExpectSameAsGeneralInverse(const Matrix3x3f& input, const char* what, int index)
{
    // Both functions invert in place, so each gets its own copy of the input.
    Matrix3x3f general = input;
    const bool generalAnswer = general.Invert();
    Matrix3x3f exact = input;
    const bool exactAnswer = InvertRotationAndScale(exact);
    EXPECT_EQ(generalAnswer, exactAnswer) << what << " " << index;
    // Comparing bytes is stricter than ==, which would accept +0 for -0 and would reject a NaN
    // that matches itself.
    EXPECT_EQ(0, std::memcmp(general.m_Data, exact.m_Data, sizeof(general.m_Data))) << what << " " << index;
}

Matrix3x3f FromRows(float a, float b, float c, float d, float e, float f, float g, float h, float i)
{
    return Matrix3x3f(a, b, c, d, e, f, g, h, i);
}

struct Random
{
    uint32_t state;
    float Next(float low, float high)
    {
        // The unsigned product wraps modulo 2^32, which is well defined, so a seed gives the same
        // sequence on each run.
        state = state * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly; over 2^24 they form a fraction
        // from 0 up to but not including 1.
        return low + (high - low) * float(state >> 8) / float(1u << 24);
    }
};

TEST(TransformInverseTest, RotationsAndScalesInvertAsTheGeneralInverseDoes)
{
    Random random{12345};
    for (int i = 0; i < 5000; ++i)
    {
        const Vector3f axis = Normalize(Vector3f(random.Next(-1, 1), random.Next(-1, 1), random.Next(-1, 1) + 0.001f));
        const float angle = random.Next(-7, 7);
        const float s = std::sin(angle * 0.5f);
        Matrix3x3f m;
        QuaternionToMatrix(Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)), m);
        // Scales from tiny to large, negative ones (mirrors) and exact zeros among them.
        Vector3f scale(random.Next(-4, 4), random.Next(-4, 4), random.Next(-4, 4));
        // A zero axis makes the matrix singular, so the false answer and the zeroed result are
        // compared too. The periods 7, 11 and 13 also overlap: i = 77 has a zero axis and a tiny
        // scale.
        if (i % 7 == 0)
            scale.y = 0.0f;
        if (i % 11 == 0)
            scale = scale * 1e-6f;
        if (i % 13 == 0)
            scale = scale * 1e6f;
        m.Scale(scale);
        ExpectSameAsGeneralInverse(m, "rotation and scale", i);
    }
}

TEST(TransformInverseTest, ArbitraryMatricesInvertAsTheGeneralInverseDoes)
{
    Random random{777};
    for (int i = 0; i < 5000; ++i)
    {
        Matrix3x3f m;
        for (float& value : m.m_Data)
            value = random.Next(-10, 10);
        // Some entries zero, so that the skipped zero pivots of the right half matter.
        if (i % 3 == 0)
            m.m_Data[i % 9] = 0.0f;
        // i / 5 moves the negative zero through all nine entries in turn: i = 5 hits entry 1, i =
        // 40 entry 8, i = 45 entry 0 again. Its sign can reach the results, where memcmp sees it.
        if (i % 5 == 0)
            m.m_Data[(i / 5) % 9] = -0.0f;
        ExpectSameAsGeneralInverse(m, "arbitrary", i);
    }
}

TEST(TransformInverseTest, EdgeMatricesInvertAsTheGeneralInverseDoes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float denormal = std::numeric_limits<float>::denorm_min();
    // Inputs holding an infinity or NaN leave through the fallback to Matrix3x3f::Invert, so those
    // cases test the handover and not the shortened elimination.
    const std::vector<Matrix3x3f> cases = {
        Matrix3x3f::identity,
        FromRows(0, 0, 0, 0, 0, 0, 0, 0, 0),                            // zero
        FromRows(1, 2, 3, 0, 0, 0, 4, 5, 6),                            // a zero row
        FromRows(1, 2, 3, 2, 4, 6, 7, 8, 9),                            // dependent rows
        FromRows(1, 2, 3, 4, 5, 6, 7, 8, 9),                            // singular in exact arithmetic
        FromRows(0, 1, 0, 0, 0, 1, 1, 0, 0),                            // permutations: every pivot swap
        FromRows(0, 0, 1, 1, 0, 0, 0, 1, 0),
        FromRows(0, 0, 1, 0, 1, 0, 1, 0, 0),
        FromRows(1, 2, 3, -1, 5, 6, 1, -8, 9),                          // equal first-column magnitudes
        FromRows(-0.0f, 1, 2, 3, -0.0f, 4, 5, 6, -0.0f),                // negative zeros
        FromRows(2, 0, 0, 0, -3, 0, 0, 0, 0.5f),                        // diagonal with a mirror
        FromRows(FLT_MAX, 1, 1, 1, FLT_MAX, 1, 1, 1, FLT_MAX),          // near the largest float
        FromRows(FLT_MAX, FLT_MAX, 0, -FLT_MAX, FLT_MAX, 0, 0, 0, 1),   // overflow on the way
        FromRows(1e-30f, 1, 0, 1, 1e30f, 1, 0, 1, 1e-30f),              // huge and tiny together
        FromRows(denormal, 0, 0, 0, denormal, 0, 0, 0, denormal),       // denormal pivots
        FromRows(1e-20f, 0, 0, 0, 1e-20f, 0, 0, 0, 1e-20f),             // inverse overflows
        FromRows(nan, 0, 0, 0, 1, 0, 0, 0, 1),                          // not a number
        FromRows(1, 0, 0, 0, nan, 0, 0, 0, 1),
        FromRows(1, 2, 3, 4, 5, 6, 7, 8, nan),
        FromRows(inf, 0, 0, 0, 1, 0, 0, 0, 1),                          // infinities
        FromRows(1, inf, 0, 0, 1, 0, 0, 0, 1),
        FromRows(1, 0, 0, 0, 1, 0, 0, -inf, 1),
    };
    // The index printed on failure is the zero-based place in the list: 5 is the first
    // permutation.
    for (size_t i = 0; i < cases.size(); ++i)
        ExpectSameAsGeneralInverse(cases[i], "edge", int(i));
}

TEST(TransformInverseTest, AKnownInverseAndASingularMatrix)
{
    // Powers of two have exact reciprocals, so the results can be compared without a tolerance.
    Matrix3x3f m = FromRows(2, 0, 0, 0, 4, 0, 0, 0, -8);
    EXPECT_TRUE(InvertRotationAndScale(m));
    EXPECT_EQ(0.5f, m.Get(0, 0));
    EXPECT_EQ(0.25f, m.Get(1, 1));
    EXPECT_EQ(-0.125f, m.Get(2, 2));
    EXPECT_EQ(0.0f, m.Get(0, 1));
    // The row (2, 4, 6) becomes the first pivot and half of it cancels (1, 2, 3) completely. The
    // second column then holds no pivot, and the matrix is zeroed.
    Matrix3x3f singular = FromRows(1, 2, 3, 2, 4, 6, 0, 0, 1);
    EXPECT_FALSE(InvertRotationAndScale(singular));
    for (float value : singular.m_Data)
        EXPECT_EQ(0.0f, value);
}
}
