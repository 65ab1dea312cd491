/*
 * Shows errors, asserts and exceptions from the log in an overlay on the screen. Log messages may
 * arrive on any thread: the callback turns them into entries in a pending queue under
 * gPendingLock, and the next DoGUI moves them to the shown list, which m_DrawLock guards. Where
 * both locks are needed, m_DrawLock is taken first. The console exists between
 * CreateDevelopmentConsole and DestroyDevelopmentConsole, which also attach and detach the log
 * callback.
 */
#include "Runtime/IMGUI/DevelopmentConsole.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIStyleMeasures.h"
#include "Runtime/Mono/Serialization/GUIStyle.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Utilities/UTF16String.h"

#include <algorithm>

namespace
{
// Guards the console pointer and every console's pending entries; recursive, so that a log
// message raised while it is held (by an allocation failure, say) cannot deadlock its thread.
std::recursive_mutex gPendingLock;
// Atomic so that the getters can read it without the lock; the callback reads it, and the
// destroying function clears it, with gPendingLock held.
std::atomic<DevelopmentConsole*> gConsole{nullptr};

// Stands between message and stack trace in an entry's text. The stored message length excludes
// it, so a collapsed entry ends before it.
const char16_t kTraceSeparator[] = u"\n> ";

// The order is the index into GUIStyle's m_States, so the enumerators may not be rearranged.
enum StyleStateIndex
{
    kNormal, kHover, kActive, kFocused, kOnNormal, kOnHover, kOnActive, kOnFocused
};

std::u16string ToUTF16(const TolvaStr& text)
{
    const UTF16String converted(text.c_str());
    return converted.GetLength() > 0 ? std::u16string(converted.GetText(), size_t(converted.GetLength())) : std::u16string();
}

// The instance ID of a built-in skin texture, loaded; 0 when the built-in resources lack it.
int SkinTexture(const char* name)
{
    BuiltinResources& resources = GetBuiltinResources();
    if (resources.FindResource(Texture2D::GetClassIDStatic(), name) == 0)
        return 0;
    Object* texture = resources.GetResource(Texture2D::GetClassIDStatic(), name);
    return texture != nullptr ? texture->GetInstanceID() : 0;
}

void SetTextColor(GUIStyle& style, std::initializer_list<int> states, const ColorRGBAf& color)
{
    for (int state : states)
        style.m_States[state].textColor = color;
}

// The lock is held across AddMessage so that the console cannot be deleted in the middle of the
// call. AddMessage locks it again, which works because the mutex is recursive.
void OnLogMessage(const TolvaStr& message, const TolvaStr& stackTrace, LogType logType, bool)
{
    std::lock_guard<std::recursive_mutex> lock(gPendingLock);
    if (DevelopmentConsole* console = gConsole.load())
        console->AddMessage(message, stackTrace, logType);
}

// Drops the oldest entry once the limit is passed, so a flood of errors keeps the latest
// kMaxEntries.
void PushBounded(std::deque<DevelopmentConsole::Entry>& entries, DevelopmentConsole::Entry&& entry)
{
    entries.push_back(std::move(entry));
    if (entries.size() > DevelopmentConsole::kMaxEntries)
        entries.pop_front();
}
} // namespace

DevelopmentConsole::DevelopmentConsole()
    : m_Closed(false), m_TitleText(u"Development Console"), m_ClearText(u"Clear"), m_CloseText(u"Close")
{
}

DevelopmentConsole::~DevelopmentConsole() = default;

// Keeps errors, asserts and exceptions and ignores other log types. It touches only the pending
// queue, so a logging thread does not wait for a draw in progress.
void DevelopmentConsole::AddMessage(const TolvaStr& message, const TolvaStr& stackTrace, LogType logType)
{
    if (logType != LogType_Error && logType != LogType_Assert && logType != LogType_Exception)
        return;
    Entry entry;
    entry.text = ToUTF16(message);
    // Taken before the separator and trace are appended, so it marks where the message ends.
    // Positive means collapsed, negative expanded; an empty message gives 0, which DoGUI shows in
    // full.
    entry.messageLength = static_cast<int>(entry.text.size());
    entry.logType = logType;
    entry.height = 0.0f;
    entry.text += kTraceSeparator;
    entry.text += ToUTF16(stackTrace);
    std::lock_guard<std::recursive_mutex> lock(gPendingLock);
    PushBounded(m_Pending, std::move(entry));
}

// Empties the shown list only; entries still pending appear at the next DoGUI.
void DevelopmentConsole::Clear()
{
    std::lock_guard<std::recursive_mutex> draw(m_DrawLock);
    m_Shown.clear();
}

bool DevelopmentConsole::IsVisible()
{
    // The same order as in DoGUI, which holds m_DrawLock when MovePendingEntries takes
    // gPendingLock. Taking them the other way round could deadlock two threads.
    std::lock_guard<std::recursive_mutex> draw(m_DrawLock);
    std::lock_guard<std::recursive_mutex> pending(gPendingLock);
    return !m_Closed.load() && (!m_Shown.empty() || !m_Pending.empty());
}

// Must run with m_DrawLock held, as DoGUI does, because it changes the shown list.
void DevelopmentConsole::MovePendingEntries()
{
    std::lock_guard<std::recursive_mutex> pending(gPendingLock);
    while (!m_Pending.empty())
    {
        PushBounded(m_Shown, std::move(m_Pending.front()));
        m_Pending.pop_front();
        // A new entry opens a closed console again.
        m_Closed.store(false);
    }
}

// Runs once, at the first draw that has something to show; the styles are then kept for later
// draws.
void DevelopmentConsole::CreateStyles()
{
    const ColorRGBAf white(1, 1, 1, 1), black(0, 0, 0, 1);
    m_LineStyle = std::make_unique<GUIStyle>();
    GUIStyle& line = *m_LineStyle;
    SetTextColor(line, {kNormal}, white);
    SetTextColor(line, {kHover, kOnNormal}, black);
    line.m_Padding = RectOffset{3, 0, 3, 3};
    line.m_Alignment = 0;
    line.m_WordWrap = true;
    line.m_RichText = true;
    line.m_TextClipping = 0;
    line.m_ImagePosition = 3;

    m_ButtonStyle = std::make_unique<GUIStyle>();
    GUIStyle& button = *m_ButtonStyle;
    // The divisor is a float; 230 / 255 in integers would be 0 and make the text black.
    SetTextColor(button, {kNormal, kActive, kOnNormal, kOnActive}, ColorRGBAf(230 / 255.0f, 230 / 255.0f, 230 / 255.0f, 1));
    SetTextColor(button, {kHover, kFocused, kOnHover}, white);
    button.m_States[kNormal].background.instanceID = SkinTexture("GameSkin/button.png");
    button.m_States[kHover].background.instanceID = SkinTexture("GameSkin/button hover.png");
    button.m_States[kActive].background.instanceID = SkinTexture("GameSkin/button active.png");
    button.m_States[kOnActive].background.instanceID = button.m_States[kActive].background.instanceID;
    button.m_States[kOnNormal].background.instanceID = SkinTexture("GameSkin/button on.png");
    button.m_States[kOnHover].background.instanceID = SkinTexture("GameSkin/button on hover.png");
    button.m_Border = RectOffset{6, 6, 6, 4};
    button.m_Margin = RectOffset{4, 4, 4, 4};
    button.m_Padding = RectOffset{6, 6, 3, 3};
    button.m_Alignment = 4;
    button.m_RichText = false;
    button.m_FontSize = 10;
    button.m_StretchWidth = true;
    button.m_StretchHeight = false;

    m_BoxStyle = std::make_unique<GUIStyle>();
    GUIStyle& box = *m_BoxStyle;
    SetTextColor(box, {kNormal}, ColorRGBAf(0.8f, 0.8f, 0.8f, 1));
    box.m_States[kNormal].background.instanceID = SkinTexture("GameSkin/box.png");
    box.m_Border = RectOffset{6, 6, 6, 6};
    box.m_Margin = RectOffset{4, 4, 4, 4};
    box.m_Padding = RectOffset{4, 4, 4, 4};
    box.m_FontStyle = 1;
    box.m_Alignment = 1;
    box.m_RichText = false;
    box.m_StretchWidth = true;
    box.m_StretchHeight = false;
}

// Puts the first length characters of text into the single scratch content, with length cut to
// 0..text.size(). Each call replaces the previous text, so a control must be measured or drawn
// before the next one.
void DevelopmentConsole::SetScratchText(const std::u16string& text, int length)
{
    AssignGUIText(m_ScratchContent.m_Text, text.data(), std::max(0, std::min(length, static_cast<int>(text.size()))));
}

// Draws the console in the lower left of the screen and handles its clicks. Returns true when the
// current event ends up used, so false also covers a console that was drawn but not clicked.
bool DevelopmentConsole::DoGUI(GUIState& state, float screenWidth, float screenHeight)
{
    std::lock_guard<std::recursive_mutex> draw(m_DrawLock);
    // Comes before the closed check, because a moved entry may reopen the console for this very
    // draw.
    MovePendingEntries();
    if (m_Closed.load() || m_Shown.empty())
        return false;
    if (m_LineStyle == nullptr)
        CreateStyles();

    InputEvent& event = state.GetCurrentEvent();
    // Clip and GUI state are opened only after the early returns, so each Begin here meets its End
    // at the bottom.
    state.GetClip().Begin(event);
    state.BeginOnGUI(m_IDList);

    const float W = screenWidth, H = screenHeight;
    const float left = 0.025f * W, width = 0.475f * W, bottomMargin = 0.025f * H;
    float sum = 0.0f;
    // All heights are measured before anything is drawn, since the box behind the lines needs
    // their sum. A positive length measures the message alone, otherwise the whole text with its
    // trace.
    for (Entry& entry : m_Shown)
    {
        SetScratchText(entry.text, entry.messageLength > 0 ? entry.messageLength : static_cast<int>(entry.text.size()));
        entry.height = CalcHeight(*m_LineStyle, state, m_ScratchContent, 0.5f * W);
        sum += entry.height;
    }
    SetScratchText(m_TitleText, static_cast<int>(m_TitleText.size()));
    const float total = CalcHeight(*m_BoxStyle, state, m_ScratchContent, 0.5f * W) + sum;
    // Drawn first so that the lines appear on top of it. Its lower edge lies bottomMargin above
    // the screen's, and its height leaves room for the title above the lines.
    DoGUILabel(state, Rectf(left, H - total - bottomMargin, width, total), m_ScratchContent, *m_BoxStyle);

    float y = 0.0f;
    // Walks from newest to oldest, so the newest entry is at the bottom. With H = 800, a margin of
    // 20 and heights of 20 and 30, the tops are at 760 and 730.
    for (auto it = m_Shown.rbegin(); it != m_Shown.rend(); ++it)
    {
        Entry& entry = *it;
        y += entry.height;
        const bool red = entry.logType == LogType_Error || entry.logType == LogType_Assert || entry.logType == LogType_Warning ||
            entry.logType == LogType_Exception;
        // All lines share one style, so the colour has to be set again before each is drawn.
        m_LineStyle->m_States[kNormal].textColor = red ? ColorRGBAf(1, 0, 0, 1) : ColorRGBAf(1, 1, 1, 1);
        SetScratchText(entry.text, entry.messageLength > 0 ? entry.messageLength : static_cast<int>(entry.text.size()));
        if (DoGUIButton(state, Rectf(left, H - y - bottomMargin, width, sum), m_ScratchContent, *m_LineStyle))
            entry.messageLength = -entry.messageLength;
    }

    SetScratchText(m_ClearText, static_cast<int>(m_ClearText.size()));
    // Handled after the loop, where emptying the list cannot invalidate an iterator or entry still
    // in use.
    if (DoGUIButton(state, Rectf(0.5f * W, H - 50.0f - bottomMargin, 70.0f, 20.0f), m_ScratchContent, *m_ButtonStyle))
        m_Shown.clear();
    SetScratchText(m_CloseText, static_cast<int>(m_CloseText.size()));
    // Closing keeps the entries, so they are listed again when a new one reopens the console.
    if (DoGUIButton(state, Rectf(0.5f * W, H - 25.0f - bottomMargin, 70.0f, 20.0f), m_ScratchContent, *m_ButtonStyle))
        m_Closed.store(true);

    state.EndOnGUI();
    state.GetClip().End(event);
    return event.type == InputEvent::kUsed;
}

// Null before creation and after destruction. The pointer carries no ownership and is valid only
// until DestroyDevelopmentConsole.
DevelopmentConsole* GetDevelopmentConsole()
{
    return gConsole.load();
}

DevelopmentConsole* GetShownDevelopmentConsole()
{
    const BuildSettings* settings = GetBuildSettings();
    // Without build settings the console counts as allowed; only settings that say the build is
    // not a debug build hide it.
    return settings == nullptr || settings->isDebugBuild ? gConsole.load() : nullptr;
}

void CreateDevelopmentConsole()
{
    // A second call does nothing, so the callback is not registered twice.
    if (gConsole.load() != nullptr)
        return;
    // Stored before registering, so the first message delivered already finds a console.
    gConsole.store(new DevelopmentConsole());
    GlobalCallbacks::Get().logMessage.Register(&OnLogMessage);
}

void DestroyDevelopmentConsole()
{
    // Detached first so that no new messages are sent here. The lock then waits for a callback
    // still inside AddMessage, and one that arrives later finds null and does nothing. Without a
    // console this deletes null, which has no effect.
    GlobalCallbacks::Get().logMessage.Unregister(&OnLogMessage);
    std::lock_guard<std::recursive_mutex> lock(gPendingLock);
    delete gConsole.exchange(nullptr);
}
