#pragma once

// Mesh particles: every particle drawn as a copy of one of up to four meshes, placed by its
// position, rotation and size, tinted with its colour. The main thread plans the draw chunks (at
// most 8 of at most 32767 vertices, so 16-bit indices relative to the chunk suffice); the
// geometry job writes every copied vertex in the particle mesh layout (position, optional normal,
// colour, the texture coordinates, optional tangent) and its indices.

#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"

#include <cstddef>
#include <cstdint>

class Mesh;
class MeshVertexFormat;
struct ParticleArrays;
struct SharedMeshData;

enum
{
    kMaxParticleMeshes = 4,
    kMaxMeshParticleChunks = 8,
    kMaxMeshParticleChunkVertices = 32767,
};

// What the mesh-mode draws of one renderer need, built per camera.
struct MeshParticleDrawInfo
{
    struct MeshEntry
    {
        uint8_t texCoordDims[4];        // the mesh's own width of texture coordinates 0 to 3, 0 when absent
        uint32_t vertexCount;
        uint32_t indexCount;
        const uint16_t* indices;        // the renderer's triangle list of the mesh
        SharedMeshData* sharedMeshData; // a counted reference, released by the job
    };

    uint16_t meshCount = 0;
    uint16_t vertexStride = 0;
    uint16_t texCoordCount = 0;
    uint16_t chunkCount = 0;
    uint32_t normalTangentMask = 0;     // 0, normals (2) or normals and tangents (0x82): the first mesh's
    uint32_t channelMask = 0;
    MeshVertexFormat* vertexFormat = nullptr;
    uint8_t texCoordWidths[4] = {};     // the written width of each texture coordinate
    uint32_t chunkVertexEnd[kMaxMeshParticleChunks] = {};
    uint32_t chunkIndexEnd[kMaxMeshParticleChunks] = {};
    MeshEntry meshes[kMaxParticleMeshes] = {};

    uint32_t TotalVertices() const      { return chunkCount != 0 ? chunkVertexEnd[chunkCount - 1] : 0; }
    uint32_t TotalIndices() const       { return chunkCount != 0 ? chunkIndexEnd[chunkCount - 1] : 0; }
};

// The usable meshes of a renderer: the slots in order while each has a mesh with vertex data.
struct ParticleMeshSlots
{
    const Mesh* meshes[kMaxParticleMeshes];
    const uint16_t* indices[kMaxParticleMeshes];
    uint32_t indexCounts[kMaxParticleMeshes];
    int count;
};

// Which of meshCount meshes the particle of the seed draws.
int ChooseParticleMesh(uint32_t randomSeed, int meshCount);

// Main thread: the meshes, the layout and the chunk plan over the particles; the meshes' vertex
// data is referenced until ReleaseMeshParticles. Logs the warning when the particles need more
// than eight chunks (the rest are not drawn). False when there is nothing to draw.
bool PrepareMeshParticles(MeshParticleDrawInfo& info, const ParticleMeshSlots& slots, const ParticleArrays& particles);
void ReleaseMeshParticles(MeshParticleDrawInfo& info);

// Job: the particles' vertices into vertices (info.vertexStride bytes each) and their indices,
// relative to each chunk's first vertex, into indices, up to the planned chunks. The pivot moves
// every mesh vertex before the particle's size, rotation and position apply.
void WriteMeshParticles(const MeshParticleDrawInfo& info, const ParticleGeometryParams& params, const ParticleArrays& particles,
                        const ParticleRenderArrays& renderArrays, const Vector3f& pivot, uint8_t* vertices, uint16_t* indices);
