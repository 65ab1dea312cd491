#pragma once

// Size over lifetime (SizeModule) and size by speed (SizeBySpeedModule): a factor from a curve of
// the particle's normalised age, or of its speed mapped through a range, multiplied into the
// sizes a frame draws (the stored start size stays as it is); a factor below 0 draws the particle
// at size 0. Size over lifetime applies first.

#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleModule.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

#include <cstddef>
#include <cstdint>

struct ParticleArrays;

// The curve both size modules have.
class SizeCurveModule : public ParticleModule
{
public:
    SizeCurveModule() : ParticleModule(false) {}

    MinMaxCurve& GetCurve()             { return m_Curve; }
    const MinMaxCurve& GetCurve() const { return m_Curve; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    // size x the curve at t for a particle of the seed (0 for a factor not above 0).
    float ScaleOne(float size, float t, uint32_t seed, ParticleRandomOffset offset) const;
    // sizes[i] x the curve at timeOf(i) (0 for a factor not above 0), for [from, to).
    template<class TimeOf>
    void Scale(const ParticleArrays& particles, float* sizes, size_t from, size_t to, ParticleRandomOffset offset, TimeOf timeOf) const;

    MinMaxCurve m_Curve;
};

class SizeModule : public SizeCurveModule
{
public:
    void Update(const ParticleArrays& particles, float* sizes, size_t from, size_t to) const;
    // One particle's size at a normalised age (a script's particle record).
    float GetSize(float size, float normalisedAge, uint32_t seed) const { return ScaleOne(size, normalisedAge, seed, kParticleRandomOffsetSize); }

    static const char* GetTypeString()  { return "SizeModule"; }
};

class SizeBySpeedModule : public SizeCurveModule
{
public:
    SizeBySpeedModule() : m_Range(0.0f, 1.0f) {}

    void Update(const ParticleArrays& particles, float* sizes, size_t from, size_t to) const;
    // One particle's size at its total speed (a script's particle record).
    float GetSize(float size, float speed, uint32_t seed) const;
    void CheckConsistency();            // the range's x at most its y - 0.001

    const Vector2f& GetRange() const    { return m_Range; }
    void SetRange(const Vector2f& range) { m_Range = range; }

    static const char* GetTypeString()  { return "SizeBySpeedModule"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    Vector2f m_Range;
};

template<class TransferFunction>
void SizeCurveModule::Transfer(TransferFunction& transfer)
{
    ParticleModule::Transfer(transfer);
    transfer.Transfer(m_Curve, "curve");
}

template<class TransferFunction>
void SizeBySpeedModule::Transfer(TransferFunction& transfer)
{
    SizeCurveModule::Transfer(transfer);
    transfer.Transfer(m_Range, "range");
}
