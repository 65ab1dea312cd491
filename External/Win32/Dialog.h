#pragma once

#include "External/Win32/WindowMessages.h"

#include <string>
#include <vector>

// Dialogs as a model: a dialog is a window with child control windows made from a template that
// the program registers under its resource number (there are no resource sections here). The
// dialog procedure runs as on the platform; what the user does comes from a dialog driver: tests
// install one that reads controls and clicks buttons, the default one presents the dialog's
// texts (MessageBox.h) and presses its default button.

enum : DWORD
{
    BS_PUSHBUTTON       = 0x0,
    BS_DEFPUSHBUTTON    = 0x1,
    BS_AUTOCHECKBOX     = 0x3,
    ES_MULTILINE        = 0x4,
    ES_READONLY         = 0x800,
    SS_ICON             = 0x3,
};

enum : UINT
{
    BN_CLICKED      = 0,
    STM_SETICON     = 0x0170,
    STM_GETICON     = 0x0171,
    STM_SETIMAGE    = 0x0172,
    STM_GETIMAGE    = 0x0173,
    BM_GETCHECK     = 0x00F0,
    BM_SETCHECK     = 0x00F1,
};

enum : WPARAM { BST_UNCHECKED = 0, BST_CHECKED = 1 };

struct DialogControl
{
    int             id;             // -1 for none
    std::u16string  className;      // "STATIC", "EDIT", "BUTTON", ...
    std::u16string  text;
    DWORD           style;
    RECT            area;           // dialog units: left, top, width, height
};

struct DialogTemplate
{
    std::u16string              caption;
    int                         width;  // dialog units
    int                         height;
    std::vector<DialogControl>  controls;
};

inline LPCWSTR MAKEINTRESOURCEW(int id) { return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(static_cast<WORD>(id))); }

// Registers (or replaces) the template of a resource number.
void    RegisterDialogTemplate(int resourceId, const DialogTemplate& dialogTemplate);

// Makes the dialog, sends WM_INITDIALOG with param, lets the driver act and returns the result
// given to EndDialog; -1 for an unknown template. A dialog the driver leaves open is sent
// IDCANCEL and then ended with IDCANCEL, so a modal dialog never waits for nobody.
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
// Makes a modeless dialog and sends WM_INITDIALOG; null for an unknown template.
HWND    CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
BOOL    EndDialog(HWND dialog, INT_PTR result);
BOOL    IsDialogMessageW(HWND dialog, MSG* msg);                // no keyboard navigation here: FALSE

HWND    GetDlgItem(HWND dialog, int id);
int     GetDlgCtrlID(HWND control);
BOOL    SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
BOOL    SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT    GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

#define IDI_ERROR       MAKEINTRESOURCEW(32513)
#define IDI_WARNING     MAKEINTRESOURCEW(32515)
#define IDI_INFORMATION MAKEINTRESOURCEW(32516)
#define IDC_ARROW       MAKEINTRESOURCEW(32512)
// A token for a system icon or an icon resource; never null for a number.
HICON   LoadIconW(HINSTANCE instance, LPCWSTR name);
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);

// What the user does with a dialog: called once after WM_INITDIALOG. Null restores the default.
typedef void (*DialogDriver)(HWND dialog);
void    SetDialogDriver(DialogDriver driver);
// Presses a button: sends the dialog WM_COMMAND with the id and BN_CLICKED.
void    ClickDialogButton(HWND dialog, int id);
// The texts of the dialog's static and edit controls in template order, one per line, "\r\n"
// made "\n"; the default driver presents this under the dialog's caption.
std::string DescribeDialog(HWND dialog);
