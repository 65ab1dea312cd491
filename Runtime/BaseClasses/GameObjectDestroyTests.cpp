#include "Runtime/BaseClasses/BatchDeleteObjects.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameClock.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectMemoryStatistics.h"
#include "Runtime/BaseClasses/TestFixtures/SceneTestSupport.h"
#include "Runtime/BaseClasses/TestFixtures/StandInClass.h"

#include "Runtime/Threads/Thread.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

namespace SceneTests
{
namespace
{
using Tolva::Component;
using Tolva::GameObject;

TOLVA_TEST_STAND_IN_CLASS(AssetBundle, NamedObject, 142)

// Records its WillDestroyComponent under its game object's name, and runs a hook there.
class DestroyRecorder : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(DestroyRecorder, Tolva::Component, 312, kObjectClassNoFlags)
    DestroyRecorder(MemLabelId label, ObjectCreationMode mode) : Tolva::Component(label, mode) {}

    void WillDestroyComponent() override
    {
        Log().push_back("will " + std::string(GetName()));
        if (onWillDestroy != nullptr)
            onWillDestroy(*this);
    }
    inline static void (*onWillDestroy)(DestroyRecorder& recorder) = nullptr;

    // Destructors run off the test's thread (the deletion thread's), counted.
    inline static ThreadId testThread = 0;
    inline static std::atomic<int> deletedElsewhere{0};

protected:
    ~DestroyRecorder() override
    {
        if (Thread::GetCurrentThreadID() != testThread)
            ++deletedElsewhere;
    }
};

// The names of the objects the deletion takes out of the map, in order.
std::map<int, std::string>& Names()
{
    static std::map<int, std::string> names;
    return names;
}
void RecordDeletion(int instanceID)
{
    const auto found = Names().find(instanceID);
    if (found != Names().end())
        Log().push_back("delete " + found->second);
}

class DestroyTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        if (Object::ClassIDToRTTI(DestroyRecorder::GetClassIDStatic()) == nullptr)
        {
            DestroyRecorder::RegisterClassA();
            AssetBundle::RegisterClassA();
            Object::InitializeAllClasses();
        }
        DestroyRecorder::onWillDestroy = nullptr;
        Names().clear();
        Object::RegisterDestroyedCallback(RecordDeletion);
    }
    void TearDown() override
    {
        Object::RegisterDestroyedCallback(nullptr);
        SetDisableImmediateDestruction(false);
        DestroyRecorder::onWillDestroy = nullptr;
        SceneTest::TearDown();
    }

    // An active game object with a transform and a recorder, under parent when given; its objects
    // are named "<name>", "<name>.transform" and "<name>.recorder" in the deletion log.
    GameObject& Node(const char* name, GameObject* parent = nullptr)
    {
        GameObject& go = MakeGameObject(name);
        Transform& transform = Add<Transform>(go);
        DestroyRecorder& recorder = Add<DestroyRecorder>(go);
        if (parent != nullptr)
            transform.SetParent(parent->QueryComponentTransform(), Transform::kKeepLocalTransform);
        Names()[go.GetInstanceID()] = name;
        Names()[transform.GetInstanceID()] = std::string(name) + ".transform";
        Names()[recorder.GetInstanceID()] = std::string(name) + ".recorder";
        return go;
    }
    // Node with a message recorder after its recorder, named "<name>.listener".
    GameObject& ListeningNode(const char* name, GameObject* parent = nullptr)
    {
        GameObject& go = Node(name, parent);
        Names()[Add<MessageRecorder>(go).GetInstanceID()] = std::string(name) + ".listener";
        return go;
    }
    // An active game object with a transform alone, under parent when given; its objects are
    // named "<name>" and "<name>.transform" in the deletion log.
    GameObject& BareNode(const char* name, GameObject* parent = nullptr, bool active = true)
    {
        GameObject& go = MakeGameObject(name, active);
        Transform& transform = Add<Transform>(go);
        if (parent != nullptr)
            transform.SetParent(parent->QueryComponentTransform(), Transform::kKeepLocalTransform);
        Names()[go.GetInstanceID()] = name;
        Names()[transform.GetInstanceID()] = std::string(name) + ".transform";
        return go;
    }
    static bool Alive(int instanceID) { return Object::IDToPointer(instanceID) != nullptr; }
};

// What a parent's listener saw of its leaving child: "<child> <destroying|-> <active|inactive>
// <listed|unlisted> <alive|gone> <attached|detached>".
int gLeavingChildID = 0;
void RecordLeavingChild(Component& receiver, int messageID)
{
    if (messageID != kTransformChildrenChanged.messageID)
        return;
    const Object* object = Object::IDToPointer(gLeavingChildID);
    const GameObject* child = object != nullptr ? static_cast<const GameObject*>(object) : nullptr;
    if (child == nullptr)
    {
        Log().push_back("child gone");
        return;
    }
    const Transform& parent = *receiver.GetGameObject().QueryComponentTransform();
    bool attached = false;
    for (int i = 0; i < parent.GetChildrenCount(); ++i)
        attached = attached || parent.GetChild(i).GetGameObjectPtr() == child;
    Log().push_back(std::string(child->GetName()) + (child->IsDestroying() ? " destroying" : " -") + (child->IsActive() ? " active" : " inactive") +
                    (child->IsActiveGONodeLinked() ? " listed" : " unlisted") + " alive" + (attached ? " attached" : " detached"));
}

// "event <code> <name>", and for a game object whether it is active and being destroyed.
void RecordEvent(void*, void* sender, int eventCode)
{
    const Object& object = *static_cast<Object*>(sender);
    std::string entry = "event " + std::to_string(eventCode) + " " + Names()[object.GetInstanceID()];
    if (object.GetClassID() == GameObject::GetClassIDStatic())
    {
        const GameObject& go = static_cast<const GameObject&>(object);
        entry += std::string(go.IsActive() ? " active" : " inactive") + (go.IsDestroying() ? " destroying" : " -");
    }
    Log().push_back(entry);
}

// A game object whose only component is a transform and which has no children, in each place a
// game meets it, with and without the deletion thread: it leaves the map with its transform (the
// transform first), its parent's children, the active list and its scene's roots; a listening
// parent hears it leave once it is being destroyed and inactive; a stored one leaves its file, an
// event and a destroyed callback still hear of it, a parent being deactivated keeps it, and one
// with a child of the same kind takes the child along first.
TEST_F(DestroyTest, AGameObjectWithATransformAloneGoesLikeAnyOther)
{
    enum Where { kActiveRoot, kInactiveRoot, kChildOfListener, kUnderInactiveParent, kStored, kWithEvent, kWithDestroyedCallback, kParentDeactivating, kWithABareChild };
    struct Case { Where where; std::vector<std::string> log; };
    const Case cases[] = {
        {kActiveRoot, {"delete x.transform", "delete x"}},
        {kInactiveRoot, {"delete x.transform", "delete x"}},
        {kChildOfListener, {"p OnTransformChildrenChanged", "x destroying inactive unlisted alive detached", "delete x.transform", "delete x"}},
        {kUnderInactiveParent, {"delete x.transform", "delete x"}},
        {kStored, {"delete x.transform", "delete x"}},
        {kWithEvent, {"event 2 x.transform", "delete x.transform", "event 2 x inactive destroying", "delete x"}},
        {kWithDestroyedCallback, {"destroyed x", "delete x.transform", "delete x"}},
        {kParentDeactivating, {"p deactivate 0"}},
        {kWithABareChild, {"delete y.transform", "delete y", "delete x.transform", "delete x"}},
    };
    TolvaScene scene(-2, "", "", TolvaGUID(), -1);
    scene.m_LoadingState = TolvaScene::kLoaded;
    SetActiveScene(&scene);
    for (const bool threaded : {false, true})
    {
        if (threaded)
        {
            InitializeBatchDelete();
            ASSERT_TRUE(IsBatchDeleteRunning());
        }
        for (const Case& c : cases)
        {
            const std::string label = std::to_string(int(c.where)) + (threaded ? " threaded" : "");
            const size_t listed = GameObject::GetActiveGameObjectLists().untagged.size();
            const size_t roots = scene.GetRootCount();
            const size_t errorsBefore = Errors().size();
            GameObject* parent = nullptr;
            if (c.where == kChildOfListener || c.where == kParentDeactivating)
                parent = &ListeningNode("p");
            else if (c.where == kUnderInactiveParent)
                parent = &Node("p");
            GameObject& go = BareNode("x", parent, c.where != kInactiveRoot);
            Transform& transform = *go.QueryComponentTransform();
            const int childID = c.where == kWithABareChild ? BareNode("y", &go).GetInstanceID() : 0;
            if (parent != nullptr)
            {
                parent->SetSelfActive(c.where != kUnderInactiveParent);
                parent->ActivateAwakeRecursively(Tolva::kNormalDeactivate);
            }
            else
                go.ActivateAwakeRecursively(Tolva::kNormalDeactivate);
            const int goID = go.GetInstanceID();
            const int transformID = transform.GetInstanceID();
            gLeavingChildID = goID;
            persistent.unpersisted.clear();
            if (c.where == kChildOfListener)
                MessageRecorder::onMessage = RecordLeavingChild;
            if (c.where == kStored)
            {
                PersistentManager::SetPersistent(go, true);
                PersistentManager::SetPersistent(transform, true);
            }
            if (c.where == kWithEvent)
            {
                transform.AddEvent(RecordEvent, nullptr);
                go.AddEvent(RecordEvent, nullptr);
            }
            if (c.where == kWithDestroyedCallback)
                GameObject::RegisterDestroyedCallback([](GameObject& destroyed) { Log().push_back("destroyed " + std::string(destroyed.GetName())); });
            if (c.where == kParentDeactivating)
                MessageRecorder::onDeactivate = [](MessageRecorder&) { DestroyObjectHighLevel(Object::IDToPointer(gLeavingChildID)); };
            Log().clear();

            if (c.where == kParentDeactivating)
                parent->Deactivate(Tolva::kNormalDeactivate);
            else
                DestroyObjectHighLevel(&go);
            MessageRecorder::onMessage = nullptr;
            MessageRecorder::onDeactivate = nullptr;
            GameObject::RegisterDestroyedCallback(nullptr);

            EXPECT_EQ(c.log, Log()) << label;
            const std::vector<std::string> allErrors = Errors();
            const std::vector<std::string> errors(allErrors.begin() + std::ptrdiff_t(errorsBefore), allErrors.end());
            if (c.where == kParentDeactivating)
            {
                EXPECT_TRUE(Alive(goID)) << label;
                EXPECT_EQ(std::vector<std::string>{"Cannot destroy GameObject while it is being activated or deactivated."}, errors) << label;
                EXPECT_EQ(1, parent->QueryComponentTransform()->GetChildrenCount()) << label;
                parent->Activate();
                DestroyObjectHighLevel(parent);
                EXPECT_FALSE(Alive(goID)) << label;
                continue;
            }
            EXPECT_FALSE(Alive(goID)) << label;
            EXPECT_FALSE(Alive(transformID)) << label;
            EXPECT_FALSE(childID != 0 && Alive(childID)) << label;
            EXPECT_TRUE(errors.empty()) << label;
            const bool parentListed = parent != nullptr && c.where != kUnderInactiveParent;
            EXPECT_EQ(listed + (parentListed ? 1 : 0), GameObject::GetActiveGameObjectLists().untagged.size()) << label;
            EXPECT_EQ(roots + (parent != nullptr ? 1 : 0), scene.GetRootCount()) << label;
            if (c.where == kStored)
                EXPECT_EQ((std::vector<std::pair<int, UnpersistMode>>{{transformID, kUnpersistAndMarkDestroyed}, {goID, kUnpersistAndMarkDestroyed}}),
                          persistent.unpersisted) << label;
            else
                EXPECT_TRUE(persistent.unpersisted.empty()) << label;
            if (parent != nullptr)
            {
                EXPECT_EQ(0, parent->QueryComponentTransform()->GetChildrenCount()) << label;
                EXPECT_EQ(c.where != kUnderInactiveParent, parent->IsActive()) << label;
                DestroyObjectHighLevel(parent);
            }
        }
        if (threaded)
            CleanupBatchDelete();
    }
    EXPECT_EQ(0u, scene.GetRootCount());
}

TEST_F(DestroyTest, AHierarchyIsToldFirstThenDeletedBottomUpAndLeavesItsParent)
{
    GameObject& root = Node("root");
    GameObject& parent = Node("parent", &root);
    Node("a", &parent);
    Node("b", &parent);
    root.ActivateAwakeRecursively(Tolva::kNormalDeactivate);
    const int parentID = parent.GetInstanceID();
    Log().clear();

    DestroyObjectHighLevel(&parent);
    EXPECT_EQ((std::vector<std::string>{"will parent", "will a", "will b", "delete a.transform", "delete a.recorder", "delete a",
                                        "delete b.transform", "delete b.recorder", "delete b", "delete parent.transform",
                                        "delete parent.recorder", "delete parent"}),
              Log());
    EXPECT_FALSE(Alive(parentID));
    EXPECT_EQ(0, root.QueryComponentTransform()->GetChildrenCount());
    EXPECT_TRUE(Errors().empty());
}

// Each shape a destroy meets, with a listener on every game object (named "<name>.listener"):
// the listeners' deactivation (2 for a game object, 1 for a component) children first, each game
// object's components told, a child's detachment messages, then every object deleted bottom up,
// each game object after its components. A parent that stays keeps its own state.
TEST_F(DestroyTest, EachShapeIsDeactivatedToldDetachedAndDeletedInOrder)
{
    enum Shape { kLeafRoot, kRootWithChildren, kLeafChild, kListenerOnly };
    struct Case { Shape shape; std::vector<std::string> log; };
    const Case cases[] = {
        {kLeafRoot, {"solo deactivate 2", "will solo", "delete solo.transform", "delete solo.recorder", "delete solo.listener", "delete solo"}},
        {kRootWithChildren,
         {"a deactivate 2", "b deactivate 2", "r deactivate 2", "will r", "will a", "will b", "delete a.transform", "delete a.recorder",
          "delete a.listener", "delete a", "delete b.transform", "delete b.recorder", "delete b.listener", "delete b", "delete r.transform",
          "delete r.recorder", "delete r.listener", "delete r"}},
        {kLeafChild,
         {"c deactivate 2", "will c", "c OnBeforeTransformParentChanged", "c OnTransformChanged 32", "c OnTransformParentChanged",
          "p OnTransformChildrenChanged", "delete c.transform", "delete c.recorder", "delete c.listener", "delete c"}},
        {kListenerOnly, {"k deactivate 1", "delete k.listener"}},
    };
    // Told after the deactivation: a game object still in the active list then is reported.
    DestroyRecorder::onWillDestroy = [](DestroyRecorder& recorder) {
        if (recorder.GetGameObject().IsActiveGONodeLinked())
            Log().push_back("listed " + std::string(recorder.GetName()));
    };
    for (const Case& c : cases)
    {
        Log().clear();
        const size_t listed = GameObject::GetActiveGameObjectLists().untagged.size();
        GameObject* stays = nullptr;
        Object* destroyed = nullptr;
        switch (c.shape)
        {
        case kLeafRoot:
            destroyed = &ListeningNode("solo");
            break;
        case kRootWithChildren:
            destroyed = &ListeningNode("r");
            ListeningNode("a", static_cast<GameObject*>(destroyed));
            ListeningNode("b", static_cast<GameObject*>(destroyed));
            break;
        case kLeafChild:
            stays = &ListeningNode("p");
            destroyed = &ListeningNode("c", stays);
            break;
        case kListenerOnly:
            stays = &ListeningNode("k");
            destroyed = stays->QueryComponent<MessageRecorder>();
            break;
        }
        if (stays != nullptr)
            stays->ActivateAwakeRecursively(Tolva::kNormalDeactivate);
        else
            static_cast<GameObject*>(destroyed)->ActivateAwakeRecursively(Tolva::kNormalDeactivate);
        const int destroyedID = destroyed->GetInstanceID();
        Log().clear();

        DestroyObjectHighLevel(destroyed);
        EXPECT_EQ(c.log, Log()) << int(c.shape);
        EXPECT_FALSE(Alive(destroyedID)) << int(c.shape);
        EXPECT_TRUE(Errors().empty()) << int(c.shape);
        // No destroyed game object is left in the active list.
        EXPECT_EQ(listed + (stays != nullptr ? 1 : 0), GameObject::GetActiveGameObjectLists().untagged.size()) << int(c.shape);
        if (stays != nullptr)
        {
            EXPECT_TRUE(stays->IsActive()) << int(c.shape);
            EXPECT_TRUE(stays->IsActiveGONodeLinked()) << int(c.shape);
            EXPECT_EQ(0, stays->QueryComponentTransform()->GetChildrenCount()) << int(c.shape);
            EXPECT_EQ(c.shape == kListenerOnly ? 2 : 3, stays->GetComponentCount()) << int(c.shape);
        }
    }
}

// 301 game objects of three objects each fill three records of 256 slots and part of a fourth:
// every object leaves the map at once, the deletion runs bottom up as for a small hierarchy, and
// the deletion thread frees them all.
TEST_F(DestroyTest, AHierarchyBeyondOneRecordLeavesTheMapAtOnceAndIsFreedOnTheDeletionThread)
{
    InitializeBatchDelete();
    ASSERT_TRUE(IsBatchDeleteRunning());
    DestroyRecorder::testThread = Thread::GetCurrentThreadID();
    DestroyRecorder::deletedElsewhere = 0;
    GameObject& root = Node("root");
    std::vector<int> ids = {root.GetInstanceID()};
    std::vector<std::string> deletions;
    for (int i = 0; i < 300; ++i)
    {
        const std::string name = "n" + std::to_string(i);
        GameObject& child = Node(name.c_str(), &root);
        ids.push_back(child.GetInstanceID());
        for (const char* part : {".transform", ".recorder", ""})
            deletions.push_back("delete " + name + part);
    }
    for (const char* part : {".transform", ".recorder", ""})
        deletions.push_back(std::string("delete root") + part);
    root.ActivateAwakeRecursively(Tolva::kNormalDeactivate);
    Log().clear();

    DestroyObjectHighLevel(&root);
    EXPECT_TRUE(std::none_of(ids.begin(), ids.end(), Alive));
    EXPECT_EQ(deletions, LogWith("delete"));
    CleanupBatchDelete(); // the thread has freed every committed record once it stops
    EXPECT_EQ(301, DestroyRecorder::deletedElsewhere.load());
    EXPECT_TRUE(Errors().empty());
}

// Loading threads enter objects in the map and look them up under the object-creation lock while
// the main thread makes and destroys game objects with a transform alone, their memory freed on the
// deletion thread: each loader finds every object it entered, and none of the destroyed is left.
TEST_F(DestroyTest, GameObjectsWithATransformAloneLeaveTheMapUnderTheCreationLockWhileFilesLoad)
{
    SetObjectMemoryStatistics(nullptr); // the recording fake is not thread-safe
    InitializeBatchDelete();
    ASSERT_TRUE(IsBatchDeleteRunning());
    const int kThreads = 2;
    const int kPerThread = 300;
    std::atomic<int> found{0};
    std::vector<std::thread> loaders;
    for (int t = 0; t < kThreads; ++t)
    {
        loaders.emplace_back([t, &found] {
            for (int i = 0; i < kPerThread; ++i)
            {
                const int instanceID = 2 + 2 * (t * kPerThread + i);
                Object* object = Object::Produce(28, instanceID, kMemBaseObject, kObjectCreateFromLoadingThread);
                Object::RegisterInstanceID(object);
                if (Object::IDToPointerThreadSafe(instanceID) == object)
                    ++found;
            }
        });
    }
    std::vector<int> destroyedIDs;
    for (int i = 0; i < kThreads * kPerThread; ++i)
    {
        GameObject& go = BareNode("n");
        destroyedIDs.push_back(go.GetInstanceID());
        destroyedIDs.push_back(go.QueryComponentTransform()->GetInstanceID());
        DestroyObjectHighLevel(&go);
    }
    for (std::thread& loader : loaders)
        loader.join();
    CleanupBatchDelete();

    EXPECT_EQ(kThreads * kPerThread, found.load());
    EXPECT_TRUE(std::none_of(destroyedIDs.begin(), destroyedIDs.end(), Alive));
    for (int instanceID = 2; instanceID < 2 + 2 * kThreads * kPerThread; instanceID += 2)
    {
        Object* loaded = Object::IDToPointer(instanceID);
        EXPECT_NE(nullptr, loaded) << instanceID;
        DestroySingleObject(loaded);
    }
}

TEST_F(DestroyTest, NullNothingAndOtherObjectsAtOnceButAssetBundlesAreRefused)
{
    DestroyObjectHighLevel(nullptr);
    ObjectTests::Texture2D& texture = Make<ObjectTests::Texture2D>();
    const int textureID = texture.GetInstanceID();
    DestroyObjectHighLevel(&texture);
    EXPECT_FALSE(Alive(textureID));

    AssetBundle& bundle = Make<AssetBundle>();
    DestroyObjectHighLevel(&bundle);
    EXPECT_TRUE(Alive(bundle.GetInstanceID()));
    EXPECT_EQ(std::vector<std::string>{"Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an AssetBundle."},
              Errors());
}

TEST_F(DestroyTest, DestroyingAGameObjectAgainWhileItIsDestroyedIsRefused)
{
    GameObject& go = Node("twice");
    const int id = go.GetInstanceID();
    DestroyRecorder::onWillDestroy = [](DestroyRecorder& recorder) { DestroyObjectHighLevel(&recorder.GetGameObject()); };
    DestroyObjectHighLevel(&go);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(std::vector<std::string>{"Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy."},
              Errors());
}

TEST_F(DestroyTest, TheImmediateDestructionSwitchRefusesUnlessLiftedForAForcedDestruction)
{
    GameObject& go = Node("hinge");
    Rigidbody& body = Add<Rigidbody>(go);
    Add<HingeJoint>(go);
    SetDisableImmediateDestruction(true);
    DestroyObjectHighLevel(&go);
    DestroyObjectHighLevel(&body);
    EXPECT_TRUE(Alive(go.GetInstanceID()));
    EXPECT_TRUE(Alive(body.GetInstanceID()));
    EXPECT_EQ((std::vector<std::string>{
                  "Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.",
                  "Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead."}),
              Errors());

    SetDisableImmediateDestruction(false);
    DestroyObjectHighLevel(&body);      // the joint depends on it
    EXPECT_TRUE(Alive(body.GetInstanceID()));
    EXPECT_EQ(TolvaStr("Can't remove Rigidbody because HingeJoint depends on it"), TolvaStr(Errors().back().c_str()));
    const int bodyID = body.GetInstanceID();
    DestroyObjectHighLevel(&body, true);
    EXPECT_FALSE(Alive(bodyID));
    EXPECT_EQ(3, go.GetComponentCount());
}

TEST_F(DestroyTest, TransformsAreRefusedAndRectTransformsEvenWhenForced)
{
    GameObject& go = Node("plain");
    DestroyObjectHighLevel(go.QueryComponentTransform());
    EXPECT_EQ(std::vector<std::string>{"Can't destroy Transform component of 'plain'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the transform component is not allowed."},
              Errors());

    GameObject& ui = MakeGameObject("ui");
    RectTransform& rect = Add<RectTransform>(ui);
    DestroyObjectHighLevel(&rect, true);
    EXPECT_TRUE(Alive(rect.GetInstanceID()));
    EXPECT_EQ(TolvaStr("Can't destroy RectTransform component of 'ui'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the RectTransform component is not allowed."),
              TolvaStr(Errors().back().c_str()));
}

TEST_F(DestroyTest, AComponentDestroyingItselfWhileItsGameObjectDeactivatesIsRefused)
{
    GameObject& go = Node("owner");
    MessageRecorder& recorder = Add<MessageRecorder>(go);
    go.ActivateAwakeRecursively(Tolva::kNormalDeactivate);
    MessageRecorder::onDeactivate = [](MessageRecorder& self) { DestroyObjectHighLevel(&self); };
    go.Deactivate(Tolva::kNormalDeactivate);
    EXPECT_TRUE(Alive(recorder.GetInstanceID()));
    EXPECT_EQ(std::vector<std::string>{"Cannot destroy Component while GameObject is being activated or deactivated."}, Errors());
}

TEST_F(DestroyTest, AComponentIsDeactivatedToldDetachedAndDestroyed)
{
    GameObject& go = Node("owner");
    DestroyRecorder& extra = Add<DestroyRecorder>(go);
    go.ActivateAwakeRecursively(Tolva::kNormalDeactivate);
    Names()[extra.GetInstanceID()] = "extra";
    Log().clear();
    DestroyObjectHighLevel(&extra);
    EXPECT_EQ((std::vector<std::string>{"will owner", "delete extra"}), Log());
    EXPECT_EQ(2, go.GetComponentCount());

    DestroyRecorder& loose = Make<DestroyRecorder>();
    const int looseID = loose.GetInstanceID();
    DestroyObjectHighLevel(&loose);     // no game object: told and destroyed
    EXPECT_FALSE(Alive(looseID));
}

TEST_F(DestroyTest, PersistentObjectsLeaveTheirFilesMarkedDestroyed)
{
    GameObject& go = Node("stored");
    PersistentManager::SetPersistent(go, true);
    PersistentManager::SetPersistent(*go.QueryComponentTransform(), true);
    const int goID = go.GetInstanceID();
    const int transformID = go.QueryComponentTransform()->GetInstanceID();
    DestroyObjectHighLevel(&go);
    EXPECT_EQ((std::vector<std::pair<int, UnpersistMode>>{{transformID, kUnpersistAndMarkDestroyed}, {goID, kUnpersistAndMarkDestroyed}}),
              persistent.unpersisted);
}

TEST_F(DestroyTest, AGameObjectBeingActivatedSurvivesItsParentAsARootOfTheActiveScene)
{
    TolvaScene scene(-2, "", "", TolvaGUID(), -1);
    scene.m_LoadingState = TolvaScene::kLoaded;
    SetActiveScene(&scene);
    GameObject& parent = Node("parent");
    GameObject& child = Node("child", &parent);
    Node("grandchild", &child);
    MessageRecorder& recorder = Add<MessageRecorder>(child);
    parent.ActivateAwakeRecursively(Tolva::kNormalDeactivate);
    static int sParentID;
    sParentID = parent.GetInstanceID();
    MessageRecorder::onDeactivate = [](MessageRecorder&) {
        MessageRecorder::onDeactivate = nullptr;
        DestroyObjectHighLevel(Object::IDToPointer(sParentID));
    };
    child.Deactivate(Tolva::kNormalDeactivate);     // its recorder destroys the parent meanwhile

    EXPECT_FALSE(Alive(sParentID));
    ASSERT_TRUE(Alive(child.GetInstanceID()));
    EXPECT_TRUE(Alive(recorder.GetInstanceID()));
    Transform& kept = *child.QueryComponentTransform();
    EXPECT_EQ(nullptr, kept.GetParent());
    EXPECT_EQ(&scene, kept.GetScene());
    EXPECT_EQ(1, kept.GetChildrenCount());
    EXPECT_EQ(1u, scene.GetRootCount());
    const std::vector<std::string> errors = Errors();
    EXPECT_EQ(1, std::count(errors.begin(), errors.end(), "Cannot destroy GameObject while it is being activated or deactivated."));
    RemoveRootTransformFromScene(kept);
}

TEST_F(DestroyTest, DestroyingAfterADelayFollowsTheEngineRules)
{
    DelayedCallManager& manager = Make<DelayedCallManager>();
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, &manager);
    GetGameClock().BeginFrame(0.0, 1);
    GameObject& parent = Node("parent");
    GameObject& child = Node("child", &parent);
    const int childID = child.GetInstanceID();
    DestroyObjectDelayed(parent.QueryComponentTransform(), 0.0f);
    DestroyObjectDelayed(&parent, 0.0f);
    manager.Update(kDelayedCallPerFrame);
    EXPECT_FALSE(Alive(childID));
    ASSERT_EQ(1u, Errors().size());
    EXPECT_NE(std::string::npos, Errors()[0].find("Can't destroy Transform component of 'parent'"));
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, nullptr);
}
}
}
