#include "Runtime/ParticlesLegacy/ParticleEmitter.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddParticleEmitterRegistration(void*)
{
    AddCoreClassRegistration(&ParticleEmitter::RegisterClassCallbacks);
}

InitCleanupRegistration gParticleEmitterRegistration(AddParticleEmitterRegistration, nullptr);
}

ParticleEmitter::ParticleEmitter(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Component(label, mode)
    , m_MinSize(0.1f), m_MaxSize(0.1f)
    , m_MinEnergy(3.0f), m_MaxEnergy(3.0f)
    , m_MinEmission(50.0f), m_MaxEmission(50.0f)
    , m_EmitterVelocityScale(0.05f)
    , m_WorldVelocity(Vector3f::zero)
    , m_LocalVelocity(Vector3f::zero)
    , m_TangentVelocity(Vector3f::zero)
    , m_RndVelocity(Vector3f::zero)
    , m_UseWorldSpace(true)
    , m_RndRotation(false)
    , m_RndAngularVelocity(0.0f)
    , m_AngularVelocity(0.0f)
    , m_Enabled(true)
    , m_Emit(true)
    , m_OneShot(false)
{
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(ParticleEmitter)
