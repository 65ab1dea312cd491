/*
 * Tests how a game object's own flag, its cached hierarchy state, its node in the active lists and
 * the awake and deactivate calls of its components change together. The usual course is to build a
 * small tree, run one activation pass so that the states are computed, clear the log, make a
 * single change and compare what the recorders logged. The log has to be cleared after the set-up,
 * because the passes run there log entries of their own. The number ending an entry is the awake
 * mode or the deactivate operation: 8 for a wake by the pass, 0 for a normal deactivation, 2 for
 * one before destruction.
 */
#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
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
        // Parenting comes last, when the transform and the recorder are already in the list, so a
        // pass started by the parent change finds both.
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
    // Activate asks IsActive first, which leaves 0 in the cache. The pass then computes 0 again
    // under the inactive parent, sees no change and queues nothing.
    child.Activate();
    EXPECT_TRUE(child.IsSelfActive());
    EXPECT_FALSE(child.IsActive());
    EXPECT_FALSE(child.IsActiveGONodeLinked());
    EXPECT_TRUE(Only("awake").empty());
    // The child is inactive in the hierarchy, so Deactivate clears the own flag and runs no pass;
    // no component is told.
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
    // Computes the three states and links the nodes, so the later calls start from a known active
    // tree.
    parent.ActivateAwakeRecursively(Tolva::kNormalDeactivate);
    EXPECT_TRUE(second.IsActiveGONodeLinked());
    Log().clear();
    // The parent has children, so this takes the full pass. The parent's state is recomputed to 0
    // before the recursion, the children derive theirs from it, and the parent's own components
    // are told after theirs.
    parent.SetSelfActive(false);
    EXPECT_EQ((std::vector<std::string>{"first deactivate 0", "second deactivate 0", "parent deactivate 0"}), Only("deactivate"));
    EXPECT_FALSE(second.IsActive());
    EXPECT_FALSE(second.IsActiveGONodeLinked());
    // A pass changes cached states, not own flags; that is why activating the parent again is
    // enough to wake both children.
    EXPECT_TRUE(second.IsSelfActive());
    Log().clear();
    parent.SetSelfActive(true);
    EXPECT_EQ((std::vector<std::string>{"first awake 8", "second awake 8", "parent awake 8"}), Only("awake 8"));
}

TEST_F(ActivationTest, ACallersQueueCollectsTheWokenComponentsUntilTheCallerWakesThem)
{
    GameObject& parent = Node("parent", false);
    Node("child", true, &parent);
    Log().clear();
    // Sets own flags alone. Nothing is queued until the pass compares the states with them.
    parent.MarkActiveRecursively(true);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    // With a queue given, the pass adds the components to it and leaves the waking to the caller.
    parent.ActivateAwakeRecursivelyInternal(Tolva::kNormalDeactivate, queue);
    EXPECT_TRUE(Only("awake").empty());
    size_t queued = 0;
    for (int group = 0; group < AwakeFromLoadQueue::kGroupCount; ++group)
        queued += queue.GetGroup(group).size();
    EXPECT_EQ(4u, queued);  // two transforms, two recorders
    // The same mode and the same skipped consistency check that a pass uses when it wakes its own
    // queue.
    queue.AwakeFromLoad(kActivateAwakeFromLoad, false);
    EXPECT_EQ((std::vector<std::string>{"child awake 8", "parent awake 8"}), Only("awake"));
}

TEST_F(ActivationTest, PersistentObjectsAreNeverActiveInTheHierarchy)
{
    GameObject& asset = MakeGameObject("asset", true);
    // The state is cached when first computed, so the bit must be set before IsActive is asked.
    PersistentManager::SetPersistent(asset, true);
    EXPECT_FALSE(asset.IsActive());
    // This query follows the own flags up the chain and ignores both persistence and the cache.
    EXPECT_TRUE(asset.IsActiveIgnoreImplicitPrefab());
    PersistentManager::SetPersistent(asset, false);
}

// Game objects without components, activated in the table's order: each is in the active list
// of its tag exactly while it is active itself (not persistent), appended in activation order,
// whether its state was computed before or never; deactivated, it leaves, and comes back last.
TEST_F(ActivationTest, AGameObjectWithoutComponentsIsListedExactlyWhileItIsActive)
{
    struct Case
    {
        const char* name;
        bool tagged;
        bool persistent;
        bool computedBefore;    // its state was computed as inactive before the activation
    };
    // name, tagged, persistent, computed before
    const Case kCases[] = {{"computed", true, false, true},        {"asset", true, true, true},
                           {"never computed", true, false, false}, {"never computed asset", true, true, false},
                           {"untagged", false, false, true}};
    const uint32_t kTag = 9;
    std::vector<GameObject*> objects;
    for (const Case& c : kCases)
    {
        GameObject& go = MakeGameObject(c.name, false);
        if (c.tagged)
            go.SetTag(kTag);
        if (c.persistent)
            PersistentManager::SetPersistent(go, true);
        if (c.computedBefore)
        {
            // More than a check: the call is what computes the state and stores it as inactive.
            EXPECT_FALSE(go.IsActive());
        }
        objects.push_back(&go);
    }
    const auto TaggedOrder = [kTag] {
        dynamic_array<GameObject*> active(kMemTempAlloc);
        FindActiveGameObjectsWithTag(kTag, active);
        std::vector<std::string> order;
        for (GameObject* go : active)
            order.push_back(go->GetName());
        return order;
    };
    // Activate's first question caches 0, so ActivateWithoutComponents has to put the cache back
    // to 255 before it links the node. With the 0 left in place, UpdateActiveGONode would return
    // without linking.
    for (GameObject* go : objects)
        go->Activate();
    // Of the five, the two assets are persistent and never linked, and the untagged one goes to
    // the other list, which leaves two names.
    EXPECT_EQ((std::vector<std::string>{"computed", "never computed"}), TaggedOrder());
    for (size_t i = 0; i < objects.size(); ++i)
    {
        SCOPED_TRACE(kCases[i].name);
        EXPECT_TRUE(objects[i]->IsSelfActive());
        EXPECT_EQ(!kCases[i].persistent, objects[i]->IsActive());
        EXPECT_EQ(!kCases[i].persistent, objects[i]->IsActiveGONodeLinked());
    }
    objects[0]->Deactivate(Tolva::kNormalDeactivate);
    EXPECT_EQ((std::vector<std::string>{"never computed"}), TaggedOrder());
    // Linking appends to the list, so an object that left it returns behind those that stayed.
    objects[0]->Activate();
    EXPECT_EQ((std::vector<std::string>{"never computed", "computed"}), TaggedOrder());
    EXPECT_TRUE(Errors().empty());
    for (size_t i = 0; i < objects.size(); ++i)
    {
        if (kCases[i].persistent)
            PersistentManager::SetPersistent(*objects[i], false);
        objects[i]->Deactivate(Tolva::kNormalDeactivate);
    }
}

TEST_F(ActivationTest, TheFirstRecursionCountsAnUncomputedStateAsChanged)
{
    // As a loader leaves them: linked through the raw list, the state never computed.
    const auto Loaded = [this](const char* name, bool active) -> GameObject& {
        GameObject& go = MakeGameObject(name, active);
        // The raw overload appends and links without waking, so the state stays at 255.
        GameObject::AddComponentInternal(go, Make<Transform>());
        GameObject::AddComponentInternal(go, Make<MessageRecorder>());
        return go;
    };
    GameObject& loaded = Loaded("loaded", true);
    loaded.TransformParentHasChanged(*loaded.QueryComponentTransform());  // never computed: nothing depends on it
    EXPECT_TRUE(Log().empty());
    // A state of 255 counts as changed whatever the result, so the recorder is woken although no
    // inactive state came before.
    loaded.ActivateAwakeRecursively(Tolva::kNormalDeactivate);
    EXPECT_EQ(std::vector<std::string>{"loaded awake 8"}, Only("awake"));
    GameObject& off = Loaded("off", false);
    // The same rule in the other direction: the object was never active, yet its components are
    // told, with the operation passed in.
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
    // The mover's cached 1 no longer fits the inactive parent, so the quick relinking is not
    // enough and the full pass runs.
    ASSERT_TRUE(transform.SetParent(off.QueryComponentTransform()));
    EXPECT_EQ(std::vector<std::string>{"mover deactivate 0"}, Only("deactivate"));
    EXPECT_FALSE(mover.IsActiveGONodeLinked());
    Log().clear();
    // Without a parent the own flag alone decides, so the state goes from 0 back to 1.
    ASSERT_TRUE(transform.SetParent(nullptr));
    EXPECT_EQ(std::vector<std::string>{"mover awake 8"}, Only("awake"));
    EXPECT_TRUE(mover.IsActiveGONodeLinked());
}

TEST_F(ActivationTest, ReenteringTheRecursionIsRefusedOnce)
{
    GameObject& go = Node("reentrant", true);
    go.ActivateAwakeRecursively(Tolva::kNormalDeactivate);
    // Calls back into activation while the object is still marked as activating. The nested pass
    // logs the error and returns before it touches the state or the mark.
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
    // The parent's state is 1 before and after, so its recorder stays silent; the child goes from
    // 0 to 1 and is woken.
    parent.SetActiveRecursivelyDeprecated(true);
    EXPECT_TRUE(child.IsSelfActive());
    EXPECT_TRUE(child.IsActive());
    EXPECT_EQ(std::vector<std::string>{"child awake 8"}, Only("awake"));
    parent.MarkActiveRecursively(false);
    EXPECT_FALSE(child.IsSelfActive());
    EXPECT_TRUE(child.IsActive());      // the cache holds until the recursion runs
}

// A tagged subtree (mover, its child "leaf") moves from root "from" to root "to"; the case sets the
// states up first. Whatever is woken or deactivated, and the order of the active tagged list, are
// those of the whole activation pass: descendants relinked before their parent, at the end, and
// each descendant relinked once more when its own parenting change reaches it.
TEST_F(ActivationTest, ReparentingWakesOnlyWhereAStateChangesAndRelinksChildrenFirst)
{
    struct Case
    {
        const char* name;
        bool toActive;
        bool leafPersistentAfterwards;  // the bit changes after the state was computed
        bool leafNeverComputed;         // added the way a loader adds it
        std::vector<std::string> changes;   // awake and deactivate entries, in order
        std::vector<std::string> activeOrder;
    };
    // In the first case the tagged list starts as leaf, mover, from, to. The move relinks leaf,
    // then mover, giving from, to, leaf, mover; leaf's own parenting change then appends it again.
    // In the third, mover stays at 1 and is relinked without waking, while leaf drops out. In the
    // last, leaf is woken but untagged, so the tagged search does not list it.
    const Case kCases[] = {
        {"between active roots", true, false, false, {}, {"from", "to", "mover", "leaf"}},
        {"under an inactive root", false, false, false, {"leaf deactivate 0", "mover deactivate 0"}, {"from"}},
        {"a stale state below", true, true, false, {"leaf deactivate 0"}, {"from", "to", "mover"}},
        {"a never computed state below", true, false, true, {"leaf awake 8"}, {"from", "to", "mover"}},
    };
    const uint32_t kTag = 7;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        GameObject& from = Node("from", true);
        GameObject& to = Node("to", c.toActive);
        GameObject& mover = Node("mover", true, &from);
        GameObject* leaf = nullptr;
        if (!c.leafNeverComputed)
            leaf = &Node("leaf", true, &mover);
        for (GameObject* go : {&from, &to, &mover, leaf})
            if (go != nullptr)
                go->SetTag(kTag);
        // Each pass links children before parents, which fixes the starting order.
        from.ActivateAwakeRecursively(Tolva::kNormalDeactivate);
        to.ActivateAwakeRecursively(Tolva::kNormalDeactivate);
        if (c.leafNeverComputed)
        {
            // Untagged: setting a tag would compute the state.
            leaf = &MakeGameObject("leaf", true);
            Transform& transform = Make<Transform>();
            GameObject::AddComponentInternal(*leaf, transform);
            GameObject::AddComponentInternal(*leaf, Make<MessageRecorder>());
            // The leaf's state is still 255, so the parent change returns at once and links
            // nothing.
            transform.SetParent(mover.QueryComponentTransform(), Transform::kKeepLocalTransform);
            EXPECT_FALSE(leaf->IsActiveGONodeLinked());
        }
        if (c.leafPersistentAfterwards)
            PersistentManager::SetPersistent(*leaf, true);
        Log().clear();
        // One parent change is the whole step under test; a single stale or uncomputed state below
        // the mover is enough to turn the relinking into a full pass.
        ASSERT_TRUE(mover.QueryComponentTransform()->SetParent(to.QueryComponentTransform()));
        std::vector<std::string> changes;
        for (const std::string& entry : Log())
            if (entry.find(" awake ") != std::string::npos || entry.find(" deactivate ") != std::string::npos)
                changes.push_back(entry);
        EXPECT_EQ(c.changes, changes);
        dynamic_array<GameObject*> active(kMemTempAlloc);
        FindActiveGameObjectsWithTag(kTag, active);
        std::vector<std::string> order;
        for (GameObject* go : active)
            order.push_back(go->GetName());
        EXPECT_EQ(c.activeOrder, order);
        if (c.leafPersistentAfterwards)
            PersistentManager::SetPersistent(*leaf, false);
        // The next case searches by the same tag, so objects left active here would appear in its
        // order.
        for (GameObject* go : {&from, &to, &mover, leaf})
            go->Deactivate(Tolva::kNormalDeactivate);
        Log().clear();
    }
}
}
}
