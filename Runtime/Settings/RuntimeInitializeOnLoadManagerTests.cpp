#include "Runtime/Settings/RuntimeInitializeOnLoadManager.h"

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Callbacks/SceneAwakeCallbacks.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"
#include "Tools/PlayerDataFolder/Writer/StoredObjects.h"

namespace
{
class RuntimeInitializeOnLoadManagerTest : public ManagerFixture<RuntimeInitializeOnLoadManager>
{
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        manager->m_AssemblyNames = {TolvaStr("TolvaEngine.dll"), TolvaStr("Game.dll")};
        manager->m_NamespaceNames = {TolvaStr(""), TolvaStr("Game")};
        RuntimeInitializeClassInfo boot;
        boot.m_AssemblyNameIndex = 1;
        boot.m_NamespaceIndex = 1;
        boot.m_ClassName = "Boot";
        manager->m_ClassInfos.push_back(boot);
        RuntimeInitializeMethodInfo method;
        method.m_ClassIndex = 0;
        method.m_MethodName = "Start";
        manager->m_ClassMethodInfos.push_back(method);
    }
};

TEST_F(RuntimeInitializeOnLoadManagerTest, MethodEntriesResolveThroughTheirTables)
{
    RuntimeInitializeMethodName name;
    ASSERT_TRUE(manager->ResolveMethodName(0, name));
    EXPECT_EQ("Game.dll", name.assemblyName);
    EXPECT_EQ("Game", name.nameSpace);
    EXPECT_EQ("Boot", name.className);
    EXPECT_EQ("Start", name.methodName);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(RuntimeInitializeOnLoadManagerTest, TheSampleGameStoresItsListsAsTheManagerReadsThem)
{
    const std::vector<uint8_t> stored =
        PlayerDataFolder::RuntimeInitializeOnLoadManagerData("Game.dll", "Boot", {"First", "Second"}, {"Third"}).Bytes();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    for (uint8_t b : stored)
        bytes.push_back(b);
    ReadObjectFromBytes(*manager, bytes, kNoTransferInstructionFlags);
    const struct { int index; const char* method; } cases[] = {{0, "First"}, {1, "Second"}, {2, "Third"}};
    for (const auto& c : cases)
    {
        RuntimeInitializeMethodName name;
        ASSERT_TRUE(manager->ResolveMethodName(c.index, name)) << c.index;
        EXPECT_EQ("Game.dll", name.assemblyName);
        EXPECT_EQ("", name.nameSpace);
        EXPECT_EQ("Boot", name.className);
        EXPECT_EQ(c.method, name.methodName);
    }
    EXPECT_EQ((std::vector<int>{0, 1}), manager->m_BeforeMethodExecutionOrders);
    EXPECT_EQ((std::vector<int>{2}), manager->m_AfterMethodExecutionOrders);
    EXPECT_TRUE(manager->m_BeforeTolvaMethodExecutionOrders.empty());
    EXPECT_TRUE(manager->m_AfterTolvaMethodExecutionOrders.empty());
    EXPECT_EQ(stored, ToVector(Written(*manager)));
}

TEST_F(RuntimeInitializeOnLoadManagerTest, IndicesOutsideTheirTablesAreSkippedWithAnError)
{
    RuntimeInitializeMethodName name;
    EXPECT_FALSE(manager->ResolveMethodName(1, name));
    EXPECT_FALSE(manager->ResolveMethodName(-1, name));
    manager->m_ClassMethodInfos[0].m_ClassIndex = 3;
    EXPECT_FALSE(manager->ResolveMethodName(0, name));
    manager->m_ClassMethodInfos[0].m_ClassIndex = 0;
    manager->m_ClassInfos[0].m_AssemblyNameIndex = 2;
    EXPECT_FALSE(manager->ResolveMethodName(0, name));
    manager->m_ClassInfos[0].m_AssemblyNameIndex = 0;
    manager->m_ClassInfos[0].m_NamespaceIndex = -4;
    EXPECT_FALSE(manager->ResolveMethodName(0, name));
    EXPECT_EQ(5u, Errors().size());
    EXPECT_EQ("Initialize-on-load method 1 refers outside its tables; it is skipped.", Errors()[0]);

    manager->ExecuteMethods({7, -2, 7});
    EXPECT_EQ(8u, Errors().size()) << "one error per bad entry, and the run goes on";
}

TEST_F(RuntimeInitializeOnLoadManagerTest, OnlyTheStartUpLoadingModesRunTheLists)
{
    // Entries that refer outside the tables log one error each time they are reached.
    manager->m_BeforeTolvaMethodExecutionOrders = {10};
    manager->m_BeforeMethodExecutionOrders = {11, 12};
    manager->m_AfterTolvaMethodExecutionOrders = {13};
    SetManagerPtrInContext(ManagerContext::kRuntimeInitializeOnLoadManager, manager);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    const int idleModes[] = {0, 1, 3};
    for (int mode : idleModes)
    {
        RuntimeInitializeOnLoadManager::BeforeSceneAwake(nullptr, queue, mode);
        RuntimeInitializeOnLoadManager::AfterSceneAwake(nullptr, queue, mode);
    }
    EXPECT_TRUE(Errors().empty());
    RuntimeInitializeOnLoadManager::BeforeSceneAwake(nullptr, queue, 2);
    ASSERT_EQ(3u, Errors().size());
    EXPECT_EQ("Initialize-on-load method 10 refers outside its tables; it is skipped.", Errors()[0]) << "the engine's first";
    EXPECT_EQ("Initialize-on-load method 12 refers outside its tables; it is skipped.", Errors()[2]);
    RuntimeInitializeOnLoadManager::AfterSceneAwake(nullptr, queue, 4);
    EXPECT_EQ(4u, Errors().size());
    SetManagerPtrInContext(ManagerContext::kRuntimeInitializeOnLoadManager, nullptr);
    RuntimeInitializeOnLoadManager::BeforeSceneAwake(nullptr, queue, 2);
    EXPECT_EQ(4u, Errors().size()) << "without the manager nothing runs";
}

TEST_F(RuntimeInitializeOnLoadManagerTest, TheClassRegistersAndRemovesItsSceneCallbacks)
{
    RuntimeInitializeOnLoadManager::InitializeClass();
    EXPECT_TRUE(GetBeforeSceneAwakeCallbacks().IsRegistered(RuntimeInitializeOnLoadManager::BeforeSceneAwake));
    EXPECT_TRUE(GetAfterSceneAwakeCallbacks().IsRegistered(RuntimeInitializeOnLoadManager::AfterSceneAwake));
    RuntimeInitializeOnLoadManager::CleanupClass();
    EXPECT_FALSE(GetBeforeSceneAwakeCallbacks().IsRegistered(RuntimeInitializeOnLoadManager::BeforeSceneAwake));
    EXPECT_FALSE(GetAfterSceneAwakeCallbacks().IsRegistered(RuntimeInitializeOnLoadManager::AfterSceneAwake));
}

TEST_F(RuntimeInitializeOnLoadManagerTest, TheStreamedLayoutIsByteForByte)
{
    manager->m_ClassInfos[0].m_NumOfMethods = 1;
    manager->m_ClassInfos[0].m_IsTolvaClass = true;
    manager->m_ClassMethodInfos[0].m_OrderNumber = -3;
    manager->m_AfterMethodExecutionOrders = {0, 0};
    ByteImage expected;
    expected.I32(2).Str("TolvaEngine.dll").Str("Game.dll").I32(2).Str("").Str("Game");
    expected.I32(1).I32(1).I32(1).Str("Boot").I32(1).I32(0).U8(1).Align();
    expected.I32(1).I32(0).Str("Start").I32(-3);
    expected.I32(0).I32(0).I32(0).I32(2).I32(0).I32(0);
    EXPECT_EQ(expected.Bytes(), ToVector(Written(*manager)));

    RuntimeInitializeOnLoadManager* copy = Produce<RuntimeInitializeOnLoadManager>();
    ReadObjectFromBytes(*copy, Written(*manager), kNoTransferInstructionFlags);
    EXPECT_EQ(expected.Bytes(), ToVector(Written(*copy)));
    EXPECT_EQ("Boot", copy->m_ClassInfos[0].m_ClassName);
    DestroySingleObject(copy);

    const TypeTree tree = TypeTreeOf(*manager);
    EXPECT_EQ(1, tree.Root().GetNode().m_Version);
    EXPECT_STREQ("ClassInfo", Field(tree, "m_ClassInfos").Children().Children().Next().Type());
    EXPECT_NE(0u, Field(tree, "m_NamespaceNames").GetNode().m_MetaFlag & kAlignBytesFlag);
}
}
