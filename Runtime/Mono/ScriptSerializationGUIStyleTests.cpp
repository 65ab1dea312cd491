// Script fields of the GUI's managed style class over the test runtime: stored as the native
// style through the field's wrapper object, with the style's after-read callback, once the GUI
// module answers the class; without it they are not stored. Arrays and lists of styles go element
// by element; styles in JSON keep only references to loaded objects of their class.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/TestFixtures/StandInClass.h"
#include "Runtime/Mono/Serialization/ScriptObjectJSON.h"
#include "Runtime/Mono/Serialization/WrapperValueCommands.h"
#include "Runtime/Mono/TestFixtures/ScriptSerializationFixture.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"

namespace GUIStyleTests
{
// A loaded texture for the styles' background references.
TOLVA_TEST_STAND_IN_CLASS(Texture2D, NamedObject, 28)
}

namespace
{
// Remap functor that adds 100 to a reference's ID, so 40 becomes 140 and 41 becomes 141. Zero must
// pass through unchanged, because the remap tests compare a newly made style with GUIStyle() and a
// shifted null would break that equality.
class ShiftedIDs : public GenerateIDFunctor
{
public:
    // Null references stay null.
    int32_t GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags) override { return oldInstanceID != 0 ? oldInstanceID + 100 : 0; }
};
}

// Runs with the class query installed, so the command lists accept style fields from the start of
// a test. Tests that need the other case clear the query in their own body, after the checks that
// depend on it.
class ScriptSerializationGUIStyleTest : public ScriptSerializationTest
{
protected:
    // Stands in for the GUI module's answer.
    static ScriptingClassPtr EngineGUIStyleClass() { return EngineClass("GUIStyle"); }

    void SetUp() override
    {
        ScriptSerializationTest::SetUp();
        // The query is held outside the fixture, so it is set again for each test, which undoes a
        // test that cleared it halfway. Teardown clears it, or it would still answer in later
        // tests that use the plain base fixture.
        SetGUIStyleClassQuery(&EngineGUIStyleClass);
    }
    void TearDown() override
    {
        SetGUIStyleClassQuery(nullptr);
        ScriptSerializationTest::TearDown();
    }

    // A managed style whose native style is filled in.
    static MonoObject* NewStyle(const char* name, int32_t background)
    {
        MonoObject* style = scripting_object_new(EngineGUIStyleClass());
        Scripting::RunDefaultConstructorLogged(style);
        GUIStyle* native = GetWrappedNativeValue<GUIStyle>(style);
        EXPECT_NE(nullptr, native);
        native->m_Name = name;
        // One argument yields two distinct IDs, so a mix-up between the background and the font
        // shows: 40 gives background 40 and font 41. Passing 0 gives a null background but font 1,
        // which is why the JSON test sets the font itself where it matters.
        native->GetState(3).background.instanceID = background;
        native->m_Font.instanceID = background + 1;
        native->m_Padding = RectOffset{1, 2, 3, 4};
        native->m_FontSize = 14;
        native->m_RichText = true;
        return style;
    }
    static const GUIStyle& NativeOf(MonoObject* style)
    {
        // The function returns a reference, so a null style needs an object that outlives the
        // call; the expectation has then already failed the test. For a real style the reference
        // is to the live native object, and callers that want a fixed value copy it.
        static const GUIStyle kNone;
        const GUIStyle* native = style != nullptr ? GetWrappedNativeValue<GUIStyle>(style) : nullptr;
        EXPECT_NE(nullptr, native);
        return native != nullptr ? *native : kNone;
    }
    static MonoArray* NewStyleArray(std::initializer_list<MonoObject*> styles, size_t length)
    {
        // The length may exceed the number of styles given, and the remaining elements stay null:
        // one style with length 4 gives a style at index 0 and nulls at 1 to 3. More styles than
        // the length would index past the end.
        MonoArray* array = scripting_array_new(EngineGUIStyleClass(), sizeof(MonoObject*), length);
        size_t i = 0;
        for (MonoObject* style : styles)
            Scripting::SetScriptingArrayElement(array, i++, style);
        return array;
    }
    static MonoObject* NewStyleList(MonoObject* script, MonoArray* items, int32_t size)
    {
        MonoClassField* field = scripting_class_get_field_from_name(scripting_object_get_class(script), "styleList");
        MonoObject* list = scripting_object_new(scripting_class_from_type(scripting_field_get_type(field)));
        Scripting::RunDefaultConstructorLogged(list);
        // Setting the backing array and the count directly lets the two disagree, as when a
        // four-element array carries a size of 1.
        StoreManagedReference(&Field<MonoObject*>(list, "_items"), reinterpret_cast<MonoObject*>(items));
        Field<int32_t>(list, "_size") = size;
        return list;
    }
    static MonoArray* ArrayField(MonoObject* object, const char* name)
    {
        return reinterpret_cast<MonoArray*>(Field<MonoObject*>(object, name));
    }
    static MonoObject* StyleAt(MonoArray* array, size_t index)
    {
        // A missing array or an index past the end gives null, so a wrong length ends in a failed
        // expectation and not in a read out of bounds.
        return array != nullptr && index < scripting_array_length_safe(array) ? Scripting::GetScriptingArrayElement(array, index) : nullptr;
    }
    static const GUIStyle& NativeStyle(MonoObject* object, const char* field = "style")
    {
        MonoObject* style = Field<MonoObject*>(object, field);
        EXPECT_NE(nullptr, style);
        static const GUIStyle kNone;
        const GUIStyle* native = style != nullptr ? GetWrappedNativeValue<GUIStyle>(style) : nullptr;
        return native != nullptr ? *native : kNone;
    }
};

TEST_F(ScriptSerializationGUIStyleTest, AStyleFieldRoundTripsAsTheNativeStyleAndDropsTheManagedCache)
{
    MonoObject* written = NewScript("GUIStyleScript");
    Field<int32_t>(written, "before") = 7;
    Field<int32_t>(written, "after") = 9;
    MonoObject* style = NewStyle("button", 40);
    StoreManagedReference(&Field<MonoObject*>(written, "style"), style);
    const dynamic_array<uint8_t> bytes = Write(written);
    // "before", then the style's streamed form, then "after".
    GUIStyle expected = *GetWrappedNativeValue<GUIStyle>(style);
    const dynamic_array<uint8_t> styleBytes = WriteStreamed<0>(expected);
    // The 8 is the two ints around the style, four bytes each. Checking the size first keeps the
    // comparison below inside both buffers; it starts at offset 4 to skip "before".
    ASSERT_EQ(8 + styleBytes.size(), bytes.size());
    EXPECT_EQ(0, std::memcmp(styleBytes.data(), bytes.data() + 4, styleBytes.size()));

    // Reading into a script that already holds a style replaces its native style in place.
    MonoObject* read = NewScript("GUIStyleScript");
    MonoObject* held = NewStyle("stale", 1);
    StoreManagedReference(&Field<MonoObject*>(read, "style"), held);
    EXPECT_EQ(bytes.size(), Read(bytes, read));
    // Identity and content are checked apart: the wrapper object stays the same while its native
    // style takes the written values.
    EXPECT_EQ(held, Field<MonoObject*>(read, "style"));
    EXPECT_EQ(expected, NativeStyle(read));
    EXPECT_EQ(7, Field<int32_t>(read, "before"));
    EXPECT_EQ(9, Field<int32_t>(read, "after"));

    // A null field reads a new style.
    MonoObject* fresh = NewScript("GUIStyleScript");
    Read(bytes, fresh);
    EXPECT_EQ(expected, NativeStyle(fresh));

    // The safe reader finds it by name under "GUIStyle".
    const TypeTree tree = Declare(written);
    TypeTreeIterator member = tree.Root().Children().Next();
    ASSERT_FALSE(member.IsNull());
    EXPECT_STREQ("style", member.Name());
    EXPECT_STREQ("GUIStyle", member.Type());
    MonoObject* safe = NewScript("GUIStyleScript");
    SafeRead(tree, bytes, safe);
    EXPECT_EQ(expected, NativeStyle(safe));
    EXPECT_EQ(9, Field<int32_t>(safe, "after"));
}

TEST_F(ScriptSerializationGUIStyleTest, RemappingReplacesTheStyleReferencesAndFillsANullField)
{
    MonoObject* object = NewScript("GUIStyleScript");
    MonoObject* style = NewStyle("label", 40);
    StoreManagedReference(&Field<MonoObject*>(object, "style"), style);
    ShiftedIDs ids;
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&ids);
    TransferScriptObjectByCommands(remap, object, scripting_object_get_class(object), nullptr);
    // Remapping edits the style in place: the field keeps its object, while background 40 becomes
    // 140 and font 41 becomes 141.
    EXPECT_EQ(style, Field<MonoObject*>(object, "style"));
    EXPECT_EQ(140, NativeStyle(object).GetState(3).background.instanceID);
    EXPECT_EQ(141, NativeStyle(object).m_Font.instanceID);

    MonoObject* empty = NewScript("GUIStyleScript");
    // A remap is not passive on a null field: it leaves a new default style there. Its null
    // references go through the functor as 0 and stay 0, hence the equality with GUIStyle().
    TransferScriptObjectByCommands(remap, empty, scripting_object_get_class(empty), nullptr);
    EXPECT_EQ(GUIStyle(), NativeStyle(empty));
}

TEST_F(ScriptSerializationGUIStyleTest, WithoutTheGUIModuleAStyleFieldIsNotStored)
{
    // The second key member is referencesOnly. Set to 1, as in the remap key, it leaves out the
    // two ints, which cannot hold references, and keeps the style.
    EXPECT_EQ((std::vector<std::string>{"before", "style", "after"}), CommandNames("GUIStyleScript", CommandListKey{kCommandKindStreamedWrite, 0}));
    EXPECT_EQ((std::vector<std::string>{"style"}), CommandNames("GUIStyleScript", CommandListKey{kCommandKindRemap, 1}));
    // Clearing the query affects lists built from here on, so the checks above must come first.
    // The stored fields shrink to the two ints, and the remap list, which held nothing else,
    // becomes empty.
    SetGUIStyleClassQuery(nullptr);
    EXPECT_EQ((std::vector<std::string>{"before", "after"}), CommandNames("GUIStyleScript", CommandListKey{kCommandKindStreamedWrite, 0}));
    EXPECT_TRUE(CommandNames("GUIStyleScript", CommandListKey{kCommandKindRemap, 1}).empty());
}

TEST_F(ScriptSerializationGUIStyleTest, ArraysAndListsOfStylesAreStoredElementByElement)
{
    MonoObject* written = NewScript("GUIStyleArrayScript");
    MonoObject* first = NewStyle("box", 40);
    MonoObject* listed = NewStyle("toggle", 50);
    // A null element is written as the default style.
    StoreManagedReference(&Field<MonoObject*>(written, "styles"), reinterpret_cast<MonoObject*>(NewStyleArray({first, nullptr}, 2)));
    // Only the list's size is stored, not its spare capacity.
    StoreManagedReference(&Field<MonoObject*>(written, "styleList"), NewStyleList(written, NewStyleArray({listed}, 4), 1));
    Field<int32_t>(written, "after") = 5;
    const dynamic_array<uint8_t> bytes = Write(written);

    GUIStyle firstNative = NativeOf(first);
    GUIStyle defaultNative;
    GUIStyle listedNative = NativeOf(listed);
    dynamic_array<uint8_t> expected;
    // The expected stream is put together by hand: count 2, the forms of "box" and of a default
    // style, count 1, the form of "toggle", then 5. Counts and the trailing int take four bytes
    // each.
    const int32_t two = 2, one = 1, five = 5;
    auto append = [&](const void* data, size_t size) { expected.insert(expected.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size); };
    append(&two, 4);
    // The default style stands for the null element, which has to take up a full style's bytes,
    // since the count of 2 promises two of them.
    for (GUIStyle* style : {&firstNative, &defaultNative})
    {
        const dynamic_array<uint8_t> form = WriteStreamed<0>(*style);
        append(form.data(), form.size());
    }
    append(&one, 4);
    const dynamic_array<uint8_t> listedForm = WriteStreamed<0>(listedNative);
    append(listedForm.data(), listedForm.size());
    append(&five, 4);
    ASSERT_EQ(expected.size(), bytes.size());
    EXPECT_EQ(0, std::memcmp(expected.data(), bytes.data(), bytes.size()));

    // An array of the stored length is kept and its elements filled in place. A null list gets a
    // list of exactly the stored size.
    MonoObject* read = NewScript("GUIStyleArrayScript");
    MonoObject* held[] = {NewStyle("stale", 1), NewStyle("stale", 2)};
    MonoArray* heldArray = NewStyleArray({held[0], held[1]}, 2);
    StoreManagedReference(&Field<MonoObject*>(read, "styles"), reinterpret_cast<MonoObject*>(heldArray));
    EXPECT_EQ(bytes.size(), Read(bytes, read));
    ASSERT_EQ(heldArray, ArrayField(read, "styles"));
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(held[i], StyleAt(heldArray, i));
    }
    EXPECT_EQ(firstNative, NativeOf(held[0]));
    // Null does not survive the round trip: the element written as null comes back as a default
    // style.
    EXPECT_EQ(defaultNative, NativeOf(held[1]));
    MonoObject* list = Field<MonoObject*>(read, "styleList");
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(1, Field<int32_t>(list, "_size"));
    MonoArray* items = reinterpret_cast<MonoArray*>(Field<MonoObject*>(list, "_items"));
    // The new list's backing array has one element and not the four of the written list, because
    // spare capacity is not in the data.
    ASSERT_EQ(1u, scripting_array_length_safe(items));
    EXPECT_EQ(listedNative, NativeOf(StyleAt(items, 0)));
    EXPECT_EQ(5, Field<int32_t>(read, "after"));

    // The type tree declares a vector of "GUIStyle", and the safe reader reads it back.
    const TypeTree tree = Declare(written);
    TypeTreeIterator styles = tree.Root().Children();
    ASSERT_STREQ("styles", styles.Name());
    EXPECT_STREQ("vector", styles.Type());
    EXPECT_STREQ("GUIStyle", styles.Children().Children().Next().Type());
    MonoObject* safe = NewScript("GUIStyleArrayScript");
    SafeRead(tree, bytes, safe);
    ASSERT_EQ(2u, scripting_array_length_safe(ArrayField(safe, "styles")));
    EXPECT_EQ(firstNative, NativeOf(StyleAt(ArrayField(safe, "styles"), 0)));
    EXPECT_EQ(5, Field<int32_t>(safe, "after"));
}

TEST_F(ScriptSerializationGUIStyleTest, RemappingAStyleArrayReplacesEachStylesReferencesAndFillsNullElements)
{
    MonoObject* object = NewScript("GUIStyleArrayScript");
    MonoObject* style = NewStyle("label", 40);
    MonoArray* array = NewStyleArray({style, nullptr}, 2);
    StoreManagedReference(&Field<MonoObject*>(object, "styles"), reinterpret_cast<MonoObject*>(array));
    ShiftedIDs ids;
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&ids);
    TransferScriptObjectByCommands(remap, object, scripting_object_get_class(object), nullptr);
    ASSERT_EQ(array, ArrayField(object, "styles"));
    EXPECT_EQ(style, StyleAt(array, 0));
    EXPECT_EQ(140, NativeOf(style).GetState(3).background.instanceID);
    EXPECT_EQ(141, NativeOf(style).m_Font.instanceID);
    ASSERT_NE(nullptr, StyleAt(array, 1));
    EXPECT_EQ(GUIStyle(), NativeOf(StyleAt(array, 1)));

    EXPECT_EQ((std::vector<std::string>{"styles", "styleList"}), CommandNames("GUIStyleArrayScript", CommandListKey{kCommandKindRemap, 1}));
    SetGUIStyleClassQuery(nullptr);
    EXPECT_EQ((std::vector<std::string>{"after"}), CommandNames("GUIStyleArrayScript", CommandListKey{kCommandKindStreamedWrite, 0}));
}

TEST_F(ScriptSerializationGUIStyleTest, StylesGoToJSONAndBackKeepingOnlyReferencesToLoadedObjectsOfTheirClass)
{
    // A static initialiser runs once per process, so running this test again in the same process
    // does not register the class a second time.
    static const bool registered = [] {
        GUIStyleTests::Texture2D::RegisterClassA();
        Object::InitializeAllClasses();
        return true;
    }();
    (void)registered;
    Object* texture = Object::Produce(GUIStyleTests::Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault);
    Object* text = Object::Produce(TextAsset::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault);
    ASSERT_NE(nullptr, texture);

    MonoObject* written = NewScript("GUIStyleScript");
    MonoObject* style = NewStyle("button", 0);
    GUIStyle* native = GetWrappedNativeValue<GUIStyle>(style);
    // Of these four references just this one names a loaded object of the class its member takes,
    // so it is the one expected to survive.
    native->GetState(0).background.instanceID = texture->GetInstanceID();
    native->GetState(1).background.instanceID = text->GetInstanceID();   // not a texture
    native->GetState(2).background.instanceID = 987654321;               // names nothing
    native->m_Font.instanceID = texture->GetInstanceID();                // not a font
    StoreManagedReference(&Field<MonoObject*>(written, "style"), style);
    MonoObject* element = NewStyle("item", 0);
    const TolvaStr json = ScriptObjectToJSON(written, false);
    EXPECT_NE(std::string::npos, json.find("\"style\":{\"m_Name\":\"button\",\"m_Normal\":{\"m_Background\":{\"instanceID\":" +
                                           Format("%d", texture->GetInstanceID()) + "}"))
        << json;
    EXPECT_NE(std::string::npos, json.find("\"m_FontSize\":14")) << json;

    MonoObject* read = NewScript("GUIStyleScript");
    ASSERT_TRUE(ScriptObjectFromJSON(json, read));
    // A copy, because native still carries the IDs that do not survive. Clearing the three bad
    // references turns it into the expected result, and everything else must match.
    GUIStyle expected = *native;
    expected.GetState(1).background.instanceID = 0;
    expected.GetState(2).background.instanceID = 0;
    expected.m_Font.instanceID = 0;
    EXPECT_EQ(expected, NativeStyle(read));

    // Arrays of styles too, element by element, each element told after the read.
    MonoObject* arrays = NewScript("GUIStyleArrayScript");
    // This replaces the font ID 1 that NewStyle gave with an ID that names nothing; after the read
    // it must be 0, which shows that elements are handled like a single style.
    GetWrappedNativeValue<GUIStyle>(element)->m_Font.instanceID = 987654321;
    StoreManagedReference(&Field<MonoObject*>(arrays, "styles"), reinterpret_cast<MonoObject*>(NewStyleArray({element, style}, 2)));
    const TolvaStr arrayJSON = ScriptObjectToJSON(arrays, false);
    MonoObject* readArrays = NewScript("GUIStyleArrayScript");
    // The held array has one element and the JSON has two, so the length has to follow the data.
    // That is why the array is fetched from the field again after the read.
    MonoObject* heldElement = NewStyle("stale", 0);
    StoreManagedReference(&Field<MonoObject*>(readArrays, "styles"), reinterpret_cast<MonoObject*>(NewStyleArray({heldElement}, 1)));
    ASSERT_TRUE(ScriptObjectFromJSON(arrayJSON, readArrays));
    MonoArray* readStyles = ArrayField(readArrays, "styles");
    ASSERT_EQ(2u, scripting_array_length_safe(readStyles));
    GUIStyle expectedElement = NativeOf(element);
    expectedElement.m_Font.instanceID = 0;
    EXPECT_EQ(expectedElement, NativeOf(StyleAt(readStyles, 0)));
    EXPECT_EQ(expected, NativeOf(StyleAt(readStyles, 1)));
    // The objects must stay loaded until the last read, because references are checked against
    // loaded objects.
    DestroySingleObject(texture);
    DestroySingleObject(text);
}
