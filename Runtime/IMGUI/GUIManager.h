#pragma once

// The dispatcher of the immediate-mode GUI: once for every queued input event and once for every
// repaint of a display it runs the OnGUI of the script behaviours registered with it, a layout
// pass first, then the event in depth order (front to back for input, back to front for
// repaints), with the development console as the last of them while it shows, and moves the
// keyboard focus on Tab. Events the GUI used leave the input queue.
// Main thread only.

#include "PlatformDependent/Win/Input/InputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <vector>

class DevelopmentConsole;

class GUIManager
{
public:
    GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // Links a behaviour with OnGUI at the end of the list; it leaves by unlinking its node.
    void  AddBehaviour(MonoBehaviourListNode& node)     { m_Behaviours.push_back(node); }

    // Every queued event but mouse moves, oldest first; the used ones leave the queue.
    void  ProcessQueuedEvents();
    // The display's newest event as a repaint.
    void  RepaintDisplay(int displayIndex);
    // One event through every OnGUI of its display; on return the event's type is the GUI's
    // (Used when a control took it). An event of a display outside 0 to 7 is dropped unchanged.
    void  DoGUIEvent(InputEvent& event, bool frontToBack);

    // When the display last dispatched a mouse press or release or a key press (real seconds).
    float GetLastInputTime(int displayIndex) const;
    bool  GetMouseUsed() const                          { return m_MouseUsed; }
    // Whether the display's GUI windows took its last event, as the managed window code reports it;
    // displays outside 0 to 7 keep nothing and read false.
    void  SetWindowsAteLastEvent(int displayIndex, bool ate);
    bool  GetWindowsAteLastEvent(int displayIndex) const;

private:
    struct Entry
    {
        int depth;
        int instanceID;                 // the behaviour, looked up again for every call
        DevelopmentConsole* console;    // or the console (instance ID 0)
    };
    // The behaviour's OnGUI with the layout mode; false when it is gone or did not use the event.
    static bool CallBehaviour(int instanceID, int layoutMode, int displayIndex);
    // The entry's GUI: the behaviour's with the layout mode, or the console's.
    static bool CallEntry(const Entry& entry, GUIState& state, int layoutMode);
    static ControlIDList* GetEntryIDList(const Entry& entry);

    MonoBehaviourList  m_Behaviours;
    std::vector<Entry> m_Entries;
    std::vector<Entry> m_SpareCandidates;   // the last event's candidate list, kept for its memory
    bool               m_MouseUsed;
    InputEvent         m_LastEvent[kGUIDisplayCount];
    float              m_LastInputTime[kGUIDisplayCount];
    bool               m_WindowsAteLastEvent[kGUIDisplayCount];
};

// The manager made at module set-up; null before and after.
GUIManager* GetGUIManager();
void        CreateGUIManager();
void        DestroyGUIManager();

// The state the script bindings work on: that of the display being dispatched, display 0
// outside dispatch; null before the states exist.
GUIState*   GetCurrentGUIState();
// The display being dispatched; 0 outside dispatch.
int         GetCurrentGUIDisplay();
