// The data builder as a game developer meets it: the BuildPlayerDataFolder program run on small
// game folders, each with one mistake, gives one line naming the place and the fault, exits with
// 1 and leaves the data folder as it was.

#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

#include <gtest/gtest.h>

namespace
{
// Each case is one whole build: the scene text is written to disk, the builder runs on it, and its
// last output line must equal the expected text exactly. Rewording a builder message or moving the
// reported place therefore breaks the matching case here.
struct ErrorCase
{
    // Becomes the last part of the test's name, so GoogleTest requires it to be unique within the
    // table and made of letters, digits and underscores, with no spaces or dashes.
    const char* name;
    const char* sceneText;      // Scenes/Main.json
    const char* expectedError;  // the builder's last line
};

// A scene whose Transform line is the twelfth, and whose key starts at column 7.
const char* const kMisspelledField =
    "{\n"
    "    \"objects\": [\n"
    "        {\n"
    "            \"class\": \"GameObject\",\n"
    "            \"id\": 1,\n"
    "            \"m_Component\": [{\"second\": {\"fileID\": 2}}]\n"
    "        },\n"
    "        {\n"
    "            \"class\": \"Transform\",\n"
    "            \"id\": 2,\n"
    "            \"m_GameObject\": {\"fileID\": 1},\n"
    "      \"m_LocalPositon\": {\"x\": 1}\n"
    "        }\n"
    "    ]\n"
    "}\n";

// The reported column depends on the fault. An unknown key is reported at the key: in NestedField
// "w" starts at column 71. A wrong value is reported at the value: in MissingObject the
// reference's brace is at column 58, while its key "m_Father" starts at 46. A fault of the object
// as a whole, such as an unknown class or a missing id, is reported at the object's opening brace,
// column 14 after {"objects": [. Lines and columns count from 1, so adding a space to a scene text
// shifts the expected numbers.
const ErrorCase kSceneErrorCases[] = {
    {"MisspelledField", kMisspelledField, "Scenes/Main.json:12:7: class Transform has no field \"m_LocalPositon\""},
    {"UnknownClass", "{\"objects\": [\n  {\"class\": \"Transfrom\", \"id\": 1}]}", "Scenes/Main.json:2:3: unknown class \"Transfrom\""},
    {"GameObjectWithoutTransform",
     "{\"objects\": [{\"class\": \"GameObject\", \"id\": 1, \"m_Component\": [{\"second\": {\"fileID\": 2}}]},\n"
     " {\"class\": \"Rigidbody\", \"id\": 2, \"m_GameObject\": {\"fileID\": 1}}]}",
     "Scenes/Main.json:1:14: a game object lists a Transform (or a RectTransform) among its \"m_Component\""},
    {"AbstractClass", "{\"objects\": [{\"class\": \"NamedObject\", \"id\": 1}]}",
     "Scenes/Main.json:1:14: class NamedObject is abstract: no object of it can be made"},
    {"NestedField", "{\"objects\": [{\"class\": \"Transform\", \"id\": 1, \"m_LocalScale\": {\"x\": 1, \"w\": 2}}]}",
     "Scenes/Main.json:1:71: field \"m_LocalScale\" has no field \"w\""},
    {"MissingObject", "{\"objects\": [{\"class\": \"Transform\", \"id\": 1, \"m_Father\": {\"fileID\": 9}}]}",
     "Scenes/Main.json:1:58: reference to a missing object: no object with id 9"},
    {"StringForNumber", "{\"objects\": [{\"class\": \"GameObject\", \"id\": 1, \"m_Layer\": \"eight\"}]}",
     "Scenes/Main.json:1:58: field \"m_Layer\" needs an integer, not a string"},
    {"NumberForString", "{\"objects\": [{\"class\": \"GameObject\", \"id\": 1, \"m_Name\": 5}]}",
     "Scenes/Main.json:1:57: field \"m_Name\" needs a string, not a number"},
    {"OutOfRange", "{\"objects\": [{\"class\": \"GameObject\", \"id\": 1, \"m_Tag\": 70000}]}",
     "Scenes/Main.json:1:56: field \"m_Tag\" needs an integer from 0 to 65535, not 70000"},
    {"FractionForInteger", "{\"objects\": [{\"class\": \"GameObject\", \"id\": 1, \"m_Tag\": 1.5}]}",
     "Scenes/Main.json:1:56: field \"m_Tag\" needs an integer from 0 to 65535, not this number"},
    {"ObjectForArray", "{\"objects\": [{\"class\": \"GameObject\", \"id\": 1, \"m_Component\": {}}]}",
     "Scenes/Main.json:1:62: field \"m_Component\" needs an array, not an object"},
    {"BadReference", "{\"objects\": [{\"class\": \"Transform\", \"id\": 1, \"m_Father\": 3}]}",
     "Scenes/Main.json:1:58: field \"m_Father\" needs a reference {\"fileID\": N} or {\"file\": \"<name>\", \"fileID\": N}"},
    {"RepeatedID", "{\"objects\": [{\"class\": \"Transform\", \"id\": 1},\n {\"class\": \"Transform\", \"id\": 1}]}",
     "Scenes/Main.json:2:2: two objects have the id 1"},
    {"MissingID", "{\"objects\": [{\"class\": \"Transform\"}]}", "Scenes/Main.json:1:14: an object needs \"id\": a positive integer, its local id"},
    {"UnknownScript", "{\"objects\": [{\"class\": \"MonoBehaviour\", \"id\": 1, \"script\": \"Nowhere\"}]}",
     "Scenes/Main.json:1:60: no script class \"Nowhere\" in the game's scripts"},
    {"Syntax", "{\"objects\": [\n  {\"class\": \"Transform\" \"id\": 1}]}", "Scenes/Main.json:2:25: Missing a comma or '}' after an object member."},
    {"TextAfterRoot", "{\"objects\": []} x", "Scenes/Main.json:1:17: The document root must not follow by other values."},
    {"UnknownSceneKey", "{\"objects\": [], \"object\": []}", "Scenes/Main.json:1:17: unknown key \"object\""},
    // The engine's own check of what was read refuses the mesh: an index past its one vertex.
    {"CorruptMesh",
     "{\"objects\": [\n  {\"class\": \"Mesh\", \"id\": 1, \"m_Name\": \"Bad\", "
     "\"m_SubMeshes\": [{\"indexCount\": 3, \"vertexCount\": 1}], \"m_IndexBuffer\": [0, 0, 0, 0, 5, 0], "
     "\"m_VertexData\": {\"m_CurrentChannels\": 1, \"m_VertexCount\": 1, \"m_DataSize\": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "
     "\"m_Channels\": [{\"stream\": 0, \"offset\": 0, \"format\": 0, \"dimension\": 3}, {\"dimension\": 0}, {\"dimension\": 0}, {\"dimension\": 0}, {\"dimension\": 0}, {\"dimension\": 0}, {\"dimension\": 0}, {\"dimension\": 0}]}}]}",
     "Scenes/Main.json:2:3: class Mesh: Mesh 'Bad' is corrupt and loads empty: an index is not below the vertex count"},
    // A sub-mesh whose first vertex lies past the mesh's one vertex.
    {"SubMeshPastTheVertices",
     "{\"objects\": [\n  {\"class\": \"Mesh\", \"id\": 1, \"m_Name\": \"Far\", "
     "\"m_SubMeshes\": [{\"indexCount\": 3, \"firstVertex\": 7, \"vertexCount\": 1}], \"m_IndexBuffer\": [0, 0, 0, 0, 0, 0], "
     "\"m_VertexData\": {\"m_CurrentChannels\": 1, \"m_VertexCount\": 1, \"m_DataSize\": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "
     "\"m_Channels\": [{\"stream\": 0, \"offset\": 0, \"format\": 0, \"dimension\": 3}, {\"dimension\": 0}, {\"dimension\": 0}, {\"dimension\": 0}, {\"dimension\": 0}, {\"dimension\": 0}, {\"dimension\": 0}, {\"dimension\": 0}]}}]}",
     "Scenes/Main.json:2:3: class Mesh: Mesh 'Far' is corrupt and loads empty: a sub-mesh's vertex range lies past the vertices"},
};

// GoogleTest makes a new fixture object for every parameter, so one case's members do not carry
// over into the next.
class BuilderErrorTest : public GameFolderTest, public testing::WithParamInterface<ErrorCase>
{
};

// The steps are the same for every case: write a game that is sound apart from the scene, put an
// earlier data folder in place, build, then check the exit code, the last line and the old folder.
TEST_P(BuilderErrorTest, NamesThePlaceAndTheFaultAndLeavesTheDataFolderAsItWas)
{
    WriteGameFile("game.json", "{\"scenes\": [\"Main\"]}");
    WriteGameFile("Scenes/Main.json", GetParam().sceneText);
    // Gives the game one real script class. UnknownScript then fails because "Nowhere" is not
    // among the classes found, and not because the game has no scripts at all.
    WriteGameFile("Scripts/Empty.cs", "public class Empty : TolvaEngine.MonoBehaviour {}");
    // Must come before the build, because the last check compares against this folder. ASSERT ends
    // the test here if it could not be placed, since the later checks would prove nothing.
    ASSERT_TRUE(PlaceOldDataFolder());

    const BuildResult result = RunBuilder();
    EXPECT_EQ(1, result.exitCode);
    // The last line alone is compared, so the builder may print other lines before it. The full
    // output is attached to a failure to show what came earlier.
    EXPECT_EQ(GetParam().expectedError, result.LastLine()) << result.output;
    EXPECT_TRUE(OldDataFolderIsUntouched());
}

// The lambda names each test after its case instead of its index, giving for example
// Scenes/BuilderErrorTest.NamesThePlaceAndTheFaultAndLeavesTheDataFolderAsItWas/MisspelledField. A
// single case can then be picked with a filter, and inserting a row does not rename the others.
INSTANTIATE_TEST_SUITE_P(Scenes, BuilderErrorTest, testing::ValuesIn(kSceneErrorCases),
                         [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// Here the scene stays empty and valid, and the fault lies in game.json or in one additional file
// of the game folder.
struct GameErrorCase
{
    const char* name;
    const char* gameText;       // game.json
    const char* extraFile;      // a file of the game folder, or null
    const char* expectedError;
};

// Faults in game.json carry a line and column; a file that cannot be read as its kind is named by
// its path alone, while shader and JSON parsers add the place. In the scriptLibraries cases a
// value that is no list is reported at column 41, where the value starts, and a bad entry at 42,
// just inside the bracket. ScriptLibraryThatIsAFile also holds a script that does not compile, yet
// expects the game.json error, so the folder check has to come before compiling. Hero.JPG and
// Title.TTF show that upper-case extensions are recognised too.
const GameErrorCase kGameErrorCases[] = {
    {"NoScenes", "{\"scenes\": []}", nullptr, "game.json:1:12: \"scenes\" must list the names of the game's scenes"},
    {"MissingScene", "{\"scenes\": [\"Main\", \"Other\"]}", nullptr, "game.json:1:21: scene \"Other\" has no file Scenes/Other.json"},
    {"SceneTwice", "{\"scenes\": [\"Main\", \"Main\"]}", nullptr, "game.json:1:21: scene \"Main\" is listed twice"},
    {"UnknownKey", "{\"scenes\": [\"Main\"], \"scene\": 1}", nullptr, "game.json:1:22: unknown key \"scene\""},
    {"NotAManager", "{\"scenes\": [\"Main\"], \"settings\": {\"Transform\": {}}}", nullptr,
     "game.json:1:35: \"Transform\" is not a class of the global game managers"},
    {"ManagerField", "{\"scenes\": [\"Main\"],\n \"settings\": {\"TimeManager\": {\"Fixed Timestep\": \"fast\"}}}", nullptr,
     "game.json:2:49: field \"Fixed Timestep\" needs a number, not a string"},
    {"UnreadablePNG", "{\"scenes\": [\"Main\"]}", "Assets/Hero.png", "Assets/Hero.png: not a readable PNG image"},
    {"UnreadableJPEG", "{\"scenes\": [\"Main\"]}", "Assets/Photos/Hero.JPG", "Assets/Photos/Hero.JPG: not a readable JPEG image"},
    {"UnreadableSound", "{\"scenes\": [\"Main\"]}", "Assets/Sounds/Step.ogg",
     "Assets/Sounds/Step.ogg: not a readable sound of its kind (its data ends early, is damaged or is of a form the player does not read)"},
    {"UnreadableFont", "{\"scenes\": [\"Main\"]}", "Assets/Fonts/Title.TTF", "Assets/Fonts/Title.TTF: not a font file FreeType can read"},
    {"UnknownAssetKind", "{\"scenes\": [\"Main\"]}", "Assets/Hero.psd",
     "Assets/Hero.psd: files of this kind are not supported (PNG and JPEG images, WAV, Ogg Vorbis, MP3 and tracker sounds, Ogg Theora movies, their .json settings, .ttf, .otf and .ttc fonts, .shader and .compute sources, .shadervariants lists, .procedural materials and their .package graphs or .proceduralpackage descriptions, .physicmaterial materials, .navmesh navigation data, .anim clips, .controller and .overridecontroller animator controllers, .avatar avatars, .mixer audio mixers, .gltf and .glb meshes with their .bin buffers, .prefab prefabs, text and bytes files)"},
    {"ShaderThatDoesNotParse", "{\"scenes\": [\"Main\"]}", "Assets/Broken.shader", "Assets/Broken.shader:1:1: Parse error: syntax error"},
    {"SettingsBesideNoImage", "{\"scenes\": [\"Main\"]}", "Assets/Hero.json",
     "Assets/Hero.json: settings beside no image, sound or movie (their settings are \"<asset file>.json\")"},
    {"ScriptThatDoesNotCompile", "{\"scenes\": [\"Main\"]}", "Scripts/Broken.cs", "Scripts: the C# compiler reported errors (above)"},
    {"PrefabThatIsNoJSON", "{\"scenes\": [\"Main\"]}", "Assets/Crate.prefab", "Assets/Crate.prefab:1:1: Invalid value."},
    {"PrefabInAResourcesFolder", "{\"scenes\": [\"Main\"]}", "Assets/Resources/Crate.prefab",
     "Assets/Resources/Crate.prefab: prefabs are not loaded from resources folders"},
    {"ScriptLibrariesNotAList", "{\"scenes\": [\"Main\"], \"scriptLibraries\": \"../Common\"}", nullptr,
     "game.json:1:41: \"scriptLibraries\" must list folders of scripts, relative to the game folder"},
    {"ScriptLibraryNotAString", "{\"scenes\": [\"Main\"], \"scriptLibraries\": [3]}", nullptr,
     "game.json:1:42: a script library is named by a folder path, relative to the game folder"},
    {"MissingScriptLibrary", "{\"scenes\": [\"Main\"], \"scriptLibraries\": [\"../Common\"]}", nullptr,
     "game.json:1:42: script library \"../Common\" is not a folder"},
    {"ScriptLibraryThatIsAFile", "{\"scenes\": [\"Main\"], \"scriptLibraries\": [\"Scripts/Broken.cs\"]}", "Scripts/Broken.cs",
     "game.json:1:42: script library \"Scripts/Broken.cs\" is not a folder"},
    {"ScriptLibraryOutsideTheParent", "{\"scenes\": [\"Main\"], \"scriptLibraries\": [\"../..\"]}", nullptr,
     "game.json:1:42: script library \"../..\" is outside the game folder's parent"},
};

class GameFileErrorTest : public GameFolderTest, public testing::WithParamInterface<GameErrorCase>
{
};

// Main always exists as an empty scene, so a case that lists it gets past that scene's file check.
// In MissingScene only "Other" lacks its file, which is why the error points at column 21, the
// second name.
TEST_P(GameFileErrorTest, NamesThePlaceAndTheFaultAndLeavesTheDataFolderAsItWas)
{
    WriteGameFile("game.json", GetParam().gameText);
    WriteGameFile("Scenes/Main.json", "{\"objects\": []}");
    // Null marks a case whose fault is in game.json alone. Otherwise the same short text serves
    // every kind of file: it is no PNG, JPEG, sound or font, it parses neither as a shader nor as
    // JSON, and its unclosed brace makes it fail as C#. A new row whose file kind accepts any
    // text, such as a text asset, would not fail with this content.
    if (GetParam().extraFile != nullptr)
        WriteGameFile(GetParam().extraFile, "class Broken {");
    ASSERT_TRUE(PlaceOldDataFolder());

    const BuildResult result = RunBuilder();
    EXPECT_EQ(1, result.exitCode);
    // For ScriptThatDoesNotCompile this line is the builder's own summary; the compiler's messages
    // stand above it in the output.
    EXPECT_EQ(GetParam().expectedError, result.LastLine()) << result.output;
    EXPECT_TRUE(OldDataFolderIsUntouched());
}

INSTANTIATE_TEST_SUITE_P(Games, GameFileErrorTest, testing::ValuesIn(kGameErrorCases),
                         [](const testing::TestParamInfo<GameErrorCase>& info) { return std::string(info.param.name); });

// Three faults at three depths, each with its own place: no game object among the objects is
// reported at the array (column 13), a root without "objects" at the root (column 1), and a game
// object with an empty "m_Component" at that object (column 14).
TEST_F(GameFolderTest, APrefabNeedsItsGameObject)
{
    struct Case
    {
        const char* prefab;
        const char* error;
    };
    const Case cases[] = {
        {"{\"objects\": [{\"class\": \"Transform\", \"id\": 1}]}", "Assets/Crate.prefab:1:13: a prefab's objects hold its game object (the first is its root)"},
        {"{\"things\": []}", "Assets/Crate.prefab:1:1: a prefab holds an object with \"objects\": the objects of its hierarchy in the scene form"},
        {"{\"objects\": [{\"class\": \"GameObject\", \"id\": 1, \"m_Component\": []}]}",
         "Assets/Crate.prefab:1:14: a game object lists a Transform (or a RectTransform) among its \"m_Component\""},
    };
    // All cases run in one fixture, so each pass overwrites the same three files and places the
    // old data folder again. A failed EXPECT lets the next case run, but a failed ASSERT leaves
    // the whole test and skips the remaining ones.
    for (const Case& test : cases)
    {
        WriteGameFile("game.json", "{\"scenes\": [\"Main\"]}");
        WriteGameFile("Scenes/Main.json", "{\"objects\": []}");
        WriteGameFile("Assets/Crate.prefab", test.prefab);
        ASSERT_TRUE(PlaceOldDataFolder());
        const BuildResult result = RunBuilder();
        EXPECT_EQ(1, result.exitCode);
        EXPECT_EQ(test.error, result.LastLine()) << result.output;
        EXPECT_TRUE(OldDataFolderIsUntouched());
    }
}

// "Maybe" is not a value that ZWrite takes. On the second line four spaces and "SubShader { Pass {
// ZWrite " fill columns 1 to 30, so the refused word starts at 31. Changing the indentation of the
// shader text changes the expected column.
TEST_F(GameFolderTest, AShaderErrorNamesTheLineAndColumnOfTheRefusedToken)
{
    WriteGameFile("game.json", "{\"scenes\": [\"Main\"]}");
    WriteGameFile("Scenes/Main.json", "{\"objects\": []}");
    WriteGameFile("Assets/Shaders/Lit.shader", "Shader \"Tests/Lit\" {\n    SubShader { Pass { ZWrite Maybe } }\n}\n");
    ASSERT_TRUE(PlaceOldDataFolder());
    const BuildResult result = RunBuilder();
    EXPECT_EQ(1, result.exitCode);
    EXPECT_EQ("Assets/Shaders/Lit.shader:2:31: Parse error: syntax error", result.LastLine()) << result.output;
    EXPECT_TRUE(OldDataFolderIsUntouched());
}

// The game's scripts and a plugin assembly's: the compiler's error names the script and its line.
class CompilerErrorTest : public GameFolderTest, public testing::WithParamInterface<const char*>
{
};

// The script lacks a value after the equals sign on its third line. The error is in the compiler's
// own form, file(line,column), unlike the builder's file:line:column.
TEST_P(CompilerErrorTest, TheCompilerNamesTheScriptAndItsLine)
{
    WriteGameFile("game.json", "{\"scenes\": [\"Main\"]}");
    WriteGameFile("Scenes/Main.json", "{\"objects\": []}");
    WriteGameFile(GetParam(), "public class Broken\n{\n    int x = ;\n}\n");
    const BuildResult result = RunBuilder();
    EXPECT_EQ(1, result.exitCode);
    // The whole output is searched because the builder's summary follows the compiler's errors, so
    // the last line would not name the script. As a substring match it also passes when the
    // compiler prints a longer path that ends in the script's path.
    EXPECT_NE(std::string::npos, result.output.find(std::string(GetParam()) + "(3,12): error")) << result.output;
}

// The two values cover scripts that go into the game's assembly and scripts that go into a
// plugin's. No naming function is given, so the tests are numbered /0 and /1 in this order.
INSTANTIATE_TEST_SUITE_P(Scripts, CompilerErrorTest, testing::Values("Scripts/Broken.cs", "Plugins/Kit/Broken.cs"));

// The output folder exists but lacks "globalgamemanagers", the file by which the builder
// recognises a data folder it may replace. The game itself is valid, so the refusal comes from the
// target alone, and the error starts with the data folder's path instead of a game file's.
TEST_F(GameFolderTest, AFolderThatIsNotADataFolderIsNeverReplaced)
{
    WriteGameFile("game.json", "{\"scenes\": [\"Main\"]}");
    WriteGameFile("Scenes/Main.json", "{\"objects\": []}");
    WriteOutputFile("notes.txt", "mine");
    const BuildResult result = RunBuilder();
    EXPECT_EQ(1, result.exitCode);
    EXPECT_EQ(DataFolder() + ": exists and is not a player data folder; it is left as it is", result.LastLine());
    // The exit code alone would not show that the user's file survived, so its content is read
    // back.
    EXPECT_EQ("mine", ReadOutputFile("notes.txt"));
}

// Scenes are numbered by their place in "scenes": Main, listed first, gives level0 and
// sharedassets0.assets, and Second gives level1 and sharedassets1.assets. Second has no objects
// and still gets both files.
TEST_F(GameFolderTest, ASuccessfulBuildReplacesTheDataFolderWhole)
{
    WriteGameFile("game.json", "{\"scenes\": [\"Main\", \"Second\"]}");
    WriteGameFile("Scenes/Main.json", "{\"objects\": [{\"class\": \"GameObject\", \"id\": 1, \"m_Name\": \"Only\", \"m_Component\": [{\"second\": {\"fileID\": 2}}]},\n"
                                      " {\"class\": \"Transform\", \"id\": 2, \"m_GameObject\": {\"fileID\": 1}}]}");
    WriteGameFile("Scenes/Second.json", "{\"objects\": []}");
    ASSERT_TRUE(PlaceOldDataFolder());
    const BuildResult result = RunBuilder();
    // Stops here when the build fails, since the file checks below would only add follow-on
    // errors.
    ASSERT_EQ(0, result.exitCode) << result.output;
    // The old folder is replaced, not merged into. This check has force only while
    // PlaceOldDataFolder puts a file of this name there.
    EXPECT_FALSE(OutputFileExists("stale.txt"));
    for (const char* name : {"globalgamemanagers", "globalgamemanagers.assets", "level0", "sharedassets0.assets", "level1",
                             "sharedassets1.assets", "Managed/TolvaEngine.dll", "Mono/mono.dll"})
        EXPECT_TRUE(OutputFileExists(name)) << name;
    EXPECT_FALSE(OutputFileExists("Managed/Assembly-CSharp.dll"));    // a game without scripts
    // The build works in a temporary folder beside the target and renames it into place, so a
    // leftover temporary or set-aside folder would show up here.
    EXPECT_TRUE(NothingElseBesideTheDataFolder());
}

// Own derives from Kit.Shared, so the game's scripts compile only when the library's source is
// found. The library lies beside the game folder, which is as far out as a library may be:
// "../Common" is accepted, while "../.." is refused in the error cases above.
TEST_F(GameFolderTest, AScriptLibraryIsCompiledIntoTheGamesAssembly)
{
    WriteGameFile("game.json", "{\"scenes\": [\"Main\"], \"scriptLibraries\": [\"../Common\"]}");
    WriteGameFile("../Common/Shared.cs", "namespace Kit { public class Shared : TolvaEngine.MonoBehaviour {} }");
    WriteGameFile("Scripts/Own.cs", "public class Own : Kit.Shared {}");
    // "script" takes the full class name, namespace included, and finds a class that comes from
    // the library. The ids are local to the scene and need not follow the order of the objects:
    // here they appear as 1, 3, 2.
    WriteGameFile("Scenes/Main.json", "{\"objects\": [{\"class\": \"GameObject\", \"id\": 1, \"m_Component\": [{\"second\": {\"fileID\": 3}}, {\"second\": {\"fileID\": 2}}]},\n"
                                      " {\"class\": \"Transform\", \"id\": 3, \"m_GameObject\": {\"fileID\": 1}},\n"
                                      " {\"class\": \"MonoBehaviour\", \"id\": 2, \"script\": \"Kit.Shared\", \"m_GameObject\": {\"fileID\": 1}}]}");
    const BuildResult result = RunBuilder();
    ASSERT_EQ(0, result.exitCode) << result.output;
    EXPECT_TRUE(OutputFileExists("Managed/Assembly-CSharp.dll"));
}

// The folder's whole name becomes the assembly's name, so Kit.Tools gives Kit.Tools.dll and the
// part after the dot is not cut off as an extension. Own calls Kit.Counter.Next(), so the build
// succeeds only if the plugin is compiled first and referenced by the game's scripts. Counter and
// Next must stay public, because internal members are not visible from another assembly.
TEST_F(GameFolderTest, APluginFolderBecomesItsOwnAssemblyThatTheGamesScriptsUse)
{
    WriteGameFile("game.json", "{\"scenes\": [\"Main\"]}");
    WriteGameFile("Scenes/Main.json", "{\"objects\": []}");
    WriteGameFile("Plugins/Kit.Tools/Counter.cs", "namespace Kit { public static class Counter { public static int Next() { return 1; } } }");
    WriteGameFile("Scripts/Own.cs", "public class Own : TolvaEngine.MonoBehaviour { void Start() { Kit.Counter.Next(); } }");
    const BuildResult result = RunBuilder();
    ASSERT_EQ(0, result.exitCode) << result.output;
    EXPECT_TRUE(OutputFileExists("Managed/Kit.Tools.dll"));
    EXPECT_TRUE(OutputFileExists("Managed/Assembly-CSharp.dll"));
}
}

// A scene's GI bake description beside it is baked into the GI data folder the player derives from
// the scene's path, Assets/Scenes/GI/<scene>/, each item under the folder of its hash's first two
// characters; a description that does not bake fails the build with its file named.
TEST_F(GameFolderTest, ASceneGIDescriptionIsBakedWhereThePlayerLooks)
{
    WriteGameFile("game.json", "{\"scenes\": [\"Main\"]}");
    WriteGameFile("Scenes/Main.json", "{\"objects\": []}");
    // One system and one probe set, with different first characters in their hashes, so the two
    // land in different folders: 3f and 0b.
    WriteGameFile("Scenes/Main.gibake.json",
                  "{\"systems\": [{\"hash\": \"3f0000000000000000000000000000a1\", \"guid\": \"a1000000000000000000000000000000\","
                  " \"size\": [2, 2]}], \"probeSets\": [{\"hash\": \"0b0000000000000000000000000000c3\","
                  " \"guid\": \"c3000000000000000000000000000000\", \"positions\": [[0, 1, 2]]}]}");
    const BuildResult built = RunBuilder();
    ASSERT_EQ(0, built.exitCode) << built.output;
    // The system yields six files and the probe set two. File names are built from the hash and
    // not from the guid, so changing a hash above means changing both the folder and the file name
    // here.
    for (const char* item : {"3f/3f0000000000000000000000000000a1.iws.sse", "3f/3f0000000000000000000000000000a1.vis",
                             "3f/3f0000000000000000000000000000a1.caw", "3f/3f0000000000000000000000000000a1.rsc.sse",
                             "3f/3f0000000000000000000000000000a1.rgb", "3f/3f0000000000000000000000000000a1.ecm",
                             "0b/0b0000000000000000000000000000c3.rpc.sse", "0b/0b0000000000000000000000000000c3.pos"})
        EXPECT_TRUE(OutputFileExists(std::string("Assets/Scenes/GI/Main/") + item)) << item;

    // Overwrites the good description for a second build in the same fixture. "xyz" has neither
    // the length nor the digits of a hash. The place given is 1:1, the start of the description,
    // and the words "a system:" tell which kind of entry is at fault.
    WriteGameFile("Scenes/Main.gibake.json", "{\"systems\": [{\"hash\": \"xyz\"}]}");
    // The first build has just filled the data folder, so the old one has to be placed again
    // before the final check can tell whether the refused build touched it.
    ASSERT_TRUE(PlaceOldDataFolder());
    const BuildResult refused = RunBuilder();
    EXPECT_EQ(1, refused.exitCode);
    EXPECT_EQ("Scenes/Main.gibake.json:1:1: a system: \"hash\" must be 32 hexadecimal characters", refused.LastLine()) << refused.output;
    EXPECT_TRUE(OldDataFolderIsUntouched());
}
