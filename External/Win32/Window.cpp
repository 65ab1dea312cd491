/*
 * Keeps the windows, window classes, focus, cursor and key state behind the Win32 calls in one
 * process-wide table guarded by one mutex. A window handle is the address of its record and counts
 * as valid while it is in the table's live set. Calls that change a record do so under the lock
 * and release it before they notify the backend or send messages, because both may call back into
 * functions that take the same mutex. Changes that start in the backend come in through
 * SetWindowStateFromBackend, which does not notify it again.
 */
#include "External/Win32/WindowInternal.h"

#include "External/Win32/MessageQueue.h"
#include "External/Win32/Win32Errors.h"
#include "External/Win32/Win32Text.h"
#include "External/Win32/WindowBackend.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <unordered_set>

namespace
{
// A class is found by atom or by foldedName; windows counts its existing windows and blocks
// UnregisterClassW until it is 0.
struct WindowClass
{
    ATOM            atom;
    std::u16string  foldedName;
    WNDCLASSEXW     info;
    int             windows;
};

const int kFrameSize = 8;       // WS_THICKFRAME border
const int kThinFrameSize = 3;   // WS_BORDER or WS_DLGFRAME border
const int kCaptionHeight = 23;  // WS_CAPTION

// The fields are read and written with mutex held. live tells whether a handle is valid and order
// gives the sequence for walks; both must hold the same windows, so that a handle found in order
// can be dereferenced.
struct WindowTable
{
    std::mutex                      mutex;
    std::unordered_set<HWND>        live;
    std::vector<HWND>               order;      // creation order
    std::vector<WindowClass>        classes;
    ATOM                            nextAtom = 0xC000;
    HWND                            foreground = nullptr;
    HWND                            focus = nullptr;
    RECT                            screen = { 0, 0, 1920, 1080 };
    POINT                           cursor = { 0, 0 };
    std::map<int, bool>             keys;
    std::map<int, bool>             toggled;
};

WindowTable& Table()
{
    // Allocated once and never deleted, so the table still works for code that runs during static
    // destruction.
    static WindowTable* table = new WindowTable();
    return *table;
}

// Atomic, so NotifyBackend can read it before it takes the mutex.
std::atomic<WindowBackend*> gBackend{ nullptr };
// Never in live, so FindWindowLocked rejects its handle; GetWindowRect and GetClientRect test for
// its address first.
Win32Window gDesktop;

// Lower-cases ASCII letters only: "Edit" and "EDIT" name the same class, while accented letters
// must match exactly.
std::u16string FoldName(LPCWSTR name)
{
    std::u16string folded = name != nullptr ? name : u"";
    for (char16_t& c : folded)
    {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    }
    return folded;
}

// Win32 lets a class be named by its atom in place of a string pointer. Such a small value must
// not be read as an address, so callers test this before using the name as text. Null counts as
// atom 0.
bool IsAtom(LPCWSTR name)
{
    return reinterpret_cast<uintptr_t>(name) <= 0xFFFF;
}

// Needs the mutex held. The result points into the classes vector and is valid only until a class
// is added or removed.
WindowClass* FindClassLocked(LPCWSTR name)
{
    WindowTable& table = Table();
    for (WindowClass& windowClass : table.classes)
    {
        if (IsAtom(name) ? windowClass.atom == reinterpret_cast<uintptr_t>(name) : windowClass.foldedName == FoldName(name))
            return &windowClass;
    }
    return nullptr;
}

// Gives the frame width at the left, right and bottom, and the height above the client area.
// WS_CAPTION has more than one bit, so it is compared whole. A resizable window with a caption has
// side 8 and top 8 + 23 = 31; one with only WS_BORDER has 3 and 3.
void FrameSize(DWORD style, int& side, int& top)
{
    side = (style & WS_THICKFRAME) != 0 ? kFrameSize : ((style & (WS_BORDER | WS_DLGFRAME)) != 0 ? kThinFrameSize : 0);
    top = side + ((style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0);
}

// Reports the client size, not the outer size. Must run without the mutex, since GetClientRect
// takes it.
void SendSize(HWND window, WPARAM kind)
{
    RECT client = {};
    GetClientRect(window, &client);
    SendMessageW(window, WM_SIZE, kind, MAKELPARAM(client.right, client.bottom));
}

// Sends the destruction messages to a window and its WS_CHILD descendants without freeing
// anything. With one child the order is WM_DESTROY to the parent, WM_DESTROY and WM_NCDESTROY to
// the child, then WM_NCDESTROY to the parent, and destroyed lists the child first.
void DestroyTree(HWND window, std::vector<HWND>& destroyed)
{
    SendMessageW(window, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        // Children are gathered after WM_DESTROY, so those its handler already destroyed are left
        // out. The lock ends before the recursion, which sends messages.
        std::lock_guard<std::mutex> lock(WindowsMutex());
        for (HWND candidate : Table().order)
        {
            Win32Window* record = FindWindowLocked(candidate);
            if (record != nullptr && record->parent == window && (record->style & WS_CHILD) != 0)
                children.push_back(candidate);
        }
    }
    for (HWND child : children)
        DestroyTree(child, destroyed);
    SendMessageW(window, WM_NCDESTROY, 0, 0);
    destroyed.push_back(window);
}
} // namespace

// Functions ending in Locked expect the caller to hold this mutex. It is not recursive, so code
// that holds it must not call functions that lock it, such as IsWindow or GetClientRect.
std::mutex& WindowsMutex()
{
    return Table().mutex;
}

// Looks the address up without dereferencing it, so null and handles of destroyed windows may be
// passed in.
Win32Window* FindWindowLocked(HWND window)
{
    WindowTable& table = Table();
    return table.live.count(window) != 0 ? window : nullptr;
}

// The window's record, or null with the invalid-handle error set for the caller's GetLastError.
static Win32Window* FindWindowOrSetErrorLocked(HWND window)
{
    Win32Window* record = FindWindowLocked(window);
    if (record == nullptr)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return record;
}

DWORD GetWindowThread(HWND window)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    Win32Window* record = FindWindowLocked(window);
    return record != nullptr ? record->thread : 0;
}

WNDPROC GetWindowProc(HWND window)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    Win32Window* record = FindWindowLocked(window);
    return record != nullptr ? record->proc : nullptr;
}

// Walks the parent chain up from candidate, which itself counts as a match. WS_CHILD is not
// checked, so a popup created with filter as its parent matches too. Each parent is looked up
// again because a popup can outlive it.
bool IsWindowOrChild(HWND candidate, HWND filter)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    for (Win32Window* record = FindWindowLocked(candidate); record != nullptr; record = FindWindowLocked(record->parent))
    {
        if (record == filter)
            return true;
    }
    return false;
}

// Returns the earliest created match; a null filter accepts any window of the thread. needsPaint
// stays set, so the same window is found again until something clears it, as ValidateRect does.
HWND FindWindowToPaint(DWORD thread, HWND filter)
{
    std::vector<HWND> candidates;
    {
        std::lock_guard<std::mutex> lock(WindowsMutex());
        for (HWND window : Table().order)
        {
            Win32Window* record = FindWindowLocked(window);
            if (record != nullptr && record->thread == thread && record->needsPaint && (record->style & WS_VISIBLE) != 0)
                candidates.push_back(window);
        }
    }
    // Filtered after the lock is released, since IsWindowOrChild locks the mutex itself.
    for (HWND window : candidates)
    {
        if (filter == nullptr || IsWindowOrChild(window, filter))
            return window;
    }
    return nullptr;
}

// Newest first, hidden windows included. The result is a snapshot, so a handle in it can be
// destroyed before the caller gets to it.
std::vector<HWND> GetTopLevelWindows()
{
    std::vector<HWND> windows;
    std::lock_guard<std::mutex> lock(WindowsMutex());
    for (auto it = Table().order.rbegin(); it != Table().order.rend(); ++it)
    {
        // Entries of order can be dereferenced directly: DestroyWindow takes a window out of live
        // and order in one locked section before deleting it.
        if (((*it)->style & WS_CHILD) == 0)
            windows.push_back(*it);
    }
    return windows;
}

std::vector<HWND> GetChildWindows(HWND parent)
{
    std::vector<HWND> children;
    std::lock_guard<std::mutex> lock(WindowsMutex());
    for (HWND window : Table().order)
    {
        if ((window->style & WS_CHILD) != 0 && window->parent == parent)
            children.push_back(window);
    }
    return children;
}

// Tells the backend about windows without WS_CHILD. For a handle that is no longer live, only
// kWindowDestroyed is passed on.
void NotifyBackend(HWND window, int change)
{
    WindowBackend* backend = gBackend.load();
    if (backend == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(WindowsMutex());
        Win32Window* record = FindWindowLocked(window);
        if (record == nullptr && change != kWindowDestroyed)
            return;
        if (record != nullptr && (record->style & WS_CHILD) != 0)
            return;
    }
    // Called with the mutex released, so that the backend can use functions such as
    // SetWindowBackendData from here.
    backend->WindowChanged(window, static_cast<WindowChange>(change));
}

void SetWindowBackend(WindowBackend* backend)
{
    gBackend.store(backend);
}

WindowBackend* GetWindowBackend()
{
    return gBackend.load();
}

// Returns the new class's atom, or 0 on failure. Names that differ only in ASCII case collide,
// whichever instance registers them.
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass)
{
    if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->cbWndExtra < 0 || windowClass->cbWndExtra > 40)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> lock(WindowsMutex());
    if (FindClassLocked(windowClass->lpszClassName) != nullptr)
    {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    WindowTable& table = Table();
    WindowClass entry = { table.nextAtom++, FoldName(windowClass->lpszClassName), *windowClass, 0 };
    // The caller's string may not outlive this call; foldedName is the copy that lookups use.
    entry.info.lpszClassName = nullptr;
    table.classes.push_back(entry);
    return entry.atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    WindowClass* windowClass = FindClassLocked(className);
    if (windowClass == nullptr)
    {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (windowClass->windows != 0)
    {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    std::vector<WindowClass>& classes = Table().classes;
    // Subtracting the vector's start turns the pointer into the index that erase needs.
    classes.erase(classes.begin() + (windowClass - classes.data()));
    return TRUE;
}

// Puts the record in the table, tells the backend, sends WM_NCCREATE and WM_CREATE, then shows the
// window if asked. It is live before its procedure runs, so handlers can already use the handle. A
// zero answer to WM_NCCREATE or -1 to WM_CREATE destroys it and gives null.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    HWND window = nullptr;
    {
        std::lock_guard<std::mutex> lock(WindowsMutex());
        WindowClass* windowClass = FindClassLocked(className);
        if (windowClass == nullptr)
        {
            SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
            return nullptr;
        }
        if (parent != nullptr && FindWindowLocked(parent) == nullptr)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        window = new Win32Window();
        window->classAtom = windowClass->atom;
        window->classStyle = windowClass->info.style;
        window->proc = windowClass->info.lpfnWndProc;
        window->instance = instance;
        // WS_VISIBLE is held back so that ShowWindow at the end sees a hidden window become
        // visible and reports kWindowShown.
        window->style = style & ~WS_VISIBLE;
        window->exStyle = exStyle;
        window->extraBytes.assign(static_cast<size_t>(windowClass->info.cbWndExtra), 0);
        window->text = windowName != nullptr ? windowName : u"";
        // CW_USEDEFAULT in x also replaces y, and in width also replaces height.
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (width == CW_USEDEFAULT)
        {
            width = 640;
            height = 480;
        }
        window->rect = { x, y, x + width, y + height };
        window->normalRect = window->rect;
        window->parent = parent;
        // For child windows Win32 passes the control id in the menu argument.
        window->id = (style & WS_CHILD) != 0 ? reinterpret_cast<LONG_PTR>(menu) : 0;
        window->thread = GetCurrentThreadId();
        ++windowClass->windows;
        Table().live.insert(window);
        Table().order.push_back(window);
    }

    // Carries the position and size after defaults were applied, but the style as the caller
    // passed it, WS_VISIBLE included. A class given by atom has no name pointer to hand on.
    CREATESTRUCTW create = { param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                             IsAtom(className) ? nullptr : className, exStyle };
    NotifyBackend(window, kWindowCreated);
    if (!SendMessageW(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
        SendMessageW(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1)
    {
        DestroyWindow(window);
        return nullptr;
    }
    if ((style & WS_VISIBLE) != 0)
        ShowWindow(window, (style & WS_MINIMIZE) != 0 ? SW_SHOWMINIMIZED : ((style & WS_MAXIMIZE) != 0 ? SW_MAXIMIZE : SW_SHOW));
    return window;
}

// Works in two passes: DestroyTree sends the messages, then each window is reported, taken out of
// the table and deleted, children before parents. Popups that merely have the window as parent
// stay alive.
BOOL DestroyWindow(HWND window)
{
    if (!IsWindow(window))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::vector<HWND> destroyed;
    DestroyTree(window, destroyed);
    for (HWND gone : destroyed)
    {
        // Comes before the record goes, so the backend can still fetch its data with
        // GetWindowBackendData.
        NotifyBackend(gone, kWindowDestroyed);
        std::lock_guard<std::mutex> lock(WindowsMutex());
        WindowTable& table = Table();
        // A message handler that called DestroyWindow can have removed this window already; the
        // failed erase keeps it from being deleted twice.
        if (table.live.erase(gone) == 0)
            continue;
        table.order.erase(std::remove(table.order.begin(), table.order.end(), gone), table.order.end());
        for (WindowClass& windowClass : table.classes)
        {
            if (windowClass.atom == gone->classAtom)
                --windowClass.windows;
        }
        if (table.foreground == gone)
            table.foreground = nullptr;
        if (table.focus == gone)
            table.focus = nullptr;
        delete gone;
    }
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    return FindWindowLocked(window) != nullptr;
}

// Updates the record under the lock, then compares it with the earlier state to decide what to
// report. Returns whether the window was visible before, not success.
BOOL ShowWindow(HWND window, int command)
{
    // The flags must be read before the mask below cuts command to its low 16 bits. With
    // SWF_KEEPVISIBILITY alone, WS_VISIBLE and activation are left as they are and only the
    // minimized or maximized state can change.
    const bool keepVisibility = (command & SWF_KEEPVISIBILITY) != 0 && (command & SWF_SHOWASGIVEN) == 0;
    command &= 0xFFFF;
    bool wasVisible = false;
    bool wasMinimized = false;
    bool wasMaximized = false;
    {
        std::lock_guard<std::mutex> lock(WindowsMutex());
        Win32Window* record = FindWindowOrSetErrorLocked(window);
        if (record == nullptr)
            return FALSE;
        wasVisible = (record->style & WS_VISIBLE) != 0;
        wasMinimized = record->minimized;
        wasMaximized = record->maximized;
        if (!keepVisibility && command == SW_HIDE)
            record->style &= ~WS_VISIBLE;
        else if (!keepVisibility)
        {
            record->style |= WS_VISIBLE;
            record->needsPaint = true;
        }
        if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE)
        {
            // Only an ordinary rectangle is saved. Minimizing a maximized window must not put the
            // screen rectangle in normalRect, or a later restore would come back at full size.
            if (!record->minimized && !record->maximized)
                record->normalRect = record->rect;
            record->minimized = true;
        }
        else if (command == SW_MAXIMIZE)
        {
            if (!record->minimized && !record->maximized)
                record->normalRect = record->rect;
            record->minimized = false;
            record->maximized = true;
            record->rect = Table().screen;
        }
        else if (command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWDEFAULT)
        {
            if (record->minimized || record->maximized)
                record->rect = record->normalRect;
            record->minimized = false;
            record->maximized = false;
        }
    }

    // Hiding ends here, without WM_SIZE or activation.
    if (command == SW_HIDE && !keepVisibility)
    {
        if (wasVisible)
            NotifyBackend(window, kWindowHidden);
        return wasVisible;
    }
    if (!wasVisible && !keepVisibility)
        NotifyBackend(window, kWindowShown);
    if (IsIconic(window) && !wasMinimized)
    {
        NotifyBackend(window, kWindowMinimized);
        SendMessageW(window, WM_SIZE, SIZE_MINIMIZED, 0);
    }
    else if (IsZoomed(window) && !wasMaximized)
    {
        NotifyBackend(window, kWindowMaximized);
        SendSize(window, SIZE_MAXIMIZED);
    }
    else if (!IsIconic(window) && !IsZoomed(window) && (wasMinimized || wasMaximized))
    {
        NotifyBackend(window, kWindowRestored);
        SendSize(window, SIZE_RESTORED);
    }
    const bool activates = command != SW_SHOWNOACTIVATE && command != SW_SHOWNA && command != SW_SHOWMINNOACTIVE &&
                           command != SW_MINIMIZE && command != SW_SHOWMINIMIZED;
    // Children never become the foreground window through this call.
    if (activates && !keepVisibility && (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) == 0)
        SetForegroundWindow(window);
    return wasVisible;
}

// Sends WM_PAINT at once to a marked window that has WS_VISIBLE. The mark is not cleared here; a
// handler can do that through ValidateRect.
BOOL UpdateWindow(HWND window)
{
    bool paint = false;
    {
        std::lock_guard<std::mutex> lock(WindowsMutex());
        Win32Window* record = FindWindowLocked(window);
        if (record == nullptr)
            return FALSE;
        paint = record->needsPaint && (record->style & WS_VISIBLE) != 0;
    }
    if (paint)
        SendMessageW(window, WM_PAINT, 0, 0);
    return TRUE;
}

// Marks the whole window, as no update region is kept, and ignores the rectangle and erase flag.
// FindWindowToPaint and UpdateWindow act on the mark later.
BOOL InvalidateRect(HWND window, const RECT*, BOOL)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    Win32Window* record = FindWindowLocked(window);
    if (record == nullptr)
        return FALSE;
    record->needsPaint = true;
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT*)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    Win32Window* record = FindWindowLocked(window);
    if (record == nullptr)
        return FALSE;
    record->needsPaint = false;
    return TRUE;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text)
{
    {
        std::lock_guard<std::mutex> lock(WindowsMutex());
        Win32Window* record = FindWindowLocked(window);
        if (record == nullptr)
            return FALSE;
        record->text = text != nullptr ? text : u"";
    }
    NotifyBackend(window, kWindowTitle);
    return TRUE;
}

int GetWindowTextW(HWND window, LPWSTR text, int maxCount)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    Win32Window* record = FindWindowLocked(window);
    if (record == nullptr || text == nullptr || maxCount <= 0)
        return 0;
    // Leaves room for the terminator: with maxCount 5, "Settings" is copied as "Sett" and 4 is
    // returned.
    const int count = std::min(static_cast<int>(record->text.size()), maxCount - 1);
    std::memcpy(text, record->text.data(), static_cast<size_t>(count) * sizeof(WCHAR));
    text[count] = u'\0';
    return count;
}

// A child also needs WS_VISIBLE on its ancestors, up to the first window without WS_CHILD.
BOOL IsWindowVisible(HWND window)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    for (Win32Window* record = FindWindowLocked(window); record != nullptr; record = FindWindowLocked(record->parent))
    {
        if ((record->style & WS_VISIBLE) == 0)
            return FALSE;
        if ((record->style & WS_CHILD) == 0)
            return TRUE;
    }
    // Reached with a dead handle, giving FALSE, or when a chain of visible children ends without a
    // live parent, giving TRUE.
    return FindWindowLocked(window) != nullptr;
}

BOOL IsIconic(HWND window)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    Win32Window* record = FindWindowLocked(window);
    return record != nullptr && record->minimized;
}

BOOL IsZoomed(HWND window)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    Win32Window* record = FindWindowLocked(window);
    return record != nullptr && record->maximized;
}

// Returns whether the window was disabled before, so FALSE stands for an enabled window as well as
// a dead handle.
BOOL EnableWindow(HWND window, BOOL enable)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    Win32Window* record = FindWindowLocked(window);
    if (record == nullptr)
        return FALSE;
    const BOOL wasDisabled = (record->style & WS_DISABLED) != 0;
    record->style = enable ? (record->style & ~WS_DISABLED) : (record->style | WS_DISABLED);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    Win32Window* record = FindWindowLocked(window);
    return record != nullptr && (record->style & WS_DISABLED) == 0;
}

// Negative indexes name fixed fields; those from 0 up are byte offsets into extraBytes.
LONG_PTR GetWindowLongPtrW(HWND window, int index)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    Win32Window* record = FindWindowOrSetErrorLocked(window);
    if (record == nullptr)
        return 0;
    switch (index)
    {
        case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(record->proc);
        case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(record->instance);
        case GWLP_ID: return record->id;
        case GWL_STYLE: return static_cast<LONG_PTR>(record->style);
        case GWL_EXSTYLE: return static_cast<LONG_PTR>(record->exStyle);
        case GWLP_USERDATA: return record->userData;
        default: break;
    }
    // Near the end of extraBytes a LONG_PTR may not fit, and a 4-byte LONG is read if that does.
    // With 12 extra bytes and an 8-byte LONG_PTR, index 0 reads 8 bytes, index 8 reads 4 and index
    // 10 fails.
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > record->extraBytes.size())
    {
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= record->extraBytes.size())
        {
            LONG value = 0;
            std::memcpy(&value, record->extraBytes.data() + index, sizeof(value));
            return value;
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    LONG_PTR value = 0;
    std::memcpy(&value, record->extraBytes.data() + index, sizeof(value));
    return value;
}

// Returns the previous value. Style changes leave the switch by break, so that the backend is
// notified after the lock is released.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value)
{
    LONG_PTR old = 0;
    bool styleChanged = false;
    bool topmostChanged = false;
    {
        std::lock_guard<std::mutex> lock(WindowsMutex());
        Win32Window* record = FindWindowOrSetErrorLocked(window);
        if (record == nullptr)
            return 0;
        switch (index)
        {
            case GWLP_WNDPROC:
                old = reinterpret_cast<LONG_PTR>(record->proc);
                record->proc = reinterpret_cast<WNDPROC>(value);
                return old;
            case GWL_STYLE:
                old = static_cast<LONG_PTR>(record->style);
                record->style = static_cast<DWORD>(value);
                styleChanged = true;
                break;
            case GWL_EXSTYLE:
                old = static_cast<LONG_PTR>(record->exStyle);
                // XOR leaves the bits that differ, so the backend hears of a change in
                // WS_EX_TOPMOST and not of other extended styles.
                topmostChanged = ((record->exStyle ^ static_cast<DWORD>(value)) & WS_EX_TOPMOST) != 0;
                record->exStyle = static_cast<DWORD>(value);
                break;
            case GWLP_USERDATA:
                old = record->userData;
                record->userData = value;
                return old;
            default:
            {
                const size_t size = index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= record->extraBytes.size()
                                        ? sizeof(LONG_PTR)
                                        : sizeof(LONG);
                if (index < 0 || static_cast<size_t>(index) + size > record->extraBytes.size())
                {
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return 0;
                }
                std::memcpy(&old, record->extraBytes.data() + index, size);
                std::memcpy(record->extraBytes.data() + index, &value, size);
                // old began as 0 and received only 4 bytes; the cast restores the sign, so a
                // stored -1 returns as -1 and not 4294967295.
                return size == sizeof(LONG) ? static_cast<LONG>(old) : old;
            }
        }
    }
    if (styleChanged)
        NotifyBackend(window, kWindowStyle);
    if (topmostChanged)
        NotifyBackend(window, kWindowTopmost);
    return old;
}

LONG GetWindowLongW(HWND window, int index)
{
    return static_cast<LONG>(GetWindowLongPtrW(window, index));
}

// Styles are bit masks and are widened without sign, so 0x80000000 does not become
// 0xFFFFFFFF80000000. Other values keep their sign.
LONG SetWindowLongW(HWND window, int index, LONG value)
{
    return static_cast<LONG>(SetWindowLongPtrW(window, index, index == GWL_STYLE || index == GWL_EXSTYLE
                                                                  ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                                                                  : value));
}

// Gives screen coordinates, adding for a child the client origin of each ancestor. A child at 10,
// 20 in a captioned, resizable top-level parent at 100, 50 starts at 100 + 8 + 10 = 118 and 50 +
// 31 + 20 = 101.
BOOL GetWindowRect(HWND window, RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    std::lock_guard<std::mutex> lock(WindowsMutex());
    if (window == &gDesktop)
    {
        *rect = Table().screen;
        return TRUE;
    }
    Win32Window* record = FindWindowOrSetErrorLocked(window);
    if (record == nullptr)
        return FALSE;
    *rect = record->rect;
    // A child's rectangle is kept in its parent's client coordinates.
    for (Win32Window* parent = (record->style & WS_CHILD) != 0 ? FindWindowLocked(record->parent) : nullptr; parent != nullptr;
         parent = (parent->style & WS_CHILD) != 0 ? FindWindowLocked(parent->parent) : nullptr)
    {
        int side = 0;
        int top = 0;
        FrameSize(parent->style, side, top);
        const LONG dx = parent->rect.left + side;
        const LONG dy = parent->rect.top + top;
        rect->left += dx;
        rect->right += dx;
        rect->top += dy;
        rect->bottom += dy;
    }
    return TRUE;
}

// Outer size less the frame. A 640 by 480 window with WS_THICKFRAME and WS_CAPTION has 640 - 16 =
// 624 by 480 - 31 - 8 = 441; a window smaller than its frame gives 0.
BOOL GetClientRect(HWND window, RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    std::lock_guard<std::mutex> lock(WindowsMutex());
    if (window == &gDesktop)
    {
        *rect = { 0, 0, Table().screen.right - Table().screen.left, Table().screen.bottom - Table().screen.top };
        return TRUE;
    }
    Win32Window* record = FindWindowOrSetErrorLocked(window);
    if (record == nullptr)
        return FALSE;
    int side = 0;
    int top = 0;
    FrameSize(record->style, side, top);
    const LONG width = record->rect.right - record->rect.left - 2 * side;
    const LONG height = record->rect.bottom - record->rect.top - top - side;
    *rect = { 0, 0, std::max<LONG>(width, 0), std::max<LONG>(height, 0) };
    return TRUE;
}

// Inverse of GetClientRect: with the same style, { 0, 0, 624, 441 } grows to { -8, -31, 632, 449
// }, which is 640 by 480.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD)
{
    if (rect == nullptr)
        return FALSE;
    int side = 0;
    int top = 0;
    FrameSize(style, side, top);
    rect->left -= side;
    rect->right += side;
    rect->top -= top;
    rect->bottom += side;
    return TRUE;
}

// Starts with the screen size as maximum and zero as minimum, then lets the window procedure
// change both through WM_GETMINMAXINFO. Must be called without the mutex.
BOOL GetWindowMinMaxInfo(HWND window, MINMAXINFO* info)
{
    if (info == nullptr || !IsWindow(window))
        return FALSE;
    const LONG screenWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const LONG screenHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    *info = MINMAXINFO{};
    info->ptMaxSize = { screenWidth, screenHeight };
    info->ptMaxTrackSize = { screenWidth, screenHeight };
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(info));
    return TRUE;
}

// Updates the record under the lock, then notifies the backend, shows or hides, and last sends
// WM_SIZE if the size changed. insertAfter matters only as HWND_TOPMOST or HWND_NOTOPMOST.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    // Enforces the minimum size, for windows without WS_CHILD. It comes before the lock because it
    // sends a message.
    if ((flags & SWP_NOSIZE) == 0 && (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) == 0)
    {
        MINMAXINFO limits;
        if (GetWindowMinMaxInfo(window, &limits))
        {
            width = std::max(width, static_cast<int>(limits.ptMinTrackSize.x));
            height = std::max(height, static_cast<int>(limits.ptMinTrackSize.y));
        }
    }
    bool moved = false;
    bool resized = false;
    bool topmostChanged = false;
    {
        std::lock_guard<std::mutex> lock(WindowsMutex());
        Win32Window* record = FindWindowOrSetErrorLocked(window);
        if (record == nullptr)
            return FALSE;
        RECT rect = record->rect;
        if ((flags & SWP_NOMOVE) == 0)
        {
            // Right and bottom move first, while rect still has the old left and top, so the size
            // is kept: { 10, 10, 110, 60 } moved to 30, 20 becomes { 30, 20, 130, 70 }.
            rect.right += x - rect.left;
            rect.bottom += y - rect.top;
            rect.left = x;
            rect.top = y;
        }
        if ((flags & SWP_NOSIZE) == 0)
        {
            rect.right = rect.left + std::max(width, 0);
            rect.bottom = rect.top + std::max(height, 0);
        }
        moved = rect.left != record->rect.left || rect.top != record->rect.top;
        // Sizes are compared, not edges, so a pure move sends no WM_SIZE.
        resized = rect.right - rect.left != record->rect.right - record->rect.left ||
                  rect.bottom - rect.top != record->rect.bottom - record->rect.top;
        record->rect = rect;
        if (!record->minimized && !record->maximized)
            record->normalRect = rect;
        if ((flags & SWP_NOZORDER) == 0 && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST))
        {
            const DWORD exStyle = insertAfter == HWND_TOPMOST ? (record->exStyle | WS_EX_TOPMOST) : (record->exStyle & ~WS_EX_TOPMOST);
            topmostChanged = exStyle != record->exStyle;
            record->exStyle = exStyle;
        }
    }
    if (topmostChanged)
        NotifyBackend(window, kWindowTopmost);
    if (moved || resized)
        NotifyBackend(window, kWindowMoved);
    if ((flags & SWP_HIDEWINDOW) != 0)
        ShowWindow(window, SW_HIDE);
    else if ((flags & SWP_SHOWWINDOW) != 0)
        ShowWindow(window, (flags & SWP_NOACTIVATE) != 0 ? SW_SHOWNA : SW_SHOW);
    if (resized && !IsIconic(window))
        SendSize(window, IsZoomed(window) ? SIZE_MAXIMIZED : SIZE_RESTORED);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL)
{
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Reports a single state: hidden goes before minimized, and minimized before maximized.
// rcNormalPosition is the rectangle a restore would use.
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement)
{
    if (placement == nullptr)
        return FALSE;
    std::lock_guard<std::mutex> lock(WindowsMutex());
    Win32Window* record = FindWindowLocked(window);
    if (record == nullptr)
        return FALSE;
    placement->flags = 0;
    placement->showCmd = (record->style & WS_VISIBLE) == 0 ? SW_HIDE
                         : record->minimized                ? SW_SHOWMINIMIZED
                         : record->maximized                ? SW_MAXIMIZE
                                                            : SW_SHOWNORMAL;
    placement->ptMinPosition = { -1, -1 };
    placement->ptMaxPosition = { -1, -1 };
    placement->rcNormalPosition = record->normalRect;
    return TRUE;
}

// GetWindowRect already adds the ancestors, so only the window's own frame is left to add. The
// desktop has no live record, so its style reads as 0 and no frame is added.
BOOL ClientToScreen(HWND window, POINT* point)
{
    RECT rect = {};
    if (point == nullptr || !GetWindowRect(window, &rect))
        return FALSE;
    int side = 0;
    int top = 0;
    FrameSize(static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), side, top);
    point->x += rect.left + side;
    point->y += rect.top + top;
    return TRUE;
}

// Subtracts the screen position of the client origin, which keeps it the exact inverse of
// ClientToScreen.
BOOL ScreenToClient(HWND window, POINT* point)
{
    POINT origin = { 0, 0 };
    if (point == nullptr || !ClientToScreen(window, &origin))
        return FALSE;
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// Searches from newest to oldest. The first hit with WS_EX_TOPMOST wins at once; otherwise the
// first hit of any kind is returned. Children are not searched, and right and bottom edges are
// exclusive.
HWND WindowFromPoint(POINT point)
{
    HWND topmost = nullptr;
    for (HWND window : GetTopLevelWindows())
    {
        RECT rect = {};
        if (IsWindowVisible(window) && !IsIconic(window) && GetWindowRect(window, &rect) && point.x >= rect.left &&
            point.x < rect.right && point.y >= rect.top && point.y < rect.bottom)
        {
            if ((GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0)
                return window;
            if (topmost == nullptr)
                topmost = window;
        }
    }
    return topmost;
}

HWND GetParent(HWND window)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    Win32Window* record = FindWindowLocked(window);
    return record != nullptr ? record->parent : nullptr;
}

HWND GetDesktopWindow()
{
    return &gDesktop;
}

HWND GetForegroundWindow()
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    return Table().foreground;
}

// Also moves the keyboard focus to the window.
BOOL SetForegroundWindow(HWND window)
{
    {
        std::lock_guard<std::mutex> lock(WindowsMutex());
        if (FindWindowLocked(window) == nullptr)
            return FALSE;
        Table().foreground = window;
        Table().focus = window;
    }
    NotifyBackend(window, kWindowRaised);
    return TRUE;
}

HWND GetFocus()
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    return Table().focus;
}

// Null clears the focus; a handle that is not live leaves it unchanged.
HWND SetFocus(HWND window)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    HWND previous = Table().focus;
    if (window == nullptr || FindWindowLocked(window) != nullptr)
        Table().focus = window;
    return previous;
}

HWND GetActiveWindow()
{
    return GetForegroundWindow();
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam)
{
    if (callback == nullptr)
        return FALSE;
    // Walks a snapshot with the mutex free, so the callback may create or destroy windows.
    // IsWindow skips the destroyed ones; new ones are not visited.
    for (HWND window : GetTopLevelWindows())
    {
        if (IsWindow(window) && !callback(window, lParam))
            break;
    }
    return TRUE;
}

int GetSystemMetrics(int index)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    const RECT& screen = Table().screen;
    switch (index)
    {
        case SM_CXSCREEN: case SM_CXVIRTUALSCREEN: return screen.right - screen.left;
        case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: return screen.bottom - screen.top;
        case SM_XVIRTUALSCREEN: return screen.left;
        case SM_YVIRTUALSCREEN: return screen.top;
        case SM_CXFRAME: case SM_CYFRAME: return kFrameSize;
        case SM_CYCAPTION: return kCaptionHeight;
        case SM_CXCURSOR: case SM_CYCURSOR: return 32;
        default: return 0;
    }
}

// Windows already maximized keep their rectangle.
void SetVirtualScreenRect(const RECT& rect)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    Table().screen = rect;
}

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr)
        return FALSE;
    std::lock_guard<std::mutex> lock(WindowsMutex());
    *point = Table().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    Table().cursor = { x, y };
    return TRUE;
}

// Sets the high bit while the key is down and the low bit while it is toggled, so a key that is
// both gives 0x8001, a negative short.
short GetKeyState(int virtualKey)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    WindowTable& table = Table();
    auto down = [&table](int key) { auto found = table.keys.find(key); return found != table.keys.end() && found->second; };
    bool isDown = down(virtualKey);
    // The side-neutral modifiers also count as down when the left or right key is.
    if (virtualKey == static_cast<int>(VK_SHIFT))
        isDown = isDown || down(VK_LSHIFT) || down(VK_RSHIFT);
    else if (virtualKey == static_cast<int>(VK_CONTROL))
        isDown = isDown || down(VK_LCONTROL) || down(VK_RCONTROL);
    else if (virtualKey == static_cast<int>(VK_MENU))
        isDown = isDown || down(VK_LMENU) || down(VK_RMENU);
    auto toggled = table.toggled.find(virtualKey);
    const bool isToggled = toggled != table.toggled.end() && toggled->second;
    return static_cast<short>((isDown ? 0x8000 : 0) | (isToggled ? 1 : 0));
}

short GetAsyncKeyState(int virtualKey)
{
    return static_cast<short>(GetKeyState(virtualKey) & 0x8000);
}

// Flips the toggle only on the change from up to down, so key repeat does not disturb it: it is on
// after the first press and off after the second.
void SetKeyDown(int virtualKey, bool down)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    WindowTable& table = Table();
    const bool wasDown = table.keys[virtualKey];
    table.keys[virtualKey] = down;
    if (down && !wasDown)
        table.toggled[virtualKey] = !table.toggled[virtualKey];
}

BOOL SetProcessDPIAware()
{
    return TRUE;
}

void* GetWindowBackendData(HWND window)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    Win32Window* record = FindWindowLocked(window);
    return record != nullptr ? record->backendData : nullptr;
}

void SetWindowBackendData(HWND window, void* data)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    if (Win32Window* record = FindWindowLocked(window))
        record->backendData = data;
}

// Takes over a state the backend reports, sending no messages; the result tells the caller whether
// anything changed. A null rect or a negative flag leaves that part alone.
bool SetWindowStateFromBackend(HWND window, const RECT* rect, int minimized, int maximized, int visible)
{
    std::lock_guard<std::mutex> lock(WindowsMutex());
    Win32Window* record = FindWindowLocked(window);
    if (record == nullptr)
        return false;
    bool changed = false;
    if (rect != nullptr && std::memcmp(rect, &record->rect, sizeof(RECT)) != 0)
    {
        record->rect = *rect;
        changed = true;
    }
    if (minimized >= 0 && record->minimized != (minimized != 0))
    {
        if (minimized != 0 && !record->maximized)
            record->normalRect = record->rect;
        record->minimized = minimized != 0;
        changed = true;
    }
    if (maximized >= 0 && record->maximized != (maximized != 0))
    {
        record->maximized = maximized != 0;
        changed = true;
    }
    if (visible >= 0 && ((record->style & WS_VISIBLE) != 0) != (visible != 0))
    {
        record->style = visible != 0 ? (record->style | WS_VISIBLE) : (record->style & ~WS_VISIBLE);
        changed = true;
    }
    // Checked after the flags are updated, so a screen-sized rect that arrives together with
    // maximized does not replace the rectangle to restore.
    if (!record->minimized && !record->maximized)
        record->normalRect = record->rect;
    return changed;
}
