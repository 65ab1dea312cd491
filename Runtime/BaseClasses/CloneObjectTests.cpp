/*
 * Exercises cloning on small scenes built by the CloneTest fixture and checks the copies'
 * structure, names, references, placement and wake-up. Wake-ups are observed through the shared
 * Log(), to which Linker adds an entry with its name, wake mode and world x position. Tests that
 * read the log clear it after building the source where set-up entries would get in the way.
 * Copies are handed to the fixture's clean-up through TrackClone, since CloneObject creates them
 * outside the fixture's own helpers.
 */
#include "Runtime/BaseClasses/CloneObject.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/TestFixtures/SceneTestSupport.h"
#include "Runtime/BaseClasses/TolvaScene.h"

#include <functional>

namespace SceneTests
{
namespace
{
using Tolva::Component;
using Tolva::GameObject;

// A component with references and a value; records its wake-up with its place in the world.
class Linker : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(Linker, Tolva::Component, 313, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()
    Linker(MemLabelId label, ObjectCreationMode mode) : Tolva::Component(label, mode) {}

    // Logs, for example, "Root(Clone) linker awake 4 at 5". The name and the position are read at
    // the moment of waking, so the entry proves that renaming and placement were already done.
    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
        std::string entry = std::string(GetName()) + " linker awake " + std::to_string(int(mode));
        // The cast cuts off the fraction, so positions used with this log should be whole numbers.
        // Without a transform the entry ends after the mode.
        if (transform != nullptr)
            entry += " at " + std::to_string(int(transform->GetPosition().x));
        Log().push_back(entry);
    }

    // The same function serves writing the source, reading into the copy and remapping the copy's
    // references. A field left out here would be neither copied nor redirected.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(inside, "inside");
        transfer.Transfer(asset, "asset");
        transfer.Transfer(outside, "outside");
        transfer.Transfer(value, "value");
    }

    // One reference for each case of the remapping: an object within the copied hierarchy, an
    // asset, and a scene object beyond the hierarchy. The first must change in a copy and the
    // other two must not.
    PPtr<Object> inside;
    PPtr<Object> asset;
    PPtr<Object> outside;
    int32_t value = 0;

protected:
    // Protected, so a Linker cannot live on the stack or be deleted directly from a test; it has
    // to be destroyed through the object system.
    ~Linker() override {}
};
}
}
TOLVA_IMPLEMENT_OBJECT_SERIALIZE(SceneTests::Linker)

namespace SceneTests
{
namespace
{
class CloneTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The class registry outlives a single test, so Linker is registered only by the first
        // test that finds it missing. The classes are initialized again after that, before any
        // Linker is made.
        if (Object::ClassIDToRTTI(Linker::GetClassIDStatic()) == nullptr)
        {
            Linker::RegisterClassA();
            Object::InitializeAllClasses();
        }
    }

    // An active game object with a transform, under parent when given, at a local x position.
    GameObject& Node(const char* name, GameObject* parent = nullptr, float x = 0.0f)
    {
        GameObject& go = MakeGameObject(name);
        Transform& transform = Add<Transform>(go);
        // Attached before the local position is set, so x is an offset from the parent. A1 in
        // Tree, for example, ends up at world x 5 + 1 + 2 = 8.
        if (parent != nullptr)
            transform.SetParent(parent->QueryComponentTransform(), Transform::kKeepLocalTransform);
        transform.SetLocalPosition(Vector3f(x, 0.0f, 0.0f));
        return go;
    }
    // Root(transform, linker) with children A (with its own child A1) and B.
    GameObject& Tree()
    {
        // The offsets differ from node to node, so a copy that mixed up its children or took world
        // values for local ones would show it.
        GameObject& root = Node("Root", nullptr, 5.0f);
        Add<Linker>(root);
        GameObject& a = Node("A", &root, 1.0f);
        Add<MessageRecorder>(a);
        Node("A1", &a, 2.0f);
        Node("B", &root, 3.0f);
        return root;
    }
    // Hands every object of a copied hierarchy (or a copied object) to the fixture's clean-up.
    void TrackClone(Object* clone)
    {
        // A failed assertion leaves only this helper, not the test that called it, which is why
        // tests that go on to dereference the clone assert it again themselves.
        ASSERT_NE(nullptr, clone);
        GameObject* go = clone->GetClassID() == GameObject::GetClassIDStatic() ? static_cast<GameObject*>(clone) : nullptr;
        // A cloned component stands for its whole game object, so tracking starts from there.
        if (go == nullptr && clone->IsDerivedFrom(Component::GetClassIDStatic()))
            go = static_cast<Component*>(clone)->GetGameObjectPtr();
        if (go == nullptr)
        {
            Keep(clone);
            return;
        }
        // A std::function, because the lambda has to call itself by name. Capturing by reference
        // is fine, as it is not used after this function returns.
        std::function<void(GameObject&)> keep = [&](GameObject& node) {
            Keep(&node);
            for (int i = 0; i < node.GetComponentCount(); ++i)
                Keep(node.GetComponentPtrAtIndex(i));
            if (Transform* transform = node.QueryComponentTransform())
            {
                for (int i = 0; i < transform->GetChildrenCount(); ++i)
                    keep(transform->GetChild(i).GetGameObject());
            }
        };
        keep(*go);
    }
    // Lists the hierarchy in pre-order as paths. Each level puts its own name in front of what its
    // children return, so "A1" becomes "A/A1" and then "Root(Clone)/A/A1". Comparing the list
    // checks names, nesting and sibling order at once.
    static std::vector<std::string> Names(Transform& transform)
    {
        std::vector<std::string> names{transform.GetGameObject().GetName()};
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
        {
            for (const std::string& name : Names(transform.GetChild(i)))
                names.push_back(std::string(transform.GetGameObject().GetName()) + "/" + name);
        }
        return names;
    }
    // Takes a game object or a component only: anything else, such as a material, would be cast to
    // the wrong type.
    static GameObject& GameObjectOf(Object& clone)
    {
        return clone.GetClassID() == GameObject::GetClassIDStatic() ? static_cast<GameObject&>(clone)
                                                                     : static_cast<Component&>(clone).GetGameObject();
    }
};

TEST_F(CloneTest, CloningAGameObjectOrAnyOfItsComponentsCopiesTheWholeHierarchy)
{
    GameObject& root = Tree();
    struct Case
    {
        const char* name;
        Object* source;
    };
    // Three ways into the same hierarchy. The copied tree must be the same for each, and only the
    // class of the returned object differs.
    const Case cases[] = {
        {"game object", &root},
        {"transform", root.QueryComponentTransform()},
        {"linker", root.QueryComponent<Linker>()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Object* clone = CloneObject(*c.source);
        TrackClone(clone);
        ASSERT_NE(nullptr, clone);
        EXPECT_NE(c.source, clone);
        EXPECT_EQ(c.source->GetClassID(), clone->GetClassID());
        GameObject& copy = GameObjectOf(*clone);
        EXPECT_STREQ("Root(Clone)", copy.GetName());
        ASSERT_EQ(root.GetComponentCount(), copy.GetComponentCount());
        for (int i = 0; i < root.GetComponentCount(); ++i)
        {
            // Component order is part of the contract: index i in the copy must hold the same
            // class as index i in the source.
            EXPECT_EQ(root.GetComponentClassIDAtIndex(i), copy.GetComponentClassIDAtIndex(i));
            EXPECT_NE(&root.GetComponentAtIndex(i), &copy.GetComponentAtIndex(i));
            // Production sets the owner by hand, so the link back from the component is checked
            // apart from the list.
            EXPECT_EQ(&copy, copy.GetComponentAtIndex(i).GetGameObjectPtr());
        }
        Transform& transform = *copy.QueryComponentTransform();
        EXPECT_EQ((std::vector<std::string>{"Root(Clone)", "Root(Clone)/A", "Root(Clone)/A/A1", "Root(Clone)/B"}), Names(transform));
        // The names above were gathered downwards through the child lists; this checks the parent
        // pointers, which are written separately.
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
            EXPECT_EQ(&transform, transform.GetChild(i).GetParent());
        // Local x of A1 and then of B, as given in Tree.
        EXPECT_EQ(2.0f, transform.GetChild(0).GetChild(0).GetLocalPosition().x);
        EXPECT_EQ(3.0f, transform.GetChild(1).GetLocalPosition().x);
        // The source's hierarchy is untouched.
        EXPECT_EQ(2, root.QueryComponentTransform()->GetChildrenCount());
    }
}

// An entry whose component never loaded (its class cannot be produced) stays null when nothing
// repaired the list: cloning leaves it out and destroying passes over it.
TEST_F(CloneTest, ANullComponentEntryIsLeftOutOfTheCopyAndPassedOverWhenDestroyed)
{
    // Places the null entry before, between and after the two real components.
    const int kPositions[] = {0, 1, 2};
    for (const int position : kPositions)
    {
        SCOPED_TRACE(position);
        GameObject& holder = MakeGameObject("Holder");
        Add<Transform>(holder);
        Add<MessageRecorder>(holder);
        GameObject::Container& components = holder.GetComponentContainerInternal();
        // Inserted straight into the container, which leaves a class ID with no component behind
        // it.
        components.insert(components.begin() + position, Tolva::ComponentPair{250, nullptr});
        // Kept now, because the holder can no longer be asked for its ID once it is destroyed.
        const int holderID = holder.GetInstanceID();

        Object* clone = CloneObject(holder);
        TrackClone(clone);
        ASSERT_NE(nullptr, clone);
        GameObject& copy = GameObjectOf(*clone);
        // Three entries in the source give two in the copy. The gap closes, so the transform and
        // the recorder sit at 0 and 1 wherever the null entry was.
        ASSERT_EQ(2, copy.GetComponentCount());
        EXPECT_EQ(Transform::GetClassIDStatic(), copy.GetComponentClassIDAtIndex(0));
        EXPECT_EQ(MessageRecorder::GetClassIDStatic(), copy.GetComponentClassIDAtIndex(1));
        for (int i = 0; i < copy.GetComponentCount(); ++i)
            EXPECT_EQ(&copy, copy.GetComponentAtIndex(i).GetGameObjectPtr());

        DestroyObjectHighLevel(&holder);
        EXPECT_EQ(nullptr, Object::IDToPointer(holderID));
    }
}

// The source child is at local x 4 under a parent at 10, so its world x is 14. The copy has no
// parent and keeps the local value, which makes its world x 4. Position is not preserved in world
// space.
TEST_F(CloneTest, ACopiedChildIsARootWithTheSourcesLocalValues)
{
    GameObject& parent = Node("Parent", nullptr, 10.0f);
    GameObject& child = Node("Child", &parent, 4.0f);
    Node("Sibling", &parent, 6.0f);
    Node("Grandchild", &child, 1.0f);
    child.QueryComponentTransform()->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    Object* clone = CloneObject(child);
    TrackClone(clone);
    Transform& transform = *GameObjectOf(*clone).QueryComponentTransform();
    EXPECT_TRUE(transform.IsSceneRoot());
    EXPECT_EQ(4.0f, transform.GetLocalPosition().x);
    EXPECT_EQ(4.0f, transform.GetPosition().x);
    EXPECT_EQ(2.0f, transform.GetLocalScale().y);
    EXPECT_EQ((std::vector<std::string>{"Child(Clone)", "Child(Clone)/Grandchild"}), Names(transform));
    // Child and Sibling only: the copy was not added next to its source.
    EXPECT_EQ(2, parent.QueryComponentTransform()->GetChildrenCount());
}

TEST_F(CloneTest, ReferencesInsideTheCopiedSetNameTheCopiesAndOthersAreKept)
{
    Material& material = Make<Material>();
    GameObject& outsideParent = Node("Outside");
    GameObject& root = Tree();
    // Gives the cloned root a parent that is not copied, so that linker.outside refers to an
    // object above the copied set.
    root.QueryComponentTransform()->SetParent(outsideParent.QueryComponentTransform(), Transform::kKeepLocalTransform);
    Linker& linker = *root.QueryComponent<Linker>();
    Transform& a1 = root.QueryComponentTransform()->GetChild(0).GetChild(0);
    linker.inside = &a1;
    linker.asset = &material;
    linker.outside = outsideParent.QueryComponentTransform();
    linker.value = 42;

    // The cast holds because cloning a component returns the copy of that same component.
    Linker* copy = static_cast<Linker*>(CloneObject(linker));
    TrackClone(copy);
    ASSERT_NE(nullptr, copy);
    // Reached through the copied hierarchy rather than through the reference, so the two can be
    // compared independently.
    Transform& copyA1 = copy->GetGameObject().QueryComponentTransform()->GetChild(0).GetChild(0);
    EXPECT_EQ(copyA1.GetInstanceID(), copy->inside.GetInstanceID());
    EXPECT_NE(a1.GetInstanceID(), copy->inside.GetInstanceID());
    EXPECT_EQ(material.GetInstanceID(), copy->asset.GetInstanceID());
    EXPECT_EQ(outsideParent.QueryComponentTransform()->GetInstanceID(), copy->outside.GetInstanceID());
    EXPECT_EQ(42, copy->value);
    // The source still names its own objects.
    EXPECT_EQ(a1.GetInstanceID(), linker.inside.GetInstanceID());
}

TEST_F(CloneTest, AnAssetIsCopiedAloneAndEachCloneAddsTheSuffixOnce)
{
    Material& material = Make<Material>();
    material.SetName("Stone");
    dynamic_array<int> before(kMemTempAlloc);
    // Counts the materials beforehand, to show later that each clone of an asset adds one object
    // and nothing more.
    Object::FindInstanceIDsOfType(Material::GetClassIDStatic(), before);
    Object* first = CloneObject(material);
    TrackClone(first);
    // Cloning a clone appends to the name it already has, so the suffix builds up instead of being
    // recognised and kept single.
    Object* second = CloneObject(*first);
    TrackClone(second);
    EXPECT_STREQ("Stone(Clone)", first->GetName());
    EXPECT_STREQ("Stone(Clone)(Clone)", second->GetName());
    EXPECT_STREQ("Stone", material.GetName());
    dynamic_array<int> after(kMemTempAlloc);
    Object::FindInstanceIDsOfType(Material::GetClassIDStatic(), after);
    EXPECT_EQ(before.size() + 2, after.size());
    // The whole list is compared, so a second wake-up would fail the test as surely as a missing
    // one.
    EXPECT_EQ((std::vector<std::string>{"awake " + std::to_string(first->GetInstanceID()) + " 4"}),
              LogWith(("awake " + std::to_string(first->GetInstanceID())).c_str()));
}

TEST_F(CloneTest, CopiesAreWokenOnceAsMadeFromCodeWithHideFlagsCleared)
{
    GameObject& root = Tree();
    Rigidbody& body = Add<Rigidbody>(root);
    // Set after the components were added. The flag reaches them as well, which the check on body
    // at the end depends on.
    root.SetHideFlags(1);
    Log().clear();
    GameObject* copy = static_cast<GameObject*>(CloneObject(root));
    TrackClone(copy);
    Component& bodyCopy = *copy->QueryComponent<Rigidbody>();
    EXPECT_EQ((std::vector<std::string>{"awake " + std::to_string(bodyCopy.GetInstanceID()) + " 4"}),
              LogWith(("awake " + std::to_string(bodyCopy.GetInstanceID())).c_str()));
    // The copy keeps the root's x of 5, as no position was passed.
    EXPECT_EQ((std::vector<std::string>{"Root(Clone) linker awake 4 at 5"}), LogWith("linker awake"));
    // From the recorder on the copied child. Only the top of the hierarchy takes the suffix, so
    // the name is still plain "A".
    EXPECT_EQ((std::vector<std::string>{"A awake 4"}), LogWith("A awake"));
    EXPECT_EQ(0, copy->GetHideFlags());
    for (int i = 0; i < copy->GetComponentCount(); ++i)
        EXPECT_EQ(0, copy->GetComponentAtIndex(i).GetHideFlags());
    // The flags are cleared on the copies alone; the source keeps its own.
    EXPECT_EQ(1, body.GetHideFlags());
    EXPECT_TRUE(copy->IsActive());
    EXPECT_TRUE(copy->IsActiveGONodeLinked());
}

TEST_F(CloneTest, APlacedCopyIsInPlaceBeforeItsCopiesWake)
{
    GameObject& root = Tree();
    // A turn of 90 degrees about y: half the angle is 45 degrees, whose sine and cosine are both
    // 0.70710678, giving y and w.
    const Quaternionf quarterTurn(0.0f, 0.70710678f, 0.0f, 0.70710678f);
    Log().clear();
    // Cloned through its linker, yet the position and rotation must land on the transform of the
    // copied game object.
    Object* clone = CloneObject(*root.QueryComponent<Linker>(), Vector3f(9.0f, 0.0f, 0.0f), quarterTurn);
    TrackClone(clone);
    ASSERT_NE(nullptr, clone);
    Transform& transform = *GameObjectOf(*clone).QueryComponentTransform();
    // The source stands at 5, so "at 9" can only be logged if the copy was placed before it woke.
    EXPECT_EQ((std::vector<std::string>{"Root(Clone) linker awake 4 at 9"}), LogWith("linker awake"));
    EXPECT_NEAR(9.0f, transform.GetPosition().x, 1e-5f);
    EXPECT_NEAR(quarterTurn.y, transform.GetRotation().y, 1e-5f);
    EXPECT_NEAR(quarterTurn.w, transform.GetRotation().w, 1e-5f);
    EXPECT_STREQ("Root(Clone)", GameObjectOf(*clone).GetName());
}

TEST_F(CloneTest, ARectTransformAtTheTopIsCopiedThroughItsStoredData)
{
    GameObject& go = MakeGameObject("Panel");
    RectTransform& rect = Add<RectTransform>(go);
    // Anchors and size are not covered by the plain copying of position, rotation and scale, so
    // they reach the copy only through the written and re-read data.
    rect.SetAnchorMin(Vector2f(0.25f, 0.5f));
    rect.SetSizeDelta(Vector2f(30.0f, 40.0f));
    Object* clone = CloneObject(go, Vector3f(2.0f, 3.0f, 0.0f), Quaternionf::identity());
    TrackClone(clone);
    RectTransform* copy = static_cast<RectTransform*>(GameObjectOf(*clone).QueryComponentTransform());
    // Confirms the class before any RectTransform member is read through the cast pointer.
    ASSERT_EQ(RectTransform::GetClassIDStatic(), copy->GetClassID());
    EXPECT_EQ(0.25f, copy->GetAnchorMin().x);
    EXPECT_EQ(40.0f, copy->GetSizeDelta().y);
    // The position asked for must hold although the anchors are off centre and the rectangle was
    // woken once before being placed.
    EXPECT_NEAR(2.0f, copy->GetPosition().x, 1e-5f);
    EXPECT_NEAR(3.0f, copy->GetPosition().y, 1e-5f);
}

TEST_F(CloneTest, BehavioursJoinTheirManagersOnlyWhenEnabledAndActiveInTheCopy)
{
    struct Case
    {
        const char* name;
        bool enabled;
        bool selfActive;
        bool parentActive;
        bool joins;
        bool copyActive;
    };
    // The copy becomes a root, so an inactive parent of the source no longer counts. In the last
    // case the source is inactive in its scene, but its copy is active and joins. Across the cases
    // copyActive equals selfActive, and joins needs enabled as well.
    const Case cases[] = {
        {"enabled and active", true, true, true, true, true},
        {"disabled", false, true, true, false, true},
        {"inactive source", true, false, true, false, false},
        {"inactive only through its parent", true, true, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& parent = Node("Parent");
        GameObject& go = Node("Actor", &parent);
        TestBehaviour& behaviour = Add<TestBehaviour>(go);
        behaviour.label = "behaviour";
        behaviour.SetEnabled(c.enabled);
        go.SetSelfActive(c.selfActive);
        parent.SetSelfActive(c.parentActive);
        // The source may have joined its manager during set-up; clearing here leaves only entries
        // made by the clone to be counted.
        Log().clear();
        GameObject* copy = static_cast<GameObject*>(CloneObject(go));
        TrackClone(copy);
        TestBehaviour& behaviourCopy = *copy->QueryComponent<TestBehaviour>();
        EXPECT_EQ(c.enabled, behaviourCopy.GetEnabled());
        EXPECT_EQ(c.joins, behaviourCopy.IsAddedToManager());
        EXPECT_EQ(c.copyActive, copy->IsActive());
        EXPECT_EQ(c.joins ? 1u : 0u, LogWith("add ").size());  // the copy has no label of its own
        behaviourCopy.Deactivate(Tolva::kWillDestroySingleComponentDeactivate);
        behaviour.Deactivate(Tolva::kWillDestroySingleComponentDeactivate);
    }
}

TEST_F(CloneTest, WakingPassesOverCopiesDestroyedBeforehand)
{
    GameObject& root = Tree();
    CloneRemapTable table;
    // The copies exist and are placed but still asleep, which is the state in which a caller may
    // change them.
    Object* clone = InstantiateObject(root, Vector3f(1.0f, 0.0f, 0.0f), Quaternionf::identity(), table);
    ASSERT_NE(nullptr, clone);
    GameObject& copy = GameObjectOf(*clone);
    Linker* linkerCopy = copy.QueryComponent<Linker>();
    ASSERT_NE(nullptr, linkerCopy);
    // The table comes back already sorted, so FindClone can be used on it at once.
    EXPECT_EQ(linkerCopy->GetInstanceID(), table.FindClone(root.QueryComponent<Linker>()->GetInstanceID()));
    // The caller's own set-up between production and waking removes one copy.
    DestroyObjectHighLevel(linkerCopy);
    ASSERT_EQ(nullptr, copy.QueryComponent<Linker>());
    Log().clear();
    // The pair of the destroyed linker is still in the table. Its ID no longer leads to an object,
    // so the entry is skipped and the others wake normally.
    AwakeClonedObjects(table);
    TrackClone(clone);
    EXPECT_TRUE(LogWith("linker awake").empty());
    EXPECT_EQ((std::vector<std::string>{"A awake 4"}), LogWith("A awake"));
    EXPECT_TRUE(copy.IsActive());
}

// Needs no scene, because the table and the functor work on bare numbers.
TEST(CloneRemapTable, LooksUpCopiesBySourceAfterSorting)
{
    CloneRemapTable table;
    // Added out of order and with a negative source ID, so an unsorted table or an unsigned
    // comparison would show up in the order checked below.
    for (const auto& pair : {std::pair<int, int>{30, -2}, {-8, -4}, {12, -6}, {4, -10}})
        table.Add(pair.first, pair.second);
    table.Sort();
    std::vector<int> sources;
    for (const CloneRemapTable::Pair& pair : table)
        sources.push_back(pair.sourceID);
    EXPECT_EQ((std::vector<int>{-8, 4, 12, 30}), sources);
    CloneRemapFunctor functor(table);
    // The first four are in the table. The rest are absent and must come back unchanged: 5 and 0
    // fall between entries, 31 lies past the last and -9 before the first.
    const std::pair<int, int> lookups[] = {{12, -6}, {-8, -4}, {30, -2}, {4, -10}, {5, 5}, {0, 0}, {31, 31}, {-9, -9}};
    for (const auto& lookup : lookups)
        EXPECT_EQ(lookup.second, functor.GenerateInstanceID(lookup.first, kNoTransferFlags)) << lookup.first;
}
}
}
