/*
 * Dispatches input and repaint events to behaviours, GUI windows and the development console.
 * Queued input goes through DoGUIEvent front to back, so that the first taker stops it; a repaint
 * goes back to front, so that nearer entries paint over farther ones. Either way a layout pass
 * comes first, because it finds the depths that decide the order. A stack of display numbers tells
 * code that runs during a dispatch which display it serves, and the mouse-used flag is carried
 * from one input event to the next.
 */
#include "Runtime/IMGUI/GUIManager.h"

#include "PlatformDependent/Win/Input/InputEventQueue.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/IMGUI/DevelopmentConsole.h"
#include "Runtime/IMGUI/GUIManagedCalls.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <memory>

namespace
{
const ProfilerInformation gRepaintMarker("GUI.Repaint", kProfilerGUI);
const ProfilerInformation gProcessEventsMarker("GUI.ProcessEvents", kProfilerGUI);

const int kDisplayStackSize = 128;
const int kLayoutModeOff = 0;
const int kLayoutModeOn = 1;
const int kCursorLocked = 1;
const uint16_t kTab = 9;
const uint16_t kBackTab = 25;
const float kFarAway = -10000.0f;

std::unique_ptr<GUIManager> gGUIManager;
// The displays of the running dispatches, innermost on top; a top of -1 means none is running. A
// path in DoGUIEvent that pushes must also pop.
int gDisplayStack[kDisplayStackSize];
int gDisplayStackTop = -1;

// Entries hold IDs and not pointers, because a script may destroy a behaviour between the layout
// pass and the later call. An ID that gives no MonoBehaviour gives null.
MonoBehaviour* BehaviourOfID(int instanceID)
{
    return dynamic_cast<MonoBehaviour*>(Object::IDToPointer(instanceID));
}

// +1 for Tab, -1 for Shift-Tab, 0 for any other event.
int TabDirection(const InputEvent& event)
{
    if (event.type != InputEvent::kKeyDown || (event.character != kTab && event.character != kBackTab))
        return 0;
    // Shift alone decides the direction, not which of the two tab characters arrived.
    return (event.modifiers & InputEvent::kShift) != 0 ? -1 : 1;
}

// The profiler sample and the device's profile event around one dispatch.
class DispatchSample
{
public:
    // The device is remembered so that the end call goes to the one that got the begin call. The
    // destructor's body runs before the members are destroyed, so the device event closes inside
    // the profiler sample.
    explicit DispatchSample(const ProfilerInformation& marker) : m_Sample(&marker), m_Device(GetGfxDevicePointer())
    {
        if (m_Device != nullptr)
            m_Device->BeginProfileEvent(marker.name);
    }
    ~DispatchSample()
    {
        if (m_Device != nullptr)
            m_Device->EndProfileEvent();
    }
    DispatchSample(const DispatchSample&) = delete;
    DispatchSample& operator=(const DispatchSample&) = delete;

private:
    ProfilerAutoSample m_Sample;
    GfxDevice* m_Device;
};
} // namespace

GUIManager::GUIManager() : m_MouseUsed(false)
{
    for (int display = 0; display < kGUIDisplayCount; ++display)
    {
        m_LastEvent[display] = InputEvent(display);
        m_LastInputTime[display] = 0.0f;
        m_WindowsAteLastEvent[display] = false;
    }
}

void GUIManager::SetWindowsAteLastEvent(int displayIndex, bool ate)
{
    if (IsValidGUIDisplay(displayIndex))
        m_WindowsAteLastEvent[displayIndex] = ate;
}

bool GUIManager::GetWindowsAteLastEvent(int displayIndex) const
{
    return IsValidGUIDisplay(displayIndex) && m_WindowsAteLastEvent[displayIndex];
}

float GUIManager::GetLastInputTime(int displayIndex) const
{
    return IsValidGUIDisplay(displayIndex) ? m_LastInputTime[displayIndex] : 0.0f;
}

void GUIManager::ProcessQueuedEvents()
{
    InputEventQueue& queue = GetInputEventQueue();
    // Saved before the dispatch, as used events leave the queue afterwards. RepaintDisplay builds
    // its event from this copy; a display without a queued event keeps its previous one.
    for (int display = 0; display < kGUIDisplayCount; ++display)
    {
        if (const InputEvent* last = queue.FindLastEventForDisplay(display))
            m_LastEvent[display] = *last;
    }
    const TimeManager* time = GetTimeManager();
    std::vector<int> used;
    // The count is read again on each round because a script can pop events during the dispatch.
    for (int position = 0; position < queue.GetEventCount(); ++position)
    {
        // A copy, since the dispatch writes the resulting type back into it and the queue may
        // change meanwhile.
        InputEvent copy = queue.GetEvent(position);
        if (copy.type == InputEvent::kMouseMove)
            continue;
        const bool input = copy.type == InputEvent::kMouseDown || copy.type == InputEvent::kMouseUp || copy.type == InputEvent::kKeyDown;
        if (input && time != nullptr && IsValidGUIDisplay(copy.displayIndex))
            m_LastInputTime[copy.displayIndex] = static_cast<float>(time->GetRealtime());
        DoGUIEvent(copy, true);
        if (copy.type == InputEvent::kUsed)
            used.push_back(position);
    }
    // Highest first, so that the positions still to erase stay where they were; a script that
    // popped events meanwhile may have left fewer.
    for (auto it = used.rbegin(); it != used.rend(); ++it)
    {
        if (*it < queue.GetEventCount())
            queue.EraseEvent(*it);
    }
}

void GUIManager::RepaintDisplay(int displayIndex)
{
    if (!IsValidGUIDisplay(displayIndex))
        return;
    if (InputManager* input = GetInputManager())
        input->SetTextFieldInput(false);
    // The last event supplies whatever the repaint does not set itself, such as the mouse
    // position. The saved one stays unchanged.
    InputEvent repaint = m_LastEvent[displayIndex];
    repaint.type = InputEvent::kRepaint;
    repaint.displayIndex = displayIndex;
    DoGUIEvent(repaint, false);
}

bool GUIManager::CallBehaviour(int instanceID, int layoutMode, int displayIndex)
{
    MonoBehaviour* behaviour = BehaviourOfID(instanceID);
    return behaviour != nullptr && behaviour->DoGUI(layoutMode, 0, displayIndex);
}

bool GUIManager::CallEntry(const Entry& entry, GUIState& state, int layoutMode)
{
    if (entry.console == nullptr)
        return CallBehaviour(entry.instanceID, layoutMode, state.displayIndex);
    const ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return false;
    return entry.console->DoGUI(state, static_cast<float>(screen->GetWidth()), static_cast<float>(screen->GetHeight()));
}

ControlIDList* GUIManager::GetEntryIDList(const Entry& entry)
{
    if (entry.console != nullptr)
        return &entry.console->GetIDList();
    MonoBehaviour* behaviour = BehaviourOfID(entry.instanceID);
    return behaviour != nullptr ? behaviour->GetOrCreateControlIDList() : nullptr;
}

// Runs one event through the GUI of its display and writes the resulting type back into it. With
// frontToBack the entries run until one uses the event; without it they are all painted. An event
// for a display without a GUI state is left as it was.
void GUIManager::DoGUIEvent(InputEvent& event, bool frontToBack)
{
    const int display = event.displayIndex;
    GUIState* found = GetGUIState(display);
    if (found == nullptr)
        return;
    // Tested before the push: with 128 dispatches running the top is 127, the last valid index,
    // and one more would write past the array.
    if (gDisplayStackTop + 1 >= kDisplayStackSize)
    {
        ErrorString("GUI events are dispatched inside one another too deeply; the event is dropped.");
        return;
    }
    GUIState& state = *found;
    DispatchSample sample(event.type == InputEvent::kRepaint ? gRepaintMarker : gProcessEventsMarker);
    InvokeMakeMasterEventCurrent(display);
    state.SetEvent(event);
    gDisplayStack[++gDisplayStackTop] = display;
    state.pixelsPerPoint = 1.0f;

    DevelopmentConsole* console = GetShownDevelopmentConsole();
    if (m_Behaviours.empty() && (console == nullptr || !console->IsVisible()))
    {
        m_MouseUsed = false;
        --gDisplayStackTop;
        return;
    }
    InputEvent& current = state.GetCurrentEvent();
    const ScreenManager* screen = GetScreenManagerPtr();
    // A locked cursor has no meaningful place on the screen, so the mouse is moved far outside the
    // GUI.
    if (screen != nullptr && screen->GetCursorLockMode() == kCursorLocked)
        current.mousePosition = Vector2f(kFarAway, kFarAway);
    // Read now, because the layout pass below overwrites the type and a control may use the event.
    const int tab = TabDirection(current);

    // Behaviours without layout run at once, until one uses the event; the others are the candidates.
    // Their list takes the memory of the last event's (a dispatch inside this one finds none spare).
    std::vector<Entry> candidates;
    candidates.swap(m_SpareCandidates);
    candidates.clear();
    bool used = false;
    for (MonoBehaviourListNode& node : m_Behaviours)
    {
        MonoBehaviour* behaviour = node.GetData();
        // Display 2 needs bit 4 of the mask; a mask of 1 runs on display 0 only.
        if (behaviour == nullptr || (behaviour->GetGUITargetDisplayMask() & (1 << display)) == 0)
            continue;
        if (behaviour->GetUseGUILayout())
            candidates.push_back(Entry{0, behaviour->GetInstanceID(), nullptr});
        else if (!used)
            used = CallBehaviour(behaviour->GetInstanceID(), kLayoutModeOff, display);
    }

    const bool hasModal = HasGUIModalWindow(state);
    // The layout pass runs on the same event with its type replaced, so the real type is put back
    // afterwards. It may already be kUsed here, if a behaviour without layout took the event.
    const int savedType = current.type;
    m_Entries.clear();
    current.type = InputEvent::kLayout;
    BeginGUIWindows(state, true, !hasModal);
    // The console always comes last, so that the layout pass runs for it too.
    if (console != nullptr)
        candidates.push_back(Entry{0, 0, console});
    for (Entry& candidate : candidates)
    {
        CallEntry(candidate, state, kLayoutModeOn);
        // Read after the call, since the entry's OnGUI is what sets its depth.
        candidate.depth = state.GetOnGUIState().depth;
        m_Entries.push_back(candidate);
    }
    state.GetClip().Begin(current);
    EndGUIWindows(state, !hasModal);
    state.GetClip().End(current);
    // Entries mostly come in order already (equal depths), which needs no sorting buffer.
    const auto byDepth = [](const Entry& a, const Entry& b) { return a.depth < b.depth; };
    // Lower depths are in front. The sort must be stable: entries of equal depth keep their list
    // order, with the console behind them.
    if (!std::is_sorted(m_Entries.begin(), m_Entries.end(), byDepth))
        std::stable_sort(m_Entries.begin(), m_Entries.end(), byDepth);
    current.type = savedType;
    m_SpareCandidates.swap(candidates);

    if (frontToBack)
    {
        // The windows take the event before the first entry in front of them (depth above 0, or the
        // last) and every entry once a modal window is up.
        state.mouseUsed = m_MouseUsed ? 1 : 0;
        bool windowsDone = false;
        for (size_t i = 0; i < m_Entries.size() && !used; ++i)
        {
            // With depths 0, 0, 2 the windows are begun before the third entry and ended after it;
            // with -1, 0 they go with the second. If an earlier entry uses the event, the loop
            // ends and the windows never see it.
            const bool windowsHere = !windowsDone && (hasModal || i + 1 == m_Entries.size() || m_Entries[i].depth > 0);
            if (windowsHere)
                BeginGUIWindows(state, true, !hasModal);
            used = CallEntry(m_Entries[i], state, kLayoutModeOn);
            if (windowsHere)
            {
                EndGUIWindows(state, !hasModal);
                windowsDone = true;
            }
        }
        // A press that nothing took clears the keyboard focus.
        if (savedType == InputEvent::kMouseDown && !used)
            state.keyboardControl = 0;
        // Only presses and releases update the flag. During a drag it keeps the value carried over
        // in m_MouseUsed, so a drag that follows a used press still counts as used.
        if (savedType == InputEvent::kMouseDown || savedType == InputEvent::kMouseUp)
            state.mouseUsed = (state.mouseUsed != 0 || used) ? 1 : 0;
    }
    else
    {
        // The windows are painted over the entries of depth 1 and more, under the others.
        state.mouseUsed = 0;
        m_MouseUsed = false;
        BeginGUIWindows(state, true, !hasModal);
        bool windowsDrawn = false;
        // The test comes before the decrement, so the unsigned index ends the loop at 0 without
        // wrapping. With depths 0, 1, 3 the entries of depth 3 and 1 are painted, then the
        // windows, then the entry of depth 0 over them.
        for (size_t i = m_Entries.size(); i-- > 0;)
        {
            CallEntry(m_Entries[i], state, kLayoutModeOn);
            if (!windowsDrawn && (i == 0 || m_Entries[i - 1].depth < 1))
            {
                state.GetClip().Begin(current);
                EndGUIWindows(state, !hasModal);
                state.GetClip().End(current);
                windowsDrawn = true;
            }
        }
        // Painted last, so that it covers every entry and the other windows.
        if (hasModal)
        {
            state.GetClip().Begin(current);
            RepaintGUIModalWindow(state);
            state.GetClip().End(current);
        }
    }

    // A Tab that no control used moves the keyboard focus. A focused window keeps it within its
    // own controls; otherwise the lists of all entries are joined from front to back.
    if (tab != 0 && !used && !m_Entries.empty())
    {
        std::vector<ControlIDList*> lists;
        ControlIDList* focusedWindow = GetFocusedGUIWindowIDList(state);
        if (focusedWindow != nullptr)
            lists.push_back(focusedWindow);
        for (size_t i = 0; focusedWindow == nullptr && i < m_Entries.size(); ++i)
        {
            if (ControlIDList* list = GetEntryIDList(m_Entries[i]))
                lists.push_back(list);
        }
        state.keyboardControl = NextKeyboardControl(lists, tab > 0);
    }

    // Comes after the last use of the windows in this dispatch, including the focus search above.
    if (GUIWindowState* windows = state.GetWindowState())
        windows->ReleaseWindowHandles();
    m_MouseUsed = state.mouseUsed != 0;
    if (m_MouseUsed)
        InvokeSetMouseMoved();
    // This is how ProcessQueuedEvents learns that the event became kUsed and has to leave the
    // queue.
    event.type = current.type;
    --gDisplayStackTop;
}

GUIManager* GetGUIManager()
{
    return gGUIManager.get();
}

void CreateGUIManager()
{
    // The new manager is built before an existing one is destroyed, and starts without its saved
    // events.
    gGUIManager = std::make_unique<GUIManager>();
}

void DestroyGUIManager()
{
    gGUIManager.reset();
}

GUIState* GetCurrentGUIState()
{
    return GetGUIState(GetCurrentGUIDisplay());
}

// The innermost dispatch counts, so a nested one for another display hides the outer one until it
// ends. Outside a dispatch the answer is display 0.
int GetCurrentGUIDisplay()
{
    return gDisplayStackTop >= 0 ? gDisplayStack[gDisplayStackTop] : 0;
}
