// The bundles of game.json as a game developer meets them: the BuildPlayerDataFolder program names
// the place and the fault of a mistaken bundle description and leaves the data folder as it was;
// a good one puts the bundles (and their manifest) into the data folder's StreamingAssets. What
// the bundles hold is read by the player in the AssetBundleCalls scenario.

#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

#include <gtest/gtest.h>

namespace
{
struct BundleErrorCase
{
    // gtest takes this as the case's suffix, so it must be unique in the table and hold letters,
    // digits or underscores.
    const char* name;
    const char* gameText;       // game.json
    // Compared whole, so a change of wording, line or column in the builder shows up here. Lines
    // and columns count from 1.
    const char* expectedError;  // the builder's last line
};

// In NotAnObject the text before "bundles" fills columns 1 to 21, the key 22 to 30, and after a
// colon and a space its value starts at 33. A bad value is reported where the value starts, an
// unknown key or field where the key starts: UnknownKey gives 46, the quote before manifests. A
// missing member falls back to the object around it, as NoObjects gives 43, the bundle's brace.
const BundleErrorCase kBundleErrorCases[] = {
    {"NotAnObject", "{\"scenes\": [\"Main\"], \"bundles\": []}", "game.json:1:33: \"bundles\" must be an object with \"list\" (and \"manifest\")"},
    {"UnknownKey", "{\"scenes\": [\"Main\"], \"bundles\": {\"list\": [], \"manifests\": true}}", "game.json:1:46: unknown key \"manifests\""},
    {"ManifestNotBool", "{\"scenes\": [\"Main\"], \"bundles\": {\"manifest\": 1, \"list\": []}}", "game.json:1:46: \"manifest\" is true or false"},
    {"NoList", "{\"scenes\": [\"Main\"], \"bundles\": {\"manifest\": true}}", "game.json:1:33: \"list\" must be an array of bundles"},
    {"BadName", "{\"scenes\": [\"Main\"], \"bundles\": {\"list\": [{\"name\": \"My Bundle\", \"objects\": []}]}}",
     "game.json:1:52: a bundle needs \"name\": lower-case letters, digits, '_', '-' and '.'"},
    {"NamedTwice", "{\"scenes\": [\"Main\"], \"bundles\": {\"list\": [{\"name\": \"a\", \"objects\": []}, {\"name\": \"a\", \"objects\": []}]}}",
     "game.json:1:82: bundle \"a\" is named twice (or as the manifest)"},
    {"NamedAsTheManifest", "{\"scenes\": [\"Main\"], \"bundles\": {\"manifest\": true, \"list\": [{\"name\": \"streamingassets\", \"objects\": []}]}}",
     "game.json:1:70: bundle \"streamingassets\" is named twice (or as the manifest)"},
    {"MissingDependency", "{\"scenes\": [\"Main\"], \"bundles\": {\"list\": [{\"name\": \"a\", \"dependencies\": [\"b\"], \"objects\": []}]}}",
     "game.json:1:74: bundle \"a\" cannot depend on \"b\": no such bundle in \"list\""},
    {"DependsOnItself", "{\"scenes\": [\"Main\"], \"bundles\": {\"list\": [{\"name\": \"a\", \"dependencies\": [\"a\"], \"objects\": []}]}}",
     "game.json:1:74: bundle \"a\" cannot depend on \"a\": itself"},
    {"NoObjects", "{\"scenes\": [\"Main\"], \"bundles\": {\"list\": [{\"name\": \"a\"}]}}",
     "game.json:1:43: a bundle needs \"objects\": an array of objects, or \"scenes\": the names of its scenes (not both)"},
    {"ObjectsAndScenes", "{\"scenes\": [\"Main\"], \"bundles\": {\"list\": [{\"name\": \"a\", \"objects\": [], \"scenes\": [\"Main\"]}]}}",
     "game.json:1:68: a bundle needs \"objects\": an array of objects, or \"scenes\": the names of its scenes (not both)"},
    {"NoScenes", "{\"scenes\": [\"Main\"], \"bundles\": {\"list\": [{\"name\": \"a\", \"scenes\": []}]}}",
     "game.json:1:67: \"scenes\" must list the names of the bundle's scenes"},
    {"MissingScene", "{\"scenes\": [\"Main\"], \"bundles\": {\"list\": [{\"name\": \"a\", \"scenes\": [\"Nowhere\"]}]}}",
     "game.json:1:68: scene \"Nowhere\" has no file Scenes/Nowhere.json"},
    {"BundleOwnID", "{\"scenes\": [\"Main\"], \"bundles\": {\"list\": [{\"name\": \"a\", \"objects\": [{\"class\": \"TextAsset\", \"id\": 1}]}]}}",
     "game.json:1:98: an object of a bundle needs \"id\": an integer above 1 (1 is the bundle's own)"},
    {"ScriptComponent",
     "{\"scenes\": [\"Main\"], \"bundles\": {\"list\": [{\"name\": \"a\", \"objects\": [{\"class\": \"MonoBehaviour\", \"id\": 2, \"script\": \"X\"}]}]}}",
     "game.json:1:115: a bundle holds no script components"},
    {"UnknownField",
     "{\"scenes\": [\"Main\"], \"bundles\": {\"list\": [{\"name\": \"a\", \"objects\": [{\"class\": \"TextAsset\", \"id\": 2, \"m_Scrip\": \"x\"}]}]}}",
     "game.json:1:101: class TextAsset has no field \"m_Scrip\""},
    {"UnknownClass", "{\"scenes\": [\"Main\"], \"bundles\": {\"list\": [{\"name\": \"a\", \"objects\": [{\"class\": \"TextAset\", \"id\": 2}]}]}}",
     "game.json:1:69: unknown class \"TextAset\""},
    // The rest of game.json keeps its lines and columns with bundles before or after it.
    {"SettingsAfterBundles", "{\"scenes\": [\"Main\"],\n \"bundles\": {\"list\": []},\n \"settings\": {\"Transform\": {}}}",
     "game.json:3:15: \"Transform\" is not a class of the global game managers"},
    {"SettingsBeforeBundles", "{\"settings\": {\"Transform\": {}},\n \"scenes\": [\"Main\"], \"bundles\": {\"list\": []}}",
     "game.json:1:15: \"Transform\" is not a class of the global game managers"},
};

// Adds the table's parameter to the game folder fixture. TEST_P needs such a class, while the
// TEST_F cases below use GameFolderTest as it is.
class BundleErrorTest : public GameFolderTest, public testing::WithParamInterface<BundleErrorCase>
{
};

TEST_P(BundleErrorTest, NamesThePlaceAndTheFaultAndLeavesTheDataFolderAsItWas)
{
    WriteGameFile("game.json", GetParam().gameText);
    // The scene each case lists exists and is valid, so the fault under test is the one the
    // builder meets.
    WriteGameFile("Scenes/Main.json", "{\"objects\": []}");
    // Put in place before the run, so that the last check can tell an untouched folder from one
    // rebuilt or emptied. ASSERT ends the case if this fails, as that check would then mean
    // nothing.
    ASSERT_TRUE(PlaceOldDataFolder());

    const BuildResult result = RunBuilder();
    EXPECT_EQ(1, result.exitCode);
    EXPECT_EQ(GetParam().expectedError, result.LastLine()) << result.output;
    EXPECT_TRUE(OldDataFolderIsUntouched());
}

// The lambda replaces the default numeric suffixes, so a failing case shows its name, such as
// NoList, in the test's name.
INSTANTIATE_TEST_SUITE_P(Bundles, BundleErrorTest, testing::ValuesIn(kBundleErrorCases),
                         [](const testing::TestParamInfo<BundleErrorCase>& info) { return std::string(info.param.name); });

// An archive file starts with its signature and a NUL.
bool IsArchive(const std::string& contents)
{
    // Seven letters and a NUL make the 8 bytes. The length is given to the string because a plain
    // literal would end at the NUL and leave 7 to compare with 8. Contents shorter than 8 bytes,
    // empty ones too, compare unequal rather than throw, as position 0 is valid in any string.
    return contents.compare(0, 8, std::string("TolvaFS\0", 8)) == 0;
}

// Runs bundles, manifest and script compilation together, to show that none of them drops what
// another put into the data folder.
TEST_F(GameFolderTest, BundlesAndTheirManifestReplaceTheOldStreamingAssetsBesideACompiledGame)
{
    WriteGameFile("game.json", "{\"scenes\": [\"Main\"], \"bundles\": {\"manifest\": true, \"list\": [\n"
                               "  {\"name\": \"notes\", \"objects\": [{\"class\": \"TextAsset\", \"id\": 2, \"path\": \"Assets/A.txt\", \"m_Script\": \"a\"}]}]}}");
    WriteGameFile("Scenes/Main.json", "{\"objects\": []}");
    WriteGameFile("Scripts/Empty.cs", "public class Empty : TolvaEngine.MonoBehaviour {}");
    WriteOutputFile("globalgamemanagers", "old");
    // Imitates an earlier build: this file has to vanish, which shows that the folder is replaced
    // and not added to.
    WriteOutputFile("StreamingAssets/stale", "from an earlier build");

    const BuildResult result = RunBuilder();
    ASSERT_EQ(0, result.exitCode) << result.output << result.errors;
    EXPECT_TRUE(IsArchive(ReadOutputFile("StreamingAssets/notes")));
    EXPECT_TRUE(IsArchive(ReadOutputFile("StreamingAssets/StreamingAssets")));
    EXPECT_FALSE(OutputFileExists("StreamingAssets/stale"));
    EXPECT_TRUE(OutputFileExists("Managed/Assembly-CSharp.dll"));
    EXPECT_TRUE(NothingElseBesideTheDataFolder());
}

// A game's own StreamingAssets folder lands beside its bundles, sub-folders and all, and without
// bundles too; a file named like a bundle stops the build.
TEST_F(GameFolderTest, TheGamesOwnStreamingAssetsAreCopiedBesideTheBundles)
{
    // The bundle has no objects of its own and still becomes an archive, as it holds its
    // AssetBundle object.
    WriteGameFile("game.json", "{\"scenes\": [\"Main\"], \"bundles\": {\"list\": [{\"name\": \"notes\", \"objects\": []}]}}");
    WriteGameFile("Scenes/Main.json", "{\"objects\": []}");
    WriteGameFile("StreamingAssets/Banner.txt", "Welcome");
    WriteGameFile("StreamingAssets/Levels/One.txt", "first level");
    WriteOutputFile("globalgamemanagers", "old");
    WriteOutputFile("StreamingAssets/stale", "from an earlier build");

    BuildResult result = RunBuilder();
    ASSERT_EQ(0, result.exitCode) << result.output << result.errors;
    EXPECT_TRUE(IsArchive(ReadOutputFile("StreamingAssets/notes")));
    EXPECT_EQ("Welcome", ReadOutputFile("StreamingAssets/Banner.txt"));
    EXPECT_EQ("first level", ReadOutputFile("StreamingAssets/Levels/One.txt"));
    EXPECT_FALSE(OutputFileExists("StreamingAssets/stale"));
    EXPECT_TRUE(NothingElseBesideTheDataFolder());

    // A second run over the result of the first: the bundle is gone from game.json, so its file
    // must go too, while the game's own file is copied again.
    WriteGameFile("game.json", "{\"scenes\": [\"Main\"]}");
    result = RunBuilder();
    ASSERT_EQ(0, result.exitCode) << result.output << result.errors;
    EXPECT_EQ("Welcome", ReadOutputFile("StreamingAssets/Banner.txt")) << "a game without bundles";
    EXPECT_FALSE(OutputFileExists("StreamingAssets/notes"));

    // banner.txt is a valid bundle name and now a file of the game as well. Banner.txt from the
    // first step stays beside it; the two differ in case alone, so the checks below need a file
    // system that tells them apart.
    WriteGameFile("game.json", "{\"scenes\": [\"Main\"], \"bundles\": {\"list\": [{\"name\": \"banner.txt\", \"objects\": []}]}}");
    WriteGameFile("StreamingAssets/banner.txt", "clash");
    result = RunBuilder();
    EXPECT_EQ(1, result.exitCode);
    EXPECT_NE(std::string::npos, result.errors.find("StreamingAssets/banner.txt: a bundle of game.json has the same name")) << result.errors;
    EXPECT_EQ("Welcome", ReadOutputFile("StreamingAssets/Banner.txt")) << "the data folder is left as it was";
    EXPECT_FALSE(OutputFileExists("StreamingAssets/banner.txt"));
    EXPECT_TRUE(NothingElseBesideTheDataFolder());
}

TEST_F(GameFolderTest, WithoutManifestOnlyTheNamedBundlesAreMade)
{
    // Main serves both as a scene of the game and as a scene of a bundle, which is allowed; both
    // are built from the same file.
    WriteGameFile("game.json", "{\"scenes\": [\"Main\"], \"bundles\": {\"list\": [{\"name\": \"empty\", \"objects\": []},\n"
                               "  {\"name\": \"levels\", \"scenes\": [\"Main\"]}]}}");
    WriteGameFile("Scenes/Main.json", "{\"objects\": []}");

    const BuildResult result = RunBuilder();
    ASSERT_EQ(0, result.exitCode) << result.output << result.errors;
    EXPECT_TRUE(IsArchive(ReadOutputFile("StreamingAssets/empty")));
    EXPECT_TRUE(IsArchive(ReadOutputFile("StreamingAssets/levels")));
    EXPECT_FALSE(OutputFileExists("StreamingAssets/StreamingAssets"));
}

// A scene of a bundle is checked as the game's own are: the error names its file.
TEST_F(GameFolderTest, AMistakeInABundleSceneNamesTheSceneFile)
{
    // Extra is not among the game's own scenes, so it is read through the bundle alone and the
    // error must come from there.
    WriteGameFile("game.json", "{\"scenes\": [\"Main\"], \"bundles\": {\"list\": [{\"name\": \"levels\", \"scenes\": [\"Extra\"]}]}}");
    WriteGameFile("Scenes/Main.json", "{\"objects\": []}");
    WriteGameFile("Scenes/Extra.json", "{\"objects\": [\n  {\"class\": \"MonoBehaviour\", \"id\": 1, \"script\": \"Mover\"}]}");
    ASSERT_TRUE(PlaceOldDataFolder());

    const BuildResult result = RunBuilder();
    EXPECT_EQ(1, result.exitCode);
    EXPECT_EQ("Scenes/Extra.json:2:49: a bundle holds no script components", result.LastLine()) << result.output;
    EXPECT_TRUE(OldDataFolderIsUntouched());
}
}
