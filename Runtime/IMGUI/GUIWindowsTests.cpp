/*
 * Checks the decisions of the window passes: focus and depth order, dropping at layout, kept
 * rectangles, bounds, modal blocking and refused calls. The windows are opened with null
 * functions, so their handles are 0 and no managed code is called. Each test opens windows through
 * the fixture's helper, sends events through the Begin and End passes, and then reads the
 * GUIWindowState or the event type left behind.
 */
#include "Runtime/IMGUI/GUIWindows.h"

#include "Runtime/IMGUI/TestFixtures/IMGUITestSupport.h"

namespace
{
// Windows without window functions: what the window passes decide for them, with nothing to run.
class GUIWindowsTest : public IMGUITest
{
protected:
    // Passes null for function, style and skin; the result is the rectangle DoGUIWindow settled
    // on, which may differ from the one given.
    Rectf Window(int id, const Rectf& rect, bool modal = false)
    {
        return DoGUIWindow(*m_State, id, rect, nullptr, GUIContent(), nullptr, nullptr, false, modal);
    }
    // One event through the window passes as the dispatcher runs them.
    void Pass(int type, const Vector2f& mouse, bool ignoreModal)
    {
        SetEvent(type, mouse);
        BeginGUIWindows(*m_State, true, ignoreModal);
        // BeginGUIWindows has ended the clip it set up for a press, so the second pass needs one
        // begun for it.
        m_State->GetClip().Begin(m_State->GetCurrentEvent());
        EndGUIWindows(*m_State, ignoreModal);
    }
    // List order is depth order only after a sort, so straight after windows are added this gives
    // the order of the calls.
    std::vector<int> FrontToBack()
    {
        std::vector<int> ids;
        for (const std::unique_ptr<GUIWindow>& window : m_State->GetWindowState()->windows)
            ids.push_back(window->id);
        return ids;
    }
};

TEST_F(GUIWindowsTest, APressFocusesTheWindowUnderTheMouseAndBringsItToTheFront)
{
    Window(1, Rectf(0, 0, 100, 100));
    Window(2, Rectf(50, 50, 100, 100));
    EXPECT_EQ((std::vector<int>{1, 2}), FrontToBack());
    // Window 2 covers 50 to 150 on both axes and window 1 ends at 100, so (120, 120) can hit only
    // window 2.
    Pass(InputEvent::kMouseDown, Vector2f(120, 120), true);
    EXPECT_EQ(2, m_State->GetWindowState()->focusedWindowID);
    EXPECT_EQ((std::vector<int>{2, 1}), FrontToBack());
    // Where both lie, the front one is under the mouse.
    Pass(InputEvent::kMouseDown, Vector2f(60, 60), true);
    EXPECT_EQ(2, m_State->GetWindowState()->focusedWindowID);
    // Window 1 is behind by now, but (10, 10) lies outside window 2, so the search goes on to it.
    Pass(InputEvent::kMouseDown, Vector2f(10, 10), true);
    EXPECT_EQ(1, m_State->GetWindowState()->focusedWindowID);
    EXPECT_EQ((std::vector<int>{1, 2}), FrontToBack());
    Pass(InputEvent::kMouseDown, Vector2f(300, 300), true);
    EXPECT_EQ(-1, m_State->GetWindowState()->focusedWindowID) << "a press outside every window";
}

TEST_F(GUIWindowsTest, AWindowNotAskedForInALayoutPassGoesWithItsFocus)
{
    Window(1, Rectf(0, 0, 10, 10));
    Window(2, Rectf(20, 0, 10, 10));
    FocusGUIWindow(*m_State, 2);
    // The layout pass clears the marks; only window 1 is asked for again before its end.
    SetEvent(InputEvent::kLayout);
    // Called directly and not through Pass, because the window has to be asked for between the two
    // passes.
    BeginGUIWindows(*m_State, true, true);
    Window(1, Rectf(0, 0, 10, 10));
    m_State->GetClip().Begin(m_State->GetCurrentEvent());
    EndGUIWindows(*m_State, true);
    EXPECT_EQ((std::vector<int>{1}), FrontToBack());
    // The focus was on window 2; a dropped window must not leave its id as the focused one.
    EXPECT_EQ(-1, m_State->GetWindowState()->focusedWindowID);
    EXPECT_EQ(Rectf(0, 0, 0, 0), GetGUIWindowRect(*m_State, 2));
    EXPECT_EQ(Rectf(0, 0, 10, 10), GetGUIWindowRect(*m_State, 1));
}

TEST_F(GUIWindowsTest, AMovedWindowKeepsItsRectangleForOneCall)
{
    EXPECT_EQ(Rectf(5, 5, 10, 10), Window(3, Rectf(5, 5, 10, 10)));
    // Sets the moved flag, which the first call below uses up; the second call gets its own
    // rectangle again.
    MoveGUIWindow(*m_State, 3, Rectf(40, 50, 10, 10));
    EXPECT_EQ(Rectf(40, 50, 10, 10), Window(3, Rectf(5, 5, 10, 10)));
    EXPECT_EQ(Rectf(5, 5, 10, 10), Window(3, Rectf(5, 5, 10, 10)));
}

TEST_F(GUIWindowsTest, BoundsCoverEveryWindowInNegativeSpaceToo)
{
    // No window call has been made, so the state does not exist yet and the function takes its
    // early return.
    EXPECT_EQ(Rectf(0, 0, 0, 0), GetGUIWindowsBounds(*m_State)) << "no window state";
    const struct
    {
        std::vector<Rectf> windows;
        Rectf bounds;
    } cases[] = {
        {{Rectf(10, 20, 100, 50)}, Rectf(10, 20, 100, 50)},
        {{Rectf(-200, -100, 50, 50)}, Rectf(-200, -100, 50, 50)},
        {{Rectf(-200, -100, 50, 50), Rectf(10, 20, 100, 50)}, Rectf(-200, -100, 310, 170)},
    };
    for (const auto& c : cases)
    {
        // A new GUIState for each case, so the windows of the case before do not widen the bounds.
        // In the last case left is -200 and right is 10 + 100 = 110, giving width 310; top is -100
        // and bottom 70, giving height 170.
        m_State = std::make_unique<GUIState>(0, m_Shared);
        int id = 0;
        for (const Rectf& rect : c.windows)
            Window(++id, rect);
        EXPECT_EQ(c.bounds, GetGUIWindowsBounds(*m_State)) << c.windows.size() << " windows";
    }
}

TEST_F(GUIWindowsTest, AModalWindowTurnsThePointerEventsItDoesNotTakeIntoIgnore)
{
    Window(1, Rectf(0, 0, 50, 50));
    // The mouse stays at (10, 10) below, outside this window and over window 1, so the results
    // show that the modal window is chosen without regard to the mouse.
    Window(9, Rectf(100, 100, 50, 50), true);
    ASSERT_TRUE(HasGUIModalWindow(*m_State));
    const struct
    {
        int type;
        int hot;
        int after;
    } cases[] = {
        {InputEvent::kMouseDown, 0, InputEvent::kIgnore},
        {InputEvent::kScrollWheel, 0, InputEvent::kIgnore},
        {InputEvent::kMouseUp, 0, InputEvent::kIgnore},
        {InputEvent::kMouseDrag, 0, InputEvent::kIgnore},
        {InputEvent::kMouseUp, 4, InputEvent::kMouseUp},    // a control holds the mouse
        {InputEvent::kKeyDown, 0, InputEvent::kKeyDown},
    };
    for (const auto& c : cases)
    {
        // Set for each case, because the value decides whether a mouse-up or drag is ignored; a
        // press or wheel event is ignored either way.
        m_Shared.hotControl = c.hot;
        SetEvent(c.type, Vector2f(10, 10));
        BeginGUIWindows(*m_State, true, false);
        EXPECT_EQ(c.after, m_State->GetCurrentEvent().type) << c.type;
    }
    // The modal window keeps the focus and cannot be sent back.
    FocusGUIWindow(*m_State, 1);
    // Window 9 is modal, so a request for another id is turned down and the focus stays where it
    // was.
    EXPECT_NE(1, m_State->GetWindowState()->focusedWindowID);
    const int depth = m_State->GetWindowState()->modalWindow->depth;
    BringGUIWindowToFront(*m_State, 9);
    EXPECT_EQ(depth, m_State->GetWindowState()->modalWindow->depth);
    // The first Begin pass above sorted the list and cleared the flag; the refused move must not
    // set it again.
    EXPECT_FALSE(m_State->GetWindowState()->needsSort);
}

TEST_F(GUIWindowsTest, MisusedWindowCallsAreRefusedWithTheirMessages)
{
    Window(1, Rectf(0, 0, 10, 10), true);
    EXPECT_EQ(Rectf(3, 3, 3, 3), Window(2, Rectf(3, 3, 3, 3), true));
    EXPECT_EQ(1u, CountMessages("You cannot show two modal windows at once"));
    // The refused call must not leave an ordinary window behind in place of the modal one.
    EXPECT_EQ(nullptr, m_State->GetWindowState()->FindWindow(2));
    Window(5, Rectf(0, 0, 10, 10));
    // Window 5 already exists, so this reaches the other refusal: it stays an ordinary window and
    // window 1 stays modal.
    Window(5, Rectf(0, 0, 10, 10), true);
    EXPECT_EQ(1u, CountMessages("Attempting to show modal windows at once; the newer windows will not be modal"));
    EXPECT_EQ(1, m_State->GetWindowState()->modalWindow->id);
    SetEvent(InputEvent::kMouseDown, Vector2f(1, 1));
    // No window function is running, so the call returns before it takes a control ID; the press
    // stays unused and no control holds the mouse.
    DragGUIWindow(*m_State, Rectf(0, 0, 100, 100));
    EXPECT_EQ(1u, CountMessages("Dragwindow can only be called within a window callback"));
    EXPECT_EQ(InputEvent::kMouseDown, m_State->GetCurrentEvent().type);
    EXPECT_EQ(0, m_Shared.hotControl);
}
} // namespace
