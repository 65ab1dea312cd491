#pragma once

// Colour over lifetime (ColorModule) and colour by speed (ColorBySpeedModule): a tint from a
// min/max gradient at the particle's normalised age, or at its speed mapped through a range,
// multiplied into the colours a frame draws (the stored start colour stays as it is). Colour over
// lifetime applies first.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/Modules/ParticleModule.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

#include <cstddef>
#include <cstdint>

struct ParticleArrays;

// The gradient both colour modules have.
class GradientTintModule : public ParticleModule
{
public:
    GradientTintModule() : ParticleModule(false) {}

    MinMaxGradient& GetGradient()       { return m_Gradient; }
    const MinMaxGradient& GetGradient() const { return m_Gradient; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    // The colour times the tint at t (the plain gradients) for a particle of the seed.
    ColorRGBA32 TintOne(ColorRGBA32 color, float t, uint32_t seed, ParticleRandomOffset offset) const;
    // Multiplies the tint at timeOf(i) into colors[i] for [from, to).
    template<class TimeOf>
    void ApplyTint(const ParticleArrays& particles, ColorRGBA32* colors, size_t from, size_t to, ParticleRandomOffset offset,
                   TimeOf timeOf) const;

    MinMaxGradient m_Gradient;
};

class ColorModule : public GradientTintModule
{
public:
    void Apply(const ParticleArrays& particles, ColorRGBA32* colors, size_t from, size_t to) const;
    // One particle's colour at a normalised age (a script's particle record).
    ColorRGBA32 EvaluateForParticle(ColorRGBA32 color, float normalisedAge, uint32_t seed) const
    {
        return TintOne(color, normalisedAge, seed, kParticleRandomOffsetColor);
    }

    static const char* GetTypeString()  { return "ColorModule"; }
};

class ColorBySpeedModule : public GradientTintModule
{
public:
    ColorBySpeedModule() : m_Range(0.0f, 1.0f) {}

    void Apply(const ParticleArrays& particles, ColorRGBA32* colors, size_t from, size_t to) const;
    // One particle's colour at its total speed (a script's particle record).
    ColorRGBA32 EvaluateForParticle(ColorRGBA32 color, float speed, uint32_t seed) const;
    void CheckConsistency();            // the range's x at most its y - 0.001

    const Vector2f& GetRange() const    { return m_Range; }
    void SetRange(const Vector2f& range) { m_Range = range; }

    static const char* GetTypeString()  { return "ColorBySpeedModule"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    Vector2f m_Range;
};

// Per channel (tint + 1) x colour >> 8: a white tint keeps the colour, black gives 0.
ColorRGBA32 MultiplyParticleColor(ColorRGBA32 tint, ColorRGBA32 color);

template<class TransferFunction>
void GradientTintModule::Transfer(TransferFunction& transfer)
{
    ParticleModule::Transfer(transfer);
    transfer.Transfer(m_Gradient, "gradient");
}

template<class TransferFunction>
void ColorBySpeedModule::Transfer(TransferFunction& transfer)
{
    GradientTintModule::Transfer(transfer);
    transfer.Transfer(m_Range, "range");
}
