#pragma once

// A game object with a transform for each test, to which a test adds legacy emitters and the
// animator, collider and renderer, with meshes made from given vertices and raw first sub-mesh indices.

#include "Runtime/Graphics/TestFixtures/MeshFilterTestFixture.h"
#include "Runtime/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Runtime/ParticlesLegacy/MeshParticleEmitter.h"
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/ParticlesLegacy/WorldParticleCollider.h"

#include <cstring>
#include <vector>

class LegacyParticlesTest : public MeshFilterTest
{
protected:
    static void SetUpTestSuite()
    {
        MeshTest::SetUpTestSuite();
        MeshParticleEmitter::RegisterClassA();
        EllipsoidParticleEmitter::RegisterClassA();
        ParticleAnimator::RegisterClassA();
        WorldParticleCollider::RegisterClassA();
        ParticleRenderer::RegisterClassA();
        RegisterFilterClasses();
    }

    // An emitter whose settings leave nothing to chance: fixed size, lifetime and rate.
    template<class T>
    T& AddSteadyEmitter(float emission, float energy)
    {
        T& emitter = Add<T>();
        emitter.SetMinEmission(emission);
        emitter.SetMaxEmission(emission);
        emitter.SetMinEnergy(energy);
        emitter.SetMaxEnergy(energy);
        return emitter;
    }

    // Positions only; the indices are written as they are, unchecked, into sub-mesh 0.
    Mesh& NewRawMesh(const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices, GfxPrimitiveType topology)
    {
        Mesh& mesh = NewMesh();
        mesh.SetVertices(positions.data(), positions.size());
        SharedMeshData& shared = mesh.GetWritableSharedData();
        shared.indexBuffer.resize_uninitialized(indices.size() * 2);
        if (!indices.empty())
            std::memcpy(shared.indexBuffer.data(), indices.data(), indices.size() * 2);
        if (shared.subMeshes.empty())
            shared.subMeshes.resize(1);
        shared.subMeshes[0].topology = topology;
        shared.subMeshes[0].firstByte = 0;
        shared.subMeshes[0].indexCount = uint32_t(indices.size());
        return mesh;
    }
};
