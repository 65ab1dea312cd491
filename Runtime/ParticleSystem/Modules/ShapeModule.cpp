/*
 * Picks a start point and direction for each new particle and applies them. Start sends mesh
 * shapes to StartOnMesh and the others through PickPoint; both paths end in ApplyShapeToParticle,
 * which moves the particle and redirects its velocity. Mesh shapes first need the triangle table,
 * built when the mesh is resolved, and the vertex data, acquired before the emission and released
 * after it. The module's draws come from m_Random, so their number and order decide which
 * placement a seed gives. CalculateProceduralBounds describes the same shapes as boxes and has to
 * change along with them.
 */
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"

#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Random/RandomGeometry.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleMeshChannels.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
const float kTwoPi = 6.2831855f;
const float kDirectionEpsilon = 0.00001f;

float DegreesToRadians(float degrees)
{
    return degrees / 360.0f * kTwoPi;
}

// The vector over its length, the zero vector at a length of at most 0.00001.
Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > kDirectionEpsilon ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// One draw mapped linearly onto [a, b].
float RangedRandom(Rand& rand, float a, float b)
{
    return a + (b - a) * rand.GetFloat();
}

// (cos a, sin a) for a = 2 pi (1 - s) of one draw s.
Vector3f RandomUnitCircle(Rand& rand)
{
    const float a = (1.0f - rand.GetFloat()) * kTwoPi;
    return Vector3f(std::cos(a), std::sin(a), 0.0f);
}

Vector3f RandomInsideUnitCircle(Rand& rand)
{
    float x, y;
    RandomPointInsideUnitCircle(rand, &x, &y);
    return Vector3f(x, y, 0.0f);
}

// A disc point at the centre gives a direction straight along z, one on the rim tilts by the full
// angle: at 30 degrees (1, 0, 0) becomes (0.5, 0, 0.866). Points inside the rim give vectors
// shorter than one, so users normalise the result.
Vector3f ConeDirection(const Vector3f& disc, float sinA, float cosA)
{
    return Vector3f(disc.x * sinA, disc.y * sinA, cosA);
}
}

Vector3f RandomPointInsideCube(Rand& rand, const Vector3f& halfExtents)
{
    // Separate statements fix the draw order. As constructor arguments the three draws could be
    // evaluated in another order, and one seed would place particles differently.
    const float z = RangedRandom(rand, -halfExtents.z, halfExtents.z);
    const float y = RangedRandom(rand, -halfExtents.y, halfExtents.y);
    const float x = RangedRandom(rand, -halfExtents.x, halfExtents.x);
    return Vector3f(x, y, z);
}

ShapeModule::ShapeModule()
    : ParticleModule(true), m_Type(kShapeCone), m_Radius(1.0f), m_Angle(25.0f), m_Length(5.0f), m_BoxX(1.0f), m_BoxY(1.0f),
      m_BoxZ(1.0f), m_Arc(360.0f), m_PlacementMode(0), m_MeshMaterialIndex(0), m_MeshNormalOffset(0.0f),
      m_UseMeshMaterialIndex(false), m_UseMeshColors(true), m_RandomDirection(false), m_Random(0), m_ResolvedMesh(nullptr),
      m_Triangles(kMemParticles), m_TotalArea(0.0f), m_MeshData(nullptr)
{
}

ShapeModule::~ShapeModule()
{
    ReleaseMeshData();
    // The node is a member of this module, so it must leave the mesh's user list before the
    // module's memory goes.
    m_MeshUserNode.RemoveFromList();
}

ShapeModule& ShapeModule::operator=(const ShapeModule& other)
{
    if (this == &other)
        return *this;
    ParticleModule::operator=(other);
    m_Type = other.m_Type;
    m_Radius = other.m_Radius;
    m_Angle = other.m_Angle;
    m_Length = other.m_Length;
    m_BoxX = other.m_BoxX;
    m_BoxY = other.m_BoxY;
    m_BoxZ = other.m_BoxZ;
    m_Arc = other.m_Arc;
    m_PlacementMode = other.m_PlacementMode;
    m_Mesh = other.m_Mesh;
    m_MeshRenderer = other.m_MeshRenderer;
    m_SkinnedMeshRenderer = other.m_SkinnedMeshRenderer;
    m_MeshMaterialIndex = other.m_MeshMaterialIndex;
    m_MeshNormalOffset = other.m_MeshNormalOffset;
    m_UseMeshMaterialIndex = other.m_UseMeshMaterialIndex;
    m_UseMeshColors = other.m_UseMeshColors;
    m_RandomDirection = other.m_RandomDirection;
    m_Random = other.m_Random;
    // The resolved mesh, triangle table and vertex data are not copied, since they are tied to
    // each module's own list node and reference. What this module held belonged to its old
    // settings, so it is dropped. The owner set on the node is not taken from the other module
    // either.
    ForgetMesh();
    return *this;
}

// Also runs when no mesh is held, as at the start of ResolveMesh. Pointer, table and area are
// cleared together, so StartOnMesh sees either a complete table or none.
void ShapeModule::ForgetMesh()
{
    ReleaseMeshData();
    m_MeshUserNode.RemoveFromList();
    m_ResolvedMesh = nullptr;
    m_Triangles.clear();
    m_TotalArea = 0.0f;
}

// The m_Mesh setting stays as it is; only the resolved state goes, and a later resolve looks the
// mesh up again.
void ShapeModule::DidDeleteMesh()
{
    ForgetMesh();
}

void ShapeModule::ResolveMesh()
{
    // Forgetting first means that every early return below leaves the module without a mesh
    // instead of with the previous one.
    ForgetMesh();
    Mesh* mesh = nullptr;
    if (m_Type == kShapeMeshRenderer)
    {
        const MeshRenderer* renderer = m_MeshRenderer;
        mesh = renderer != nullptr ? static_cast<Mesh*>(renderer->GetSharedMesh()) : nullptr;
    }
    else if (m_Type == kShapeMesh)
        mesh = m_Mesh;
    if (mesh == nullptr)
        return;
    m_ResolvedMesh = mesh;
    // Must come before the table is built: BuildTriangleTable may call ForgetMesh, which takes the
    // node off again. Added afterwards, the node would stay on the list of a mesh that is no
    // longer resolved.
    mesh->AddObjectUser(m_MeshUserNode);
    // Index 5 on a mesh with two sub-meshes becomes 1. The inner max keeps the upper bound at 0
    // for a mesh without sub-meshes, as std::clamp needs bounds in order. The setting itself is
    // changed, not a copy.
    m_MeshMaterialIndex = std::clamp(m_MeshMaterialIndex, 0, std::max(int(mesh->GetSubMeshCount()) - 1, 0));
    BuildTriangleTable();
}

// Does nothing while data is already held, so repeated calls take one reference and one
// ReleaseMeshData balances them.
void ShapeModule::AcquireMeshData()
{
    if (!UsesMesh() || m_MeshData != nullptr)
        return;
    if (m_ResolvedMesh == nullptr)
        ResolveMesh();
    // Checked again because resolving can end without a mesh, either for lack of one or because
    // its triangles were rejected. The next acquire then tries again.
    if (m_ResolvedMesh != nullptr)
        m_MeshData = m_ResolvedMesh->AcquireSharedMeshData();
}

void ShapeModule::ReleaseMeshData()
{
    if (m_MeshData != nullptr)
        m_MeshData->Release();
    // Clearing the pointer makes a second release do nothing, which ForgetMesh and the destructor
    // rely on.
    m_MeshData = nullptr;
}

void ShapeModule::BuildTriangleTable()
{
    m_Triangles.clear();
    m_TotalArea = 0.0f;
    Mesh* mesh = m_ResolvedMesh;
    if (mesh == nullptr)
        return;
    // The renderer serves only to look up material tints; a plain mesh shape has none and keeps
    // white.
    const MeshRenderer* renderer = m_Type == kShapeMeshRenderer ? static_cast<const MeshRenderer*>(m_MeshRenderer) : nullptr;
    const MeshChannelReader positions(mesh->GetVertexData(), kShaderChannelVertex);
    const uint32_t vertexCount = mesh->GetVertexCount();
    const int subMeshes = int(mesh->GetSubMeshCount());
    for (int sub = 0; sub < subMeshes; ++sub)
    {
        if (m_UseMeshMaterialIndex && sub != m_MeshMaterialIndex)
            continue;
        const int topology = mesh->GetSubMeshes()[size_t(sub)].topology;
        std::vector<uint32_t> triangles;
        bool usable = (topology == kPrimitiveTriangles || topology == kPrimitiveTriangleStrip) && mesh->AppendTriangles(triangles, sub);
        // All indices of a sub-mesh are checked before its first record is made. One unusable
        // sub-mesh discards the whole table, including records of earlier sub-meshes, and the
        // shape then places no particles.
        for (size_t k = 0; usable && k < triangles.size(); ++k)
            usable = triangles[k] < vertexCount;
        if (!usable)
        {
            ForgetMesh();
            return;
        }
        // White is the neutral tint: TintChannel with 255 returns the particle's channel
        // unchanged.
        ColorRGBA32 tint(255, 255, 255, 255);
        Tolva::Material* material = renderer != nullptr && m_UseMeshColors ? static_cast<Tolva::Material*>(renderer->GetMaterial(sub)) : nullptr;
        static const Tintforge::FastPropertyName kColor("_Color");
        if (material != nullptr && material->HasProperty(kColor))
        {
            // The colour is stored in the records, so a later change of the material shows only
            // after the table is rebuilt.
            const ColorRGBAf c = material->GetColor(kColor);
            tint = ColorRGBA32(uint8_t(NormalizedToByte(c.r)), uint8_t(NormalizedToByte(c.g)), uint8_t(NormalizedToByte(c.b)),
                               uint8_t(NormalizedToByte(c.a)));
        }
        for (size_t k = 0; k + 2 < triangles.size(); k += 3)
        {
            const Vector3f a = ReadChannelVector3(positions, triangles[k]);
            const Vector3f b = ReadChannelVector3(positions, triangles[k + 1]);
            const Vector3f c = ReadChannelVector3(positions, triangles[k + 2]);
            TriangleRecord record;
            record.color = tint;
            // Half the length of the cross product: legs of 3 and 4 at a right angle give 12, so
            // an area of 6. Areas are in mesh space, before shapeScale.
            record.area = 0.5f * Magnitude(Cross(c - a, b - a));
            record.indices[0] = uint16_t(triangles[k]);
            record.indices[1] = uint16_t(triangles[k + 1]);
            record.indices[2] = uint16_t(triangles[k + 2]);
            m_Triangles.push_back(record);
            m_TotalArea += record.area;
        }
    }
    // With the largest areas first, the running sum in StartOnMesh tends to reach its target after
    // few records. The stable sort keeps equal areas in mesh order, so a seed picks the same
    // triangles after a rebuild.
    std::stable_sort(m_Triangles.begin(), m_Triangles.end(), [](const TriangleRecord& a, const TriangleRecord& b) { return a.area > b.area; });
}

void ShapeModule::ResetSeed(const ParticleMainSettings& settings)
{
    m_Random.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : GetNextAutoRandomSeed());
}

void ShapeModule::CheckConsistency()
{
    m_Type = std::clamp(m_Type, 0, int32_t(kShapeTypeCount - 1));
    m_PlacementMode = std::clamp(m_PlacementMode, 0, 2);
    m_Angle = std::clamp(m_Angle, 0.0f, 90.0f);
    // Written as a comparison that is false for NaN, so a NaN radius, length or box size falls to
    // its lower bound too. The radius floor also keeps the circle's radius range, which starts at
    // 0.00001, ascending.
    m_Radius = m_Radius > 0.01f ? m_Radius : 0.01f;
    m_Length = m_Length > 0.0f ? m_Length : 0.0f;
    m_BoxX = m_BoxX > 0.0f ? m_BoxX : 0.0f;
    m_BoxY = m_BoxY > 0.0f ? m_BoxY : 0.0f;
    m_BoxZ = m_BoxZ > 0.0f ? m_BoxZ : 0.0f;
    m_Arc = std::clamp(m_Arc, 0.0f, 360.0f);
}

// Cases that return have set their own direction. Those that break fall to the end, where the
// point itself becomes the direction, so particles fly outward from the centre. The direction may
// have any length, as ApplyShapeToParticle normalises it.
void ShapeModule::PickPoint(Vector3f& point, Vector3f& direction)
{
    const float angle = DegreesToRadians(m_Angle);
    const float sinA = std::sin(angle);
    const float cosA = std::cos(angle);
    switch (m_Type)
    {
        case kShapeSphere:
        case kShapeHemisphere:
            point = RandomPointInsideUnitSphere(m_Random) * m_Radius;
            break;
        case kShapeSphereSurface:
        case kShapeHemisphereSurface:
            point = RandomPointOnUnitSphere(m_Random) * m_Radius;
            break;
        case kShapeCone:
        {
            const Vector3f q = RandomInsideUnitCircle(m_Random);
            point = Vector3f(q.x * m_Radius, q.y * m_Radius, 0.0f);
            // The same disc point sets place and tilt, so particles nearer the rim lean further
            // out. A random direction draws a second disc point but stays within the cone angle.
            direction = ConeDirection(m_RandomDirection ? RandomInsideUnitCircle(m_Random) : q, sinA, cosA);
            return;
        }
        case kShapeConeBaseEdge:
        {
            const Vector3f c = NormalizeOrZero(RandomUnitCircle(m_Random));
            point = Vector3f(c.x * m_Radius, c.y * m_Radius, 0.0f);
            direction = ConeDirection(m_RandomDirection ? RandomInsideUnitCircle(m_Random) : c, sinA, cosA);
            return;
        }
        case kShapeConeVolume:
        case kShapeConeVolumeBaseEdge:
        {
            const Vector3f q = m_Type == kShapeConeVolume ? RandomInsideUnitCircle(m_Random) : NormalizeOrZero(RandomUnitCircle(m_Random));
            direction = ConeDirection(q, sinA, cosA);
            const float u = RangedRandom(m_Random, 0.0f, 1.0f);
            // The point slides along its own slanted ray, not straight up: at angle 0, length 5
            // and u = 0.4 it sits 2 above the base. Normalising first makes the length count the
            // same for every ray.
            point = Vector3f(q.x * m_Radius, q.y * m_Radius, 0.0f) + NormalizeOrZero(direction) * (u * m_Length);
            return;
        }
        case kShapeCircle:
        {
            const float a = RangedRandom(m_Random, 0.0f, DegreesToRadians(m_Arc));
            // Uniform along the radius, not over the area: half the particles land within half the
            // radius, a quarter of the disc.
            const float r = RangedRandom(m_Random, 0.00001f, m_Radius);
            point = Vector3f(std::cos(a) * r, std::sin(a) * r, 0.0f);
            break;
        }
        case kShapeCircleEdge:
        {
            const float a = RangedRandom(m_Random, 0.0f, DegreesToRadians(m_Arc));
            point = Vector3f(std::cos(a) * m_Radius, std::sin(a) * m_Radius, 0.0f);
            break;
        }
        case kShapeEdge:
            point = Vector3f(RangedRandom(m_Random, -m_Radius, m_Radius), 0.0f, 0.0f);
            direction = Vector3f(0.0f, 1.0f, 0.0f);
            return;
        case kShapeBox:
        // An out-of-range type behaves as a box. Mesh types do not get here, because Start
        // branches off before.
        default:
            point = RandomPointInsideCube(m_Random, Vector3f(m_BoxX, m_BoxY, m_BoxZ) * 0.5f);
            direction = Vector3f(0.0f, 0.0f, 1.0f);
            return;
    }
    if (m_Type == kShapeHemisphere || m_Type == kShapeHemisphereSurface)
        point.z = std::fabs(point.z);
    direction = point;
}

void ShapeModule::ApplyShapeToParticle(const ParticleRuntimeState& state, ParticleArrays& particles, const Matrix4x4f& emissionMatrix,
                                       size_t i, Vector3f point, Vector3f direction, bool setAxes)
{
    // The two base cones are left out because PickPoint has already randomised them within their
    // angle; here the direction may be anywhere on the sphere, for the volume cones and meshes as
    // well.
    if (m_RandomDirection && m_Type != kShapeCone && m_Type != kShapeConeBaseEdge)
        direction = RandomPointOnUnitSphere(m_Random);
    direction = NormalizeOrZero(direction);
    point = Scale(point, state.shapeScale);
    // Only the length of the existing velocity is used, so the start speed must be set before. A
    // velocity (0, 0, 5) with direction (3, 0, 4) becomes (3, 0, 4) before the matrix. A zero
    // direction stops the particle.
    particles.velocity[i] = emissionMatrix.MultiplyVector3(direction * Magnitude(particles.velocity[i]));
    const Vector3f offset = emissionMatrix.MultiplyVector3(point);
    particles.position[i] += offset;
    if (setAxes && particles.usesAxisOfRotation)
    {
        const Vector3f up(0.0f, 0.0f, 1.0f);
        Vector3f axis = Cross(-direction, up);
        // The axis lies at right angles to the direction and z: direction (1, 0, 0) gives (0, 1,
        // 0). Within about 6 degrees of z the cross product gets too short, so the offset is
        // tried, and then the y axis, which keeps Normalize away from a near-zero vector.
        if (SqrMagnitude(axis) <= 0.01f)
            axis = Cross(-offset, up);
        if (SqrMagnitude(axis) <= 0.01f)
            axis = Vector3f(0.0f, 1.0f, 0.0f);
        particles.axisOfRotation[i] = Normalize(axis);
    }
}

// Expects the particles to exist already with position, velocity and, for meshes, colour filled
// in, because the shape adds to or scales those values.
void ShapeModule::Start(const ParticleRuntimeState& state, ParticleArrays& particles, const Matrix4x4f& emissionMatrix, size_t from,
                        bool setAxes)
{
    if (UsesMesh())
    {
        StartOnMesh(state, particles, emissionMatrix, from, setAxes);
        return;
    }
    const size_t count = particles.GetParticleCount();
    for (size_t i = from; i < count; ++i)
    {
        Vector3f point(0.0f, 0.0f, 0.0f), direction(0.0f, 0.0f, 0.0f);
        PickPoint(point, direction);
        ApplyShapeToParticle(state, particles, emissionMatrix, i, point, direction, setAxes);
    }
}

namespace
{
uint8_t TintChannel(uint8_t particle, uint8_t tint)
{
    // The added 1 makes 255 an exact identity while 0 still gives 0: 200 with tint 255 stays 200,
    // with tint 127 it becomes 200 * 128 / 256 = 100.
    return uint8_t((uint32_t(particle) * (uint32_t(tint) + 1u)) >> 8);
}

ColorRGBA32 BlendColors(const ColorRGBA32 (&c)[3], const float (&w)[3])
{
    const auto channel = [&](int k) {
        // Indexing from r relies on the four channels being adjacent bytes in r, g, b, a order.
        const float value = (w[0] * float((&c[0].r)[k]) + w[1] * float((&c[1].r)[k]) + w[2] * float((&c[2].r)[k])) / 255.0f;
        return uint8_t(NormalizedToByte(value));
    };
    return ColorRGBA32(channel(0), channel(1), channel(2), channel(3));
}
}

void ShapeModule::StartOnMesh(const ParticleRuntimeState& state, ParticleArrays& particles, const Matrix4x4f& emissionMatrix,
                              size_t from, bool setAxes)
{
    // Returning leaves the new particles where they were, with their start velocity. The
    // skinned-mesh-renderer shape ends here, since ResolveMesh finds no mesh for it.
    if (m_ResolvedMesh == nullptr || m_MeshData == nullptr || m_Triangles.empty() || m_PlacementMode < 0 || m_PlacementMode > 2)
        return;
    const VertexData& vertices = m_MeshData->vertexData;
    const MeshChannelReader positions(vertices, kShaderChannelVertex);
    const MeshChannelReader normals(vertices, kShaderChannelNormal);
    const MeshChannelReader colors(vertices, kShaderChannelColor);
    const bool vertexColors = m_UseMeshColors && vertices.HasChannel(kShaderChannelColor);
    const uint32_t vertexCount = vertices.GetVertexCount();
    const int recordCount = int(m_Triangles.size());
    const size_t count = particles.GetParticleCount();
    for (size_t i = from; i < count; ++i)
    {
        Vector3f point, normal;
        ColorRGBA32 tint;
        if (m_PlacementMode == 0)
        {
            // One draw picks triangle and corner together: with two triangles, k = 4 is corner 1
            // of triangle 1. Area plays no part, and a vertex shared by several triangles comes up
            // more often.
            const int k = RandomIntInRange(m_Random, 0, 3 * recordCount);
            const TriangleRecord& record = m_Triangles[size_t(k / 3)];
            const uint32_t vertex = record.indices[k % 3];
            // The table was built from the mesh when it was resolved, while the vertices come from
            // the held data, so the index is checked against the latter. A particle that fails is
            // left unplaced.
            if (vertex >= vertexCount)
                continue;
            point = ReadChannelVector3(positions, vertex);
            normal = ReadChannelVector3(normals, vertex);
            tint = vertexColors ? colors.ReadColor(vertex) : record.color;
        }
        else
        {
            const float s = RangedRandom(m_Random, 0.0f, m_TotalArea);
            // The total was summed in mesh order and the walk runs in sorted order, so rounding
            // can leave the final sum just below s; the largest triangle then stands in.
            const TriangleRecord* record = &m_Triangles[0];
            float sum = 0.0f;
            for (const TriangleRecord& candidate : m_Triangles)
            {
                sum += candidate.area;
                // Picks in proportion to area: with areas 6, 3 and 1 and s = 7, the sums 6 and 9
                // select the second triangle.
                if (sum >= s)
                {
                    record = &candidate;
                    break;
                }
            }
            float u = m_Random.GetFloat(), v = m_Random.GetFloat();
            // Folds the unit square onto the triangle, keeping the spread even: (0.8, 0.6) becomes
            // (0.2, 0.4), with 0.4 left for the third weight.
            if (u + v > 1.0f)
            {
                u = 1.0f - u;
                v = 1.0f - v;
            }
            float w[3] = {u, v, 1.0f - u - v};
            if (m_PlacementMode == 1)
            {
                // the edge opposite one vertex: its weight shared by the other two
                const int opposite = RandomIntInRange(m_Random, 0, 3);
                // The weights still sum to one: (0.2, 0.4, 0.4) with corner 0 opposite becomes (0,
                // 0.5, 0.5), a point on the edge between the other two.
                const float half = w[opposite] * 0.5f;
                w[opposite] = 0.0f;
                w[(opposite + 1) % 3] += half;
                w[(opposite + 2) % 3] += half;
            }
            point = Vector3f(0.0f, 0.0f, 0.0f);
            normal = Vector3f(0.0f, 0.0f, 0.0f);
            ColorRGBA32 corners[3];
            bool inside = true;
            for (int c = 0; c < 3; ++c)
            {
                const uint32_t vertex = record->indices[c];
                inside = inside && vertex < vertexCount;
                if (!inside)
                    break;
                point += ReadChannelVector3(positions, vertex) * w[c];
                normal += ReadChannelVector3(normals, vertex) * w[c];
                corners[c] = colors.ReadColor(vertex);
            }
            // The flag carries the failure out of the corner loop, where a continue would only
            // have moved on to the next corner.
            if (!inside)
                continue;
            tint = vertexColors ? BlendColors(corners, w) : record->color;
        }
        point += normal * m_MeshNormalOffset;
        ApplyShapeToParticle(state, particles, emissionMatrix, i, point, normal, setAxes);
        ColorRGBA32& color = particles.color[i];
        // Multiplies into the start colour, alpha included, so that colour must be set before the
        // shape runs.
        color = ColorRGBA32(TintChannel(color.r, tint.r), TintChannel(color.g, tint.g), TintChannel(color.b, tint.b), TintChannel(color.a, tint.a));
    }
}

// Builds a box of start points and a box of directions, then combines them with the distances. The
// incoming box is extended, not reset, so whatever it already covers stays covered.
void ShapeModule::CalculateProceduralBounds(MinMaxAABB& box, const Vector3f& shapeScale, float d0, float d1) const
{
    const float r = m_Radius;
    const float angle = DegreesToRadians(m_Angle);
    const float sinA = std::sin(angle);
    Vector3f shapeMin(-r, -r, -r), shapeMax(r, r, r);
    switch (m_Type)
    {
        case kShapeHemisphere:
        case kShapeHemisphereSurface: shapeMin.z = 0.0f; break;
        case kShapeCone:
        case kShapeConeBaseEdge: shapeMin.z = 0.0f; shapeMax.z = 0.0f; break;
        case kShapeBox:
            shapeMax = GetBoxSize() * 0.5f;
            shapeMin = -shapeMax;
            break;
        case kShapeConeVolume:
        case kShapeConeVolumeBaseEdge:
        {
            // The rim ray leans out by sin(angle) times the length: radius 1, length 4 and 30
            // degrees give 3 at the top.
            const float R = sinA * m_Length + r;
            shapeMin = Vector3f(-R, -R, 0.0f);
            shapeMax = Vector3f(R, R, std::cos(angle) * m_Length);
            break;
        }
        case kShapeCircle:
        // Flat and line shapes get a thickness of 0.1 to each side so that their box has volume.
        case kShapeCircleEdge: shapeMin.z = -0.1f; shapeMax.z = 0.1f; break;
        case kShapeEdge: shapeMin = Vector3f(-r, -0.1f, -0.1f); shapeMax = Vector3f(r, 0.1f, 0.1f); break;
        default: break;
    }
    shapeMin = Scale(shapeMin, shapeScale);
    shapeMax = Scale(shapeMax, shapeScale);
    Vector3f dirMin(-1.0f, -1.0f, -1.0f), dirMax(1.0f, 1.0f, 1.0f);
    if (m_RandomDirection && m_Type != kShapeCone && m_Type != kShapeConeBaseEdge)
    {
        // Random directions cover the whole sphere, so travelling -3 reaches the same places as
        // travelling 3.
        d0 = std::fabs(d0);
        d1 = std::fabs(d1);
    }
    else
    {
        switch (m_Type)
        {
            case kShapeHemisphere:
            case kShapeHemisphereSurface: dirMin.z = 0.0f; break;
            case kShapeCone:
            case kShapeConeBaseEdge:
            case kShapeConeVolume:
            case kShapeConeVolumeBaseEdge:
                dirMin = Vector3f(-sinA, -sinA, 0.0f);
                // The z limit is 1, not cos(angle), because particles near the cone's centre fly
                // straight up.
                dirMax = Vector3f(sinA, sinA, 1.0f);
                break;
            case kShapeBox: dirMin = Vector3f(0.0f, 0.0f, 0.0f); dirMax = Vector3f(0.0f, 0.0f, 1.0f); break;
            case kShapeEdge: dirMin = Vector3f(0.0f, 0.0f, 0.0f); dirMax = Vector3f(0.0f, 1.0f, 0.0f); break;
            default: break;
        }
    }
    box.Encapsulate(shapeMin + dirMin * d1);
    box.Encapsulate(shapeMax + dirMax * d1);
    const Vector3f a = dirMin * d0, b = dirMax * d0;
    box.Encapsulate(Vector3f(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)));
    box.Encapsulate(Vector3f(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)));
}
