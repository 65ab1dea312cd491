#include "Runtime/BaseClasses/TestFixtures/ManagerTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace ObjectTests
{
namespace
{
class GameManagerTest : public ManagerTest
{
};

TEST_F(GameManagerTest, TheThreeBasesAreRegisteredAbstractUnderTheirIDs)
{
    const struct
    {
        int classID;
        const char* name;
        int superClassID;
    } kBases[] = {{9, "GameManager", 0}, {3, "LevelGameManager", 9}, {6, "GlobalGameManager", 9}};
    for (const auto& base : kBases)
    {
        const Object::RTTI* rtti = Object::ClassIDToRTTI(base.classID);
        ASSERT_NE(nullptr, rtti) << base.name;
        EXPECT_STREQ(base.name, rtti->className);
        EXPECT_EQ(base.superClassID, Object::GetSuperClassID(base.classID)) << base.name;
        EXPECT_TRUE(rtti->isAbstract) << base.name;
        EXPECT_FALSE(rtti->isSealed) << base.name;
        EXPECT_EQ(nullptr, Object::Produce(base.classID, 0, kMemBaseObject, kObjectCreateDefault)) << base.name;
    }
    EXPECT_STREQ("PPtr<GameManager>", GameManager::GetPPtrTypeString());
    EXPECT_STREQ("PPtr<LevelGameManager>", LevelGameManager::GetPPtrTypeString());
    EXPECT_STREQ("PPtr<GlobalGameManager>", GlobalGameManager::GetPPtrTypeString());
    EXPECT_TRUE(Object::IsDerivedFromClassID(PlayerSettings::GetClassIDStatic(), 9));
    EXPECT_FALSE(Object::IsDerivedFromClassID(PlayerSettings::GetClassIDStatic(), 3));
}

TEST_F(GameManagerTest, ABranchManagerIsNamedAfterItsClassAndWritesForBuild)
{
    PlayerSettings* settings = Produce<PlayerSettings>();
    RenderSettings* render = Produce<RenderSettings>();
    EXPECT_STREQ("PlayerSettings", settings->GetName());
    EXPECT_STREQ("RenderSettings", render->GetName());
    EXPECT_TRUE(settings->ShouldWriteForBuild());
    DestroySingleObject(render);
    DestroySingleObject(settings);
}

TEST_F(GameManagerTest, DestroyingAManagerEmptiesEverySlotHoldingIt)
{
    PlayerSettings* twice = Produce<PlayerSettings>();
    InputManager* other = Produce<InputManager>();
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, twice);
    SetManagerPtrInContext(ManagerContext::kNavMeshSettings, twice);
    SetManagerPtrInContext(ManagerContext::kInputManager, other);

    DestroySingleObject(twice);
    EXPECT_FALSE(IsManagerContextAvailable(ManagerContext::kPlayerSettings));
    EXPECT_FALSE(IsManagerContextAvailable(ManagerContext::kNavMeshSettings));
    EXPECT_EQ(other, GetManagerFromContext(ManagerContext::kInputManager));

    TimeManager* inNoSlot = Produce<TimeManager>();
    DestroySingleObject(inNoSlot);
    EXPECT_EQ(other, GetManagerFromContext(ManagerContext::kInputManager));
    DestroySingleObject(other);
    EXPECT_FALSE(IsManagerContextAvailable(ManagerContext::kInputManager));
}

TEST_F(GameManagerTest, ABranchStoresAnEmptyBaseNodeOfItsClass)
{
    QualitySettings* quality = Produce<QualitySettings>();
    TypeTree tree;
    BuildTypeTreeForObject(*quality, tree, kNoTransferInstructionFlags, sizeof(QualitySettings));
    EXPECT_STREQ("Base", tree.Root().Name());
    EXPECT_STREQ("GlobalGameManager", tree.Root().Type());
    EXPECT_TRUE(tree.Root().Children().IsNull());

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*quality, bytes, kNoTransferInstructionFlags);
    EXPECT_EQ(0u, bytes.size());
    ReadObjectFromBytes(*quality, bytes, kNoTransferInstructionFlags);
    EXPECT_TRUE(Errors().empty());
    DestroySingleObject(quality);
}
}
}
