#include "Runtime/IMGUI/GUIBindings.h"

#include "PlatformDependent/Win/Input/InputLayer.h"
#include "Runtime/IMGUI/GUIBuiltinSkin.h"
#include "Runtime/IMGUI/GUIContentConversion.h"
#include "Runtime/IMGUI/GUICursorBlink.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIRenderResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleBindings.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"

#include <iterator>

namespace
{
typedef uint8_t ManagedBool;

// The current display's state: the binding returns the fallback when the states do not exist.
#define GUI_STATE_BINDING(name, ...)                 \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);  \
    GUIState* state = GetCurrentGUIState();          \
    if (state == nullptr)                            \
        return __VA_ARGS__

#define GUI_COLOR(field)                                                      \
    void GUI_INTERNAL_get_##field(ColorRGBAf* value)                          \
    {                                                                         \
        GUI_STATE_BINDING("INTERNAL_get_" #field);                            \
        *value = state->GetOnGUIState().field;                                \
    }                                                                         \
    void GUI_INTERNAL_set_##field(const ColorRGBAf* value)                    \
    {                                                                         \
        GUI_STATE_BINDING("INTERNAL_set_" #field);                            \
        state->GetOnGUIState().field = *value;                                \
    }
GUI_COLOR(color)
GUI_COLOR(backgroundColor)
GUI_COLOR(contentColor)

#define GUI_INT(field, type)                                                  \
    type GUI_get_##field()                                                    \
    {                                                                         \
        GUI_STATE_BINDING("get_" #field, type());                             \
        return type(state->GetOnGUIState().field);                            \
    }                                                                         \
    void GUI_set_##field(type value)                                          \
    {                                                                         \
        GUI_STATE_BINDING("set_" #field);                                     \
        state->GetOnGUIState().field = int(value);                            \
    }
GUI_INT(changed, ManagedBool)
GUI_INT(enabled, ManagedBool)
GUI_INT(depth, int)

ScriptingStringPtr TooltipString(const std::u16string* text)
{
    return text != nullptr ? scripting_string_new_utf16(text->c_str()) : nullptr;
}

ScriptingStringPtr GUI_Internal_GetTooltip()
{
    GUI_STATE_BINDING("Internal_GetTooltip", nullptr);
    return TooltipString(state->GetTooltip());
}

ScriptingStringPtr GUI_Internal_GetMouseTooltip()
{
    GUI_STATE_BINDING("Internal_GetMouseTooltip", nullptr);
    return TooltipString(state->GetMouseTooltip());
}

void GUI_Internal_SetTooltip(ScriptingStringPtr text)
{
    GUI_STATE_BINDING("Internal_SetTooltip");
    state->SetTooltip(scripting_cpp_wstring_for(text));
}

void GUI_INTERNAL_CALL_DoLabel(const Rectf* rect, ScriptingObjectPtr content, void* style)
{
    GUI_STATE_BINDING("INTERNAL_CALL_DoLabel");
    const GUIStyle* native = GetScriptGUIStyleOrRaise(style);
    if (native == nullptr)
        return;
    if (IsGUILayoutEvent(*state))
        CheckGUIContent(content);
    else
        DoGUILabel(*state, *rect, ConvertGUIContent(content), *native);
}

// The Layout event, which runs every OnGUI once more before the event itself, converts no content.
ManagedBool GUI_INTERNAL_CALL_DoButton(const Rectf* rect, ScriptingObjectPtr content, void* style)
{
    GUI_STATE_BINDING("INTERNAL_CALL_DoButton", 0);
    const GUIStyle* native = GetScriptGUIStyleOrRaise(style);
    if (native == nullptr)
        return 0;
    if (!IsGUILayoutEvent(*state))
        return DoGUIButton(*state, *rect, ConvertGUIContent(content), *native);
    CheckGUIContent(content);
    DoGUIButtonLayout(*state, *rect);
    return 0;
}

ManagedBool GUI_INTERNAL_CALL_DoToggle(const Rectf* rect, int id, ManagedBool value, ScriptingObjectPtr content, void* style)
{
    GUI_STATE_BINDING("INTERNAL_CALL_DoToggle", value);
    const GUIStyle* native = GetScriptGUIStyleOrRaise(style);
    if (native == nullptr)
        return value;
    if (IsGUILayoutEvent(*state))
    {
        CheckGUIContent(content);
        return value;
    }
    return DoGUIToggle(*state, *rect, id, value != 0, ConvertGUIContent(content), *native);
}

void GUI_SetNextControlName(ScriptingStringPtr name)
{
    GUI_STATE_BINDING("SetNextControlName");
    state->SetNextControlName(scripting_cpp_string_for(name).c_str());
}

ScriptingStringPtr GUI_GetNameOfFocusedControl()
{
    GUI_STATE_BINDING("GetNameOfFocusedControl", scripting_string_new(""));
    return scripting_string_new(state->GetNameOfFocusedControl().c_str());
}

void GUI_FocusControl(ScriptingStringPtr name)
{
    GUI_STATE_BINDING("FocusControl");
    FocusGUIWindow(*state, state->FocusControl(scripting_cpp_string_for(name).c_str()));
}

void GUI_INTERNAL_CALL_DoWindow(int id, const Rectf* clientRect, ScriptingObjectPtr function, ScriptingObjectPtr title,
                                ScriptingObjectPtr style, ScriptingObjectPtr skin, ManagedBool forceRect, Rectf* rect)
{
    *rect = *clientRect;
    GUI_STATE_BINDING("INTERNAL_CALL_DoWindow");
    *rect = DoGUIWindow(*state, id, *clientRect, function, ConvertGUIContent(title), style, skin, forceRect != 0, false);
}

void GUI_INTERNAL_CALL_DoModalWindow(int id, const Rectf* clientRect, ScriptingObjectPtr function, ScriptingObjectPtr content,
                                     ScriptingObjectPtr style, ScriptingObjectPtr skin, Rectf* rect)
{
    *rect = *clientRect;
    GUI_STATE_BINDING("INTERNAL_CALL_DoModalWindow");
    *rect = DoGUIWindow(*state, id, *clientRect, function, ConvertGUIContent(content), style, skin, true, true);
}

void GUI_INTERNAL_CALL_DragWindow(const Rectf* rect)
{
    GUI_STATE_BINDING("INTERNAL_CALL_DragWindow");
    DragGUIWindow(*state, *rect);
}

void GUI_BringWindowToFront(int id)
{
    GUI_STATE_BINDING("BringWindowToFront");
    BringGUIWindowToFront(*state, id);
}

void GUI_BringWindowToBack(int id)
{
    GUI_STATE_BINDING("BringWindowToBack");
    BringGUIWindowToBack(*state, id);
}

void GUI_FocusWindow(int id)
{
    GUI_STATE_BINDING("FocusWindow");
    FocusGUIWindow(*state, id);
}

void GUI_UnfocusWindow()
{
    GUI_STATE_BINDING("UnfocusWindow");
    FocusGUIWindow(*state, -1);
}

void GUI_Internal_BeginWindows()
{
    GUI_STATE_BINDING("Internal_BeginWindows");
    BeginGUIWindows(*state, false, true);
}

void GUI_Internal_EndWindows()
{
    GUI_STATE_BINDING("Internal_EndWindows");
    EndGUIWindows(*state, true);
}

void GUILayoutUtility_INTERNAL_CALL_Internal_GetWindowRect(int id, Rectf* rect)
{
    *rect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    GUI_STATE_BINDING("INTERNAL_CALL_Internal_GetWindowRect");
    *rect = GetGUIWindowRect(*state, id);
}

void GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(int id, const Rectf* rect)
{
    GUI_STATE_BINDING("INTERNAL_CALL_Internal_MoveWindow");
    MoveGUIWindow(*state, id, *rect);
}

void GUILayoutUtility_INTERNAL_CALL_GetWindowsBounds(Rectf* rect)
{
    *rect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    GUI_STATE_BINDING("INTERNAL_CALL_GetWindowsBounds");
    *rect = GetGUIWindowsBounds(*state);
}

ManagedBool GUIUtility_get_hasModalWindow()
{
    GUI_STATE_BINDING("get_hasModalWindow", 0);
    return HasGUIModalWindow(*state);
}

void GUI_InitializeGUIClipTexture()
{
    SCRIPTINGAPI_THREAD_CHECK("InitializeGUIClipTexture");
    InitializeGUIClipTexture();
}

ScriptingObjectPtr GUI_get_blitMaterial()
{
    SCRIPTINGAPI_THREAD_CHECK("get_blitMaterial", nullptr);
    return Scripting::ScriptingWrapperFor(GetGUIBlitMaterial());
}

ScriptingObjectPtr GUI_get_blendMaterial()
{
    SCRIPTINGAPI_THREAD_CHECK("get_blendMaterial", nullptr);
    return Scripting::ScriptingWrapperFor(GetGUIClipMaterial());
}

// Scroll bars page by their size on a click beside the thumb.
ManagedBool GUI_get_usePageScrollbars()
{
    SCRIPTINGAPI_THREAD_CHECK("get_usePageScrollbars", 1);
    return 1;
}

// The player has no editor windows to repaint.
void GUI_InternalRepaintEditorWindow()
{
    SCRIPTINGAPI_THREAD_CHECK("InternalRepaintEditorWindow");
}

// Characters the cursor blinks through a second: the system's blink time is the usual 530
// milliseconds here; a time of 0 reads as that default and no time as no blinking, never a
// division by 0.
float GUISettings_Internal_GetCursorFlashSpeed()
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_GetCursorFlashSpeed", 0.0f);
    return CursorFlashSpeed(GetCaretBlinkTimeMilliseconds());
}

// The managed window code reports whether the windows took the display's event.
void GUIUtility_SetDidGUIWindowsEatLastEvent(ManagedBool ate)
{
    SCRIPTINGAPI_THREAD_CHECK("SetDidGUIWindowsEatLastEvent");
    if (GUIManager* manager = GetGUIManager())
        manager->SetWindowsAteLastEvent(GetCurrentGUIDisplay(), ate != 0);
}

// The built-in game skin whatever the skin mode: the player has one skin.
ScriptingObjectPtr GUIUtility_Internal_GetDefaultSkin(int)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_GetDefaultSkin", nullptr);
    return Scripting::ScriptingWrapperFor(GetGUIBuiltinSkin(0));
}

ScriptingObjectPtr GUIUtility_Internal_GetBuiltinSkin(int index)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_GetBuiltinSkin", nullptr);
    return Scripting::ScriptingWrapperFor(GetGUIBuiltinSkin(index));
}

// Leaving OnGUI early leaves no native state behind; the managed exception does the rest.
void GUIUtility_Internal_ExitGUI()
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_ExitGUI");
}

// The player keeps no undo history to name.
void GUIUtility_UpdateUndoName()
{
    SCRIPTINGAPI_THREAD_CHECK("UpdateUndoName");
}

float GUIUtility_Internal_GetPixelsPerPoint()
{
    GUI_STATE_BINDING("Internal_GetPixelsPerPoint", 1.0f);
    return state->pixelsPerPoint;
}

int GUIUtility_GetControlID(int hint, int focusType)
{
    GUI_STATE_BINDING("GetControlID", 0);
    return state->GetControlID(hint, focusType);
}

int GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2(int hint, int focusType, const Rectf* rect)
{
    GUI_STATE_BINDING("INTERNAL_CALL_Internal_GetNextControlID2", 0);
    return state->GetControlID(hint, focusType, *rect);
}

int GUIUtility_GetPermanentControlID()
{
    SCRIPTINGAPI_THREAD_CHECK("GetPermanentControlID", 0);
    GUIState* state = GetGUIState(0);
    return state != nullptr ? state->GetPermanentControlID() : 0;
}

int GUIUtility_Internal_GetHotControl()
{
    GUI_STATE_BINDING("Internal_GetHotControl", 0);
    return state->GetSharedControls().hotControl;
}

void GUIUtility_Internal_SetHotControl(int id)
{
    GUI_STATE_BINDING("Internal_SetHotControl");
    state->GetSharedControls().hotControl = id;
}

int GUIUtility_get_keyboardControl()
{
    GUI_STATE_BINDING("get_keyboardControl", 0);
    return state->keyboardControl;
}

void GUIUtility_set_keyboardControl(int id)
{
    GUI_STATE_BINDING("set_keyboardControl");
    state->keyboardControl = id;
}

int GUIUtility_Internal_GetGUIDepth()
{
    GUI_STATE_BINDING("Internal_GetGUIDepth", 0);
    return state->onGUIDepth;
}

ManagedBool GUIUtility_get_mouseUsed()
{
    GUI_STATE_BINDING("get_mouseUsed", 0);
    return state->mouseUsed != 0;
}

void GUIUtility_set_mouseUsed(ManagedBool used)
{
    GUI_STATE_BINDING("set_mouseUsed");
    state->mouseUsed = used != 0 ? 1 : 0;
}

ManagedBool GUIUtility_get_textFieldInput()
{
    SCRIPTINGAPI_THREAD_CHECK("get_textFieldInput", 0);
    const InputManager* input = GetInputManager();
    return input != nullptr && input->GetTextFieldInput();
}

void GUIUtility_set_textFieldInput(ManagedBool value)
{
    SCRIPTINGAPI_THREAD_CHECK("set_textFieldInput");
    if (InputManager* input = GetInputManager())
        input->SetTextFieldInput(value != 0);
}

// The system clipboard's text; "" when it holds none.
ScriptingStringPtr GUIUtility_get_systemCopyBuffer()
{
    SCRIPTINGAPI_THREAD_CHECK("get_systemCopyBuffer", scripting_string_new(""));
    return scripting_string_new(GetClipboardText().c_str());
}

void GUIUtility_set_systemCopyBuffer(ScriptingStringPtr text)
{
    SCRIPTINGAPI_THREAD_CHECK("set_systemCopyBuffer");
    SetClipboardText(text != nullptr ? scripting_cpp_string_for(text).c_str() : "");
}

void GUIClip_INTERNAL_CALL_Push(const Rectf* rect, const Vector2f* scrollOffset, const Vector2f* renderOffset, ManagedBool resetOffset)
{
    GUI_STATE_BINDING("INTERNAL_CALL_Push");
    state->GetClip().Push(state->GetCurrentEvent(), *rect, scrollOffset->x, scrollOffset->y, *renderOffset, resetOffset != 0);
}

void GUIClip_Pop()
{
    GUI_STATE_BINDING("Pop");
    state->GetClip().Pop(state->GetCurrentEvent());
}

void GUIClip_Reapply()
{
    GUI_STATE_BINDING("Reapply");
    state->GetClip().Reapply(state->GetCurrentEvent());
}

void GUIClip_INTERNAL_CALL_GetMatrix(Matrix4x4f* matrix)
{
    GUI_STATE_BINDING("INTERNAL_CALL_GetMatrix");
    *matrix = state->GetClip().GetMatrix();
}

void GUIClip_INTERNAL_CALL_SetMatrix(const Matrix4x4f* matrix)
{
    GUI_STATE_BINDING("INTERNAL_CALL_SetMatrix");
    state->GetClip().SetMatrix(state->GetCurrentEvent(), *matrix);
}

void GUIClip_INTERNAL_CALL_GetTopRect(Rectf* rect)
{
    GUI_STATE_BINDING("INTERNAL_CALL_GetTopRect");
    *rect = state->GetClip().GetTopRect();
}

void GUIClip_INTERNAL_get_topmostRect(Rectf* rect)
{
    GUI_STATE_BINDING("INTERNAL_get_topmostRect");
    *rect = state->GetClip().GetTopmostRect();
}

void GUIClip_INTERNAL_get_visibleRect(Rectf* rect)
{
    GUI_STATE_BINDING("INTERNAL_get_visibleRect");
    *rect = state->GetClip().GetVisibleRect();
}

ManagedBool GUIClip_get_enabled()
{
    GUI_STATE_BINDING("get_enabled", 0);
    return state->GetClip().IsMouseInside();
}

void GUIClip_Internal_GetAbsoluteMousePosition(Vector2f* position)
{
    GUI_STATE_BINDING("Internal_GetAbsoluteMousePosition");
    *position = state->GetClip().GetAbsoluteMousePosition();
}

void GUIClip_INTERNAL_CALL_Unclip_Vector2(Vector2f* point)
{
    GUI_STATE_BINDING("INTERNAL_CALL_Unclip_Vector2");
    *point = state->GetClip().Unclip(*point);
}

void GUIClip_INTERNAL_CALL_Clip_Vector2(Vector2f* point)
{
    GUI_STATE_BINDING("INTERNAL_CALL_Clip_Vector2");
    *point = state->GetClip().Clip(*point);
}

void GUIClip_INTERNAL_CALL_Unclip_Rect(Rectf* rect)
{
    GUI_STATE_BINDING("INTERNAL_CALL_Unclip_Rect");
    *rect = state->GetClip().Unclip(*rect);
}

void GUIClip_INTERNAL_CALL_Internal_Clip_Rect(Rectf* rect)
{
    GUI_STATE_BINDING("INTERNAL_CALL_Internal_Clip_Rect");
    *rect = state->GetClip().Clip(*rect);
}

#define GUI_CALL(klass, name) {"TolvaEngine." #klass "::" #name, SCRIPTING_ICALL(klass##_##name)}

struct NamedCall
{
    const char* name;
    const void* function;
};

const NamedCall kGUICalls[] = {
    GUI_CALL(GUI, INTERNAL_get_color),
    GUI_CALL(GUI, INTERNAL_set_color),
    GUI_CALL(GUI, INTERNAL_get_backgroundColor),
    GUI_CALL(GUI, INTERNAL_set_backgroundColor),
    GUI_CALL(GUI, INTERNAL_get_contentColor),
    GUI_CALL(GUI, INTERNAL_set_contentColor),
    GUI_CALL(GUI, get_changed),
    GUI_CALL(GUI, set_changed),
    GUI_CALL(GUI, get_enabled),
    GUI_CALL(GUI, set_enabled),
    GUI_CALL(GUI, get_depth),
    GUI_CALL(GUI, set_depth),
    GUI_CALL(GUI, Internal_GetTooltip),
    GUI_CALL(GUI, Internal_SetTooltip),
    GUI_CALL(GUI, Internal_GetMouseTooltip),
    GUI_CALL(GUI, INTERNAL_CALL_DoLabel),
    GUI_CALL(GUI, INTERNAL_CALL_DoButton),
    GUI_CALL(GUI, INTERNAL_CALL_DoToggle),
    GUI_CALL(GUI, SetNextControlName),
    GUI_CALL(GUI, GetNameOfFocusedControl),
    GUI_CALL(GUI, FocusControl),
    GUI_CALL(GUI, INTERNAL_CALL_DoWindow),
    GUI_CALL(GUI, INTERNAL_CALL_DoModalWindow),
    GUI_CALL(GUI, INTERNAL_CALL_DragWindow),
    GUI_CALL(GUI, BringWindowToFront),
    GUI_CALL(GUI, BringWindowToBack),
    GUI_CALL(GUI, FocusWindow),
    GUI_CALL(GUI, UnfocusWindow),
    GUI_CALL(GUI, Internal_BeginWindows),
    GUI_CALL(GUI, Internal_EndWindows),
    GUI_CALL(GUILayoutUtility, INTERNAL_CALL_Internal_GetWindowRect),
    GUI_CALL(GUILayoutUtility, INTERNAL_CALL_Internal_MoveWindow),
    GUI_CALL(GUILayoutUtility, INTERNAL_CALL_GetWindowsBounds),
    GUI_CALL(GUIUtility, get_hasModalWindow),
    GUI_CALL(GUI, InitializeGUIClipTexture),
    GUI_CALL(GUI, get_blitMaterial),
    GUI_CALL(GUI, get_blendMaterial),
    GUI_CALL(GUI, get_usePageScrollbars),
    GUI_CALL(GUI, InternalRepaintEditorWindow),
    GUI_CALL(GUISettings, Internal_GetCursorFlashSpeed),
    GUI_CALL(GUIUtility, Internal_GetPixelsPerPoint),
    GUI_CALL(GUIUtility, GetControlID),
    GUI_CALL(GUIUtility, INTERNAL_CALL_Internal_GetNextControlID2),
    GUI_CALL(GUIUtility, GetPermanentControlID),
    GUI_CALL(GUIUtility, Internal_GetHotControl),
    GUI_CALL(GUIUtility, Internal_SetHotControl),
    GUI_CALL(GUIUtility, get_keyboardControl),
    GUI_CALL(GUIUtility, set_keyboardControl),
    GUI_CALL(GUIUtility, Internal_GetGUIDepth),
    GUI_CALL(GUIUtility, get_mouseUsed),
    GUI_CALL(GUIUtility, set_mouseUsed),
    GUI_CALL(GUIUtility, get_textFieldInput),
    GUI_CALL(GUIUtility, set_textFieldInput),
    GUI_CALL(GUIUtility, get_systemCopyBuffer),
    GUI_CALL(GUIUtility, set_systemCopyBuffer),
    GUI_CALL(GUIUtility, SetDidGUIWindowsEatLastEvent),
    GUI_CALL(GUIUtility, Internal_GetDefaultSkin),
    GUI_CALL(GUIUtility, Internal_GetBuiltinSkin),
    GUI_CALL(GUIUtility, Internal_ExitGUI),
    GUI_CALL(GUIUtility, UpdateUndoName),
    GUI_CALL(GUIClip, INTERNAL_CALL_Push),
    GUI_CALL(GUIClip, Pop),
    GUI_CALL(GUIClip, Reapply),
    GUI_CALL(GUIClip, INTERNAL_CALL_GetMatrix),
    GUI_CALL(GUIClip, INTERNAL_CALL_SetMatrix),
    GUI_CALL(GUIClip, INTERNAL_CALL_GetTopRect),
    GUI_CALL(GUIClip, INTERNAL_get_topmostRect),
    GUI_CALL(GUIClip, INTERNAL_get_visibleRect),
    GUI_CALL(GUIClip, get_enabled),
    GUI_CALL(GUIClip, Internal_GetAbsoluteMousePosition),
    GUI_CALL(GUIClip, INTERNAL_CALL_Unclip_Vector2),
    GUI_CALL(GUIClip, INTERNAL_CALL_Clip_Vector2),
    GUI_CALL(GUIClip, INTERNAL_CALL_Unclip_Rect),
    GUI_CALL(GUIClip, INTERNAL_CALL_Internal_Clip_Rect),
};

const ScriptingInternalCallSetRegistrar gGUIInternalCallSet(&RegisterGUIBindings);
} // namespace

void RegisterGUIBindings()
{
    for (const NamedCall& call : kGUICalls)
        if (!IsInternalCallRegistered(call.name))
            scripting_add_internal_call(call.name, call.function);
    RegisterGUIStyleBindings();
}
