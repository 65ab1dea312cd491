// The primitive meshes the data builder writes into the built-in resources file load through the
// player's built-in resources under the names the player asks for, with the shapes' counts and
// bounds (worked out by hand from each shape), outward normals, clockwise front faces and a
// tangent frame that follows the texture coordinates.

#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using namespace GameBuilder;

struct Shape
{
    const char* resourceName;
    const char* meshName;
    uint32_t vertices;
    uint32_t triangles;
    Vector3f extent;
    bool closed;                // every normal faces away from the centre
};

// Counts by hand: a grid of c x r cells has (c + 1)(r + 1) vertices and 2cr triangles, less one
// per cell at a pole; a fan of n segments has n + 1 vertices and n triangles.
const Shape kShapes[] = {
    {"Cube.fbx", "Cube", 6 * 4, 6 * 2, Vector3f(0.5f, 0.5f, 0.5f), true},
    {"New-Sphere.fbx", "Sphere", 25 * 17, 2 * 24 * 16 - 2 * 24, Vector3f(0.5f, 0.5f, 0.5f), true},
    {"New-Plane.fbx", "Plane", 11 * 11, 2 * 10 * 10, Vector3f(5, 0, 5), false},
    {"New-Capsule.fbx", "Capsule", 25 * 18, 2 * 24 * 17 - 2 * 24, Vector3f(0.5f, 1, 0.5f), true},
    {"New-Cylinder.fbx", "Cylinder", 25 * 2 + 2 * 25, 2 * 24 + 2 * 24, Vector3f(0.5f, 1, 0.5f), true},
    {"Quad.fbx", "Quad", 4, 2, Vector3f(0.5f, 0.5f, 0), false},
};

bool Near(const Vector3f& a, const Vector3f& b)
{
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}

class PrimitiveMeshTest : public GameFolderTest
{
protected:
    static void SetUpTestSuite() { InitializeBuilderEngine(); }

    // Runs check while the player's built-in resources are loaded from the process's empty game.
    template <typename Check>
    void WithBuiltinResources(Check check)
    {
        const SharedGameBuild& game = SharedEmptyGame();
        ASSERT_EQ(0, game.Result().exitCode) << game.Result().output;
        const std::string data = game.DataFolder();
        CreateAsyncReadManager();
        {
            PathNamePersistentManager manager(data.c_str());
            RegisterBuiltinResourceFiles(data.c_str());
            InitializeBuiltinResources();
            check();
            DestroyAllBuiltinResources();
        }
        DestroyAsyncReadManager();
    }
};

TEST_F(PrimitiveMeshTest, ThePlayersBuiltinResourcesHoldEveryPrimitiveWithItsShape)
{
    WithBuiltinResources([] {
        for (const Shape& shape : kShapes)
        {
            SCOPED_TRACE(shape.resourceName);
            Mesh* mesh = static_cast<Mesh*>(GetBuiltinResources().GetResource(Mesh::GetClassIDStatic(), shape.resourceName));
            ASSERT_NE(nullptr, mesh);
            EXPECT_STREQ(shape.meshName, mesh->GetName());
            ASSERT_EQ(shape.vertices, mesh->GetVertexCount());
            ASSERT_EQ(1u, mesh->GetSubMeshCount());
            EXPECT_EQ(kPrimitiveTriangles, mesh->GetSubMeshes()[0].topology);
            EXPECT_EQ(shape.triangles, mesh->CalculateTriangleCount());
            for (ShaderChannel channel : {kShaderChannelNormal, kShaderChannelTexCoord0, kShaderChannelTangent})
                EXPECT_TRUE(mesh->HasChannel(channel)) << "channel " << channel;
            EXPECT_TRUE(Near(Vector3f::zero, mesh->GetLocalAABB().GetCenter()));
            EXPECT_TRUE(Near(shape.extent, mesh->GetLocalAABB().GetExtent()))
                << mesh->GetLocalAABB().GetExtent().x << " " << mesh->GetLocalAABB().GetExtent().y << " " << mesh->GetLocalAABB().GetExtent().z;

            std::vector<Vector3f> positions(shape.vertices), normals(shape.vertices);
            std::vector<Vector4f> tangents(shape.vertices);
            std::vector<Vector2f> uvs(shape.vertices);
            mesh->ExtractVertexArray(positions.data());
            mesh->ExtractNormalArray(normals.data());
            mesh->ExtractTangentArray(tangents.data());
            mesh->ExtractUvArray(0, &uvs[0].x, 2);
            int misplaced = 0;
            for (uint32_t i = 0; i < shape.vertices; ++i)
            {
                const Vector3f tangent(tangents[i].x, tangents[i].y, tangents[i].z);
                misplaced += std::fabs(Magnitude(normals[i]) - 1) > 1e-5f || std::fabs(Magnitude(tangent) - 1) > 1e-5f ||
                             std::fabs(Dot(normals[i], tangent)) > 1e-5f || tangents[i].w != -1.0f ||
                             (shape.closed && Dot(normals[i], positions[i]) <= 0) || uvs[i].x < 0 || uvs[i].x > 1 || uvs[i].y < 0 || uvs[i].y > 1;
            }
            EXPECT_EQ(0, misplaced) << "vertices with a bad normal, tangent or texture coordinate";

            std::vector<uint32_t> triangles;
            mesh->GetTriangles(triangles);
            ASSERT_EQ(3u * shape.triangles, triangles.size());
            int wrongWay = 0, wrongFrame = 0;
            for (size_t t = 0; t < triangles.size(); t += 3)
            {
                const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
                const Vector3f e1 = positions[b] - positions[a], e2 = positions[c] - positions[a];
                const Vector3f normal = normals[a] + normals[b] + normals[c];
                // Clockwise seen from the front: in these left-handed coordinates the plain cross
                // product of the edges points at the viewer.
                wrongWay += Dot(Cross(e1, e2), normal) <= 0;
                // The directions u and v grow in across the triangle.
                const float du1 = uvs[b].x - uvs[a].x, dv1 = uvs[b].y - uvs[a].y, du2 = uvs[c].x - uvs[a].x, dv2 = uvs[c].y - uvs[a].y;
                const float det = du1 * dv2 - du2 * dv1;
                if (std::fabs(det) < 1e-9f)
                    continue;
                const Vector3f alongU = (e1 * dv2 - e2 * dv1) / det, alongV = (e2 * du1 - e1 * du2) / det;
                const Vector3f tangent(tangents[a].x, tangents[a].y, tangents[a].z);
                wrongFrame += Dot(alongU, tangent) <= 0 || Dot(Cross(normals[a], tangent) * tangents[a].w, alongV) <= 0;
            }
            EXPECT_EQ(0, wrongWay) << "triangles wound against their normals";
            EXPECT_EQ(0, wrongFrame) << "triangles whose tangent frame disagrees with their texture coordinates";
        }
    });
}

// The deferred paths' light volumes: each holds what the light's range scales (the unit sphere,
// the square-based pyramid of a spot light's cone) and faces outward. The sphere radii are worked
// out by hand: an icosahedron of circumradius 1 has its faces 0.7946545 from the centre.
TEST_F(PrimitiveMeshTest, TheLightVolumesEncloseTheUnitSphereAndTheSpotPyramidWithOutwardFaces)
{
    struct Volume
    {
        const char* resourceName;
        uint32_t vertices;
        uint32_t triangles;
        float nearestFace;      // from the inside point
        float farthestVertex;   // from the centre (spheres: at most)
        Vector3f inside;        // faces are measured from here
        Vector3f center, extent;    // of the bounds; no extent: not checked
    };
    const float icosahedronRadius = 1.0f / 0.7946545f;
    const Volume kVolumes[] = {
        {"icosahedron.fbx", 12, 20, 1.0f, icosahedronRadius, Vector3f::zero, Vector3f::zero, Vector3f(1, 1, 1) * (icosahedronRadius * 0.8506508f)},
        {"icosphere.fbx", 162, 320, 1.0f, 1.04f, Vector3f::zero, Vector3f::zero, Vector3f::zero},
        {"pyramid.fbx", 16, 6, 0.0f, std::sqrt(3.0f), Vector3f(0, 0, 0.5f), Vector3f(0, 0, 0.5f), Vector3f(1, 1, 0.5f)},
    };
    WithBuiltinResources([&] {
        for (const Volume& volume : kVolumes)
        {
            SCOPED_TRACE(volume.resourceName);
            Mesh* mesh = static_cast<Mesh*>(GetBuiltinResources().GetResource(Mesh::GetClassIDStatic(), volume.resourceName));
            ASSERT_NE(nullptr, mesh);
            ASSERT_EQ(volume.vertices, mesh->GetVertexCount());
            EXPECT_EQ(volume.triangles, mesh->CalculateTriangleCount());
            EXPECT_TRUE(mesh->HasChannel(kShaderChannelNormal));
            EXPECT_TRUE(Near(volume.center, mesh->GetLocalAABB().GetCenter()));
            if (volume.extent != Vector3f::zero)
            {
                EXPECT_TRUE(Near(volume.extent, mesh->GetLocalAABB().GetExtent()));
            }
            std::vector<Vector3f> positions(volume.vertices);
            mesh->ExtractVertexArray(positions.data());
            std::vector<uint32_t> triangles;
            mesh->GetTriangles(triangles);
            ASSERT_EQ(3u * volume.triangles, triangles.size());
            float nearest = 1e9f, farthest = 0.0f;
            int inward = 0;
            for (size_t t = 0; t < triangles.size(); t += 3)
            {
                const Vector3f& a = positions[triangles[t]];
                const Vector3f normal = Normalize(Cross(positions[triangles[t + 1]] - a, positions[triangles[t + 2]] - a));
                const float distance = Dot(normal, a - volume.inside);
                inward += distance <= 0;
                if (volume.resourceName[0] != 'p')
                    nearest = std::min(nearest, distance);
            }
            for (const Vector3f& position : positions)
                farthest = std::max(farthest, Magnitude(position));
            EXPECT_EQ(0, inward) << "faces wound towards the inside";
            if (volume.resourceName[0] != 'p')
            {
                EXPECT_NEAR(volume.nearestFace, nearest, 1e-4f) << "the nearest face touches the unit sphere";
                EXPECT_GE(volume.farthestVertex + 1e-4f, farthest);
            }
            else
            {
                EXPECT_NEAR(volume.farthestVertex, farthest, 1e-5f) << "the base corners lie at (+-1, +-1, 1)";
            }
        }
    });
}
}
