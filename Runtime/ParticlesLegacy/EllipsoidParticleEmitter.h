#pragma once

// The legacy emitter that starts its particles inside an ellipsoid shell around itself, with an
// optional velocity along and across the shell.

#include "Runtime/ParticlesLegacy/ParticleEmitter.h"

class EllipsoidParticleEmitter : public ParticleEmitter
{
    TOLVA_DECLARE_OBJECT_CLASS(EllipsoidParticleEmitter, ParticleEmitter, 15, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    EllipsoidParticleEmitter(MemLabelId label, ObjectCreationMode mode);

    // The shape's generator goes back to its seed after every scene load.
    static void PostInitializeClass();
    static void CleanupClass();

    const Vector3f& GetEllipsoid() const        { return m_Ellipsoid; }
    void SetEllipsoid(const Vector3f& v)        { m_Ellipsoid = v; }
    float GetMinEmitterRange() const            { return m_MinEmitterRange; }
    void SetMinEmitterRange(float value)        { m_MinEmitterRange = value; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~EllipsoidParticleEmitter() override {}

    void InitNewParticles(ParticleArray& particles, const Vector3f& baseVelocity, const Matrix3x3f& emitRotation,
                          int firstIndex, float deltaTime) override;

private:
    Vector3f m_Ellipsoid;
    float    m_MinEmitterRange;
};

// A start offset in the emitter's axes: a random direction scaled to the ellipsoid, at a depth
// between minEmitterRange (a fraction of the ellipsoid; 1 keeps to its surface) and the surface.
Vector3f RandomPointInEllipsoidShell(Rand& rand, const Vector3f& ellipsoid, float minEmitterRange);

template<class TransferFunction>
void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", TransferMetaFlags(0x800));
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange", TransferMetaFlags(0));
}
