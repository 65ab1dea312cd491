#include "PlatformDependent/Win/Input/ImeMessages.h"

#include "External/Win32/InputMethod.h"
#include "PlatformDependent/Win/Input/TestFixtures/InputLayerTestSupport.h"

namespace
{
class ImeMessagesTest : public InputLayerTest
{
protected:
    bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
    {
        return HandleImeMessage(window, message, wParam, lParam, result);
    }
};

TEST_F(ImeMessagesTest, TheCompositionIsShownAndTheResultIsTyped)
{
    LRESULT result = -1;
    EXPECT_TRUE(Handle(WM_IME_STARTCOMPOSITION, 0, 0, result));
    EXPECT_EQ(result, 0);
    SetInputMethodComposition(window, u"\u304B\u306A");
    EXPECT_TRUE(Handle(WM_IME_COMPOSITION, 0, GCS_COMPSTR, result));
    EXPECT_EQ(manager->GetCompositionString(), "\xE3\x81\x8B\xE3\x81\xAA");

    CommitInputMethodResult(window, u"a\U0001F600");
    EXPECT_TRUE(Handle(WM_IME_COMPOSITION, 0, GCS_RESULTSTR, result));
    EXPECT_EQ(manager->GetInputString(), "a\xF0\x9F\x98\x80");
    InputEventQueue& queue = GetInputEventQueue();
    ASSERT_EQ(queue.GetEventCount(), 3);       // one character event per UTF-16 unit
    EXPECT_EQ(queue.GetEvent(0).character, 'a');
    EXPECT_EQ(queue.GetEvent(1).character, 0xD83D);
    EXPECT_EQ(queue.GetEvent(2).character, 0xDE00);

    EXPECT_FALSE(Handle(WM_IME_ENDCOMPOSITION, 0, 0, result));
    EXPECT_EQ(manager->GetCompositionString(), "");
}

TEST_F(ImeMessagesTest, AClickCommitsTheCompositionAndStillReachesTheGame)
{
    SetInputMethodComposition(window, u"xyz");
    LRESULT result = 0;
    Handle(WM_IME_COMPOSITION, 0, GCS_COMPSTR, result);
    EXPECT_FALSE(Handle(WM_LBUTTONDOWN, MK_LBUTTON, 0, result));
    EXPECT_EQ(manager->GetInputString(), "xyz");
    EXPECT_EQ(manager->GetCompositionString(), "");
    HIMC context = ImmGetContext(window);
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0), 0);
    EXPECT_FALSE(ImmGetOpenStatus(context));
    ImmReleaseContext(window, context);
    EXPECT_FALSE(Handle(WM_RBUTTONDOWN, MK_RBUTTON, 0, result));
    EXPECT_EQ(manager->GetInputString(), "xyz");
}

TEST_F(ImeMessagesTest, CandidateWindowsAreHiddenOnlyInFullScreen)
{
    LRESULT result = -1;
    for (WPARAM notice : { WPARAM(IMN_OPENCANDIDATE), WPARAM(IMN_CHANGECANDIDATE), WPARAM(IMN_CLOSECANDIDATE) })
    {
        screen.fullscreen = false;
        EXPECT_FALSE(Handle(WM_IME_NOTIFY, notice, 0, result)) << notice;
        screen.fullscreen = true;
        EXPECT_TRUE(Handle(WM_IME_NOTIFY, notice, 0, result)) << notice;
    }
    SetInputMethodConversion(window, IME_CMODE_NATIVE);
    EXPECT_FALSE(Handle(WM_IME_NOTIFY, IMN_SETCONVERSIONMODE, 0, result));
    EXPECT_TRUE(manager->GetIMEIsSelected());
}

TEST_F(ImeMessagesTest, TheCandidateWindowGoesBelowTheCompositionCursor)
{
    manager->SetCompositionCursorPos(Vector2f(12.7f, 40.2f));
    IMECHARPOSITION position = {};
    LRESULT result = 0;
    ASSERT_TRUE(Handle(WM_IME_REQUEST, IMR_QUERYCHARPOSITION, reinterpret_cast<LPARAM>(&position), result));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(position.pt.x, 112);
    EXPECT_EQ(position.pt.y, 120);
    EXPECT_FALSE(Handle(WM_IME_REQUEST, 1, reinterpret_cast<LPARAM>(&position), result));
}

TEST_F(ImeMessagesTest, NothingIsHandledBeforeTheInputManagerExists)
{
    SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
    LRESULT result = 0;
    EXPECT_FALSE(Handle(WM_IME_STARTCOMPOSITION, 0, 0, result));
    SetManagerPtrInContext(ManagerContext::kInputManager, manager);
}
} // namespace
