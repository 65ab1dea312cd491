// The script records of a built game: one for every class of the game's scripts that a script
// component or a scriptable object can be made of, whether or not a scene uses it, each with the
// execution order game.json gives; the scenes' script components refer to them.

#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/ScriptRecords.h"

#include <string>
#include <vector>

namespace
{
// Four script classes among classes that are none: an abstract, a generic and a nested behaviour,
// a plain class and a static one.
const char* const kScripts = R"(using TolvaEngine;
public class Hero : MonoBehaviour {}
public abstract class Unit : MonoBehaviour {}
public class Helper : Unit {}
public class Pool<T> : MonoBehaviour {}
public class Outer { public class Inner : MonoBehaviour {} }
public class Plain {}
public static class Tools {}
namespace Game.AI { public class Patrol : MonoBehaviour {} }
public class Settings : ScriptableObject {}
)";

// Uses only Game.AI.Patrol, named with its namespace, so the records of the other script classes
// can come from nothing but the assembly itself.
const char* const kScriptScene = R"({"objects": [
    {"class": "GameObject", "id": 1, "m_Name": "Hero", "m_Component": [{"second": {"fileID": 2}}, {"second": {"fileID": 3}}]},
    {"class": "Transform", "id": 2, "m_GameObject": {"fileID": 1}},
    {"class": "MonoBehaviour", "id": 3, "script": "Game.AI.Patrol", "m_GameObject": {"fileID": 1}}]})";

class ScriptRecordsTest : public GameFolderTest
{
protected:
    // The test reads the built files back through SerializedFile, so the engine is initialized
    // once before the suite's first test.
    static void SetUpTestSuite() { GameBuilder::InitializeBuilderEngine(); }
};
}

TEST_F(ScriptRecordsTest, EveryScriptClassGetsARecordWithTheExecutionOrderTheGameGives)
{
    // Orders are given for two of the four classes, one negative and one positive; the other two
    // are expected to get 0.
    WriteGameFile("game.json", R"({"scenes": ["Main"], "scriptExecutionOrder": {"Hero": -5, "Game.AI.Patrol": 30}})");
    WriteGameFile("Scenes/Main.json", kScriptScene);
    WriteGameFile("Scripts/Game.cs", kScripts);
    const BuildResult result = RunBuilder();
    ASSERT_EQ(0, result.exitCode) << result.output;

    SerializedFile* records = new SerializedFile();
    ASSERT_EQ(SerializedFile::kOpened, records->OpenForReading((DataFolder() + "/globalgamemanagers.assets").c_str(), 4096, 0, 0, -1));
    // The ids follow the order of the classes in kScripts, starting at 2. Helper has a record
    // although its base Unit, being abstract, has none. Patrol's namespace is kept apart from its
    // name.
    const std::vector<StoredScript> expected = {
        {2, "Hero", "", "Assembly-CSharp.dll", -5},
        {3, "Helper", "", "Assembly-CSharp.dll", 0},
        {4, "Patrol", "Game.AI", "Assembly-CSharp.dll", 30},
        {5, "Settings", "", "Assembly-CSharp.dll", 0},
    };
    EXPECT_EQ(expected, ReadScriptRecords(*records));
    records->Release();

    // The scene's script component names the record of its class in that file.
    SerializedFile* scene = new SerializedFile();
    ASSERT_EQ(SerializedFile::kOpened, scene->OpenForReading((DataFolder() + "/level0").c_str(), 4096, 0, 0, -1));
    ASSERT_EQ(1u, scene->GetScriptReferences().size());
    const LocalSerializedObjectIdentifier& reference = scene->GetScriptReferences()[0];
    // File indexes count from 1, and 0 would mean level0 itself. Both bounds are asserted first
    // because the lookup below subtracts 1 from an unsigned value, which would wrap around for 0.
    ASSERT_GE(reference.localSerializedFileIndex, 1);
    ASSERT_LE(size_t(reference.localSerializedFileIndex), scene->GetExternalReferenceCount());
    EXPECT_STREQ("globalgamemanagers.assets", scene->GetExternalReference(size_t(reference.localSerializedFileIndex) - 1).path.c_str());
    // The id of Patrol's record in the list above.
    EXPECT_EQ(4, reference.localIdentifierInFile);
    scene->Release();
}

struct OrderErrorCase
{
    // Becomes the end of the test's name, so it has to be unique among the cases and made of
    // letters, digits or underscores.
    const char* name;
    const char* gameText;
    // The whole last line of the builder's output, beginning with file, line and column.
    const char* expectedError;
};

// The column tells which part is at fault: 46 is the value of "scriptExecutionOrder", 47 the first
// class name in it and 55 the order after "Hero". "Patrol" is unknown because the class goes by
// its full name, Game.AI.Patrol. 2147483648 is one more than a signed 32-bit integer can hold.
const OrderErrorCase kOrderErrorCases[] = {
    {"NotAnObject", R"({"scenes": ["Main"], "scriptExecutionOrder": [1]})",
     "game.json:1:46: \"scriptExecutionOrder\" must be an object of script classes and their orders"},
    {"UnknownClass", R"({"scenes": ["Main"], "scriptExecutionOrder": {"Patrol": 1}})",
     "game.json:1:47: \"Patrol\" is not a script class of the game's scripts"},
    {"NotABehaviour", R"({"scenes": ["Main"], "scriptExecutionOrder": {"Plain": 1}})",
     "game.json:1:47: \"Plain\" is not a script class of the game's scripts"},
    {"Fraction", R"({"scenes": ["Main"], "scriptExecutionOrder": {"Hero": 1.5}})",
     "game.json:1:55: the execution order of \"Hero\" needs an integer"},
    {"BeyondInt32", R"({"scenes": ["Main"], "scriptExecutionOrder": {"Hero": 2147483648}})",
     "game.json:1:55: the execution order of \"Hero\" needs an integer"},
    {"Text", R"({"scenes": ["Main"], "scriptExecutionOrder": {"Hero": "first"}})",
     "game.json:1:55: the execution order of \"Hero\" needs an integer"},
};

class ScriptOrderErrorTest : public GameFolderTest, public testing::WithParamInterface<OrderErrorCase>
{
};

TEST_P(ScriptOrderErrorTest, NamesThePlaceAndTheFaultAndLeavesTheDataFolderAsItWas)
{
    WriteGameFile("game.json", GetParam().gameText);
    // An empty scene is enough, and it leaves the execution order as the one mistake to report.
    WriteGameFile("Scenes/Main.json", R"({"objects": []})");
    WriteGameFile("Scripts/Game.cs", kScripts);
    // A data folder from before has to exist, so that the last check can show that a failed build
    // did not touch it.
    ASSERT_TRUE(PlaceOldDataFolder());

    const BuildResult result = RunBuilder();
    EXPECT_EQ(1, result.exitCode);
    EXPECT_EQ(GetParam().expectedError, result.LastLine()) << result.output;
    EXPECT_TRUE(OldDataFolderIsUntouched());
}

// Names each test after its case, such as Fraction, instead of by its index, so a failure shows
// which input caused it.
INSTANTIATE_TEST_SUITE_P(Games, ScriptOrderErrorTest, testing::ValuesIn(kOrderErrorCases),
                         [](const testing::TestParamInfo<OrderErrorCase>& info) { return std::string(info.param.name); });
