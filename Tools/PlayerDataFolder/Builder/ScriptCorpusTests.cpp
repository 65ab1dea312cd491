// The project's own typical game scripts (TestFixtures/ScriptCorpus: a player moved by the input
// axes, a following camera, a spinner, a spawner, health, a patrol, a colour pulse, a round timer,
// bounds and ray checks, a turret, a projectile, status logging, a tween) compile in the data
// builder as their game folder places them, and each becomes a script record.

#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/ScriptRecords.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
class ScriptCorpusTest : public GameFolderTest
{
protected:
    static void SetUpTestSuite() { GameBuilder::InitializeBuilderEngine(); }
};
}

TEST_F(ScriptCorpusTest, TheTypicalGameScriptsBuildAndEachIsAScriptRecord)
{
    std::filesystem::copy(TOLVA_SCRIPT_CORPUS_FOLDER, GameFolder(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const BuildResult result = RunBuilder();
    ASSERT_EQ(0, result.exitCode) << result.output;

    SerializedFile* records = new SerializedFile();
    ASSERT_EQ(SerializedFile::kOpened, records->OpenForReading((DataFolder() + "/globalgamemanagers.assets").c_str(), 4096, 0, 0, -1));
    std::vector<std::string> names;
    for (const StoredScript& script : ReadScriptRecords(*records))
        names.push_back(script.className + (script.executionOrder != 0 ? " " + std::to_string(script.executionOrder) : ""));
    records->Release();
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {"ArenaChecks", "ColourPulse", "FollowCamera 10", "Health", "Patrol",
                                               "PlayerMover -10", "Projectile", "RoundTimer", "Spawner", "Spinner",
                                               "StatusLog", "Turret", "Tween"};
    EXPECT_EQ(expected, names);
}
