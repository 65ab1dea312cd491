#pragma once

// Rotation over lifetime (RotationModule) and rotation by speed (RotationBySpeedModule): a spin in
// radians per second about z, or with separate axes about x, y and z, from curves of the
// particle's normalised age or of its speed mapped through a range. Both add to the angular
// velocities, which the initial module clears at the start of each step, times the particle's
// rotation direction sign (the one its start rotation got).

#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleModule.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

#include <cstddef>

struct ParticleArrays;

// The settings the two rotation modules share.
class RotationCurvesModule : public ParticleModule
{
public:
    RotationCurvesModule() : ParticleModule(false), m_SeparateAxes(false) {}

    MinMaxCurve& GetX()                 { return m_X; }
    MinMaxCurve& GetY()                 { return m_Y; }
    MinMaxCurve& GetCurve()             { return m_Curve; }
    bool GetSeparateAxes() const        { return m_SeparateAxes; }
    void SetSeparateAxes(bool separate) { m_SeparateAxes = separate; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    // Adds curve(timeOf(i), r) x sign to each used axis's angular velocity for [from, to).
    template<class TimeOf>
    void AddSpin(ParticleArrays& particles, size_t from, size_t to, float randomizeRotationDirection, ParticleRandomOffset offset,
                 TimeOf timeOf) const;

    MinMaxCurve m_X;
    MinMaxCurve m_Y;
    MinMaxCurve m_Curve;
    bool m_SeparateAxes;
};

class RotationModule : public RotationCurvesModule
{
public:
    void Update(ParticleArrays& particles, float randomizeRotationDirection, size_t from, size_t to) const;
    // The closed-form simulation: the spin integrated over each particle's age into its rotation.
    void IntegrateProcedural(ParticleArrays& particles, float randomizeRotationDirection) const;

    static const char* GetTypeString()  { return "RotationModule"; }
};

class RotationBySpeedModule : public RotationCurvesModule
{
public:
    RotationBySpeedModule() : m_Range(0.0f, 1.0f) {}

    void Update(ParticleArrays& particles, float randomizeRotationDirection, size_t from, size_t to) const;
    void CheckConsistency();            // the range's y at least its x + 0.001

    const Vector2f& GetRange() const    { return m_Range; }
    void SetRange(const Vector2f& range) { m_Range = range; }

    static const char* GetTypeString()  { return "RotationBySpeedModule"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    Vector2f m_Range;
};

template<class TransferFunction>
void RotationCurvesModule::Transfer(TransferFunction& transfer)
{
    ParticleModule::Transfer(transfer);
    transfer.Transfer(m_X, "x");
    transfer.Transfer(m_Y, "y");
    transfer.Transfer(m_Curve, "curve");
    transfer.Transfer(m_SeparateAxes, "separateAxes");
    transfer.Align();
}

template<class TransferFunction>
void RotationBySpeedModule::Transfer(TransferFunction& transfer)
{
    RotationCurvesModule::Transfer(transfer);
    transfer.Transfer(m_Range, "range");
}
