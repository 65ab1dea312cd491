// A game's procedural-material descriptions build into a material with its outputs (the player's
// scenario reads them back), and its package files into archives that keep their bytes exactly; a
// mistake stops the build with a line naming the file and the place.

#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

#include "External/Substance/SubstancePackage.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"

#include <gtest/gtest.h>

namespace
{
using namespace GameBuilder;

// Repeats the text of kProceduralForm in ProceduralMaterialDescription.cpp, because the cases
// compare whole error lines: a change of wording has to be made in both places. It must stay above
// kProceduralErrorCases, whose strings are joined from it at start-up in the order of definition.
const std::string kForm = "a procedural material is {\"material\": {...}, \"outputs\": [{\"m_Name\": \"...\", ...}, ...]}";

struct ProceduralErrorCase
{
    // Becomes the last part of the test's name, so googletest needs it unique within its table and
    // made of letters, digits and underscores.
    const char* name;
    const char* description;
    std::string expectedError;
};

// Places are line and column, counted from 1. A key that is not allowed is reported at its opening
// quote, a wrong value at its own start: in UnknownKey "name" begins at column 33, in
// OutputWithoutName the output's brace stands at column 30. MissingShader has the right form and
// fails only when its reference is looked up, so column 37 is that of the path "Lit.shader".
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
    // Runs once before the suite's first case, so the cases share one set-up of the engine.
    static void SetUpTestSuite() { InitializeBuilderEngine(); }
};

TEST_P(ProceduralAssetErrorTest, NamesTheFileAndTheFaultAndLeavesTheDataFolderAsItWas)
{
    // The rest of the game is one empty scene, which leaves the description as the fault to
    // report. The scene doesn't refer to the material: a file in Assets/ is read even when no
    // scene uses it.
    WriteGameFile("game.json", R"({"scenes": ["Main"]})");
    WriteGameFile("Scenes/Main.json", R"({"objects": []})");
    WriteGameFile("Assets/Rock.procedural", GetParam().description);
    // Must come before the build, since the last check asks whether this folder survived the
    // failed build unchanged.
    ASSERT_TRUE(PlaceOldDataFolder());
    const BuildResult result = RunBuilder();
    EXPECT_EQ(1, result.exitCode);
    // Output before the last line is free to vary; the whole of it is printed when the comparison
    // fails.
    EXPECT_EQ(GetParam().expectedError, result.LastLine()) << result.output;
    EXPECT_TRUE(OldDataFolderIsUntouched());
}

INSTANTIATE_TEST_SUITE_P(ProceduralAssets, ProceduralAssetErrorTest, testing::ValuesIn(kProceduralErrorCases),
                         [](const testing::TestParamInfo<ProceduralErrorCase>& info) { return std::string(info.param.name); });

// The numbers lie just outside their ranges: 256 for a format, 0 for a UID, 4097 for a width.
// UidTwice is reported at the brace of the second entry (column 84), not at its "uid", and shows
// that an input and an output may not share a UID.
const ProceduralErrorCase kPackageErrorCases[] = {
    {"NotAnObject", R"([])", "Assets/Rock.proceduralpackage:1:1: a procedural package is {\"prototypes\": [{\"name\": \"...\", \"inputs\": "
                             "[{\"uid\": 1, \"type\": \"float\"}, ...], \"outputs\": [{\"uid\": 2, \"width\": 4, \"height\": 4}, ...]}, ...]}"},
    {"NoPrototypes", R"({"prototypes": []})", "Assets/Rock.proceduralpackage:1:16: a procedural package holds at least one prototype"},
    {"UnnamedPrototype", R"({"prototypes": [{"name": "", "inputs": [], "outputs": []}]})",
     "Assets/Rock.proceduralpackage:1:26: a prototype's \"name\" is a text of 1 to 255 bytes"},
    {"UnknownInputType", R"({"prototypes": [{"name": "R", "inputs": [{"uid": 3, "type": "colour"}], "outputs": []}]})",
     "Assets/Rock.proceduralpackage:1:61: an input's \"type\" is \"float\", \"float2\", \"float3\", \"float4\", \"integer\" or \"image\""},
    {"FormatTooLarge", R"({"prototypes": [{"name": "R", "inputs": [{"uid": 3, "type": "image", "format": 256}], "outputs": []}]})",
     "Assets/Rock.proceduralpackage:1:80: \"format\" is an integer from 0 to 255"},
    {"UidZero", R"({"prototypes": [{"name": "R", "inputs": [{"uid": 0, "type": "float"}], "outputs": []}]})",
     "Assets/Rock.proceduralpackage:1:50: \"uid\" is an integer from 1 to 4294967295"},
    {"UidTwice", R"({"prototypes": [{"name": "R", "inputs": [{"uid": 3, "type": "float"}], "outputs": [{"uid": 3, "width": 4, "height": 4}]}]})",
     "Assets/Rock.proceduralpackage:1:84: UID 3 is given twice in its prototype"},
    {"WidthTooLarge", R"({"prototypes": [{"name": "R", "inputs": [], "outputs": [{"uid": 3, "width": 4097, "height": 4}]}]})",
     "Assets/Rock.proceduralpackage:1:77: \"width\" is an integer from 1 to 4096"},
    {"UnknownOutputKey", R"({"prototypes": [{"name": "R", "inputs": [], "outputs": [{"uid": 3, "width": 4, "height": 4, "mips": 1}]}]})",
     "Assets/Rock.proceduralpackage:1:93: unknown key \"mips\" (an output: uid, width, height)"},
};

// A fixture of its own, because googletest runs all TEST_P bodies of a fixture with all values
// instantiated for it: sharing one would send each table through both file types.
class ProceduralPackageErrorTest : public GameFolderTest, public testing::WithParamInterface<ProceduralErrorCase>
{
protected:
    static void SetUpTestSuite() { InitializeBuilderEngine(); }
};

TEST_P(ProceduralPackageErrorTest, NamesTheFileAndTheFaultAndLeavesTheDataFolderAsItWas)
{
    WriteGameFile("game.json", R"({"scenes": ["Main"]})");
    WriteGameFile("Scenes/Main.json", R"({"objects": []})");
    WriteGameFile("Assets/Rock.proceduralpackage", GetParam().description);
    ASSERT_TRUE(PlaceOldDataFolder());
    const BuildResult result = RunBuilder();
    EXPECT_EQ(1, result.exitCode);
    EXPECT_EQ(GetParam().expectedError, result.LastLine()) << result.output;
    EXPECT_TRUE(OldDataFolderIsUntouched());
}

INSTANTIATE_TEST_SUITE_P(ProceduralAssets, ProceduralPackageErrorTest, testing::ValuesIn(kPackageErrorCases),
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
    // The step of 7 is odd, so the bytes pass through all 256 values before repeating (3, 10, 17,
    // ...), line ends and zeros included. 1001 is 4 * 250 + 1, which leaves one byte over after
    // the last group of four.
    std::string patterned;
    for (int i = 0; i < 1001; ++i)
        patterned.push_back(char((i * 7 + 3) % 256));
    // The length 3 is given because a string made from the bare literal would end at its first
    // zero byte and be empty.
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

        // The read manager has to be there before the persistent manager reads and has to outlast
        // it; the inner braces end the persistent manager's life before DestroyAsyncReadManager.
        CreateAsyncReadManager();
        {
            // Identifiers from 2 in the order of the assets' paths: the package, then the material.
            PathNamePersistentManager manager(DataFolder().c_str());
            PPtr<ProceduralMaterial> reference;
            // "Rock.package" sorts before "Rock.procedural" ('a' before 'r'), so the archive has
            // identifier 2 and the material 3. Another asset in this game could shift both
            // numbers.
            reference.SetInstanceID(manager.GetInstanceIDFromPathAndFileID((DataFolder() + "/sharedassets0.assets").c_str(), 3));
            ProceduralMaterial* material = reference;
            ASSERT_NE(nullptr, material);
            // Holds for the empty package too: a file of no bytes still gives the material package
            // data, with an empty vector in it.
            ASSERT_NE(nullptr, material->GetPackageData()) << bytes.size() << " bytes";
            // The bytes are converted to uint8_t first, so that 0xFF is compared as 255 even where
            // char is signed.
            EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), material->GetPackageData()->m_PackageData) << bytes.size() << " bytes";
            PPtr<SubstanceArchive> archive;
            archive.SetInstanceID(manager.GetInstanceIDFromPathAndFileID((DataFolder() + "/sharedassets0.assets").c_str(), 2));
            ASSERT_NE(nullptr, static_cast<SubstanceArchive*>(archive));
            // The archive is named after its file without the extension.
            EXPECT_STREQ("Rock", archive->GetName());
            // Compares addresses, not contents: the material uses the archive's own data rather
            // than a copy.
            EXPECT_EQ(material->GetPackageData(), &archive->GetPackageData());
            // The identifiers are collected before anything is destroyed, as the list of textures
            // can't be read from the material once it is gone.
            std::vector<int> loaded = {material->GetInstanceID(), archive->GetInstanceID()};
            for (const PPtr<ProceduralTexture>& texture : material->GetTextureReferences())
                loaded.push_back(texture.GetInstanceID());
            // An identifier without a live object is passed over. Clearing up here keeps this
            // round's objects from lingering while the next round builds and loads the same paths.
            for (int instanceID : loaded)
                if (Object* object = Object::IDToPointer(instanceID))
                    DestroySingleObject(object);
        }
        DestroyAsyncReadManager();
    }
}

// A package description becomes the archive's package bytes, which the linker reads back as the
// described prototypes.
TEST_F(ProceduralPackageTest, APackageDescriptionBuildsIntoTheLinkersPackage)
{
    WriteGameFile("game.json", R"({"scenes": ["Main"]})");
    WriteGameFile("Scenes/Main.json", R"({"objects": []})");
    // The values sit on limits: the largest UID, the largest width and the smallest height. Rock
    // leaves out the format of its first input to show the default, and its width and height
    // differ so that a swap of the two would be noticed.
    WriteGameFile("Assets/Rock.proceduralpackage", R"({"prototypes": [
        {"name": "Rock", "inputs": [{"uid": 31, "type": "float"}, {"uid": 32, "type": "image", "format": 28}], "outputs": [{"uid": 5, "width": 8, "height": 2}]},
        {"name": "Moss", "inputs": [], "outputs": [{"uid": 4294967295, "width": 4096, "height": 1}]}]})");
    WriteGameFile("Assets/Rock.procedural", R"({"material": {"m_SubstancePackage": {"asset": "Rock.proceduralpackage"}, "m_LoadingBehavior": 0},
                                                "outputs": [{"m_Name": "Rock_Diffuse", "m_SubstanceTextureUID": 21474836480}]})");
    const BuildResult result = RunBuilder();
    ASSERT_EQ(0, result.exitCode) << result.output;

    CreateAsyncReadManager();
    {
        // Identifiers from 2 in the order of the assets' paths: the material, then the package.
        PathNamePersistentManager manager(DataFolder().c_str());
        PPtr<ProceduralMaterial> reference;
        // Here the material comes first, at 2, because "Rock.procedural" is the beginning of
        // "Rock.proceduralpackage" and the shorter path sorts first.
        reference.SetInstanceID(manager.GetInstanceIDFromPathAndFileID((DataFolder() + "/sharedassets0.assets").c_str(), 2));
        ProceduralMaterial* material = reference;
        ASSERT_NE(nullptr, material);
        ASSERT_NE(nullptr, material->GetPackageData());
        // A reference into the loaded package data, so it may be used only until the objects are
        // destroyed below.
        const std::vector<uint8_t>& bytes = material->GetPackageData()->m_PackageData;
        SubstancePackage package;
        ASSERT_TRUE(ReadSubstancePackage(bytes.data(), bytes.size(), package));
        // The counts are asserted, not just expected, because the lines after them index into the
        // lists.
        ASSERT_EQ(2u, package.prototypes.size());
        EXPECT_EQ("Rock", package.prototypes[0].name);
        ASSERT_EQ(2u, package.prototypes[0].inputs.size());
        EXPECT_EQ(32u, package.prototypes[0].inputs[1].uid);
        // Ties the builder's table of type names to the linker's constants: "image" is stored as
        // its position in kInputTypes, which must equal kSubstanceGraphImage.
        EXPECT_EQ(uint32_t(kSubstanceGraphImage), package.prototypes[0].inputs[1].type);
        EXPECT_EQ(0, package.prototypes[0].inputs[0].format);
        EXPECT_EQ(28, package.prototypes[0].inputs[1].format);
        EXPECT_EQ(8, package.prototypes[0].outputs[0].width);
        EXPECT_EQ(2, package.prototypes[0].outputs[0].height);
        EXPECT_EQ(4294967295u, package.prototypes[1].outputs[0].uid);
        EXPECT_EQ(4096, package.prototypes[1].outputs[0].width);
        // The archive was never looked up here, so its identifier is taken from the owner noted in
        // its package data, again before the destruction starts.
        std::vector<int> loaded = {material->GetInstanceID(), material->GetPackageData()->m_Owner};
        for (const PPtr<ProceduralTexture>& texture : material->GetTextureReferences())
            loaded.push_back(texture.GetInstanceID());
        for (int instanceID : loaded)
            if (Object* object = Object::IDToPointer(instanceID))
                DestroySingleObject(object);
    }
    DestroyAsyncReadManager();
}
}
