#pragma once

#include "PlatformDependent/Win/Input/InputEvent.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The per-display state of the immediate-mode GUI (displays 0 to 7): the current event, what
// OnGUI code sets (colours, enabled, depth), the hot and keyboard controls, control IDs that keep a
// control recognisable across the layout, event and repaint passes, Tab navigation, named controls
// and tooltips. Main thread only.

enum { kGUIDisplayCount = 8 };

class GUIWindowState;

// Focus types of GetControlID: keyboard-focusable controls are reached by Tab.
enum GUIFocusType
{
    kGUIFocusNative = 0,
    kGUIFocusKeyboard = 1,
    kGUIFocusPassive = 2,
};

// What OnGUI code sets; reset at the start of every OnGUI call.
struct GUIOnGUIState
{
    ColorRGBAf color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    ColorRGBAf backgroundColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    ColorRGBAf contentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    int  enabled = 1;
    int  changed = 0;
    int  depth = 0;
    int  areaHasFocus = 1;              // whether the GUI being drawn may show keyboard focus
    std::optional<std::string> nextControlName;
    std::optional<std::u16string> mouseTooltip;
    std::optional<std::u16string> keyboardTooltip;
};

// The controls every display shares.
struct SharedControlState
{
    int  nextFallbackID = 1;
    int  hotControl = 0;                // the control that has captured the mouse; 0 for none
    bool mouseHoverAllowed = true;
};

struct ControlIDEntry
{
    int   hint;
    int   id;
    int   focusable;
    Rectf rect;
};

// The control IDs of one GUI object (a behaviour, a window, the console), kept between calls so
// that a control drawn at the same place in the same order keeps its ID.
struct ControlIDList
{
    enum ScanState
    {
        kLookingForKeyboardControl = 1,
        kKeyboardControlSeen = 2,
        kControlAfterItSeen = 3,
    };

    void Reset();                       // the scan and the lookup position; the entries stay

    int  scanState = kLookingForKeyboardControl;
    int  firstFocusable = -1;
    int  lastFocusable = -1;
    int  previousFocusable = -1;
    int  nextFocusable = -1;
    bool hasKeyboardControl = false;
    std::vector<ControlIDEntry> entries;
    int  position = 0;
};

class GUIState
{
public:
    GUIState(int displayIndex, SharedControlState& sharedControls);
    ~GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    // Copies the event into the state's own current event.
    void SetEvent(const InputEvent& event);
    // The same for an event owned elsewhere: the state keeps a copy, so the owner may free its
    // event at any time without the state pointing into freed memory.
    void SetNativeEvent(const InputEvent& event)        { SetEvent(event); }
    InputEvent& GetCurrentEvent()                       { return m_CurrentEvent; }
    const InputEvent& GetCurrentEvent() const           { return m_CurrentEvent; }

    void BeginOnGUI(ControlIDList& idList);
    void EndOnGUI();
    // Puts back the list of an OnGUI call that a window function interrupted.
    void RestoreIDList(ControlIDList* idList)          { m_IDList = idList; }

    int  GetControlID(int hint, int focusType);
    int  GetControlID(int hint, int focusType, const Rectf& rect);
    int  GetPermanentControlID();

    // Focuses the named control; the window ID that should take the focus with it (-1 for none).
    int  FocusControl(const std::string& name);
    std::string GetNameOfFocusedControl() const;
    void SetNextControlName(const std::string& name)    { m_OnGUIState.nextControlName = name; }

    const std::u16string* GetTooltip() const;
    const std::u16string* GetMouseTooltip() const;
    void SetTooltip(const std::u16string& text);

    // The window being drawn, recorded with each named control; -1 outside windows.
    void SetCurrentWindowID(int windowID)               { m_CurrentWindowID = windowID; }
    // The display's windows: null before the first window call.
    GUIWindowState* GetWindowState()                    { return m_Windows.get(); }
    GUIWindowState& GetOrCreateWindowState();

    GUIOnGUIState&       GetOnGUIState()                { return m_OnGUIState; }
    const GUIOnGUIState& GetOnGUIState() const          { return m_OnGUIState; }
    GUIClip&             GetClip()                      { return m_Clip; }
    const GUIClip&       GetClip() const                { return m_Clip; }
    SharedControlState&  GetSharedControls()            { return *m_SharedControls; }
    const SharedControlState& GetSharedControls() const { return *m_SharedControls; }
    ControlIDList*       GetIDList()                    { return m_IDList; }

    int   keyboardControl;
    int   mouseUsed;
    int   onGUIDepth;
    float pixelsPerPoint;
    int   displayIndex;

private:
    struct NamedControl
    {
        int id;
        int windowID;
    };
    void RecordControlName(int id);
    void AdvanceTabScan(int id);

    std::map<std::string, NamedControl> m_NamedControls;
    GUIOnGUIState       m_OnGUIState;
    ControlIDList*      m_IDList;
    GUIClip             m_Clip;
    SharedControlState* m_SharedControls;
    InputEvent          m_CurrentEvent;
    int                 m_CurrentWindowID;
    std::unique_ptr<GUIWindowState> m_Windows;
};

// The next keyboard control for Tab (forward) or Shift-Tab, over the lists in dispatch order; 0
// when none of them has a focusable control.
int NextKeyboardControl(const std::vector<ControlIDList*>& lists, bool forward);

// Whether an event's display index addresses one of the per-display tables.
inline bool IsValidGUIDisplay(int displayIndex) { return displayIndex >= 0 && displayIndex < kGUIDisplayCount; }

// The states of the displays, made at module setup and freed at cleanup; the shared control state
// is made with the first and lives with them.
void CreateGUIState(int displayIndex);
void DestroyGUIState(int displayIndex);
// The display's state, or null for a display outside 0 to 7 or one not made.
GUIState* GetGUIState(int displayIndex);
