#include "Runtime/BaseClasses/TestFixtures/SceneTestSupport.h"

namespace SceneTests
{
namespace
{
using Tolva::GameObject;

class ActivationTest : public SceneTest
{
protected:
    // A game object with a transform and a recorder, under parent when given.
    GameObject& Node(const char* name, bool active, GameObject* parent = nullptr)
    {
        GameObject& go = MakeGameObject(name, active);
        Transform& transform = Add<Transform>(go);
        Add<MessageRecorder>(go);
        if (parent != nullptr)
            transform.SetParent(parent->QueryComponentTransform(), Transform::kKeepLocalTransform);
        return go;
    }
    static std::vector<std::string> Only(const char* text) { return LogWith(text); }
};

TEST_F(ActivationTest, AChildUnderAnInactiveParentOnlyRecordsItsOwnFlag)
{
    GameObject& parent = Node("parent", false);
    GameObject& child = Node("child", false, &parent);
    Log().clear();
    child.Activate();
    EXPECT_TRUE(child.IsSelfActive());
    EXPECT_FALSE(child.IsActive());
    EXPECT_FALSE(child.IsActiveGONodeLinked());
    EXPECT_TRUE(Only("awake").empty());
    child.Deactivate(Tolva::kNormalDeactivate);
    EXPECT_FALSE(child.IsSelfActive());
    EXPECT_TRUE(Only("deactivate").empty());
}

TEST_F(ActivationTest, DeactivationReachesChildrenBeforeTheParent)
{
    GameObject& parent = Node("parent", true);
    Node("first", true, &parent);
    GameObject& second = Node("second", true, &parent);
    Add<Rigidbody>(second);
    parent.ActivateAwakeRecursively(Tolva::kNormalDeactivate);
    EXPECT_TRUE(second.IsActiveGONodeLinked());
    Log().clear();
    parent.SetSelfActive(false);
    EXPECT_EQ((std::vector<std::string>{"first deactivate 0", "second deactivate 0", "parent deactivate 0"}), Only("deactivate"));
    EXPECT_FALSE(second.IsActive());
    EXPECT_FALSE(second.IsActiveGONodeLinked());
    EXPECT_TRUE(second.IsSelfActive());
    Log().clear();
    parent.SetSelfActive(true);
    EXPECT_EQ((std::vector<std::string>{"first awake 8", "second awake 8", "parent awake 8"}), Only("awake 8"));
}

TEST_F(ActivationTest, PersistentObjectsAreNeverActiveInTheHierarchy)
{
    GameObject& asset = MakeGameObject("asset", true);
    PersistentManager::SetPersistent(asset, true);
    EXPECT_FALSE(asset.IsActive());
    EXPECT_TRUE(asset.IsActiveIgnoreImplicitPrefab());
    PersistentManager::SetPersistent(asset, false);
}

TEST_F(ActivationTest, TheFirstRecursionCountsAnUncomputedStateAsChanged)
{
    // As a loader leaves them: linked through the raw list, the state never computed.
    const auto Loaded = [this](const char* name, bool active) -> GameObject& {
        GameObject& go = MakeGameObject(name, active);
        GameObject::AddComponentInternal(go, Make<Transform>());
        GameObject::AddComponentInternal(go, Make<MessageRecorder>());
        return go;
    };
    GameObject& loaded = Loaded("loaded", true);
    loaded.TransformParentHasChanged();  // never computed: nothing depends on it
    EXPECT_TRUE(Log().empty());
    loaded.ActivateAwakeRecursively(Tolva::kNormalDeactivate);
    EXPECT_EQ(std::vector<std::string>{"loaded awake 8"}, Only("awake"));
    GameObject& off = Loaded("off", false);
    off.ActivateAwakeRecursively(Tolva::kWillDestroyGameObjectDeactivate);
    EXPECT_EQ(std::vector<std::string>{"off deactivate 2"}, Only("deactivate"));
}

TEST_F(ActivationTest, MovingUnderAnInactiveParentDeactivatesAndMovingBackWakes)
{
    GameObject& off = Node("off", false);
    GameObject& mover = Node("mover", true);
    mover.ActivateAwakeRecursively(Tolva::kNormalDeactivate);
    Log().clear();
    Transform& transform = *mover.QueryComponentTransform();
    ASSERT_TRUE(transform.SetParent(off.QueryComponentTransform()));
    EXPECT_EQ(std::vector<std::string>{"mover deactivate 0"}, Only("deactivate"));
    EXPECT_FALSE(mover.IsActiveGONodeLinked());
    Log().clear();
    ASSERT_TRUE(transform.SetParent(nullptr));
    EXPECT_EQ(std::vector<std::string>{"mover awake 8"}, Only("awake"));
    EXPECT_TRUE(mover.IsActiveGONodeLinked());
}

TEST_F(ActivationTest, ReenteringTheRecursionIsRefusedOnce)
{
    GameObject& go = Node("reentrant", true);
    go.ActivateAwakeRecursively(Tolva::kNormalDeactivate);
    MessageRecorder::onDeactivate = [](MessageRecorder& recorder) { recorder.GetGameObject().SetSelfActive(true); };
    go.SetSelfActive(false);
    EXPECT_EQ(std::vector<std::string>{"GameObject is already being activated or deactivated."}, Errors());
    EXPECT_FALSE(go.IsActive());
    EXPECT_FALSE(go.IsActivating());
}

TEST_F(ActivationTest, MarkingRecursivelySetsEveryOwnFlagThenApplies)
{
    GameObject& parent = Node("parent", true);
    GameObject& child = Node("child", false, &parent);
    parent.ActivateAwakeRecursively(Tolva::kNormalDeactivate);
    Log().clear();
    parent.SetActiveRecursivelyDeprecated(true);
    EXPECT_TRUE(child.IsSelfActive());
    EXPECT_TRUE(child.IsActive());
    EXPECT_EQ(std::vector<std::string>{"child awake 8"}, Only("awake"));
    parent.MarkActiveRecursively(false);
    EXPECT_FALSE(child.IsSelfActive());
    EXPECT_TRUE(child.IsActive());      // the cache holds until the recursion runs
}
}
}
