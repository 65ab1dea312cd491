// Collision-mesh data and cooking on the recording kit: the cooking stream's growth and reads,
// the extraction's welding, strips and refusals, the flipped triangles of a mirroring scale, the
// convex hull and its vertex limit, bakes for both byte orders read back, and damaged bytes.

#include "External/PhysX/PhysicsKitCooking.h"
#include "Runtime/Dynamics/CookingMemoryStream.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Dynamics/ExtractDataFromMesh.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/TestFixtures/ColliderTestFixture.h"
#include "Runtime/Misc/ModuleInterfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace MeshCookingTests
{
// A write that reaches the capacity grows the buffer: by 4096, or twice a larger write.
TEST(CookingMemoryStream, GrowsByItsStepsAndReadsWhatIsLeft)
{
    CookingMemoryStream stream(16);
    std::vector<uint8_t> bytes(5000, 7);
    EXPECT_EQ(16u, stream.Write(bytes.data(), 16));
    EXPECT_EQ(16u + 4096u, stream.GetCapacity()) << "exactly the room left still grows";
    EXPECT_EQ(4096u - 16u, stream.Write(bytes.data(), 4096 - 16));
    EXPECT_EQ(4112u, stream.GetCapacity());
    EXPECT_EQ(5000u, stream.Write(bytes.data(), 5000));
    EXPECT_EQ(4112u + 10000u, stream.GetCapacity());
    EXPECT_EQ(9096u, stream.GetSize());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(stream.GetData()) % 16);
    std::vector<uint8_t> read(10000);
    EXPECT_EQ(9000u, stream.Read(read.data(), 9000));
    EXPECT_EQ(96u, stream.Read(read.data(), 1000)) << "fewer than asked at the end";
    EXPECT_EQ(0u, stream.Read(read.data(), 1));
    const uint8_t given[3] = {1, 2, 3};
    CookingMemoryStream over(given, 3);
    EXPECT_EQ(0u, over.Write(given, 1)) << "the caller's bytes are not written";
    EXPECT_EQ(3u, over.Read(read.data(), 8));
    EXPECT_EQ(0, std::memcmp(given, read.data(), 3));
}

class MeshCookingTest : public RecordedColliderTest
{
protected:
    Mesh& NewMesh(const char* name, const std::vector<Vector3f>& points, const std::vector<uint32_t>& indices, GfxPrimitiveType topology)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        Keep(*mesh);
        mesh->SetName(name);
        mesh->SetIsReadable(true);
        mesh->SetVertices(points.data(), points.size());
        if (!indices.empty())
            mesh->SetIndices(indices.data(), indices.size(), 0, topology);
        return *mesh;
    }
    // A square of two triangles whose corners appear twice (six vertices, four positions).
    Mesh& Square()
    {
        return NewMesh("Square", {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 1), Vector3f(0, 0, 0), Vector3f(1, 0, 1), Vector3f(0, 0, 1)},
                       {0, 1, 2, 3, 4, 5}, kPrimitiveTriangles);
    }
    std::string LastCall() const { return m_Kit->Calls().empty() ? std::string() : m_Kit->Calls().back(); }
    // 0 when the module's interface, published by its set-up, cooks the square into one kit mesh
    // of its four welded points and two triangles and releases it again; else the failing step.
    int CookThroughTheModuleInterface()
    {
        RegisterModule_Physics();
        ModuleManager::Get().InvokeSetup();
        IPhysics* physics = GetIPhysics();
        if (physics == nullptr)
            return 1;
        void* cooked = physics->CreateCollisionMesh(Square(), false, Matrix4x4f::identity, 0);
        if (cooked == nullptr)
            return 2;
        const RecordingPhysicsKit::Mesh& record = RecordingPhysicsKit::Of(*static_cast<KitMesh*>(cooked));
        if (record.convex || record.pointCount != 4 || record.triangleCount != 2 || m_Kit->LiveMeshCount() != 1)
            return 3;
        physics->ReleaseTriangleMesh(cooked);
        if (m_Kit->LiveMeshCount() != 0)
            return 4;
        ModuleManager::Get().InvokeCleanupAllModules();
        return GetIPhysics() == nullptr ? 0 : 5;
    }
};

// Other modules cook through the physics interface; its cooking is the module's own. The case
// runs in a process of its own, as the module's set-up and clean-up are process-wide.
TEST_F(MeshCookingTest, TheModuleInterfaceCooksAMesh)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(CookThroughTheModuleInterface()), ::testing::ExitedWithCode(0), "");
}

// Equal positions are welded; the triangles index the welded ones; the remap names each vertex's.
TEST_F(MeshCookingTest, ExtractionWeldsPositions)
{
    Mesh& mesh = Square();
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> triangles, remap;
    ASSERT_TRUE(ExtractDataFromMesh(mesh, positions, triangles, remap));
    EXPECT_EQ(4u, positions.size());
    ASSERT_EQ(6u, triangles.size());
    const uint16_t expected[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], triangles[size_t(i)]) << i;
    ASSERT_EQ(6u, remap.size());
    EXPECT_EQ(0, remap[3]);
    EXPECT_EQ(2, remap[4]);
}

// A strip 0 1 2 2 3 4 (its two degenerate triangles left out) gives 0 1 2 and, odd, 3 2 4... as
// the strip's own order; quads fail with the import hint; no vertices fail without a message.
TEST_F(MeshCookingTest, StripsQuadsAndEmptyMeshes)
{
    Mesh& strip = NewMesh("Strip", {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(2, 0, 0)},
                          {0, 1, 2, 2, 3, 4}, kPrimitiveTriangleStrip);
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> triangles, remap;
    ASSERT_TRUE(ExtractDataFromMesh(strip, positions, triangles, remap));
    EXPECT_EQ(6u, triangles.size()) << "two of the strip's four triangles are degenerate";
    for (uint16_t index : triangles)
        EXPECT_LT(index, 5);
    Mesh& quads = NewMesh("Tiles", {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 1), Vector3f(0, 0, 1)}, {0, 1, 2, 3}, kPrimitiveQuads);
    EXPECT_EQ(nullptr, CreateCollisionMesh(quads, false, Matrix4x4f::identity, 0));
    EXPECT_EQ(1u, ConsoleLinesContaining("Failed to extract collision data: Submesh 0 uses unsupported primitive type \"Quads\". Please use "
                                         "either \"TriangleStrip\" or \"Triangles\". Please make sure you have unchecked \"Keep Quads\" on "
                                         "your model's Import Settings. , Mesh asset path \"\" Mesh name \"Tiles\""));
    EXPECT_EQ(0, m_Kit->LiveMeshCount());
    Mesh& empty = NewMesh("Empty", {}, {}, kPrimitiveTriangles);
    EXPECT_FALSE(ExtractDataFromMesh(empty, positions, triangles, remap));
    EXPECT_EQ(0u, ConsoleLinesContaining("Empty"));
}

// An unreadable mesh is refused with its message.
TEST_F(MeshCookingTest, UnreadableMeshIsRefused)
{
    Mesh& mesh = Square();
    mesh.SetIsReadable(false);
    EXPECT_EQ(nullptr, CreateCollisionMesh(mesh, false, Matrix4x4f::identity, 0));
    EXPECT_EQ(1u, ConsoleLinesContaining("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible."));
}

// A mirroring scale (flag 4) cooks each triangle's last two corners swapped, under the scaled
// bake's marker; without it they keep their order.
TEST_F(MeshCookingTest, MirroringScaleFlipsTheTriangles)
{
    const Vector3f points[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 1), Vector3f(0, 0, 1)};
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    const auto cooked = [&](uint32_t flags) {
        KitTriangleMeshDesc desc;
        desc.points = points;
        desc.pointCount = 4;
        desc.triangles = triangles;
        desc.triangleCount = 2;
        desc.flags = flags;
        CookingMemoryStream stream(0);
        EXPECT_TRUE(CookKitTriangleMesh(desc, stream));
        std::vector<uint16_t> order(6);
        std::memcpy(order.data(), stream.GetData() + stream.GetSize() - 12, 12);
        return order;
    };
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 2, 3}), cooked(kKitMesh16BitIndices));
    EXPECT_EQ((std::vector<uint16_t>{0, 2, 1, 0, 3, 2}), cooked(kKitMesh16BitIndices | kKitMeshFlipNormals));
    Mesh& mesh = Square();
    Matrix4x4f scale;
    scale.SetScale(Vector3f(-2, 1, 1));
    BeginFrame();
    KitMesh* mirrored = CreateCollisionMesh(mesh, false, scale, kOddNegativeScaleTransform | 2);
    ASSERT_NE(nullptr, mirrored);
    EXPECT_EQ(2, RecordingPhysicsKit::Of(*mirrored).triangleCount);
    const std::vector<std::string> samples = SampleNames();
    EXPECT_NE(samples.end(), std::find(samples.begin(), samples.end(), std::string("Mesh.Bake Scaled Mesh PhysX CollisionData")));
}

// The hull of a cube's corners and points inside keeps the eight corners; a vertex limit of 4
// keeps four; fewer than four points make none.
TEST_F(MeshCookingTest, ConvexHullsKeepTheirCorners)
{
    std::vector<Vector3f> points;
    for (int i = 0; i < 8; ++i)
        points.push_back(Vector3f(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)));
    points.push_back(Vector3f(0.5f, 0.5f, 0.5f));
    points.push_back(Vector3f(0.25f, 0.5f, 0.75f));
    Mesh& cube = NewMesh("Cube", points, {0, 1, 2}, kPrimitiveTriangles);
    KitMesh* hull = CreateCollisionMesh(cube, true, Matrix4x4f::identity, 0);
    ASSERT_NE(nullptr, hull);
    EXPECT_TRUE(RecordingPhysicsKit::Of(*hull).convex);
    EXPECT_EQ(8, RecordingPhysicsKit::Of(*hull).pointCount);
    KitConvexMeshDesc desc;
    desc.points = points.data();
    desc.pointCount = int(points.size());
    desc.vertexLimit = 4;
    CookingMemoryStream limited(0);
    ASSERT_TRUE(CookKitConvexMesh(desc, limited));
    CookingMemoryStream input(limited.GetData(), limited.GetSize());
    KitMesh* four = CreateKitConvexMesh(*m_Kit, input);
    ASSERT_NE(nullptr, four);
    EXPECT_EQ(4, RecordingPhysicsKit::Of(*four).pointCount);
    desc.pointCount = 3;
    CookingMemoryStream none(0);
    EXPECT_FALSE(CookKitConvexMesh(desc, none));
}

// A big-endian bake starts "TMSH" "B" and holds the version 1 as 00 00 00 01; both byte orders
// read back into the same mesh; the bake leaves the cooking parameters as they were.
TEST_F(MeshCookingTest, BakesOfBothByteOrdersReadBack)
{
    Mesh& mesh = Square();
    dynamic_array<uint8_t> little, big;
    ASSERT_TRUE(BakeCollisionMeshData(mesh, false, false, little));
    ASSERT_TRUE(BakeCollisionMeshData(mesh, false, true, big));
    EXPECT_EQ(kKitCookingLittleEndian, GetKitCookingParams().targetPlatform);
    ASSERT_EQ(little.size(), big.size());
    EXPECT_EQ(20u + 4 * 12 + 2 * 6, big.size());
    EXPECT_EQ(0, std::memcmp(big.data(), "TMSHB\0\0\0\0\0\0\1", 12));
    EXPECT_EQ(0, std::memcmp(little.data(), "TMSHL\0\0\0\1\0\0\0", 12));
    ASSERT_NE(nullptr, CreateCollisionMeshFromData(false, big.data(), big.size()));
    EXPECT_EQ("CreateTriangleMesh 4 2 -> mesh#1", LastCall());
    ASSERT_NE(nullptr, CreateCollisionMeshFromData(false, little.data(), little.size()));
    EXPECT_EQ("CreateTriangleMesh 4 2 -> mesh#2", LastCall());
}

// Cut, of the other kind or of an index past the points: logged, null, no kit mesh.
TEST_F(MeshCookingTest, DamagedBytesMakeNoMesh)
{
    Mesh& mesh = Square();
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(BakeCollisionMeshData(mesh, false, false, bytes));
    EXPECT_EQ(nullptr, CreateCollisionMeshFromData(false, bytes.data(), bytes.size() - 1));
    EXPECT_EQ(nullptr, CreateCollisionMeshFromData(true, bytes.data(), bytes.size()));
    bytes[bytes.size() - 2] = 9;
    EXPECT_EQ(nullptr, CreateCollisionMeshFromData(false, bytes.data(), bytes.size()));
    EXPECT_EQ(nullptr, CreateCollisionMeshFromData(false, nullptr, 0));
    EXPECT_EQ(0, m_Kit->LiveMeshCount());
    EXPECT_EQ(2u, ConsoleLinesContaining("Collision mesh data could not be read: its points or triangles are cut short or out of range."));
    EXPECT_EQ(1u, ConsoleLinesContaining("Collision mesh data could not be read: it is not convex mesh data of version 1."));
}
}
