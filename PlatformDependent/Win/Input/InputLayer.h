#pragma once

#include "External/Win32/WindowMessages.h"
#include "PlatformDependent/Win/Input/TouchPhaseEmulation.h"
#include "Runtime/Utilities/TolvaString.h"

#include <vector>

class WindowsInput;

// The Windows input layer between the player's window procedure and the input manager: one
// input object per process, made by InitializeInput. Without it every call below does nothing
// (queries give 0 or false). Main thread only.

// Life and windows.
void    InitializeInput(HWND window);                   // once; "<RI> Initializing input." on the console
bool    IsInputInitialized();
void    AttachInputToWindow(HWND window);               // drops pending input, clears the frame's input state
void    SetInputWindowMode(HWND window, bool fullscreen);   // also switches mouse trails off in full screen
void    RegisterTouchInput(HWND window);
void    ShutdownInput();
WindowsInput* GetWindowsInput();                        // the input object, or null

// The window procedure hands every message here while the player runs; handled says whether
// the returned result answers it.
LRESULT InputProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
// Translates and dispatches a message, unless it is a mouse message a pen or touch made over the
// game's view (the touch messages report those).
void    DispatchPlayerMessage(const MSG& msg);
// Appends one typed UTF-16 unit to the input manager's typed text; a surrogate pair is appended
// as one character once its second unit arrives, an unpaired surrogate is dropped.
void    AppendTypedCharacter(WCHAR unit);

// Per frame.
void    UpdateInput();                                  // delivers the frame's input (drops it while paused)
// After the player loop: drops the GUI events the frame did not use, then ages the touches.
void    EndInputFrame();
bool    ResetInput();                                   // drops pending input and resets the input manager's axes
void    ActivateInput();
void    DeactivateInput();

// Queries.
void    GetJoystickNames(std::vector<TolvaStr>& names);
bool    IsMousePresent();
int     GetTouchCount();
bool    GetTouch(int index, Touch& touch);
int     GetActiveTouchCount();
bool    IsMultiTouchEnabled();
void    SetMultiTouchEnabled(bool enabled);

// Nested mouse capture of a window.
void    CaptureMouse(HWND window);
void    ReleaseMouseCapture();

// UTF-8 text through the Unicode clipboard; empty when it holds none or will not open.
void    SetClipboardText(const TolvaStr& text);
TolvaStr GetClipboardText();
// "Operation has failed with error 0x<code>: <system text>".
TolvaStr FormatWindowsError(DWORD code);
