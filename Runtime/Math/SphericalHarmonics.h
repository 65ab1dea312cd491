#pragma once

struct ColorRGBAf;
struct Vector3f;

// Order-1 spherical harmonics: per channel (r, g, b in turn) the constant term and the first band
// in the order x, y, z.
struct SphericalHarmonicsL1
{
    float sh[12];

    void SetZero();                                         // all 12 coefficients 0
};

// Order-2 spherical harmonics, nine coefficients per channel, red then green then blue. Within a
// channel: 0 constant; 1..3 the first band in the order y, z, x; 4..8 the second band in the
// order xy, yz, (3z^2 - 1), xz, (x^2 - y^2).
struct SphericalHarmonicsL2
{
    enum { kCoefficients = 9, kChannels = 3, kFloats = kCoefficients * kChannels };

    float sh[kFloats];

    float&       GetCoefficient(int channel, int i)       { return sh[channel * kCoefficients + i]; }
    const float& GetCoefficient(int channel, int i) const { return sh[channel * kCoefficients + i]; }

    void SetZero();                                                        // all 27 coefficients 0
    SphericalHarmonicsL2& operator+=(const SphericalHarmonicsL2& other);  // coefficient-wise sum
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);     // += other * weight
    void AddAmbient(const ColorRGBAf& color);                              // constant terms += r, g, b
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color);  // unit direction
    void SetFromL1(const SphericalHarmonicsL1& l1);                        // widened order-1 data, band 2 zero
    void AddWeightedL1(const SphericalHarmonicsL1& l1, float weight);      // += widened l1 * weight
};

// The nine basis weights K: band normalisation times the cosine-lobe convolution factors,
// computed on first use from sqrt(pi) rounded to float. The lighting code reads the same table.
const float* GetSHBasisWeights();
