// Where the mesh emitter starts its particles: in order over the vertices, on triangles of lists
// and strips, at the emitter without a mesh, and nowhere from a broken first sub-mesh.

#include "Runtime/ParticlesLegacy/TestFixtures/LegacyParticlesTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Builds mesh emitters with a known lifetime on top of the shared legacy particle fixture. Each
// test picks one of the emitter's ways of choosing a point through the two flags of SetSystematic.
class MeshParticleEmissionTest : public LegacyParticlesTest
{
protected:
    // Equal minimum and maximum energy take the chance out of the lifetime, so a test can expect
    // exactly 5. A null mesh is allowed and gives the emitter that starts particles at its own
    // position.
    MeshParticleEmitter& AddMeshEmitter(Mesh* mesh)
    {
        MeshParticleEmitter& emitter = Add<MeshParticleEmitter>();
        emitter.SetMesh(mesh);
        emitter.SetMinEnergy(5.0f);
        emitter.SetMaxEnergy(5.0f);
        return emitter;
    }
    static void SetSystematic(MeshParticleEmitter& emitter, bool systematic, bool interpolate)
    {
        emitter.SetSystematic(systematic);
        emitter.SetInterpolateTriangles(interpolate);
    }
};

// Each corner lies on an axis of its own, so a particle's position tells which vertex it started
// on.
const std::vector<Vector3f> kCorners = {Vector3f(1, 0, 0), Vector3f(0, 2, 0), Vector3f(0, 0, 3)};

TEST_F(MeshParticleEmissionTest, TheSystematicWalkVisitsTheVerticesInOrderAcrossBursts)
{
    Mesh& mesh = NewRawMesh(kCorners, {0, 1, 2}, kPrimitiveTriangles);
    MeshParticleEmitter& emitter = AddMeshEmitter(&mesh);
    // Both flags are set on purpose: the systematic walk takes precedence, so the particles sit
    // exactly on vertices and not inside the triangle.
    SetSystematic(emitter, true, true);
    emitter.EmitBurst(2);
    emitter.EmitBurst(3);
    ASSERT_EQ(5u, emitter.GetParticles().size());
    const int expected[5] = {0, 1, 2, 0, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(kCorners[size_t(expected[i])], emitter.GetParticles()[size_t(i)].position) << i;
    // The first burst takes vertices 0 and 1, the second 2, 0 and 1, which leaves the walk at 2.
    EXPECT_EQ(2, emitter.GetNextVertex());

    // A mesh smaller than where the walk stands starts it again at its first vertex.
    emitter.EmitBurst(1);
    ASSERT_EQ(0, emitter.GetNextVertex());
    emitter.EmitBurst(1);
    // The walk has to stand at 1 before the mesh is swapped: 1 is just past a one-vertex mesh,
    // while 0 would still be in range and the restart would not be exercised.
    ASSERT_EQ(1, emitter.GetNextVertex());
    Mesh& small = NewRawMesh({Vector3f(9, 0, 0)}, {0, 0, 0}, kPrimitiveTriangles);
    emitter.SetMesh(&small);
    emitter.EmitBurst(1);
    // The walk restarts at 0, emits that vertex and steps to 1, which equals the vertex count and
    // so wraps to 0 again.
    EXPECT_EQ(0, emitter.GetNextVertex());
    EXPECT_EQ(Vector3f(9, 0, 0), emitter.GetParticles().back().position);
}

// Whether q lies in the triangle abc (within a small tolerance), by its barycentric weights.
bool InTriangle(const Vector3f& q, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const Vector3f e0 = b - a, e1 = c - a, d = q - a;
    const Vector3f n = Cross(e0, e1);
    // Dot(d, n) is the distance from the plane times the length of n, so scaling the tolerance by
    // that length makes it a plain distance of 1e-4.
    if (std::fabs(Dot(d, n)) > 1e-4f * Magnitude(n))
        return false;
    // Solves d = v * e0 + w * e1 for the part in the plane. With a = (0, 0, 0), b = (1, 0, 0), c =
    // (0, 1, 0) and q = (0.25, 0.5, 0) this gives v = 0.25 and w = 0.5, which is inside. The
    // denominator is zero for a triangle without area, so only proper triangles may be passed.
    const float d00 = Dot(e0, e0), d01 = Dot(e0, e1), d11 = Dot(e1, e1), d20 = Dot(d, e0), d21 = Dot(d, e1);
    const float denominator = d00 * d11 - d01 * d01;
    const float v = (d11 * d20 - d01 * d21) / denominator;
    const float w = (d00 * d21 - d01 * d20) / denominator;
    return v >= -1e-4f && w >= -1e-4f && v + w <= 1.0f + 1e-4f;
}

// Whether q lies on the segment ab.
bool OnSegment(const Vector3f& q, const Vector3f& a, const Vector3f& b)
{
    // The cross product's length is twice the area of the triangle a, b, q, which vanishes when
    // the three are in line.
    return Magnitude(Cross(q - a, b - a)) < 1e-6f;
}

TEST_F(MeshParticleEmissionTest, RandomPointsLieOnTheTrianglesOfListsAndStrips)
{
    // The first three points lie in the plane z = 0 and the last three in x = 4, so a point
    // blended from corners of both list triangles falls outside either.
    const std::vector<Vector3f> v = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(4, 0, 1),
                                     Vector3f(4, 1, 1), Vector3f(4, 0, 2)};
    const struct
    {
        std::vector<uint16_t> indices;
        GfxPrimitiveType topology;
        std::vector<int> triangles;     // corners of the triangles points may lie on
    } cases[] = {
        {{0, 1, 2, 3, 4, 5}, kPrimitiveTriangles, {0, 1, 2, 3, 4, 5}},
        // Strip triangles 0-1-2, 1-2-2 and 2-2-3 (degenerate), 2-3-4, 3-4-5.
        {{0, 1, 2, 2, 3, 4, 5}, kPrimitiveTriangleStrip, {0, 1, 2, 2, 3, 4, 3, 4, 5}},
    };
    for (const auto& c : cases)
    {
        Mesh& mesh = NewRawMesh(v, c.indices, c.topology);
        MeshParticleEmitter& emitter = AddMeshEmitter(&mesh);
        SetSystematic(emitter, false, true);
        // Two of the strip's five triangles are joins, so 300 draws are all but certain to hit one
        // and go through the redraw.
        emitter.EmitBurst(300);
        ASSERT_EQ(300u, emitter.GetParticles().size());
        for (const Particle& p : emitter.GetParticles())
        {
            const Vector3f& q = p.position;
            bool inside = false;
            for (size_t t = 0; t < c.triangles.size(); t += 3)
                inside = inside || InTriangle(q, v[size_t(c.triangles[t])], v[size_t(c.triangles[t + 1])], v[size_t(c.triangles[t + 2])]);
            EXPECT_TRUE(inside) << q.x << " " << q.y << " " << q.z;
            // Points of a degenerate strip triangle would lie on its one segment.
            if (c.topology == kPrimitiveTriangleStrip)
            {
                EXPECT_FALSE(OnSegment(q, v[1], v[2]) || OnSegment(q, v[2], v[3])) << q.x << " " << q.y << " " << q.z;
            }
        }
        DestroyObjectHighLevel(&emitter, true);
    }
}

TEST_F(MeshParticleEmissionTest, ABrokenFirstSubMeshEmitsNothingAndAMissingMeshEmitsAtTheEmitter)
{
    // The rows fail at two different stages. Too few indices or an index out of range make the
    // surface broken, whatever the flag says. The strip of joins and the quads are usable surfaces
    // without triangles, so there the interpolate flag decides: the same quad mesh emits 0 with it
    // and 4 without.
    const struct
    {
        std::vector<uint16_t> indices;
        GfxPrimitiveType topology;
        bool interpolate;
        size_t emitted;
    } cases[] = {
        {{0}, kPrimitiveTriangles, true, 0},                 // fewer than three indices
        {{0, 1}, kPrimitiveTriangleStrip, true, 0},
        {{0, 1}, kPrimitiveTriangles, false, 0},
        {{0, 1, 7}, kPrimitiveTriangles, true, 0},           // an index past the three vertices
        {{0, 1, 3}, kPrimitiveTriangles, false, 0},
        {{0, 1, 1, 2, 2}, kPrimitiveTriangleStrip, true, 0}, // every strip triangle degenerate
        {{0, 1, 2, 0}, kPrimitiveQuads, true, 0},            // no triangles to pick points on
        {{0, 1, 2, 0}, kPrimitiveQuads, false, 4},           // but vertices to start on
        {{0, 1, 2}, kPrimitiveTriangles, true, 4},
    };
    for (const auto& c : cases)
    {
        Mesh& mesh = NewRawMesh(kCorners, c.indices, c.topology);
        MeshParticleEmitter& emitter = AddMeshEmitter(&mesh);
        SetSystematic(emitter, false, c.interpolate);
        emitter.EmitBurst(4);
        EXPECT_EQ(c.emitted, emitter.GetParticles().size()) << c.indices.size() << " " << c.interpolate;
        DestroyObjectHighLevel(&emitter, true);
    }

    MeshParticleEmitter& bare = AddMeshEmitter(nullptr);
    // Without a mesh the surface adds no offset, so the expected position is that of the transform
    // alone.
    gameObject->QueryComponentTransform()->SetPosition(Vector3f(3, 4, 5));
    bare.EmitBurst(2);
    ASSERT_EQ(2u, bare.GetParticles().size());
    for (const Particle& p : bare.GetParticles())
    {
        EXPECT_EQ(Vector3f(3, 4, 5), p.position);
        EXPECT_FLOAT_EQ(5.0f, p.startEnergy);
    }
}

TEST_F(MeshParticleEmissionTest, NormalSpeedPushesAlongTheTransformedNormal)
{
    Mesh& mesh = NewRawMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}, {0, 1, 2}, kPrimitiveTriangles);
    // The normals have length 2 to show that they are normalised: the speed must come out as 3 and
    // not 6.
    const Vector3f normals[3] = {Vector3f(0, 0, 2), Vector3f(0, 0, 2), Vector3f(0, 0, 2)};
    mesh.SetNormals(normals, 3);
    MeshParticleEmitter& emitter = AddMeshEmitter(&mesh);
    // With both limits at 3 the random blend between them is 3 for any draw.
    emitter.SetMinNormalVelocity(3.0f);
    emitter.SetMaxNormalVelocity(3.0f);
    // A quarter turn about y takes +z to +x.
    gameObject->QueryComponentTransform()->SetRotation(Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f));
    // The emitter picks vertices at random here, which does not matter because all three share one
    // normal.
    emitter.EmitBurst(3);
    ASSERT_EQ(3u, emitter.GetParticles().size());
    for (const Particle& p : emitter.GetParticles())
    {
        EXPECT_NEAR(3.0f, p.velocity.x, 1e-4f);
        EXPECT_NEAR(0.0f, p.velocity.y, 1e-4f);
        EXPECT_NEAR(0.0f, p.velocity.z, 1e-4f);
    }
}
}
