/*
 * Puts the rules for adding, removing, destroying and creating components through real game
 * objects and compares class ID lists, message texts and callback logs with exact expected values.
 * Managed code is replaced by an in-memory fake: a class is a plain record whose address travels
 * as a MonoClass pointer, and a map ties it to its script asset. The fixture installs that fake
 * after the base set-up and takes it out again before the base tear-down. Objects that the engine
 * code makes on its own have to be handed to Keep, which the fixture's helpers do while they read
 * results. Most tests run a table of cases, where an empty or null message means that the addition
 * must succeed.
 */
#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/BaseClasses/ComponentScriptingInterface.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/TestFixtures/SceneTestSupport.h"
#include "Runtime/Profiler/MemoryProfiler.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace SceneTests
{
namespace
{
using Tolva::Component;
using Tolva::GameObject;

// Managed classes as plain records; a MonoClass* is a pointer to one.
struct FakeClass
{
    // Takes only what identifies the class; a test fills in the required classes, the
    // single-instance class and the script type afterwards. The base is borrowed, so its record
    // must outlive this one's use.
    FakeClass(const char* name_, const char* nameSpace_, FakeClass* base_) : name(name_), nameSpace(nameSpace_), base(base_) {}

    std::string name;
    std::string nameSpace;
    // Null at the root. The ancestry walks in the fake stop there, so a chain must not loop back
    // on itself.
    FakeClass* base;
    // Read afresh on each query, so a test may change it between two additions. 0 lets the script
    // be added; the other codes tried below each lead to a refusal.
    int scriptType = 0;                     // of its script asset
    // In the order in which they are to be added. A null entry is allowed and is passed on as
    // null.
    std::vector<FakeClass*> required;
    // Nothing searches the base chain for it, so a derived record has to be given the same pointer
    // by hand.
    FakeClass* single = nullptr;            // the single-instance class of its ancestry
};

// MonoClass is only declared, not defined, here, so the pointer serves as an opaque handle.
// Casting there and back gives the same record, and identity is therefore the record's address,
// not its name.
MonoClass* Class(FakeClass& klass) { return reinterpret_cast<MonoClass*>(&klass); }
FakeClass* Fake(MonoClass* klass)  { return reinterpret_cast<FakeClass*>(klass); }

// Answers the engine's questions about managed classes from the maps below. Set-up, script
// creation and driven-property messages are written to calls; plain queries are not, so a test can
// compare the whole list without counting lookups.
class FakeComponentScripting : public ComponentScriptingInterface
{
public:
    // Ordered by record address, so walking it gives no meaningful order; tests that check an
    // order must get it from the required lists.
    std::map<FakeClass*, Object*> scripts;          // class -> script asset
    // Filled only by SetupScriptComponent. An engine component, or a script component that was not
    // set up, has no entry and so no class.
    std::map<Component*, FakeClass*> components;   // script component -> class
    // Holds just the engine classes that a test needs as managed ones; other class IDs answer
    // null.
    std::map<int, FakeClass*> engineClasses;
    std::vector<std::string> calls;
    // A plain function pointer, so a lambda assigned to it cannot capture anything.
    Object* (*makeScript)() = nullptr;
    // Optional step at the end of set-up, standing for script code that runs then; it may even
    // destroy the component.
    void (*onSetup)(Component&) = nullptr;

    // Reverse lookup by linear search, null for an object that is no registered script.
    // GetScriptType, IsEditorScript and the two name queries dereference the answer at once, so
    // they may only be asked about assets held in scripts.
    FakeClass* ClassOfScript(Object& script)
    {
        for (auto& entry : scripts)
        {
            if (entry.second == &script)
                return entry.first;
        }
        return nullptr;
    }
    // Null means that the class has no asset yet. For the class Fresh in ScriptEntryPoints this is
    // followed by a call to CreateRuntimeScriptForClass.
    Object* FindScriptForClass(MonoClass* klass) override
    {
        auto found = scripts.find(Fake(klass));
        return found != scripts.end() ? found->second : nullptr;
    }
    // Compares the bare name and ignores the namespace. Only classes with a script asset can be
    // found, so a record that was not registered stays unknown by name.
    MonoClass* FindScriptClassByName(const char* name) override
    {
        for (auto& entry : scripts)
        {
            if (entry.first->name == name)
                return Class(*entry.first);
        }
        return nullptr;
    }
    int GetScriptType(Object& script) override          { return ClassOfScript(script)->scriptType; }
    // Derived from the same code as GetScriptType, so the two answers cannot contradict each
    // other: -2 is an editor script in both.
    bool IsEditorScript(Object& script) override        { return ClassOfScript(script)->scriptType == -2; }
    TolvaStr GetScriptName(Object& script) override     { return ClassOfScript(script)->name.c_str(); }
    TolvaStr GetScriptClassName(Object& script) override { return ClassOfScript(script)->name.c_str(); }
    // Registers the new asset under its class at once, so the next FindScriptForClass finds it and
    // TearDown can pick it up. The log entry lets a test tell a created asset from one it
    // registered itself.
    Object* CreateRuntimeScriptForClass(MonoClass* klass) override
    {
        calls.push_back("create script " + Fake(klass)->name);
        return scripts[Fake(klass)] = makeScript();
    }
    MonoClass* ClassIDToScriptingClass(int classID) override
    {
        auto found = engineClasses.find(classID);
        return found != engineClasses.end() ? Class(*found->second) : nullptr;
    }
    // A type object is simply the class pointer under another type, so tests can pass the address
    // of a record as a type. Null stays null.
    MonoClass* ClassFromTypeObject(MonoObject* type) override { return reinterpret_cast<MonoClass*>(type); }
    // A class counts as a subclass of itself because the walk starts at klass. A null klass or a
    // null base gives false, since the loop compares only non-null records.
    bool IsSubclassOf(MonoClass* klass, MonoClass* base) override
    {
        for (FakeClass* k = Fake(klass); k != nullptr; k = k->base)
        {
            if (k == Fake(base))
                return true;
        }
        return false;
    }
    // Goes by name, unlike IsSubclassOf, so a record named "MonoBehaviour" somewhere in the chain
    // is enough. The class Foreign, which has no base, fails here.
    bool IsMonoBehaviourClass(MonoClass* klass) override
    {
        for (FakeClass* k = Fake(klass); k != nullptr; k = k->base)
        {
            if (k->name == "MonoBehaviour")
                return true;
        }
        return false;
    }
    TolvaStr GetClassName(MonoClass* klass) override      { return Fake(klass)->name.c_str(); }
    TolvaStr GetClassNamespace(MonoClass* klass) override { return Fake(klass)->nameSpace.c_str(); }
    MonoClass* GetParentTypeDisallowingMultipleInclusion(MonoClass* klass) override
    {
        return Fake(klass)->single != nullptr ? Class(*Fake(klass)->single) : nullptr;
    }
    // Appends in declaration order and keeps null entries, so the code that plans the addition has
    // to cope with them itself.
    void GetRequiredComponents(MonoClass* klass, dynamic_array<MonoClass*>& required) override
    {
        for (FakeClass* r : Fake(klass)->required)
            required.push_back(r != nullptr ? Class(*r) : nullptr);
    }
    MonoClass* GetScriptClassOfComponent(Component& component) override
    {
        auto found = components.find(&component);
        return found != components.end() ? Class(*found->second) : nullptr;
    }
    // With a script asset the class comes from the asset and klass is ignored; without one klass
    // is used. The class is recorded and logged before the hook runs, because the hook may destroy
    // the component, and nothing touches the component after it.
    void SetupScriptComponent(Component& component, Object* script, MonoClass* klass) override
    {
        components[&component] = script != nullptr ? ClassOfScript(*script) : Fake(klass);
        calls.push_back("setup " + components[&component]->name);
        if (onSetup != nullptr)
            onSetup(component);
    }
    // Builds a recognisable value instead of a real wrapper: a Rigidbody, class ID 54, gives
    // 0x10000 + 54 = 0x10036. Tests may compare it but must not dereference it, and the object
    // passed in must not be null.
    MonoObject* ScriptingWrapperFor(Object* object) override
    {
        return reinterpret_cast<MonoObject*>(static_cast<uintptr_t>(0x10000 + object->GetClassID()));
    }
    void SendReapplyDrivenProperties(RectTransform&) override { calls.push_back("reapply"); }
};

class GameObjectUtilityTest : public SceneTest
{
protected:
    // The test framework builds a new fixture for each test, so the maps and the call list start
    // out empty.
    FakeComponentScripting fake;
    // IsMonoBehaviourClass looks for exactly this name, so script records in the tests use this
    // one as the end of their base chain.
    FakeClass monoBehaviour{"MonoBehaviour", "TolvaEngine", nullptr};
    FakeClass rigidbodyClass{"Rigidbody", "TolvaEngine", nullptr};
    FakeClass meshFilterClass{"MeshFilter", "TolvaEngine", nullptr};
    FakeClass textMeshClass{"TextMesh", "TolvaEngine", nullptr};

    void SetUp() override
    {
        SceneTest::SetUp();
        // Keyed by class ID, so a required record such as rigidbodyClass can be matched to the
        // engine class 54 instead of a script.
        fake.engineClasses = {{54, &rigidbodyClass}, {33, &meshFilterClass}, {102, &textMeshClass}};
        fake.makeScript = [] { return static_cast<Object*>(Object::Produce(49, 0, kMemBaseObject, kObjectCreateDefault)); };
        // Installed once its maps and makeScript are ready, so that a query cannot meet a
        // half-prepared fake.
        SetComponentScriptingInterface(&fake);
    }
    void TearDown() override
    {
        // The keys may point to records that were local to the finished test body, so only the
        // values are used here. Assets made by CreateRuntimeScriptForClass are not in made yet;
        // those registered through Script are, and the search keeps them from being handed over
        // twice.
        for (auto& entry : fake.scripts)
        {
            if (std::find(made.begin(), made.end(), entry.second) == made.end())
                Keep(entry.second);
        }
        // The fake is a member and goes away with the fixture, so the engine must not keep its
        // address beyond this point.
        SetComponentScriptingInterface(nullptr);
        SceneTest::TearDown();
    }
    enum BareState { kFresh, kDestroying, kGeneratedPrefab };
    // A game object without components named "Bare", being destroyed or a generated prefab (made
    // persistent: SetPersistent(false) afterwards) when asked.
    GameObject& BareGameObject(BareState state)
    {
        GameObject& go = MakeGameObject("Bare");
        // Puts the object into its being-destroyed state without destroying it, so it can still be
        // examined after the refusal.
        if (state == kDestroying)
            go.WillDestroyGameObject();
        if (state == kGeneratedPrefab)
        {
            go.SetHideFlags(8);
            PersistentManager::SetPersistent(go, true);
        }
        return go;
    }
    // The transform is added before anything else, so it sits at index 0 and class ID lists in
    // these tests begin with 4.
    GameObject& WithTransform(const char* name)
    {
        GameObject& go = MakeGameObject(name);
        Add<Transform>(go);
        return go;
    }
    // Gives the class an asset, which makes it findable by class and by name. Keep already knows
    // that asset, so TearDown skips it.
    void Script(FakeClass& klass)                   { fake.scripts[&klass] = Keep(fake.makeScript()); }
    // Every component made through the rules is destroyed with its game object's other parts.
    Component* Added(Component* component)
    {
        // Null passes through unregistered, so a refused addition still reaches the assertion
        // around the call.
        if (component != nullptr)
            Keep(component);
        return component;
    }
    // Reads the class IDs in component order and, along the way, hands over components that made
    // does not hold yet. This is how required components that were created unseen get registered.
    // Added has no such check, so for the same component it belongs before this call, not after
    // it.
    std::vector<int> ClassIDs(GameObject& go)
    {
        std::vector<int> ids;
        for (int i = 0; i < go.GetComponentCount(); ++i)
        {
            ids.push_back(go.GetComponentClassIDAtIndex(i));
            if (std::find(made.begin(), made.end(), go.GetComponentPtrAtIndex(i)) == made.end())
                Keep(go.GetComponentPtrAtIndex(i));
        }
        return ids;
    }
};

TEST_F(GameObjectUtilityTest, RequiredComponentsAreCreatedFirst)
{
    GameObject& go = WithTransform("Hinge");
    TolvaStr error;
    // Only the requested component is returned. The Rigidbody2D (50) made on the way shows up only
    // in the component list, where ClassIDs registers it.
    Component* joint = Added(AddComponent(go, HingeJoint2D::GetClassIDStatic(), nullptr, &error));
    ASSERT_NE(nullptr, joint);
    EXPECT_EQ(233, joint->GetClassID());
    EXPECT_EQ((std::vector<int>{4, 50, 233}), ClassIDs(go));
    EXPECT_TRUE(error.empty());
}

TEST_F(GameObjectUtilityTest, RefusalsGiveOneExactMessageAndChangeNothing)
{
    GameObject& go = WithTransform("Target");
    // The two components set the scene for the table: the BoxCollider conflicts with class 50, and
    // the Rigidbody is the one already there when 54 is asked for again.
    Add<BoxCollider>(go);
    Add<Rigidbody>(go);
    struct Case
    {
        int classID;
        const char* message;
    };
    const Case cases[] = {
        {50, "Can't add component 'Rigidbody2D' to Target because it conflicts with the existing 'BoxCollider' derived component!"},
        {54, "Can't add component 'Rigidbody' to Target because such a component is already added to the game object!"},
        {164, "Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the game object 'Target' first."},
        {21, "Can't add component because 'Material' is not derived from Component."},
    };
    for (const Case& c : cases)
    {
        // A new string for each case, so a message left by the previous one cannot make this one
        // pass.
        TolvaStr error;
        EXPECT_EQ(nullptr, AddComponent(go, c.classID, nullptr, &error)) << c.classID;
        EXPECT_EQ(TolvaStr(c.message), error) << c.classID;
        // Three is the transform, the collider and the body. Any component made before the refusal
        // would raise the count.
        EXPECT_EQ(3, go.GetComponentCount()) << c.classID;
    }
    EXPECT_EQ(nullptr, AddComponent(go, 50, nullptr, nullptr));   // refused without a text as well
    TolvaStr unchecked;
    // The unchecked way in skips the requirement and conflict checks, yet it still refuses a
    // second Transform, with a text of its own.
    EXPECT_EQ(nullptr, AddComponentUnchecked(go, 4, nullptr, &unchecked));
    EXPECT_EQ(TolvaStr("Can't add a Transform component because one is already added."), unchecked);
    GameObject& empty = WithTransform("Empty");
    // The string still holds the previous message, so the exact comparison also shows that a
    // refusal replaces the text instead of appending to it.
    EXPECT_EQ(nullptr, AddComponent(empty, 56, nullptr, &unchecked));
    EXPECT_EQ(TolvaStr("Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from 'Collider' instead."),
              unchecked);
    EXPECT_NE(nullptr, Added(AddComponent(go, 65, nullptr, nullptr)));   // a second BoxCollider is allowed

    // Kept for the end of the test, because the object is refused new components in this state.
    go.WillDestroyGameObject();
    TolvaStr error;
    EXPECT_EQ(nullptr, AddComponent(go, 82, nullptr, &error));
    EXPECT_EQ(TolvaStr("Can't add component to object that is being destroyed."), error);
}

// Whether what the class requires is on the game object already or still to be planned, the
// same components are made in the same order, and the same refusals given.
TEST_F(GameObjectUtilityTest, EachAdditionPlansOnlyWhatTheGameObjectLacks)
{
    FakeClass mover{"Mover", "", &monoBehaviour};
    Script(mover);
    struct Case
    {
        std::vector<int> present;   // added first, in order, to a fresh game object named "Target"
        int classID;
        bool script;                // MonoBehaviour with the script class Mover
        // The complete list after the attempt. For a refusal it equals present, which is how the
        // table states that nothing was changed.
        std::vector<int> after;
        const char* message;
    };
    // The two rows for 233 show the point of the table. From an empty game object the plan makes
    // 4, then 50, then the joint; with 4 and 50 present it makes the joint alone, and both end as
    // {4, 50, 233}.
    const Case cases[] = {
        {{}, 4, false, {4}, ""},
        {{4}, 4, false, {4}, "Can't add component 'Transform' to Target because such a component is already added to the game object!"},
        {{}, 23, false, {4, 23}, ""},                        // MeshRenderer brings its Transform
        {{4}, 65, false, {4, 65}, ""},                       // BoxCollider: its Transform is there
        {{4, 65}, 65, false, {4, 65, 65}, ""},               // allowed more than once
        {{4, 65}, 50, false, {4, 65}, "Can't add component 'Rigidbody2D' to Target because it conflicts with the existing 'BoxCollider' derived component!"},
        {{4, 54}, 54, false, {4, 54}, "Can't add component 'Rigidbody' to Target because such a component is already added to the game object!"},
        {{4}, 56, false, {4}, "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from 'Collider' instead."},
        {{4}, 21, false, {4}, "Can't add component because 'Material' is not derived from Component."},
        {{}, 233, false, {4, 50, 233}, ""},                  // HingeJoint2D: Transform, then Rigidbody2D
        {{4, 50}, 233, false, {4, 50, 233}, ""},
        {{4}, 114, true, {4, 114}, ""},
    };
    for (const Case& c : cases)
    {
        GameObject& go = MakeGameObject("Target");
        // The starting components go through the same rules as the tested one, so a row must list
        // them in an order that the rules accept and must include the transform they need.
        for (int present : c.present)
            ASSERT_NE(nullptr, AddComponent(go, present, nullptr, nullptr)) << c.classID;
        // Drops what earlier cases logged, so the comparison at the end sees the set-up calls of
        // this case alone.
        fake.calls.clear();
        TolvaStr error;
        Component* added = AddComponent(go, c.classID, c.script ? Class(mover) : nullptr, &error);
        // Done before the branch for refusals, so the components listed in present are registered
        // for tear-down whichever way the case goes.
        EXPECT_EQ(c.after, ClassIDs(go)) << c.classID;
        EXPECT_EQ(TolvaStr(c.message), error) << c.classID;
        if (c.message[0] != '\0')
        {
            EXPECT_EQ(nullptr, added) << c.classID;
            continue;
        }
        ASSERT_NE(nullptr, added) << c.classID;
        // What is returned must be the last in the list: required components come before it, so a
        // pointer to one of those would be caught here.
        EXPECT_EQ(&go.GetComponentAtIndex(go.GetComponentCount() - 1), added) << c.classID;
        EXPECT_EQ(&go, added->GetGameObjectPtr()) << c.classID;
        // Only the script row may reach the scripting side. Engine classes must leave the call
        // list empty.
        EXPECT_EQ(c.script ? std::vector<std::string>{"setup Mover"} : std::vector<std::string>{}, fake.calls) << c.classID;
    }
}

TEST_F(GameObjectUtilityTest, GeneratedPrefabsRefuseNewComponents)
{
    GameObject& go = WithTransform("Prefab");
    go.SetHideFlags(8);
    PersistentManager::SetPersistent(go, true);
    TolvaStr error;
    EXPECT_EQ(nullptr, AddComponent(go, 54, nullptr, &error));
    EXPECT_EQ(TolvaStr("Can't add component 'Rigidbody' to Prefab because the game object is a generated prefab and can only be modified through an AssetPostprocessor."),
              error);
    // Takes back the persistence before tear-down. The checks above use EXPECT, which carries on
    // after a failure, so this line is reached in that case too.
    PersistentManager::SetPersistent(go, false);
}

// A game object without components takes its first class, or refuses it, for the same reasons and
// in the same words as one with components.
TEST_F(GameObjectUtilityTest, AGameObjectWithoutComponentsRefusesItsFirstClassInTheSameWords)
{
    struct Case
    {
        BareState state;
        int classID;
        const char* message;    // empty: added
    };
    const Case cases[] = {
        {kFresh, 4, ""},
        {kFresh, 54, ""},
        {kFresh, 21, "Can't add component because 'Material' is not derived from Component."},
        {kFresh, 56, "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from 'Collider' instead."},
        {kDestroying, 4, "Can't add component to object that is being destroyed."},
        {kGeneratedPrefab, 4, "Can't add component 'Transform' to Bare because the game object is a generated prefab and can only be modified through an AssetPostprocessor."},
    };
    for (const Case& c : cases)
    {
        GameObject& go = BareGameObject(c.state);
        TolvaStr error;
        Component* added = AddComponent(go, c.classID, nullptr, &error);
        // Undone before the first assertion, so a failing ASSERT cannot leave the object
        // persistent.
        if (c.state == kGeneratedPrefab)
            PersistentManager::SetPersistent(go, false);
        // Registers whatever is there, including a transform that came along unasked, as with
        // class 54, where the test itself sees only the requested component.
        for (int i = 0; i < go.GetComponentCount(); ++i)
            Added(go.GetComponentPtrAtIndex(i));
        EXPECT_EQ(TolvaStr(c.message), error) << c.classID;
        if (c.message[0] != '\0')
        {
            EXPECT_EQ(nullptr, added) << c.classID;
            // Zero, not one: a refused first class must not leave even a transform behind.
            EXPECT_EQ(0, go.GetComponentCount()) << c.classID;
            continue;
        }
        ASSERT_NE(nullptr, added) << c.classID;
        EXPECT_EQ(c.classID, added->GetClassID());
        // Checks only the last place, because a class such as 54 may be preceded by what it
        // requires.
        EXPECT_EQ(added, go.GetComponentPtrAtIndex(go.GetComponentCount() - 1)) << c.classID;
    }
}

TEST_F(GameObjectUtilityTest, AddingByName)
{
    GameObject& go = WithTransform("Named");
    TolvaStr error;
    Component* box = Added(AddComponentByName(go, "TolvaEngine.BoxCollider", &error));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(65, box->GetClassID());
    EXPECT_EQ(nullptr, AddComponentByName(go, "Nope", &error));
    EXPECT_EQ(TolvaStr("Can't add component because class 'Nope' doesn't exist!"), error);
    EXPECT_EQ(nullptr, AddComponentByName(go, "Material", &error));
    EXPECT_EQ(TolvaStr("Can't add component because 'Material' is not derived from Component."), error);
    // The name list ends at the first null. The cast matters because a variadic call does no
    // conversion, so a bare null constant might not be passed as a pointer. "Nope" fails and is
    // logged, while the Rigidbody named before it stays.
    AddComponents(go, "Rigidbody", "Nope", static_cast<const char*>(nullptr));
    EXPECT_EQ((std::vector<int>{4, 65, 54}), ClassIDs(go));
    EXPECT_EQ(std::vector<std::string>{"Can't add component because class 'Nope' doesn't exist!"}, Errors());
}

TEST_F(GameObjectUtilityTest, ARectTransformReplacesTheTransformKeepingItsPlace)
{
    GameObject& parent = WithTransform("Parent");
    // Switch gets a parent, a child and a second component, so that each link which has to survive
    // the exchange can be checked.
    GameObject& go = WithTransform("Switch");
    Add<Rigidbody>(go);
    GameObject& child = WithTransform("Child");
    Transform& transform = *go.QueryComponentTransform();
    transform.SetParent(parent.QueryComponentTransform(), Transform::kKeepLocalTransform);
    child.QueryComponentTransform()->SetParent(&transform, Transform::kKeepLocalTransform);
    transform.SetLocalPosition(Vector3f(3, 4, 5));
    transform.SetLocalScale(Vector3f(2, 2, 2));
    // The old transform leaves the game object during this call. The reference named transform
    // must not be used afterwards; the checks go through the new component and the neighbours.
    Component* rect = AddComponent(go, RectTransform::GetClassIDStatic(), nullptr, nullptr);
    ASSERT_NE(nullptr, rect);
    Keep(rect);
    // The new transform takes index 0 and the Rigidbody keeps index 1, so the exchange is not a
    // removal followed by an append.
    EXPECT_EQ((std::vector<int>{224, 54}), ClassIDs(go));
    RectTransform& r = static_cast<RectTransform&>(*rect);
    EXPECT_EQ(Vector3f(3, 4, 5), r.GetLocalPosition());
    EXPECT_EQ(Vector3f(2, 2, 2), r.GetLocalScale());
    EXPECT_EQ(parent.QueryComponentTransform(), r.GetParent());
    // Both directions of the parent link are checked, as a replacement could set its own parent
    // and still leave the parent's child list on the old transform.
    EXPECT_EQ(&r, &parent.QueryComponentTransform()->GetChild(0));
    ASSERT_EQ(1, r.GetChildrenCount());
    EXPECT_EQ(child.QueryComponentTransform(), &r.GetChild(0));
    EXPECT_EQ(&r, r.GetChild(0).GetParent());
    // The x and y of the local position (3, 4, 5) come back as the anchored position.
    EXPECT_EQ(Vector2f(3, 4), r.GetAnchoredPosition());
}

TEST_F(GameObjectUtilityTest, RemovalRespectsWhatOthersRequire)
{
    GameObject& go = WithTransform("Joint");
    Rigidbody& body = Add<Rigidbody>(go);
    Add<HingeJoint>(go);
    TolvaStr error;
    EXPECT_FALSE(CanRemoveComponent(&body, &error));
    EXPECT_EQ(TolvaStr("Can't remove Rigidbody because HingeJoint depends on it"), error);
    // Add does not apply the rule against repeats: AddComponent refuses a second Rigidbody, as an
    // earlier test shows.
    Add<Rigidbody>(go);     // two, as a loaded file may hold
    // With two bodies, one remains for the HingeJoint, so either may go. The text still held the
    // refusal from above, and the empty string afterwards shows that a success clears it.
    EXPECT_TRUE(CanRemoveComponent(&body, &error));
    EXPECT_TRUE(error.empty());

    EXPECT_FALSE(CanRemoveComponent(go.QueryComponentTransform(), &error));
    EXPECT_EQ(TolvaStr("Can't destroy Transform component of 'Joint'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the transform component is not allowed."),
              error);
    error = "untouched";
    // This Rigidbody was not added to a game object. The answer is false without a message, so a
    // caller cannot rely on the text being written for each false.
    EXPECT_FALSE(CanRemoveComponent(&Make<Rigidbody>(), &error));
    EXPECT_EQ(TolvaStr("untouched"), error);
}

TEST_F(GameObjectUtilityTest, DestroyingOneAttachedComponent)
{
    GameObject& go = WithTransform("Owner");
    go.ActivateAwakeRecursively(Tolva::kNormalDeactivate);
    MessageRecorder& recorder = Add<MessageRecorder>(go);
    Rigidbody& body = Add<Rigidbody>(go);
    // Saved beforehand, because the reference to the body is invalid once it has been destroyed.
    const int id = body.GetInstanceID();
    // Drops the messages caused by activating and adding, so only those of the removal remain.
    Log().clear();
    EXPECT_TRUE(DestroyAttachedComponent(body));
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    EXPECT_EQ(2, go.GetComponentCount());
    // The recorder stays on the object and hears of the removal when the body is already detached,
    // which is the order that message handlers can count on.
    EXPECT_EQ(std::vector<std::string>{"Owner OnDidRemoveComponent detached"}, Log());
    Log().clear();
    // Now the recorder itself goes. It logs its own deactivation but no removal, since it is off
    // the object by the time that is told.
    EXPECT_TRUE(DestroyAttachedComponent(recorder));
    EXPECT_EQ(std::vector<std::string>{"Owner deactivate 1"}, Log());
}

TEST_F(GameObjectUtilityTest, CreatingGameObjectsFromCode)
{
    // A null name is accepted and replaced by the default one, and the object comes with a
    // Transform although none was asked for.
    GameObject& go = *Keep(&ScriptingCreateGameObject(nullptr));
    EXPECT_STREQ("New Game Object", go.GetName());
    EXPECT_TRUE(go.IsActive());
    EXPECT_EQ(std::vector<int>{4}, ClassIDs(go));
    EXPECT_LT(go.GetInstanceID(), 0);
    GameObject& hidden = *Keep(&CreateGameObjectWithHideFlags("Hidden", false, 1, "Transform", "Rigidbody", static_cast<const char*>(nullptr)));
    EXPECT_FALSE(hidden.IsSelfActive());
    EXPECT_EQ((std::vector<int>{4, 54}), ClassIDs(hidden));
    // The hide flags are passed on to the components as well; index 1 is the Rigidbody, the second
    // one named.
    EXPECT_EQ(1, hidden.GetComponentAtIndex(1).GetHideFlags());
}

// A game object made from code and its first component are what the class registry produces for
// their classes: the next two run-time IDs after an object the registry made, each object in the
// map under its own, with its class, and the root of its own memory in the "Objects" area under
// its class's name.
TEST_F(GameObjectUtilityTest, AGameObjectAndItsFirstComponentAreMadeAsTheRegistryProducesThem)
{
    struct Case
    {
        const char* first;
        int classID;
    };
    const Case cases[] = {{"Transform", 4}, {"RectTransform", 224}, {"MessageRecorder", 310}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.first);
        // Gives the reference point for the IDs. Run-time IDs go down in steps of two, so if this
        // object had -10, the game object must get -12 and its component -14. Producing another
        // object between here and the creation would shift both.
        const int previous = Keep(Object::Produce(1, 0, kMemBaseObject, kObjectCreateDefault))->GetInstanceID();
        GameObject& go = *Keep(&CreateGameObject("Made", c.first, static_cast<const char*>(nullptr)));
        // The single component matters for RectTransform: a plain Transform made first and then
        // replaced would use up an ID and break the expected sequence.
        ASSERT_EQ(1, go.GetComponentCount());
        Component& first = *Added(go.GetComponentPtrAtIndex(0));
        const struct
        {
            Object* object;
            int instanceID;
            int classID;
        } made[] = {{&go, previous - 2, 1}, {&first, previous - 4, c.classID}};
        for (const auto& m : made)
        {
            const std::string className = Object::ClassIDToString(m.classID);
            SCOPED_TRACE(className);
            EXPECT_EQ(m.instanceID, m.object->GetInstanceID());
            EXPECT_EQ(m.object, Object::IDToPointer(m.instanceID));
            EXPECT_EQ(m.classID, m.object->GetClassID());
            const AllocationRootReference* root = get_root_reference(m.object, kMemBaseObject);
            ASSERT_NE(nullptr, root);
            // The root found from the object's address and the one in its memory label must be the
            // same, so memory charged through the label counts towards this very object.
            EXPECT_EQ(root, GetRootReference(m.object->GetMemoryLabel()));
            EXPECT_STREQ("Objects", root->areaName);
            EXPECT_EQ(className, root->objectName.c_str());
        }
    }
}

TEST_F(GameObjectUtilityTest, AGameObjectsFirstComponentKeepsEveryRuleOfAddingByName)
{
    struct Case
    {
        const char* first;
        std::vector<int> classIDs;      // the new game object's components, in order
        const char* error;              // the one error logged, or none
    };
    const Case cases[] = {
        {"Transform", {4}, nullptr},
        {"TolvaEngine.Transform", {4}, nullptr},
        {"RectTransform", {224}, nullptr},
        {"MessageRecorder", {310}, nullptr},
        {"MeshRenderer", {4, 23}, nullptr},                 // its transform is made first
        {"BoxCollider", {4, 65}, nullptr},
        {"Collider", {}, "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from 'Collider' instead."},
        {"Material", {}, "Can't add component because 'Material' is not derived from Component."},
        {"Nope", {}, "Can't add component because class 'Nope' doesn't exist!"},
    };
    for (const Case& c : cases)
    {
        // Errors reports what has been collected so far, so without this a refusal in one row
        // would show up again in the next.
        s_Callbacks.clear();
        // A refused component does not stop the creation: the call returns a reference in the rows
        // with an error too, and the game object then simply has no components.
        GameObject& go = *Keep(&CreateGameObject("Made", c.first, static_cast<const char*>(nullptr)));
        EXPECT_EQ(c.classIDs, ClassIDs(go)) << c.first;
        EXPECT_EQ(c.error != nullptr ? std::vector<std::string>{c.error} : std::vector<std::string>{}, Errors()) << c.first;
        for (int i = 0; i < go.GetComponentCount(); ++i)
            EXPECT_EQ(&go, go.GetComponentAtIndex(i).GetGameObjectPtr()) << c.first;
    }
}

TEST_F(GameObjectUtilityTest, NamedComponentsForAnEmptyGameObjectInEveryStateAreRefusedInTheSameWords)
{
    struct Case
    {
        BareState state;
        const char* name;
        std::vector<int> classIDs;
        const char* error;
    };
    const Case cases[] = {
        {kFresh, "Transform", {4}, nullptr},
        {kDestroying, "Transform", {}, "Can't add component to object that is being destroyed."},
        {kDestroying, "MessageRecorder", {}, "Can't add component to object that is being destroyed."},
        {kGeneratedPrefab, "Transform", {},
         "Can't add component 'Transform' to Bare because the game object is a generated prefab and can only be modified through an AssetPostprocessor."},
        {kGeneratedPrefab, "MessageRecorder", {},
         "Can't add component 'MessageRecorder' to Bare because the game object is a generated prefab and can only be modified through an AssetPostprocessor."},
    };
    for (const Case& c : cases)
    {
        s_Callbacks.clear();
        GameObject& go = BareGameObject(c.state);
        AddComponents(go, c.name, static_cast<const char*>(nullptr));
        // ClassIDs and the assertions come after the persistence is undone, so registration and
        // tear-down deal with an ordinary object.
        if (c.state == kGeneratedPrefab)
            PersistentManager::SetPersistent(go, false);
        EXPECT_EQ(c.classIDs, ClassIDs(go)) << c.name << " " << int(c.state);
        EXPECT_EQ(c.error != nullptr ? std::vector<std::string>{c.error} : std::vector<std::string>{}, Errors()) << c.name << " " << int(c.state);
    }
}

TEST_F(GameObjectUtilityTest, AFirstComponentByNameIsToldAndWokenAsAnyOther)
{
    // Attached and woken for the active game object, told of its own addition, woken as made from code.
    const std::vector<std::string> expected = {"Made awake 8", "Made OnDidAddComponent attached", "Made awake 4"};
    GameObject& made = *Keep(&CreateGameObject("Made", "MessageRecorder", static_cast<const char*>(nullptr)));
    EXPECT_EQ(expected, Log());
    Log().clear();
    // Second route to the same result: the game object is built and activated by hand, then given
    // the component by name. Both routes must produce the same messages in the same order.
    GameObject& bare = MakeGameObject("Made");
    // Without this the addition would go to an inactive object, unlike the one above, and the
    // messages could not be compared.
    bare.Activate();
    TolvaStr error;
    Added(AddComponentByName(bare, "MessageRecorder", &error));
    EXPECT_EQ(expected, Log());
    // Also registers the recorder of the first object, which was created inside CreateGameObject
    // and has not been handed over yet.
    EXPECT_EQ(ClassIDs(made), ClassIDs(bare));
}

TEST_F(GameObjectUtilityTest, ATransformAfterAFirstComponentMovesToTheFront)
{
    // The recorder needs no transform and so starts at index 0; adding the Transform then pushes
    // it to 1. An index taken before a transform is added may therefore be out of date afterwards.
    GameObject& go = *Keep(&CreateGameObject("Pair", "MessageRecorder", "Transform", static_cast<const char*>(nullptr)));
    EXPECT_EQ((std::vector<int>{4, 310}), ClassIDs(go));
    EXPECT_EQ(go.QueryComponentTransform(), go.GetComponentPtrAtIndex(0));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(GameObjectUtilityTest, AHiddenGameObjectsFirstComponentTakesItsHideFlags)
{
    GameObject& go = *Keep(&CreateGameObjectWithHideFlags("Hidden", true, 1, "Transform", static_cast<const char*>(nullptr)));
    EXPECT_EQ(std::vector<int>{4}, ClassIDs(go));
    EXPECT_EQ(1, go.GetComponentAtIndex(0).GetHideFlags());
    EXPECT_TRUE(go.IsActive());
}

TEST_F(GameObjectUtilityTest, ScriptAssetsAreCheckedByTheirTypeCode)
{
    const std::pair<int, const char*> cases[] = {
        {-3, "Can't add script behaviour Mover. The scripts file name does not match the name of the class defined in the script!"},
        {-2, "Can't add script behaviour Mover because it is an editor script. To attach a script it needs to be outside the 'Editor' folder."},
        {-1, "Script Mover has not finished compilation yet. Please wait until compilation of the script has finished and try again."},
        {-4, "Can't add script behaviour Mover. The script class can't be abstract!"},
        {-5, "Can't add script behaviour Mover. The script can't be an interface!"},
        {-6, "Can't add script behaviour Mover. Generic MonoBehaviours are not supported!"},
        {7, "Can't add script behaviour Mover. The script needs to derive from MonoBehaviour!"},
    };
    FakeClass mover{"Mover", "", &monoBehaviour};
    Script(mover);
    GameObject& go = WithTransform("Scripted");
    for (const auto& c : cases)
    {
        // Only the code in the record changes; class, asset and game object stay the same, so the
        // different messages can come from nothing else.
        mover.scriptType = c.first;
        TolvaStr error;
        EXPECT_EQ(nullptr, AddComponent(go, 114, Class(mover), &error)) << c.first;
        EXPECT_EQ(TolvaStr(c.second), error) << c.first;
    }
    mover.scriptType = 0;
    // Found through the script name this time, and without an error text, which is optional.
    Component* added = Added(AddComponentByName(go, "Mover", nullptr));
    ASSERT_NE(nullptr, added);
    // A single entry after seven refusals shows that none of them got as far as setting up a
    // component.
    EXPECT_EQ(std::vector<std::string>{"setup Mover"}, fake.calls);
    EXPECT_EQ(TolvaStr("Mover (Script)"), GetComponentTypeName(added));
}

TEST_F(GameObjectUtilityTest, SingleInstanceScriptsAreRefusedASecondTime)
{
    FakeClass base{"Singleton", "", &monoBehaviour};
    // The class that carries the restriction names itself; the derived one below points to the
    // same record, which puts both in one group.
    base.single = &base;
    FakeClass derived{"Special", "", &base};
    derived.single = &base;
    Script(base);
    Script(derived);
    GameObject& go = WithTransform("Single");
    ASSERT_NE(nullptr, Added(AddComponent(go, 114, Class(base), nullptr)));
    TolvaStr error;
    // The existing component is of the restricting class itself, so one line says it all.
    EXPECT_EQ(nullptr, AddComponent(go, 114, Class(derived), &error));
    EXPECT_EQ(TolvaStr("Can't add 'Special' to Single because a 'Singleton' is already added to the game object!"), error);

    GameObject& other = WithTransform("Other");
    ASSERT_NE(nullptr, Added(AddComponent(other, 114, Class(derived), nullptr)));
    // The other way round: the existing Special is only derived from Singleton, so a second line
    // names the class that sets the limit. The string still holds the text from above and must be
    // replaced.
    EXPECT_EQ(nullptr, AddComponent(other, 114, Class(base), &error));
    EXPECT_EQ(TolvaStr("Can't add 'Singleton' to Other because a 'Special' is already added to the game object!\nA GameObject can only contain one 'Singleton' component."),
              error);
}

TEST_F(GameObjectUtilityTest, ScriptRequirementsAddEngineAndScriptComponents)
{
    FakeClass helper{"Helper", "", &monoBehaviour};
    FakeClass unknown{"Unknown", "Elsewhere", &monoBehaviour};
    FakeClass needy{"Needy", "", &monoBehaviour};
    // One entry of each kind: null and a class with neither engine class nor script asset are
    // passed over without stopping the addition, rigidbodyClass becomes class 54, and the helper
    // becomes a script component.
    needy.required = {nullptr, &rigidbodyClass, &helper, &unknown};
    Script(helper);
    Script(needy);
    GameObject& go = WithTransform("Needy");
    ASSERT_NE(nullptr, Added(AddComponent(go, 114, Class(needy), nullptr)));
    EXPECT_EQ((std::vector<int>{4, 54, 114, 114}), ClassIDs(go));
    // The helper is set up before the script that needs it. The exact list also shows that no
    // asset was created for Unknown.
    EXPECT_EQ((std::vector<std::string>{"setup Helper", "setup Needy"}), fake.calls);

    // Removing what a script requires is refused while nothing else provides it.
    TolvaStr error;
    EXPECT_FALSE(CanRemoveComponent(&go.GetComponentAtIndex(1), &error));
    EXPECT_EQ(TolvaStr("Can't remove Rigidbody because Needy (Script) depends on it"), error);
    EXPECT_FALSE(CanRemoveComponent(&go.GetComponentAtIndex(2), &error));
    EXPECT_EQ(TolvaStr("Can't remove Helper (Script) because Needy (Script) depends on it"), error);

    // A required class that conflicts with one already planned stops everything.
    FakeClass clash{"Clash", "", &monoBehaviour};
    // Neither of the two is on the game object, so the conflict lies entirely within the plan,
    // between MeshFilter and TextMesh.
    clash.required = {&meshFilterClass, &textMeshClass};
    Script(clash);
    GameObject& other = WithTransform("Clashing");
    EXPECT_EQ(nullptr, AddComponent(other, 114, Class(clash), &error));
    EXPECT_EQ(TolvaStr("Can't add component 'TextMesh' to Clashing because it conflicts with the 'MeshFilter' derived component!"), error);
    // MeshFilter passed its own check but was only planned, so the transform is still alone.
    EXPECT_EQ(std::vector<int>{4}, ClassIDs(other));
}

TEST_F(GameObjectUtilityTest, AScriptRequiringManyScriptsGetsThemAllInOrder)
{
    // Held by pointer so that the records stay where they are while the vector grows; their
    // addresses are the class identities stored in required and in scripts.
    std::vector<std::unique_ptr<FakeClass>> helpers;
    FakeClass needy{"Needy", "", &monoBehaviour};
    std::vector<std::string> expectedCalls;
    for (int i = 0; i < 12; ++i)
    {
        helpers.push_back(std::make_unique<FakeClass>(("Helper" + std::to_string(i)).c_str(), "", &monoBehaviour));
        needy.required.push_back(helpers.back().get());
        Script(*helpers.back());
        expectedCalls.push_back("setup Helper" + std::to_string(i));
    }
    expectedCalls.push_back("setup Needy");
    Script(needy);
    GameObject& go = WithTransform("Many");
    Component* added = Added(AddComponent(go, 114, Class(needy), nullptr));
    ASSERT_NE(nullptr, added);
    // One transform, twelve helpers and the script itself make 14 components, so the requested one
    // has index 13.
    EXPECT_EQ(&go.GetComponentAtIndex(13), added);
    std::vector<int> expectedClasses(14, 114);
    expectedClasses[0] = 4;
    EXPECT_EQ(expectedClasses, ClassIDs(go));
    EXPECT_EQ(expectedCalls, fake.calls);
}

TEST_F(GameObjectUtilityTest, AScriptThatDestroysItselfDuringSetUpYieldsNull)
{
    FakeClass suicidal{"Suicidal", "", &monoBehaviour};
    Script(suicidal);
    // Unlinks the component before destroying it, so the game object is not left with a pointer to
    // a deleted one.
    fake.onSetup = [](Component& component) {
        GameObject::RemoveComponentFromGameObjectInternal(component);
        DestroySingleObject(&component);
    };
    GameObject& go = WithTransform("Doomed");
    // The component is gone when set-up returns, so AddComponent has to notice this and answer
    // null instead of the old address.
    EXPECT_EQ(nullptr, AddComponent(go, 114, Class(suicidal), nullptr));
    EXPECT_EQ(std::vector<int>{4}, ClassIDs(go));
}

TEST_F(GameObjectUtilityTest, ScriptEntryPoints)
{
    GameObject& go = WithTransform("Bound");
    EXPECT_EQ(reinterpret_cast<MonoObject*>(uintptr_t(0x10000 + 54)), ScriptingAddComponentByName(&go, "Rigidbody"));
    // A refusal reaches scripts as null. Its text is expected further down as an ordinary log
    // entry, not as an error.
    EXPECT_EQ(nullptr, ScriptingAddComponentByName(&go, "Rigidbody"));
    EXPECT_EQ(nullptr, ScriptingAddComponentByType(&go, nullptr));
    FakeClass foreign{"Foreign", "Elsewhere", nullptr};
    // Foreign is neither an engine class nor derived from MonoBehaviour, so there is nothing that
    // could be added for it.
    EXPECT_EQ(nullptr, ScriptingAddComponentByType(&go, reinterpret_cast<MonoObject*>(&foreign)));
    FakeClass fresh{"Fresh", "", &monoBehaviour};
    // Fresh has no script asset, so one is created on demand before the component is set up; the
    // call list below checks that order.
    EXPECT_NE(nullptr, ScriptingAddComponentByType(&go, reinterpret_cast<MonoObject*>(&fresh)));
    // The list must match exactly, so neither the null type nor Foreign adds an entry of this log
    // type.
    EXPECT_EQ(std::vector<std::string>{"Can't add component 'Rigidbody' to Bound because such a component is already added to the game object!"},
              [] {
                  std::vector<std::string> logs;
                  for (const Callback& c : s_Callbacks)
                  {
                      if (c.type == LogType_Log)
                          logs.push_back(c.message.c_str());
                  }
                  return logs;
              }());
    EXPECT_EQ((std::vector<std::string>{"create script Fresh", "setup Fresh"}), fake.calls);
    EXPECT_EQ((std::vector<int>{4, 54, 114}), ClassIDs(go));
}
}
}
