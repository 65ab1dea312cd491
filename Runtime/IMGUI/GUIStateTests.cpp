#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/IMGUI/TestFixtures/IMGUITestSupport.h"

namespace
{
class GUIStateTest : public IMGUITest
{
protected:
    // One OnGUI pass of the event type asking for an ID per hint, in order.
    std::vector<int> Pass(ControlIDList& list, int type, const std::vector<int>& hints, int focusType = kGUIFocusKeyboard)
    {
        SetEvent(type);
        m_State->BeginOnGUI(list);
        std::vector<int> ids;
        for (int hint : hints)
            ids.push_back(m_State->GetControlID(hint, focusType, Rectf(float(hint), 0, 10, 10)));
        m_State->EndOnGUI();
        return ids;
    }
};

TEST_F(GUIStateTest, ControlsKeepTheirIDsAcrossPassesAndAnInsertedOneRenumbersTheRest)
{
    ControlIDList list;
    EXPECT_EQ(Pass(list, InputEvent::kLayout, {10, 20, 30}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Pass(list, InputEvent::kMouseDown, {10, 20, 30}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Pass(list, InputEvent::kRepaint, {10, 20, 30}), (std::vector<int>{1, 2, 3}));
    // Hint 40 is not found ahead: it is appended, and the lookups after it start past the end.
    EXPECT_EQ(Pass(list, InputEvent::kLayout, {40, 10, 20, 30}), (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(list.entries.size(), 7u);
    // The rect was stored on the non-layout passes only, and for focusable controls.
    EXPECT_EQ(list.entries[0].rect, Rectf(10, 0, 10, 10));
    EXPECT_EQ(list.entries[3].rect, Rectf(-1, -1, -1, -1));

    EXPECT_EQ(Pass(list, InputEvent::kUsed, {10, 20}), (std::vector<int>{-1, -1}));
    EXPECT_EQ(list.entries.size(), 7u);
    // Outside OnGUI the shared counter answers, which never repeats an ID.
    EXPECT_EQ(m_State->GetControlID(10, kGUIFocusNative), 8);
    EXPECT_EQ(m_State->GetPermanentControlID(), 9);
    EXPECT_EQ(m_Shared.nextFallbackID, 10);
}

TEST_F(GUIStateTest, KeyDownScansForTheControlsAroundTheKeyboardControl)
{
    struct ScanCase
    {
        const char* name;
        int enabled;
        int keyboardControl;
        int type;
        int first, previous, next, last;
        bool hasKeyboardControl;
    };
    // IDs 1 to 4 in order; expected values worked by hand.
    const ScanCase cases[] = {
        {"focus on the second", 1, 2, InputEvent::kKeyDown, 1, 1, 3, 4, true},
        {"focus on the last", 1, 4, InputEvent::kKeyDown, 1, 3, -1, 4, true},
        {"focus elsewhere", 1, 99, InputEvent::kKeyDown, 1, 4, -1, 4, false},
        {"disabled", 0, 2, InputEvent::kKeyDown, -1, -1, -1, -1, false},
        {"not a key-down", 1, 2, InputEvent::kKeyUp, -1, -1, -1, -1, false},
    };
    for (const ScanCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ControlIDList list;
        Pass(list, InputEvent::kLayout, {1, 2, 3, 4});
        m_Shared.nextFallbackID = 5;
        m_State->keyboardControl = c.keyboardControl;
        SetEvent(c.type);
        m_State->BeginOnGUI(list);
        m_State->GetOnGUIState().enabled = c.enabled;
        for (int hint : {1, 2, 3, 4})
            m_State->GetControlID(hint, kGUIFocusKeyboard);
        // A passive control takes no part in the scan.
        m_State->GetControlID(5, kGUIFocusPassive);
        EXPECT_EQ(list.firstFocusable, c.first);
        EXPECT_EQ(list.previousFocusable, c.previous);
        EXPECT_EQ(list.nextFocusable, c.next);
        EXPECT_EQ(list.lastFocusable, c.last);
        EXPECT_EQ(list.hasKeyboardControl, c.hasKeyboardControl);
        m_State->EndOnGUI();
        m_Shared.nextFallbackID = 1;
    }
}

TEST_F(GUIStateTest, TabMovesThroughTheListsAndWrapsAround)
{
    auto make = [](int first, int previous, int next, int last, bool owner) {
        ControlIDList list;
        list.firstFocusable = first;
        list.previousFocusable = previous;
        list.nextFocusable = next;
        list.lastFocusable = last;
        list.hasKeyboardControl = owner;
        return list;
    };
    ControlIDList empty = make(-1, -1, -1, -1, false);
    ControlIDList a = make(1, 1, 3, 4, true);       // focus on 2 of 1..4
    ControlIDList b = make(5, -1, -1, 6, false);
    ControlIDList aAtEnd = make(1, 3, -1, 4, true); // focus on 4, the last
    ControlIDList aAtStart = make(1, -1, 2, 4, true);
    ControlIDList aNoOwner = make(1, 3, -1, 4, false);
    struct TabCase
    {
        const char* name;
        std::vector<ControlIDList*> lists;
        bool forward;
        int expected;
    };
    const TabCase cases[] = {
        {"next in the owner", {&a, &b}, true, 3},
        {"previous in the owner", {&a, &b}, false, 1},
        {"past the owner's last goes to the next list", {&aAtEnd, &empty, &b}, true, 5},
        {"before the owner's first wraps to the last list", {&aAtStart, &b}, false, 6},
        {"a single list wraps onto itself", {&aAtEnd}, true, 1},
        {"no owner: forward from the first list", {&empty, &aNoOwner, &b}, true, 1},
        {"no owner: backward from the last list", {&aNoOwner, &b, &empty}, false, 6},
        {"nothing focusable", {&empty, &empty}, true, 0},
        {"no lists", {}, false, 0},
    };
    for (const TabCase& c : cases)
        EXPECT_EQ(NextKeyboardControl(c.lists, c.forward), c.expected) << c.name;
}

TEST_F(GUIStateTest, ControlNamesAttachToTheNextNonPassiveControl)
{
    ControlIDList list;
    SetEvent(InputEvent::kLayout);
    m_State->BeginOnGUI(list);
    m_State->SetCurrentWindowID(7);
    m_State->SetNextControlName("field");
    const int passive = m_State->GetControlID(1, kGUIFocusPassive);
    const int field = m_State->GetControlID(2, kGUIFocusNative);
    m_State->SetCurrentWindowID(-1);
    m_State->SetNextControlName("other");
    const int other = m_State->GetControlID(3, kGUIFocusKeyboard);
    m_State->EndOnGUI();
    // Naming the same control again in the next pass drops its old name.
    m_State->BeginOnGUI(list);
    m_State->GetControlID(1, kGUIFocusPassive);
    m_State->GetControlID(2, kGUIFocusNative);
    m_State->SetNextControlName("renamed");
    EXPECT_EQ(m_State->GetControlID(3, kGUIFocusKeyboard), other);
    m_State->EndOnGUI();
    ASSERT_NE(passive, field);

    EXPECT_EQ(m_State->FocusControl("field"), 7);
    EXPECT_EQ(m_State->keyboardControl, field);
    EXPECT_EQ(m_State->GetNameOfFocusedControl(), "field");
    EXPECT_EQ(m_State->FocusControl("other"), -1);
    EXPECT_EQ(m_State->keyboardControl, 0);
    EXPECT_EQ(m_State->FocusControl("renamed"), -1);
    EXPECT_EQ(m_State->keyboardControl, other);
    EXPECT_EQ(m_State->FocusControl("never recorded"), -1);
    EXPECT_EQ(m_State->keyboardControl, 0);
    EXPECT_EQ(m_State->GetNameOfFocusedControl(), "");
}

TEST_F(GUIStateTest, OnGUICallsResetTheStateAndDropTheirTooltips)
{
    ControlIDList list;
    m_State->GetOnGUIState().color = ColorRGBAf(0.5f, 0, 0, 1);
    m_State->GetOnGUIState().enabled = 0;
    m_State->BeginOnGUI(list);
    EXPECT_EQ(m_State->GetOnGUIState().color.r, 1);
    EXPECT_EQ(m_State->GetOnGUIState().enabled, 1);
    EXPECT_EQ(m_State->GetOnGUIState().depth, 1);
    EXPECT_EQ(m_State->onGUIDepth, 1);
    EXPECT_EQ(m_State->GetTooltip(), nullptr);
    m_State->GetOnGUIState().keyboardTooltip = u"keys";
    EXPECT_EQ(*m_State->GetTooltip(), u"keys");
    EXPECT_EQ(m_State->GetMouseTooltip(), nullptr);
    m_State->GetOnGUIState().mouseTooltip = u"mouse";
    EXPECT_EQ(*m_State->GetTooltip(), u"mouse");
    m_State->EndOnGUI();
    EXPECT_EQ(m_State->GetTooltip(), nullptr);
    EXPECT_EQ(m_State->onGUIDepth, 0);
    EXPECT_EQ(m_State->GetIDList(), nullptr);
}

TEST_F(GUIStateTest, StateKeepsItsOwnCopyOfANativeEvent)
{
    InputEvent* scriptEvent = new InputEvent(0);
    scriptEvent->type = InputEvent::kKeyDown;
    scriptEvent->SetCommandName("Copy");
    m_State->SetNativeEvent(*scriptEvent);
    delete scriptEvent;
    EXPECT_EQ(m_State->GetCurrentEvent().type, InputEvent::kKeyDown);
    EXPECT_STREQ(m_State->GetCurrentEvent().GetCommandName(), "Copy");
    // A later event without a name leaves none.
    m_State->SetEvent(InputEvent(0));
    EXPECT_EQ(m_State->GetCurrentEvent().GetCommandName(), nullptr);
}

TEST_F(GUIStateTest, OnlyDisplaysZeroToSevenHaveAState)
{
    for (int display : {-1, 8, 1 << 30})
    {
        CreateGUIState(display);
        EXPECT_EQ(GetGUIState(display), nullptr) << display;
    }
    EXPECT_EQ(Errors().size(), 3u);
    CreateGUIState(0);
    CreateGUIState(7);
    ASSERT_NE(GetGUIState(0), nullptr);
    ASSERT_NE(GetGUIState(7), nullptr);
    EXPECT_EQ(GetGUIState(7)->displayIndex, 7);
    EXPECT_EQ(GetGUIState(7)->GetCurrentEvent().displayIndex, 7);
    EXPECT_EQ(GetGUIState(7)->GetCurrentEvent().type, InputEvent::kIgnore);
    // Both displays share one control counter.
    const int id = GetGUIState(0)->GetPermanentControlID();
    EXPECT_EQ(GetGUIState(7)->GetPermanentControlID(), id + 1);
    DestroyGUIState(0);
    DestroyGUIState(7);
    EXPECT_EQ(GetGUIState(0), nullptr);
}
} // namespace
