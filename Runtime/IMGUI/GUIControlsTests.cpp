/*
 * Sends single events through the button, toggle and label and checks the answer together with the
 * state left behind: the event's type, the hot control, the changed flag and the tooltips. Control
 * IDs come from a list that is reset before each simulated event, which makes a button called in
 * the same place get the same ID again. The clip stack is begun anew for every event, because the
 * controls read the mouse and the visible rectangle through it.
 */
#include "Runtime/IMGUI/GUIControls.h"

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/IMGUI/TestFixtures/IMGUITestSupport.h"
#include "Runtime/Mono/Serialization/GUIStyle.h"

namespace
{
// The controls over a style without background or text, so that their repaints draw nothing; the
// clip stack is begun as the dispatcher begins it, so the whole screen holds the mouse.
class GUIControlsTest : public IMGUITest
{
protected:
    // The base class has to run first, as the state used on the next line belongs to it;
    // BeginOnGUI then ties that state to this fixture's ID list.
    void SetUp() override
    {
        IMGUITest::SetUp();
        m_State->BeginOnGUI(m_IDs);
    }

    // One event through the button at (10, 10, 100, 20): what it answered.
    bool Button(int type, const Vector2f& mouse, uint16_t character = 0)
    {
        InputEvent& event = SetEvent(type, mouse);
        event.character = character;
        m_State->GetClip().Begin(event);
        // Puts the list back to its start, so that every call gets the ID that ButtonID reported.
        m_IDs.Reset();
        return DoGUIButton(*m_State, kButton, m_Content, m_Style);
    }

    // The button's control ID, as its next call will take it.
    int ButtonID()
    {
        // The first reset makes this the first ID of the list, the second gives it back for the
        // button call that follows.
        m_IDs.Reset();
        const int id = m_State->GetControlID(kButtonHint, kGUIFocusNative);
        m_IDs.Reset();
        return id;
    }

    // Has to equal the hint the button itself passes, or ButtonID would ask for a different
    // control.
    static constexpr int kButtonHint = 2001146706;
    // Covers x from 10 up to but not including 110, and y from 10 up to but not including 30.
    const Rectf kButton = Rectf(10, 10, 100, 20);
    ControlIDList m_IDs;
    GUIContent m_Content;
    GUIStyle m_Style;
};

TEST_F(GUIControlsTest, AClickIsAPressAndAReleaseInsideTheButton)
{
    const int id = ButtonID();
    struct Step
    {
        const char* what;
        int type;
        Vector2f mouse;
        uint16_t character;
        int hotBefore;
        int keyboardControl;
        bool answer;
        int typeAfter;
        int hotAfter;
        int changed;
    };
    // The releases at (109, 29) and (110, 15) sit on either side of the far edge. A drag is used
    // up wherever the mouse is, as long as the button holds it.
    const Step steps[] = {
        {"press inside", InputEvent::kMouseDown, {50, 15}, 0, 0, 0, false, InputEvent::kUsed, id, 0},
        {"press outside", InputEvent::kMouseDown, {5, 15}, 0, 0, 0, false, InputEvent::kMouseDown, 0, 0},
        {"release inside while held", InputEvent::kMouseUp, {109, 29}, 0, id, 0, true, InputEvent::kUsed, 0, 1},
        {"release outside while held", InputEvent::kMouseUp, {110, 15}, 0, id, 0, false, InputEvent::kUsed, 0, 0},
        {"release inside, not held", InputEvent::kMouseUp, {50, 15}, 0, 0, 0, false, InputEvent::kMouseUp, 0, 0},
        {"drag while held", InputEvent::kMouseDrag, {500, 500}, 0, id, 0, false, InputEvent::kUsed, id, 0},
        {"drag, not held", InputEvent::kMouseDrag, {50, 15}, 0, 0, 0, false, InputEvent::kMouseDrag, 0, 0},
        {"space while focused", InputEvent::kKeyDown, {0, 0}, 32, 0, id, true, InputEvent::kUsed, 0, 1},
        {"space, not focused", InputEvent::kKeyDown, {0, 0}, 32, 0, id + 1, false, InputEvent::kKeyDown, 0, 0},
        {"another key while focused", InputEvent::kKeyDown, {0, 0}, 'a', 0, id, false, InputEvent::kKeyDown, 0, 0},
    };
    for (const Step& step : steps)
    {
        // Every step sets its own starting state, so none depends on the one before it.
        m_Shared.hotControl = step.hotBefore;
        m_State->keyboardControl = step.keyboardControl;
        m_State->GetOnGUIState().changed = 0;
        EXPECT_EQ(step.answer, Button(step.type, step.mouse, step.character)) << step.what;
        EXPECT_EQ(step.typeAfter, m_State->GetCurrentEvent().type) << step.what;
        EXPECT_EQ(step.hotAfter, m_Shared.hotControl) << step.what;
        EXPECT_EQ(step.changed, m_State->GetOnGUIState().changed) << step.what;
    }
}

TEST_F(GUIControlsTest, InTheLayoutEventAButtonTakesOnlyTheIDItsNextEventUses)
{
    // Layout, the mouse pressed on the second button: both take their IDs and nothing more.
    const Rectf first(200, 10, 100, 20);
    // The IDs handed out here are new ones, so the counter tells in advance which two the buttons
    // will get.
    const int firstID = m_Shared.nextFallbackID;
    SetEvent(InputEvent::kLayout, Vector2f(50, 15));
    m_State->GetClip().Begin(m_State->GetCurrentEvent());
    m_IDs.Reset();
    DoGUIButtonLayout(*m_State, first);
    DoGUIButtonLayout(*m_State, kButton);
    EXPECT_EQ(InputEvent::kLayout, m_State->GetCurrentEvent().type);
    // The mouse lies over the second button, yet a layout pass must not capture it.
    EXPECT_EQ(0, m_Shared.hotControl);
    EXPECT_EQ(firstID + 2, m_Shared.nextFallbackID);

    // The press that follows: the second button takes the mouse with the second ID.
    SetEvent(InputEvent::kMouseDown, Vector2f(50, 15));
    m_State->GetClip().Begin(m_State->GetCurrentEvent());
    m_IDs.Reset();
    EXPECT_FALSE(DoGUIButton(*m_State, first, m_Content, m_Style));
    EXPECT_FALSE(DoGUIButton(*m_State, kButton, m_Content, m_Style));
    // The first button took firstID although the press missed it, so the second one holds the
    // mouse with firstID + 1.
    EXPECT_EQ(firstID + 1, m_Shared.hotControl);
    EXPECT_EQ(InputEvent::kUsed, m_State->GetCurrentEvent().type);
    // The counter has not moved since the layout pass: the press found both IDs in the list and
    // took no new ones.
    EXPECT_EQ(firstID + 2, m_Shared.nextFallbackID);
}

TEST_F(GUIControlsTest, ATogglesCompletedClickTurnsItsValueOver)
{
    // The toggle is handed its ID and takes none from the list, so any number but 0 will do; 0
    // stands for no hot control.
    const int id = 77;
    for (const bool value : {false, true})
    {
        SetEvent(InputEvent::kMouseDown, Vector2f(20, 20));
        m_State->GetClip().Begin(m_State->GetCurrentEvent());
        EXPECT_EQ(value, DoGUIToggle(*m_State, kButton, id, value, m_Content, m_Style)) << "a press leaves it";
        EXPECT_EQ(id, m_Shared.hotControl);
        SetEvent(InputEvent::kMouseUp, Vector2f(20, 20));
        m_State->GetClip().Begin(m_State->GetCurrentEvent());
        // The toggle only returns the new value and stores nothing, so the repaint below is given
        // the old value and answers with it.
        EXPECT_EQ(!value, DoGUIToggle(*m_State, kButton, id, value, m_Content, m_Style)) << "the release turns it over";
        SetEvent(InputEvent::kRepaint, Vector2f(20, 20));
        m_State->GetClip().Begin(m_State->GetCurrentEvent());
        EXPECT_EQ(value, DoGUIToggle(*m_State, kButton, id, value, m_Content, m_Style)) << "a repaint leaves it";
    }
}

TEST_F(GUIControlsTest, ADisabledButtonIgnoresPresses)
{
    m_State->GetOnGUIState().enabled = 0;
    EXPECT_FALSE(Button(InputEvent::kMouseDown, Vector2f(50, 15)));
    EXPECT_EQ(0, m_Shared.hotControl);
    // The event is left unused, so whatever comes after the disabled button can still react to the
    // press.
    EXPECT_EQ(InputEvent::kMouseDown, m_State->GetCurrentEvent().type);
}

TEST_F(GUIControlsTest, DrawingAControlSetsTheTooltipsAndTakesTheMouse)
{
    m_Content.m_Tooltip = UTF16String("tip");
    struct Case
    {
        const char* what;
        Vector2f mouse;
        int hot;
        int keyboardControl;
        bool mouseTooltip;
        bool keyboardTooltip;
        int mouseUsed;
    };
    const int id = 5;
    // The mouse tooltip appears for a control under the mouse or holding it, the keyboard tooltip
    // for the focused one. Only a control under the mouse marks the mouse as used; holding it from
    // afar does not.
    const Case cases[] = {
        {"under the mouse", {20, 20}, 0, 0, true, false, 1},
        {"under the mouse while another holds it", {20, 20}, 9, 0, true, false, 1},
        {"holding the mouse away from it", {500, 20}, id, 0, true, false, 0},
        {"focused, the mouse away", {500, 20}, 0, id, false, true, 0},
        {"neither", {500, 20}, 0, 0, false, false, 0},
    };
    for (const Case& c : cases)
    {
        SetEvent(InputEvent::kRepaint, c.mouse);
        m_State->GetClip().Begin(m_State->GetCurrentEvent());
        // Drawing sets these values but does not clear them, so a result from the previous case
        // would pass for one of this case.
        m_State->GetOnGUIState().mouseTooltip.reset();
        m_State->GetOnGUIState().keyboardTooltip.reset();
        m_State->mouseUsed = 0;
        m_Shared.hotControl = c.hot;
        m_State->keyboardControl = c.keyboardControl;
        DrawGUIStyleForControl(m_Style, *m_State, kButton, m_Content, id, false);
        EXPECT_EQ(c.mouseTooltip, m_State->GetMouseTooltip() != nullptr) << c.what;
        EXPECT_EQ(c.keyboardTooltip, m_State->GetOnGUIState().keyboardTooltip.has_value()) << c.what;
        EXPECT_EQ(c.mouseUsed, m_State->mouseUsed) << c.what;
        const std::u16string* tooltip = m_State->GetTooltip();
        // In the case with no tooltip the pointer is null and the text is compared with itself, so
        // only a tooltip that exists is checked.
        EXPECT_EQ(u"tip", tooltip != nullptr ? *tooltip : u"tip") << c.what;
    }
}

TEST_F(GUIControlsTest, ALabelsTooltipShowsOnlyUnderTheMouseOnRepaint)
{
    // The point (60, 30) lies just past the label, whose bottom edge at 10 + 20 = 30 is not part
    // of it. The press at (60, 20) is inside, but a label acts on repaint alone.
    m_Content.m_Tooltip = UTF16String("label tip");
    const struct
    {
        int type;
        Vector2f mouse;
        bool tooltip;
    } cases[] = {
        {InputEvent::kRepaint, {60, 20}, true},
        {InputEvent::kRepaint, {60, 30}, false},
        {InputEvent::kMouseDown, {60, 20}, false},
    };
    for (const auto& c : cases)
    {
        SetEvent(c.type, c.mouse);
        m_State->GetClip().Begin(m_State->GetCurrentEvent());
        m_State->GetOnGUIState().mouseTooltip.reset();
        DoGUILabel(*m_State, kButton, m_Content, m_Style);
        EXPECT_EQ(c.tooltip, m_State->GetMouseTooltip() != nullptr) << c.type << " at " << c.mouse.y;
    }
}
} // namespace
