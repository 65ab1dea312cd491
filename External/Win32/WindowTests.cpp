/*
 * Drives the window layer through its ordinary calls and checks it from three sides: the messages
 * the window procedure received (ReceivedOf), the changes the backend heard (m_Backend.ChangesOf)
 * and the state read back. Windows come from the fixture's Make, and a test that needs particular
 * answers from the procedure sets s_Answer before making them. Change lists are compared whole, so
 * an extra, lost or reordered notification fails a test even when the final state is right.
 */
#include "External/Win32/TestFixtures/RecordingWindow.h"

#include "External/Win32/Win32Errors.h"

namespace
{
// TEST_F uses this name as the suite name, so test filters need WindowTest, not the fixture's own
// name.
typedef RecordingWindowTest WindowTest;

TEST_F(WindowTest, CreationAndDestructionReachTheProcedureInOrder)
{
    HWND parent = Make();
    ASSERT_NE(parent, nullptr);
    HWND child = Make(WS_CHILD | WS_VISIBLE, parent);
    ASSERT_NE(child, nullptr);
    // Must run while both windows live: the refusal is what is tested. The name has to match the
    // class the windows were made with.
    EXPECT_FALSE(UnregisterClassW(u"RecordingWindow", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);

    // Only the parent is destroyed by hand; the child has to go with it.
    ASSERT_TRUE(DestroyWindow(parent));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    std::vector<std::pair<HWND, UINT>> lifecycle;
    // 0 asks for messages of any kind, which keeps creation and destruction in one sequence;
    // asking for each kind separately would lose their relative order.
    for (const Received& received : ReceivedOf(0))
    {
        if (received.message == WM_CREATE || received.message == WM_DESTROY)
            lifecycle.push_back({ received.window, received.message });
    }
    // The parent hears WM_DESTROY before its child, so a parent's handler runs ahead of the
    // child's.
    const std::vector<std::pair<HWND, UINT>> expected = {
        { parent, WM_CREATE }, { child, WM_CREATE }, { parent, WM_DESTROY }, { child, WM_DESTROY } };
    EXPECT_EQ(lifecycle, expected);
    // The parent was made without WS_VISIBLE, so no kWindowShown stands between the two. The child
    // is visible and still reports nothing, as the backend hears of top-level windows only.
    EXPECT_EQ(m_Backend.ChangesOf(parent), (std::vector<WindowChange>{ kWindowCreated, kWindowDestroyed }));
    EXPECT_TRUE(m_Backend.ChangesOf(child).empty());
}

TEST_F(WindowTest, ACreateAnswerOfMinusOneRefusesTheWindow)
{
    // Only WM_CREATE gets -1; the other messages, WM_NCCREATE among them, get 0, so the refusal
    // comes from WM_CREATE.
    s_Answer = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT { return message == WM_CREATE ? -1 : 0; };
    EXPECT_EQ(Make(), nullptr);
    // A refused window still gets one WM_DESTROY, so a procedure can release there what it set up
    // in WM_CREATE.
    EXPECT_EQ(ReceivedOf(WM_DESTROY).size(), 1u);
}

TEST_F(WindowTest, TheClientAreaIsTheWindowLessItsFrame)
{
    // AdjustWindowRectEx and GetClientRect must agree on the frame for a given style; changing the
    // frame size in one of them alone breaks these cases.
    const struct { DWORD style; } cases[] = { { WS_OVERLAPPEDWINDOW }, { WS_POPUP }, { WS_CAPTION | WS_SYSMENU }, { WS_POPUP | WS_BORDER } };
    for (const auto& c : cases)
    {
        RECT wanted = { 0, 0, 800, 600 };
        ASSERT_TRUE(AdjustWindowRectEx(&wanted, c.style, FALSE, 0));
        HWND window = Make(c.style, nullptr, wanted.right - wanted.left, wanted.bottom - wanted.top);
        RECT client = {};
        ASSERT_TRUE(GetClientRect(window, &client));
        EXPECT_EQ(client.right, 800) << c.style;
        EXPECT_EQ(client.bottom, 600) << c.style;
        POINT origin = { 0, 0 };
        ClientToScreen(window, &origin);
        // Make places the window at 10,20, and wanted.left is the left frame's width negated: a
        // frame 8 wide would give 10 - (-8) = 18.
        EXPECT_EQ(origin.x, 10 - wanted.left) << c.style;
        EXPECT_EQ(origin.y, 20 - wanted.top) << c.style;
        POINT back = origin;
        ScreenToClient(window, &back);
        EXPECT_EQ(back.x, 0);
        EXPECT_EQ(back.y, 0);
    }
}

TEST_F(WindowTest, MinimisingAndRestoringSendSizesAndKeepThePlace)
{
    HWND window = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    RECT before = {};
    GetWindowRect(window, &before);
    EXPECT_EQ(GetForegroundWindow(), window);

    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(window));
    // Repeated on purpose: minimising a minimised window must add neither a WM_SIZE nor a backend
    // change to the lists below.
    ShowWindow(window, SW_MINIMIZE);
    ShowWindow(window, SW_RESTORE);
    EXPECT_FALSE(IsIconic(window));
    RECT after = {};
    GetWindowRect(window, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);

    std::vector<WPARAM> kinds;
    for (const Received& received : ReceivedOf(WM_SIZE))
        kinds.push_back(received.wParam);
    // Creating the window visible sends no WM_SIZE, so the list starts with the minimising.
    EXPECT_EQ(kinds, (std::vector<WPARAM>{ SIZE_MINIMIZED, SIZE_RESTORED }));
    // Restoring raises the window again, hence the second kWindowRaised.
    EXPECT_EQ(m_Backend.ChangesOf(window),
              (std::vector<WindowChange>{ kWindowCreated, kWindowShown, kWindowRaised, kWindowMinimized, kWindowRestored, kWindowRaised }));
    WINDOWPLACEMENT placement = {};
    ASSERT_TRUE(GetWindowPlacement(window, &placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
}

TEST_F(WindowTest, SetWindowPosHonoursItsFlags)
{
    HWND window = Make();
    // SWP_NOSIZE makes the 0 x 0 ignored, so the width stays at Make's 400. Without SWP_NOZORDER,
    // HWND_TOPMOST takes effect and sets WS_EX_TOPMOST.
    ASSERT_TRUE(SetWindowPos(window, HWND_TOPMOST, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW));
    RECT rect = {};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 50);
    EXPECT_EQ(rect.top, 60);
    EXPECT_EQ(rect.right - rect.left, 400);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_NE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    // SWP_NOACTIVATE lets the window be shown without becoming the foreground one.
    EXPECT_NE(GetForegroundWindow(), window);
    ASSERT_TRUE(SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_HIDEWINDOW));
    EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_FALSE(IsWindowVisible(window));
    // Within one call the order is topmost, moved, shown. The second call has SWP_NOMOVE and
    // SWP_NOSIZE, so it adds no kWindowMoved.
    EXPECT_EQ(m_Backend.ChangesOf(window),
              (std::vector<WindowChange>{ kWindowCreated, kWindowTopmost, kWindowMoved, kWindowShown, kWindowTopmost, kWindowHidden }));
}

TEST_F(WindowTest, TheProcedureSetsTheSizeLimitsAndMovesKeepTopLevelWindowsAtTheMinimum)
{
    s_Answer = [](HWND, UINT message, WPARAM, LPARAM lParam) -> LRESULT {
        // The record arrives filled with the defaults and is changed in place; fields left alone
        // keep them, as the checks on the largest sizes show.
        if (message == WM_GETMINMAXINFO)
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = { 200, 150 };
        return 0;
    };
    HWND window = Make();
    HWND child = Make(WS_CHILD | WS_VISIBLE, window);
    MINMAXINFO limits = {};
    ASSERT_TRUE(GetWindowMinMaxInfo(window, &limits));
    EXPECT_EQ(200, limits.ptMinTrackSize.x);
    EXPECT_EQ(150, limits.ptMinTrackSize.y);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), limits.ptMaxTrackSize.x) << "the defaults reach the procedure";
    EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), limits.ptMaxSize.y);

    // Width and height are raised separately: 250 x 100 becomes 250 x 150. The child keeps 100 x
    // 100 although its procedure gives the same answer, because the minimum binds top-level
    // windows only.
    const struct { HWND window; int width, height; LONG expectedWidth, expectedHeight; } cases[] = {
        { window, 100, 100, 200, 150 }, { window, 250, 100, 250, 150 }, { window, 640, 480, 640, 480 },
        { child, 100, 100, 100, 100 },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(SetWindowPos(c.window, nullptr, 0, 0, c.width, c.height, SWP_NOMOVE | SWP_NOZORDER));
        RECT rect = {};
        GetWindowRect(c.window, &rect);
        EXPECT_EQ(c.expectedWidth, rect.right - rect.left) << c.width << "x" << c.height;
        EXPECT_EQ(c.expectedHeight, rect.bottom - rect.top) << c.width << "x" << c.height;
    }
    EXPECT_FALSE(GetWindowMinMaxInfo(nullptr, &limits));
}

TEST_F(WindowTest, WindowWordsKeepTheirValues)
{
    HWND window = Make();
    // The call returns the previous value, and the extra bytes start as zero.
    EXPECT_EQ(SetWindowLongW(window, 0, 0x12345678), 0);
    EXPECT_EQ(GetWindowLongW(window, 0), 0x12345678);
    // A LONG at offset 4 would run past the class's extra bytes. As 0 can also be a stored value,
    // the error code is what shows the failure.
    EXPECT_EQ(GetWindowLongW(window, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetWindowLongPtrW(window, GWL_USERDATA, 77);
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_USERDATA), 77);
    // WS_POPUP is bit 31, so the style is negative as a LONG; the cast back to DWORD lets it
    // compare with the flags.
    SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), WS_POPUP | WS_VISIBLE);
}

TEST_F(WindowTest, EnumWindowsListsTopLevelWindowsNewestFirstUntilStopped)
{
    HWND first = Make();
    HWND second = Make();
    Make(WS_CHILD, first);
    std::vector<HWND> seen;
    EnumWindows([](HWND window, LPARAM lParam) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(window);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen, (std::vector<HWND>{ second, first }));
    seen.clear();
    // Returning FALSE ends the walk after the first window, although two top-level ones exist.
    EnumWindows([](HWND window, LPARAM lParam) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(window);
        return FALSE;
    }, reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(WindowTest, AShowCommandThatKeepsTheVisibilityChangesOnlyTheSizeState)
{
    const struct
    {
        DWORD style;
        int command;
        bool visible;
        bool minimized;
        // Whether the command itself brings the window to the front. It is false in the last row
        // even though kWindowRaised is listed there: that one comes from creating the window
        // visible.
        bool raised;
        std::vector<WindowChange> changes;
    } cases[] = {
        { 0, SW_SHOWNORMAL | SWF_KEEPVISIBILITY, false, false, false, { kWindowCreated } },
        { 0, SW_SHOW | SWF_KEEPVISIBILITY | SWF_SHOWASGIVEN, true, false, true, { kWindowCreated, kWindowShown, kWindowRaised } },
        { 0, SW_SHOW | SWF_SHOWASGIVEN, true, false, true, { kWindowCreated, kWindowShown, kWindowRaised } },
        { 0, SW_MINIMIZE | SWF_KEEPVISIBILITY, false, true, false, { kWindowCreated, kWindowMinimized } },
        { WS_VISIBLE, SW_HIDE | SWF_KEEPVISIBILITY, true, false, false, { kWindowCreated, kWindowShown, kWindowRaised } },
    };
    for (const auto& c : cases)
    {
        // Created visible, so it becomes the foreground window, and a command that must not
        // activate anything has to leave it there.
        HWND other = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        HWND window = Make(WS_OVERLAPPEDWINDOW | c.style);
        // A window created visible has just taken the foreground; handing it back lets the check
        // below see only what the command does.
        if (c.style != 0)
            SetForegroundWindow(other);
        ShowWindow(window, c.command);
        // Failures print the command in hex so that its flags can be read: SW_MINIMIZE |
        // SWF_KEEPVISIBILITY shows as 20000006.
        EXPECT_EQ(c.visible, IsWindowVisible(window) != 0) << std::hex << c.command;
        EXPECT_EQ(c.minimized, IsIconic(window) != 0) << std::hex << c.command;
        EXPECT_EQ(c.raised ? window : other, GetForegroundWindow()) << std::hex << c.command;
        EXPECT_EQ(c.changes, m_Backend.ChangesOf(window)) << std::hex << c.command;
    }
}

TEST_F(WindowTest, KeyStateFollowsEitherSide)
{
    SetKeyDown(VK_RSHIFT, true);
    // The right key's code alone is recorded, yet the side-neutral VK_SHIFT must read as down too.
    EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_NE(GetAsyncKeyState(VK_RSHIFT) & 0x8000, 0);
    SetKeyDown(VK_RSHIFT, false);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    // Read first instead of assumed to be 0, as the toggle may already be set. A press with its
    // release must flip it once; flipping on both would cancel out.
    const int toggledBefore = GetKeyState(VK_CAPITAL) & 1;
    SetKeyDown(VK_CAPITAL, true);
    SetKeyDown(VK_CAPITAL, false);
    EXPECT_NE(GetKeyState(VK_CAPITAL) & 1, toggledBefore);
}
} // namespace
