/*
 * Copies a mesh's vertices, normals and first sub-mesh indices once, checks them, and then answers
 * point queries from the copies. The constructor settles the state and whether there is a triangle
 * to pick. The queries do not check either, so a caller looks at GetState first, and at
 * HasTriangles before asking for a random triangle point. A strip triangle is named by the
 * position k of its last index, so k starts at 2.
 */
#include "Runtime/ParticlesLegacy/MeshEmitterSurface.h"

#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticlesLegacy/LegacyParticleRandom.h"

namespace
{
// Redraws of a strip triangle before the first good one is taken: a strip of mostly joins would
// otherwise spin for long.
const int kMaxStripDraws = 64;
}

MeshEmitterSurface::MeshEmitterSurface(const Mesh* mesh)
    : m_State(kSinglePoint)
    , m_Strip(false)
    , m_HasTriangles(false)
    , m_Vertices(kMemTempAlloc)
    , m_Normals(kMemTempAlloc)
{
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || mesh->GetSubMeshes()[0].indexCount == 0 || !mesh->HasVertexData())
        return;
    const uint32_t vertexCount = mesh->GetVertexCount();
    mesh->GetIndices(m_Indices, 0);
    const int32_t topology = mesh->GetSubMeshes()[0].topology;
    m_Strip = topology == kPrimitiveTriangleStrip;
    // The early returns below leave this state standing, with no vertices copied; kUsable is set
    // only at the very end.
    m_State = kBroken;
    if (m_Indices.size() < 3)
        return;
    // This one pass is what lets the later lookups use the indices unchecked.
    for (uint32_t index : m_Indices)
        if (index >= vertexCount)
            return;
    m_Vertices.resize_uninitialized(vertexCount);
    mesh->ExtractVertexArray(m_Vertices.data());
    if (mesh->HasChannel(kShaderChannelNormal))
    {
        m_Normals.resize_uninitialized(vertexCount);
        mesh->ExtractNormalArray(m_Normals.data());
    }
    if (m_Strip)
    {
        // Stops at the first triangle with three different corners; 0, 1, 1, 2, 2 has none, so the
        // flag stays false.
        for (size_t k = 2; k < m_Indices.size() && !m_HasTriangles; ++k)
            m_HasTriangles = !IsDegenerateStripTriangle(k);
    }
    else
    {
        // Other topologies (quads, lines, points) lend their vertices only.
        m_HasTriangles = topology == kPrimitiveTriangles;
    }
    m_State = kUsable;
}

void MeshEmitterSurface::GetVertex(uint32_t i, Vector3f& point, Vector3f& normal) const
{
    point = m_Vertices[i];
    normal = HasNormals() ? m_Normals[i] : Vector3f::zero;
}

bool MeshEmitterSurface::IsDegenerateStripTriangle(size_t k) const
{
    const uint32_t a = m_Indices[k - 2], b = m_Indices[k - 1], c = m_Indices[k];
    return a == b || b == c || a == c;
}

void MeshEmitterSurface::Interpolate(uint32_t i0, uint32_t i1, uint32_t i2, const Vector3f& w, Vector3f& point, Vector3f& normal) const
{
    point = m_Vertices[i0] * w.x + m_Vertices[i1] * w.y + m_Vertices[i2] * w.z;
    normal = HasNormals() ? m_Normals[i0] * w.x + m_Normals[i1] * w.y + m_Normals[i2] * w.z : Vector3f::zero;
}

void MeshEmitterSurface::GetRandomTrianglePoint(Rand& rand, Vector3f& point, Vector3f& normal) const
{
    const int32_t indexCount = int32_t(m_Indices.size());
    size_t first = 0;
    if (m_Strip)
    {
        int32_t k = RandomIntInRange(rand, 2, indexCount);
        for (int draw = 0; IsDegenerateStripTriangle(size_t(k)); ++draw)
        {
            if (draw == kMaxStripDraws)
            {
                // Settle on the first good triangle (there is one: HasTriangles).
                k = 2;
                while (IsDegenerateStripTriangle(size_t(k)))
                    ++k;
                break;
            }
            k = RandomIntInRange(rand, 2, indexCount);
            // A redraw that hits a join walks on to the next good triangle: in 0, 1, 2, 2, 3, 4, 5
            // k = 3 moves to 5. The bound can stop the walk on a join at the strip's end, so the
            // for condition tests k again.
            while (k + 1 < indexCount && IsDegenerateStripTriangle(size_t(k)))
                ++k;
        }
        first = size_t(k - 2);
    }
    else
    {
        // The division drops leftover indices: 7 indices give two triangles, starting at 0 and 3.
        first = size_t(RandomIntInRange(rand, 0, indexCount / 3)) * 3;
    }
    const Vector3f weights = RandomBarycentricWeights(rand);
    Interpolate(m_Indices[first], m_Indices[first + 1], m_Indices[first + 2], weights, point, normal);
}
