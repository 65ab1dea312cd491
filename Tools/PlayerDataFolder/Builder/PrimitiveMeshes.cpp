#include "Tools/PlayerDataFolder/Builder/PrimitiveMeshes.h"

#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace GameBuilder
{
const BuiltinMeshSource kBuiltinMeshSources[9] = {
    {"Cube.fbx", "Cube", 10202, kPrimitiveShapeCube},
    {"New-Cylinder.fbx", "Cylinder", 10206, kPrimitiveShapeCylinder},
    {"New-Sphere.fbx", "Sphere", 10207, kPrimitiveShapeSphere},
    {"New-Capsule.fbx", "Capsule", 10208, kPrimitiveShapeCapsule},
    {"New-Plane.fbx", "Plane", 10209, kPrimitiveShapePlane},
    {"Quad.fbx", "Quad", 10210, kPrimitiveShapeQuad},
    {"icosphere.fbx", "icosphere", 10211, kPrimitiveShapeFineLightSphere},
    {"icosahedron.fbx", "icosahedron", 10212, kPrimitiveShapeCoarseLightSphere},
    {"pyramid.fbx", "pyramid", 10213, kPrimitiveShapeSpotLightPyramid},
};

namespace
{
const double kPi = 3.14159265358979323846;
const int kSegmentsAround = 24;
const int kSphereRings = 16;
const int kCapsuleRingsPerHalf = 8;
const int kPlaneCells = 10;

struct Vertex
{
    Vector3f position;
    Vector3f normal;
    Vector2f uv;
    Vector3f tangent;       // the direction u grows in
};

// Trigonometry's rounding left out: what should be 0 is 0, so poles and axes are exact.
float Clean(double value)
{
    return std::fabs(value) < 1e-9 ? 0.0f : float(value);
}

class Geometry
{
public:
    // (columns + 1) x (rows + 1) vertices of vertexAt(column, row), two triangles per cell; a cell
    // side that shrinks to a point (a pole) gives one triangle.
    void AddGrid(int columns, int rows, const std::function<Vertex(int, int)>& vertexAt)
    {
        const uint32_t first = uint32_t(m_Vertices.size());
        for (int row = 0; row <= rows; ++row)
            for (int column = 0; column <= columns; ++column)
                m_Vertices.push_back(vertexAt(column, row));
        auto at = [&](int column, int row) { return first + uint32_t(row * (columns + 1) + column); };
        for (int row = 0; row < rows; ++row)
        {
            for (int column = 0; column < columns; ++column)
            {
                AddTriangle(at(column, row), at(column, row + 1), at(column + 1, row + 1));
                AddTriangle(at(column, row), at(column + 1, row + 1), at(column + 1, row));
            }
        }
    }

    // A disc: the centre, then segments vertices of rimAt(i) around it, one triangle per segment.
    void AddFan(int segments, const Vertex& center, const std::function<Vertex(int)>& rimAt)
    {
        const uint32_t first = uint32_t(m_Vertices.size());
        m_Vertices.push_back(center);
        for (int i = 0; i < segments; ++i)
            m_Vertices.push_back(rimAt(i));
        for (int i = 0; i < segments; ++i)
            AddTriangle(first, first + 1 + uint32_t(i), first + 1 + uint32_t((i + 1) % segments));
    }

    // Vertices as they are, then triangles of three indices each (relative to the first vertex).
    void AddTriangles(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices)
    {
        const uint32_t first = uint32_t(m_Vertices.size());
        m_Vertices.insert(m_Vertices.end(), vertices.begin(), vertices.end());
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            AddTriangle(first + indices[i], first + indices[i + 1], first + indices[i + 2]);
    }

    bool StoreInto(Mesh& mesh) const
    {
        std::vector<Vector3f> positions, normals;
        std::vector<Vector2f> uvs;
        std::vector<Vector4f> tangents;
        for (const Vertex& vertex : m_Vertices)
        {
            positions.push_back(vertex.position);
            normals.push_back(vertex.normal);
            uvs.push_back(vertex.uv);
            tangents.push_back(Vector4f(vertex.tangent, -1.0f));
        }
        mesh.Clear(false);
        if (!mesh.SetVertices(positions.data(), positions.size()))
            return false;
        mesh.SetNormals(normals.data(), normals.size());
        mesh.SetUv(0, uvs.data(), uvs.size());
        mesh.SetTangents(tangents.data(), tangents.size());
        if (!mesh.SetIndices(m_Indices.data(), m_Indices.size(), 0, kPrimitiveTriangles))
            return false;
        mesh.RecalculateBounds();
        return true;
    }

private:
    // Wound clockwise seen from the side the vertices' normals face; a triangle without area is left out.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c)
    {
        const Vertex& va = m_Vertices[a];
        const Vertex& vb = m_Vertices[b];
        const Vertex& vc = m_Vertices[c];
        const Vector3f face = Cross(vb.position - va.position, vc.position - va.position);
        if (SqrMagnitude(face) < 1e-12f)
            return;
        const bool facesNormals = Dot(face, va.normal + vb.normal + vc.normal) > 0.0f;
        m_Indices.insert(m_Indices.end(), {uint16_t(a), uint16_t(facesNormals ? b : c), uint16_t(facesNormals ? c : b)});
    }

    std::vector<Vertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
};

// One face of the unit cube: normal n, seen from outside with right to the right and up upwards.
void AddCubeFace(Geometry& geometry, const Vector3f& n, const Vector3f& right, const Vector3f& up)
{
    geometry.AddGrid(1, 1, [&](int column, int row) {
        const float s = float(column), t = float(row);
        return Vertex{0.5f * n + (s - 0.5f) * right + (t - 0.5f) * up, n, Vector2f(s, t), right};
    });
}

void BuildCube(Geometry& geometry)
{
    const Vector3f x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    AddCubeFace(geometry, -z, x, y);
    AddCubeFace(geometry, z, -x, y);
    AddCubeFace(geometry, x, z, y);
    AddCubeFace(geometry, -x, -z, y);
    AddCubeFace(geometry, y, x, z);
    AddCubeFace(geometry, -y, -x, z);
}

// A point of a round body of radius 0.5 around the Y axis: polar angle theta from the bottom pole
// of the sphere centred at centerY, around-angle phi; v given.
Vertex RoundPoint(double theta, double phi, float centerY, float v, float u)
{
    const Vector3f normal(Clean(std::sin(theta) * std::cos(phi)), Clean(-std::cos(theta)), Clean(std::sin(theta) * std::sin(phi)));
    const Vector3f position(0.5f * normal.x, centerY + 0.5f * normal.y, 0.5f * normal.z);
    return Vertex{position, normal, Vector2f(u, v), Vector3f(Clean(-std::sin(phi)), 0, Clean(std::cos(phi)))};
}

double AroundAngle(int column)
{
    return 2.0 * kPi * column / kSegmentsAround;
}

void BuildSphere(Geometry& geometry)
{
    geometry.AddGrid(kSegmentsAround, kSphereRings, [](int column, int row) {
        return RoundPoint(kPi * row / kSphereRings, AroundAngle(column), 0.0f, float(row) / kSphereRings, float(column) / kSegmentsAround);
    });
}

void BuildCapsule(Geometry& geometry)
{
    // Rows 0 to 8 are the bottom half sphere (centre y -0.5) up to its equator, rows 9 to 17 the
    // top one (centre 0.5) from its equator; the band between is the straight part.
    geometry.AddGrid(kSegmentsAround, 2 * kCapsuleRingsPerHalf + 1, [](int column, int row) {
        const bool top = row > kCapsuleRingsPerHalf;
        const int ring = top ? row - 1 : row;
        const double theta = kPi * ring / (2 * kCapsuleRingsPerHalf);
        Vertex vertex = RoundPoint(theta, AroundAngle(column), top ? 0.5f : -0.5f, 0.0f, float(column) / kSegmentsAround);
        vertex.uv.y = (vertex.position.y + 1.0f) / 2.0f;
        return vertex;
    });
}

void BuildCylinder(Geometry& geometry)
{
    geometry.AddGrid(kSegmentsAround, 1, [](int column, int row) {
        const double phi = AroundAngle(column);
        const Vector3f normal(Clean(std::cos(phi)), 0, Clean(std::sin(phi)));
        return Vertex{Vector3f(0.5f * normal.x, row == 0 ? -1.0f : 1.0f, 0.5f * normal.z), normal,
                      Vector2f(float(column) / kSegmentsAround, float(row)), Vector3f(Clean(-std::sin(phi)), 0, Clean(std::cos(phi)))};
    });
    // Seen from above the top cap's u runs along +X, seen from below the bottom cap's along -X.
    for (const float side : {1.0f, -1.0f})
    {
        const Vector3f normal(0, side, 0);
        const Vertex center{Vector3f(0, side, 0), normal, Vector2f(0.5f, 0.5f), Vector3f(side, 0, 0)};
        geometry.AddFan(kSegmentsAround, center, [&](int i) {
            const float x = Clean(0.5 * std::cos(AroundAngle(i))), z = Clean(0.5 * std::sin(AroundAngle(i)));
            return Vertex{Vector3f(x, side, z), normal, Vector2f(0.5f + side * x, 0.5f + z), Vector3f(side, 0, 0)};
        });
    }
}

void BuildPlane(Geometry& geometry)
{
    geometry.AddGrid(kPlaneCells, kPlaneCells, [](int column, int row) {
        const float half = 0.5f * kPlaneCells;
        return Vertex{Vector3f(float(column) - half, 0, float(row) - half), Vector3f(0, 1, 0),
                      Vector2f(float(column) / kPlaneCells, float(row) / kPlaneCells), Vector3f(1, 0, 0)};
    });
}

void BuildQuad(Geometry& geometry)
{
    geometry.AddGrid(1, 1, [](int column, int row) {
        return Vertex{Vector3f(float(column) - 0.5f, float(row) - 0.5f, 0), Vector3f(0, 0, -1), Vector2f(float(column), float(row)),
                      Vector3f(1, 0, 0)};
    });
}

// Any unit vector at right angles to n (the light volumes have no texture to follow).
Vector3f AnyPerpendicular(const Vector3f& n)
{
    const Vector3f other = std::fabs(n.x) < 0.9f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
    return Normalize(Cross(n, other));
}

Vertex VolumeVertex(const Vector3f& position, const Vector3f& normal)
{
    return Vertex{position, normal, Vector2f(0, 0), AnyPerpendicular(normal)};
}

// An icosahedron on the unit sphere, its faces split into four subdivisions times over (the new
// corners pushed out onto the sphere), then scaled so that its nearest face is 1 from the centre:
// the volume holds the whole unit sphere a point light's range scales.
void BuildLightSphere(Geometry& geometry, int subdivisions)
{
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<Vector3f> corners;
    for (const double a : {-1.0, 1.0})
        for (const double b : {-t, t})
        {
            corners.push_back(Vector3f(float(a), float(b), 0));
            corners.push_back(Vector3f(0, float(a), float(b)));
            corners.push_back(Vector3f(float(b), 0, float(a)));
        }
    for (Vector3f& corner : corners)
        corner = Normalize(corner);
    // The 20 faces: every three corners at the shortest distance from each other.
    float shortest = 10.0f;
    for (size_t i = 0; i < corners.size(); ++i)
        for (size_t j = i + 1; j < corners.size(); ++j)
            shortest = std::min(shortest, Magnitude(corners[i] - corners[j]));
    auto adjacent = [&](size_t i, size_t j) { return Magnitude(corners[i] - corners[j]) < shortest * 1.01f; };
    std::vector<uint32_t> faces;
    for (size_t i = 0; i < corners.size(); ++i)
        for (size_t j = i + 1; j < corners.size(); ++j)
            for (size_t k = j + 1; k < corners.size(); ++k)
                if (adjacent(i, j) && adjacent(j, k) && adjacent(i, k))
                    faces.insert(faces.end(), {uint32_t(i), uint32_t(j), uint32_t(k)});
    for (int level = 0; level < subdivisions; ++level)
    {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> middles;
        auto middle = [&](uint32_t a, uint32_t b) {
            const std::pair<uint32_t, uint32_t> key(std::min(a, b), std::max(a, b));
            const auto found = middles.find(key);
            if (found != middles.end())
                return found->second;
            corners.push_back(Normalize(corners[a] + corners[b]));
            return middles[key] = uint32_t(corners.size() - 1);
        };
        std::vector<uint32_t> split;
        for (size_t f = 0; f < faces.size(); f += 3)
        {
            const uint32_t a = faces[f], b = faces[f + 1], c = faces[f + 2];
            const uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            split.insert(split.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        faces.swap(split);
    }
    float nearest = 1.0f;
    for (size_t f = 0; f < faces.size(); f += 3)
    {
        const Vector3f& a = corners[faces[f]];
        const Vector3f normal = Normalize(Cross(corners[faces[f + 1]] - a, corners[faces[f + 2]] - a));
        nearest = std::min(nearest, std::fabs(Dot(normal, a)));
    }
    std::vector<Vertex> vertices;
    for (const Vector3f& corner : corners)
        vertices.push_back(VolumeVertex(corner / nearest, corner));
    geometry.AddTriangles(vertices, faces);
}

// The spot light's volume: the apex at the centre, opening along +Z to a square base of corners
// (+-1, +-1, 1), which holds the cone of a spot light whose range and angle scale it. Flat faces.
void BuildLightPyramid(Geometry& geometry)
{
    const Vector3f apex(0, 0, 0);
    const Vector3f base[4] = {Vector3f(-1, -1, 1), Vector3f(1, -1, 1), Vector3f(1, 1, 1), Vector3f(-1, 1, 1)};
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& a = base[i];
        const Vector3f& b = base[(i + 1) % 4];
        Vector3f normal = Normalize(Cross(a - apex, b - apex));
        const Vector3f inside(0, 0, 0.5f);
        if (Dot(normal, 0.5f * (a + b) - inside) < 0)
            normal = -normal;
        const uint32_t first = uint32_t(vertices.size());
        for (const Vector3f& corner : {apex, a, b})
            vertices.push_back(VolumeVertex(corner, normal));
        indices.insert(indices.end(), {first, first + 1, first + 2});
    }
    const uint32_t first = uint32_t(vertices.size());
    for (const Vector3f& corner : base)
        vertices.push_back(VolumeVertex(corner, Vector3f(0, 0, 1)));
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    geometry.AddTriangles(vertices, indices);
}
}

bool GeneratePrimitiveMesh(PrimitiveShape shape, Mesh& mesh)
{
    Geometry geometry;
    switch (shape)
    {
    case kPrimitiveShapeCube: BuildCube(geometry); break;
    case kPrimitiveShapeSphere: BuildSphere(geometry); break;
    case kPrimitiveShapePlane: BuildPlane(geometry); break;
    case kPrimitiveShapeCapsule: BuildCapsule(geometry); break;
    case kPrimitiveShapeCylinder: BuildCylinder(geometry); break;
    case kPrimitiveShapeQuad: BuildQuad(geometry); break;
    case kPrimitiveShapeCoarseLightSphere: BuildLightSphere(geometry, 0); break;
    case kPrimitiveShapeFineLightSphere: BuildLightSphere(geometry, 2); break;
    case kPrimitiveShapeSpotLightPyramid: BuildLightPyramid(geometry); break;
    }
    return geometry.StoreInto(mesh);
}
}
