#include "Runtime/ParticlesLegacy/MeshParticleEmitter.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Graphics/Meshes/MeshFilter.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddMeshParticleEmitterRegistration(void*)
{
    AddCoreClassRegistration(&MeshParticleEmitter::RegisterClassCallbacks);
}

InitCleanupRegistration gMeshParticleEmitterRegistration(AddMeshParticleEmitterRegistration, nullptr);

PPtr<Mesh> GetEmitterMesh(Tolva::Component& emitter)
{
    return static_cast<MeshParticleEmitter&>(emitter).GetMesh();
}

void SetEmitterMesh(Tolva::Component& emitter, PPtr<Mesh> mesh)
{
    static_cast<MeshParticleEmitter&>(emitter).SetMesh(mesh);
}
}

MeshParticleEmitter::MeshParticleEmitter(MemLabelId label, ObjectCreationMode mode)
    : ParticleEmitter(label, mode)
    , m_InterpolateTriangles(false)
    , m_Systematic(false)
    , m_MinNormalVelocity(0.0f)
    , m_MaxNormalVelocity(0.0f)
    , m_NextVertex(0)
{
}

void MeshParticleEmitter::Reset()
{
    Super::Reset();
    m_InterpolateTriangles = false;
    m_Systematic = false;
    m_MinNormalVelocity = 0.0f;
    m_MaxNormalVelocity = 0.0f;
}

void MeshParticleEmitter::InitializeClass()
{
    SetMeshFilterEmitterAccess(GetClassIDStatic(), GetEmitterMesh, SetEmitterMesh);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(MeshParticleEmitter)
