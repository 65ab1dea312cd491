/*
 * Checks the weight table, clearing, the adding methods and the widening of order-1 data. Inputs
 * are mostly ramps or simple axes, so each expected value can be worked out by hand. Results of
 * exact arithmetic are compared for equality or byte by byte, while those that involve rounded
 * constants get a small tolerance.
 */
#include "Runtime/Math/SphericalHarmonics.h"

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
SphericalHarmonicsL2 Zero()
{
    SphericalHarmonicsL2 sh;
    // Non-zero bytes first, so that a coefficient SetZero misses does not pass as 0 by luck.
    std::memset(sh.sh, 0x7F, sizeof(sh.sh));
    sh.SetZero();
    return sh;
}

SphericalHarmonicsL2 Ramp()
{
    // Runs from -3 to 10 in steps of 0.5, which float holds exactly.
    SphericalHarmonicsL2 sh;
    for (int i = 0; i < SphericalHarmonicsL2::kFloats; ++i)
        sh.sh[i] = 0.5f * float(i) - 3.0f;
    return sh;
}

TEST(SphericalHarmonics, BasisWeights)
{
    const float expected[9] = {0.28209478f, -0.32573500f, 0.32573500f, -0.32573500f, 0.27313709f,
                               -0.27313709f, 0.078847893f, -0.27313709f, 0.13656855f};
    const float* k = GetSHBasisWeights();
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expected[i], k[i], 1e-7f) << i;
    // The same address twice shows that the table is not rebuilt elsewhere.
    EXPECT_EQ(k, GetSHBasisWeights());
}

TEST(SphericalHarmonics, ClearAndAmbient)
{
    SphericalHarmonicsL2 sh = Zero();
    for (float c : sh.sh)
        EXPECT_EQ(0.0f, c);
    // The alpha of 7 must not turn up in any coefficient.
    sh.AddAmbient(ColorRGBAf(1, 0.5f, 0.25f, 7));
    for (int i = 0; i < SphericalHarmonicsL2::kFloats; ++i)
    {
        // Positions 0, 9 and 18 are the constant terms of red, green and blue.
        const float expected = i == 0 ? 1.0f : i == 9 ? 0.5f : i == 18 ? 0.25f : 0.0f;
        EXPECT_EQ(expected, sh.sh[i]) << i;
    }
    SphericalHarmonicsL1 l1;
    l1.sh[5] = 3.0f;
    l1.SetZero();
    for (float c : l1.sh)
        EXPECT_EQ(0.0f, c);
}

TEST(SphericalHarmonics, DirectionalLightTouchesOnlyItsTerms)
{
    // Along z, x^2 - y^2 is 0 and term 8 drops out. Along x or y, term 6 stays, because z^2 - 1/3
    // is then -1/3.
    const struct { Vector3f direction; std::vector<int> nonZero; } cases[] = {
        {Vector3f(0, 0, 1), {0, 2, 6}},
        {Vector3f(1, 0, 0), {0, 3, 6, 8}},
        {Vector3f(0, 1, 0), {0, 1, 6, 8}},
    };
    for (const auto& c : cases)
    {
        SphericalHarmonicsL2 sh = Zero();
        sh.AddDirectionalLight(c.direction, ColorRGBAf(1, 1, 1, 1));
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < 9; ++i)
            {
                const bool expected = std::find(c.nonZero.begin(), c.nonZero.end(), i) != c.nonZero.end();
                EXPECT_EQ(expected, sh.GetCoefficient(ch, i) != 0.0f) << ch << " " << i;
            }
    }
    // constant term: Y0 * 2.956793 * K0 per unit of colour
    SphericalHarmonicsL2 sh = Zero();
    // Different channel strengths show that each colour scales its own nine terms: green doubles
    // and blue stays 0.
    sh.AddDirectionalLight(Vector3f(0, 0, 1), ColorRGBAf(1, 2, 0, 1));
    EXPECT_NEAR(0.28209481 * 2.956793 * 0.28209478, sh.GetCoefficient(0, 0), 1e-6);
    EXPECT_NEAR(2 * 0.48860252 * 2.956793 * 0.32573500, sh.GetCoefficient(1, 2), 1e-6);
    EXPECT_NEAR(0.94617468 * (1 - 1 / 3.0) * 2.956793 * 0.078847893, sh.GetCoefficient(0, 6), 1e-6);
    EXPECT_EQ(0.0f, sh.GetCoefficient(2, 0));
}

TEST(SphericalHarmonics, WidensOrderOneData)
{
    SphericalHarmonicsL1 l1;
    for (int i = 0; i < 12; ++i)
        l1.sh[i] = float(i + 1);
    // Starts from a ramp, so the zeros expected in the second band prove that old values were
    // cleared.
    SphericalHarmonicsL2 sh = Ramp();
    sh.SetFromL1(l1);
    const float red[9] = {1, 6, 8, 4, 0, 0, 0, 0, 0};
    // Blue reads 9, 10, 11, 12: the constant 9, then twice 11, 12 and 10.
    const float blue[9] = {9, 22, 24, 20, 0, 0, 0, 0, 0};
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(red[i], sh.GetCoefficient(0, i)) << i;
        EXPECT_EQ(blue[i], sh.GetCoefficient(2, i)) << i;
    }

    SphericalHarmonicsL2 added = Ramp(), expected = Ramp();
    added.AddWeightedL1(l1, 0.5f);
    // sh holds the widened data by now, so both routes must agree to the last bit.
    expected.AddWeighted(sh, 0.5f);
    EXPECT_EQ(0, std::memcmp(expected.sh, added.sh, sizeof(added.sh)));
}

TEST(SphericalHarmonics, WeightedAdds)
{
    SphericalHarmonicsL2 a = Ramp(), b = Ramp(), other = Ramp();
    a.AddWeighted(other, 0.0f);
    EXPECT_EQ(0, std::memcmp(Ramp().sh, a.sh, sizeof(a.sh)));
    a.AddWeighted(other, 1.0f);
    b += other;
    EXPECT_EQ(0, std::memcmp(b.sh, a.sh, sizeof(a.sh)));
    // The last ramp value is 13 - 3 = 10, so the sum is 20.
    EXPECT_EQ(2.0f * (0.5f * 26 - 3.0f), b.sh[26]);
}
}
