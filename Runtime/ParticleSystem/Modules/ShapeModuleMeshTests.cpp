/*
 * Emits particles from mesh shapes and checks where they land, what colour they take and how the
 * shape's triangle table follows changes to the mesh. The tests share a fixture that builds one
 * mesh of two unequal triangles and a seeded system around it, so the expected counts follow from
 * the corners or the areas. A system is woken only once its shape is set up; then Emit runs and
 * the particle arrays are read back. The whole suite runs once for each parameter value, against
 * the same bounds.
 */
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/ParticleSystem/TestFixtures/ParticleDrawTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <cmath>
#include <map>
#include <string>

namespace
{
// Also the particle cap in MakeMeshSystem, so one Emit(kEmitted) just fits. The count bounds in
// the tests are worked out for this number and must change with it.
const int kEmitted = 3000;

// Particles emitted from a mesh: a large right triangle (0, 0, 0), (3, 0, 0), (0, 2, 0) of area 3
// and a small one (10, 0, 0), (11, 0, 0), (10, 2, 0) of area 1, normals +z.
class ShapeMeshTest : public ParticleDrawTest
{
protected:
    Mesh& NewTwoTriangles()
    {
        // The triangles share no vertex, so the mesh has six distinct corners, which the vertex
        // placement test counts.
        Mesh& mesh = NewMeshWithSubMeshes(6, kPrimitiveTriangles, {{0, 1, 2, 3, 4, 5}});
        const Vector3f positions[6] = {{0, 0, 0}, {3, 0, 0}, {0, 2, 0}, {10, 0, 0}, {11, 0, 0}, {10, 2, 0}};
        EXPECT_TRUE(mesh.SetVertices(positions, 6));
        return mesh;
    }
    // As the tests use it, placement 0 picks vertices, 1 edges and 2 triangle areas.
    ParticleSystem& MakeMeshSystem(Mesh& mesh, int placement)
    {
        ParticleSystem& system = m_World->MakeSystem();
        system.SetSimulationSpace(1);
        // A fixed seed makes the draws repeatable, so the statistical bounds give the same result
        // on every run.
        system.SetRandomSeed(3);
        system.SetMaxParticles(kEmitted);
        ShapeModule& shape = system.GetShapeModule();
        shape.SetType(ShapeModule::kShapeMesh);
        shape.SetMesh(PPtr<Mesh>(&mesh));
        shape.SetPlacementMode(placement);
        ParticleWorld::Awake(system);
        return system;
    }
    Tolva::Material& NewMaterial()
    {
        Shader& shader = *ParticleWorld::Produce<Shader>();
        m_Objects.push_back(&shader);
        EXPECT_TRUE(shader.SetScriptText(TolvaStr("Shader \"Tests/Tinted\" { Properties { _Color (\"C\", Color) = (1, 1, 1, 1) } "
                                                  "SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }")));
        Tolva::Material* material = Tolva::Material::CreateMaterial(shader, 0);
        // The shader went to the back and the material goes to the front, so TearDown destroys the
        // material before the shader it was made from.
        m_Objects.insert(m_Objects.begin(), material);
        return *material;
    }
    void TearDown() override
    {
        // The world goes first, while the renderers and materials its systems' shapes refer to
        // still exist.
        m_World.reset();
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        ParticleDrawTest::TearDown();
    }

    // Destroyed from front to back, so an object that uses another must stand before it.
    std::vector<Object*> m_Objects;
};

TEST_P(ShapeMeshTest, VertexPlacementPicksEveryCornerAlikeWhateverTheTriangleSize)
{
    Mesh& mesh = NewTwoTriangles();
    ParticleSystem& system = MakeMeshSystem(mesh, 0);
    system.Emit(kEmitted);
    ASSERT_EQ(system.GetParticleCount(), kEmitted);
    std::map<std::pair<float, float>, int> corners;
    for (int i = 0; i < kEmitted; ++i)
    {
        const Vector3f p = system.GetParticles().position[i];
        // Exact floats can serve as keys because a vertex placement has to return the corner
        // itself; any offset would add keys and break the size check below.
        ++corners[{p.x, p.y}];
        // the direction is the corner's normal
        ExpectNear(system.GetParticles().velocity[i], Vector3f(0, 0, 1));
    }
    // Needed before the loop: a corner that was never picked has no entry, so the loop alone would
    // not notice it.
    ASSERT_EQ(corners.size(), 6u);
    // 500 a corner expected; a binomial spread of about 20
    for (const auto& corner : corners)
    {
        // The bounds lie five spreads either side of 500. Choosing by area would instead give each
        // large corner about 750 and each small one about 250.
        EXPECT_GT(corner.second, 400) << corner.first.first << " " << corner.first.second;
        EXPECT_LT(corner.second, 600) << corner.first.first << " " << corner.first.second;
    }
}

TEST_P(ShapeMeshTest, TrianglePlacementFollowsTheAreaAndEdgePlacementStaysOnTheEdges)
{
    Mesh& mesh = NewTwoTriangles();
    ParticleSystem& triangles = MakeMeshSystem(mesh, 2);
    triangles.Emit(kEmitted);
    int onLarge = 0;
    for (int i = 0; i < kEmitted; ++i)
    {
        const Vector3f p = triangles.GetParticles().position[i];
        // The large triangle ends at x = 3 and the small one starts at x = 10, so x alone tells
        // them apart.
        const bool large = p.x <= 3.0f;
        onLarge += large ? 1 : 0;
        // inside its triangle: x / 3 + y / 2 <= 1 for the large, (x - 10) + y / 2 <= 1 for the small
        EXPECT_LE(large ? p.x / 3.0f + p.y / 2.0f : (p.x - 10.0f) + p.y / 2.0f, 1.0f + 1e-5f);
    }
    // three quarters of the area is the large triangle's: 2250 expected, a spread of about 24
    EXPECT_GT(onLarge, 2100);
    // Picking the two triangles equally often would give about 1500, well outside these bounds.
    EXPECT_LT(onLarge, 2400);

    ParticleSystem& edges = MakeMeshSystem(mesh, 1);
    edges.Emit(kEmitted);
    int perEdge[3] = {};
    for (int i = 0; i < kEmitted; ++i)
    {
        Vector3f p = edges.GetParticles().position[i];
        // Leaves out the small triangle, whose x runs from 10 to 11.
        if (p.x > 5.0f)
            continue;
        // the large triangle's edges: y = 0, x = 0 and the hypotenuse x / 3 + y / 2 = 1
        const bool bottom = std::fabs(p.y) < 1e-5f, left = std::fabs(p.x) < 1e-5f;
        const bool slope = std::fabs(p.x / 3.0f + p.y / 2.0f - 1.0f) < 1e-5f;
        EXPECT_TRUE(bottom || left || slope) << p.x << " " << p.y;
        // A point on a corner counts for both edges that meet there: (3, 0) is on the bottom and,
        // as 3 / 3 + 0 = 1, on the slope.
        perEdge[0] += bottom ? 1 : 0;
        perEdge[1] += left ? 1 : 0;
        perEdge[2] += slope ? 1 : 0;
    }
    // A triangle chosen by area and then an edge chosen evenly would give 2250 / 3 = 750 each.
    // Choosing by edge length over both triangles would leave the left edge, 2 of about 13.8, only
    // some 430.
    for (int count : perEdge)
        EXPECT_GT(count, 500);
}

TEST_P(ShapeMeshTest, AMeshRendererShapeTakesItsMaterialColour)
{
    Mesh& mesh = NewTwoTriangles();
    Tolva::Material& material = NewMaterial();
    // Red above 1 and blue below 0 test the clamp at both ends; green gives 0.5 x 255 = 127.5,
    // which tests the rounding.
    material.SetColor(Tintforge::FastPropertyName("_Color"), ColorRGBAf(2.0f, 0.5f, -1.0f, 1.0f));
    MeshRenderer& renderer = *ParticleWorld::Produce<MeshRenderer>();
    // In front of the material, so the renderer is destroyed before the material it uses.
    m_Objects.insert(m_Objects.begin(), &renderer);
    renderer.SetSharedMesh(PPtr<Mesh>(&mesh));
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(PPtr<Tolva::Material>(&material), 0);
    ParticleSystem& system = m_World->MakeSystem();
    ShapeModule& shape = system.GetShapeModule();
    shape.SetType(ShapeModule::kShapeMeshRenderer);
    shape.SetMeshRenderer(PPtr<MeshRenderer>(&renderer));
    ParticleWorld::Awake(system);
    system.Emit(10);
    ASSERT_EQ(system.GetParticleCount(), 10);
    // the colour clamped and rounded: 255, 128, 0, 255 multiplies the white start colour
    for (int i = 0; i < 10; ++i)
    {
        const ColorRGBA32 c = system.GetParticles().color[i];
        EXPECT_EQ(c.r, 255);
        EXPECT_EQ(c.g, 128);
        EXPECT_EQ(c.b, 0);
        EXPECT_EQ(c.a, 255);
    }
}

TEST_P(ShapeMeshTest, ADeletedOrUnsupportedMeshEmitsFromTheEmitter)
{
    Mesh& mesh = NewTwoTriangles();
    ParticleSystem& system = MakeMeshSystem(mesh, 2);
    ASSERT_EQ(system.GetShapeModule().GetTriangleCount(), 2u);
    // Only the notification is sent and the mesh itself lives on, which is why the next emission
    // can resolve the same mesh again.
    mesh.NotifyObjectUsers(kDidDeleteMesh);
    EXPECT_EQ(system.GetShapeModule().GetResolvedMesh(), nullptr);
    // resolved again before the next emission
    system.Emit(3);
    EXPECT_EQ(system.GetShapeModule().GetResolvedMesh(), &mesh);
    EXPECT_EQ(system.GetParticleCount(), 3);

    // Lines give no triangles to place a particle on, so the table stays empty and the particles
    // start at the emitter's origin.
    Mesh& lines = NewMeshWithSubMeshes(4, kPrimitiveLines, {{0, 1, 2, 3}});
    ParticleSystem& fromLines = MakeMeshSystem(lines, 2);
    EXPECT_EQ(fromLines.GetShapeModule().GetTriangleCount(), 0u);
    fromLines.Emit(5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(fromLines.GetParticles().position[i], Vector3f(0, 0, 0));
}

TEST_P(ShapeMeshTest, AModifiedMeshRebuildsTheTable)
{
    Mesh& mesh = NewTwoTriangles();
    ParticleSystem& system = MakeMeshSystem(mesh, 0);
    ASSERT_EQ(system.GetShapeModule().GetTriangleCount(), 2u);
    const uint16_t one[3] = {0, 1, 2};
    // Leaves only the large triangle. The count has to follow without another Awake or Emit.
    ASSERT_TRUE(mesh.SetIndices(one, 3, 0, kPrimitiveTriangles));
    EXPECT_EQ(system.GetShapeModule().GetTriangleCount(), 1u);
}

TEST_P(ShapeMeshTest, AMeshEditWhileTheUpdateJobsRunWaitsForThemFirst)
{
    Mesh& mesh = NewTwoTriangles();
    ParticleSystem& system = MakeMeshSystem(mesh, 2);
    // 1000 a second over the 0.02 step is about 20 particles, so the update has something to emit.
    system.SetEmissionRate(1000.0f);
    system.Play();
    ParticleWorld::Manager().UpdateAll(0.02f);
    // Without jobs in flight here, the check after the edit would pass without any waiting having
    // been tested.
    ASSERT_TRUE(ParticleWorld::Manager().AreJobsInFlight());
    // the jobs may be emitting from the table the edit rebuilds
    const uint16_t one[3] = {0, 1, 2};
    ASSERT_TRUE(mesh.SetIndices(one, 3, 0, kPrimitiveTriangles));
    EXPECT_FALSE(ParticleWorld::Manager().AreJobsInFlight());
    EXPECT_EQ(system.GetShapeModule().GetTriangleCount(), 1u);
    EXPECT_GT(system.GetParticleCount(), 0);
    ParticleWorld::Manager().EndUpdateAll();
}

INSTANTIATE_TEST_SUITE_P(Workers, ShapeMeshTest, testing::Values(0u, 2u));
}
