/*
 * Routes each GUI event to the floating windows of a GUIState and runs their managed functions
 * apart from the OnGUI call that asked for them. DoGUIWindow stores the request and returns the
 * window's rectangle. BeginGUIWindows then hands input to at most one target, EndGUIWindows paints
 * or lays out the list, and RepaintGUIModalWindow paints the modal window and drops the handles.
 * The passes share GUIWindowState: the used marks set between Begin and End of a layout event, the
 * depth order, the focused id, and currentWindow, which is set while a window function runs. An
 * absent window state counts as having no windows.
 */
#include "Runtime/IMGUI/GUIWindows.h"

#include "PlatformDependent/Win/Input/InputEvent.h"
#include "Runtime/IMGUI/GUIEventFilters.h"
#include "Runtime/IMGUI/GUIManagedCalls.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/Serialization/GUIStyle.h"
#include "Runtime/Mono/Serialization/GUIStyleScriptingClass.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"

#include <algorithm>
#include <limits>

namespace
{
// Where a drag started, for the one drag the mouse can make at a time.
Vector2f gDragStartOffset(0.0f, 0.0f);
Vector2f gDragStartSize(0.0f, 0.0f);

// Takes the handle by reference and zeroes it, because the same window is released after an event
// and again when the state is destroyed; the second release must find 0 and do nothing.
void FreeHandle(ScriptingGCHandle& handle)
{
    if (handle != 0)
        scripting_gchandle_free(handle);
    handle = 0;
}

void FreeHandles(GUIWindow& window)
{
    FreeHandle(window.function);
    FreeHandle(window.skin);
    FreeHandle(window.style);
}

// A null object becomes 0, the value the other helpers test for. The strong handle keeps the
// object from being collected between the OnGUI call that passes it and the pass that uses it.
ScriptingGCHandle NewHandle(ScriptingObjectPtr object)
{
    return object != nullptr ? scripting_gchandle_new(object) : 0;
}

// The GUI state's colours, enabled flag and GUI matrix, put back when the scope ends.
class SavedGUIState
{
public:
    explicit SavedGUIState(GUIState& state)
        : m_State(state), m_OnGUI(state.GetOnGUIState()), m_Color(m_OnGUI.color), m_Background(m_OnGUI.backgroundColor),
          m_Content(m_OnGUI.contentColor), m_Enabled(m_OnGUI.enabled), m_Matrix(state.GetClip().GetMatrix())
    {
    }
    ~SavedGUIState()
    {
        m_State.GetClip().SetMatrix(m_State.GetCurrentEvent(), m_Matrix);
        m_OnGUI.color = m_Color;
        m_OnGUI.backgroundColor = m_Background;
        m_OnGUI.contentColor = m_Content;
        m_OnGUI.enabled = m_Enabled;
    }
    SavedGUIState(const SavedGUIState&) = delete;
    SavedGUIState& operator=(const SavedGUIState&) = delete;

private:
    GUIState& m_State;
    // Must stay declared ahead of the copies below: members are initialised in declaration order,
    // and the colours and the enabled flag are read through this reference.
    GUIOnGUIState& m_OnGUI;
    ColorRGBAf m_Color, m_Background, m_Content;
    int m_Enabled;
    Matrix4x4f m_Matrix;
};

// Uses the event's mouse position as it stands, so the answer depends on the GUI matrix and clip
// in force at the time of the call.
bool MouseInside(const GUIState& state, const Rectf& rect)
{
    const Vector2f& mouse = state.GetCurrentEvent().mousePosition;
    return rect.Contains(mouse.x, mouse.y);
}

// Goes from handle to managed object to native style and gives null as soon as one step fails,
// including a native pointer that does not pass the live check. The caller then paints no
// background.
const GUIStyle* StyleOfHandle(ScriptingGCHandle handle)
{
    ScriptingObjectPtr style = handle != 0 ? scripting_gchandle_get_target(handle) : nullptr;
    void* native = style != nullptr ? Scripting::GetNativeRecordPointer(style) : nullptr;
    return native != nullptr && IsLiveScriptGUIStyle(native) ? static_cast<const GUIStyle*>(native) : nullptr;
}

// Runs the window's function inside the window's clip, with the GUI state it was asked for with.
void CallWindow(GUIWindow& window, GUIState& state, GUIWindowState& windows)
{
    GUIOnGUIState& onGUI = state.GetOnGUIState();
    onGUI.color = window.color;
    onGUI.backgroundColor = window.backgroundColor;
    onGUI.contentColor = window.contentColor;
    onGUI.enabled = window.enabled ? 1 : 0;
    InputEvent& event = state.GetCurrentEvent();
    state.GetClip().SetMatrix(event, window.matrix);
    // Marks that a window function is running: DoGUIWindow refuses calls while this is set, and
    // DragGUIWindow finds its window through it.
    windows.currentWindow = &window;
    state.SetCurrentWindowID(window.id);
    if (event.type == InputEvent::kRepaint && MouseInside(state, window.rect))
        state.mouseUsed = 1;

    const int savedAreaHasFocus = onGUI.areaHasFocus;
    ControlIDList* savedIDList = state.GetIDList();
    // Control IDs are taken from the window's own list while its function runs; the surrounding
    // list is saved above and put back after EndOnGUI.
    state.BeginOnGUI(window.idList);
    if (event.type == InputEvent::kRepaint)
    {
        // The background is painted before the window's clip is pushed, because window.rect is
        // given in the coordinates around the window, not inside it.
        if (const GUIStyle* style = StyleOfHandle(window.style))
            DrawGUIStyle(*style, state, window.rect, window.title, MouseInside(state, window.rect), false,
                         windows.focusedWindowID == window.id, false);
    }
    state.GetClip().Push(event, window.rect, 0.0f, 0.0f, Vector2f(0.0f, 0.0f), false);
    onGUI.areaHasFocus = windows.focusedWindowID == window.id ? 1 : 0;
    ScriptingExceptionPtr exception = InvokeCallWindowDelegate(
        scripting_gchandle_get_target(window.function), window.id, window.skin != 0 ? scripting_gchandle_get_target(window.skin) : nullptr,
        window.forceRect, window.rect.width, window.rect.height, window.style != 0 ? scripting_gchandle_get_target(window.style) : nullptr);
    // The exception comes back as a value, so the clean-up below runs after a failing function
    // too. It is logged only if InvokeEndGUIFromException does not accept it.
    if (exception != nullptr && !InvokeEndGUIFromException(exception))
        Scripting::LogException(exception, 0, TolvaStr());
    state.EndOnGUI();
    state.RestoreIDList(savedIDList);
    state.GetClip().Pop(event);
    // If this stayed set, each later DoGUIWindow call would be refused as nested.
    windows.currentWindow = nullptr;
    state.SetCurrentWindowID(-1);
    onGUI.areaHasFocus = savedAreaHasFocus;
}

// Accepts null for an event without a target. A function handle of 0 means the window was asked
// for without a function or its handles were released since, so there is nothing to run.
void CallIfItHasAFunction(GUIWindow* window, GUIState& state, GUIWindowState& windows)
{
    if (window != nullptr && window->function != 0)
        CallWindow(*window, state, windows);
}
} // namespace

GUIWindowState::~GUIWindowState()
{
    ReleaseWindowHandles();
}

// The result points at an object owned through unique_ptr, so sorting or growing the list leaves
// it valid; it dies when a layout pass drops the window. Ordinary windows are searched before the
// modal one.
GUIWindow* GUIWindowState::FindWindow(int id) const
{
    for (const std::unique_ptr<GUIWindow>& window : windows)
        if (window->id == id)
            return window.get();
    return modalWindow && modalWindow->id == id ? modalWindow.get() : nullptr;
}

GUIWindow* GUIWindowState::FindWindowUnderMouse(GUIState& state) const
{
    InputEvent& event = state.GetCurrentEvent();
    if (modalWindow && MouseInside(state, modalWindow->rect))
        return modalWindow.get();
    GUIClip& clip = state.GetClip();
    const Matrix4x4f saved = clip.GetMatrix();
    GUIWindow* found = nullptr;
    for (const std::unique_ptr<GUIWindow>& window : windows)
    {
        // The mouse test counts on SetMatrix bringing the event's mouse position into the window's
        // space. The saved matrix has to go back after the loop, or the caller would go on with
        // the last window's matrix.
        clip.SetMatrix(event, window->matrix);
        if (MouseInside(state, window->rect))
        {
            found = window.get();
            // The list runs front to back, so the first hit is the front-most window and the
            // search can stop.
            break;
        }
    }
    clip.SetMatrix(event, saved);
    return found;
}

// Sorts by depth and then renumbers from 0, so a depth of -1 is enough to reach the front next
// time. Depths 0, 1, -1 put the third window first and become 0, 1, 2 in the new order. The stable
// sort keeps windows of equal depth, such as several new ones at -1, in the order they were added.
void GUIWindowState::SortWindows()
{
    std::stable_sort(windows.begin(), windows.end(),
                     [](const std::unique_ptr<GUIWindow>& a, const std::unique_ptr<GUIWindow>& b) { return a->depth < b->depth; });
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->depth = static_cast<int>(i);
    needsSort = false;
}

void GUIWindowState::ReleaseWindowHandles()
{
    for (const std::unique_ptr<GUIWindow>& window : windows)
        FreeHandles(*window);
    if (modalWindow)
        FreeHandles(*modalWindow);
}

// Finds or makes the window with this id and records what the passes need later; the function
// itself is not run here. Two calls with one id share a window, and the later call's title,
// handles and colours win.
Rectf DoGUIWindow(GUIState& state, int id, const Rectf& clientRect, ScriptingObjectPtr function, const GUIContent& title,
                  ScriptingObjectPtr style, ScriptingObjectPtr skin, bool forceRect, bool isModal)
{
    GUIWindowState& windows = state.GetOrCreateWindowState();
    // Besides reporting the misuse, this keeps the window list from growing while a pass is
    // looping over it and calling window functions.
    if (windows.currentWindow != nullptr)
    {
        ErrorString("GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a OnGUI code path.");
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    }
    GUIWindow* window = windows.FindWindow(id);
    if (window == nullptr)
    {
        // Checked before anything is made, so a refused second modal window leaves no trace and
        // the caller gets its own rectangle back.
        if (isModal && windows.modalWindow)
        {
            ErrorString("You cannot show two modal windows at once");
            return clientRect;
        }
        std::unique_ptr<GUIWindow> made = std::make_unique<GUIWindow>();
        made->id = id;
        made->depth = -1;
        made->rect = clientRect;
        // Taken before the move below, which leaves made empty.
        window = made.get();
        if (isModal)
            windows.modalWindow = std::move(made);
        else
        {
            windows.windows.push_back(std::move(made));
            windows.needsSort = true;
        }
    }
    else if (isModal && window != windows.modalWindow.get())
    {
        if (!windows.modalWindow)
        {
            // The search cannot come up empty: FindWindow returned this window and it is not the
            // modal one, so it is in the list.
            auto it = std::find_if(windows.windows.begin(), windows.windows.end(),
                                   [window](const std::unique_ptr<GUIWindow>& w) { return w.get() == window; });
            windows.modalWindow = std::move(*it);
            // Has to follow the move at once, since the moved-from entry is a null pointer that
            // the loops over the list would dereference.
            windows.windows.erase(it);
            windows.needsSort = true;
        }
        else
            ErrorString("Attempting to show modal windows at once; the newer windows will not be modal");
    }
    // A drag or MoveGUIWindow outranks the caller's rectangle for one call. The caller is expected
    // to keep the returned rectangle; if it passes the old one again, the window goes back there.
    if (window->moved)
        window->moved = false;
    else
        window->rect = clientRect;
    window->title = title;
    // The previous call's handles go first; overwriting them would leave their objects held for
    // good.
    FreeHandles(*window);
    window->style = NewHandle(style);
    window->function = NewHandle(function);
    window->skin = NewHandle(skin);
    window->used = true;
    // The function runs in a later pass, when the GUI state may have changed, so the state at the
    // time of the call is stored with the window.
    const GUIOnGUIState& onGUI = state.GetOnGUIState();
    window->enabled = onGUI.enabled != 0;
    window->color = onGUI.color;
    window->backgroundColor = onGUI.backgroundColor;
    window->contentColor = onGUI.contentColor;
    window->matrix = state.GetClip().GetMatrix();
    window->forceRect = forceRect;
    return window->rect;
}

// Picks the one window that should see an input event before the behaviours' OnGUI does, and runs
// it. Layout only clears marks here and repaint only settles hovering; the windows run for those
// two events in EndGUIWindows.
void BeginGUIWindows(GUIState& state, bool setupClip, bool ignoreModal)
{
    GUIWindowState* windows = state.GetWindowState();
    if (windows == nullptr)
        return;
    InputEvent& event = state.GetCurrentEvent();
    GUIWindow* modal = ignoreModal ? nullptr : windows->modalWindow.get();
    SharedControlState& shared = state.GetSharedControls();
    {
        SavedGUIState saved(state);
        if (setupClip)
            state.GetClip().Begin(event);
        // Has to come before the switch, because the search under the mouse trusts list order, not
        // depth.
        if (windows->needsSort)
            windows->SortWindows();
        GUIWindow* target = nullptr;
        switch (event.type)
        {
        case InputEvent::kMouseDown:
            // Cleared first, so a press outside the windows leaves none focused.
            windows->focusedWindowID = -1;
            target = modal != nullptr ? modal : windows->FindWindowUnderMouse(state);
            if (target != nullptr)
            {
                windows->focusedWindowID = target->id;
                // After the sort above the list's depths start at 0, so -1 puts the pressed window
                // ahead of them. Sorting at once lets this same event see the new order. A modal
                // target is not in the list, so its place does not change.
                target->depth = -1;
                windows->SortWindows();
            }
            break;
        case InputEvent::kMouseUp:
        case InputEvent::kMouseMove:
        case InputEvent::kMouseDrag:
            // While a control holds the mouse, the event goes to the focused window even if the
            // mouse has left it; a drag that outruns its window would otherwise be lost.
            target = modal != nullptr ? modal
                     : shared.hotControl != 0 ? windows->FindWindow(windows->focusedWindowID)
                                             : windows->FindWindowUnderMouse(state);
            break;
        case InputEvent::kScrollWheel:
        case 9:
        case 10:
        case 15:
            target = modal != nullptr ? modal : windows->FindWindowUnderMouse(state);
            break;
        case InputEvent::kRepaint:
            // Settled before OnGUI paints, so controls behind a window do not light up under the
            // mouse.
            shared.mouseHoverAllowed = !(modal != nullptr || windows->FindWindowUnderMouse(state) != nullptr);
            return;
        case InputEvent::kLayout:
            // DoGUIWindow sets the mark again during OnGUI; EndGUIWindows drops the windows still
            // without it.
            for (const std::unique_ptr<GUIWindow>& window : windows->windows)
                window->used = false;
            if (modal != nullptr)
                modal->used = false;
            break;
        default:
            // Events not listed above follow the focus and not the mouse position.
            target = modal != nullptr ? modal : windows->FindWindow(windows->focusedWindowID);
            break;
        }
        CallIfItHasAFunction(target, state, *windows);
        if (modal != nullptr)
        {
            // Read after the window ran: an event it used has another type by now and is left
            // alone. With hotControl 0 a mouse-up becomes kIgnore, but with hotControl 4 it
            // passes, so the control holding the mouse can let go.
            const int type = event.type;
            const bool press = type == InputEvent::kMouseDown || type == InputEvent::kScrollWheel;
            const bool pointer = type == InputEvent::kMouseUp || type == InputEvent::kMouseMove || type == InputEvent::kMouseDrag;
            if (press || (pointer && shared.hotControl == 0))
                event.type = InputEvent::kIgnore;
        }
    }
    if (setupClip)
        state.GetClip().End(event);
}

void EndGUIWindows(GUIState& state, bool ignoreModal)
{
    GUIWindowState* windows = state.GetWindowState();
    if (windows == nullptr)
        return;
    InputEvent& event = state.GetCurrentEvent();
    const bool modalCounts = !ignoreModal && windows->modalWindow;
    SharedControlState& shared = state.GetSharedControls();
    {
        SavedGUIState saved(state);
        if (event.type == InputEvent::kRepaint)
        {
            GUIWindow* top = modalCounts ? windows->modalWindow.get() : windows->FindWindowUnderMouse(state);
            const bool noModal = !windows->modalWindow;
            // Runs from the back of the list to the front, so nearer windows are painted over
            // farther ones.
            for (auto it = windows->windows.rbegin(); it != windows->windows.rend(); ++it)
            {
                // At most one window may show hovering: the one under the mouse, and none of the
                // list while a modal window exists.
                shared.mouseHoverAllowed = it->get() == top && noModal;
                CallIfItHasAFunction(it->get(), state, *windows);
            }
            shared.mouseHoverAllowed = ignoreModal || noModal;
        }
        else if (event.type == InputEvent::kLayout)
        {
            bool focusSurvives = false;
            // Counting down lets the erase shift only entries already visited. In a list of three,
            // dropping index 1 moves the old index 2, which has been handled.
            for (size_t i = windows->windows.size(); i-- > 0;)
            {
                if (!windows->windows[i]->used)
                {
                    FreeHandles(*windows->windows[i]);
                    windows->windows.erase(windows->windows.begin() + static_cast<ptrdiff_t>(i));
                    windows->needsSort = true;
                }
                else if (windows->windows[i]->id == windows->focusedWindowID)
                    focusSurvives = true;
            }
            if (modalCounts && !windows->modalWindow->used)
            {
                FreeHandles(*windows->modalWindow);
                windows->modalWindow.reset();
            }
            if (!focusSurvives)
                windows->focusedWindowID = -1;
            if (windows->needsSort)
                windows->SortWindows();
            if (modalCounts && windows->modalWindow)
                CallIfItHasAFunction(windows->modalWindow.get(), state, *windows);
            for (size_t i = 0; i < windows->windows.size(); ++i)
                CallIfItHasAFunction(windows->windows[i].get(), state, *windows);
        }
    }
    // After layout the handles stay, because the next event's Begin pass runs window functions
    // before OnGUI asks for them again. With a modal window that counts they also stay, for
    // RepaintGUIModalWindow to use and release.
    if (event.type != InputEvent::kLayout && (ignoreModal || !windows->modalWindow))
        windows->ReleaseWindowHandles();
}

void RepaintGUIModalWindow(GUIState& state)
{
    GUIWindowState* windows = state.GetWindowState();
    if (windows == nullptr)
        return;
    InputEvent& event = state.GetCurrentEvent();
    if (event.type == InputEvent::kRepaint && windows->modalWindow)
    {
        // EndGUIWindows left hovering off because of the modal window, so it is turned on again
        // for the modal window's own controls.
        state.GetSharedControls().mouseHoverAllowed = true;
        CallIfItHasAFunction(windows->modalWindow.get(), state, *windows);
    }
    if (event.type != InputEvent::kLayout)
        windows->ReleaseWindowHandles();
}

void DragGUIWindow(GUIState& state, const Rectf& dragRect)
{
    GUIWindowState* windows = state.GetWindowState();
    GUIWindow* window = windows != nullptr ? windows->currentWindow : nullptr;
    if (window == nullptr)
    {
        ErrorString("Dragwindow can only be called within a window callback");
        return;
    }
    // Taken on each call whatever the event, so the window's later controls keep the same IDs from
    // one event to the next.
    const int id = state.GetControlID(0, kGUIFocusPassive);
    InputEvent& event = state.GetCurrentEvent();
    SharedControlState& shared = state.GetSharedControls();
    const Vector2f& absolute = state.GetClip().GetAbsoluteMousePosition();
    switch (GetTypeForControl(state, event, id))
    {
    case InputEvent::kMouseDown:
        if (MouseInside(state, dragRect))
        {
            shared.hotControl = id;
            event.type = InputEvent::kUsed;
            // The grip is kept in absolute coordinates. With a plain scale of 2 and the window at
            // (10, 20), its corner is at (20, 40); a press at (30, 56) stores (10, 16). A drag to
            // (80, 100) gives (70, 84), which the inverse matrix turns into the new origin (35,
            // 42).
            gDragStartOffset = absolute - GUITransformPoint(window->matrix, Vector2f(window->rect.x, window->rect.y));
            gDragStartSize = Vector2f(window->rect.width, window->rect.height);
        }
        break;
    case InputEvent::kMouseUp:
        if (shared.hotControl == id)
        {
            shared.hotControl = 0;
            event.type = InputEvent::kUsed;
        }
        break;
    case InputEvent::kMouseDrag:
        if (shared.hotControl == id)
        {
            Matrix4x4f inverse;
            // A matrix that cannot be inverted, such as one with a zero scale, falls back to
            // identity.
            if (!InvertMatrix4x4_Full(window->matrix.GetPtr(), inverse.GetPtr()))
                inverse = Matrix4x4f::identity;
            const Vector2f origin = GUITransformPoint(inverse, absolute - gDragStartOffset);
            window->rect = Rectf(origin.x, origin.y, gDragStartSize.x, gDragStartSize.y);
            // Without this, the next DoGUIWindow call would put the window back at the script's
            // rectangle.
            window->moved = true;
            event.type = InputEvent::kUsed;
        }
        break;
    default:
        break;
    }
}

// The id is not checked against the list; the next layout pass resets one that matches no window
// there to -1.
void FocusGUIWindow(GUIState& state, int id)
{
    GUIWindowState* windows = state.GetWindowState();
    if (windows == nullptr)
        return;
    if (!windows->modalWindow || windows->modalWindow->id == id)
        windows->focusedWindowID = id;
}

namespace
{
void MoveInDepth(GUIState& state, int id, bool front)
{
    GUIWindowState* windows = state.GetWindowState();
    GUIWindow* window = windows != nullptr ? windows->FindWindow(id) : nullptr;
    if (window == nullptr || window == windows->modalWindow.get())
        return;
    // Both start at 0 and the new depth lies one beyond them: with depths 0, 1, 2 the front is -1
    // and the back is 3. Two windows brought forward before a sort get -1 and -2, so the later
    // call wins.
    int least = 0, greatest = 0;
    for (const std::unique_ptr<GUIWindow>& other : windows->windows)
    {
        least = std::min(least, other->depth);
        greatest = std::max(greatest, other->depth);
    }
    window->depth = front ? least - 1 : greatest + 1;
    // Sorting waits for the next pass, because a window function may call this while a pass is
    // looping over the list.
    windows->needsSort = true;
}
} // namespace

void BringGUIWindowToFront(GUIState& state, int id)
{
    MoveInDepth(state, id, true);
}

void BringGUIWindowToBack(GUIState& state, int id)
{
    MoveInDepth(state, id, false);
}

Rectf GetGUIWindowRect(GUIState& state, int id)
{
    GUIWindowState* windows = state.GetWindowState();
    GUIWindow* window = windows != nullptr ? windows->FindWindow(id) : nullptr;
    return window != nullptr ? window->rect : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

void MoveGUIWindow(GUIState& state, int id, const Rectf& rect)
{
    GUIWindowState* windows = state.GetWindowState();
    GUIWindow* window = windows != nullptr ? windows->FindWindow(id) : nullptr;
    if (window == nullptr)
        return;
    const Rectf& old = window->rect;
    // An equal rectangle leaves the moved flag as it is, so the next window call's own rectangle
    // still applies.
    if (old.x != rect.x || old.y != rect.y || old.width != rect.width || old.height != rect.height)
    {
        window->rect = rect;
        window->moved = true;
    }
}

// The corners start at +infinity (least) and -infinity (greatest), so windows entirely in
// negative space keep their own bounds.
Rectf GetGUIWindowsBounds(GUIState& state)
{
    GUIWindowState* windows = state.GetWindowState();
    if (windows == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const float infinity = std::numeric_limits<float>::infinity();
    float left = infinity, top = infinity, right = -infinity, bottom = -infinity;
    auto grow = [&](const GUIWindow& window) {
        left = std::min(left, window.rect.x);
        top = std::min(top, window.rect.y);
        right = std::max(right, window.rect.x + window.rect.width);
        bottom = std::max(bottom, window.rect.y + window.rect.height);
    };
    for (const std::unique_ptr<GUIWindow>& window : windows->windows)
        grow(*window);
    if (windows->modalWindow)
        grow(*windows->modalWindow);
    // With no windows the corners are still infinite and crossed, which would give an infinite
    // rectangle below.
    if (left > right || top > bottom)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    return Rectf(left, top, right - left, bottom - top);
}

bool HasGUIModalWindow(GUIState& state)
{
    GUIWindowState* windows = state.GetWindowState();
    return windows != nullptr && windows->modalWindow != nullptr;
}

// Points into the window itself, so it must not be kept past a layout pass that may drop the
// window.
ControlIDList* GetFocusedGUIWindowIDList(GUIState& state)
{
    GUIWindowState* windows = state.GetWindowState();
    GUIWindow* window = windows != nullptr ? windows->FindWindow(windows->focusedWindowID) : nullptr;
    return window != nullptr ? &window->idList : nullptr;
}
