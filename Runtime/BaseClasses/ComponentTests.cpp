#include "Runtime/BaseClasses/TestFixtures/SceneTestSupport.h"

#include "Runtime/Serialize/TransferUtility.h"

namespace SceneTests
{
namespace
{
using Tolva::Component;
using Tolva::GameObject;

class ComponentTest : public SceneTest
{
};

TEST_F(ComponentTest, AnUnattachedComponentAnswersWithoutAGameObject)
{
    Component& bare = Make<Component>();
    EXPECT_STREQ("Component", bare.GetName());
    bare.SetName("Renamed");
    EXPECT_STREQ("Component", bare.GetName());
    EXPECT_FALSE(bare.IsActive());
    EXPECT_EQ(0, bare.GetGameObjectInstanceID());
    bare.SendMessage(kLayerChanged);
    bare.CheckConsistency();
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(0u, bare.CalculateSupportedMessages());
    EXPECT_STREQ("PPtr<Component>", Component::GetPPtrTypeString());
}

TEST_F(ComponentTest, AnAttachedComponentNamesAndMessagesThroughItsGameObject)
{
    GameObject& go = MakeGameObject("Owner", false);
    Add<Transform>(go);
    MessageRecorder& recorder = Add<MessageRecorder>(go);
    Rigidbody& body = Add<Rigidbody>(go);
    EXPECT_STREQ("Owner", body.GetName());
    body.SetName("Renamed");
    EXPECT_STREQ("Renamed", go.GetName());
    EXPECT_FALSE(body.IsActive());  // never activated
    go.Activate();
    EXPECT_TRUE(body.IsActive());
    Log().clear();
    body.SendMessage(kLayerChanged);
    EXPECT_EQ(std::vector<std::string>{"Renamed OnLayersChanged"}, Log());
    EXPECT_EQ(&go, recorder.GetGameObjectPtr());
}

TEST_F(ComponentTest, ConsistencyRelistsAComponentItsGameObjectLacks)
{
    GameObject& go = MakeGameObject("Forgetful");
    Add<Transform>(go);
    Component& body = Make<Component>();
    body.SetGameObjectInternal(&go);
    body.CheckConsistency();
    ASSERT_EQ(2, go.GetComponentCount());
    EXPECT_EQ(&body, go.GetComponentPtrAtIndex(1));
    EXPECT_EQ(std::vector<std::string>{"CheckConsistency: GameObject does not reference component Component. Fixing."}, Errors());
    body.CheckConsistency();
    EXPECT_EQ(1u, Errors().size());
}

TEST_F(ComponentTest, CopyTransferLeavesTheTargetsGameObject)
{
    GameObject& a = MakeGameObject("A");
    GameObject& b = MakeGameObject("B");
    Rigidbody& source = Add<Rigidbody>(a);
    Rigidbody& target = Add<Rigidbody>(b);
    EXPECT_TRUE(CopySerializedData<Object>(source, target));
    EXPECT_EQ(&b, target.GetGameObjectPtr());

    // An ordinary read takes the stored reference.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes<Object>(source, bytes, kNoTransferInstructionFlags);
    EXPECT_EQ(12u, bytes.size());
    ReadObjectFromBytes<Object>(target, bytes, kNoTransferInstructionFlags);
    EXPECT_EQ(&a, target.GetGameObjectPtr());
    target.SetGameObjectInternal(&b);
}
}
}
