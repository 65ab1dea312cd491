#include "Runtime/IMGUI/GUIStyleBindings.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/GUIContentConversion.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/IMGUI/GUIStyleMeasures.h"
#include "Runtime/IMGUI/GUITextSelectionDrawing.h"
#include "Runtime/Mono/Serialization/GUIStyle.h"
#include "Runtime/Mono/Serialization/GUIStyleScriptingClass.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/UTF16String.h"

#include <cstddef>
#include <mutex>
#include <unordered_set>

namespace
{
typedef uint8_t ManagedBool;
enum { kRectOffsetCount = 4 };

// The states scripts made on their own; finalizers free them on the collector's thread.
std::mutex gScriptStatesMutex;
std::unordered_set<const void*> gScriptStates;

// Where the states and the rectangle offsets lie inside a style.
ptrdiff_t StateOffset(int index)
{
    static const GUIStyle probe;
    return reinterpret_cast<const char*>(&probe.GetState(index)) - reinterpret_cast<const char*>(&probe);
}

RectOffset& RectOffsetOf(GUIStyle& style, int index)
{
    RectOffset* const offsets[kRectOffsetCount] = {&style.m_Border, &style.m_Margin, &style.m_Padding, &style.m_Overflow};
    return *offsets[index];
}

bool IsLiveState(const void* pointer)
{
    {
        std::lock_guard<std::mutex> lock(gScriptStatesMutex);
        if (gScriptStates.count(pointer) != 0)
            return true;
    }
    for (int index = 0; index < GUIStyle::kStateCount; ++index)
        if (IsLiveScriptGUIStyle(static_cast<const char*>(pointer) - StateOffset(index)))
            return true;
    return false;
}

GUIStyleState* StateOrRaise(ScriptingObjectPtr self)
{
    void* pointer = self != nullptr ? Scripting::GetNativeRecordPointer(self) : nullptr;
    if (pointer == nullptr)
    {
        Scripting::RaiseNullException("GetRef");
        return nullptr;
    }
    if (!IsLiveState(pointer))
    {
        Scripting::RaiseArgumentException("The GUIStyleState does not point at a live style state.");
        return nullptr;
    }
    return static_cast<GUIStyleState*>(pointer);
}

GUIStyle* StyleOfSelfOrRaise(ScriptingObjectPtr self)
{
    return GetScriptGUIStyleOrRaise(self != nullptr ? Scripting::GetNativeRecordPointer(self) : nullptr);
}

ScriptingObjectPtr WrapperOfID(int instanceID)
{
    return instanceID != 0 ? Scripting::GetScriptingWrapperOfInstanceID(instanceID) : nullptr;
}

// The object of the ID only when it is in memory already: nothing is loaded, so the loading
// thread may ask while it deserializes.
ScriptingObjectPtr LoadedWrapperOfID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = Thread::CurrentThreadIsMainThread() ? Object::IDToPointer(instanceID) : Object::IDToPointerThreadSafe(instanceID);
    return Scripting::ScriptingWrapperFor(object);
}

int InstanceIDOfWrapper(ScriptingObjectPtr wrapper)
{
    Object* object = wrapper != nullptr ? Scripting::GetCachedPtrFromScriptingWrapper(wrapper) : nullptr;
    return object != nullptr ? object->GetInstanceID() : 0;
}

#define STYLE_BINDING(name, ...)                                 \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);              \
    GUIStyle* style = StyleOfSelfOrRaise(self);                  \
    if (style == nullptr)                                        \
        return __VA_ARGS__

#define STYLE_FIELD(scriptName, field, type)                                      \
    type GUIStyle_get_##scriptName(ScriptingObjectPtr self)                       \
    {                                                                             \
        STYLE_BINDING("get_" #scriptName, type());                                \
        return type(style->field);                                                \
    }                                                                             \
    void GUIStyle_set_##scriptName(ScriptingObjectPtr self, type value)           \
    {                                                                             \
        STYLE_BINDING("set_" #scriptName);                                        \
        style->field = decltype(style->field)(value);                             \
    }
STYLE_FIELD(imagePosition, m_ImagePosition, int)
STYLE_FIELD(alignment, m_Alignment, int)
STYLE_FIELD(clipping, m_TextClipping, int)
STYLE_FIELD(fontSize, m_FontSize, int)
STYLE_FIELD(fontStyle, m_FontStyle, int)
STYLE_FIELD(fixedWidth, m_FixedWidth, float)
STYLE_FIELD(fixedHeight, m_FixedHeight, float)

#define STYLE_FLAG(scriptName, field)                                             \
    ManagedBool GUIStyle_get_##scriptName(ScriptingObjectPtr self)                \
    {                                                                             \
        STYLE_BINDING("get_" #scriptName, 0);                                     \
        return style->field ? 1 : 0;                                              \
    }                                                                             \
    void GUIStyle_set_##scriptName(ScriptingObjectPtr self, ManagedBool value)    \
    {                                                                             \
        STYLE_BINDING("set_" #scriptName);                                        \
        style->field = value != 0;                                                \
    }
STYLE_FLAG(wordWrap, m_WordWrap)
STYLE_FLAG(richText, m_RichText)
STYLE_FLAG(stretchWidth, m_StretchWidth)
STYLE_FLAG(stretchHeight, m_StretchHeight)

ScriptingStringPtr GUIStyle_get_name(ScriptingObjectPtr self)
{
    STYLE_BINDING("get_name", nullptr);
    return scripting_string_new(style->m_Name.c_str());
}

void GUIStyle_set_name(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    STYLE_BINDING("set_name");
    style->m_Name = scripting_cpp_string_for(name);
}

// A constructor may run on the loading thread: no thread check.
void* GUIStyle_InitCopy(ScriptingObjectPtr other)
{
    const GUIStyle* source = StyleOfSelfOrRaise(other);
    return source != nullptr ? CreateScriptGUIStyleCopy(*source) : nullptr;
}

void GUIStyle_INTERNAL_get_contentOffset(ScriptingObjectPtr self, Vector2f* value)
{
    STYLE_BINDING("INTERNAL_get_contentOffset");
    *value = style->m_ContentOffset;
}

void GUIStyle_INTERNAL_set_contentOffset(ScriptingObjectPtr self, const Vector2f* value)
{
    STYLE_BINDING("INTERNAL_set_contentOffset");
    style->m_ContentOffset = *value;
}

// The offset a text field scrolls its text by while it draws; never stored.
void GUIStyle_INTERNAL_get_Internal_clipOffset(ScriptingObjectPtr self, Vector2f* value)
{
    STYLE_BINDING("INTERNAL_get_Internal_clipOffset");
    *value = style->m_ClipOffset;
}

void GUIStyle_INTERNAL_set_Internal_clipOffset(ScriptingObjectPtr self, const Vector2f* value)
{
    STYLE_BINDING("INTERNAL_set_Internal_clipOffset");
    style->m_ClipOffset = *value;
}

void* GUIStyle_GetStyleStatePtr(ScriptingObjectPtr self, int index)
{
    STYLE_BINDING("GetStyleStatePtr", nullptr);
    if (index < 0 || index >= GUIStyle::kStateCount)
    {
        Scripting::RaiseOutOfRangeException("Style state index %d is outside 0 to 7.", index);
        return nullptr;
    }
    return &style->GetState(index);
}

void* GUIStyle_GetRectOffsetPtr(ScriptingObjectPtr self, int index)
{
    STYLE_BINDING("GetRectOffsetPtr", nullptr);
    if (index < 0 || index >= kRectOffsetCount)
    {
        Scripting::RaiseOutOfRangeException("Rectangle offset index %d is outside 0 to 3.", index);
        return nullptr;
    }
    return &RectOffsetOf(*style, index);
}

void GUIStyle_AssignStyleState(ScriptingObjectPtr self, int index, ScriptingObjectPtr source)
{
    STYLE_BINDING("AssignStyleState");
    if (index < 0 || index >= GUIStyle::kStateCount)
    {
        Scripting::RaiseOutOfRangeException("Style state index %d is outside 0 to 7.", index);
        return;
    }
    if (const GUIStyleState* state = StateOrRaise(source))
        style->GetState(index) = *state;
}

void GUIStyle_AssignRectOffset(ScriptingObjectPtr self, int index, ScriptingObjectPtr source)
{
    STYLE_BINDING("AssignRectOffset");
    if (index < 0 || index >= kRectOffsetCount)
    {
        Scripting::RaiseOutOfRangeException("Rectangle offset index %d is outside 0 to 3.", index);
        return;
    }
    void* offsets = source != nullptr ? Scripting::GetNativeRecordPointer(source) : nullptr;
    if (offsets == nullptr)
    {
        Scripting::RaiseNullException("GetRef");
        return;
    }
    RectOffsetOf(*style, index) = *static_cast<const RectOffset*>(offsets);
}

void GUIStyle_SetFontInternal(ScriptingObjectPtr self, ScriptingObjectPtr font)
{
    STYLE_BINDING("SetFontInternal");
    style->m_Font.instanceID = InstanceIDOfWrapper(font);
}

ScriptingObjectPtr GUIStyle_GetFontInternal(ScriptingObjectPtr self)
{
    STYLE_BINDING("GetFontInternal", nullptr);
    return WrapperOfID(style->m_Font.instanceID);
}

// No thread check: the loading thread may ask while it deserializes.
ScriptingObjectPtr GUIStyle_GetFontInternalDuringLoadingThread(ScriptingObjectPtr self)
{
    GUIStyle* style = StyleOfSelfOrRaise(self);
    return style != nullptr ? LoadedWrapperOfID(style->m_Font.instanceID) : nullptr;
}

void GUIStyle_SetDefaultFont(ScriptingObjectPtr font)
{
    SCRIPTINGAPI_THREAD_CHECK("SetDefaultFont");
    SetGUIStyleDefaultFont(dynamic_cast<Font*>(font != nullptr ? Scripting::GetCachedPtrFromScriptingWrapper(font) : nullptr));
}

// Drawing and measuring name their style by pointer and use the current display's state.
#define TARGET_BINDING(name, ...)                                \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);              \
    GUIStyle* style = GetScriptGUIStyleOrRaise(target);          \
    GUIState* state = GetCurrentGUIState();                      \
    if (style == nullptr || state == nullptr)                    \
        return __VA_ARGS__

float GUIStyle_Internal_GetLineHeight(void* target)
{
    TARGET_BINDING("Internal_GetLineHeight", 0.0f);
    return GetLineHeight(*style);
}

void GUIStyle_INTERNAL_CALL_Internal_Draw(void* target, const Rectf* position, ScriptingObjectPtr content, ManagedBool isHover,
                                          ManagedBool isActive, ManagedBool on, ManagedBool hasKeyboardFocus)
{
    TARGET_BINDING("INTERNAL_CALL_Internal_Draw");
    DrawGUIStyle(*style, *state, *position, ConvertGUIContent(content), isHover != 0, isActive != 0, on != 0, hasKeyboardFocus != 0);
}

void GUIStyle_INTERNAL_CALL_Internal_Draw2(void* target, const Rectf* position, ScriptingObjectPtr content, int controlID, ManagedBool on)
{
    TARGET_BINDING("INTERNAL_CALL_Internal_Draw2");
    DrawGUIStyleForControl(*style, *state, *position, ConvertGUIContent(content), controlID, on != 0);
}

// A label drawn before a control, with the control's states; its content goes through the second
// temporary, so that a content converted for the control stays intact.
void GUIStyle_INTERNAL_CALL_Internal_DrawPrefixLabel(void* target, const Rectf* position, ScriptingObjectPtr content, int controlID,
                                                     ManagedBool on)
{
    TARGET_BINDING("INTERNAL_CALL_Internal_DrawPrefixLabel");
    DrawGUIStyleForControl(*style, *state, *position, ConvertGUIContentSecondary(content), controlID, on != 0);
}

// The real time of the current display's last mouse press or key press, from which a text field
// counts its cursor's blink.
float GUIStyle_Internal_GetCursorFlashOffset()
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_GetCursorFlashOffset", 0.0f);
    const GUIState* state = GetCurrentGUIState();
    const GUIManager* manager = GetGUIManager();
    return state != nullptr && manager != nullptr ? manager->GetLastInputTime(state->displayIndex) : 0.0f;
}

void GUIStyle_INTERNAL_CALL_Internal_DrawCursor(void* target, const Rectf* position, ScriptingObjectPtr content, int cursorIndex,
                                                const ColorRGBAf* cursorColor)
{
    TARGET_BINDING("INTERNAL_CALL_Internal_DrawCursor");
    DrawGUIStyleCursor(*style, *state, *position, ConvertGUIContent(content), cursorIndex, *cursorColor);
}

// What a text field hands in to be drawn, laid out as the managed record of the same name on
// x86-64 (the style pointer takes 8 bytes, so everything after it moves by 4 against 32-bit).
struct StyleDrawWithTextSelectionArguments
{
    void* target;
    Rectf position;
    int firstSelected;
    int lastSelected;
    ColorRGBAf cursorColor;
    ColorRGBAf selectionColor;
    int isHover;
    int isActive;
    int on;
    int hasKeyboardFocus;
    int compositionFlag;
};
static_assert(offsetof(StyleDrawWithTextSelectionArguments, position) == 8, "managed record layout");
static_assert(offsetof(StyleDrawWithTextSelectionArguments, firstSelected) == 24, "managed record layout");
static_assert(offsetof(StyleDrawWithTextSelectionArguments, cursorColor) == 32, "managed record layout");
static_assert(offsetof(StyleDrawWithTextSelectionArguments, selectionColor) == 48, "managed record layout");
static_assert(offsetof(StyleDrawWithTextSelectionArguments, isHover) == 64, "managed record layout");
static_assert(offsetof(StyleDrawWithTextSelectionArguments, compositionFlag) == 80, "managed record layout");
static_assert(sizeof(StyleDrawWithTextSelectionArguments) == 88, "managed record layout");

void GUIStyle_Internal_DrawWithTextSelection(ScriptingObjectPtr content, const StyleDrawWithTextSelectionArguments* arguments)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_DrawWithTextSelection");
    GUIStyle* style = GetScriptGUIStyleOrRaise(arguments->target);
    GUIState* state = GetCurrentGUIState();
    if (style == nullptr || state == nullptr)
        return;
    const GUITextSelection selection{arguments->firstSelected, arguments->lastSelected, arguments->cursorColor, arguments->selectionColor,
                                     arguments->compositionFlag != 0};
    DrawGUIStyleWithTextSelection(*style, *state, arguments->position, ConvertGUIContent(content), arguments->isHover != 0,
                                  arguments->isActive != 0, arguments->on != 0, arguments->hasKeyboardFocus != 0, selection);
}

void GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(void* target, const Rectf* position, ScriptingObjectPtr content, int index,
                                                            Vector2f* place)
{
    *place = Vector2f(0.0f, 0.0f);
    TARGET_BINDING("INTERNAL_CALL_Internal_GetCursorPixelPosition");
    *place = GetCursorPixelPosition(*style, *state, *position, ConvertGUIContent(content), index);
}

int GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex(void* target, const Rectf* position, ScriptingObjectPtr content, const Vector2f* point)
{
    TARGET_BINDING("INTERNAL_CALL_Internal_GetCursorStringIndex", 0);
    return GetCursorStringIndex(*style, *state, *position, ConvertGUIContent(content), *point);
}

void GUIStyle_Internal_CalcSize(void* target, ScriptingObjectPtr content, Vector2f* size)
{
    TARGET_BINDING("Internal_CalcSize");
    *size = CalcSize(*style, *state, ConvertGUIContent(content));
}

void GUIStyle_INTERNAL_CALL_Internal_CalcSizeWithConstraints(void* target, ScriptingObjectPtr content, const Vector2f* maxSize,
                                                             Vector2f* size)
{
    *size = Vector2f(0.0f, 0.0f);
    TARGET_BINDING("INTERNAL_CALL_Internal_CalcSizeWithConstraints");
    *size = CalcSizeWithConstraints(*style, *state, ConvertGUIContent(content), *maxSize);
}

int GUIStyle_Internal_GetNumCharactersThatFitWithinWidth(void* target, ScriptingStringPtr text, float width)
{
    TARGET_BINDING("Internal_GetNumCharactersThatFitWithinWidth", 0);
    const TolvaStr utf8 = scripting_cpp_string_for(text);
    return GetNumCharactersThatFitWithinWidth(*style, UTF16String(utf8.c_str()), width);
}

float GUIStyle_Internal_CalcHeight(void* target, ScriptingObjectPtr content, float width)
{
    TARGET_BINDING("Internal_CalcHeight", 0.0f);
    return CalcHeight(*style, *state, ConvertGUIContent(content), width);
}

void GUIStyle_Internal_CalcMinMaxWidth(void* target, ScriptingObjectPtr content, float* minWidth, float* maxWidth)
{
    *minWidth = *maxWidth = 0.0f;
    TARGET_BINDING("Internal_CalcMinMaxWidth");
    CalcMinMaxWidth(*style, *state, ConvertGUIContent(content), *minWidth, *maxWidth);
}

void* GUIStyleState_Init()
{
    GUIStyleState* state = new GUIStyleState();
    std::lock_guard<std::mutex> lock(gScriptStatesMutex);
    gScriptStates.insert(state);
    return state;
}

// Frees only a state a script made on its own, never one inside a style.
void GUIStyleState_Cleanup(void* pointer)
{
    if (pointer == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(gScriptStatesMutex);
        if (gScriptStates.erase(pointer) == 0)
            return;
    }
    delete static_cast<GUIStyleState*>(pointer);
}

void GUIStyleState_SetBackgroundInternal(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    SCRIPTINGAPI_THREAD_CHECK("SetBackgroundInternal");
    if (GUIStyleState* state = StateOrRaise(self))
        state->background.instanceID = InstanceIDOfWrapper(texture);
}

ScriptingObjectPtr GUIStyleState_GetBackgroundInternal(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("GetBackgroundInternal", nullptr);
    const GUIStyleState* state = StateOrRaise(self);
    return state != nullptr ? WrapperOfID(state->background.instanceID) : nullptr;
}

// No thread check: the loading thread may ask while it deserializes.
ScriptingObjectPtr GUIStyleState_GetBackgroundInternalFromDeserialization(ScriptingObjectPtr self)
{
    const GUIStyleState* state = StateOrRaise(self);
    return state != nullptr ? LoadedWrapperOfID(state->background.instanceID) : nullptr;
}

void GUIStyleState_INTERNAL_get_textColor(ScriptingObjectPtr self, ColorRGBAf* color)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_get_textColor");
    if (const GUIStyleState* state = StateOrRaise(self))
        *color = state->textColor;
}

void GUIStyleState_INTERNAL_set_textColor(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_set_textColor");
    if (GUIStyleState* state = StateOrRaise(self))
        state->textColor = *color;
}

#define STYLE_CALL(klass, name) {"TolvaEngine." #klass "::" #name, SCRIPTING_ICALL(klass##_##name)}
#define STYLE_FIELD_CALLS(name) STYLE_CALL(GUIStyle, get_##name), STYLE_CALL(GUIStyle, set_##name)

struct StyleNamedCall
{
    const char* name;
    const void* function;
};

const StyleNamedCall kStyleCalls[] = {
    STYLE_FIELD_CALLS(imagePosition),
    STYLE_FIELD_CALLS(alignment),
    STYLE_FIELD_CALLS(clipping),
    STYLE_FIELD_CALLS(fontSize),
    STYLE_FIELD_CALLS(fontStyle),
    STYLE_FIELD_CALLS(fixedWidth),
    STYLE_FIELD_CALLS(fixedHeight),
    STYLE_FIELD_CALLS(wordWrap),
    STYLE_FIELD_CALLS(richText),
    STYLE_FIELD_CALLS(stretchWidth),
    STYLE_FIELD_CALLS(stretchHeight),
    STYLE_CALL(GUIStyle, get_name),
    STYLE_CALL(GUIStyle, set_name),
    STYLE_CALL(GUIStyle, InitCopy),
    STYLE_CALL(GUIStyle, INTERNAL_get_contentOffset),
    STYLE_CALL(GUIStyle, INTERNAL_set_contentOffset),
    STYLE_CALL(GUIStyle, INTERNAL_get_Internal_clipOffset),
    STYLE_CALL(GUIStyle, INTERNAL_set_Internal_clipOffset),
    STYLE_CALL(GUIStyle, GetStyleStatePtr),
    STYLE_CALL(GUIStyle, GetRectOffsetPtr),
    STYLE_CALL(GUIStyle, AssignStyleState),
    STYLE_CALL(GUIStyle, AssignRectOffset),
    STYLE_CALL(GUIStyle, SetFontInternal),
    STYLE_CALL(GUIStyle, GetFontInternal),
    STYLE_CALL(GUIStyle, GetFontInternalDuringLoadingThread),
    STYLE_CALL(GUIStyle, SetDefaultFont),
    STYLE_CALL(GUIStyle, Internal_GetLineHeight),
    STYLE_CALL(GUIStyle, INTERNAL_CALL_Internal_Draw),
    STYLE_CALL(GUIStyle, INTERNAL_CALL_Internal_Draw2),
    STYLE_CALL(GUIStyle, INTERNAL_CALL_Internal_DrawPrefixLabel),
    STYLE_CALL(GUIStyle, Internal_GetCursorFlashOffset),
    STYLE_CALL(GUIStyle, INTERNAL_CALL_Internal_DrawCursor),
    STYLE_CALL(GUIStyle, Internal_DrawWithTextSelection),
    STYLE_CALL(GUIStyle, INTERNAL_CALL_Internal_GetCursorPixelPosition),
    STYLE_CALL(GUIStyle, INTERNAL_CALL_Internal_GetCursorStringIndex),
    STYLE_CALL(GUIStyle, Internal_GetNumCharactersThatFitWithinWidth),
    STYLE_CALL(GUIStyle, Internal_CalcSize),
    STYLE_CALL(GUIStyle, INTERNAL_CALL_Internal_CalcSizeWithConstraints),
    STYLE_CALL(GUIStyle, Internal_CalcHeight),
    STYLE_CALL(GUIStyle, Internal_CalcMinMaxWidth),
    STYLE_CALL(GUIStyleState, Init),
    STYLE_CALL(GUIStyleState, Cleanup),
    STYLE_CALL(GUIStyleState, SetBackgroundInternal),
    STYLE_CALL(GUIStyleState, GetBackgroundInternal),
    STYLE_CALL(GUIStyleState, GetBackgroundInternalFromDeserialization),
    STYLE_CALL(GUIStyleState, INTERNAL_get_textColor),
    STYLE_CALL(GUIStyleState, INTERNAL_set_textColor),
};
} // namespace

GUIStyle* GetScriptGUIStyleOrRaise(void* style)
{
    if (style == nullptr)
    {
        Scripting::RaiseNullException("GetRef");
        return nullptr;
    }
    if (!IsLiveScriptGUIStyle(style))
    {
        Scripting::RaiseArgumentException("The GUIStyle does not point at a live style.");
        return nullptr;
    }
    return static_cast<GUIStyle*>(style);
}

void RegisterGUIStyleBindings()
{
    for (const StyleNamedCall& call : kStyleCalls)
        if (!IsInternalCallRegistered(call.name))
            scripting_add_internal_call(call.name, call.function);
}
