// The internal calls of the managed GUIText and TextMesh (their fields, the TextMesh setters
// rebuilding its mesh) and of TextGenerator, whose managed object keeps its native generator in
// "m_Ptr". Every call but Dispose_cpp runs on the main thread only.

#include "Runtime/TextRendering/TextBindings.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingList.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/TextGenerator.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>
#include <iterator>

namespace
{
// A boolean crosses the managed boundary as one byte. Arguments are compared with 0 and results
// written as 1 or 0, so that no other byte is ever taken for a C++ bool.
typedef uint8_t ManagedBool;

// Spreads each channel from 0..255 over 0..1: 51 becomes 0.2 and 255 becomes 1. Managed code sees
// colours as four floats.
ColorRGBAf ColorToFloats(ColorRGBA32 color)
{
    return ColorRGBAf(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

// The reverse of ColorToFloats, with a loss: 0.5 lies between 127/255 and 128/255, so a script
// that sets it reads back a nearby step and not 0.5.
ColorRGBA32 ColorToBytes(const ColorRGBAf& color)
{
    return ColorRGBA32(uint8_t(NormalizedToByte(color.r)), uint8_t(NormalizedToByte(color.g)), uint8_t(NormalizedToByte(color.b)),
                       uint8_t(NormalizedToByte(color.a)));
}

// --- GUIText ---

// The text and the colour (four floats) of a GUIText or a TextMesh.
#define TEXT_AND_COLOR_BINDINGS(Class)                                          \
    ScriptingStringPtr Class##_get_text(ScriptingObjectPtr self)                \
    {                                                                           \
        SELF_BINDING(Class, text, "get_text", nullptr);                         \
        return scripting_string_new(text->GetText().c_str());                   \
    }                                                                           \
    void Class##_set_text(ScriptingObjectPtr self, ICallString value)           \
    {                                                                           \
        SELF_BINDING(Class, text, "set_text");                                  \
        text->SetText(value.IsNull() ? TolvaStr() : value.AsUTF8());            \
    }                                                                           \
    void Class##_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf* value) \
    {                                                                           \
        SELF_BINDING(Class, text, "INTERNAL_get_color");                        \
        *value = ColorToFloats(text->GetColor());                               \
    }                                                                           \
    void Class##_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf* value) \
    {                                                                           \
        SELF_BINDING(Class, text, "INTERNAL_set_color");                        \
        text->SetColor(ColorToBytes(*value));                                   \
    }

// Each use makes four functions, here the text and colour accessors of GUIText, under the names
// that kTextFunctions lists. A null string sets an empty text. The text goes back through c_str(),
// so a zero byte inside it would end the managed string there.
TEXT_AND_COLOR_BINDINGS(GUIText)
TEXT_AND_COLOR_BINDINGS(TextMesh)
#undef TEXT_AND_COLOR_BINDINGS

// The label's material, made its own instance on first read so that a script's changes stay with it.
ScriptingObjectPtr GUIText_get_material(ScriptingObjectPtr self)
{
    SELF_BINDING(GUIText, text, "get_material", nullptr);
    Tolva::Material* material = text->GetMaterial();
    // A label without a material starts from the built-in font material. The cast gives null for a
    // missing resource as well as for one of another type, and the script then gets null.
    if (material == nullptr)
        material = dynamic_cast<Tolva::Material*>(GetBuiltinResources().GetResource(Tolva::Material::GetClassIDStatic(), "Font.mat"));
    if (material == nullptr)
        return nullptr;
    // A different pointer coming back means that an instance was made. It has to be stored on the
    // label, or the label would keep the shared material while the script changed the instance.
    Tolva::Material* instance = Tolva::Material::GetInstantiatedMaterial(material, *text, false);
    if (instance != material)
        text->SetMaterial(instance);
    return Scripting::ScriptingWrapperFor(static_cast<Object*>(instance));
}

SELF_SETTER(GUIText, set_material, SetMaterial)

void GUIText_Internal_GetPixelOffset(ScriptingObjectPtr self, Vector2f* value)
{
    SELF_BINDING(GUIText, text, "Internal_GetPixelOffset");
    *value = text->GetPixelOffset();
}

void GUIText_INTERNAL_CALL_Internal_SetPixelOffset(ScriptingObjectPtr self, const Vector2f* value)
{
    SELF_BINDING(GUIText, text, "INTERNAL_CALL_Internal_SetPixelOffset");
    text->SetPixelOffset(*value);
}

// The first two arguments give the function name that kTextFunctions uses, GUIText_get_font here,
// and the third is the native method. A property added here stays out of a script's reach until
// both tables at the end list it.
SELF_GETTER(GUIText, get_font, GetFont)
SELF_SETTER(GUIText, set_font, SetFont)
SELF_GETTER(GUIText, get_alignment, GetAlignment)
SELF_SETTER(GUIText, set_alignment, SetAlignment)
SELF_GETTER(GUIText, get_anchor, GetAnchor)
SELF_SETTER(GUIText, set_anchor, SetAnchor)
SELF_GETTER(GUIText, get_lineSpacing, GetLineSpacing)
SELF_SETTER(GUIText, set_lineSpacing, SetLineSpacing)
SELF_GETTER(GUIText, get_tabSize, GetTabSize)
SELF_SETTER(GUIText, set_tabSize, SetTabSize)
SELF_GETTER(GUIText, get_fontSize, GetFontSize)
SELF_SETTER(GUIText, set_fontSize, SetFontSize)
SELF_GETTER(GUIText, get_fontStyle, GetFontStyle)
SELF_SETTER(GUIText, set_fontStyle, SetFontStyle)
SELF_GETTER(GUIText, get_richText, GetRichText)
SELF_SETTER(GUIText, set_richText, SetRichText)



// --- TextMesh ---



SELF_GETTER(TextMesh, get_font, GetFont)
SELF_SETTER(TextMesh, set_font, SetFont)
SELF_GETTER(TextMesh, get_fontSize, GetFontSize)
SELF_SETTER(TextMesh, set_fontSize, SetFontSize)
SELF_GETTER(TextMesh, get_fontStyle, GetFontStyle)
SELF_SETTER(TextMesh, set_fontStyle, SetFontStyle)
SELF_GETTER(TextMesh, get_offsetZ, GetOffsetZ)
SELF_SETTER(TextMesh, set_offsetZ, SetOffsetZ)
SELF_GETTER(TextMesh, get_alignment, GetAlignment)
SELF_SETTER(TextMesh, set_alignment, SetAlignment)
SELF_GETTER(TextMesh, get_anchor, GetAnchor)
SELF_SETTER(TextMesh, set_anchor, SetAnchor)
SELF_GETTER(TextMesh, get_characterSize, GetCharacterSize)
SELF_SETTER(TextMesh, set_characterSize, SetCharacterSize)
SELF_GETTER(TextMesh, get_lineSpacing, GetLineSpacing)
SELF_SETTER(TextMesh, set_lineSpacing, SetLineSpacing)
SELF_GETTER(TextMesh, get_tabSize, GetTabSize)
SELF_SETTER(TextMesh, set_tabSize, SetTabSize)
SELF_GETTER(TextMesh, get_richText, GetRichText)
SELF_SETTER(TextMesh, set_richText, SetRichText)



// --- TextGenerator ---

#define GENERATOR_BINDING(name, ...)                                                               \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                                                \
    TextGenerator* generator = static_cast<TextGenerator*>(Scripting::GetNativeRecordOrRaise(self)); \
    if (generator == nullptr)                                                                      \
        return __VA_ARGS__

// The managed record class when its array elements have the native layout; else null, with an error.
ScriptingClassPtr RecordClass(const char* name, size_t size)
{
    ScriptingClassPtr klass = GetOptionalScriptingClass("TolvaEngine.dll", "TolvaEngine", name);
    // Records are copied as raw bytes, so both sides need the same stride: with 16 native bytes
    // against 12 managed ones, the second record would already land 4 bytes off. The sizes alone
    // are compared; the order of the fields has to be kept equal by hand.
    if (klass != nullptr && scripting_class_array_element_size(klass) == int32_t(size))
        return klass;
    // A class that is not found and one of another size end here alike, and the callers then copy
    // nothing.
    ErrorString(Format("The managed %s does not have the engine's layout of %zu bytes.", name, size).c_str());
    return nullptr;
}

// Copies the first count records into a new managed array. A class that does not fit gives null,
// while no records give an array of length 0. T must be trivially copyable, as its bytes are taken
// as they are.
template<class T>
ScriptingArrayPtr RecordArray(const char* className, const std::vector<T>& records, size_t count)
{
    ScriptingClassPtr klass = RecordClass(className, sizeof(T));
    if (klass == nullptr)
        return nullptr;
    // Keeps the copy inside the vector when the caller asks for more: 8 wanted with 6 records
    // gives an array of 6.
    count = std::min(count, records.size());
    ScriptingArrayPtr array = scripting_array_new(klass, sizeof(T), count);
    if (count != 0)
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(T)), records.data(), count * sizeof(T));
    return array;
}

// The list holds copies of the records from index 0: a new item array when the list's is too
// short, its count set and its version moved on.
template<class T>
void FillScriptingList(ScriptingObjectPtr list, const char* className, const std::vector<T>& records)
{
    if (list == nullptr)
    {
        Scripting::RaiseArgumentException("The results list cannot be null");
        return;
    }
    Scripting::ScriptingListFields fields;
    ScriptingClassPtr klass = RecordClass(className, sizeof(T));
    // Both the class and the list's fields are settled before anything is written, so on failure
    // the list keeps its items, count and version.
    if (klass == nullptr || !Scripting::GetScriptingListFields(list, fields))
        return;
    ScriptingArrayPtr items = *fields.items;
    // The array's length is the list's capacity, not its count. With a capacity of 4, three
    // records reuse the array and six bring a new one of exactly six. Old items are not carried
    // over, since every index below the new count is overwritten.
    if (scripting_array_length_safe(items) < records.size())
    {
        items = scripting_array_new(klass, sizeof(T), records.size());
        Scripting::SetScriptingReferenceField(list, "_items", reinterpret_cast<ScriptingObjectPtr>(items));
    }
    // In a reused array the items past the new count keep their old bytes, but lie outside the
    // list. With no records nothing is copied and the count still becomes 0.
    if (!records.empty())
        std::memcpy(scripting_array_element_ptr(items, 0, sizeof(T)), records.data(), records.size() * sizeof(T));
    *fields.size = int32_t(records.size());
    // An enumerator of a managed List compares this number at each step, so a loop that is running
    // while the list is refilled fails with an exception instead of mixing old and new records.
    ++*fields.version;
}

// Gives the managed object the native generator that Dispose_cpp later deletes. GENERATOR_BINDING
// does not fit here, because it returns when no generator is held, which is the normal state
// before the first Init.
void TextGenerator_Init(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("Init");
    // A second Init on the same object frees the earlier generator before it is replaced; with a
    // null pointer, delete does nothing.
    delete static_cast<TextGenerator*>(Scripting::GetNativeRecordPointer(self));
    Scripting::SetNativeRecordPointer(self, new TextGenerator());
}

// From the finalizer as well: the pointer is cleared with the record, so that a second call and
// any later binding find none.
void TextGenerator_Dispose_cpp(ScriptingObjectPtr self)
{
    // Read without the thread check and without the raising accessor: a finalizer does not run on
    // the main thread, and an object already disposed is no error here.
    TextGenerator* generator = static_cast<TextGenerator*>(Scripting::GetNativeRecordPointer(self));
    if (generator == nullptr)
        return;
    // Cleared before the delete, so that the managed object at no time refers to a destroyed
    // generator.
    Scripting::SetNativeRecordPointer(self, nullptr);
    delete generator;
}

// Lays out the text with settings gathered from a flat argument list. Internal calls pass
// arguments by position, so this order has to equal the managed declaration. Neighbours of one
// type, such as the vertical and the horizontal overflow, could be swapped without an error from
// the compiler.
ManagedBool TextGenerator_INTERNAL_CALL_Populate_Internal_cpp(ScriptingObjectPtr self, ICallString text, ScriptingObjectPtr font,
                                                               const ColorRGBAf* color, int fontSize, float scaleFactor, float lineSpacing,
                                                               int fontStyle, ManagedBool richText, ManagedBool resizeTextForBestFit,
                                                               int resizeTextMinSize, int resizeTextMaxSize, int verticalOverflow,
                                                               int horizontalOverflow, ManagedBool updateBounds, int anchor, float extentsX,
                                                               float extentsY, float pivotX, float pivotY, ManagedBool generateOutOfBounds,
                                                               ManagedBool alignByGeometry)
{
    // Checks the thread, fetches the generator and returns the second argument when there is none,
    // here 0 for false. The macro needs a parameter called self, declares a local called generator
    // and holds several statements, so it belongs at the top level of a function body.
    GENERATOR_BINDING("INTERNAL_CALL_Populate_Internal_cpp", 0);
    TextGenerationSettings settings;
    settings.font = Scripting::NativeOf<Font>(font);
    settings.color = ColorToBytes(*color);
    settings.fontSize = fontSize;
    settings.scaleFactor = scaleFactor;
    settings.lineSpacing = lineSpacing;
    settings.fontStyle = fontStyle;
    settings.richText = richText != 0;
    settings.resizeTextForBestFit = resizeTextForBestFit != 0;
    settings.resizeTextMinSize = resizeTextMinSize;
    settings.resizeTextMaxSize = resizeTextMaxSize;
    settings.verticalOverflow = verticalOverflow;
    settings.horizontalOverflow = horizontalOverflow;
    // Some settings have another name on the native side: updateBounds becomes fitBoxToText,
    // generateOutOfBounds becomes keepOverflowingText and alignByGeometry becomes
    // alignByGlyphEdges.
    settings.fitBoxToText = updateBounds != 0;
    settings.textAnchor = anchor;
    settings.generationExtents = Vector2f(extentsX, extentsY);
    settings.pivot = Vector2f(pivotX, pivotY);
    settings.keepOverflowingText = generateOutOfBounds != 0;
    settings.alignByGlyphEdges = alignByGeometry != 0;
    // A null string is laid out as an empty one. A temporary made by AsUTF8 lives until the end of
    // this statement, so its characters last for the call to Populate and no longer.
    generator->Populate(text.IsNull() ? "" : text.AsUTF8().c_str(), settings);
    return generator->IsValid() ? 1 : 0;
}

// The rectangle starts at 0, 0 and takes its size from the generator's extents. Without a
// generator the function returns before the write, and the caller's rectangle keeps what it held.
void TextGenerator_INTERNAL_get_rectExtents(ScriptingObjectPtr self, Rectf* value)
{
    // With no second argument the macro ends in a plain return, as a void function needs, and the
    // ## before __VA_ARGS__ drops the comma that would be left over.
    GENERATOR_BINDING("INTERNAL_get_rectExtents");
    *value = Rectf(0, 0, generator->GetExtents().x, generator->GetExtents().y);
}

int TextGenerator_get_vertexCount(ScriptingObjectPtr self)
{
    GENERATOR_BINDING("get_vertexCount", 0);
    // An invalid generator counts as empty, whatever records it still holds; the character and
    // line counts follow the same rule.
    return generator->IsValid() ? generator->GetVertexCount() : 0;
}

int TextGenerator_get_characterCount(ScriptingObjectPtr self)
{
    GENERATOR_BINDING("get_characterCount", 0);
    return generator->IsValid() ? int(generator->GetCharacters().size()) : 0;
}

int TextGenerator_get_lineCount(ScriptingObjectPtr self)
{
    GENERATOR_BINDING("get_lineCount", 0);
    return generator->IsValid() ? int(generator->GetLines().size()) : 0;
}

void TextGenerator_GetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    GENERATOR_BINDING("GetVerticesInternal");
    // Fills the caller's own list, which spares a new array while its capacity is large enough.
    // The length of the vector decides how much is copied, not GetVertexCount.
    FillScriptingList(list, "UIVertex", generator->GetVertices());
}

void TextGenerator_GetCharactersInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    GENERATOR_BINDING("GetCharactersInternal");
    FillScriptingList(list, "UICharInfo", generator->GetCharacters());
}

void TextGenerator_GetLinesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    GENERATOR_BINDING("GetLinesInternal");
    FillScriptingList(list, "UILineInfo", generator->GetLines());
}

ScriptingArrayPtr TextGenerator_GetVerticesArray(ScriptingObjectPtr self)
{
    GENERATOR_BINDING("GetVerticesArray", nullptr);
    // An invalid generator asks for 0 records and so gives an empty array, not null. A valid one
    // asks for GetVertexCount, which RecordArray cuts to the vector's size.
    return RecordArray("UIVertex", generator->GetVertices(), generator->IsValid() ? size_t(generator->GetVertexCount()) : 0);
}

ScriptingArrayPtr TextGenerator_GetCharactersArray(ScriptingObjectPtr self)
{
    GENERATOR_BINDING("GetCharactersArray", nullptr);
    return RecordArray("UICharInfo", generator->GetCharacters(), generator->IsValid() ? generator->GetCharacters().size() : 0);
}

ScriptingArrayPtr TextGenerator_GetLinesArray(ScriptingObjectPtr self)
{
    GENERATOR_BINDING("GetLinesArray", nullptr);
    // Each call copies into a new array, so a later Populate does not change the lines a script
    // already holds.
    return RecordArray("UILineInfo", generator->GetLines(), generator->IsValid() ? generator->GetLines().size() : 0);
}

int TextGenerator_get_fontSizeUsedForBestFit(ScriptingObjectPtr self)
{
    GENERATOR_BINDING("get_fontSizeUsedForBestFit", 0);
    // Unlike the counts, this is handed on without asking whether the generator is valid.
    return generator->GetFontSizeUsedForBestFit();
}

#undef GENERATOR_BINDING

// Matched to kTextFunctions by index: entry 0 is get_text of GUIText in both. A new binding goes
// to the same place in both tables, before the null that ends this one, and its name must spell
// the managed class and method exactly.
const char* const kTextNames[] = {
    "TolvaEngine.GUIText::get_text",
    "TolvaEngine.GUIText::set_text",
    "TolvaEngine.GUIText::get_material",
    "TolvaEngine.GUIText::set_material",
    "TolvaEngine.GUIText::Internal_GetPixelOffset",
    "TolvaEngine.GUIText::INTERNAL_CALL_Internal_SetPixelOffset",
    "TolvaEngine.GUIText::get_font",
    "TolvaEngine.GUIText::set_font",
    "TolvaEngine.GUIText::get_alignment",
    "TolvaEngine.GUIText::set_alignment",
    "TolvaEngine.GUIText::get_anchor",
    "TolvaEngine.GUIText::set_anchor",
    "TolvaEngine.GUIText::get_lineSpacing",
    "TolvaEngine.GUIText::set_lineSpacing",
    "TolvaEngine.GUIText::get_tabSize",
    "TolvaEngine.GUIText::set_tabSize",
    "TolvaEngine.GUIText::get_fontSize",
    "TolvaEngine.GUIText::set_fontSize",
    "TolvaEngine.GUIText::get_fontStyle",
    "TolvaEngine.GUIText::set_fontStyle",
    "TolvaEngine.GUIText::get_richText",
    "TolvaEngine.GUIText::set_richText",
    "TolvaEngine.GUIText::INTERNAL_get_color",
    "TolvaEngine.GUIText::INTERNAL_set_color",
    "TolvaEngine.TextMesh::get_text",
    "TolvaEngine.TextMesh::set_text",
    "TolvaEngine.TextMesh::get_font",
    "TolvaEngine.TextMesh::set_font",
    "TolvaEngine.TextMesh::get_fontSize",
    "TolvaEngine.TextMesh::set_fontSize",
    "TolvaEngine.TextMesh::get_fontStyle",
    "TolvaEngine.TextMesh::set_fontStyle",
    "TolvaEngine.TextMesh::get_offsetZ",
    "TolvaEngine.TextMesh::set_offsetZ",
    "TolvaEngine.TextMesh::get_alignment",
    "TolvaEngine.TextMesh::set_alignment",
    "TolvaEngine.TextMesh::get_anchor",
    "TolvaEngine.TextMesh::set_anchor",
    "TolvaEngine.TextMesh::get_characterSize",
    "TolvaEngine.TextMesh::set_characterSize",
    "TolvaEngine.TextMesh::get_lineSpacing",
    "TolvaEngine.TextMesh::set_lineSpacing",
    "TolvaEngine.TextMesh::get_tabSize",
    "TolvaEngine.TextMesh::set_tabSize",
    "TolvaEngine.TextMesh::get_richText",
    "TolvaEngine.TextMesh::set_richText",
    "TolvaEngine.TextMesh::INTERNAL_get_color",
    "TolvaEngine.TextMesh::INTERNAL_set_color",
    "TolvaEngine.TextGenerator::Init",
    "TolvaEngine.TextGenerator::Dispose_cpp",
    "TolvaEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp",
    "TolvaEngine.TextGenerator::INTERNAL_get_rectExtents",
    "TolvaEngine.TextGenerator::get_vertexCount",
    "TolvaEngine.TextGenerator::GetVerticesInternal",
    "TolvaEngine.TextGenerator::GetVerticesArray",
    "TolvaEngine.TextGenerator::get_characterCount",
    "TolvaEngine.TextGenerator::GetCharactersInternal",
    "TolvaEngine.TextGenerator::GetCharactersArray",
    "TolvaEngine.TextGenerator::get_lineCount",
    "TolvaEngine.TextGenerator::GetLinesInternal",
    "TolvaEngine.TextGenerator::GetLinesArray",
    "TolvaEngine.TextGenerator::get_fontSizeUsedForBestFit",
    nullptr};

// The addresses are kept as untyped pointers, so the compiler cannot compare a function's
// parameters with the managed declaration or notice two entries in the wrong order.
const void* const kTextFunctions[] = {
    SCRIPTING_ICALL(GUIText_get_text),
    SCRIPTING_ICALL(GUIText_set_text),
    SCRIPTING_ICALL(GUIText_get_material),
    SCRIPTING_ICALL(GUIText_set_material),
    SCRIPTING_ICALL(GUIText_Internal_GetPixelOffset),
    SCRIPTING_ICALL(GUIText_INTERNAL_CALL_Internal_SetPixelOffset),
    SCRIPTING_ICALL(GUIText_get_font),
    SCRIPTING_ICALL(GUIText_set_font),
    SCRIPTING_ICALL(GUIText_get_alignment),
    SCRIPTING_ICALL(GUIText_set_alignment),
    SCRIPTING_ICALL(GUIText_get_anchor),
    SCRIPTING_ICALL(GUIText_set_anchor),
    SCRIPTING_ICALL(GUIText_get_lineSpacing),
    SCRIPTING_ICALL(GUIText_set_lineSpacing),
    SCRIPTING_ICALL(GUIText_get_tabSize),
    SCRIPTING_ICALL(GUIText_set_tabSize),
    SCRIPTING_ICALL(GUIText_get_fontSize),
    SCRIPTING_ICALL(GUIText_set_fontSize),
    SCRIPTING_ICALL(GUIText_get_fontStyle),
    SCRIPTING_ICALL(GUIText_set_fontStyle),
    SCRIPTING_ICALL(GUIText_get_richText),
    SCRIPTING_ICALL(GUIText_set_richText),
    SCRIPTING_ICALL(GUIText_INTERNAL_get_color),
    SCRIPTING_ICALL(GUIText_INTERNAL_set_color),
    SCRIPTING_ICALL(TextMesh_get_text),
    SCRIPTING_ICALL(TextMesh_set_text),
    SCRIPTING_ICALL(TextMesh_get_font),
    SCRIPTING_ICALL(TextMesh_set_font),
    SCRIPTING_ICALL(TextMesh_get_fontSize),
    SCRIPTING_ICALL(TextMesh_set_fontSize),
    SCRIPTING_ICALL(TextMesh_get_fontStyle),
    SCRIPTING_ICALL(TextMesh_set_fontStyle),
    SCRIPTING_ICALL(TextMesh_get_offsetZ),
    SCRIPTING_ICALL(TextMesh_set_offsetZ),
    SCRIPTING_ICALL(TextMesh_get_alignment),
    SCRIPTING_ICALL(TextMesh_set_alignment),
    SCRIPTING_ICALL(TextMesh_get_anchor),
    SCRIPTING_ICALL(TextMesh_set_anchor),
    SCRIPTING_ICALL(TextMesh_get_characterSize),
    SCRIPTING_ICALL(TextMesh_set_characterSize),
    SCRIPTING_ICALL(TextMesh_get_lineSpacing),
    SCRIPTING_ICALL(TextMesh_set_lineSpacing),
    SCRIPTING_ICALL(TextMesh_get_tabSize),
    SCRIPTING_ICALL(TextMesh_set_tabSize),
    SCRIPTING_ICALL(TextMesh_get_richText),
    SCRIPTING_ICALL(TextMesh_set_richText),
    SCRIPTING_ICALL(TextMesh_INTERNAL_get_color),
    SCRIPTING_ICALL(TextMesh_INTERNAL_set_color),
    SCRIPTING_ICALL(TextGenerator_Init),
    SCRIPTING_ICALL(TextGenerator_Dispose_cpp),
    SCRIPTING_ICALL(TextGenerator_INTERNAL_CALL_Populate_Internal_cpp),
    SCRIPTING_ICALL(TextGenerator_INTERNAL_get_rectExtents),
    SCRIPTING_ICALL(TextGenerator_get_vertexCount),
    SCRIPTING_ICALL(TextGenerator_GetVerticesInternal),
    SCRIPTING_ICALL(TextGenerator_GetVerticesArray),
    SCRIPTING_ICALL(TextGenerator_get_characterCount),
    SCRIPTING_ICALL(TextGenerator_GetCharactersInternal),
    SCRIPTING_ICALL(TextGenerator_GetCharactersArray),
    SCRIPTING_ICALL(TextGenerator_get_lineCount),
    SCRIPTING_ICALL(TextGenerator_GetLinesInternal),
    SCRIPTING_ICALL(TextGenerator_GetLinesArray),
    SCRIPTING_ICALL(TextGenerator_get_fontSizeUsedForBestFit),
};
// 62 functions stand against 62 names and the closing null, 63 entries. A name added without its
// function stops the build, while an exchanged pair has equal counts and passes.
static_assert(std::size(kTextNames) == std::size(kTextFunctions) + 1, "one function for each name");

// The player starts the scripting runtime before it loads the modules: the runtime's start
// registers the set.
const ScriptingInternalCallSetRegistrar gTextInternalCallSet(&RegisterTextBindings);
}

// Stands outside the unnamed namespace because the header declares it, and the registrar above
// takes its address from that declaration; the tables and the bindings stay private to this
// source.
void RegisterTextBindings()
{
    RegisterNewInternalCalls(kTextNames, kTextFunctions);
}
