// Detail patch meshes over a flat terrain 10 m up (33² samples over 64 × 20 × 64, every height
// 0.5): instance counts thinned by the ordered dither, the 65000-vertex budget, billboard quads
// standing at their instance's foot with their corners for the shader, repeatable building, and
// the grass atlas the textured prototypes are moved into.

#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Terrain/TerrainData.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class DetailPatchMeshTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        for (int classID : {TerrainData::GetClassIDStatic(), ::Texture2D::GetClassIDStatic(), Mesh::GetClassIDStatic()})
            if (Object::ClassIDToRTTI(classID) == nullptr)
            {
                if (classID == TerrainData::GetClassIDStatic())
                    TerrainData::RegisterClassA();
                else if (classID == Mesh::GetClassIDStatic())
                    Mesh::RegisterClassA();
                else
                    ::Texture2D::RegisterClassA();
            }
        Object::InitializeAllClasses();
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        SetGfxDevice(&m_Device);
        m_Data = Produce<TerrainData>();
        m_Data->Reset();
        Heightmap& heightmap = m_Data->GetHeightmap();
        heightmap.SetResolution(33);
        heightmap.SetSize(Vector3f(64.0f, 20.0f, 64.0f));
        const std::vector<float> half(33 * 33, 0.5f);
        heightmap.SetHeights(0, 0, 33, 33, half.data(), half.size(), false);
        m_Texture = Produce<::Texture2D>();
        m_Texture->Reset();
        m_Texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0);
    }
    void TearDown() override
    {
        for (Mesh* mesh : m_Meshes)
            DestroySingleObject(mesh);
        DestroySingleObject(m_Data);
        DestroySingleObject(m_Texture);
        SetGfxDevice(nullptr);
        ObjectTest::TearDown();
    }
    DetailDatabase& Details() { return m_Data->GetDetailDatabase(); }
    // One textured prototype of the mode over patches of the given size, every cell of patch
    // (0, 0) holding count.
    void Grass(int mode, int samples, int count)
    {
        DetailPrototype grass;
        grass.prototypeTexture = PPtr<::Texture2D>(m_Texture);
        grass.renderMode = mode;
        grass.minWidth = grass.maxWidth = 1.5f;
        grass.minHeight = grass.maxHeight = 2.0f;
        Details().SetDetailPrototypes({grass});
        ASSERT_TRUE(Details().SetDetailResolution(samples * 4, samples));
        const std::vector<int> counts(size_t(samples * samples), count);
        ASSERT_TRUE(Details().SetLayers(0, 0, samples, samples, 0, counts.data(), counts.size()));
    }
    Mesh* Build(int x, int y, int mode, float density)
    {
        Mesh* mesh = Details().BuildPatchMesh(x, y, Vector3f(64.0f, 20.0f, 64.0f), mode, density);
        if (mesh != nullptr)
            m_Meshes.push_back(mesh);
        return mesh;
    }
    static std::vector<Vector3f> Positions(const Mesh& mesh)
    {
        std::vector<Vector3f> out(mesh.GetVertexCount());
        mesh.ExtractVertexArray(out.data());
        return out;
    }

    RecordingGfxDevice m_Device;
    TerrainData* m_Data = nullptr;
    ::Texture2D* m_Texture = nullptr;
    std::vector<Mesh*> m_Meshes;
};

// The 8 × 8 block of the dither: half its entries lie above 32, so density 0.5 keeps half the
// cells of count 1. Cell (0, 0) has the entry 1 and loses its instance, cell (0, 1) has 49 and keeps it.
TEST_F(DetailPatchMeshTest, DensityThinsCountsByTheDither)
{
    struct Case { int x, y, count; float density; int instances; };
    const Case cases[] = {{3, 5, 3, 1.0f, 3}, {3, 5, 3, 0.0f, 0}, {0, 0, 1, 0.5f, 0}, {0, 1, 1, 0.5f, 1}, {7, 7, 255, 1.0f, 255}, {4, 4, 2, 0.5f, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.instances, DetailDatabase::InstanceCount(c.x, c.y, c.count, c.density)) << c.x << ", " << c.y << " at " << c.density;
    int kept = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            kept += DetailDatabase::InstanceCount(x, y, 1, 0.5f);
    EXPECT_EQ(32, kept);
    Grass(kDetailModeBillboard, 8, 1);
    Mesh* mesh = Build(0, 0, kDetailModeBillboard, 0.5f);
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(32u * 4u, mesh->GetVertexCount());
}

// 256 cells of 69 billboards are 70656 vertices: the mesh stops at 65000 (16250 quads).
TEST_F(DetailPatchMeshTest, APatchStopsAtSixtyFiveThousandVertices)
{
    Grass(kDetailModeBillboard, 16, 69);
    int vertices = 0, indices = 0;
    Details().CountPatchGeometry(Details().GetPatches()[0], kDetailModeBillboard, 1.0f, vertices, indices);
    EXPECT_EQ(65000, vertices);
    EXPECT_EQ(16250 * 6, indices);
    EXPECT_EQ(1u, ConsoleLinesContaining("exceeding the limit (65k)"));
    Mesh* mesh = Build(0, 0, kDetailModeBillboard, 1.0f);
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(65000u, mesh->GetVertexCount());
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles);
    ASSERT_EQ(size_t(16250 * 6), triangles.size());
    EXPECT_EQ(64999u, *std::max_element(triangles.begin(), triangles.end()));
}

// Half width 1.5 / 2 and height 2 whatever the noise: the four vertices of a quad share its foot
// 10 m up and carry the corners; the bounds reach up by the height.
TEST_F(DetailPatchMeshTest, BillboardQuadsStandAtTheirFootWithTheirCorners)
{
    Grass(kDetailModeBillboard, 8, 1);
    Mesh* mesh = Build(0, 0, kDetailModeBillboard, 1.0f);
    ASSERT_NE(nullptr, mesh);
    ASSERT_EQ(64u * 4u, mesh->GetVertexCount());
    const std::vector<Vector3f> positions = Positions(*mesh);
    std::vector<Vector4f> tangents(positions.size());
    mesh->ExtractTangentArray(tangents.data());
    const Vector4f corners[4] = {Vector4f(-0.75f, 0, 0, 0), Vector4f(-0.75f, 2, 0, 0), Vector4f(0.75f, 2, 0, 0), Vector4f(0.75f, 0, 0, 0)};
    // Patch (0, 0) of 4 × 4 patches covers x and z from 0 to 16 m.
    for (size_t q = 0; q < 64; ++q)
        for (size_t c = 0; c < 4; ++c)
        {
            const Vector3f& p = positions[q * 4 + c];
            EXPECT_EQ(positions[q * 4].x, p.x);
            EXPECT_EQ(positions[q * 4].z, p.z);
            EXPECT_NEAR(10.0f, p.y, 1e-3f);
            EXPECT_TRUE(p.x >= 0.0f && p.x <= 16.0f && p.z >= 0.0f && p.z <= 16.0f) << p.x << ", " << p.z;
            EXPECT_EQ(corners[c].x, tangents[q * 4 + c].x);
            EXPECT_EQ(corners[c].y, tangents[q * 4 + c].y);
        }
    const AABB& bounds = mesh->GetLocalAABB();
    EXPECT_NEAR(11.0f, bounds.m_Center.y, 1e-3f);
    EXPECT_NEAR(1.0f, bounds.m_Extent.y, 1e-3f);
    // Mesh modes and the other modes find nothing of a billboard prototype.
    EXPECT_EQ(nullptr, Build(0, 0, kDetailModeGrassMesh, 1.0f));
    EXPECT_EQ(nullptr, Build(0, 0, kDetailModeLitMesh, 1.0f));
    EXPECT_EQ(nullptr, Build(1, 0, kDetailModeBillboard, 1.0f));
}

TEST_F(DetailPatchMeshTest, APatchBuildsTheSameWhateverWasBuiltBefore)
{
    Grass(kDetailModeGrassMesh, 8, 2);
    const int counts[1] = {3};
    ASSERT_TRUE(Details().SetLayers(9, 1, 1, 1, 0, counts, 1));
    Mesh* first = Build(0, 0, kDetailModeGrassMesh, 1.0f);
    Mesh* neighbour = Build(1, 0, kDetailModeGrassMesh, 1.0f);
    Mesh* again = Build(0, 0, kDetailModeGrassMesh, 1.0f);
    ASSERT_TRUE(first != nullptr && neighbour != nullptr && again != nullptr);
    EXPECT_EQ(128u * 4u, first->GetVertexCount());
    EXPECT_EQ(3u * 4u, neighbour->GetVertexCount());
    const std::vector<Vector3f> a = Positions(*first), b = Positions(*again);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(a[i].x == b[i].x && a[i].y == b[i].y && a[i].z == b[i].z) << i;
}

// A textured prototype gets the unit quad, its UVs moved into its place in the atlas; without a
// texture it has no geometry at all.
TEST_F(DetailPatchMeshTest, TexturedPrototypesGetTheQuadInTheAtlas)
{
    DetailPrototype grass, bare;
    grass.prototypeTexture = PPtr<::Texture2D>(m_Texture);
    Details().SetDetailPrototypes({bare, grass});
    ::Texture2D* atlas = Details().GetAtlasTexture();
    ASSERT_NE(nullptr, atlas);
    EXPECT_FALSE(Details().ArePrototypesDirty());
    const DetailPrototype& quad = Details().GetDetailPrototypes()[1];
    ASSERT_EQ(4u, quad.vertices.size());
    EXPECT_EQ(Vector3f(-0.5f, 1.0f, 0.0f), quad.vertices[1]);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 3, 0}), quad.triangles);
    EXPECT_EQ(0, quad.colors[0].a);
    EXPECT_EQ(255, quad.colors[2].a);
    // The one texture fills the atlas, so the quad's UVs keep their corners.
    EXPECT_EQ(Vector2f(0.0f, 0.0f), quad.uvs[0]);
    EXPECT_EQ(Vector2f(1.0f, 1.0f), quad.uvs[2]);
    EXPECT_TRUE(Details().GetDetailPrototypes()[0].vertices.empty());
    // A second refresh packs into the same atlas.
    Details().RefreshPrototypes();
    EXPECT_EQ(atlas, Details().GetAtlasTexture());
}
}
