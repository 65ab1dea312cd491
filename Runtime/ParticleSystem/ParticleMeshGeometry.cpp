/*
 * Turns particles into copies of up to four meshes in two passes that must agree.
 * PrepareMeshParticles takes a reference to each mesh's vertex data, settles one vertex layout for
 * all the meshes, and walks the particles to fix where each draw chunk ends. WriteMeshParticles
 * later walks the same particles in the same order, picks the same mesh for each through
 * ChooseParticleMesh, and fills the vertex and index buffers up to the planned ends.
 * ReleaseMeshParticles gives the references back, so it must come after the writing. Particle
 * count, order and seeds must not change between the two passes.
 */
#include "Runtime/ParticleSystem/ParticleMeshGeometry.h"
#include "Runtime/ParticleSystem/ParticleMeshChannels.h"

#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Also the length of texCoordDims and texCoordWidths and of the reader list in WriteMeshVertices,
// so these have to change together.
const int kTexCoordChannels = 4;

// Multiplies two colour bytes without a division. Adding 1 to the mesh byte makes 255 a factor of
// exactly one: (255 + 1) x 200 >> 8 = 200, while a mesh byte of 0 gives 200 >> 8 = 0.
uint8_t Tint(uint8_t mesh, uint8_t particle)
{
    return uint8_t(((uint32_t(mesh) + 1u) * particle) >> 8);
}

template<class T>
void Put(uint8_t*& out, const T& value)
{
    // A byte copy puts no alignment demand on the output pointer, whatever the stride is.
    std::memcpy(out, &value, sizeof(T));
    out += sizeof(T);
}

// The particle's rotation: its Euler angles, or its z angle about its axis of rotation.
Quaternionf ParticleRotation(const ParticleArrays& particles, size_t i)
{
    if (particles.uses3DRotation)
        return EulerToQuaternion(Vector3f(particles.rotationX[i], particles.rotationY[i], particles.rotation[i]), math::kOrderZXY);
    Vector3f axis = particles.usesAxisOfRotation ? particles.axisOfRotation[i] : Vector3f(0.0f, 1.0f, 0.0f);
    const float length = Magnitude(axis);
    // The quaternion below is a pure rotation only for an axis of length 1, so (0, 0, 3) becomes
    // (0, 0, 1). An axis too short to divide by falls back to +y.
    axis = length > 0.00001f ? axis / length : Vector3f(0.0f, 1.0f, 0.0f);
    // A quaternion holds half the angle: a quarter turn of 1.5708 about +z gives half = 0.7854 and
    // the quaternion (0, 0, 0.7071, 0.7071).
    const float half = particles.rotation[i] * 0.5f;
    const float s = std::sin(half);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

// Appends one copy of the mesh and leaves out just past it. The order of the Put calls is the
// vertex layout itself: position, normal, colour, texture coordinates, tangent. It has to match
// what PrepareMeshParticles built from channelMask, or every later field is read from the wrong
// offset.
template<bool kNormals, bool kTangents>
void WriteMeshVertices(const MeshParticleDrawInfo& info, const MeshParticleDrawInfo::MeshEntry& mesh, const Matrix4x4f& position,
                       const Matrix4x4f& rotation, const Vector3f& pivot, ColorRGBA32 color, uint8_t*& out)
{
    const VertexData& vertices = mesh.sharedMeshData->vertexData;
    const MeshChannelReader positions(vertices, kShaderChannelVertex);
    const MeshChannelReader normals(vertices, kShaderChannelNormal);
    const MeshChannelReader colors(vertices, kShaderChannelColor);
    const MeshChannelReader tangents(vertices, kShaderChannelTangent);
    const MeshChannelReader uvs[kTexCoordChannels] = {{vertices, kShaderChannelTexCoord0}, {vertices, kShaderChannelTexCoord1},
                                                  {vertices, kShaderChannelTexCoord2}, {vertices, kShaderChannelTexCoord3}};
    for (uint32_t j = 0; j < mesh.vertexCount; ++j)
    {
        float p[4];
        positions.Read(j, p, 3);
        // The pivot is added in mesh units before the matrix, so the particle's size scales it
        // too: a pivot of 1 along x at size 2 moves the copy by 2.
        Put(out, position.MultiplyPoint3(Vector3f(p[0], p[1], p[2]) + pivot));
        if (kNormals)
        {
            float n[4];
            normals.Read(j, n, 3);
            Put(out, rotation.MultiplyVector3(Vector3f(n[0], n[1], n[2])));
        }
        const ColorRGBA32 tint = colors.ReadColor(j);
        Put(out, ColorRGBA32(Tint(tint.r, color.r), Tint(tint.g, color.g), Tint(tint.b, color.b), Tint(tint.a, color.a)));
        for (int c = 0; c < info.texCoordCount; ++c)
        {
            float uv[4];
            // Reads the width common to all the meshes, not this mesh's own, so that every copy
            // has the same stride.
            uvs[c].Read(j, uv, info.texCoordWidths[c]);
            std::memcpy(out, uv, sizeof(float) * info.texCoordWidths[c]);
            out += sizeof(float) * info.texCoordWidths[c];
        }
        if (kTangents)
        {
            float t[4];
            tangents.Read(j, t, 4);
            Put(out, rotation.MultiplyVector3(Vector3f(t[0], t[1], t[2])));
            // The fourth tangent component is a sign rather than a direction, so it is copied
            // without rotation.
            Put(out, t[3]);
        }
    }
}

typedef void (*MeshVertexWriter)(const MeshParticleDrawInfo&, const MeshParticleDrawInfo::MeshEntry&, const Matrix4x4f&,
                                 const Matrix4x4f&, const Vector3f&, ColorRGBA32, uint8_t*&);

// Picks the instantiation once per job, which keeps the normal and tangent tests out of the vertex
// loop. Tangents without normals have no writer; such a mask gives null.
MeshVertexWriter WriterFor(uint32_t normalTangentMask)
{
    switch (normalTangentMask)
    {
        case 0x82: return WriteMeshVertices<true, true>;
        case 0x02: return WriteMeshVertices<true, false>;
        case 0: return WriteMeshVertices<false, false>;
        default: return nullptr;
    }
}
}

// Depends on nothing but its arguments, which is what lets the plan and the job reach the same
// choice separately. With 3 meshes and a random value of 0.4 the step is 0.333, so k = 1 matches
// (0.333 to 0.667). A value exactly on a border goes to the lower mesh.
int ChooseParticleMesh(uint32_t randomSeed, int meshCount)
{
    if (meshCount <= 1)
        return 0;
    const float r = GetParticleRandomValue(randomSeed, kParticleRandomOffsetMeshChoice);
    const float step = 1.0f / float(meshCount);
    for (int k = 0; k < meshCount; ++k)
        if (float(k) * step <= r && r <= float(k + 1) * step)
            return k;
    // Reached when rounding leaves the value just above the last upper border.
    return meshCount - 1;
}

bool PrepareMeshParticles(MeshParticleDrawInfo& info, const ParticleMeshSlots& slots, const ParticleArrays& particles)
{
    // Overwrites the old mesh pointers without releasing them, so an info that is used again must
    // go through ReleaseMeshParticles first.
    info = MeshParticleDrawInfo();
    ChannelFormatDimension formats[kShaderChannelCount];
    std::copy(kDefaultChannelFormats, kDefaultChannelFormats + kShaderChannelCount, formats);
    int highestTexCoord = -1;
    for (int m = 0; m < slots.count && m < kMaxParticleMeshes; ++m)
    {
        MeshParticleDrawInfo::MeshEntry& entry = info.meshes[m];
        entry.sharedMeshData = slots.meshes[m]->AcquireSharedMeshData();
        entry.indices = slots.indices[m];
        entry.indexCount = slots.indexCounts[m];
        const VertexData& vertices = entry.sharedMeshData->vertexData;
        entry.vertexCount = vertices.GetVertexCount();
        for (int c = 0; c < kTexCoordChannels; ++c)
        {
            const uint8_t dimension = vertices.GetChannel(kShaderChannelTexCoord0 + c).dimension;
            entry.texCoordDims[c] = dimension;
            if (dimension == 0)
                continue;
            highestTexCoord = std::max(highestTexCoord, c);
            // The shared width starts at the default and only grows, so the widest mesh decides
            // it: one mesh with 2 components and another with 4 both write 4.
            formats[kShaderChannelTexCoord0 + c].dimension = std::max(formats[kShaderChannelTexCoord0 + c].dimension, dimension);
        }
        // Counted only once the reference is held, since ReleaseMeshParticles goes by this count.
        ++info.meshCount;
    }
    if (info.meshCount == 0)
        return false;

    uint32_t vertexTotal = 0, indexTotal = 0, chunkStart = 0;
    bool tooMany = false;
    const size_t count = particles.GetParticleCount();
    for (size_t i = 0; i < count; ++i)
    {
        const MeshParticleDrawInfo::MeshEntry& mesh = info.meshes[ChooseParticleMesh(particles.randomSeed[i], info.meshCount)];
        // True when the chunk would pass 32767 vertices; exactly 32767 still fits. With a mesh of
        // 10000 vertices, three copies make 30000, and the fourth closes the chunk at 30000 and
        // starts the next one there.
        if (vertexTotal + mesh.vertexCount >= chunkStart + kMaxMeshParticleChunkVertices + 1)
        {
            info.chunkVertexEnd[info.chunkCount] = vertexTotal;
            info.chunkIndexEnd[info.chunkCount] = indexTotal;
            chunkStart = vertexTotal;
            if (++info.chunkCount == kMaxMeshParticleChunks)
            {
                // All eight chunks are closed and this particle belongs to a ninth, so neither it
                // nor those after it are counted.
                tooMany = true;
                break;
            }
        }
        vertexTotal += mesh.vertexCount;
        indexTotal += mesh.indexCount;
    }
    if (tooMany)
        WarningString("Mesh particle system has too many vertices - some particles will be ignored");
    else
    {
        // Closes the chunk still open after the last particle. In the other branch all the array
        // entries are already taken.
        info.chunkVertexEnd[info.chunkCount] = vertexTotal;
        info.chunkIndexEnd[info.chunkCount] = indexTotal;
        ++info.chunkCount;
    }

    const VertexData& first = info.meshes[0].sharedMeshData->vertexData;
    // The first mesh decides for all of them. These bits go straight into channelMask below, so
    // they have to stay the channel bits of normal and tangent.
    info.normalTangentMask = first.HasChannel(kShaderChannelTangent) ? 0x82u : first.HasChannel(kShaderChannelNormal) ? 0x02u : 0u;
    // Counts up to the highest channel in use, gaps included: meshes with only coordinates 0 and 2
    // give 3, and coordinate 1 is written at its default width.
    info.texCoordCount = uint16_t(highestTexCoord + 1);
    info.channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | info.normalTangentMask;
    for (int c = 0; c < info.texCoordCount; ++c)
    {
        info.channelMask |= 1u << (kShaderChannelTexCoord0 + c);
        info.texCoordWidths[c] = formats[kShaderChannelTexCoord0 + c].dimension;
    }
    VertexChannelsLayout layout;
    info.vertexStride = uint16_t(BuildSingleStreamChannelsLayout(info.channelMask, formats, layout));
    info.vertexFormat = GetMeshVertexFormatCache().GetMeshVertexFormat(layout);
    // No particles still gives one chunk, which ends at 0, hence the test on vertices. The mesh
    // references are held even when this is false, so the release is still due.
    return info.TotalVertices() != 0;
}

void ReleaseMeshParticles(MeshParticleDrawInfo& info)
{
    for (int m = 0; m < info.meshCount; ++m)
    {
        if (info.meshes[m].sharedMeshData != nullptr)
            info.meshes[m].sharedMeshData->Release();
        // Clearing the pointer makes a second call do nothing.
        info.meshes[m].sharedMeshData = nullptr;
    }
}

void WriteMeshParticles(const MeshParticleDrawInfo& info, const ParticleGeometryParams& params, const ParticleArrays& particles,
                        const ParticleRenderArrays& renderArrays, const Vector3f& pivot, uint8_t* vertices, uint16_t* indices)
{
    const MeshVertexWriter writer = WriterFor(info.normalTangentMask);
    if (writer == nullptr)
    {
        // Nothing has been written at this point; both buffers keep their old contents.
        ErrorString("Invalid normalTangentMask");
        return;
    }
    // The current chunk's vertex count so far, which is also what the next copy's indices are
    // offset by; vertexTotal runs across the chunks and is compared with the planned ends.
    uint32_t base = 0;
    uint32_t chunk = 0;
    uint32_t vertexTotal = 0;
    const size_t count = particles.GetParticleCount();
    for (size_t i = 0; i < count; ++i)
    {
        const MeshParticleDrawInfo::MeshEntry& mesh = info.meshes[ChooseParticleMesh(particles.randomSeed[i], info.meshCount)];
        // The same limit as in the plan, counted from the chunk's start. The two must change
        // together, or the indices restart at a different particle from the planned chunk.
        if (base + mesh.vertexCount > kMaxMeshParticleChunkVertices)
        {
            base = 0;
            ++chunk;
        }
        // the plan's chunks hold every vertex written
        if (chunk >= info.chunkCount || vertexTotal + mesh.vertexCount > info.chunkVertexEnd[chunk])
            break;
        const float s = renderArrays.sizes[i];
        const Quaternionf q = ParticleRotation(particles, i);
        Matrix4x4f rotation, position;
        // The matrix for normals and tangents leaves out the size, so their length does not change
        // with it.
        rotation.SetTR(particles.position[i], q);
        position.SetTRS(particles.position[i], q, params.emitterScale * s);
        writer(info, mesh, position, rotation, pivot, renderArrays.colors[i], vertices);
        // The mesh's own indices start at 0; the third copy of a 10000-vertex mesh turns 0, 1, 2
        // into 20000, 20001, 20002.
        for (uint32_t k = 0; k < mesh.indexCount; ++k)
            *indices++ = uint16_t(mesh.indices[k] + base);
        base += mesh.vertexCount;
        vertexTotal += mesh.vertexCount;
    }
}
