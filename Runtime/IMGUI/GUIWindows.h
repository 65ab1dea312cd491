#pragma once

// The floating windows scripts open from OnGUI, per display: kept between frames in depth order
// (index 0 in front), one of them focused, each input event routed to the window that should get
// it, painted, dragged by a region, and dropped when a layout pass did not ask for them. A modal
// window is held apart: it takes every event first and is painted last. Main thread only.

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <memory>
#include <vector>

struct GUIWindow
{
    int           id = 0;
    ControlIDList idList;
    Rectf         rect;
    int           depth = -1;
    GUIContent    title;
    bool          used = false;           // asked for since the last layout pass
    bool          moved = false;          // dragged or moved: the next call keeps the rectangle
    bool          forceRect = false;
    // Strong handles to the managed window function, skin and style of the last call; 0 for none.
    ScriptingGCHandle function = 0, skin = 0, style = 0;
    ColorRGBAf    color, backgroundColor, contentColor;
    bool          enabled = true;
    Matrix4x4f    matrix;
};

class GUIWindowState
{
public:
    GUIWindowState() = default;
    ~GUIWindowState();
    GUIWindowState(const GUIWindowState&) = delete;
    GUIWindowState& operator=(const GUIWindowState&) = delete;

    GUIWindow* FindWindow(int id) const;
    // The modal window when the mouse is over it, else the front-most window under the mouse
    // (each tested through its own GUI matrix); null for none.
    GUIWindow* FindWindowUnderMouse(GUIState& state) const;
    void SortWindows();
    // Frees the managed handles of every window and of the modal window.
    void ReleaseWindowHandles();

    std::vector<std::unique_ptr<GUIWindow>> windows;
    std::unique_ptr<GUIWindow> modalWindow;
    int        focusedWindowID = -1;
    bool       needsSort = false;
    GUIWindow* currentWindow = nullptr;
};

// A window call from OnGUI: the rectangle the window has now. function, skin and style are the
// managed objects of the call (any may be null).
Rectf DoGUIWindow(GUIState& state, int id, const Rectf& clientRect, ScriptingObjectPtr function, const GUIContent& title,
                  ScriptingObjectPtr style, ScriptingObjectPtr skin, bool forceRect, bool isModal);
// The window passes of one event, which the dispatcher runs around the behaviours' OnGUI.
void BeginGUIWindows(GUIState& state, bool setupClip, bool ignoreModal);
void EndGUIWindows(GUIState& state, bool ignoreModal);
void RepaintGUIModalWindow(GUIState& state);
// From a window function: the region of the window that drags it.
void DragGUIWindow(GUIState& state, const Rectf& dragRect);

void  FocusGUIWindow(GUIState& state, int id);          // -1 unfocuses; a modal window keeps the focus
void  BringGUIWindowToFront(GUIState& state, int id);
void  BringGUIWindowToBack(GUIState& state, int id);
Rectf GetGUIWindowRect(GUIState& state, int id);        // zeros for no such window
void  MoveGUIWindow(GUIState& state, int id, const Rectf& rect);
// The rectangle around every window, zeros without windows.
Rectf GetGUIWindowsBounds(GUIState& state);
bool  HasGUIModalWindow(GUIState& state);
// The focused window's control IDs for Tab, or null when no window has the focus.
ControlIDList* GetFocusedGUIWindowIDList(GUIState& state);
