// A game's procedural-material descriptions build into a material with its outputs (the player's
// scenario reads them back), and its package files into archives that keep their bytes exactly; a
// mistake stops the build with a line naming the file and the place.

#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"

#include <gtest/gtest.h>

namespace
{
using namespace GameBuilder;

const std::string kForm = "a procedural material is {\"material\": {...}, \"outputs\": [{\"m_Name\": \"...\", ...}, ...]}";

struct ProceduralErrorCase
{
    const char* name;
    const char* description;
    std::string expectedError;
};

const ProceduralErrorCase kProceduralErrorCases[] = {
    {"NotADescription", R"([])", "Assets/Rock.procedural:1:1: " + kForm},
    {"NoOutputs", R"({"material": {}})", "Assets/Rock.procedural:1:1: " + kForm},
    {"UnknownKey", R"({"material": {}, "outputs": [], "name": 1})",
     "Assets/Rock.procedural:1:33: unknown key \"name\" (a procedural material: material, outputs)"},
    {"OutputWithoutName", R"({"material": {}, "outputs": [{"Format": 1}]})",
     "Assets/Rock.procedural:1:30: an output is an object with its \"m_Name\" (" + kForm + ")"},
    {"TexturesGiven", R"({"material": {"m_Textures": []}, "outputs": []})",
     "Assets/Rock.procedural:1:15: \"m_Textures\" is given by the builder (" + kForm + ")"},
    {"MaterialNameGiven", R"({"material": {"m_Name": "x"}, "outputs": []})",
     "Assets/Rock.procedural:1:15: \"m_Name\" is given by the builder (" + kForm + ")"},
    {"OutputLinkGiven", R"({"material": {}, "outputs": [{"m_Name": "a", "m_SubstanceMaterial": {"fileID": 1}}]})",
     "Assets/Rock.procedural:1:46: \"m_SubstanceMaterial\" is given by the builder (" + kForm + ")"},
    {"MissingShader", R"({"material": {"m_Shader": {"asset": "Lit.shader"}}, "outputs": []})",
     "Assets/Rock.procedural:1:37: no asset \"Lit.shader\" in the game's Assets/ (an asset is referred to as "
     "{\"asset\": \"<path under Assets/>\"})"},
};

class ProceduralAssetErrorTest : public GameFolderTest, public testing::WithParamInterface<ProceduralErrorCase>
{
protected:
    static void SetUpTestSuite() { InitializeBuilderEngine(); }
};

TEST_P(ProceduralAssetErrorTest, NamesTheFileAndTheFaultAndLeavesTheDataFolderAsItWas)
{
    WriteGameFile("game.json", R"({"scenes": ["Main"]})");
    WriteGameFile("Scenes/Main.json", R"({"objects": []})");
    WriteGameFile("Assets/Rock.procedural", GetParam().description);
    ASSERT_TRUE(PlaceOldDataFolder());
    const BuildResult result = RunBuilder();
    EXPECT_EQ(1, result.exitCode);
    EXPECT_EQ(GetParam().expectedError, result.LastLine()) << result.output;
    EXPECT_TRUE(OldDataFolderIsUntouched());
}

INSTANTIATE_TEST_SUITE_P(ProceduralAssets, ProceduralAssetErrorTest, testing::ValuesIn(kProceduralErrorCases),
                         [](const testing::TestParamInfo<ProceduralErrorCase>& info) { return std::string(info.param.name); });

class ProceduralPackageTest : public GameFolderTest
{
protected:
    static void SetUpTestSuite() { InitializeBuilderEngine(); }
};

// Each package file's bytes, whatever they are (none, zeros and 0xFF, a length that is no multiple
// of 4), reach the player as the archive the material refers to.
TEST_F(ProceduralPackageTest, APackageFileReachesThePlayerAsTheArchiveOfItsMaterialByteForByte)
{
    std::string patterned;
    for (int i = 0; i < 1001; ++i)
        patterned.push_back(char((i * 7 + 3) % 256));
    const std::string packages[] = {std::string(), std::string("\0\xff\0", 3), patterned};
    for (const std::string& bytes : packages)
    {
        WriteGameFile("game.json", R"({"scenes": ["Main"]})");
        WriteGameFile("Scenes/Main.json", R"({"objects": []})");
        WriteGameFile("Assets/Rock.package", bytes);
        WriteGameFile("Assets/Rock.procedural", R"({"material": {"m_SubstancePackage": {"asset": "Rock.package"}, "m_LoadingBehavior": 0},
                                                    "outputs": [{"m_Name": "Rock_Diffuse", "m_SubstanceTextureUID": 141733920768}]})");
        const BuildResult result = RunBuilder();
        ASSERT_EQ(0, result.exitCode) << result.output;

        CreateAsyncReadManager();
        {
            // Identifiers from 2 in the order of the assets' paths: the package, then the material.
            PathNamePersistentManager manager(DataFolder().c_str());
            PPtr<ProceduralMaterial> reference;
            reference.SetInstanceID(manager.GetInstanceIDFromPathAndFileID((DataFolder() + "/sharedassets0.assets").c_str(), 3));
            ProceduralMaterial* material = reference;
            ASSERT_NE(nullptr, material);
            ASSERT_NE(nullptr, material->GetPackageData()) << bytes.size() << " bytes";
            EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), material->GetPackageData()->m_PackageData) << bytes.size() << " bytes";
            PPtr<SubstanceArchive> archive;
            archive.SetInstanceID(manager.GetInstanceIDFromPathAndFileID((DataFolder() + "/sharedassets0.assets").c_str(), 2));
            ASSERT_NE(nullptr, static_cast<SubstanceArchive*>(archive));
            EXPECT_STREQ("Rock", archive->GetName());
            EXPECT_EQ(material->GetPackageData(), &archive->GetPackageData());
            std::vector<int> loaded = {material->GetInstanceID(), archive->GetInstanceID()};
            for (const PPtr<ProceduralTexture>& texture : material->GetTextureReferences())
                loaded.push_back(texture.GetInstanceID());
            for (int instanceID : loaded)
                if (Object* object = Object::IDToPointer(instanceID))
                    DestroySingleObject(object);
        }
        DestroyAsyncReadManager();
    }
}
}
