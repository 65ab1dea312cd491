#include "External/Win32/TestFixtures/RecordingWindow.h"

#include "External/Win32/Win32Errors.h"

#include <atomic>
#include <condition_variable>
#include <thread>

namespace
{
typedef RecordingWindowTest MessageQueueTest;

TEST_F(MessageQueueTest, PostedMessagesComeInOrderAndQuitComesLast)
{
    HWND window = Make();
    PostQuitMessage(3);
    for (WPARAM i = 0; i < 3; ++i)
        ASSERT_TRUE(PostMessageA(window, WM_USER, i, 0));

    MSG msg = {};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 0u);
    for (WPARAM i = 0; i < 3; ++i)
    {
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
        EXPECT_EQ(msg.hwnd, window);
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
        EXPECT_EQ(msg.wParam, i);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(ReceivedOf(WM_USER).size(), 3u);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, FiltersPickMessagesByWindowAndRange)
{
    HWND first = Make();
    HWND second = Make();
    PostMessageW(first, WM_USER, 1, 0);
    PostMessageW(second, WM_USER + 1, 2, 0);
    PostMessageW(nullptr, WM_APP, 3, 0);
    MSG msg = {};
    ASSERT_TRUE(PeekMessageW(&msg, second, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(static_cast<intptr_t>(-1)), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
}

TEST_F(MessageQueueTest, ExtraInformationTravelsWithItsMessage)
{
    HWND window = Make();
    PostMessageWithExtraInfo(window, WM_LBUTTONDOWN, 0, 0, MI_WP_SIGNATURE | 0x80);
    PostMessageW(window, WM_LBUTTONUP, 0, 0);
    MSG msg = {};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetMessageExtraInfo() & SIGNATURE_MASK, MI_WP_SIGNATURE);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetMessageExtraInfo(), 0u);
}

TEST_F(MessageQueueTest, AVisibleWindowIsPaintedOnceWhenNothingElseWaits)
{
    HWND window = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    PostMessageW(window, WM_USER, 0, 0);
    MSG msg = {};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    DispatchMessageW(&msg);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, APostFromAnotherThreadWakesAWaitingGetMessage)
{
    HWND window = Make();
    std::thread poster([window] { PostMessageW(window, WM_USER, 42, 0); });
    MSG msg = {};
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.wParam, 42u);
    poster.join();
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
    PostMessageW(window, WM_USER, 0, 0);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT), static_cast<DWORD>(WAIT_OBJECT_0));
}

TEST_F(MessageQueueTest, MessagesSentFromAnotherThreadRunOnTheWindowsThread)
{
    HWND window = Make();
    s_Answer = [](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        return message == WM_USER ? static_cast<LRESULT>(wParam * 2) : 0;
    };
    std::atomic<bool> done{ false };
    ULONG_PTR answer = 0;
    LRESULT sent = 0;
    std::thread sender([&] {
        sent = SendMessageTimeoutA(window, WM_USER, 21, 0, SMTO_ABORTIFHUNG, 60000, &answer);
        done = true;
    });
    MSG msg = {};
    while (!done)
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT), PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
    sender.join();
    EXPECT_NE(sent, 0);
    EXPECT_EQ(answer, 42u);
}

TEST_F(MessageQueueTest, ASendToAThreadThatDoesNotPumpTimesOut)
{
    HWND window = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    bool made = false;
    bool finished = false;
    std::thread owner([&] {
        HWND own = CreateWindowExW(0, u"RecordingWindow", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        std::unique_lock<std::mutex> lock(mutex);
        window = own;
        made = true;
        changed.notify_all();
        changed.wait(lock, [&] { return finished; });
        lock.unlock();
        DestroyWindow(own);
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return made; });
    }
    ULONG_PTR answer = 7;
    EXPECT_EQ(SendMessageTimeoutA(window, WM_USER, 0, 0, SMTO_ABORTIFHUNG, 200, &answer), 0);
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_EQ(answer, 7u);
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        changed.notify_all();
    }
    owner.join();
    EXPECT_TRUE(ReceivedOf(WM_USER).empty());
}

TEST_F(MessageQueueTest, RegisteredMessagesAreSharedByName)
{
    const UINT first = RegisterWindowMessageA("TolvaTestIdentityMessage");
    EXPECT_GE(first, 0xC000u);
    EXPECT_LE(first, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessageA("tolvatestidentitymessage"), first);
    EXPECT_EQ(RegisterWindowMessageW(u"TolvaTestIdentityMessage"), first);
    EXPECT_NE(RegisterWindowMessageA("TolvaTestOtherMessage"), first);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

TEST_F(MessageQueueTest, CloseDestroysThroughTheDefaultHandling)
{
    HWND window = Make();
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    MSG msg = {};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(ReceivedOf(WM_CLOSE).size(), 1u);
    EXPECT_FALSE(PostMessageW(window, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}
} // namespace
