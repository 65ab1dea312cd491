// A mixer description (*.mixer) that does not describe a mixer stops the build with a line
// naming its file, the place and the fault; one that does builds without an error.

#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

using GameBuilder::InitializeBuilderEngine;

namespace
{
// One faulty description and the line the build has to end with.
struct MixerErrorCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that googletest allows there.
    const char* name;
    const char* mixerText;
    // Compared as a whole with the last line of output, so a change to a message in the mixer
    // reader has to be repeated here.
    const char* expectedError;
};

// Lines and columns count from 1 and point at the value at fault. In MasterWithParent the first
// group's brace is the 13th character, after {"groups": [ and so the place is 1:13. A fault of the
// whole mixer, such as missing groups, is placed at its opening brace, 1:1.
const MixerErrorCase kMixerErrorCases[] = {
    {"NoGroups", R"({"snapshots": [{"name": "A"}]})", "Assets/Main.mixer:1:1: a mixer has \"groups\", the master group first"},
    {"MasterWithParent", R"({"groups": [{"name": "Master", "parent": "Master"}], "snapshots": [{"name": "A"}]})",
     "Assets/Main.mixer:1:13: the first group, the master group, and only it has no \"parent\""},
    {"LaterParent", R"({"groups": [{"name": "M"}, {"name": "A", "parent": "B"}, {"name": "B", "parent": "M"}], "snapshots": [{"name": "S"}]})",
     "Assets/Main.mixer:1:52: a group's \"parent\" names a group before it"},
    {"SendWithoutTarget", R"({"groups": [{"name": "M", "effects": [{"type": "Send"}]}], "snapshots": [{"name": "S"}]})",
     "Assets/Main.mixer:1:39: a send, and only a send, has a \"target\" (\"<group>/<effect name>\")"},
    {"SendToNothing", R"({"groups": [{"name": "M", "effects": [{"type": "Send", "target": "M/Duck"}]}], "snapshots": [{"name": "S"}]})",
     "Assets/Main.mixer:1:66: a send's \"target\" names a receive or duck as \"<group>/<effect name>\""},
    {"UnknownType", R"({"groups": [{"name": "M", "effects": [{"type": "Chorus"}]}], "snapshots": [{"name": "S"}]})",
     "Assets/Main.mixer:1:48: an effect's \"type\" is \"Fader\", \"Send\", \"Receive\", \"Duck Volume\", a kit unit type from 1 to 999 or \"plugin:<name>\""},
    {"UnknownParameter", R"({"groups": [{"name": "M"}], "snapshots": [{"name": "S", "values": {"M/gain": 1}}]})",
     "Assets/Main.mixer:1:78: \"M/gain\" is no parameter of the mixer (\"<group>/volume\", \"<group>/pitch\", \"<group>/<effect>/<parameter>\")"},
    {"UnknownTransition", R"({"groups": [{"name": "M"}], "snapshots": [{"name": "S", "transitions": {"M/volume": "cubic"}}]})",
     "Assets/Main.mixer:1:85: a transition is \"linear\", \"smoothstep\", \"squared\", \"sqrt\", \"jump\" or \"hold\""},
    {"NoSnapshot", R"({"groups": [{"name": "M"}], "snapshots": []})", "Assets/Main.mixer:1:1: a mixer has \"snapshots\", at least one"},
    {"SnapshotNamedLikeAGroup", R"({"groups": [{"name": "M"}], "snapshots": [{"name": "M"}]})",
     "Assets/Main.mixer:1:52: \"M\" names another group or snapshot of the mixer"},
};

class MixerBuildTest : public GameFolderTest
{
protected:
    // googletest calls this once before the first test of a suite, not before each test, so the
    // tests of a suite share one initialized engine.
    static void SetUpTestSuite() { InitializeBuilderEngine(); }
};

// Adds only the parameter interface, since the fixture already brings the googletest base class;
// TestWithParam would bring in a second one.
class MixerErrorTest : public MixerBuildTest, public testing::WithParamInterface<MixerErrorCase>
{
};

TEST_P(MixerErrorTest, NamesTheFileThePlaceAndTheFault)
{
    // The scene is empty and nothing refers to the mixer, so the expected error depends on the
    // builder reading the mixer for its own sake.
    WriteGameFile("game.json", R"({"scenes": ["Main"]})");
    WriteGameFile("Scenes/Main.json", R"({"objects": []})");
    WriteGameFile("Assets/Main.mixer", GetParam().mixerText);
    const BuildResult result = RunBuilder();
    EXPECT_EQ(1, result.exitCode);
    EXPECT_EQ(GetParam().expectedError, result.LastLine()) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Mixers, MixerErrorTest, testing::ValuesIn(kMixerErrorCases),
                         [](const testing::TestParamInfo<MixerErrorCase>& info) { return std::string(info.param.name); });

// The builder writes a new mixer for its default fields before it lays the description over
// them; that write must not report a mixer without runtime data.
TEST_F(MixerBuildTest, AMixerThatDescribesAMixerBuildsWithoutAnError)
{
    WriteGameFile("game.json", R"({"scenes": ["Main"]})");
    WriteGameFile("Scenes/Main.json", R"({"objects": []})");
    // A small valid mixer with a master, one child and one snapshot; all optional keys are left to
    // their defaults.
    WriteGameFile("Assets/Main.mixer", R"({"groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"}], "snapshots": [{"name": "Calm"}]})");
    const BuildResult result = RunBuilder();
    EXPECT_EQ(0, result.exitCode) << result.output;
    // The exit code alone would not show a message that was printed without stopping the build, so
    // the output is searched for it as well.
    EXPECT_EQ(std::string::npos, result.output.find("runtime data")) << result.output;
    EXPECT_EQ("", result.LastLine()) << result.output;
}
}
