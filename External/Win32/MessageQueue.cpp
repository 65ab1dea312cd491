/*
 * Gives each thread a message queue and moves messages through it in two ways. Posted messages
 * wait in order until Get or Peek takes them; sent ones are run by the receiving thread inside
 * TakeMessage or while it waits in Send, and the sender blocks for the result. Get, Peek and
 * MsgWaitForMultipleObjects first let the thread's pump, if it has one, bring in outside events.
 * Queues are found by thread ID under one global mutex, then guarded by their own. No mutex here
 * is held while a window procedure or a pump callback runs, since both may call back in.
 */
#include "External/Win32/MessageQueue.h"

#include "External/Win32/Touch.h"
#include "External/Win32/Win32Errors.h"
#include "External/Win32/Win32Text.h"
#include "External/Win32/Window.h"
#include "External/Win32/WindowInternal.h"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>

namespace
{
// Held by shared_ptr on both sides: a sender that gives up may leave while the receiver still runs
// the procedure and writes result. mutex guards result and done.
struct SentMessage
{
    HWND                    window;
    UINT                    message;
    WPARAM                  wParam;
    LPARAM                  lParam;
    LRESULT                 result = 0;
    bool                    done = false;
    std::mutex              mutex;
    std::condition_variable finished;
};

struct PostedMessage
{
    MSG         msg;
    ULONG_PTR   extraInfo;
};

// mutex guards the other fields. WM_QUIT is a flag and not an entry in posted, so even messages
// posted after the quit are handed out before it.
struct ThreadQueue
{
    std::mutex                                  mutex;
    std::condition_variable                     arrived;
    std::deque<PostedMessage>                   posted;
    std::deque<std::shared_ptr<SentMessage>>    sent;
    bool                                        quit = false;
    int                                         quitCode = 0;
};

struct Queues
{
    std::mutex                                          mutex;
    std::map<DWORD, std::shared_ptr<ThreadQueue>>       byThread;
    std::map<std::u16string, UINT>                      registeredMessages;
    // Registered messages have the numbers 0xC000 to 0xFFFF; 0 here means they are used up.
    UINT                                                nextMessage = 0xC000;
    MessagePump                                         pump = {};
};

Queues& GetQueues()
{
    static Queues* queues = new Queues();
    return *queues;
}

// Belongs to the message this thread looked at last; TakeMessage sets it whether or not the
// message is removed.
thread_local ULONG_PTR tExtraInfo = 0;

std::shared_ptr<ThreadQueue> QueueOf(DWORD thread)
{
    Queues& queues = GetQueues();
    std::lock_guard<std::mutex> lock(queues.mutex);
    // Made on first use by either side, so a message posted before the target thread has looked at
    // its queue is kept for it.
    std::shared_ptr<ThreadQueue>& queue = queues.byThread[thread];
    if (!queue)
        queue = std::make_shared<ThreadQueue>();
    return queue;
}

MessagePump PumpFor(DWORD thread)
{
    Queues& queues = GetQueues();
    std::lock_guard<std::mutex> lock(queues.mutex);
    // A copy, so that the callbacks run after the mutex is released. Threads other than the pump's
    // get an empty one.
    return queues.pump.thread == thread ? queues.pump : MessagePump{};
}

DWORD NowMilliseconds()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Keeps the low 32 bits, so it wraps to 0 after about 49.7 days; compare times by their
    // difference.
    return static_cast<DWORD>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// A thread with a pump sleeps in pump.wait and not on arrived, so both are signalled. The pump
// needs no wake from its own thread, which is not asleep.
void Wake(DWORD thread, ThreadQueue& queue)
{
    queue.arrived.notify_all();
    const MessagePump pump = PumpFor(thread);
    if (pump.wake != nullptr && thread != GetCurrentThreadId())
        pump.wake();
}

bool Post(DWORD thread, const MSG& msg, ULONG_PTR extraInfo)
{
    std::shared_ptr<ThreadQueue> queue = QueueOf(thread);
    {
        std::lock_guard<std::mutex> lock(queue->mutex);
        queue->posted.push_back({ msg, extraInfo });
    }
    Wake(thread, *queue);
    return true;
}

bool Matches(const MSG& msg, HWND window, UINT min, UINT max)
{
    if (min != 0 || max != 0)
    {
        if (msg.message < min || msg.message > max)
            return false;
    }
    if (window == reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
        return msg.hwnd == nullptr;
    return window == nullptr || msg.hwnd == window || IsWindowOrChild(msg.hwnd, window);
}

LRESULT CallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = GetWindowProc(window);
    return proc != nullptr ? proc(window, message, wParam, lParam) : 0;
}

// Handles every message sent to this thread's windows; returns whether there was one.
bool HandleSent(ThreadQueue& queue)
{
    bool any = false;
    for (;;)
    {
        std::shared_ptr<SentMessage> sent;
        {
            // One message is taken per lock and run without it: the procedure may post, send or
            // look at this same queue, which would deadlock on a held mutex.
            std::lock_guard<std::mutex> lock(queue.mutex);
            if (queue.sent.empty())
                return any;
            sent = queue.sent.front();
            queue.sent.pop_front();
        }
        any = true;
        const LRESULT result = CallProc(sent->window, sent->message, sent->wParam, sent->lParam);
        std::lock_guard<std::mutex> lock(sent->mutex);
        sent->result = result;
        sent->done = true;
        sent->finished.notify_all();
    }
}

// One look at the queue: 1 a message taken, 0 nothing, -1 WM_QUIT taken.
int TakeMessage(ThreadQueue& queue, MSG* msg, HWND window, UINT min, UINT max, bool remove)
{
    // Sent messages go ahead of everything and are run here, not returned.
    HandleSent(queue);
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it)
        {
            if (Matches(it->msg, window, min, max))
            {
                *msg = it->msg;
                tExtraInfo = it->extraInfo;
                if (remove)
                    queue.posted.erase(it);
                return 1;
            }
        }
        // Reached only when no posted message matched, so work queued before the quit is still
        // handed out. A filter must span WM_QUIT to see it.
        if (queue.quit && (min == 0 && max == 0 ? true : (WM_QUIT >= min && WM_QUIT <= max)))
        {
            *msg = MSG{ nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, NowMilliseconds(), {} };
            tExtraInfo = 0;
            if (remove)
                queue.quit = false;
            return -1;
        }
    }
    if ((min == 0 && max == 0) || (WM_PAINT >= min && WM_PAINT <= max))
    {
        // Paint messages are not queued: one is made up at each look while FindWindowToPaint names
        // a window, so it comes last, and remove has no bearing on it.
        if (HWND paint = FindWindowToPaint(GetCurrentThreadId(), window == reinterpret_cast<HWND>(static_cast<intptr_t>(-1)) ? nullptr : window))
        {
            *msg = MSG{ paint, WM_PAINT, 0, 0, NowMilliseconds(), {} };
            tExtraInfo = 0;
            return 1;
        }
    }
    return 0;
}

BOOL Peek(MSG* msg, HWND window, UINT min, UINT max, UINT remove)
{
    if (msg == nullptr)
        return FALSE;
    const DWORD thread = GetCurrentThreadId();
    const MessagePump pump = PumpFor(thread);
    if (pump.poll != nullptr)
        pump.poll();
    std::shared_ptr<ThreadQueue> queue = QueueOf(thread);
    // WM_QUIT, -1, counts as a message here; Get turns it into FALSE to end the caller's loop.
    return TakeMessage(*queue, msg, window, min, max, (remove & PM_REMOVE) != 0) != 0;
}

BOOL Get(MSG* msg, HWND window, UINT min, UINT max)
{
    if (msg == nullptr)
        return -1;
    if (window != nullptr && window != reinterpret_cast<HWND>(static_cast<intptr_t>(-1)) && !IsWindow(window))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    const DWORD thread = GetCurrentThreadId();
    std::shared_ptr<ThreadQueue> queue = QueueOf(thread);
    for (;;)
    {
        const MessagePump pump = PumpFor(thread);
        if (pump.poll != nullptr)
            pump.poll();
        const int taken = TakeMessage(*queue, msg, window, min, max, true);
        if (taken != 0)
            return taken > 0 ? TRUE : FALSE;
        if (pump.wait != nullptr)
        {
            pump.wait(100);
            continue;
        }
        std::unique_lock<std::mutex> lock(queue->mutex);
        // The condition does not cover a window that needs painting, so the wait is cut to 100 ms
        // and the next round looks for one.
        queue->arrived.wait_for(lock, std::chrono::milliseconds(100),
                                [&queue] { return !queue->posted.empty() || !queue->sent.empty() || queue->quit; });
    }
}

// A negative timeoutMs waits without limit. completed tells a real answer of 0 from a failure.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int timeoutMs, bool& completed)
{
    completed = false;
    const DWORD thread = GetWindowThread(window);
    if (thread == 0)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (thread == GetCurrentThreadId())
    {
        completed = true;
        return CallProc(window, message, wParam, lParam);
    }
    std::shared_ptr<SentMessage> sent = std::make_shared<SentMessage>();
    sent->window = window;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    std::shared_ptr<ThreadQueue> target = QueueOf(thread);
    {
        std::lock_guard<std::mutex> lock(target->mutex);
        target->sent.push_back(sent);
    }
    Wake(thread, *target);

    // While waiting, answer what is sent to this thread so that two threads sending to each
    // other do not wait forever.
    std::shared_ptr<ThreadQueue> own = QueueOf(GetCurrentThreadId());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;)
    {
        HandleSent(*own);
        std::unique_lock<std::mutex> lock(sent->mutex);
        // Slices of 10 ms, so the loop gets back to HandleSent and the window check; a timeout of
        // 0 still waits up to one slice.
        if (sent->finished.wait_for(lock, std::chrono::milliseconds(10), [&sent] { return sent->done; }))
        {
            completed = true;
            return sent->result;
        }
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline)
            break;
        if (!IsWindow(window))
            break;
    }
    {
        // Takes the message back if the receiver has not started it. If it has, the entry is gone
        // and the procedure runs to its end, its result unread.
        std::lock_guard<std::mutex> lock(target->mutex);
        for (auto it = target->sent.begin(); it != target->sent.end(); ++it)
        {
            if (*it == sent)
            {
                target->sent.erase(it);
                break;
            }
        }
    }
    // Also set when the window went away during the wait.
    SetLastError(ERROR_TIMEOUT);
    return 0;
}

std::u16string FoldMessageName(const std::u16string& name)
{
    std::u16string folded = name;
    for (char16_t& c : folded)
    {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    }
    return folded;
}
} // namespace

DWORD GetCurrentThreadId()
{
    static thread_local DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
    return id;
}

void SetMessagePump(const MessagePump* pump)
{
    Queues& queues = GetQueues();
    std::lock_guard<std::mutex> lock(queues.mutex);
    queues.pump = pump != nullptr ? *pump : MessagePump{};
}

BOOL PostMessageWithExtraInfo(HWND window, UINT message, WPARAM wParam, LPARAM lParam, ULONG_PTR extraInfo)
{
    DWORD thread = GetCurrentThreadId();
    if (window != nullptr)
    {
        thread = GetWindowThread(window);
        if (thread == 0)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
    }
    // Time and cursor are those of posting, not of taking.
    POINT cursor = {};
    GetCursorPos(&cursor);
    return Post(thread, MSG{ window, message, wParam, lParam, NowMilliseconds(), cursor }, extraInfo);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessageWithExtraInfo(window, message, wParam, lParam, 0);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessageWithExtraInfo(window, message, wParam, lParam, 0);
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (threadId == 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Post(threadId, MSG{ nullptr, message, wParam, lParam, NowMilliseconds(), {} }, 0);
}

void PostQuitMessage(int exitCode)
{
    std::shared_ptr<ThreadQueue> queue = QueueOf(GetCurrentThreadId());
    // No wake is needed: the queue is the calling thread's own. A second call before the quit is
    // taken replaces the code.
    std::lock_guard<std::mutex> lock(queue->mutex);
    queue->quit = true;
    queue->quitCode = exitCode;
}

BOOL GetMessageW(MSG* msg, HWND window, UINT min, UINT max)
{
    return Get(msg, window, min, max);
}

BOOL GetMessageA(MSG* msg, HWND window, UINT min, UINT max)
{
    return Get(msg, window, min, max);
}

BOOL PeekMessageW(MSG* msg, HWND window, UINT min, UINT max, UINT remove)
{
    return Peek(msg, window, min, max, remove);
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT min, UINT max, UINT remove)
{
    return Peek(msg, window, min, max, remove);
}

BOOL TranslateMessage(const MSG* msg)
{
    return msg != nullptr && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_SYSKEYDOWN ||
                              msg->message == WM_SYSKEYUP);
}

LRESULT DispatchMessageW(const MSG* msg)
{
    // Messages posted to a thread have no window and go nowhere here; the message loop has to
    // handle them itself.
    if (msg == nullptr || msg->hwnd == nullptr)
        return 0;
    return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DispatchMessageA(const MSG* msg)
{
    return DispatchMessageW(msg);
}

ULONG_PTR GetMessageExtraInfo()
{
    return tExtraInfo;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool completed = false;
    return Send(window, message, wParam, lParam, -1, completed);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageW(window, message, wParam, lParam);
}

LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT timeout, ULONG_PTR* result)
{
    bool completed = false;
    // A timeout above 0x7FFFFFFF turns negative in the cast, so INFINITE, 0xFFFFFFFF, becomes -1
    // and waits without limit.
    const LRESULT answer = Send(window, message, wParam, lParam, static_cast<int>(timeout), completed);
    // Left untouched on failure; the return value, not *result, says whether the procedure
    // answered.
    if (completed && result != nullptr)
        *result = static_cast<ULONG_PTR>(answer);
    return completed ? 1 : 0;
}

LRESULT SendMessageTimeoutA(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout, ULONG_PTR* result)
{
    return SendMessageTimeoutW(window, message, wParam, lParam, flags, timeout, result);
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
        case WM_NCCREATE:
            return TRUE;
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_PAINT:
            // Without this the window would still need painting and TakeMessage would give
            // WM_PAINT again and again.
            ValidateRect(window, nullptr);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_TOUCH:
            CloseTouchInputHandle(reinterpret_cast<HTOUCHINPUT>(lParam));
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits are the system's own, so 0xF062 is read as 0xF060, SC_CLOSE.
            switch (wParam & 0xFFF0)
            {
                // Posted, not acted on here, so WM_CLOSE passes through the window's procedure,
                // which can refuse it.
                case SC_CLOSE: PostMessageW(window, WM_CLOSE, 0, 0); break;
                case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
                case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); break;
                case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
                default: break;
            }
            return 0;
        default:
            return 0;
    }
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

UINT RegisterWindowMessageW(LPCWSTR name)
{
    if (name == nullptr || name[0] == u'\0')
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Queues& queues = GetQueues();
    std::lock_guard<std::mutex> lock(queues.mutex);
    // Names that differ only in the case of A to Z share a number.
    const std::u16string folded = FoldMessageName(name);
    auto found = queues.registeredMessages.find(folded);
    if (found != queues.registeredMessages.end())
        return found->second;
    if (queues.nextMessage == 0)
        return 0;
    const UINT number = queues.nextMessage;
    // After 0xFFFF comes 0, not 0x10000: new names then get 0, while those registered before are
    // still found above.
    queues.nextMessage = number == 0xFFFF ? 0 : number + 1;
    queues.registeredMessages[folded] = number;
    return number;
}

UINT RegisterWindowMessageA(LPCSTR name)
{
    return RegisterWindowMessageW(Utf8ToWideString(name).c_str());
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD timeout, DWORD)
{
    if (count != 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    const DWORD thread = GetCurrentThreadId();
    std::shared_ptr<ThreadQueue> queue = QueueOf(thread);
    // Reads the queue without locking, so the caller holds its mutex; wait_for holds it too when
    // it calls this.
    const auto ready = [&queue] { return !queue->posted.empty() || !queue->sent.empty() || queue->quit; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout == INFINITE ? 0 : timeout);
    for (;;)
    {
        const MessagePump pump = PumpFor(thread);
        if (pump.poll != nullptr)
            pump.poll();
        {
            std::lock_guard<std::mutex> lock(queue->mutex);
            if (ready())
                return WAIT_OBJECT_0;
        }
        if (FindWindowToPaint(thread, nullptr) != nullptr)
            return WAIT_OBJECT_0;
        const auto now = std::chrono::steady_clock::now();
        // Comes after the look, so a timeout of 0 still reports a message that is waiting.
        if (timeout != INFINITE && now >= deadline)
            return WAIT_TIMEOUT;
        // The cast drops fractions: with 0.4 ms left it gives 0, and the added 1 keeps the loop
        // from spinning on empty waits.
        const int slice = timeout == INFINITE ? 100 : static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1;
        if (pump.wait != nullptr)
        {
            pump.wait(slice);
            continue;
        }
        std::unique_lock<std::mutex> lock(queue->mutex);
        queue->arrived.wait_for(lock, std::chrono::milliseconds(slice), ready);
    }
}
