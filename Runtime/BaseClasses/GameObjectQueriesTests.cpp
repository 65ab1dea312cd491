/*
 * Exercises the game object queries on small scenes built by the fixture. Its helpers make nodes
 * with transforms, link tagged game objects into the active lists and attach cameras, since a tag
 * search sees only what has been linked. Component results are compared as "owner:class" strings,
 * which check order and owner at once. Two stand-alone classes supply what the queries need: a
 * camera of class 20 and an object that logs its reset calls.
 */
#include "Runtime/BaseClasses/GameObjectQueries.h"

#include "Runtime/BaseClasses/TestFixtures/SceneTestSupport.h"

namespace SceneTests
{
namespace
{
using Tolva::Component;
using Tolva::GameObject;

// A camera as far as the queries know one: a behaviour of class 20.
class Camera : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(Camera, Tolva::Behaviour, 20, kObjectClassSealed)
    Camera(MemLabelId label, ObjectCreationMode mode) : Tolva::Behaviour(label, mode) {}
    // Enabling a camera calls into the manager hooks; they do nothing here because the query reads
    // only the enabled flag.
    void AddToManager() override {}
    void RemoveFromManager() override {}

protected:
    ~Camera() override {}
};

// Counts its resets in order.
class Resettable : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(Resettable, NamedObject, 314, kObjectClassNoFlags)
    Resettable(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    void Reset() override                           { Log().push_back("Reset"); }
    void SmartReset() override                      { Log().push_back("SmartReset"); }
    // The mode is logged as a number, so a test can check which kind of awake followed the reset.
    void AwakeFromLoad(AwakeFromLoadMode mode) override { Log().push_back("AwakeFromLoad " + std::to_string(int(mode))); }

protected:
    ~Resettable() override {}
};

// Adds scene-building helpers to the shared scene fixture, and registers the one extra class these
// tests create by type.
class GameObjectQueriesTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // SetUp runs before each test but class registration outlives a test, so the class is
        // registered only when the lookup does not find it yet.
        if (Object::ClassIDToRTTI(Resettable::GetClassIDStatic()) == nullptr)
        {
            Resettable::RegisterClassA();
            Object::InitializeAllClasses();
        }
    }
    // Makes a game object with a transform, which the upward, downward and path queries all need.
    // It is not linked into the active lists here; a test that searches by tag does that
    // separately.
    GameObject& Node(const char* name, GameObject* parent = nullptr, bool active = true)
    {
        GameObject& go = MakeGameObject(name, active);
        Transform& transform = Add<Transform>(go);
        if (parent != nullptr)
            transform.SetParent(parent->QueryComponentTransform(), Transform::kKeepLocalTransform);
        return go;
    }
    // An active game object linked into the active lists under the tag.
    GameObject& Tagged(const char* name, uint32_t tag)
    {
        GameObject& go = Node(name);
        // The tag is set before the linking, because it decides which active list the game object
        // enters.
        go.SetTag(tag);
        go.UpdateActiveGONode();
        return go;
    }
    // The registry knows class 20 only by name, so the camera is made and attached by hand.
    Camera& AddCamera(GameObject& go, bool enabled)
    {
        Camera* camera = static_cast<Camera*>(Object::AllocateAndAssignInstanceID(
            ProduceObjectOfClass<Camera>(kMemBaseObject, kObjectCreateDefault)));
        Keep(camera);
        // The camera is attached before it is enabled, so its enabled state is set while it
        // already has a game object.
        go.AddComponentInternal(camera);
        camera->SetEnabled(enabled);
        return *camera;
    }
    // Two components of one class on the same game object give two equal strings, so duplicates
    // are counted as well.
    static std::vector<std::string> Owners(const dynamic_array<Component*>& components)
    {
        std::vector<std::string> owners;
        for (Component* component : components)
            owners.push_back(std::string(component->GetName()) + ":" + component->GetClassNameA());
        return owners;
    }
};

TEST_F(GameObjectQueriesTest, InParentsTheExactClassIsFoundFromTheGameObjectUpward)
{
    GameObject& root = Node("Root");
    Add<BoxCollider>(root);
    Add<Rigidbody>(root);
    GameObject& middle = Node("Middle", &root);
    Add<Rigidbody>(middle);
    GameObject& leaf = Node("Leaf", &middle);
    // Both Middle and Root hold a rigidbody; the nearer one must win. The box collider is only on
    // Root, so that search climbs two levels.
    EXPECT_EQ(middle.QueryComponent<Rigidbody>(), FindComponentInParents(leaf, Rigidbody::GetClassIDStatic()));
    EXPECT_EQ(root.QueryComponent<BoxCollider>(), FindComponentInParents(leaf, BoxCollider::GetClassIDStatic()));
    // A base class never matches: the class must be exactly the one asked for.
    EXPECT_EQ(nullptr, FindComponentInParents(leaf, Collider::GetClassIDStatic()));
    EXPECT_EQ(nullptr, FindComponentInParents(leaf, Animator::GetClassIDStatic()));
    // The rigidbody is on the game object itself, yet without a transform there is nothing to
    // start the climb from.
    GameObject& bare = MakeGameObject("Bare");
    Add<Rigidbody>(bare);
    EXPECT_EQ(nullptr, FindComponentInParents(bare, Rigidbody::GetClassIDStatic()));
}

TEST_F(GameObjectQueriesTest, ComponentsInChildrenAreCollectedDepthFirstWithOrWithoutInactiveOnes)
{
    GameObject& root = Node("Root");
    Add<BoxCollider>(root);
    // A is inactive while A1 below it is active by its own flag. The active-only search must leave
    // out both, which shows that the parents' state counts.
    GameObject& a = Node("A", &root, false);
    Add<BoxCollider>(a);
    GameObject& a1 = Node("A1", &a);
    Add<BoxCollider>(a1);
    GameObject& b = Node("B", &root);
    // The rigidbody checks that other classes are filtered out, and the two colliders that a game
    // object contributes every match and not just its first.
    Add<Rigidbody>(b);
    Add<BoxCollider>(b);
    Add<BoxCollider>(b);
    struct Case
    {
        const char* name;
        int mode;   // 0 of class, 1 in children, 2 recursive active only, 3 recursive with inactive
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"own", 0, {"Root:BoxCollider"}},
        {"in children", 1, {"Root:BoxCollider", "A:BoxCollider", "A1:BoxCollider", "B:BoxCollider", "B:BoxCollider"}},
        {"recursive active", 2, {"Root:BoxCollider", "B:BoxCollider", "B:BoxCollider"}},
        {"recursive with inactive", 3, {"Root:BoxCollider", "A:BoxCollider", "A1:BoxCollider", "B:BoxCollider", "B:BoxCollider"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dynamic_array<Component*> found(kMemTempAlloc);
        const int collider = Collider::GetClassIDStatic();   // derived classes count
        if (c.mode == 0)
            GetComponentsOfClass(root, collider, found);
        else if (c.mode == 1)
            GetComponentsOfClassInChildren(root, collider, found);
        else
            GetComponentsInChildrenRecursive(root, c.mode == 3, collider, found);
        EXPECT_EQ(c.expected, Owners(found));
    }
}

TEST_F(GameObjectQueriesTest, TagSearchesSeeOnlyActiveTaggedGameObjectsInActivationOrder)
{
    // Linked as active but with tag 0, so the search for tag 0 has something it could wrongly
    // return.
    Node("Untagged").UpdateActiveGONode();
    GameObject& first = Tagged("First", 7);
    Tagged("Other", 8);
    GameObject& second = Tagged("Second", 7);
    // Carries the searched tag but is inactive, so updating its node must not bring it into the
    // tagged list.
    GameObject& inactive = Node("Inactive", nullptr, false);
    inactive.SetTag(7);
    inactive.UpdateActiveGONode();
    EXPECT_EQ(&first, FindActiveGameObjectWithTag(7));
    EXPECT_EQ(nullptr, FindActiveGameObjectWithTag(0));
    EXPECT_EQ(nullptr, FindActiveGameObjectWithTag(9));
    dynamic_array<GameObject*> all(kMemTempAlloc);
    // Second is returned after First although a game object with tag 8 was linked between them.
    FindActiveGameObjectsWithTag(7, all);
    EXPECT_EQ((std::vector<GameObject*>{&first, &second}), std::vector<GameObject*>(all.begin(), all.end()));
}

TEST_F(GameObjectQueriesTest, TheMainCameraIsTheFirstEnabledCameraTaggedMainCamera)
{
    EXPECT_EQ(nullptr, FindMainCamera());
    // An enabled camera on an untagged game object, linked first: without the tag it must not be
    // chosen.
    GameObject& untaggedCamera = Node("Plain");
    untaggedCamera.UpdateActiveGONode();
    AddCamera(untaggedCamera, true);
    // Tagged game objects without a camera, then with a disabled one, come before the right
    // answer, so the search has to go past both. The camera added after it shows that the earliest
    // match wins.
    Tagged("NoCamera", kMainCameraTag);
    AddCamera(Tagged("Disabled", kMainCameraTag), false);
    Camera& enabled = AddCamera(Tagged("Enabled", kMainCameraTag), true);
    AddCamera(Tagged("Later", kMainCameraTag), true);
    EXPECT_EQ(&enabled, FindMainCamera());
}

TEST_F(GameObjectQueriesTest, PathsAndDescriptionsNameTheObjectAndItsPlace)
{
    GameObject& root = Node("Root");
    GameObject& middle = Node("Middle", &root);
    GameObject& leaf = Node("Leaf", &middle);
    // A component answers with its game object's name and path, so the collider is described as
    // "Leaf" and placed at "Root/Middle/Leaf".
    Component& collider = Add<BoxCollider>(leaf);
    // A material is neither a game object nor a component: it has a description but no place in
    // the hierarchy, and both path forms stay empty.
    Material& material = Make<Material>();
    material.SetName("Stone");
    GameObject& player = Node("Player");
    struct Case
    {
        Object* object;
        const char* path;
        const char* hierarchy;
        const char* description;
    };
    const Case cases[] = {
        {&collider, "Root/Middle/Leaf", "Scene hierarchy path \"Root/Middle/Leaf\"", "Leaf (TolvaEngine.BoxCollider)"},
        {&root, "Root", "Scene hierarchy path \"Root\"", "Root (TolvaEngine.GameObject)"},
        {player.QueryComponentTransform(), "Player", "Scene hierarchy path \"Player\"", "Player (TolvaEngine.Transform)"},
        {&material, "", "", "Stone (TolvaEngine.Material)"},
        {nullptr, "", "", "null"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        EXPECT_STREQ(c.path, GetGameObjectPath(c.object).c_str());
        EXPECT_STREQ(c.hierarchy, GetSceneHierarchyPathDescription(c.object).c_str());
        EXPECT_STREQ(c.description, GetObjectDescription(c.object).c_str());
    }
}

TEST_F(GameObjectQueriesTest, SmartResetResetsThenWakesAsAfterAReset)
{
    Resettable& object = Make<Resettable>();
    // Making the object may already have logged an awake; only the calls of the reset are to be
    // compared.
    Log().clear();
    SmartResetObject(object);
    EXPECT_EQ((std::vector<std::string>{"Reset", "SmartReset", "AwakeFromLoad 0"}), Log());
}
}
}
