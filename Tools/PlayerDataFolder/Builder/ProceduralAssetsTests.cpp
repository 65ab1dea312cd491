// A game's procedural-material descriptions build into a material with its outputs (the player's
// scenario reads them back); a mistake stops the build with a line naming the file and the place.

#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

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
}
