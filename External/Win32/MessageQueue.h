#pragma once

#include "External/Win32/WindowMessages.h"

// Per-thread message queues. Any thread may post or send to a window; posted messages wait in
// the queue of the window's thread (or of the calling thread for a null window) until that
// thread takes them with GetMessage or PeekMessage, in posting order; sent messages to another
// thread's window wait there until it takes messages, and are handled before posted ones. On the
// thread that pumps SDL events (SDLEvents.h) taking messages also translates SDL's events.

DWORD   GetCurrentThreadId();

BOOL    PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL    PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posts with the extra information GetMessageExtraInfo returns for it (the SDL pump and tests).
BOOL    PostMessageWithExtraInfo(HWND window, UINT message, WPARAM wParam, LPARAM lParam, ULONG_PTR extraInfo);
BOOL    PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void    PostQuitMessage(int exitCode);

// Takes the next message of the calling thread, waiting for one: 0 for WM_QUIT, -1 for a bad
// window, else nonzero. window null takes any; (HWND)-1 only thread messages; a window takes its
// own and its children's. min = max = 0 takes every message number.
BOOL    GetMessageW(MSG* msg, HWND window, UINT min, UINT max);
BOOL    GetMessageA(MSG* msg, HWND window, UINT min, UINT max);
// The same without waiting: FALSE when nothing is there; PM_REMOVE takes the message away.
BOOL    PeekMessageW(MSG* msg, HWND window, UINT min, UINT max, UINT remove);
BOOL    PeekMessageA(MSG* msg, HWND window, UINT min, UINT max, UINT remove);
// Key messages are already paired with WM_CHAR by the SDL pump: TRUE for key messages, nothing else.
BOOL    TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
// The extra information of the message last taken by the calling thread.
ULONG_PTR GetMessageExtraInfo();

// Calls the window's procedure, on its thread: at once on the same thread, else through its queue.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The same, giving up after timeout milliseconds (0 with ERROR_TIMEOUT); nonzero on success.
LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                            ULONG_PTR* result);
LRESULT SendMessageTimeoutA(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                            ULONG_PTR* result);
// The default handling: WM_CLOSE destroys the window, WM_SYSCOMMAND minimises, maximises,
// restores or closes, WM_PAINT validates, WM_NCCREATE accepts, WM_ERASEBKGND reports erased,
// WM_TOUCH closes its touch input handle.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A process-wide message number in 0xC000..0xFFFF for the name (the same for the same name,
// without regard to ASCII case); 0 for an empty name or when the range is used up.
UINT    RegisterWindowMessageA(LPCSTR name);
UINT    RegisterWindowMessageW(LPCWSTR name);

// Waits until the calling thread's queue holds a message or timeout milliseconds passed.
// Only the form without handles is supported (count 0): WAIT_OBJECT_0 when input is there,
// WAIT_TIMEOUT, or WAIT_FAILED for handles.
DWORD   MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeout, DWORD wakeMask);
