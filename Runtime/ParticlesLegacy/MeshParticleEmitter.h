#pragma once

// The legacy emitter that starts its particles on the vertices or triangles of a mesh (its first
// sub-mesh), optionally pushed along the surface normal. A mesh filter on the same game object
// keeps the emitter's mesh on its own.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/ParticlesLegacy/ParticleEmitter.h"

class MeshParticleEmitter : public ParticleEmitter
{
    TOLVA_DECLARE_OBJECT_CLASS(MeshParticleEmitter, ParticleEmitter, 87, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    MeshParticleEmitter(MemLabelId label, ObjectCreationMode mode);

    PPtr<Mesh> GetMesh() const                  { return m_Mesh; }
    void SetMesh(PPtr<Mesh> mesh)               { m_Mesh = mesh; }
    bool GetInterpolateTriangles() const        { return m_InterpolateTriangles; }
    bool GetSystematic() const                  { return m_Systematic; }
    float GetMinNormalVelocity() const          { return m_MinNormalVelocity; }
    float GetMaxNormalVelocity() const          { return m_MaxNormalVelocity; }
    void SetInterpolateTriangles(bool value)    { m_InterpolateTriangles = value; }
    void SetSystematic(bool value)              { m_Systematic = value; }
    void SetMinNormalVelocity(float value)      { m_MinNormalVelocity = value; }
    void SetMaxNormalVelocity(float value)      { m_MaxNormalVelocity = value; }
    // The next vertex of the in-order walk over the mesh.
    int GetNextVertex() const                   { return m_NextVertex; }

    // Vertices picked at random, no speed along their normals.
    void Reset() override;
    // Gives the mesh filter its way to the emitter's mesh.
    static void InitializeClass();
    // The shape's generator goes back to its seed after every scene load.
    static void PostInitializeClass();
    static void CleanupClass();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~MeshParticleEmitter() override {}

    // Without a mesh (or one without a sub-mesh, indices or vertices) particles start at the
    // emitter. A first sub-mesh with one or two indices, or with an index past the vertices, is
    // broken: nothing is emitted from it, as from a mesh without vertices.
    void InitNewParticles(ParticleArray& particles, const Vector3f& baseVelocity, const Matrix3x3f& emitRotation,
                          int firstIndex, float deltaTime) override;

private:
    bool  m_InterpolateTriangles;
    bool  m_Systematic;
    float m_MinNormalVelocity;
    float m_MaxNormalVelocity;
    int   m_NextVertex;
    PPtr<Mesh> m_Mesh;
};

template<class TransferFunction>
void MeshParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_InterpolateTriangles, "m_InterpolateTriangles");
    transfer.Transfer(m_Systematic, "m_Systematic");
    transfer.Align();
    transfer.Transfer(m_MinNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(m_MaxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(m_Mesh, "m_Mesh");
}
