// Script objects as JSON text: the JSON form of each field kind, reading back into existing
// objects, references resolved only to objects in memory of the field's class, parse errors, and
// the managed calls with their argument checks.

#include "Runtime/Mono/Serialization/ScriptObjectJSON.h"
#include "Runtime/Mono/TestFixtures/ScriptSerializationFixture.h"

namespace
{
// Adds to the fixture's field access by name the making of plain objects, calls to the managed
// probe, and type objects for its arguments.
class ScriptObjectJSONTest : public ScriptSerializationTest
{
protected:
    static MonoObject* NewTestObject(const char* className)
    {
        // Allocation and construction are two steps: the new object's fields hold zeros and nulls
        // until the default constructor has run, so field initialisers of the class would be
        // missed without the second call.
        MonoObject* object = scripting_object_new(TestClass(className));
        Scripting::RunDefaultConstructorLogged(object);
        return object;
    }
    // A static method of the test assembly's JsonProbe with its arguments; its string result.
    static TolvaStr Probe(const char* method, std::initializer_list<void*> arguments)
    {
        // An initializer_list gives only const access to its elements, while the invoke call takes
        // a plain array of void*, so the arguments are copied first. Their number also selects the
        // overload of the method.
        std::vector<void*> values(arguments);
        MonoObject* result = scripting_method_invoke(TestMethod("JsonProbe", method, int(values.size())), nullptr, values.data(), nullptr);
        return scripting_cpp_string_for(reinterpret_cast<MonoString*>(result));
    }
    // The reflection object of the class, to be passed where a managed method takes a type.
    static MonoObject* TypeOf(const char* className)
    {
        return scripting_class_get_object(TestClass(className));
    }
};
}

TEST_F(ScriptObjectJSONTest, FieldsAreWrittenByNameInTheirOrderWithBaseFieldsFirst)
{
    // The two fields that JsonSimple also has come first in the text, and extra, which the derived
    // class adds, comes last.
    MonoObject* simple = NewTestObject("JsonDerived");
    Field<int32_t>(simple, "intField") = 5;
    SetString(simple, "stringField", "Hello");
    Field<int32_t>(simple, "extra") = 7;
    EXPECT_EQ("{\"intField\":5,\"stringField\":\"Hello\",\"extra\":7}", ScriptObjectToJSON(simple, false));
}

TEST_F(ScriptObjectJSONTest, EachFieldKindHasItsJSONForm)
{
    MonoObject* object = NewTestObject("JsonFields");
    MonoClassField* flagsField = scripting_class_get_field_from_name(TestClass("JsonFields"), "flags");
    // Two one-byte booleans. The element call takes the index and then the element size, so only
    // the first one is set. They appear in the text as the numbers 1 and 0, not as true and false.
    MonoArray* flags = scripting_array_new(mono_get_boolean_class(), 1, 2);
    *static_cast<uint8_t*>(scripting_array_element_ptr(flags, 0, 1)) = 1;
    // The field's offset counts from the start of the object, header included, so it is added to
    // the object's own address.
    StoreManagedReference(reinterpret_cast<uint8_t*>(object) + scripting_field_get_offset(flagsField), reinterpret_cast<MonoObject*>(flags));
    // A character is written as its code: 'A' gives 65, and reading 66 below gives 'B'.
    Field<uint16_t>(object, "letter") = u'A';
    Field<ColorRGBA32>(object, "color") = ColorRGBA32(1, 2, 3, 4);
    // The field must be null before the write, or the check after it could not show that the
    // writer made the nested object.
    ASSERT_EQ(nullptr, Field<MonoObject*>(object, "point"));

    // The string and the list were not set here, and they come out as "" and [], not as null.
    const TolvaStr text = ScriptObjectToJSON(object, false);
    EXPECT_EQ("{\"flags\":[1,0],\"letter\":65,\"text\":\"\",\"point\":{\"x\":0,\"label\":\"\"},"
              "\"color\":{\"r\":1,\"g\":2,\"b\":3,\"a\":4},\"records\":[]}",
              text);
    // The writer filled the null nested field.
    EXPECT_NE(nullptr, Field<MonoObject*>(object, "point"));

    MonoObject* read = NewTestObject("JsonFields");
    // A JSON true is not taken as a number: the first flag reads as 0, while the 1 beside it reads
    // as 1. Keys left out of a nested value keep what the object had, so the color becomes 0, 9,
    // 0, 0.
    ASSERT_TRUE(ScriptObjectFromJSON("{\"flags\":[true,1],\"letter\":66,\"text\":\"t\",\"point\":{\"x\":3},\"color\":{\"g\":9}}", read));
    MonoArray* readFlags = reinterpret_cast<MonoArray*>(Field<MonoObject*>(read, "flags"));
    // The test stops here on a wrong length, because the element reads below do not check their
    // index.
    ASSERT_EQ(2u, scripting_array_length_safe(readFlags));
    EXPECT_EQ(0, *static_cast<uint8_t*>(scripting_array_element_ptr(readFlags, 0, 1)));
    EXPECT_EQ(1, *static_cast<uint8_t*>(scripting_array_element_ptr(readFlags, 1, 1)));
    EXPECT_EQ(u'B', Field<uint16_t>(read, "letter"));
    EXPECT_EQ("t", GetString(read, "text"));
    EXPECT_EQ(3, Field<int32_t>(Field<MonoObject*>(read, "point"), "x"));
    EXPECT_EQ(ColorRGBA32(0, 9, 0, 0), Field<ColorRGBA32>(read, "color"));
    // Without its key a null list is seen through a new empty list, which is stored; a value
    // that is not an array leaves the list as it is.
    MonoObject* records = Field<MonoObject*>(read, "records");
    ASSERT_NE(nullptr, records);
    EXPECT_EQ(0, Field<int32_t>(records, "_size"));
    // One element is stored first so that the next text has something to lose: the size must still
    // be 1 after "records":5.
    ASSERT_TRUE(ScriptObjectFromJSON("{\"records\":[{\"x\":1}]}", read));
    ASSERT_TRUE(ScriptObjectFromJSON("{\"records\":5}", read));
    EXPECT_EQ(1, Field<int32_t>(Field<MonoObject*>(read, "records"), "_size"));
}

TEST_F(ScriptObjectJSONTest, AListOfClassesKeepsItsElementsWhenTheLengthIsTheSame)
{
    MonoObject* object = NewTestObject("JsonFields");
    ASSERT_TRUE(ScriptObjectFromJSON("{\"records\":[{\"x\":1},{\"x\":2},{\"x\":3}]}", object));
    MonoObject* list = Field<MonoObject*>(object, "records");
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(3, Field<int32_t>(list, "_size"));
    // The list's elements sit in its _items array. This array is fetched again after each read
    // below, while the list object itself stays the same one throughout.
    MonoArray* items = reinterpret_cast<MonoArray*>(Field<MonoObject*>(list, "_items"));
    // The label is a marker that none of the texts mention, so it survives only if the reader
    // fills this very object instead of making a new one.
    MonoObject* second = Scripting::GetScriptingArrayElement(items, 1);
    SetString(second, "label", "kept");

    // Three elements again, so each is read into the object already there: x goes from 2 to 5 and
    // the label stays.
    ASSERT_TRUE(ScriptObjectFromJSON("{\"records\":[{\"x\":4},{\"x\":5},{\"x\":6}]}", object));
    MonoArray* same = reinterpret_cast<MonoArray*>(Field<MonoObject*>(list, "_items"));
    EXPECT_EQ(second, Scripting::GetScriptingArrayElement(same, 1));
    EXPECT_EQ(5, Field<int32_t>(second, "x"));
    EXPECT_EQ("kept", GetString(second, "label"));

    // With two elements instead of three the array is made anew, and so are its elements: the
    // second has x 8, an empty label and another address.
    ASSERT_TRUE(ScriptObjectFromJSON("{\"records\":[{\"x\":7},{\"x\":8}]}", object));
    EXPECT_EQ(2, Field<int32_t>(list, "_size"));
    MonoArray* fresh = reinterpret_cast<MonoArray*>(Field<MonoObject*>(list, "_items"));
    EXPECT_NE(second, Scripting::GetScriptingArrayElement(fresh, 1));
    EXPECT_EQ("", GetString(Scripting::GetScriptingArrayElement(fresh, 1), "label"));
    EXPECT_EQ(8, Field<int32_t>(Scripting::GetScriptingArrayElement(fresh, 1), "x"));
}

TEST_F(ScriptObjectJSONTest, ReferencesResolveOnlyToObjectsInMemoryOfTheFieldsClass)
{
    // The asset must live until the last read, since its references are resolved through its
    // instance ID. The test destroys it at the end.
    TextAsset* asset = static_cast<TextAsset*>(Object::Produce(TextAsset::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    MonoObject* object = NewTestObject("JsonReferences");
    StoreManagedReference(&Field<MonoObject*>(object, "asset"), Scripting::ScriptingWrapperFor(asset));
    // A reference is written as the instance ID in m_FileID with m_PathID 0; a null reference has
    // 0 in both.
    const TolvaStr text = ScriptObjectToJSON(object, false);
    const TolvaStr id = Format("%d", asset->GetInstanceID());
    EXPECT_EQ("{\"asset\":{\"m_FileID\":" + id + ",\"m_PathID\":0},\"texture\":{\"m_FileID\":0,\"m_PathID\":0}}", text);

    MonoObject* read = NewTestObject("JsonReferences");
    ASSERT_TRUE(ScriptObjectFromJSON(text, read));
    // The reference resolves to the wrapper the asset already has, not to a second one.
    EXPECT_EQ(Scripting::ScriptingWrapperFor(asset), Field<MonoObject*>(read, "asset"));

    // The text asset named in a texture field, and an ID that names no object, give null.
    StoreManagedReference(&Field<MonoObject*>(read, "texture"), Scripting::ScriptingWrapperFor(asset));
    // Both fields hold the asset's wrapper before this read, so null afterwards means that the
    // reader overwrote them and did not just skip them. The texts leave out m_PathID, which is
    // accepted.
    ASSERT_TRUE(ScriptObjectFromJSON("{\"texture\":{\"m_FileID\":" + id + "},\"asset\":{\"m_FileID\":123456789}}", read));
    EXPECT_EQ(nullptr, Field<MonoObject*>(read, "texture"));
    EXPECT_EQ(nullptr, Field<MonoObject*>(read, "asset"));
    DestroySingleObject(asset);
}

TEST_F(ScriptObjectJSONTest, TextThatDoesNotParseToAnObjectIsRefusedWithItsReason)
{
    // One text with the reason expected for it; an empty reason means that the text is accepted.
    struct Case
    {
        const char* text;
        const char* error;
    };
    // Besides plain syntax errors, the cases cover a valid root that is not an object, text after
    // the root, and a UTF-8 byte order mark, which is not skipped.
    const Case cases[] = {
        {"{\"a\":1}", ""},
        {"[1,2]", "JSON must represent an object type."},
        {"{\"a\":}", "JSON parse error: Invalid value."},
        {"{} x", "JSON parse error: The document root must not follow by other values."},
        {"\xEF\xBB\xBF{}", "JSON parse error: Invalid value."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.error, CheckScriptObjectJSON(c.text)) << c.text;

    // The object before the stray x is valid by itself, yet intField stays 3 and does not become
    // 4: the whole text is parsed before a field is written.
    MonoObject* object = NewTestObject("JsonSimple");
    Field<int32_t>(object, "intField") = 3;
    EXPECT_FALSE(ScriptObjectFromJSON("{\"intField\":4} x", object));
    EXPECT_EQ(3, Field<int32_t>(object, "intField"));
}

TEST_F(ScriptObjectJSONTest, TheManagedCallsCheckTheirArguments)
{
    MonoObject* simple = NewTestObject("JsonSimple");
    Field<int32_t>(simple, "intField") = 5;
    EXPECT_EQ("{\"intField\":5,\"stringField\":\"\"}", Probe("ToJson", {simple}));
    // A null object gives an empty text and no exception.
    EXPECT_EQ("", Probe("ToJson", {nullptr}));
    TextAsset* asset = static_cast<TextAsset*>(Object::Produce(TextAsset::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    EXPECT_EQ("exception:ZizeRadidad.ToJson does not support engine types.", Probe("ToJson", {Scripting::ScriptingWrapperFor(asset)}));

    MonoString* text = scripting_string_new("{\"intField\":9}");
    MonoString* empty = scripting_string_new("");
    EXPECT_EQ("{\"intField\":9,\"stringField\":\"\"}", Probe("FromJson", {text, TypeOf("JsonSimple")}));
    // Empty text gives null even without a type, so the text is looked at before the type is.
    EXPECT_EQ("null", Probe("FromJson", {empty, nullptr}));
    // With text present the missing type is refused. Only a part of the message is compared, here
    // and for the null object below.
    EXPECT_NE(TolvaStr::npos, Probe("FromJson", {text, nullptr}).find("type"));
    EXPECT_EQ("exception:Cannot deserialize JSON to new instances of type 'AllFieldsScript.'",
              Probe("FromJson", {text, TypeOf("AllFieldsScript")}));
    EXPECT_EQ("exception:JSON must represent an object type.", Probe("FromJson", {scripting_string_new("[1]"), TypeOf("JsonSimple")}));

    // The object passed in is changed in place: its intField goes from 5 to 9.
    EXPECT_EQ("ok", Probe("FromJsonOverwrite", {text, simple}));
    EXPECT_EQ(9, Field<int32_t>(simple, "intField"));
    EXPECT_NE(TolvaStr::npos, Probe("FromJsonOverwrite", {text, nullptr}).find("objectToOverwrite"));
    EXPECT_EQ("exception:Engine types cannot be overwritten from JSON outside of the Editor.",
              Probe("FromJsonOverwrite", {text, Scripting::ScriptingWrapperFor(asset)}));
    // Unlike the text asset's wrapper above, a script component may be overwritten.
    MonoObject* script = NewScript("BaseFieldsScript");
    EXPECT_EQ("ok", Probe("FromJsonOverwrite", {scripting_string_new("{\"baseValue\":12}"), script}));
    EXPECT_EQ(12, Field<int32_t>(script, "baseValue"));
    DestroySingleObject(asset);
}

TEST_F(ScriptObjectJSONTest, TheModuleAddsItsListsToTheCacheFromSetupToCleanup)
{
    MonoClass* klass = TestClass("JsonSimple");
    // Setup has to come before the build, because a class's data takes up the lists that are
    // registered when it is built.
    SetupJSONSerializeModule();
    CachedSerializationData* data = BuildCachedSerializationData(klass, 0);
    // Five lists are there without the module. Its read and write lists follow them at 5 and 6,
    // which makes 7. The count is asserted because the entries are then indexed.
    ASSERT_EQ(7, data->count);
    EXPECT_EQ(kCommandKindJsonRead, data->entries[5].key.kindCode);
    EXPECT_EQ(kCommandKindJsonWrite, data->entries[6].key.kindCode);
    FreeCachedSerializationData(data);
    CleanupJSONSerializeModule();
    // Built again after cleanup, the same class has the five lists only. Each build is freed by
    // the test.
    data = BuildCachedSerializationData(klass, 0);
    EXPECT_EQ(5, data->count);
    FreeCachedSerializationData(data);
}

TEST_F(ScriptObjectJSONTest, OffTheMainThreadReferencesResolveOnlyToObjectsAlreadyInMemory)
{
    TextAsset* asset = static_cast<TextAsset*>(Object::Produce(TextAsset::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    // The asset's wrapper exists before the worker reads, as a loaded object's does.
    MonoObject* wrapper = Scripting::ScriptingWrapperFor(asset);
    ASSERT_NE(nullptr, wrapper);
    MonoObject* read = NewTestObject("JsonReferences");
    // The field starts with a reference, so that null at the end shows that the unknown ID was
    // read and cleared it.
    StoreManagedReference(&Field<MonoObject*>(read, "texture"), wrapper);
    const TolvaStr text = "{\"asset\":{\"m_FileID\":" + Format("%d", asset->GetInstanceID()) + "},\"texture\":{\"m_FileID\":123456789}}";
    bool parsed = false;
    // The worker needs the domain to attach itself, so it is fetched here on a thread that already
    // belongs to the runtime.
    MonoDomain* domain = scripting_domain_get();
    std::thread worker([&]() {
        // A thread has to be attached to the runtime before it touches managed objects, and it
        // detaches before it ends.
        MonoThread* attached = scripting_thread_attach(domain);
        parsed = ScriptObjectFromJSON(text, read);
        scripting_thread_detach(attached);
    });
    // The worker writes parsed and the object's fields without a lock; the join makes those writes
    // visible to the checks below.
    worker.join();
    ASSERT_TRUE(parsed);
    EXPECT_EQ(wrapper, Field<MonoObject*>(read, "asset"));
    EXPECT_EQ(nullptr, Field<MonoObject*>(read, "texture"));
    DestroySingleObject(asset);
}
