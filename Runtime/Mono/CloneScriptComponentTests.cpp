// Cloning and the game-object queries over the running runtime: a script component's copy takes
// its source's script, its script fields are copied before it wakes, and references to script
// components inside the copied set name the copies while others are kept; script components are
// found and described by their script class; scripts instantiate and find game objects by tag and
// path through the engine assembly.

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/Serialization/SerializationCommands.h"
#include "Runtime/Mono/TestFixtures/MonoBehaviourTestSupport.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cstdlib>

namespace
{
using Tolva::GameObject;

class CloneScriptComponentTest : public MonoBehaviourSuite
{
protected:
    template<class V>
    static V& Field(MonoObject* object, const char* name)
    {
        MonoClassField* field = scripting_class_get_field_from_name(scripting_object_get_class(object), name);
        EXPECT_NE(nullptr, field) << name;
        return *reinterpret_cast<V*>(reinterpret_cast<uint8_t*>(object) + scripting_field_get_offset(field));
    }
    static int ReferencedID(MonoObject* object, const char* name)
    {
        return Scripting::GetInstanceIDFromScriptingWrapper(Field<MonoObject*>(object, name));
    }
    // The copy is destroyed with the test's other game objects.
    GameObject& Track(Object* clone)
    {
        GameObject& gameObject = *static_cast<GameObject*>(clone);
        m_GameObjects.push_back(&gameObject);
        m_GameObjectIDs.push_back(gameObject.GetInstanceID());
        return gameObject;
    }
};

TEST_F(CloneScriptComponentTest, ScriptFieldsAreCopiedAndTheirReferencesRemappedBeforeTheCopyWakes)
{
    GameObject& outside = NewGameObject("Outside");
    MonoBehaviour* outsideScript = AddScript(outside, "CloneLinkScript");
    GameObject& root = NewGameObject("Root");
    MonoBehaviour* script = AddScript(root, "CloneLinkScript");
    ASSERT_NE(nullptr, script);
    ASSERT_NE(nullptr, outsideScript);
    MonoObject* instance = script->GetInstance();
    Field<int32_t>(instance, "count") = 7;
    StoreManagedReference(&Field<MonoObject*>(instance, "self"), instance);
    StoreManagedReference(&Field<MonoObject*>(instance, "other"), outsideScript->GetInstance());
    TakeLog();

    GameObject& copy = Track(CloneObject(root));
    EXPECT_STREQ("Root(Clone)", copy.GetName());
    MonoBehaviour* copyScript = copy.QueryComponent<MonoBehaviour>();
    ASSERT_NE(nullptr, copyScript);
    ASSERT_NE(script, copyScript);
    EXPECT_EQ(script->GetScript(), copyScript->GetScript());
    MonoObject* copyInstance = copyScript->GetInstance();
    ASSERT_NE(nullptr, copyInstance);
    EXPECT_NE(instance, copyInstance);
    EXPECT_EQ(7, Field<int32_t>(copyInstance, "count"));
    EXPECT_EQ(copyScript->GetInstanceID(), ReferencedID(copyInstance, "self"));
    EXPECT_EQ(outsideScript->GetInstanceID(), ReferencedID(copyInstance, "other"));
    EXPECT_EQ(script->GetInstanceID(), ReferencedID(instance, "self"));
    EXPECT_EQ("Awake 7", TakeLog());
    EXPECT_TRUE(copyScript->IsAddedToManager());
}

TEST_F(CloneScriptComponentTest, ScriptComponentsAreFoundAndDescribedByTheirScriptClass)
{
    GameObject& go = NewGameObject("Holder");
    MonoBehaviour* untagged = AddScript(go, "UntaggedScript");
    MonoBehaviour* derived = AddScript(go, "DerivedTaggedScript");
    MonoScript& tagged = ScriptOf("TaggedScript");
    MonoScript& other = ScriptOf("FieldScript");
    ASSERT_NE(nullptr, untagged);
    ASSERT_NE(nullptr, derived);
    const int script = MonoBehaviour::GetClassIDStatic();
    EXPECT_EQ(derived, FindComponentOfClassOrScript(go, script, &tagged));
    EXPECT_EQ(untagged, FindComponentOfClassOrScript(go, script, &ScriptOf("UntaggedScript")));
    EXPECT_EQ(nullptr, FindComponentOfClassOrScript(go, script, &other));
    EXPECT_EQ(nullptr, FindComponentOfClassOrScript(go, script, nullptr));
    EXPECT_EQ(go.QueryComponentTransform(), FindComponentOfClassOrScript(go, Transform::GetClassIDStatic(), &tagged));
    EXPECT_STREQ("Holder (TolvaTests.DerivedTaggedScript)", GetObjectDescription(derived).c_str());
}

class ScriptSceneQueryTest : public CloneScriptComponentTest
{
protected:
    void SetUp() override
    {
        CloneScriptComponentTest::SetUp();
        m_Tags = static_cast<TagManager*>(Object::Produce(TagManager::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        m_Tags->Reset();
        SetManagerPtrInContext(ManagerContext::kTagManager, m_Tags);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kTagManager, nullptr);
        DestroySingleObject(m_Tags);
        CloneScriptComponentTest::TearDown();
    }
    static std::string Call(const char* method, const char* text)
    {
        ScriptingInvocation invocation(TestMethod("SceneQueryProbe", method));
        if (text != nullptr)
            invocation.arguments.AddString(text);
        else
            invocation.arguments.AddObject(nullptr);
        return scripting_cpp_string_for(reinterpret_cast<MonoString*>(invocation.Invoke())).c_str();
    }
    static std::string CallWithObject(const char* method, Object* object)
    {
        ScriptingInvocation invocation(TestMethod("SceneQueryProbe", method, 1));
        invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(object));
        return scripting_cpp_string_for(reinterpret_cast<MonoString*>(invocation.Invoke())).c_str();
    }
    GameObject& Tagged(const char* name, int tag)
    {
        GameObject& go = NewGameObject(name);
        go.SetTag(static_cast<uint32_t>(tag));
        return go;
    }
    static std::string ID(const Object& object)     { return std::to_string(object.GetInstanceID()); }

    TagManager* m_Tags = nullptr;
};

TEST_F(ScriptSceneQueryTest, ScriptsFindActiveGameObjectsByTagAndRefuseUnknownTags)
{
    GameObject& first = Tagged("First", 5);
    Tagged("Player", 6);
    GameObject& second = Tagged("Second", 5);
    Tagged("Hidden", 5).SetSelfActive(false);
    ASSERT_TRUE(first.IsActiveGONodeLinked());
    EXPECT_EQ(ID(first), Call("FindWithTag", "MainCamera"));
    EXPECT_EQ(ID(first) + " " + ID(second), Call("FindAllWithTag", "MainCamera"));
    EXPECT_EQ("null", Call("FindWithTag", "Finish"));
    EXPECT_EQ("", Call("FindAllWithTag", "Finish"));
    EXPECT_EQ("TolvaException: Tag: Enemy is not defined.", Call("FindWithTag", "Enemy"));
    EXPECT_EQ("TolvaException: Tag: Enemy is not defined.", Call("FindAllWithTag", "Enemy"));
    EXPECT_EQ("NullReferenceException: Tag: tag name is null.", Call("FindWithTag", nullptr));
}

TEST_F(ScriptSceneQueryTest, ScriptsFindGameObjectsByPathAndInstantiateThem)
{
    GameObject& root = NewGameObject("Root");
    GameObject& leaf = NewGameObject("Leaf");
    leaf.QueryComponentTransform()->SetParent(root.QueryComponentTransform());
    EXPECT_EQ(ID(leaf), Call("Find", "Root/Leaf"));
    EXPECT_EQ(ID(leaf), Call("Find", "Leaf"));
    EXPECT_EQ("null", Call("Find", "/Leaf"));
    EXPECT_EQ(ID(root), Call("Find", "/Root"));
    EXPECT_EQ("null", Call("Find", "Root/Missing"));

    const std::string copyID = CallWithObject("Clone", &leaf);
    Object* copy = Object::IDToPointer(std::atoi(copyID.c_str()));
    ASSERT_NE(nullptr, copy) << copyID;
    GameObject& copied = Track(copy);
    EXPECT_STREQ("Leaf(Clone)", copied.GetName());
    EXPECT_TRUE(copied.QueryComponentTransform()->IsSceneRoot());
    EXPECT_EQ("ArgumentException: The Object you want to instantiate is null.", CallWithObject("Clone", nullptr));

    ScriptingInvocation placed(TestMethod("SceneQueryProbe", "ClonePlaced"));
    placed.arguments.AddObject(Scripting::ScriptingWrapperFor(&root));
    placed.arguments.AddFloat(4.0f);
    const std::string placedID = scripting_cpp_string_for(reinterpret_cast<MonoString*>(placed.Invoke())).c_str();
    Object* placedCopy = Object::IDToPointer(std::atoi(placedID.c_str()));
    ASSERT_NE(nullptr, placedCopy) << placedID;
    GameObject& placedObject = Track(placedCopy);
    m_GameObjects.push_back(&placedObject.QueryComponentTransform()->GetChild(0).GetGameObject());
    m_GameObjectIDs.push_back(m_GameObjects.back()->GetInstanceID());
    EXPECT_EQ(4.0f, placedObject.QueryComponentTransform()->GetPosition().x);
    EXPECT_EQ(1, placedObject.QueryComponentTransform()->GetChildrenCount());
}
}
