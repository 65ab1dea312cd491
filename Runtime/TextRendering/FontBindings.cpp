// The internal calls of the managed Font: creation, names, material, the character queries and
// the request that puts characters into a dynamic font's texture. Main thread only.

#include "Runtime/TextRendering/FontBindings.h"

#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/GetFonts.h"

#include <cstring>
#include <iterator>
#include <vector>

namespace
{
// Translates calls from the managed side into calls on a native Font and turns the results back
// into managed strings, arrays and records. Instance calls resolve their wrapper through
// SELF_BINDING first; the two creating calls go the other way, producing a Font and connecting it
// to the wrapper they were given. Glyphs cross as ManagedCharacterInfo values through ToManaged
// and FromManaged, so a script holds copies, and edits to them reach the font only through
// set_characterInfo. The two tables at the end pair names with functions by position, and
// RegisterFontBindings hands them over together.
typedef uint8_t ManagedBool;

std::vector<TolvaStr> StringsOf(ScriptingArrayPtr array)
{
    std::vector<TolvaStr> texts;
    const size_t count = scripting_array_length_safe(array);
    for (size_t i = 0; i < count; ++i)
        texts.push_back(scripting_cpp_string_for(reinterpret_cast<ScriptingStringPtr>(Scripting::GetScriptingArrayElement(array, i))));
    return texts;
}

// The frame of last use is left out, so a glyph read by a script and written back loses that mark.
ManagedCharacterInfo ToManaged(const CharacterInfo& info)
{
    ManagedCharacterInfo managed;
    // Clears the three padding bytes too: callers copy the whole 52-byte record into managed
    // memory, and stack contents would otherwise go with it.
    std::memset(&managed, 0, sizeof(managed));
    managed.index = int32_t(info.index);
    const Rectf* rects[] = {&info.uv, &info.vert};
    float* targets[] = {managed.uv, managed.vert};
    for (int r = 0; r < 2; ++r)
    {
        targets[r][0] = rects[r]->x;
        targets[r][1] = rects[r]->y;
        targets[r][2] = rects[r]->width;
        targets[r][3] = rects[r]->height;
    }
    managed.width = info.advance;
    managed.size = info.size;
    managed.style = info.style;
    managed.flipped = info.flipped ? 1 : 0;
    return managed;
}

// An index of -1 becomes 0xFFFFFFFF here, which RebuildCharacterLookup replaces with the glyph's
// position in the array: a third element with index -1 ends up as glyph 2.
CharacterInfo FromManaged(const ManagedCharacterInfo& managed)
{
    CharacterInfo info;
    info.index = uint32_t(managed.index);
    info.uv = Rectf(managed.uv[0], managed.uv[1], managed.uv[2], managed.uv[3]);
    info.vert = Rectf(managed.vert[0], managed.vert[1], managed.vert[2], managed.vert[3]);
    info.advance = managed.width;
    info.size = managed.size;
    info.style = managed.style;
    info.flipped = managed.flipped != 0;
    return info;
}

// The managed record's class when its array elements have the layout this side copies.
ScriptingClassPtr CharacterInfoClass()
{
    ScriptingClassPtr klass = GetOptionalScriptingClass("TolvaEngine.dll", "TolvaEngine", "CharacterInfo");
    // The copies step through the array in strides of 52 bytes, so with another element size every
    // element after the first would be read or written at the wrong place. A mismatch gives null,
    // the same answer as a missing class, and callers test only for that.
    if (klass != nullptr && scripting_class_array_element_size(klass) != int32_t(sizeof(ManagedCharacterInfo)))
        return nullptr;
    return klass;
}

void Font_Internal_CreateFont(ScriptingObjectPtr self, ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_CreateFont");
    Font* font = static_cast<Font*>(Object::Produce(Font::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    // The defaults go in before the name and before the wrapper is connected, so the script object
    // is never tied to a half-prepared font. Without a name the font keeps the one it has after
    // the reset.
    SmartResetObject(*font);
    if (!name.IsNull())
        font->SetName(name.AsUTF8().c_str());
    Scripting::ConnectScriptingWrapperToObject(self, font);
}

void Font_Internal_CreateDynamicFont(ScriptingObjectPtr self, ScriptingArrayPtr names, int size)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_CreateDynamicFont");
    // The factory returns a font that is already set up, so unlike Internal_CreateFont there is no
    // reset or naming step, only the connection.
    Font* font = Font::CreateDynamicFontFromOSFont(StringsOf(names), size);
    Scripting::ConnectScriptingWrapperToObject(self, font);
}

ScriptingArrayPtr Font_GetOSInstalledFontNames()
{
    SCRIPTINGAPI_THREAD_CHECK("GetOSInstalledFontNames", nullptr);
    std::vector<TolvaStr> names;
    GetOSInstalledFontNames(names);
    return Scripting::StringVectorToScriptingArray(names);
}

ScriptingObjectPtr Font_get_material(ScriptingObjectPtr self)
{
    SELF_BINDING(Font, font, "get_material", nullptr);
    // GetMaterial may return null; the cast to the base class keeps it null, so the wrapper lookup
    // must be given the pointer without dereferencing it.
    return Scripting::ScriptingWrapperFor(static_cast<Object*>(font->GetMaterial()));
}

void Font_set_material(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    SELF_BINDING(Font, font, "set_material");
    font->SetMaterial(Scripting::NativeOf<Tolva::Material>(material));
}

ManagedBool Font_HasCharacter(ScriptingObjectPtr self, char16_t character)
{
    SELF_BINDING(Font, font, "HasCharacter", 0);
    // Size 0 and style 0 stand for the font's own size and plain style. A dynamic font answers
    // from the code alone, so 'A' (65) gives 1 and a tab (9) gives 0 whether or not a glyph was
    // ever rendered; a bitmap font looks the glyph up.
    return font->HasCharacter(character, 0, 0) ? 1 : 0;
}

ScriptingArrayPtr Font_get_fontNames(ScriptingObjectPtr self)
{
    SELF_BINDING(Font, font, "get_fontNames", nullptr);
    return Scripting::StringVectorToScriptingArray(font->GetFontNames());
}

void Font_set_fontNames(ScriptingObjectPtr self, ScriptingArrayPtr names)
{
    SELF_BINDING(Font, font, "set_fontNames");
    font->SetFontNames(StringsOf(names));
}

// A font without glyphs gives an array of length 0; null from the class test means the record
// could not be matched.
ScriptingArrayPtr Font_get_characterInfo(ScriptingObjectPtr self)
{
    SELF_BINDING(Font, font, "get_characterInfo", nullptr);
    ScriptingClassPtr klass = CharacterInfoClass();
    if (klass == nullptr)
        return nullptr;
    const Font::CharacterInfos& infos = font->GetCharacterInfos();
    ScriptingArrayPtr array = scripting_array_new(klass, sizeof(ManagedCharacterInfo), infos.size());
    for (size_t i = 0; i < infos.size(); ++i)
    {
        const ManagedCharacterInfo managed = ToManaged(infos[i]);
        std::memcpy(scripting_array_element_ptr(array, i, sizeof(ManagedCharacterInfo)), &managed, sizeof(managed));
    }
    return array;
}

void Font_set_characterInfo(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    SELF_BINDING(Font, font, "set_characterInfo");
    Font::CharacterInfos infos;
    const size_t count = scripting_array_length_safe(array);
    // An empty array needs no layout check and clears the font's glyphs. With elements and no
    // usable class, the call returns before the font is touched.
    if (count != 0 && CharacterInfoClass() == nullptr)
        return;
    for (size_t i = 0; i < count; ++i)
    {
        ManagedCharacterInfo managed;
        std::memcpy(&managed, scripting_array_element_ptr(array, i, sizeof(ManagedCharacterInfo)), sizeof(managed));
        infos.push_back(FromManaged(managed));
    }
    // The list is handed over once, after the loop, because each call replaces all glyphs and
    // rebuilds both lookups.
    font->SetCharacterInfos(infos);
}

ManagedBool Font_GetCharacterInfo(ScriptingObjectPtr self, char16_t character, ManagedCharacterInfo* info, int size, int style)
{
    SELF_BINDING(Font, font, "GetCharacterInfo", 0);
    // The presence test comes first because the queries below report an absent glyph as zeros, not
    // as a failure. It also marks the glyph as used in this frame. On a return of 0 the caller's
    // record is left unwritten.
    if (info == nullptr || !font->HasCharacterInTexture(character, size, unsigned(style)))
        return 0;
    CharacterInfo record;
    // Index, size and style repeat the request, not the stored key: with a font size of 16, a
    // query at 16 finds the record stored under size 0 but reports 16.
    record.index = character;
    record.size = size;
    record.style = style;
    font->GetCharacterRenderInfo(character, size, unsigned(style), record.vert, record.uv, record.flipped);
    // This advance includes the tracking, while get_characterInfo hands out the stored one: an
    // advance of 10 with tracking 1.5 reads as 15 here and 10 there.
    record.advance = font->GetCharacterAdvance(character, size, unsigned(style));
    *info = ToManaged(record);
    return 1;
}

void Font_RequestCharactersInTexture(ScriptingObjectPtr self, ICallString characters, int size, int style)
{
    SELF_BINDING(Font, font, "RequestCharactersInTexture");
    const std::u16string text = scripting_cpp_wstring_for(characters.str);
    // The empty format changes give the whole text one size and style. The result is dropped, so a
    // script learns whether a glyph made it into the texture by asking GetCharacterInfo
    // afterwards.
    font->CacheFontForText(text.c_str(), int(text.size()), size, 1.0f, unsigned(style), TextFormatChanges());
}

ManagedBool Font_get_dynamic(ScriptingObjectPtr self)
{
    SELF_BINDING(Font, font, "get_dynamic", 0);
    return font->IsDynamic() ? 1 : 0;
}

int Font_get_ascent(ScriptingObjectPtr self)
{
    SELF_BINDING(Font, font, "get_ascent", 0);
    // The cast cuts the fraction off toward zero: 14.9 becomes 14.
    return int(font->GetAscent());
}

int Font_get_lineHeight(ScriptingObjectPtr self)
{
    SELF_BINDING(Font, font, "get_lineHeight", 0);
    // Cut the same way, so the line spacing of 0.1 that Reset sets reads as 0.
    return int(font->GetLineSpacing());
}

int Font_get_fontSize(ScriptingObjectPtr self)
{
    SELF_BINDING(Font, font, "get_fontSize", 0);
    return font->GetFontSize();
}

// Entry i here belongs to entry i of kFontFunctions, so a new call must go at the same place in
// both lists. The null ends the list.
const char* const kFontNames[] = {
    "TolvaEngine.Font::GetOSInstalledFontNames",
    "TolvaEngine.Font::Internal_CreateFont",
    "TolvaEngine.Font::Internal_CreateDynamicFont",
    "TolvaEngine.Font::get_material",
    "TolvaEngine.Font::set_material",
    "TolvaEngine.Font::HasCharacter",
    "TolvaEngine.Font::get_fontNames",
    "TolvaEngine.Font::set_fontNames",
    "TolvaEngine.Font::get_characterInfo",
    "TolvaEngine.Font::set_characterInfo",
    "TolvaEngine.Font::RequestCharactersInTexture",
    "TolvaEngine.Font::GetCharacterInfo",
    "TolvaEngine.Font::get_dynamic",
    "TolvaEngine.Font::get_ascent",
    "TolvaEngine.Font::get_lineHeight",
    "TolvaEngine.Font::get_fontSize",
    nullptr};

const void* const kFontFunctions[] = {
    SCRIPTING_ICALL(Font_GetOSInstalledFontNames),
    SCRIPTING_ICALL(Font_Internal_CreateFont),
    SCRIPTING_ICALL(Font_Internal_CreateDynamicFont),
    SCRIPTING_ICALL(Font_get_material),
    SCRIPTING_ICALL(Font_set_material),
    SCRIPTING_ICALL(Font_HasCharacter),
    SCRIPTING_ICALL(Font_get_fontNames),
    SCRIPTING_ICALL(Font_set_fontNames),
    SCRIPTING_ICALL(Font_get_characterInfo),
    SCRIPTING_ICALL(Font_set_characterInfo),
    SCRIPTING_ICALL(Font_RequestCharactersInTexture),
    SCRIPTING_ICALL(Font_GetCharacterInfo),
    SCRIPTING_ICALL(Font_get_dynamic),
    SCRIPTING_ICALL(Font_get_ascent),
    SCRIPTING_ICALL(Font_get_lineHeight),
    SCRIPTING_ICALL(Font_get_fontSize),
};
// Sixteen functions against seventeen names with the closing null. Only the counts are compared;
// two entries swapped in one table would still compile.
static_assert(std::size(kFontNames) == std::size(kFontFunctions) + 1, "one function for each name");

// The player starts the scripting runtime before it loads the modules: the runtime's start
// registers the set.
const ScriptingInternalCallSetRegistrar gFontInternalCallSet(&RegisterFontBindings);
}

// Defined outside the unnamed namespace to match the header's declaration, which is also what lets
// the registrar above take its address before this point.
void RegisterFontBindings()
{
    RegisterNewInternalCalls(kFontNames, kFontFunctions);
}
