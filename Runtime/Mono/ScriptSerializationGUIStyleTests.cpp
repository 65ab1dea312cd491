// Script fields of the GUI's managed style class over the test runtime: stored as the native
// style through the field's wrapper object, with the style's after-read callback, once the GUI
// module answers the class; without it they are not stored.

#include "Runtime/Mono/Serialization/WrapperValueCommands.h"
#include "Runtime/Mono/TestFixtures/ScriptSerializationFixture.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"

namespace
{
class ShiftedIDs : public GenerateIDFunctor
{
public:
    // Null references stay null.
    int32_t GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags) override { return oldInstanceID != 0 ? oldInstanceID + 100 : 0; }
};
}

class ScriptSerializationGUIStyleTest : public ScriptSerializationTest
{
protected:
    // Stands in for the GUI module's answer.
    static ScriptingClassPtr EngineGUIStyleClass() { return EngineClass("GUIStyle"); }

    void SetUp() override
    {
        ScriptSerializationTest::SetUp();
        SetGUIStyleClassQuery(&EngineGUIStyleClass);
    }
    void TearDown() override
    {
        SetGUIStyleClassQuery(nullptr);
        ScriptSerializationTest::TearDown();
    }

    // A managed style whose native style is filled in, with its name cached on the managed side.
    static MonoObject* NewStyle(const char* name, int32_t background)
    {
        MonoObject* style = scripting_object_new(EngineGUIStyleClass());
        Scripting::RunDefaultConstructorLogged(style);
        GUIStyle* native = GetWrappedNativeValue<GUIStyle>(style);
        EXPECT_NE(nullptr, native);
        native->m_Name = name;
        native->GetState(3).background.instanceID = background;
        native->m_Font.instanceID = background + 1;
        native->m_Padding = RectOffset{1, 2, 3, 4};
        native->m_FontSize = 14;
        native->m_RichText = true;
        SetString(style, "m_CachedName", name);
        return style;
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
    ASSERT_EQ(8 + styleBytes.size(), bytes.size());
    EXPECT_EQ(0, std::memcmp(styleBytes.data(), bytes.data() + 4, styleBytes.size()));

    // Reading into a script that already holds a style replaces its native style in place and
    // runs its callback, which drops the stale cached name.
    MonoObject* read = NewScript("GUIStyleScript");
    MonoObject* held = NewStyle("stale", 1);
    StoreManagedReference(&Field<MonoObject*>(read, "style"), held);
    EXPECT_EQ(bytes.size(), Read(bytes, read));
    EXPECT_EQ(held, Field<MonoObject*>(read, "style"));
    EXPECT_EQ(expected, NativeStyle(read));
    EXPECT_EQ(nullptr, Field<MonoObject*>(held, "m_CachedName"));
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
    EXPECT_EQ(style, Field<MonoObject*>(object, "style"));
    EXPECT_EQ(140, NativeStyle(object).GetState(3).background.instanceID);
    EXPECT_EQ(141, NativeStyle(object).m_Font.instanceID);
    EXPECT_EQ(nullptr, Field<MonoObject*>(style, "m_CachedName"));

    MonoObject* empty = NewScript("GUIStyleScript");
    TransferScriptObjectByCommands(remap, empty, scripting_object_get_class(empty), nullptr);
    EXPECT_EQ(GUIStyle(), NativeStyle(empty));
}

TEST_F(ScriptSerializationGUIStyleTest, WithoutTheGUIModuleAStyleFieldIsNotStored)
{
    EXPECT_EQ((std::vector<std::string>{"before", "style", "after"}), CommandNames("GUIStyleScript", CommandListKey{kCommandKindStreamedWrite, 0}));
    EXPECT_EQ((std::vector<std::string>{"style"}), CommandNames("GUIStyleScript", CommandListKey{kCommandKindRemap, 1}));
    SetGUIStyleClassQuery(nullptr);
    EXPECT_EQ((std::vector<std::string>{"before", "after"}), CommandNames("GUIStyleScript", CommandListKey{kCommandKindStreamedWrite, 0}));
    EXPECT_TRUE(CommandNames("GUIStyleScript", CommandListKey{kCommandKindRemap, 1}).empty());
}
