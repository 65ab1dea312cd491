/*
 * Runs the GUI clip stack through begin, push, pop and end, and checks the rectangles, offsets and
 * mouse positions it gives against numbers worked by hand. Begin puts a root entry on the stack,
 * so the first pushed clip is entry 1. Pushes and matrix changes rewrite the event's mouse into
 * the current local coordinates, and End puts the absolute values back. The fixture also captures
 * the log, since a refused call or an unbalanced stack shows itself by the exact messages it
 * leaves.
 */
#include "Runtime/IMGUI/GUIClip.h"

#include "PlatformDependent/Win/Input/InputEvent.h"
#include "Runtime/Logging/LogCapture.h"

#include <cmath>

namespace
{
class GUIClipTest : public LogCapture
{
protected:
    InputEvent MouseEvent(int type, float x, float y, float dx, float dy)
    {
        InputEvent event(0);
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        event.delta = Vector2f(dx, dy);
        return event;
    }
    // The tolerance absorbs float rounding in rectangles that went through a matrix or a cut;
    // values that come out exact are compared with EXPECT_EQ instead.
    static void ExpectRect(const Rectf& rect, float x, float y, float width, float height)
    {
        EXPECT_NEAR(rect.x, x, 1e-3f);
        EXPECT_NEAR(rect.y, y, 1e-3f);
        EXPECT_NEAR(rect.width, width, 1e-3f);
        EXPECT_NEAR(rect.height, height, 1e-3f);
    }
    // One stack serves all the cases of a test's loop, so each case has to close its own Begin
    // with an End.
    GUIClip m_Clip;
};

// A parent clip at (10, 20, 100, 50) of the screen, then a child pushed in its local coordinates.
// The mouse is at (40, 30) of the screen; expected values worked by hand.
struct PushCase
{
    const char* name;
    Rectf child;
    Rectf screenRect;
    Vector2f scrollOffset;
    Vector2f localMouse;
    bool mouseInside;
};

// A child keeps its own origin even when nothing of it is left: at x = 200 in the parent it starts
// at 10 + 200 = 210 with width 0, and the mouse becomes 40 - 210 = -170.
TEST_F(GUIClipTest, ChildClipIsCutAgainstItsParentAndMapsTheMouse)
{
    const PushCase cases[] = {
        {"inside", Rectf(5, 5, 50, 20), Rectf(15, 25, 50, 20), Vector2f(0, 0), Vector2f(25, 5), true},
        // Cut 30 on the left: the scroll offset takes the cut, so local 0 stays at absolute -20.
        {"cut at the left edge", Rectf(-30, 5, 80, 10), Rectf(10, 25, 50, 10), Vector2f(-30, 0), Vector2f(60, 5), true},
        {"cut at the top edge", Rectf(0, -10, 20, 20), Rectf(10, 20, 20, 10), Vector2f(0, -10), Vector2f(30, 20), false},
        {"cut at the right edge", Rectf(90, 0, 50, 10), Rectf(100, 20, 10, 10), Vector2f(0, 0), Vector2f(-60, 10), false},
        {"entirely right of the parent", Rectf(200, 0, 50, 50), Rectf(210, 20, 0, 50), Vector2f(0, 0), Vector2f(-170, 10), false},
        {"entirely below the parent", Rectf(0, 60, 50, 50), Rectf(10, 80, 50, 0), Vector2f(0, 0), Vector2f(30, -50), false},
    };
    for (const PushCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        InputEvent event = MouseEvent(InputEvent::kMouseDown, 40, 30, 0, 0);
        m_Clip.Begin(event);
        m_Clip.Push(event, Rectf(10, 20, 100, 50), 0, 0, Vector2f(0, 0), false);
        EXPECT_TRUE(m_Clip.IsMouseInside());
        m_Clip.Push(event, c.child, 0, 0, Vector2f(0, 0), false);
        // Entry 0 is the root from Begin and entry 1 the parent, so the child is entry 2.
        const GUIClipEntry& entry = m_Clip.GetEntry(2);
        ExpectRect(entry.screenRect, c.screenRect.x, c.screenRect.y, c.screenRect.width, c.screenRect.height);
        // The physical rectangle stays as it was pushed, uncut and in the parent's coordinates.
        EXPECT_EQ(entry.physicalRect, c.child);
        EXPECT_EQ(entry.scrollOffset, c.scrollOffset);
        // The parent scrolls by 0, so the sum over the stack equals the child's own offset.
        EXPECT_EQ(entry.globalScrollOffset, c.scrollOffset);
        EXPECT_EQ(event.mousePosition, c.localMouse);
        EXPECT_EQ(m_Clip.IsMouseInside(), c.mouseInside);
        // The visible rectangle is in local coordinates, where the cut part lies before it: with
        // 30 cut on the left it runs from x = 30 to 80.
        ExpectRect(m_Clip.GetVisibleRect(), -c.scrollOffset.x, -c.scrollOffset.y, c.screenRect.width, c.screenRect.height);
        // Two pops take off the child and the parent but leave the root to End; one more or one
        // fewer would log an error and fail the check after the loop.
        m_Clip.Pop(event);
        m_Clip.Pop(event);
        m_Clip.End(event);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(GUIClipTest, DeltaIsLocalButForTheScrollWheelAndEndRestoresTheAbsoluteMouse)
{
    const Matrix4x4f scale = Matrix4x4f(Matrix4x4f::identity).SetScale(Vector3f(2, 2, 1));
    for (int type : {int(InputEvent::kMouseDrag), int(InputEvent::kScrollWheel)})
    {
        InputEvent event = MouseEvent(type, 40, 30, 4, 6);
        m_Clip.Begin(event);
        m_Clip.SetMatrix(event, scale);
        m_Clip.Push(event, Rectf(5, 5, 100, 100), 0, 0, Vector2f(0, 0), false);
        // Through the inverse matrix: (20, 15) now and (18, 12) before, less the clip's origin.
        EXPECT_EQ(event.mousePosition, Vector2f(15, 10));
        // A drag's delta is the distance between two mapped positions, 20 - 18 = 2 and 15 - 12 =
        // 3. The wheel's delta is an amount scrolled, not a distance on the screen, so the matrix
        // must not halve it.
        EXPECT_EQ(event.delta, type == InputEvent::kScrollWheel ? Vector2f(4, 6) : Vector2f(2, 3));
        m_Clip.Pop(event);
        m_Clip.End(event);
        EXPECT_EQ(event.mousePosition, Vector2f(40, 30));
        EXPECT_EQ(event.delta, Vector2f(4, 6));
    }
}

TEST_F(GUIClipTest, ResetOffsetTakesTheMatrixScaleAndTranslationOut)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.Get(0, 0) = 2;
    matrix.Get(1, 1) = 2;
    matrix.Get(0, 3) = 6;
    matrix.Get(1, 3) = 8;
    InputEvent event = MouseEvent(InputEvent::kRepaint, 0, 0, 0, 0);
    m_Clip.Begin(event);
    m_Clip.SetMatrix(event, matrix);
    // The last argument asks for the offset reset. The scroll of (7, 7) passed here shows up in
    // none of the results: the translation (6, 8) over the scale 2 gives the scroll (3, 4) in its
    // place.
    m_Clip.Push(event, Rectf(0, 0, 100, 50), 7, 7, Vector2f(1, 2), true);
    const GUIClipEntry& entry = m_Clip.GetEntry(1);
    // Half scale: (0 + 0.5 * 100 * 0.5, 0 + 0.5 * 50 * 0.5, 50, 25); the translation halved.
    ExpectRect(entry.screenRect, 25, 12.5f, 50, 25);
    EXPECT_NEAR(entry.scrollOffset.x, 3, 1e-4f);
    EXPECT_NEAR(entry.scrollOffset.y, 4, 1e-4f);
    // The render offset adds up the screen origin, the scroll and the offset passed to Push: 29
    // across and 18.5 down.
    EXPECT_NEAR(entry.renderOffset.x, 25 + 3 + 1, 1e-3f);
    EXPECT_NEAR(entry.renderOffset.y, 12.5f + 4 + 2, 1e-3f);
}

TEST_F(GUIClipTest, UnbalancedStacksAreReportedButNotForIgnoredOrUsedEvents)
{
    struct EndCase
    {
        int pushes;
        int type;
        const char* error;
    };
    const EndCase cases[] = {
        {0, InputEvent::kRepaint, nullptr},
        {1, InputEvent::kRepaint, "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)"},
        {1, InputEvent::kUsed, nullptr},
        {2, InputEvent::kIgnore, nullptr},
    };
    for (const EndCase& c : cases)
    {
        // The captured log runs on from case to case, so it is emptied before each one.
        s_Callbacks.clear();
        InputEvent event = MouseEvent(c.type, 1, 2, 0, 0);
        m_Clip.Begin(event);
        for (int i = 0; i < c.pushes; ++i)
            m_Clip.Push(event, Rectf(3, 4, 10, 10), 0, 0, Vector2f(0, 0), false);
        m_Clip.End(event);
        EXPECT_EQ(Errors(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
        // The mouse comes back to its absolute position even when clips were left on the stack.
        EXPECT_EQ(event.mousePosition, Vector2f(1, 2));
    }

    s_Callbacks.clear();
    InputEvent event = MouseEvent(InputEvent::kRepaint, 0, 0, 0, 0);
    m_Clip.Begin(event);
    // Only the root is left here, and Pop refuses to remove it: the error is logged and the count
    // stays 1.
    m_Clip.Pop(event);
    EXPECT_EQ(m_Clip.GetEntryCount(), 1);
    // With the root gone too, Push is refused and End finds fewer entries than it expects, which
    // gives the second and third messages.
    m_Clip.Clear();
    m_Clip.Push(event, Rectf(0, 0, 1, 1), 0, 0, Vector2f(0, 0), false);
    m_Clip.End(event);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Invalid GUIClip stack popping", "GUIClip pushing empty stack not allowed.",
                                                  "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)"}));
    // On an empty stack the queries answer with zeros and log nothing further.
    EXPECT_EQ(m_Clip.GetTopRect(), Rectf(0, 0, 0, 0));
    EXPECT_EQ(m_Clip.GetTopmostRect(), Rectf(0, 0, 0, 0));
    EXPECT_EQ(m_Clip.Unclip(Vector2f(5, 5)), Vector2f(0, 0));
    EXPECT_EQ(m_Clip.Clip(Rectf(5, 5, 1, 1)), Rectf(0, 0, 0, 0));
}

TEST_F(GUIClipTest, SingularMatrixIsRefusedAndThePreviousOneKept)
{
    InputEvent event = MouseEvent(InputEvent::kMouseMove, 40, 30, 0, 0);
    m_Clip.Begin(event);
    Matrix4x4f scale = Matrix4x4f::identity;
    scale.Get(0, 0) = 2;
    m_Clip.SetMatrix(event, scale);
    Matrix4x4f flat = Matrix4x4f::identity;
    // A zero on the Z axis makes the determinant 0 although X and Y could still be inverted, so
    // the matrix is refused as a whole.
    flat.Get(2, 2) = 0;
    m_Clip.SetMatrix(event, flat);
    EXPECT_EQ(m_Clip.GetMatrix().Get(0, 0), 2);
    EXPECT_EQ(m_Clip.GetMatrix().Get(2, 2), 1);
    // The mouse still follows the matrix that was kept: 40 / 2 = 20 across, 30 unchanged down.
    EXPECT_EQ(event.mousePosition, Vector2f(20, 30));
    EXPECT_EQ(Errors(), std::vector<std::string>{
                            "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?"});
}

TEST_F(GUIClipTest, ConversionsUseTheCurrentClipsOffsets)
{
    InputEvent event = MouseEvent(InputEvent::kLayout, 0, 0, 0, 0);
    m_Clip.Begin(event);
    m_Clip.Push(event, Rectf(10, 20, 100, 100), 3, 4, Vector2f(0, 0), false);
    m_Clip.Push(event, Rectf(5, 5, 50, 50), 1, 2, Vector2f(0, 0), false);
    // The inner clip sits at (10 + 3 + 5, 20 + 4 + 5) = (18, 29) with scroll (1, 2), global (4, 6).
    EXPECT_EQ(m_Clip.GetTopmostRect(), Rectf(18, 29, 50, 50));
    // A point takes the clip's origin and its own scroll: 1 + 18 + 1 = 20 and 1 + 29 + 2 = 32.
    EXPECT_EQ(m_Clip.Unclip(Vector2f(1, 1)), Vector2f(20, 32));
    EXPECT_EQ(m_Clip.Clip(Vector2f(20, 32)), Vector2f(1, 1));
    EXPECT_EQ(m_Clip.Unclip(Rectf(1, 1, 7, 8)), Rectf(20, 32, 7, 8));
    // Clipping a rectangle takes off the global scroll instead of the clip's own: 30 - 18 - 4 = 8
    // and 40 - 29 - 6 = 5.
    EXPECT_EQ(m_Clip.Clip(Rectf(30, 40, 7, 8)), Rectf(8, 5, 7, 8));
}

TEST_F(GUIClipTest, ClipTextureMatrixMapsTheVisibleRectOntoTheInnerTexels)
{
    // The rectangle spans 14/16 of the texture, leaving 1/16 at each border, so the X scale is
    // 0.875 / 70 = 0.0125.
    m_Clip.SetGUIClipRect(Rectf(10, 20, 70, 35));
    const Matrix4x4f& m = m_Clip.GetGUIClipTextureMatrix();
    const Vector3f topLeft = m.MultiplyPoint3(Vector3f(10, 20, 0));
    const Vector3f bottomRight = m.MultiplyPoint3(Vector3f(80, 55, 0));
    EXPECT_NEAR(topLeft.x, 1.0f / 16, 1e-6f);
    EXPECT_NEAR(topLeft.y, 1.0f / 16, 1e-6f);
    EXPECT_NEAR(bottomRight.x, 15.0f / 16, 1e-6f);
    EXPECT_NEAR(bottomRight.y, 15.0f / 16, 1e-6f);
    // The scale divides by the width, so an empty rectangle gives an infinite scale and not a zero
    // or the former matrix.
    m_Clip.SetGUIClipRect(Rectf(0, 0, 0, 10));
    EXPECT_TRUE(std::isinf(m_Clip.GetGUIClipTextureMatrix().Get(0, 0)));
}
} // namespace
