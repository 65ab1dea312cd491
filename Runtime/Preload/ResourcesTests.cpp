#include "Runtime/Preload/BuiltinResources.h"

#include "Runtime/BaseClasses/TestFixtures/StandInClass.h"
#include "Runtime/Preload/ResourceManager.h"
#include "Runtime/Serialize/Persistence/TestFixtures/PersistenceTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace
{
using namespace PersistenceTests;

// A stored asset registered as a 2D texture, the class of several built-in entries.
TOLVA_TEST_STAND_IN_CLASS(FakeTexture2D, PersistAsset, 28)

void AddFakeTextureRegistration(void*)
{
    AddCoreClassRegistration(FakeTexture2D::RegisterClassCallbacks);
}
// A global, so its constructor has added the callback before the first test starts.
InitCleanupRegistration gFakeTextureRegistration(AddFakeTextureRegistration, nullptr);

// Makes a reference from a bare ID, so tests that only compare IDs need no object behind them.
PPtr<Object> Reference(int instanceID)
{
    PPtr<Object> reference;
    reference.SetInstanceID(instanceID);
    return reference;
}

class BuiltinResourcesTest : public PersistenceTest
{
protected:
    BuiltinResources m_Table;

    void SetUp() override
    {
        PersistenceTest::SetUp();
        // From here on the built-in resource path leads to the file "builtin" in the test folder,
        // which the next line writes.
        m_Manager->SetPathRemap(kBuiltinResourcesPath, m_Folder.Path("builtin"));
        // Each entry starts with its local identifier and its value; the last number, where given,
        // is the class. 10001 is Soft.psd with value 501. 10411 has no class given, so it is not
        // stored as class 28, and the class mismatch test needs that.
        WriteAssets("builtin", {{10001, 501, 0, 0, 28}, {10411, 502}, {10103, 503, 0, 0, 28}});
    }
    void TearDown() override
    {
        m_Table.DestroyAll();
        PersistenceTest::TearDown();
    }
};

TEST_F(BuiltinResourcesTest, BeforeTheTableIsFilledOnlyTheStartUpNamesAreLookedUp)
{
    // Soft.psd belongs to the names known before Initialize, so the attempt gets as far as a load,
    // fails and logs.
    EXPECT_EQ(nullptr, m_Table.GetResource(28, "Soft.psd"));
    EXPECT_EQ(1u, ErrorsContaining("The resource Soft.psd could not be loaded from the resource file!"));
    EXPECT_EQ(nullptr, m_Table.GetResource(43, "Cube.fbx"));
    // The single line is still the one for Soft.psd, so the request for Cube.fbx added nothing.
    EXPECT_EQ(1u, s_Console.size()) << "other names answer null silently";
}

TEST_F(BuiltinResourcesTest, EntriesAreFoundByExactNameAndExactClass)
{
    m_Table.Initialize();
    EXPECT_TRUE(m_Table.IsFilled());
    EXPECT_EQ("library/tolva default resources", m_Table.GetResourceFile());
    ASSERT_EQ(77u, m_Table.GetEntries().size());
    // Order is by name as strcmp compares it, then by class ID. The three Arial.ttf entries used
    // below therefore stand in the order 21, 28, 128.
    EXPECT_TRUE(std::is_sorted(m_Table.GetEntries().begin(), m_Table.GetEntries().end(),
                               [](const BuiltinResources::Entry& a, const BuiltinResources::Entry& b) {
                                   const int order = std::strcmp(a.name, b.name);
                                   return order != 0 ? order < 0 : a.classID < b.classID;
                               }));
    struct Case
    {
        const char* name;
        int classID;
        int64_t localIdentifier;    // 0: not found
    };
    // One name gives different identifiers by class: Arial.ttf is 10102 as class 128 and 10100 as
    // class 21, and has no entry for 27. A change of case alone makes "arial.ttf" unknown. The
    // spelling "slidert humb hover.png" is the table's own key, so tidying it here would make the
    // look-up fail.
    const Case cases[] = {
        {"Arial.ttf", 128, 10102}, {"Arial.ttf", 21, 10100}, {"Arial.ttf", 28, 10103}, {"Arial.ttf", 27, 0},
        {"arial.ttf", 128, 0},     {"GameSkin/slidert humb hover.png", 28, 11012}, {"GameSkin/textfield hover.png", 28, 11026},
        {"GUISkin", 115, 12001},   {"Internal-ErrorShader.shader", 48, 17}, {"pyramid.fbx", 43, 10213},
    };
    for (const Case& c : cases)
    {
        const int expected = c.localIdentifier != 0 ? IDOf("library/tolva default resources", c.localIdentifier) : 0;
        EXPECT_EQ(expected, m_Table.FindResource(c.classID, c.name)) << c.name << " " << c.classID;
    }
}

TEST_F(BuiltinResourcesTest, AResourceLoadsFromTheFileOnlyWhenItsClassMatches)
{
    m_Table.Initialize();
    Object* soft = m_Table.GetResource(28, "Soft.psd");
    // The cast shows that the class came from the stored entry, and 501 below shows that it was
    // entry 10001.
    ASSERT_NE(nullptr, dynamic_cast<FakeTexture2D*>(soft));
    EXPECT_EQ(501, static_cast<PersistAsset*>(soft)->m_Value);
    EXPECT_TRUE(s_Console.empty());

    EXPECT_EQ(nullptr, m_Table.GetResource(28, "WarningSign.psd")) << "stored as another class";
    EXPECT_EQ(1u, ErrorsContaining("The resource WarningSign.psd could not be loaded from the resource file!"));
    EXPECT_EQ(nullptr, m_Table.GetResource(27, "Soft.psd"));
    // The first Soft.psd request succeeded with an empty console, so this one line comes from the
    // request for class 27.
    EXPECT_EQ(1u, ErrorsContaining("The resource Soft.psd could not be loaded"));

    // Taken before DestroyAll, because soft points at a destroyed object afterwards. The ID can
    // still be looked up.
    const int softID = soft->GetInstanceID();
    m_Table.DestroyAll();
    EXPECT_EQ(nullptr, Object::IDToPointer(softID));
    EXPECT_TRUE(m_Table.GetEntries().empty());
}

class ResourceManagerTest : public PersistenceTest
{
protected:
    ResourceManager* m_Resources = nullptr;

    void SetUp() override
    {
        PersistenceTest::SetUp();
        // Produced directly and reached through m_Resources; the fixture does not put it in the
        // manager context.
        m_Resources = static_cast<ResourceManager*>(Object::Produce(147, 0, kMemBaseObject, kObjectCreateDefault));
        ASSERT_NE(nullptr, m_Resources);
    }
    void TearDown() override
    {
        DestroySingleObject(m_Resources);
        PersistenceTest::TearDown();
    }
    // Appends without sorting, though look-ups expect the list ordered by instance ID. A test must
    // add its entries in rising order, sort them, or pass the manager through a serialized copy.
    void Depends(int instanceID, std::vector<int> dependencies)
    {
        ResourceManagerDependency entry;
        entry.m_Object = Reference(instanceID);
        for (int dependency : dependencies)
            entry.m_Dependencies.push_back(Reference(dependency));
        m_Resources->m_DependentAssets.push_back(entry);
    }
};

TEST_F(ResourceManagerTest, AReadSortsTheDependencyListSoLookUpsFindEveryAsset)
{
    // The order 30, 10, 20 is out of sequence on purpose: only the read into the copy can put it
    // right.
    Depends(30, {31});
    Depends(10, {11, 12});
    Depends(20, {10});
    ResourceManager* copy = static_cast<ResourceManager*>(Object::Produce(147, 0, kMemBaseObject, kObjectCreateDefault));
    ASSERT_TRUE(CopySerializedData<Object>(*m_Resources, *copy));
    std::vector<int> order;
    for (const ResourceManagerDependency& entry : copy->m_DependentAssets)
        order.push_back(entry.m_Object.GetInstanceID());
    EXPECT_EQ((std::vector<int>{10, 20, 30}), order);
    dynamic_array<int> collected(kMemTempAlloc);
    copy->CollectDependencies(20, collected);
    // 20 is added first, then its dependency 10, then 11 and 12 from the entry of 10. 30 is not
    // reachable from 20 and stays out.
    EXPECT_EQ((std::vector<int>{20, 10, 11, 12}), std::vector<int>(collected.begin(), collected.end()));
    DestroySingleObject(copy);
}

TEST_F(ResourceManagerTest, CollectingEndsOnACycleAndKeepsEachAssetOnce)
{
    Depends(1, {2, 3});
    Depends(2, {1, 3});
    Depends(3, {2});
    dynamic_array<int> collected(kMemTempAlloc);
    m_Resources->CollectDependencies(1, collected);
    // From 1 the walk enters 2. There 1 is already present and 3 is added; the only dependency of
    // 3 is 2, also present. Back at 1, its second dependency 3 is skipped.
    EXPECT_EQ((std::vector<int>{1, 2, 3}), std::vector<int>(collected.begin(), collected.end()));
}

TEST_F(ResourceManagerTest, APathListedTwiceYieldsBothInContainerOrder)
{
    // A multimap keeps equal keys in insertion order, so 7 stays ahead of 5 although its ID is
    // larger.
    m_Resources->m_Container.insert(std::make_pair(TolvaStr("icons/a"), Reference(7)));
    m_Resources->m_Container.insert(std::make_pair(TolvaStr("icons/a"), Reference(5)));
    m_Resources->m_Container.insert(std::make_pair(TolvaStr("icons/b"), Reference(9)));
    std::vector<int> found;
    for (ResourceManager::Range range = m_Resources->GetPathRange("Icons/A"); range.first != range.second; ++range.first)
        found.push_back(range.first->second.GetInstanceID());
    EXPECT_EQ((std::vector<int>{7, 5}), found);
}

TEST_F(ResourceManagerTest, PreloadingLoadsEveryDependencyOnceAndSurvivesACycle)
{
    WriteAssets("resources.assets", {{1, 61}, {2, 62}, {3, 63}});
    const int a = IDOf("resources.assets", 1), b = IDOf("resources.assets", 2), c = IDOf("resources.assets", 3);
    // a needs b, and b needs c and a again, which closes the cycle.
    Depends(a, {b});
    Depends(b, {c, a});
    // The list was filled by hand, so no read has sorted it, and the IDs from IDOf are not assumed
    // to rise with the local identifiers.
    std::sort(m_Resources->m_DependentAssets.begin(), m_Resources->m_DependentAssets.end(),
              [](const ResourceManagerDependency& x, const ResourceManagerDependency& y) {
                  return x.m_Object.GetInstanceID() < y.m_Object.GetInstanceID();
              });
    m_Resources->PreloadDependencies(a);
    EXPECT_NE(nullptr, Object::IDToPointer(b));
    EXPECT_NE(nullptr, Object::IDToPointer(c));
    const std::vector<std::string> events = TakeEvents();
    // 62 and 63 are the values stored for b and c. One awake event for each shows that neither was
    // loaded a second time.
    EXPECT_EQ(1, std::count(events.begin(), events.end(), "awake 62 mode 3"));
    EXPECT_EQ(1, std::count(events.begin(), events.end(), "awake 63 mode 3"));
}
}
