/*
 * Runs both event filters over one table of GUI states. Prepare writes a row into the fixture's
 * state, then the same event goes through the script filter and the control filter. The expected
 * types are plain numbers, so renumbering the event types shows up here too.
 */
#include "Runtime/IMGUI/GUIEventFilters.h"

#include "Runtime/IMGUI/TestFixtures/IMGUITestSupport.h"

namespace
{
class GUIEventFiltersTest : public IMGUITest
{
protected:
    // The event at (50, 50), inside the current clip or in a clip that does not hold it.
    InputEvent& Prepare(int type, bool enabled, bool mouseInside, int hotControl, int keyboardControl)
    {
        InputEvent& event = SetEvent(type, Vector2f(50, 50));
        m_State->GetClip().Begin(event);
        // The pushed clip spans 0 to 10 on both axes, so the mouse at (50, 50) falls outside it.
        // It has to come after Begin, on top of the clip set up there.
        if (!mouseInside)
            m_State->GetClip().Push(event, Rectf(0, 0, 10, 10), 0, 0, Vector2f(0, 0), false);
        m_State->GetOnGUIState().enabled = enabled ? 1 : 0;
        // The hot control is set in the shared controls, the keyboard control in the state itself.
        m_Shared.hotControl = hotControl;
        m_State->keyboardControl = keyboardControl;
        return event;
    }
};

struct FilterCase
{
    const char* name;
    int type;
    bool enabled;
    bool mouseInside;
    int hotControl;
    int keyboardControl;
    int controlID;
    int forScripts;         // GetEventType
    int forControl;         // GetTypeForControl
};

TEST_F(GUIEventFiltersTest, TypesReadByTheGUIsStateAndTheCapturedControl)
{
    // In the last two columns 11 is ignore. Where the hot control is 0 the two columns agree,
    // since the control filter then defers to the script filter. With hot control 5 they can part:
    // a mouse-up outside reads 11 for scripts but 1 for control 5.
    const FilterCase cases[] = {
        {"disabled key-down", InputEvent::kKeyDown, false, true, 0, 0, 1, 11, 11},
        {"disabled repaint", InputEvent::kRepaint, false, true, 0, 0, 1, 7, 7},
        {"disabled layout", InputEvent::kLayout, false, true, 0, 0, 1, 8, 8},
        {"disabled used", InputEvent::kUsed, false, true, 0, 0, 1, 12, 12},
        {"disabled mouse-down", InputEvent::kMouseDown, false, true, 0, 0, 1, 11, 11},
        {"mouse-down outside", InputEvent::kMouseDown, true, false, 0, 0, 1, 11, 11},
        {"mouse-up outside", InputEvent::kMouseUp, true, false, 0, 0, 1, 11, 11},
        {"type 16 outside", 16, true, false, 0, 0, 1, 11, 11},
        {"type 9 outside", 9, true, false, 0, 0, 1, 11, 11},
        {"drag outside passes", InputEvent::kMouseDrag, true, false, 0, 0, 1, 3, 3},
        {"scroll outside passes", InputEvent::kScrollWheel, true, false, 0, 0, 1, 6, 6},
        {"mouse-down inside", InputEvent::kMouseDown, true, true, 0, 0, 1, 0, 0},
        {"captured drag outside reaches the hot control", InputEvent::kMouseDrag, true, false, 5, 0, 5, 3, 3},
        {"captured drag outside misses the others", InputEvent::kMouseDrag, true, false, 5, 0, 6, 3, 11},
        {"captured mouse-up outside reaches the hot control", InputEvent::kMouseUp, true, false, 5, 0, 5, 11, 1},
        {"captured key-down outside reaches the keyboard control", InputEvent::kKeyDown, true, false, 5, 7, 7, 4, 4},
        {"captured key-down outside misses the others", InputEvent::kKeyDown, true, false, 5, 7, 6, 4, 11},
        {"captured, disabled: the hot control loses its drag", InputEvent::kMouseDrag, false, true, 5, 0, 5, 11, 11},
        {"captured repaint passes", InputEvent::kRepaint, true, false, 5, 0, 6, 7, 7},
        {"captured, a type above 6 passes", 9, true, false, 5, 0, 6, 11, 9},
        {"captured, a negative type reads as ignore", -3, true, true, 5, 0, 5, -3, 11},
    };
    for (const FilterCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const InputEvent& event = Prepare(c.type, c.enabled, c.mouseInside, c.hotControl, c.keyboardControl);
        // Checks the set-up: if the clip calls changed the type, the two checks below would test
        // another event.
        EXPECT_EQ(event.type, c.type);
        EXPECT_EQ(GetEventType(*m_State, event), c.forScripts);
        EXPECT_EQ(GetTypeForControl(*m_State, event, c.controlID), c.forControl);
    }
}
} // namespace
