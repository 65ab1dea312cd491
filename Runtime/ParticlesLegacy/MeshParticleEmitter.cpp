/*
 * Gives newly added particles their start on a mesh: a point and normal are picked on the surface,
 * carried through the emitter's rotation and scale, and turned into position and velocity.
 * InitNewParticles does this for the range from firstIndex to the end of the array, with helpers
 * of the base class for energy, path, random motion, colour and size. The draws come from one
 * generator shared by the mesh emitters and reseeded on scene load, so their order is part of the
 * result.
 */
#include "Runtime/ParticlesLegacy/MeshParticleEmitter.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Meshes/MeshFilter.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticlesLegacy/LegacyParticleRandom.h"
#include "Runtime/ParticlesLegacy/MeshEmitterSurface.h"

namespace
{
// The cast is unchecked, so this must only be reached for a MeshParticleEmitter; InitializeClass
// hands it over together with this class's ID.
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

void MeshParticleEmitter::InitNewParticles(ParticleArray& particles, const Vector3f& baseVelocity, const Matrix3x3f& emitRotation,
                                           int firstIndex, float deltaTime)
{
    const Mesh* mesh = m_Mesh;
    // Built once per call, so the mesh is copied and checked once for the whole batch and not per
    // particle.
    const MeshEmitterSurface surface(mesh);
    const uint32_t vertexCount = surface.GetVertexCount();
    // The systematic walk wins over interpolation when both flags are set.
    const bool fromVertices = m_Systematic || !m_InterpolateTriangles;
    const bool emitsNothing = surface.GetState() == MeshEmitterSurface::kBroken ||
                              (surface.GetState() == MeshEmitterSurface::kUsable &&
                               (fromVertices ? vertexCount == 0 : !surface.HasTriangles()));
    if (emitsNothing)
    {
        // Cuts off the new particles, which have not been filled in yet, and keeps those before
        // firstIndex.
        particles.resize_uninitialized(size_t(firstIndex));
        return;
    }

    // Points follow the transform's scale (beyond what the rotation carries); normals follow
    // rotation and scale.
    Matrix4x4f scaleDelta;
    scaleDelta.SetIdentity();
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    if (transform != nullptr)
        transform->CalculateTransformMatrixScaleDelta(scaleDelta);
    Matrix3x3f normalMatrix = emitRotation;
    normalMatrix *= scaleDelta;
    // The inverse transpose keeps normals perpendicular under uneven scale: with x doubled, the
    // normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the edge (1, -1, 0) stretched
    // to (2, -1, 0).
    normalMatrix.InvertTranspose();

    Rand& rand = GetMeshEmitterRand();
    for (size_t i = size_t(firstIndex); i < particles.size(); ++i)
    {
        Particle& p = particles[i];
        Vector3f point = Vector3f::zero;
        Vector3f normal = Vector3f::zero;
        if (surface.GetState() != MeshEmitterSurface::kUsable)
        {
            InitParticleEnergy(rand, p, deltaTime);
        }
        else if (m_Systematic)
        {
            // The position outlives the call, and the mesh may have been swapped for a smaller one
            // since.
            if (m_NextVertex < 0 || uint32_t(m_NextVertex) >= vertexCount)
                m_NextVertex = 0;
            surface.GetVertex(uint32_t(m_NextVertex), point, normal);
            m_NextVertex = uint32_t(m_NextVertex + 1) == vertexCount ? 0 : m_NextVertex + 1;
            InitParticleEnergy(rand, p, deltaTime);
        }
        else if (!m_InterpolateTriangles)
        {
            // Here the vertex is drawn before the energy, in the triangle branch after it;
            // swapping either order changes what a given seed produces.
            surface.GetVertex(uint32_t(RandomIntInRange(rand, 0, int32_t(vertexCount))), point, normal);
            InitParticleEnergy(rand, p, deltaTime);
        }
        else
        {
            InitParticleEnergy(rand, p, deltaTime);
            surface.GetRandomTrianglePoint(rand, point, normal);
        }
        const Vector3f offset = scaleDelta.MultiplyPoint3(point);
        const Vector3f surfaceNormal = NormalizeSafe(normalMatrix.MultiplyVector3(normal));

        PlaceAlongPath(rand, p, baseVelocity, deltaTime);
        // Adds to the position, so it has to follow PlaceAlongPath. The offset has only the scale
        // part applied so far and gets its rotation here.
        p.position += emitRotation.MultiplyVector3(offset);
        const float t = rand.GetFloat();
        // t = 0 gives the maximum and t = 1 the minimum: with limits 1 and 3, t = 0.25 gives 2.5.
        const float speed = (1.0f - t) * m_MaxNormalVelocity + t * m_MinNormalVelocity;
        // Overwrites the velocity, so it must stay ahead of InitRandomMotion or that call's effect
        // on it would be lost.
        p.velocity = baseVelocity + surfaceNormal * speed;
        InitRandomMotion(rand, p, emitRotation);
        InitColorAndSize(rand, p);
        GetFrameInfo().bounds.Encapsulate(p.position);
    }
}

void MeshParticleEmitter::PostInitializeClass()
{
    // CleanupClass must pass the same function to take this registration back.
    GlobalCallbacks::Get().sceneLoaded.Register(&ResetMeshEmitterRand);
}

void MeshParticleEmitter::CleanupClass()
{
    GlobalCallbacks::Get().sceneLoaded.Unregister(&ResetMeshEmitterRand);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(MeshParticleEmitter)
