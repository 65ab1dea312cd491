/*
 * Builds and combines lighting coefficients: ambient colour, directional lights and order-1 data
 * are all accumulated into one order-2 set. The adding methods rely on the set already holding
 * values, so a fresh one must be cleared or assigned first. Directional lights are scaled by a
 * weight table that is computed once and shared.
 */
#include "Runtime/Math/SphericalHarmonics.h"

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>
#include <cstring>

namespace
{
struct BasisWeights
{
    float k[9];

    BasisWeights()
    {
        // Rounded to float before the divisions; keeping it in double could change the last bits
        // of the table.
        const double s = float(std::sqrt(3.14159265358979323846));
        const double sqrt3 = std::sqrt(3.0), sqrt5 = std::sqrt(5.0), sqrt15 = std::sqrt(15.0);
        k[0] = float(1.0 / (2.0 * s));
        k[1] = float(-sqrt3 / (3.0 * s));
        k[2] = float(sqrt3 / (3.0 * s));
        k[3] = float(-sqrt3 / (3.0 * s));
        k[4] = float(sqrt15 / (8.0 * s));
        k[5] = float(-sqrt15 / (8.0 * s));
        k[6] = float(sqrt5 / (16.0 * s));
        k[7] = float(-sqrt15 / (8.0 * s));
        k[8] = float(sqrt15 / (16.0 * s));
    }
};
}

const float* GetSHBasisWeights()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // pointer.
    static const BasisWeights weights;
    return weights.k;
}

void SphericalHarmonicsL1::SetZero()
{
    std::memset(sh, 0, sizeof(sh));
}

void SphericalHarmonicsL2::SetZero()
{
    std::memset(sh, 0, sizeof(sh));
}

SphericalHarmonicsL2& SphericalHarmonicsL2::operator+=(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < kFloats; ++i)
        sh[i] += other.sh[i];
    return *this;
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < kFloats; ++i)
        sh[i] += other.sh[i] * weight;
}

void SphericalHarmonicsL2::AddAmbient(const ColorRGBAf& color)
{
    // Alpha plays no part.
    GetCoefficient(0, 0) += color.r;
    GetCoefficient(1, 0) += color.g;
    GetCoefficient(2, 0) += color.b;
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& d, const ColorRGBAf& color)
{
    // Listed in coefficient order, for a direction of length 1. Terms 1, 3, 5 and 7 have a minus
    // here and in the weights, so the two cancel: light along +y gives a positive coefficient 1.
    // Changing the sign in one place alone would flip those terms.
    const float basis[kCoefficients] = {
        0.28209481f,
        -0.48860252f * d.y,
        0.48860252f * d.z,
        -0.48860252f * d.x,
        1.0925485f * d.x * d.y,
        -1.0925485f * d.y * d.z,
        0.94617468f * (d.z * d.z - 0.33333334f),
        -1.0925485f * d.x * d.z,
        0.54627424f * (d.x * d.x - d.y * d.y),
    };
    const float* weights = GetSHBasisWeights();
    const float channels[kChannels] = {color.r, color.g, color.b};
    for (int ch = 0; ch < kChannels; ++ch)
    {
        // normalises the light so that its convolved irradiance matches its intensity
        const float k = channels[ch] * 2.956793f;
        for (int i = 0; i < kCoefficients; ++i)
            GetCoefficient(ch, i) += basis[i] * k * weights[i];
    }
}

void SphericalHarmonicsL2::SetFromL1(const SphericalHarmonicsL1& l1)
{
    // The loop writes coefficients 0 to 3, so the second band would otherwise keep old values.
    SetZero();
    for (int ch = 0; ch < kChannels; ++ch)
    {
        const float* source = l1.sh + ch * 4;
        GetCoefficient(ch, 0) = source[0];
        // Reorders x, y, z to y, z, x and doubles them: 1, 2, 3, 4 becomes 1, 6, 8, 4.
        GetCoefficient(ch, 1) = 2.0f * source[2];
        GetCoefficient(ch, 2) = 2.0f * source[3];
        GetCoefficient(ch, 3) = 2.0f * source[1];
    }
}

void SphericalHarmonicsL2::AddWeightedL1(const SphericalHarmonicsL1& l1, float weight)
{
    // Widened in a temporary because SetFromL1 overwrites its target, which here must keep its
    // sum.
    SphericalHarmonicsL2 widened;
    widened.SetFromL1(l1);
    AddWeighted(widened, weight);
}
