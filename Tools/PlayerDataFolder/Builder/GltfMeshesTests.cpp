// The glTF reader against the files Tools/GltfFixtures makes (their values worked by hand there):
// the ramp in the engine's axes from a .glb and from a .gltf with its buffer in a data URI, a
// skinned triangle with a morph target, and files it refuses with "<file>: <what is wrong>"; then
// the data builder with glTF assets and references to their meshes that it refuses, leaving the
// data folder as it was.

#include "Tools/PlayerDataFolder/Builder/GltfMeshes.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace GameBuilder;

std::string GltfFixture(const std::string& name)
{
    std::ifstream input(std::string(TOLVA_GLTF_FIXTURES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

bool ReadGltf(const std::string& name, const std::string& bytes, std::vector<GltfMesh>& meshes, std::string& error)
{
    return ReadGltfMeshes(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), TOLVA_GLTF_FIXTURES, meshes, error);
}

TEST(GltfMeshes, RampInTheEnginesAxesFromBothForms)
{
    for (const char* name : {"ramp.glb", "ramp.gltf"})
    {
        std::vector<GltfMesh> meshes;
        std::string error;
        ASSERT_TRUE(ReadGltf(name, GltfFixture(name), meshes, error)) << error;
        ASSERT_EQ(2u, meshes.size()) << name;
        const GltfMesh& ramp = meshes[0];
        EXPECT_EQ("Ramp", ramp.name);
        ASSERT_EQ(8u, ramp.positions.size());
        EXPECT_EQ(Vector3f(0, 2, -2), ramp.positions[0]);
        EXPECT_EQ(Vector3f(6, 0, 2), ramp.positions[6]);
        EXPECT_NEAR(2.0f / std::sqrt(20.0f), ramp.normals[0].x, 1e-6f);
        EXPECT_NEAR(4.0f / std::sqrt(20.0f), ramp.normals[0].y, 1e-6f);
        // u = x / 6, v = (z + 2) / 4 from the bottom.
        EXPECT_NEAR(1.0f, ramp.uvs[0][6].x, 1e-6f);
        EXPECT_NEAR(1.0f, ramp.uvs[0][6].y, 1e-6f);
        EXPECT_NEAR(0.0f, ramp.uvs[0][0].y, 1e-6f);
        EXPECT_TRUE(ramp.uvs[1].empty());
        EXPECT_TRUE(ramp.tangents.empty());
        // Counter-clockwise in the file, clockwise in the engine.
        ASSERT_EQ(2u, ramp.subMeshes.size());
        EXPECT_EQ((std::vector<uint32_t>{0, 2, 1, 0, 3, 2}), ramp.subMeshes[0]);
        EXPECT_EQ((std::vector<uint32_t>{4, 6, 5, 4, 7, 6}), ramp.subMeshes[1]);
        // The marker has no indices: its vertices in order.
        EXPECT_EQ("Marker", meshes[1].name);
        EXPECT_EQ((std::vector<uint32_t>{0, 2, 1}), meshes[1].subMeshes[0]);
        EXPECT_EQ(Vector3f(1, 0, 0), meshes[1].positions[1]);
    }
}

// Weights sorted heaviest first and summing to 1; bind poses mirrored as the vertices are (the
// second joint's inverse bind translation -1 in the file's x is +1 in the engine's); the morph
// target named by the mesh's "targetNames".
TEST(GltfMeshes, SkinAndMorphTarget)
{
    std::vector<GltfMesh> meshes;
    std::string error;
    ASSERT_TRUE(ReadGltf("flag.gltf", GltfFixture("flag.gltf"), meshes, error)) << error;
    ASSERT_EQ(1u, meshes.size());
    const GltfMesh& flag = meshes[0];
    ASSERT_EQ(3u, flag.influences.size());
    EXPECT_EQ(1.0f, flag.influences[0].weight[0]);
    EXPECT_EQ(0, flag.influences[0].boneIndex[0]);
    EXPECT_EQ(0.75f, flag.influences[1].weight[0]);
    EXPECT_EQ(1, flag.influences[1].boneIndex[0]);
    EXPECT_EQ(0.25f, flag.influences[1].weight[1]);
    EXPECT_EQ(0, flag.influences[1].boneIndex[1]);
    EXPECT_EQ(0.0f, flag.influences[1].weight[2]);
    ASSERT_EQ(2u, flag.bindposes.size());
    EXPECT_EQ(1.0f, flag.bindposes[1].Get(0, 3));
    EXPECT_EQ(1.0f, flag.bindposes[1].Get(0, 0));
    EXPECT_EQ(0.0f, flag.bindposes[1].Get(1, 3));
    ASSERT_EQ(1u, flag.blendShapes.size());
    EXPECT_EQ("Lift", flag.blendShapes[0].name);
    EXPECT_EQ(Vector3f(0, 0.5f, 0), flag.blendShapes[0].positions[2]);
    EXPECT_EQ(Vector3f(0, 0, 0), flag.blendShapes[0].positions[0]);
}

struct GltfRefusedCase
{
    const char* name;
    std::string bytes;
    const char* expectedError;
};

TEST(GltfMeshes, RefusedFilesNameWhatIsWrong)
{
    const GltfRefusedCase cases[] = {
        {"accessor-past-buffer.gltf", GltfFixture("accessor-past-buffer.gltf"),
         "accessor-past-buffer.gltf: mesh \"Ramp\": POSITION reaches past the end of its buffer"},
        {"index-past-vertices.gltf", GltfFixture("index-past-vertices.gltf"), "index-past-vertices.gltf: mesh \"Ramp\": index 9 is past its 8 vertices"},
        {"empty.gltf", R"({"asset": {"version": "2.0"}})", "empty.gltf: the file has no meshes"},
        {"points.gltf", R"({"asset": {"version": "2.0"}, "meshes": [{"name": "Dots", "primitives": [{"attributes": {"POSITION": 0}, "mode": 0}]}]})",
         "points.gltf: mesh \"Dots\": a primitive is not of triangles (mode 0)"},
        {"no-accessor.gltf", R"({"asset": {"version": "2.0"}, "meshes": [{"name": "Lost", "primitives": [{"attributes": {"POSITION": 3}}]}]})",
         "no-accessor.gltf: mesh \"Lost\": POSITION names no accessor of the file"},
        {"no-position.gltf", R"({"asset": {"version": "2.0"}, "meshes": [{"name": "Bare", "primitives": [{"attributes": {}}]}]})",
         "no-position.gltf: mesh \"Bare\": it has no POSITION"},
    };
    for (const GltfRefusedCase& c : cases)
    {
        std::vector<GltfMesh> meshes;
        std::string error;
        EXPECT_FALSE(ReadGltf(c.name, c.bytes, meshes, error)) << c.name;
        EXPECT_EQ(c.expectedError, error) << c.name;
        EXPECT_TRUE(meshes.empty()) << c.name;
    }
}

// Files the loader itself refuses: a buffer outside the file's folder, a cut .glb, text that is
// not JSON. Each names the file and says something.
TEST(GltfMeshes, FilesThatDoNotLoadAreRefused)
{
    for (const char* name : {"buffer-outside.gltf", "truncated.glb"})
    {
        std::vector<GltfMesh> meshes;
        std::string error;
        EXPECT_FALSE(ReadGltf(name, GltfFixture(name), meshes, error)) << name;
        EXPECT_EQ(0u, error.find(std::string(name) + ": ")) << error;
        EXPECT_GT(error.size(), std::string(name).size() + 2) << name;
    }
    std::vector<GltfMesh> meshes;
    std::string error;
    EXPECT_FALSE(ReadGltf("Broken.gltf", "{\"asset\": ", meshes, error));
    EXPECT_EQ(0u, error.find("Broken.gltf: ")) << error;
}

struct GltfBuildErrorCase
{
    const char* name;
    const char* assetPath;
    const char* fixture;
    const char* meshReference;
    const char* expectedEnd;    // the last line's end: its start names the file (and place)
};

const GltfBuildErrorCase kGltfBuildErrorCases[] = {
    {"MeshIndexPastTheFile", "Assets/Ramp.glb", "ramp.glb", R"({"asset": "Ramp.glb", "mesh": 2})", "no mesh 2 in \"Ramp.glb\""},
    {"MeshNameNotInTheFile", "Assets/Ramp.glb", "ramp.glb", R"({"asset": "Ramp.glb", "mesh": "Stairs"})", "no mesh \"Stairs\" in \"Ramp.glb\""},
    {"MeshNotANumberOrName", "Assets/Ramp.glb", "ramp.glb", R"({"asset": "Ramp.glb", "mesh": true})",
     "\"mesh\" is the index of a mesh of the glTF file or its name"},
    {"IndexPastTheVertices", "Assets/Ramp.gltf", "index-past-vertices.gltf", R"({"asset": "Ramp.gltf"})",
     "Assets/Ramp.gltf: mesh \"Ramp\": index 9 is past its 8 vertices"},
    {"BufferBesideNoGltf", "Assets/Stray.bin", "ramp.glb", R"({"asset": "Stray.bin"})",
     "Assets/Stray.bin: a buffer beside no glTF file of its name (\"<name>.bin\" beside \"<name>.gltf\")"},
};

class GltfBuildErrorTest : public GameFolderTest, public testing::WithParamInterface<GltfBuildErrorCase>
{
};

TEST_P(GltfBuildErrorTest, NamesTheFileAndTheFaultAndLeavesTheDataFolderAsItWas)
{
    const GltfBuildErrorCase& c = GetParam();
    WriteGameFile("game.json", R"({"scenes": ["Main"]})");
    WriteGameFile(c.assetPath, GltfFixture(c.fixture));
    WriteGameFile("Scenes/Main.json", std::string(R"({"objects": [{"class": "GameObject", "id": 1, "m_Name": "Level", "m_Component": [{"second": {"fileID": 2}}, {"second": {"fileID": 3}}]},
        {"class": "Transform", "id": 2, "m_GameObject": {"fileID": 1}},
        {"class": "MeshFilter", "id": 3, "m_GameObject": {"fileID": 1}, "m_Mesh": )") + c.meshReference + "}]}");
    ASSERT_TRUE(PlaceOldDataFolder());
    const BuildResult result = RunBuilder();
    EXPECT_EQ(1, result.exitCode);
    const std::string last = result.LastLine();
    const std::string end = c.expectedEnd;
    ASSERT_GE(last.size(), end.size()) << result.output;
    EXPECT_EQ(end, last.substr(last.size() - end.size())) << result.output;
    EXPECT_TRUE(last.rfind("Scenes/Main.json:3:", 0) == 0 || last.rfind("Assets/", 0) == 0) << last;
    EXPECT_TRUE(OldDataFolderIsUntouched());
}

INSTANTIATE_TEST_SUITE_P(Gltf, GltfBuildErrorTest, testing::ValuesIn(kGltfBuildErrorCases),
                         [](const testing::TestParamInfo<GltfBuildErrorCase>& info) { return std::string(info.param.name); });
}
