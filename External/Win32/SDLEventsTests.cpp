/*
 * Checks how SDL events turn into Win32 messages, at two levels. Most tests build an SDL_Event by
 * hand, pass it with a window to the fixture's translator and inspect the returned messages
 * without starting SDL video. Translation also changes key, window, touch and composition state,
 * so they read that back through Win32 calls. Two tests run the full path on the dummy driver:
 * they initialise SDL video, start the pump, make a window and then take messages from the queue.
 * That order matters, and they undo it in reverse.
 */
#include "External/Win32/SDLEvents.h"

#include "External/Win32/TestFixtures/RecordingWindow.h"
#include "External/Win32/InputMethod.h"
#include "External/Win32/Touch.h"

#include <SDL2/SDL.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <chrono>
#include <thread>

namespace
{
// Adds builders for key and window events to the recording fixture. They leave windowID unset,
// because Translate gets its target window as an argument; a test that goes through SDL's own
// queue has to fill it in.
class SDLEventsTest : public RecordingWindowTest
{
protected:
    SDL_Event Key(Uint32 type, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, Uint8 repeat = 0)
    {
        SDL_Event event = {};
        event.type = type;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = mod;
        event.key.repeat = repeat;
        return event;
    }

    SDL_Event Window(Uint8 kind, Sint32 data1 = 0, Sint32 data2 = 0)
    {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.event = kind;
        event.window.data1 = data1;
        event.window.data2 = data2;
        return event;
    }

    // GoogleTest builds a new fixture for each test, so held buttons, modifiers and the primary
    // finger start clear. Within one test they carry over from call to call, so the order of the
    // events is part of what is checked.
    SDLEventTranslator m_Translator;
};

TEST_F(SDLEventsTest, KeysCarryTheirScanCodeAndFlags)
{
    // The two shift keys share VK_SHIFT and differ only in scan code, while right control and
    // keypad Enter differ from their twins by the extended flag. The table covers both ways of
    // telling keys apart.
    const struct
    {
        SDL_Scancode scancode;
        WPARAM virtualKey;
        UINT scanCode;
        bool extended;
    } cases[] = {
        { SDL_SCANCODE_A, 'A', 0x1E, false },
        { SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false },
        { SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false },
        { SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true },
        { SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true },
        { SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false },
        { SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true },
        { SDL_SCANCODE_F12, VK_F1 + 11, 0x58, false },
    };
    HWND window = Make();
    for (const auto& c : cases)
    {
        const std::vector<TranslatedMessage> down = m_Translator.Translate(Key(SDL_KEYDOWN, c.scancode), window);
        ASSERT_EQ(down.size(), 1u);
        EXPECT_EQ(down[0].message, static_cast<UINT>(WM_KEYDOWN));
        EXPECT_EQ(down[0].wParam, c.virtualKey);
        // Unsigned, so that the shifts below bring in zeros. Left arrow, for example, gives
        // 0x014B0001: repeat count 1 in the low word, scan code 0x4B in bits 16 to 23 and the
        // extended flag in bit 24.
        const uintptr_t lParam = static_cast<uintptr_t>(down[0].lParam);
        EXPECT_EQ(lParam & 0xFFFF, 1u);
        EXPECT_EQ((lParam >> 16) & 0xFF, c.scanCode) << c.scancode;
        EXPECT_EQ(((lParam >> 24) & 1) != 0, c.extended) << c.scancode;
        // Bit 30 says the key was already down and bit 31 that it is being released; a first press
        // has neither.
        EXPECT_EQ(lParam >> 30, 0u);
        // Nothing has been dispatched, so the held state read here was recorded by Translate
        // itself.
        EXPECT_NE(GetKeyState(static_cast<int>(c.virtualKey)) & 0x8000, 0);

        // The release also clears the state for the next case: left and right shift are read back
        // through the same VK_SHIFT.
        const std::vector<TranslatedMessage> up = m_Translator.Translate(Key(SDL_KEYUP, c.scancode), window);
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ(up[0].message, static_cast<UINT>(WM_KEYUP));
        // Both top bits are set on a release. Comparing the whole shifted value with 3 also
        // requires that a 64-bit lParam is not sign-extended from bit 31.
        EXPECT_EQ(static_cast<uintptr_t>(up[0].lParam) >> 30, 3u);
        EXPECT_EQ(GetKeyState(static_cast<int>(c.virtualKey)) & 0x8000, 0);
    }
}

TEST_F(SDLEventsTest, ARepeatSetsBitThirtyAndAltMakesSystemKeys)
{
    HWND window = Make();
    // No earlier press of B was sent, so the event's repeat field alone is enough to set bit 30.
    const std::vector<TranslatedMessage> repeat = m_Translator.Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_B, KMOD_NONE, 1), window);
    ASSERT_EQ(repeat.size(), 1u);
    EXPECT_EQ((static_cast<uintptr_t>(repeat[0].lParam) >> 30) & 1, 1u);

    // Alt is taken from the event's modifiers; no key-down for Alt itself comes first.
    const std::vector<TranslatedMessage> alt = m_Translator.Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_F4, KMOD_LALT), window);
    ASSERT_EQ(alt.size(), 1u);
    EXPECT_EQ(alt[0].message, static_cast<UINT>(WM_SYSKEYDOWN));
    EXPECT_NE(static_cast<uintptr_t>(alt[0].lParam) & static_cast<uintptr_t>(KF_ALTDOWN_BIT), 0u);
    // A scancode without a virtual key yields no message at all, rather than one with a zero
    // wParam.
    EXPECT_TRUE(m_Translator.Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_UNKNOWN), window).empty());
}

TEST_F(SDLEventsTest, TypedTextBecomesOneCharPerUtf16Unit)
{
    HWND window = Make();
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    // One, two and four UTF-8 bytes: U+0061, U+00E9 and U+1F600. The last lies above U+FFFF and
    // needs a surrogate pair: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits give 0xD83D and
    // lower ten 0xDE00. Seven bytes thus become four messages.
    std::strcpy(event.text.text, "a\xC3\xA9\xF0\x9F\x98\x80");
    const std::vector<TranslatedMessage> chars = m_Translator.Translate(event, window);
    std::vector<WPARAM> units;
    for (const TranslatedMessage& message : chars)
    {
        EXPECT_EQ(message.message, static_cast<UINT>(WM_CHAR));
        units.push_back(message.wParam);
    }
    EXPECT_EQ(units, (std::vector<WPARAM>{ 'a', 0xE9, 0xD83D, 0xDE00 }));
}

TEST_F(SDLEventsTest, MouseButtonsWheelAndTouchBecomeMouseMessages)
{
    HWND window = Make();
    SDL_Event event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.clicks = 1;
    event.button.x = 5;
    event.button.y = 6;
    std::vector<TranslatedMessage> out = m_Translator.Translate(event, window);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    // The flags describe the state after the event, so a press already includes its own button.
    EXPECT_EQ(out[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(GET_X_LPARAM(out[0].lParam), 5);
    EXPECT_EQ(GET_Y_LPARAM(out[0].lParam), 6);
    EXPECT_EQ(out[0].extraInfo, 0u);

    event.button.clicks = 2;
    // SDL marks mouse events it synthesises from touch with this id. The translator passes that on
    // as the signature in extraInfo, by which a window procedure can tell them from a real mouse,
    // whose extraInfo was 0 above.
    event.button.which = SDL_TOUCH_MOUSEID;
    out = m_Translator.Translate(event, window);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, static_cast<UINT>(WM_LBUTTONDBLCLK));
    EXPECT_EQ(out[0].extraInfo & SIGNATURE_MASK, MI_WP_SIGNATURE);

    event.type = SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_X2;
    event.button.which = 0;
    out = m_Translator.Translate(event, window);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, static_cast<UINT>(WM_XBUTTONUP));
    // Both X buttons share one message and the high word tells which it is. Only that half is
    // compared, since the low word holds the key and button flags.
    EXPECT_EQ(HIWORD(out[0].wParam), XBUTTON2);

    SDL_Event wheel = {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    wheel.wheel.x = 2;
    out = m_Translator.Translate(wheel, window);
    // One SDL wheel event can move on both axes, but Win32 has a message for each, so it splits in
    // two with the vertical one first.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].message, static_cast<UINT>(WM_MOUSEWHEEL));
    // HIWORD is unsigned: one notch down is stored as 0xFF88, which reads as -120 only after the
    // cast to a signed 16-bit value.
    EXPECT_EQ(static_cast<int16_t>(HIWORD(out[0].wParam)), -WHEEL_DELTA);
    EXPECT_EQ(out[1].message, static_cast<UINT>(WM_MOUSEHWHEEL));
    EXPECT_EQ(static_cast<int16_t>(HIWORD(out[1].wParam)), 2 * WHEEL_DELTA);
}

TEST_F(SDLEventsTest, WindowEventsBecomeActivationSizeAndClose)
{
    HWND window = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    std::vector<TranslatedMessage> out = m_Translator.Translate(Window(SDL_WINDOWEVENT_FOCUS_GAINED), window);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, static_cast<UINT>(WM_ACTIVATE));
    EXPECT_EQ(out[0].wParam, static_cast<WPARAM>(WA_ACTIVE));

    out = m_Translator.Translate(Window(SDL_WINDOWEVENT_MINIMIZED), window);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
    EXPECT_TRUE(IsIconic(window));
    // The window is already iconic, so a second event changes nothing and sends nothing.
    EXPECT_TRUE(m_Translator.Translate(Window(SDL_WINDOWEVENT_MINIMIZED), window).empty());
    out = m_Translator.Translate(Window(SDL_WINDOWEVENT_FOCUS_LOST), window);
    ASSERT_EQ(out.size(), 1u);
    // The high word of WM_ACTIVATE's wParam is nonzero for a minimised window. It is 1 here
    // because the focus is lost while the window is still iconic, so this step has to come before
    // the restore.
    EXPECT_EQ(out[0].wParam, MAKEWPARAM(WA_INACTIVE, 1));

    out = m_Translator.Translate(Window(SDL_WINDOWEVENT_RESTORED), window);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].wParam, static_cast<WPARAM>(SIZE_RESTORED));
    out = m_Translator.Translate(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 360), window);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].lParam, MAKELPARAM(640, 360));
    RECT client = {};
    // The size message was returned but never dispatched, so the new client size must have been
    // stored during translation.
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 360);

    out = m_Translator.Translate(Window(SDL_WINDOWEVENT_CLOSE), window);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, static_cast<UINT>(WM_CLOSE));
    // The backend was not told of changes that came from it.
    for (WindowChange change : m_Backend.ChangesOf(window))
        EXPECT_TRUE(change != kWindowMinimized && change != kWindowRestored && change != kWindowMoved);
}

// Real SDL windows on the dummy video driver: events pushed into SDL reach the window procedure
// through the message pump, and another thread's post wakes a GetMessage waiting in SDL.
TEST_F(SDLEventsTest, TheDummyDriverPumpDeliversSDLEventsAndCrossThreadPosts)
{
    // SDL picks its video driver during initialisation, so the variable has to be set before that
    // call.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The pump installs the backend that creates SDL windows, so it must be running before Make
    // for GetSDLWindow to find one.
    ASSERT_TRUE(StartSDLMessagePump(0));
    HWND window = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SDL_Window* sdlWindow = GetSDLWindow(window);
    ASSERT_NE(sdlWindow, nullptr);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdlWindow, &width, &height);
    RECT client = {};
    GetClientRect(window, &client);
    EXPECT_EQ(width, client.right);
    EXPECT_EQ(height, client.bottom);

    SDL_Event key = Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    // Through the queue, the window id is what ties the event to its layer window.
    key.key.windowID = SDL_GetWindowID(sdlWindow);
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    MSG msg = {};
    bool sawKey = false;
    // Creating and showing the window may have queued other messages, so the loop discards them
    // until the key turns up. It also ends when the queue is empty, and a lost key then fails the
    // check instead of hanging.
    while (!sawKey && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        sawKey = msg.message == WM_KEYDOWN && msg.wParam == VK_SPACE && msg.hwnd == window;
    EXPECT_TRUE(sawKey);

    std::thread poster([window] { PostMessageW(window, WM_USER, 9, 0); });
    bool sawPost = false;
    // GetMessageW blocks until something arrives, so this loop finishes only if the post from the
    // other thread wakes it. The comparison with 0 covers both WM_QUIT, which returns 0, and an
    // error, which returns -1.
    while (!sawPost && GetMessageW(&msg, nullptr, 0, 0) > 0)
    {
        DispatchMessageW(&msg);
        sawPost = msg.message == WM_USER && msg.wParam == 9;
    }
    poster.join();
    EXPECT_TRUE(sawPost);

    DestroyWindow(window);
    StopSDLMessagePump();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The thread's sleeps so far: each time it gave up the processor to wait.
long VoluntarySwitches()
{
    // RUSAGE_THREAD limits the count to the calling thread, so sleeps of other threads do not
    // disturb the comparison.
    struct rusage usage = {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// A wait for messages on a driver that cannot block for its events (the dummy and offscreen
// drivers, or any with joysticks open) sleeps between looks at SDL's queue instead of looking
// every millisecond, and another thread's post still ends it at once.
TEST_F(SDLEventsTest, AWaitForMessagesSleepsBetweenLooksAtSDLsQueue)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_TRUE(StartSDLMessagePump(0));
    HWND window = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    MSG msg = {};
    // Messages left over from creating the window would satisfy QS_ALLINPUT and end the timed wait
    // below at once.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);

    // Looking every millisecond sleeps some 300 times in 300 ms; every 10 ms, some 30 times.
    const long before = VoluntarySwitches();
    // With no handles to wait for, only a message or the time-out can end the call. The limit of
    // 100 sleeps lies well between the two rates, which leaves room for scheduling noise.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 300, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_LT(VoluntarySwitches() - before, 100);

    std::thread poster([window] {
        // The delay gives the main thread time to be asleep in its wait when the post arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        PostMessageW(window, WM_USER, 7, 0);
    });
    const auto start = std::chrono::steady_clock::now();
    // With zero handles, a message is reported as WAIT_OBJECT_0 + 0. The checks before the join
    // are EXPECT, not ASSERT: returning early would destroy a joinable thread, which terminates
    // the process.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 60000, QS_ALLINPUT), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "the post ends the wait, not its time-out";
    poster.join();
    bool sawPost = false;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        sawPost = sawPost || (msg.message == WM_USER && msg.wParam == 7);
    EXPECT_TRUE(sawPost);

    DestroyWindow(window);
    StopSDLMessagePump();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
} // namespace

namespace
{
TEST_F(SDLEventsTest, FingersBecomeTouchRecordsWithOnePrimary)
{
    HWND window = Make(WS_POPUP);
    SDL_Event finger = {};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 5;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    std::vector<DWORD> flags;
    std::vector<TOUCHINPUT> records;
    // ASSERT leaves only this lambda, not the test, so a failed step adds no record; the size
    // check after the four calls protects the indexing.
    auto take = [&](const SDL_Event& event) {
        const std::vector<TranslatedMessage> out = m_Translator.Translate(event, window);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].message, static_cast<UINT>(WM_TOUCH));
        EXPECT_EQ(LOWORD(out[0].wParam), 1);
        TOUCHINPUT input = {};
        HTOUCHINPUT handle = reinterpret_cast<HTOUCHINPUT>(out[0].lParam);
        ASSERT_TRUE(GetTouchInputInfo(handle, 1, &input, sizeof(input)));
        // The handle in lParam belongs to the receiver, so the record must be read before the
        // close. A second close has to fail, as the first one released it.
        EXPECT_TRUE(CloseTouchInputHandle(handle));
        EXPECT_FALSE(CloseTouchInputHandle(handle));
        records.push_back(input);
    };
    take(finger);
    finger.tfinger.fingerId = 6;
    take(finger);
    finger.type = SDL_FINGERUP;
    finger.tfinger.fingerId = 5;
    take(finger);
    // Finger 5 was primary and has lifted. Finger 6 stays down but does not inherit the role, so
    // its move carries no primary flag.
    finger.type = SDL_FINGERMOTION;
    finger.tfinger.fingerId = 6;
    take(finger);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].dwFlags, TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY);
    EXPECT_EQ(records[1].dwFlags, static_cast<DWORD>(TOUCHEVENTF_DOWN));
    EXPECT_EQ(records[2].dwFlags, TOUCHEVENTF_UP | TOUCHEVENTF_PRIMARY);
    EXPECT_EQ(records[3].dwFlags, static_cast<DWORD>(TOUCHEVENTF_MOVE));
    EXPECT_EQ(records[0].dwID, 5u);
    // A 400 x 300 popup at 10,20: the point at half the width and a quarter of the height.
    EXPECT_EQ(records[0].x, (10 + 200) * 100);
    // Touch records use screen coordinates in hundredths of a pixel: the y of 0.25 gives 75 of
    // 300, plus the origin 20, times 100, which is 9500.
    EXPECT_EQ(records[0].y, (20 + 75) * 100);
}
} // namespace

namespace
{
TEST_F(SDLEventsTest, EditingTextIsACompositionAndItsEndTheResult)
{
    HWND window = Make();
    SDL_Event edit = {};
    edit.type = SDL_TEXTEDITING;
    std::strcpy(edit.edit.text, "\xE3\x81\x8B");
    std::vector<UINT> messages;
    auto take = [&](const SDL_Event& event) {
        for (const TranslatedMessage& message : m_Translator.Translate(event, window))
            messages.push_back(message.message);
    };
    take(edit);
    HIMC context = ImmGetContext(window);
    ASSERT_NE(context, nullptr);
    char16_t text[8] = {};
    // Lengths are in bytes, not characters, and a null buffer only asks for the size. The three
    // UTF-8 bytes of U+304B are one UTF-16 unit, hence 2.
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0), 2);
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPSTR, text, sizeof(text)), 2);
    EXPECT_EQ(text[0], u'\u304B');
    std::strcpy(edit.edit.text, "\xE3\x81\x8B\xE3\x81\x84");
    take(edit);

    SDL_Event input = {};
    input.type = SDL_TEXTINPUT;
    std::strcpy(input.text.text, "\xE8\xA1\x8C\xE3\x81\x84");
    take(input);
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0), 0);
    // The committed text replaces the composition string instead of extending it: two UTF-16
    // units, 4 bytes, are now the result and the composition is empty.
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0), 4);
    // The first edit gives the start and a composition message, the second edit another one, and
    // the committed text the last one and the end. No WM_CHAR comes from the translator here.
    EXPECT_EQ(messages, (std::vector<UINT>{ WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
                                            WM_IME_ENDCOMPOSITION }));

    // Without a composition, typed text is characters again; a cancelled composition just ends.
    messages.clear();
    take(input);
    EXPECT_EQ(messages, (std::vector<UINT>{ WM_CHAR, WM_CHAR }));
    messages.clear();
    take(edit);
    edit.edit.text[0] = '\0';
    take(edit);
    // The emptied text adds only the end message; a further WM_IME_COMPOSITION would suggest there
    // was a result to read.
    EXPECT_EQ(messages, (std::vector<UINT>{ WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION }));
    ImmReleaseContext(window, context);

    // A null context with no flags detaches input from the window, and IACE_DEFAULT brings back
    // the default context, which must be the same handle as before.
    ASSERT_TRUE(ImmAssociateContextEx(window, nullptr, 0));
    EXPECT_EQ(ImmGetContext(window), nullptr);
    ASSERT_TRUE(ImmAssociateContextEx(window, nullptr, IACE_DEFAULT));
    EXPECT_EQ(ImmGetContext(window), context);
}
} // namespace
