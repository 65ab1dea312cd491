#pragma once

// What the mesh emitter starts particles on: the positions, normals and first sub-mesh indices of
// a mesh, checked once per emission, and the points picked on it.

#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

class Mesh;
class Rand;

class MeshEmitterSurface
{
public:
    enum State
    {
        kSinglePoint,   // no mesh, sub-mesh, indices or vertices: the emitter's own position
        kBroken,        // too few indices or an index past the vertices: nothing to emit from
        kUsable,
    };

    // mesh may be null.
    explicit MeshEmitterSurface(const Mesh* mesh);

    State    GetState() const                   { return m_State; }
    bool     HasNormals() const                 { return !m_Normals.empty(); }
    uint32_t GetVertexCount() const             { return uint32_t(m_Vertices.size()); }
    bool     IsStrip() const                    { return m_Strip; }
    // False for a strip whose every triangle repeats an index and for topologies other than
    // triangle lists and strips: no random triangle points there.
    bool     HasTriangles() const               { return m_HasTriangles; }

    // The point and normal (zero without normals) at vertex i.
    void GetVertex(uint32_t i, Vector3f& point, Vector3f& normal) const;
    // A random point of a random triangle (list or strip), its normal weighted the same way.
    void GetRandomTrianglePoint(Rand& rand, Vector3f& point, Vector3f& normal) const;

private:
    bool IsDegenerateStripTriangle(size_t k) const;
    void Interpolate(uint32_t i0, uint32_t i1, uint32_t i2, const Vector3f& weights, Vector3f& point, Vector3f& normal) const;

    State m_State;
    bool  m_Strip;
    bool  m_HasTriangles;
    dynamic_array<Vector3f> m_Vertices;
    dynamic_array<Vector3f> m_Normals;
    std::vector<uint32_t> m_Indices;
};
