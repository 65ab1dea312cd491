#pragma once

// The development console: a panel in the lower left of the screen listing the newest logged
// errors, asserts and exceptions, one clickable line each (a click shows or hides the stack trace
// after "> "), with a "Clear" and a "Close" button at its right edge. It hooks itself to the log
// while it exists and, in development builds, joins the GUI dispatch as one more GUI object,
// drawn last in its depth; a release build never shows it.
//
// The log hook runs on any thread that logs and touches only the pending entries, under the
// pending lock; the drawing and the script calls run on the main thread under the draw lock,
// which is always taken before the pending lock. The hook finds the console through a pointer
// that is read, cleared and the console deleted under the pending lock, so a logging thread never
// reaches a console that is being destroyed.

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/TolvaString.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

class GUIStyle;

class DevelopmentConsole
{
public:
    enum { kMaxEntries = 10 };

    struct Entry
    {
        int            messageLength;   // UTF-16 units of the message; negative while the trace shows
        int            logType;
        float          height;          // set by the layout of the last draw
        std::u16string text;            // the message, "\n> ", the stack trace
    };

    DevelopmentConsole();
    ~DevelopmentConsole();
    DevelopmentConsole(const DevelopmentConsole&) = delete;
    DevelopmentConsole& operator=(const DevelopmentConsole&) = delete;

    // Empties the panel; entries logged since the last draw still appear at the next.
    void Clear();
    void SetVisible(bool visible)           { m_Closed.store(!visible); }
    // Not closed, and an entry shown or waiting.
    bool IsVisible();

    // The console's turn in the dispatch, on the display being dispatched; true when it used the event.
    bool DoGUI(GUIState& state, float screenWidth, float screenHeight);
    ControlIDList& GetIDList()              { return m_IDList; }

    // The entries shown, oldest first (the main thread's view, for the dispatcher's tests).
    const std::deque<Entry>& GetShownEntries() const { return m_Shown; }

    // Takes an error, assert or exception into the pending entries; drops the other types.
    void AddMessage(const TolvaStr& message, const TolvaStr& stackTrace, LogType logType);

private:
    void MovePendingEntries();
    void CreateStyles();
    void SetScratchText(const std::u16string& text, int length);

    std::recursive_mutex m_DrawLock;
    std::atomic<bool>    m_Closed;
    std::deque<Entry>    m_Shown;
    std::deque<Entry>    m_Pending;         // under the pending lock of the console's hook
    ControlIDList        m_IDList;
    GUIContent           m_ScratchContent;
    std::unique_ptr<GUIStyle> m_LineStyle;
    std::unique_ptr<GUIStyle> m_ButtonStyle;
    std::unique_ptr<GUIStyle> m_BoxStyle;
    std::u16string       m_TitleText;
    std::u16string       m_ClearText;
    std::u16string       m_CloseText;
};

// The console of the module, hooked to the log; null before CreateDevelopmentConsole and after
// DestroyDevelopmentConsole. Main thread only.
DevelopmentConsole* GetDevelopmentConsole();
// The same when the game is a development build, the only kind that shows the console; null in
// a release build.
DevelopmentConsole* GetShownDevelopmentConsole();
void CreateDevelopmentConsole();
// Unhooks the console, then clears the pointer and deletes the console under the pending lock.
void DestroyDevelopmentConsole();
