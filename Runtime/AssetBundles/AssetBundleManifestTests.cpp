/*
 * Tests the manifest's queries on small hand-filled tables and then its streamed form. The fixture
 * creates an empty manifest for each test, and AddBundle appends a name and an info under the same
 * index. Some tests leave out a name or an info on purpose to show what a query answers then, and
 * that asking does not change the tables.
 */
#include "Runtime/AssetBundles/TestFixtures/AssetBundleTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace
{
using namespace AssetBundleTests;

class AssetBundleManifestTest : public PersistenceTests::PersistenceTest
{
protected:
    AssetBundleManifest* m_Manifest = nullptr;

    void SetUp() override
    {
        PersistenceTests::PersistenceTest::SetUp();
        m_Manifest = static_cast<AssetBundleManifest*>(Object::Produce(AssetBundleManifest::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    }
    void TearDown() override
    {
        // The manifest goes first, while the base fixture it was created under is still set up.
        DestroySingleObject(m_Manifest);
        PersistenceTests::PersistenceTest::TearDown();
    }
    // Entries are appended, not sorted in, so bundles must be added in ascending index order for
    // the manifest's binary searches to find them.
    void AddBundle(int32_t index, const char* name, std::vector<int32_t> dependencies, uint8_t hashByte = 0)
    {
        m_Manifest->m_AssetBundleNames.push_back(std::make_pair(index, ConstantString(name, MemLabelIdentifier_String)));
        AssetBundleInfo info;
        info.AssetBundleHash.bytes[0] = hashByte;
        info.AssetBundleDependencies.assign(dependencies.begin(), dependencies.end());
        m_Manifest->m_AssetBundleInfos.push_back(std::make_pair(index, info));
    }
};
}

TEST_F(AssetBundleManifestTest, AnswersHashesAndDependencies)
{
    AddBundle(0, "textures/rocks", {2, 1}, 7);
    AddBundle(1, "b", {});
    AddBundle(2, "a", {});
    // Upper case and a backslash in the query still match, because the name is normalized before
    // it is compared.
    EXPECT_EQ(7, m_Manifest->GetAssetBundleHash("Textures\\Rocks").bytes[0]);
    std::vector<TolvaStr> names;
    m_Manifest->GetDirectDependencies("textures/rocks", names);
    EXPECT_EQ((std::vector<TolvaStr>{"a", "b"}), names);
}

TEST_F(AssetBundleManifestTest, AllDependenciesFollowChainsOnce)
{
    AddBundle(0, "x", {1});
    AddBundle(1, "y", {2});
    // y and z need each other, so the walk has to stop at an index it has already reached.
    AddBundle(2, "z", {1});
    std::vector<TolvaStr> names;
    m_Manifest->GetAllDependencies("x", names);
    EXPECT_EQ((std::vector<TolvaStr>{"y", "z"}), names);
    // y is listed among its own dependencies because z leads back to it.
    m_Manifest->GetAllDependencies("y", names);
    EXPECT_EQ((std::vector<TolvaStr>{"y", "z"}), names);
}

TEST_F(AssetBundleManifestTest, QueriesNeverAddEntries)
{
    AddBundle(0, "main", {5});                       // 5 has neither name nor info
    m_Manifest->m_AssetBundleNames.push_back(std::make_pair(3, ConstantString("noinfo", MemLabelIdentifier_String)));
    std::vector<TolvaStr> names;
    // Index 5 is reached from "main" but has no name, so it shows up as an empty string.
    m_Manifest->GetAllDependencies("main", names);
    EXPECT_EQ((std::vector<TolvaStr>{""}), names);
    m_Manifest->GetDirectDependencies("main", names);
    EXPECT_EQ((std::vector<TolvaStr>{""}), names);
    EXPECT_FALSE(m_Manifest->GetAssetBundleHash("noinfo").IsValid());
    m_Manifest->GetAllAssetBundles(names);
    EXPECT_EQ((std::vector<TolvaStr>{"main", "noinfo"}), names) << "no empty name was added";
    // A lookup that inserted missing keys, as operator[] of std::map does, would raise these
    // counts.
    EXPECT_EQ(2u, m_Manifest->m_AssetBundleNames.size());
    EXPECT_EQ(1u, m_Manifest->m_AssetBundleInfos.size());
}

TEST_F(AssetBundleManifestTest, AnUnknownNameWarnsAndGivesTheZeroHash)
{
    EXPECT_FALSE(m_Manifest->GetAssetBundleHash("Missing").IsValid());
    // The message quotes the name as the caller wrote it, with its capital letter, not the
    // normalized form.
    EXPECT_EQ(1u, ErrorsContaining("AssetBundle with name \"Missing\" doesn't exist in the AssetBundleManifest."));
    // Starts with an old entry to show that the list is cleared even when the name is unknown.
    std::vector<TolvaStr> names{"stale"};
    m_Manifest->GetAllDependencies("Missing", names);
    EXPECT_TRUE(names.empty());
}

TEST_F(AssetBundleManifestTest, StreamedFormRoundTrips)
{
    AddBundle(0, "b", {1}, 9);
    AddBundle(1, "a", {});
    m_Manifest->m_AssetBundlesWithVariant.push_back(1);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // The expected size is 96 bytes: 4 for the empty name, 28 for the names, 8 for the variant
    // list, 4 for the info count, then 28 for the info with one dependency and 24 for the one
    // without.
    WriteObjectToBytes(*m_Manifest, bytes, kNoTransferInstructionFlags);
    // Name ""; 2 names (index, length, one padded byte); 1 variant; 2 infos (index, 16 hash
    // bytes, dependency count, dependencies).
    EXPECT_EQ(size_t(4 + 4 + 2 * 12 + 4 + 4 + 4 + (4 + 16 + 4 + 4) + (4 + 16 + 4)), bytes.size());
    AssetBundleManifest* copy = static_cast<AssetBundleManifest*>(Object::Produce(AssetBundleManifest::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    ReadObjectFromBytes(*copy, bytes, kNoTransferInstructionFlags);
    std::vector<TolvaStr> names;
    // The variant is stored as index 1, so getting "a" back needs the name table to have been read
    // as well.
    copy->GetAllAssetBundlesWithVariant(names);
    EXPECT_EQ((std::vector<TolvaStr>{"a"}), names);
    EXPECT_EQ(9, copy->GetAssetBundleHash("b").bytes[0]);
    copy->GetDirectDependencies("b", names);
    EXPECT_EQ((std::vector<TolvaStr>{"a"}), names);
    // The flags come from the constructor; the bytes counted above hold none.
    EXPECT_EQ(61, copy->GetHideFlags());
    DestroySingleObject(copy);
}
