// Engine objects and their managed wrappers, and managed classes mapped back to class IDs.

#include "Runtime/Scripting/ScriptingWrappers.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Mono/TestFixtures/MonoTestManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/TextAsset.h"

namespace
{
class ScriptingWrappersTest : public MonoManagerSuite
{
protected:
    static TextAsset* NewTextAsset()
    {
        return static_cast<TextAsset*>(Object::Produce(TextAsset::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    }
};
}

TEST_F(ScriptingWrappersTest, AnObjectGetsOneWrapperOfItsClassHoldingItsIDAndAddress)
{
    TextAsset* asset = NewTextAsset();
    MonoObject* wrapper = Scripting::ScriptingWrapperFor(asset);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(EngineClass("TextAsset"), mono_object_get_class(wrapper));
    EXPECT_EQ(asset->GetInstanceID(), Scripting::GetInstanceIDFromScriptingWrapper(wrapper));
    EXPECT_EQ(asset, Scripting::GetCachedPtrFromScriptingWrapper(wrapper));
    EXPECT_EQ(wrapper, asset->GetCachedScriptingObject());
    EXPECT_EQ(wrapper, Scripting::ScriptingWrapperFor(asset));
    EXPECT_EQ(wrapper, Scripting::GetScriptingWrapperOfInstanceID(asset->GetInstanceID()));
    EXPECT_EQ(nullptr, Scripting::GetScriptingWrapperOfInstanceID(0));
    EXPECT_EQ(nullptr, Scripting::ScriptingWrapperFor(nullptr));

    MonoObject* second = Scripting::NewObjectForClassID(TextAsset::GetClassIDStatic());
    EXPECT_EQ(wrapper, Scripting::ConnectScriptingWrapperToObject(second, asset));
    EXPECT_EQ(0, Scripting::GetInstanceIDFromScriptingWrapper(second));

    const int id = asset->GetInstanceID();
    Scripting::UnloadAssetFromScripting(asset);
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    EXPECT_EQ(0, Scripting::GetInstanceIDFromScriptingWrapper(wrapper));
    Scripting::UnloadAssetFromScripting(nullptr);
}

TEST_F(ScriptingWrappersTest, ManagedClassesMapToTheEngineClassOfTheirNameOrTheirBasesOne)
{
    struct Case
    {
        MonoClass* klass;
        int classID;
    };
    const Case cases[] = {
        {EngineClass("MonoBehaviour"), 114},
        {EngineClass("ScriptableObject"), 114},
        {TestClass("ScriptableScript"), 114},
        {TestClass("StartCoroutineScript"), 114},
        {TestClass("Transform"), 114},          // a script named like an engine class
        {EngineClass("Transform"), 4},
        {EngineClass("GameObject"), 1},
        {EngineClass("TextAsset"), 49},
        {EngineClass("MonoScript"), 115},
        {EngineClass("AudioMixer", "TolvaEngine.Audio"), 241},
        {EngineClass("Object"), 0},
        {TestClass("NotAScript"), -1},
        {mono_get_int32_class(), -1},
        {nullptr, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.classID, Scripting::GetClassIDFromScriptingClass(c.klass)) << (c.klass ? mono_class_get_name(c.klass) : "null");
}

TEST_F(ScriptingWrappersTest, ANativeRecordKeepsItsManagedObjectUntilItIsCollected)
{
    MonoClass* recordClass = mono_class_from_name(mono_get_corlib(), "System", "Object");
    ASSERT_NE(nullptr, recordClass);
    // A class whose first field can hold the record's address: the test probe's int-pointer holder.
    MonoClass* holder = TestClass("RecordHolder");
    ASSERT_NE(nullptr, holder);
    uint32_t record = 0;
    EXPECT_EQ(nullptr, Scripting::GetOrCreateWrapperForHandle(nullptr, holder));
    MonoObject* first = Scripting::GetOrCreateWrapperForHandle(&record, holder);
    ASSERT_NE(nullptr, first);
    EXPECT_NE(0u, record);
    EXPECT_EQ(first, Scripting::GetOrCreateWrapperForHandle(&record, holder));
    MonoClassField* pointer = mono_class_get_field_from_name(holder, "m_Ptr");
    EXPECT_EQ(static_cast<void*>(&record), *reinterpret_cast<void**>(reinterpret_cast<char*>(first) + mono_field_get_offset(pointer)));
    scripting_gchandle_free(record);
}

TEST_F(ScriptingWrappersTest, ArraysOfPointersHoldTheGivenObjectsInOrder)
{
    MonoClass* objectClass = EngineClass("Object");
    MonoObject* objects[] = {scripting_object_new(objectClass), nullptr, scripting_object_new(objectClass)};
    MonoArray* array = Scripting::CreateScriptingArrayFromPointers(objects, 3, objectClass);
    ASSERT_NE(nullptr, array);
    ASSERT_EQ(3u, scripting_array_length(array));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(objects[i], *static_cast<MonoObject**>(scripting_array_element_ptr(array, i, sizeof(void*))));
}

TEST_F(ScriptingWrappersTest, AStaticMethodReceivesTheWrapperOfTheEngineObject)
{
    TextAsset* asset = NewTextAsset();
    MonoObject* result = InvokeStaticWithObject(TestMethod("WrapperProbe", "InstanceIDOf"), asset);
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(asset->GetInstanceID(), *static_cast<int32_t*>(mono_object_unbox(result)));
    EXPECT_NE(nullptr, asset->GetCachedScriptingObject());
    DestroySingleObject(asset);
}
