/*
 * Checks the bundle helpers: folder and mount names, the runtime mark and the stored type hashes.
 * The type test writes small serialized files with FileWithTypes, loads them through the fixture's
 * persistent manager and compares them with hashes placed in the process-wide build settings.
 */
#include "Runtime/AssetBundles/TestFixtures/AssetBundleTestSupport.h"

namespace
{
using namespace AssetBundleTests;
typedef BundleTest AssetBundleChecks;

// Each pair is a type ID and the first word of its type hash; HashWithFirstWord builds the
// matching expected value.
std::vector<uint8_t> FileWithTypes(bool typeTrees, std::vector<std::pair<int32_t, uint32_t>> types)
{
    SerializedFileWriter::File file;
    file.storeTypeTrees = typeTrees;
    for (const auto& t : types)
    {
        SerializedFileWriter::Type type;
        type.typeID = t.first;
        type.typeHash[0] = t.second;
        if (typeTrees)
            type.tree.push_back(SerializedFileWriter::TreeNode{"Base", "Base"});
        file.types.push_back(type);
    }
    return SerializedFileWriter::Write(file);
}

Hash128 HashWithFirstWord(uint32_t word)
{
    uint32_t words[4] = {word, 0, 0, 0};
    return Hash128FromBytes(words, sizeof(words));
}
}

TEST(AssetBundleArchivePaths, FolderNamesFollowTheNodeName)
{
    // The prefix is tested at the start of the whole node path, so "a/b/BuildPlayer-Level1.assets"
    // has no folder although its last component begins with "BuildPlayer".
    const struct { const char* node; const char* folder; } cases[] = {
        {"CAB-0a1b2c", "CAB-0a1b2c/"},
        {"CABINET", "CABINET/"},
        {"cab-12", ""},
        {"CustomAssetBundle-1", "CustomAssetBundle-1/"},
        {"BuildPlayer-Level1", "BuildPlayer-Level1/"},
        {"BuildPlayer-Level1.sharedAssets", "BuildPlayer-Level1/"},
        {"a/b/BuildPlayer-Level1.assets", ""},
        {"other", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.folder, GetArchiveFolderName(c.node)) << c.node;
        EXPECT_EQ(TolvaStr("archive:/") + c.folder, GetArchiveMountPath(c.node)) << c.node;
    }
}

TEST_F(AssetBundleChecks, RuntimeCompatibilityNeedsTheMark)
{
    AssetBundle* bundle = static_cast<AssetBundle*>(Object::Produce(AssetBundle::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    // Starts with old text to show that a successful test clears it.
    TolvaStr error = "stale";
    for (uint32_t mark : {1u, 7u})
    {
        bundle->m_RuntimeCompatibility = mark;
        EXPECT_TRUE(TestAssetBundleRuntimeCompatibility(*bundle, "b", error));
        EXPECT_EQ("", error);
    }
    bundle->m_RuntimeCompatibility = 0;
    EXPECT_FALSE(TestAssetBundleRuntimeCompatibility(*bundle, "old.bundle", error));
    EXPECT_EQ("The AssetBundle 'old.bundle' could not be loaded because it is not compatible with this newer version of the "
              "Tolva runtime. Rebuild the AssetBundle to fix this error.", error);
    DestroySingleObject(bundle);
}

TEST_F(AssetBundleChecks, TypeCompatibilityComparesStoredHashes)
{
    BuildSettingsHashes& hashes = GetBuildSettingsHashes();
    // Class 200 is now expected to have a hash whose first word is 5, so the stored 5 matches and
    // 6 does not.
    hashes.runtimeClassHashes[200] = HashWithFirstWord(5);
    // "trees" passes in spite of its wrong hashes because type trees skip the comparison. In
    // "scripts" both types mismatch, yet the script message is expected: key -1 is visited before
    // 200.
    const struct { const char* file; bool trees; std::vector<std::pair<int32_t, uint32_t>> types; const char* expected; } cases[] = {
        {"trees", true, {{200, 99}, {-1, 99}}, nullptr},
        {"match", false, {{200, 5}}, nullptr},
        {"classes", false, {{200, 6}}, "contains run-time classes of incompatible version"},
        {"unlisted", false, {{201, 0}}, nullptr},              // compared with the zero hash
        {"scripts", false, {{200, 6}, {-1, 3}}, "references scripts that are not compatible"},
    };
    for (const auto& c : cases)
    {
        WriteBytes(c.file, FileWithTypes(c.trees, c.types));
        // The compatibility test looks up files that are already loaded and does not load them
        // itself, so this has to come first.
        ASSERT_EQ(0, m_Manager->LoadFileCompletely(c.file)) << c.file;
        TolvaStr error;
        EXPECT_EQ(c.expected == nullptr, TestAssetBundleTypeCompatibility(c.file, "b", error)) << c.file;
        if (c.expected != nullptr)
        {
            EXPECT_NE(TolvaStr::npos, error.find(c.expected)) << c.file << ": " << error;
        }
    }
    TolvaStr error;
    // With no such file loaded, the result must be a failure with a message rather than a pass for
    // want of types to compare.
    EXPECT_FALSE(TestAssetBundleTypeCompatibility("never-loaded", "b", error));
    EXPECT_FALSE(error.empty()) << "a failure always carries its message";
    // The hashes live in one instance for the whole process, so the entry for 200 is removed
    // before other tests run.
    hashes.runtimeClassHashes.clear();
}
