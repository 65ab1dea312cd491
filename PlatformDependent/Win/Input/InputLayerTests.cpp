/*
 * Drives the input layer as a window procedure and a player loop would: the tests send messages,
 * run the per-frame calls and then look at the input manager, the touches and the GUI event queue.
 * The fixture starts input before each test and shuts it down afterwards, so each test begins with
 * a new input object. Mouse buttons and typed characters can be checked right after Send, while
 * the effect of touches on the mouse needs UpdateInput first.
 */
#include "PlatformDependent/Win/Input/InputLayer.h"

#include "External/Win32/Touch.h"
#include "PlatformDependent/Win/Input/TestFixtures/InputLayerTestSupport.h"
#include "PlatformDependent/Win/Input/WindowInputEvents.h"
#include "PlatformDependent/Win/Input/WindowsInput.h"

#include <cfloat>

namespace
{
class InputLayerFunctionsTest : public InputLayerTest
{
protected:
    void SetUp() override
    {
        InputLayerTest::SetUp();
        InitializeInput(window);
        ASSERT_TRUE(IsInputInitialized());
        ActivateInput();
    }
    void TearDown() override
    {
        // Does no harm after a test that has already shut input down, since ShutdownInput finds
        // both of its globals null.
        ShutdownInput();
        InputLayerTest::TearDown();
    }

    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam, bool* handledOut = nullptr)
    {
        // Starts false, so a true in handledOut was set by the layer itself.
        bool handled = false;
        const LRESULT result = InputProcessMessage(window, message, wParam, lParam, handled);
        if (handledOut != nullptr)
            *handledOut = handled;
        return result;
    }

    // One WM_TOUCH message of the contacts at client points (x, y).
    void Touches(std::vector<TOUCHINPUT> contacts)
    {
        // Turns client points into what Windows reports, hundredths of a screen pixel, for a
        // client area whose corner is at (100, 50). Client (10, 10) becomes (11000, 6000), which
        // the layer reads as screen pixel (110, 60). The vector is taken by value, so the caller's
        // contacts stay as they were.
        for (TOUCHINPUT& contact : contacts)
        {
            contact.x = (contact.x + 100) * 100;
            contact.y = (contact.y + 50) * 100;
        }
        Send(WM_TOUCH, contacts.size(), reinterpret_cast<LPARAM>(MakeTouchInputHandle(contacts)));
    }

    // The input frame's steps around the message dispatch.
    void Frame()
    {
        UpdateInput();
        manager->ClearPerFrameState();
        GetInputEventQueue().ClearEvents();
        EndInputFrame();
    }
};

TEST_F(InputLayerFunctionsTest, ASecondInitializationKeepsTheInputObject)
{
    WindowsInput* first = GetWindowsInput();
    InitializeInput(window);
    EXPECT_EQ(GetWindowsInput(), first);
    EXPECT_TRUE(IsMousePresent());
}

TEST_F(InputLayerFunctionsTest, TypedCharactersKeepSurrogatePairsAndDropControlUnits)
{
    // Tab (9) is filtered out, while backspace and return stay. 0xD83D and the first 0xDE00 form
    // one four-byte character, the second 0xDE00 has no partner and is dropped, and 0xE9 becomes
    // two bytes.
    for (WPARAM unit : { WPARAM('a'), WPARAM(9), WPARAM(8), WPARAM(13), WPARAM(0xD83D), WPARAM(0xDE00), WPARAM(0xDE00), WPARAM(0xE9) })
        Send(WM_CHAR, unit, 1);
    EXPECT_EQ(manager->GetInputString(), "a\b\r\xF0\x9F\x98\x80\xC3\xA9");
}

TEST_F(InputLayerFunctionsTest, MouseButtonsAreKeysAtOnceAndTheWheelIsLeftToRawInput)
{
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_TRUE(manager->GetKey(323));
    Send(WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(manager->GetKeyUp(323));
    manager->ClearPerFrameState();
    EXPECT_FALSE(manager->GetKey(323));
    // The second side button is button 4, so its key is 323 + 4 = 327. The value 7 below names
    // neither side button and must not reach the next key, 328.
    Send(WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON2), 0);
    EXPECT_TRUE(manager->GetKey(327));
    Send(WM_XBUTTONDOWN, MAKEWPARAM(0, 7), 0);
    EXPECT_FALSE(manager->GetKey(328));
    bool handled = false;
    EXPECT_EQ(Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0, &handled), 0);
    EXPECT_TRUE(handled);

    Send(WM_MOUSEMOVE, 0, MAKELPARAM(40, 20));
    // Input positions count y from the bottom: client row 20 becomes 299 - 20 = 279.
    EXPECT_EQ(manager->GetMousePosition(), Vector2f(40.0f, 279.0f));
}

TEST_F(InputLayerFunctionsTest, TouchContactsBecomeTouchesAndTheMouse)
{
    Touches({ TOUCHINPUT{ 10, 10, nullptr, 1, TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY, 0, 1000, 0, 0, 0 },
              TOUCHINPUT{ 30, 10, nullptr, 2, TOUCHEVENTF_DOWN, 0, 1000, 0, 0, 0 },
              TOUCHINPUT{ 50, 10, nullptr, 3, TOUCHEVENTF_DOWN, 0, 1000, 0, 0, 0 },
              TOUCHINPUT{ 70, 10, nullptr, 4, 0, 0, 1000, 0, 0, 0 } });     // no phase: ignored
    EXPECT_EQ(GetTouchCount(), 3);
    UpdateInput();
    EXPECT_TRUE(manager->GetKey(323));
    EXPECT_TRUE(manager->GetKey(324));
    EXPECT_TRUE(manager->GetKey(325));
    // 30 is the mean of the three contacts' x values 10, 30 and 50, and y is 299 - 10 = 289.
    EXPECT_EQ(manager->GetMousePosition(), Vector2f(30.0f, 289.0f));
    manager->ClearPerFrameState();
    GetInputEventQueue().ClearEvents();
    EndInputFrame();

    Touches({ TOUCHINPUT{ 50, 10, nullptr, 3, TOUCHEVENTF_UP, 0, 1100, 0, 0, 0 } });
    UpdateInput();
    EXPECT_TRUE(manager->GetKey(324));
    EXPECT_FALSE(manager->GetKey(325)) << "three fingers down, one lifted: mouse 2 is released";
    Frame();

    Touches({ TOUCHINPUT{ 10, 10, nullptr, 1, TOUCHEVENTF_UP, 0, 1200, 0, 0, 0 },
              TOUCHINPUT{ 30, 10, nullptr, 2, TOUCHEVENTF_UP, 0, 1200, 0, 0, 0 } });
    UpdateInput();
    EXPECT_FALSE(manager->GetKey(323));
    InputEventQueue& queue = GetInputEventQueue();
    // Collected before Frame(), which empties the queue. The second release of button 0 carries
    // FLT_MAX as its position, a point that lies over no control.
    std::vector<InputEvent> ups;
    for (int i = 0; i < queue.GetEventCount(); ++i)
    {
        if (queue.GetEvent(i).type == InputEvent::kMouseUp && queue.GetEvent(i).button == 0)
            ups.push_back(queue.GetEvent(i));
    }
    ASSERT_EQ(ups.size(), 2u);
    EXPECT_EQ(ups[1].mousePosition, Vector2f(FLT_MAX, FLT_MAX));
    Frame();
}

TEST_F(InputLayerFunctionsTest, WithoutMultiTouchOnlyThePrimaryContactCounts)
{
    SetMultiTouchEnabled(false);
    EXPECT_FALSE(IsMultiTouchEnabled());
    // Contact 2 comes first but is not primary, so it is passed over. Contact 1 is taken and ends
    // the loop, so contact 3 is not reached although it is marked primary too.
    Touches({ TOUCHINPUT{ 30, 10, nullptr, 2, TOUCHEVENTF_DOWN, 0, 1000, 0, 0, 0 },
              TOUCHINPUT{ 10, 10, nullptr, 1, TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY, 0, 1000, 0, 0, 0 },
              TOUCHINPUT{ 50, 10, nullptr, 3, TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY, 0, 1000, 0, 0, 0 } });
    ASSERT_EQ(GetTouchCount(), 1);
    Touch touch = {};
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_EQ(touch.pos, Vector2f(10.0f, 289.0f));
}

TEST_F(InputLayerFunctionsTest, ReturnQueuesItsKeyAndItsCharacterEvent)
{
    // The key event keeps code 13, while the character event turns the carriage return into a line
    // feed, 10. The 0x7F character queues nothing, which leaves two events.
    QueueWindowInputEvent(window, WM_KEYDOWN, VK_RETURN, 0);
    QueueWindowInputEvent(window, WM_CHAR, 13, 1);
    QueueWindowInputEvent(window, WM_CHAR, 0x7F, 1);
    InputEventQueue& queue = GetInputEventQueue();
    ASSERT_EQ(queue.GetEventCount(), 2);
    EXPECT_EQ(queue.GetEvent(0).keyCode, 13);
    EXPECT_EQ(queue.GetEvent(1).character, 10);
}

TEST_F(InputLayerFunctionsTest, PenAndTouchMouseMessagesOverTheViewAreDropped)
{
    // Both clicks lie at the same client point; only the first has the pen and touch signature,
    // with 0x80 added to show that extra low bits do not hide it. The plain right click is the one
    // dispatch counted.
    PostMessageWithExtraInfo(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20), MI_WP_SIGNATURE | 0x80);
    PostMessageWithExtraInfo(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20), 0);
    MSG msg = {};
    int dispatched = 0;
    // A window procedure must be a plain function pointer, so the lambda cannot capture; it
    // reaches the counter through the window's user data, which is set before any message is
    // dispatched.
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN)
            ++*reinterpret_cast<int*>(GetWindowLongPtrW(w, GWLP_USERDATA));
        return DefWindowProcW(w, m, wp, lp);
    }));
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&dispatched));
    while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE))
        DispatchPlayerMessage(msg);
    EXPECT_EQ(dispatched, 1);
}

TEST_F(InputLayerFunctionsTest, ClipboardTextAndErrorTexts)
{
    SetClipboardText("Tolva \xE2\x9C\x93");
    EXPECT_EQ(GetClipboardText(), "Tolva \xE2\x9C\x93");
    // The line break at the end comes from the system's own text.
    EXPECT_EQ(FormatWindowsError(5), "Operation has failed with error 0x5: Access is denied.\r\n");
}

TEST_F(InputLayerFunctionsTest, WithoutTheInputObjectQueriesAreEmpty)
{
    ShutdownInput();
    EXPECT_FALSE(IsInputInitialized());
    EXPECT_FALSE(IsMousePresent());
    EXPECT_EQ(GetTouchCount(), 0);
    // Starts with an entry to show that the list is cleared even though there is no object to fill
    // it.
    std::vector<TolvaStr> names = { "x" };
    GetJoystickNames(names);
    EXPECT_TRUE(names.empty());
    manager->SetKeyState(97, true);
    AttachInputToWindow(window);
    EXPECT_FALSE(manager->GetKeyDown(97)) << "the frame's state is cleared even without input";
}
} // namespace
