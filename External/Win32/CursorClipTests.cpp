#include "External/Win32/CursorClip.h"

#include "External/Win32/TestFixtures/DummySDLVideo.h"
#include "External/Win32/TestFixtures/RecordingWindow.h"

namespace
{
// Real SDL windows on the dummy video driver: the clip reaches them as SDL's mouse grab and
// mouse rectangle.
class CursorClipTest : public RecordingWindowTest
{
protected:
    void SetUp() override
    {
        RecordingWindowTest::SetUp();
        ASSERT_TRUE(DummySDLVideo::Start());
    }
    void TearDown() override
    {
        ClipCursor(nullptr);
        for (HWND window : m_Windows)
            DestroyWindow(window);
        m_Windows.clear();
        DummySDLVideo::Stop();
        RecordingWindowTest::TearDown();
    }

    // A borderless window: its client area is its screen rectangle.
    SDL_Window* MakeSDLWindow(int x, int y, int width, int height)
    {
        HWND window = CreateWindowExW(0, u"RecordingWindow", u"Clip", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                                      nullptr, nullptr);
        m_Windows.push_back(window);
        return GetSDLWindow(window);
    }

    static bool Grabbed(SDL_Window* window) { return (SDL_GetWindowFlags(window) & SDL_WINDOW_MOUSE_GRABBED) != 0; }
};

TEST_F(CursorClipTest, TheClipHoldsSDLsMouseInTheWindowsItMeets)
{
    SDL_Window* first = MakeSDLWindow(10, 20, 400, 300);
    SDL_Window* second = MakeSDLWindow(600, 20, 200, 200);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    struct Case
    {
        const char* what;
        bool clipped;
        RECT clip;                  // screen coordinates
        bool firstHeld;
        SDL_Rect firstRect;         // client coordinates of the first window
        bool secondHeld;
        SDL_Rect secondRect;
    };
    const Case cases[] = {
        { "both windows", true, { 0, 0, 1000, 1000 }, true, { 0, 0, 400, 300 }, true, { 0, 0, 200, 200 } },
        { "the first window exactly", true, { 10, 20, 410, 320 }, true, { 0, 0, 400, 300 }, false, {} },
        { "partly outside", true, { -100, -100, 60, 70 }, true, { 0, 0, 50, 50 }, false, {} },
        { "inside the second", true, { 650, 50, 700, 120 }, false, {}, true, { 50, 30, 50, 70 } },
        { "no window", true, { 1000, 1000, 1100, 1100 }, false, {}, false, {} },
        { "anywhere", false, {}, false, {}, false, {} },
    };
    for (const Case& c : cases)
    {
        ClipCursor(c.clipped ? &c.clip : nullptr);
        const SDL_Window* windows[] = { first, second };
        const bool held[] = { c.firstHeld, c.secondHeld };
        const SDL_Rect rects[] = { c.firstRect, c.secondRect };
        for (int i = 0; i < 2; ++i)
        {
            SDL_Window* window = const_cast<SDL_Window*>(windows[i]);
            EXPECT_EQ(Grabbed(window), held[i]) << c.what << ", window " << i;
            const SDL_Rect* rect = SDL_GetWindowMouseRect(window);
            ASSERT_EQ(rect != nullptr, held[i]) << c.what << ", window " << i;
            if (rect == nullptr)
                continue;
            EXPECT_EQ(rect->x, rects[i].x) << c.what << ", window " << i;
            EXPECT_EQ(rect->y, rects[i].y) << c.what << ", window " << i;
            EXPECT_EQ(rect->w, rects[i].w) << c.what << ", window " << i;
            EXPECT_EQ(rect->h, rects[i].h) << c.what << ", window " << i;
        }
    }
}

TEST_F(CursorClipTest, AOnePointClipLocksSDLsMouseThere)
{
    SDL_Window* window = MakeSDLWindow(10, 20, 400, 300);
    ASSERT_NE(window, nullptr);
    const RECT point = { 110, 70, 111, 71 };
    ClipCursor(&point);
    EXPECT_TRUE(Grabbed(window));
    int x = -1;
    int y = -1;
    SDL_GetMouseState(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);

    // The mouse cannot leave the point while it is locked.
    SDL_WarpMouseInWindow(window, 300, 250);
    SDL_GetMouseState(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);

    ClipCursor(nullptr);
    EXPECT_FALSE(Grabbed(window));
    SDL_WarpMouseInWindow(window, 300, 250);
    SDL_GetMouseState(&x, &y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 250);
}
} // namespace
