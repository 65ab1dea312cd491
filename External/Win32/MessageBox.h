#pragma once

#include "External/Win32/Win32Types.h"

#include <string>

// Message boxes and how dialogs are presented. With no display (or when asked) a message box
// prints "caption: text" to the standard error and answers with its default button; with a
// display it is an SDL message box. Tests install a handler that sees every box and answers.

enum : UINT
{
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200,
    MB_TYPEMASK = 0xF, MB_ICONMASK = 0xF0, MB_DEFMASK = 0xF00,
};

enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

enum DialogPresentation
{
    kDialogsOnDisplay,  // SDL message boxes; printed when SDL cannot show one
    kDialogsPrinted,    // the standard error only (batch mode, no display)
};
// Starts as kDialogsOnDisplay when $DISPLAY or $WAYLAND_DISPLAY is set, else kDialogsPrinted.
void                SetDialogPresentation(DialogPresentation presentation);
DialogPresentation  GetDialogPresentation();

// Sees every message box in place of the presentation and gives its answer; null removes it.
typedef int (*MessageBoxHandler)(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type);
void SetMessageBoxHandler(MessageBoxHandler handler);

// The answer of the box's default button.
int DefaultMessageBoxAnswer(UINT type);
// Shows a text with a caption as the presentation says: printed, or an SDL box with an OK
// button. The dialog model shows dialogs with it.
void PresentText(const std::string& caption, const std::string& text, UINT iconType);
