#pragma once

// The legacy emitter that starts its particles on the vertices or triangles of a mesh. A mesh
// filter on the same game object keeps the emitter's mesh on its own.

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
    // The next vertex of the in-order walk over the mesh.
    int GetNextVertex() const                   { return m_NextVertex; }

    // Vertices picked at random, no speed along their normals.
    void Reset() override;
    // Gives the mesh filter its way to the emitter's mesh.
    static void InitializeClass();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~MeshParticleEmitter() override {}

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
