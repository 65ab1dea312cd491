#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Logging/LogAssert.h"

#include <memory>

namespace
{
std::unique_ptr<SharedControlState> gSharedControls;
std::unique_ptr<GUIState> gGUIStates[kGUIDisplayCount];

bool IsFocusable(int focusType) { return focusType != kGUIFocusNative && focusType != kGUIFocusPassive; }
} // namespace

void ControlIDList::Reset()
{
    scanState = kLookingForKeyboardControl;
    firstFocusable = lastFocusable = previousFocusable = nextFocusable = -1;
    hasKeyboardControl = false;
    position = 0;
}

GUIState::GUIState(int displayIndex, SharedControlState& sharedControls)
    : keyboardControl(0), mouseUsed(0), onGUIDepth(0), pixelsPerPoint(1.0f), displayIndex(displayIndex), m_IDList(nullptr),
      m_SharedControls(&sharedControls), m_CurrentEvent(displayIndex), m_CurrentWindowID(-1)
{
}

GUIState::~GUIState() = default;

GUIWindowState& GUIState::GetOrCreateWindowState()
{
    if (!m_Windows)
        m_Windows = std::make_unique<GUIWindowState>();
    return *m_Windows;
}

void GUIState::SetEvent(const InputEvent& event)
{
    m_CurrentEvent = event;
}

void GUIState::BeginOnGUI(ControlIDList& idList)
{
    m_IDList = &idList;
    m_OnGUIState.color = m_OnGUIState.backgroundColor = m_OnGUIState.contentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_OnGUIState.enabled = 1;
    m_OnGUIState.changed = 0;
    m_OnGUIState.depth = 1;
    idList.Reset();
    ++onGUIDepth;
}

void GUIState::EndOnGUI()
{
    m_OnGUIState.nextControlName.reset();
    m_OnGUIState.mouseTooltip.reset();
    m_OnGUIState.keyboardTooltip.reset();
    --onGUIDepth;
    m_IDList = nullptr;
}

int GUIState::GetPermanentControlID()
{
    return m_SharedControls->nextFallbackID++;
}

int GUIState::GetControlID(int hint, int focusType)
{
    if (m_IDList == nullptr)
        return GetPermanentControlID();
    if (m_CurrentEvent.type == InputEvent::kUsed)
        return -1;

    const bool focusable = IsFocusable(focusType);
    ControlIDList& list = *m_IDList;
    int id = 0;
    for (size_t i = static_cast<size_t>(list.position); i < list.entries.size(); ++i)
    {
        if (list.entries[i].hint != hint)
            continue;
        list.position = static_cast<int>(i) + 1;
        id = list.entries[i].id;
        break;
    }
    if (id == 0)
    {
        id = GetPermanentControlID();
        list.entries.push_back({hint, id, focusable ? 1 : 0, Rectf(-1.0f, -1.0f, -1.0f, -1.0f)});
        list.position = static_cast<int>(list.entries.size());
    }

    if (m_CurrentEvent.type == InputEvent::kKeyDown && m_OnGUIState.enabled == 1 && focusable)
        AdvanceTabScan(id);
    if (focusType != kGUIFocusPassive)
        RecordControlName(id);
    return id;
}

int GUIState::GetControlID(int hint, int focusType, const Rectf& rect)
{
    const int id = GetControlID(hint, focusType);
    const int type = m_CurrentEvent.type;
    if (m_IDList != nullptr && id != -1 && type != InputEvent::kLayout && type != InputEvent::kUsed && IsFocusable(focusType))
        m_IDList->entries[static_cast<size_t>(m_IDList->position - 1)].rect = rect;
    return id;
}

void GUIState::AdvanceTabScan(int id)
{
    ControlIDList& list = *m_IDList;
    if (list.scanState == ControlIDList::kLookingForKeyboardControl)
    {
        if (list.firstFocusable == -1)
            list.firstFocusable = id;
        if (id == keyboardControl)
        {
            list.scanState = ControlIDList::kKeyboardControlSeen;
            list.hasKeyboardControl = true;
        }
        else
            list.previousFocusable = id;
    }
    else if (list.scanState == ControlIDList::kKeyboardControlSeen)
    {
        list.nextFocusable = id;
        list.scanState = ControlIDList::kControlAfterItSeen;
    }
    list.lastFocusable = id;
}

void GUIState::RecordControlName(int id)
{
    if (!m_OnGUIState.nextControlName)
        return;
    for (auto it = m_NamedControls.begin(); it != m_NamedControls.end();)
    {
        if (it->second.id == id && it->first != *m_OnGUIState.nextControlName)
            it = m_NamedControls.erase(it);
        else
            ++it;
    }
    m_NamedControls[*m_OnGUIState.nextControlName] = {id, m_CurrentWindowID};
    m_OnGUIState.nextControlName.reset();
}

int GUIState::FocusControl(const std::string& name)
{
    const auto it = m_NamedControls.find(name);
    if (it == m_NamedControls.end())
    {
        keyboardControl = 0;
        return -1;
    }
    keyboardControl = it->second.id;
    return it->second.windowID;
}

std::string GUIState::GetNameOfFocusedControl() const
{
    for (const auto& named : m_NamedControls)
    {
        if (named.second.id == keyboardControl)
            return named.first;
    }
    return std::string();
}

const std::u16string* GUIState::GetTooltip() const
{
    if (m_OnGUIState.mouseTooltip)
        return &*m_OnGUIState.mouseTooltip;
    if (m_OnGUIState.keyboardTooltip)
        return &*m_OnGUIState.keyboardTooltip;
    return nullptr;
}

const std::u16string* GUIState::GetMouseTooltip() const
{
    return m_OnGUIState.mouseTooltip ? &*m_OnGUIState.mouseTooltip : nullptr;
}

void GUIState::SetTooltip(const std::u16string& text)
{
    m_OnGUIState.mouseTooltip = text;
    m_OnGUIState.keyboardTooltip = text;
}

int NextKeyboardControl(const std::vector<ControlIDList*>& lists, bool forward)
{
    const int count = static_cast<int>(lists.size());
    if (count == 0)
        return 0;
    int owner = -1;
    for (int i = 0; i < count; ++i)
    {
        if (lists[static_cast<size_t>(i)]->hasKeyboardControl)
        {
            owner = i;
            break;
        }
    }
    if (owner != -1)
    {
        const ControlIDList& list = *lists[static_cast<size_t>(owner)];
        const int next = forward ? list.nextFocusable : list.previousFocusable;
        if (next != -1)
            return next;
    }
    // The first (or last) focusable control of the lists after (or before) the owner, wrapping around.
    const int step = forward ? 1 : count - 1;
    int index = owner != -1 ? (owner + step) % count : (forward ? 0 : count - 1);
    for (int visited = 0; visited < count; ++visited, index = (index + step) % count)
    {
        const ControlIDList& list = *lists[static_cast<size_t>(index)];
        const int candidate = forward ? list.firstFocusable : list.lastFocusable;
        if (candidate != -1)
            return candidate;
    }
    return 0;
}

void CreateGUIState(int displayIndex)
{
    if (!IsValidGUIDisplay(displayIndex))
    {
        ErrorString("The GUI keeps a state for displays 0 to 7 only.");
        return;
    }
    if (!gSharedControls)
        gSharedControls = std::make_unique<SharedControlState>();
    gGUIStates[displayIndex] = std::make_unique<GUIState>(displayIndex, *gSharedControls);
}

void DestroyGUIState(int displayIndex)
{
    if (!IsValidGUIDisplay(displayIndex))
        return;
    gGUIStates[displayIndex].reset();
    for (const std::unique_ptr<GUIState>& state : gGUIStates)
    {
        if (state)
            return;
    }
    gSharedControls.reset();
}

GUIState* GetGUIState(int displayIndex)
{
    return IsValidGUIDisplay(displayIndex) ? gGUIStates[displayIndex].get() : nullptr;
}
