#pragma once

#include "External/Win32/Win32Types.h"

#include <cstddef>

// The clipboard with its Unicode text format, and the global memory blocks that carry its data.
// While SDL video runs the text is SDL's clipboard; without it the clipboard is the process's own.

enum : UINT { CF_TEXT = 1, CF_UNICODETEXT = 13 };
enum : UINT { GMEM_FIXED = 0x0000, GMEM_MOVEABLE = 0x0002, GMEM_ZEROINIT = 0x0040 };
typedef HANDLE HGLOBAL;

HGLOBAL GlobalAlloc(UINT flags, size_t bytes);  // zero-filled
void*   GlobalLock(HGLOBAL memory);
BOOL    GlobalUnlock(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory);             // null on success
size_t  GlobalSize(HGLOBAL memory);

// One thread at a time holds the clipboard open; FALSE while another has it.
BOOL    OpenClipboard(HWND owner);
BOOL    CloseClipboard();
BOOL    EmptyClipboard();
BOOL    IsClipboardFormatAvailable(UINT format);    // CF_UNICODETEXT when text is there
// Takes the block (UTF-16 text up to its terminator) as the clipboard's text; the clipboard must be
// open. Returns the block, null for another format.
HANDLE  SetClipboardData(UINT format, HANDLE data);
// The text as a block the clipboard owns until it is emptied or closed; null without text.
HANDLE  GetClipboardData(UINT format);
