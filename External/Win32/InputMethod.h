#pragma once

#include "External/Win32/Win32Types.h"

#include <string>

// Input-method contexts, one per window. The SDL pump fills them from SDL's text-editing events
// (the composition) and text-input events that end a composition (the result), and posts
// WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION and WM_IME_ENDCOMPOSITION as the platform does.

struct Win32InputContext;
typedef Win32InputContext* HIMC;

enum : DWORD
{
    GCS_COMPSTR     = 0x0008,
    GCS_RESULTSTR   = 0x0800,
    SCS_SETSTR      = 0x0009,
    IACE_DEFAULT    = 0x0010,
    IME_CMODE_NATIVE = 0x0001,
};

enum : WPARAM
{
    IMN_CHANGECANDIDATE = 3, IMN_CLOSECANDIDATE = 4, IMN_OPENCANDIDATE = 5, IMN_SETCONVERSIONMODE = 6,
};
enum : WPARAM { IMR_QUERYCHARPOSITION = 6 };

// The answer to IMR_QUERYCHARPOSITION: where the character is on the screen.
struct IMECHARPOSITION
{
    DWORD   dwSize;
    DWORD   dwCharPos;
    POINT   pt;
    UINT    cLineHeight;
    RECT    rcDocument;
};

HIMC    ImmGetContext(HWND window);                     // null when the window has none associated
BOOL    ImmReleaseContext(HWND window, HIMC context);
// IACE_DEFAULT associates the window's own context again; 0 with a null context takes it away.
BOOL    ImmAssociateContextEx(HWND window, HIMC context, DWORD flags);
// The bytes of the composition or result string (no terminator); with no buffer the bytes needed.
LONG    ImmGetCompositionStringW(HIMC context, DWORD index, void* buffer, DWORD bytes);
BOOL    ImmSetCompositionStringW(HIMC context, DWORD index, const void* composition, DWORD compositionBytes,
                                 const void* reading, DWORD readingBytes);
BOOL    ImmSetOpenStatus(HIMC context, BOOL open);
BOOL    ImmGetOpenStatus(HIMC context);
BOOL    ImmGetConversionStatus(HIMC context, DWORD* conversion, DWORD* sentence);
// The conversion mode an input method reports for the window (tests; 0 until set).
void    SetInputMethodConversion(HWND window, DWORD conversion);

// For the SDL pump: stores the composition and says whether one was in progress before.
bool    SetInputMethodComposition(HWND window, const std::u16string& composition);
// Stores a result and ends the composition; false when no composition was in progress.
bool    CommitInputMethodResult(HWND window, const std::u16string& result);
