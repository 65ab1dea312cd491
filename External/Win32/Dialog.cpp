/*
 * Runs dialogs built from registered templates, without a message loop of their own. MakeDialog
 * creates the dialog and its control windows, stores the dialog procedure and sends WM_INITDIALOG;
 * DialogBoxParamW then calls a driver, which acts through messages such as button clicks, and
 * returns the result that EndDialog stored. Templates, dialog states and control states share one
 * model behind a non-recursive mutex. It must be free whenever a window procedure may run, because
 * DialogWindowProc and ControlWindowProc lock it themselves.
 */
#include "External/Win32/Dialog.h"

#include "External/Win32/MessageBox.h"
#include "External/Win32/MessageQueue.h"
#include "External/Win32/Win32Errors.h"
#include "External/Win32/Win32Text.h"
#include "External/Win32/Window.h"
#include "External/Win32/WindowInternal.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

namespace
{
// EndDialog only fills in ended and result; the window stays until DialogBoxParamW has read them
// and destroys it.
struct DialogState
{
    DLGPROC proc = nullptr;
    bool    ended = false;
    INT_PTR result = 0;
};

// Keeps what the window itself does not show: the controls are all windows of kControlClass, so
// the template's class name and style are needed to tell a button from a text.
struct ControlState
{
    std::u16string  className;
    DWORD           style = 0;
    HANDLE          image = nullptr;
    WPARAM          check = BST_UNCHECKED;
};

// The mutex guards the other members.
struct DialogModel
{
    std::mutex                          mutex;
    std::map<int, DialogTemplate>       templates;
    std::map<HWND, DialogState>         dialogs;
    std::map<HWND, ControlState>        controls;
    bool                                classesRegistered = false;
};

// Never destroyed, so windows that still get messages during static destruction find it intact.
DialogModel& Model()
{
    static DialogModel* model = new DialogModel();
    return *model;
}

// Null stands for DefaultDriver.
std::atomic<DialogDriver> gDriver{ nullptr };

const char16_t kDialogClass[] = u"#32770";
const char16_t kControlClass[] = u"TolvaDialogControl";

// Dialog units of "MS Shell Dlg" 8 at 96 dots per inch: 4 units are 6 pixels across, 8 units 13 down.
int UnitsToPixelsX(int units) { return units * 6 / 4; }
// Multiplying first keeps the fraction until the end: 14 units give 182 / 8 = 22 pixels, where
// dividing first would give 13.
int UnitsToPixelsY(int units) { return units * 13 / 8; }

// Compares without regard to ASCII case. Just the first argument is lowered, so the second must be
// in lower case already: "Button" matches u"button".
bool Fold(const std::u16string& a, const char16_t* b)
{
    std::u16string lowered = a;
    for (char16_t& c : lowered)
    {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    }
    return lowered == b;
}

LRESULT DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The procedure is copied out and called without the lock, since it may call EndDialog or
    // other functions here that lock the model. It stays null while MakeDialog is still creating
    // windows, and those messages take the default path.
    DLGPROC proc = nullptr;
    {
        std::lock_guard<std::mutex> lock(Model().mutex);
        auto found = Model().dialogs.find(dialog);
        if (found != Model().dialogs.end())
            proc = found->second.proc;
    }
    if (proc != nullptr && proc(dialog, message, wParam, lParam) != 0)
        return TRUE;
    // A close that the procedure did not handle comes back to it as a click on Cancel, so one
    // handler can serve both.
    if (message == WM_CLOSE)
    {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return message == WM_INITDIALOG ? 0 : DefWindowProcW(dialog, message, wParam, lParam);
}

LRESULT ControlWindowProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
        case WM_SETTEXT:
            return SetWindowTextW(control, reinterpret_cast<LPCWSTR>(lParam));
        case WM_GETTEXT:
            return GetWindowTextW(control, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
        case STM_SETICON:
        case STM_SETIMAGE:
        case BM_SETCHECK:
        {
            std::lock_guard<std::mutex> lock(Model().mutex);
            // Indexing creates an empty record when the control has none yet, as can happen for a
            // message sent before MakeDialog fills it in.
            ControlState& state = Model().controls[control];
            if (message == BM_SETCHECK)
            {
                state.check = wParam;
                return 0;
            }
            HANDLE old = state.image;
            // STM_SETICON carries its handle in wParam and STM_SETIMAGE in lParam. Both return the
            // image that was set before.
            state.image = reinterpret_cast<HANDLE>(message == STM_SETICON ? static_cast<LPARAM>(wParam) : lParam);
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETICON:
        case STM_GETIMAGE:
        case BM_GETCHECK:
        {
            std::lock_guard<std::mutex> lock(Model().mutex);
            const ControlState& state = Model().controls[control];
            return message == BM_GETCHECK ? static_cast<LRESULT>(state.check) : reinterpret_cast<LRESULT>(state.image);
        }
        case WM_DESTROY:
        {
            std::lock_guard<std::mutex> lock(Model().mutex);
            // Drops the record with its window, so ControlsOf no longer counts the handle.
            Model().controls.erase(control);
            return 0;
        }
        default:
            return DefWindowProcW(control, message, wParam, lParam);
    }
}

void RegisterClasses()
{
    {
        std::lock_guard<std::mutex> lock(Model().mutex);
        // The flag is tested and set under one lock, so two callers cannot both go on to register.
        if (Model().classesRegistered)
            return;
        Model().classesRegistered = true;
    }
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &DialogWindowProc;
    windowClass.lpszClassName = kDialogClass;
    RegisterClassExW(&windowClass);
    windowClass.lpfnWndProc = &ControlWindowProc;
    windowClass.lpszClassName = kControlClass;
    RegisterClassExW(&windowClass);
}

HWND MakeDialog(LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param)
{
    // The template is named by a number stored in the pointer value. The range test below uses the
    // full pointer, because this cast could cut a real address down to a valid id: 0x100000065
    // would become 101.
    const int resourceId = static_cast<int>(reinterpret_cast<uintptr_t>(templateName));
    DialogTemplate dialogTemplate;
    {
        std::lock_guard<std::mutex> lock(Model().mutex);
        auto found = Model().templates.find(resourceId);
        if (reinterpret_cast<uintptr_t>(templateName) > 0xFFFF || found == Model().templates.end())
        {
            SetLastError(1812); // ERROR_RESOURCE_NAME_NOT_FOUND
            return nullptr;
        }
        // Copied, so that the lock is released before windows are created and their procedures
        // run.
        dialogTemplate = found->second;
    }
    RegisterClasses();
    RECT rect = { 0, 0, UnitsToPixelsX(dialogTemplate.width), UnitsToPixelsY(dialogTemplate.height) };
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // Grows the rectangle by caption and borders, so that the client area keeps the template's
    // size.
    AdjustWindowRectEx(&rect, style, FALSE, 0);
    HWND dialog = CreateWindowExW(0, kDialogClass, dialogTemplate.caption.c_str(), style, 0, 0, rect.right - rect.left,
                                  rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
    if (dialog == nullptr)
        return nullptr;
    for (const DialogControl& control : dialogTemplate.controls)
    {
        // The area's right and bottom go in as width and height, so a template holds sizes there
        // and not far edges.
        HWND child = CreateWindowExW(0, kControlClass, control.text.c_str(), WS_CHILD | WS_VISIBLE | control.style,
                                     UnitsToPixelsX(control.area.left), UnitsToPixelsY(control.area.top),
                                     UnitsToPixelsX(control.area.right), UnitsToPixelsY(control.area.bottom), dialog,
                                     reinterpret_cast<HMENU>(static_cast<intptr_t>(control.id)), nullptr, nullptr);
        std::lock_guard<std::mutex> lock(Model().mutex);
        Model().controls[child].className = control.className;
        Model().controls[child].style = control.style;
    }
    {
        std::lock_guard<std::mutex> lock(Model().mutex);
        // Stored after the controls exist, so that WM_INITDIALOG is the first message the
        // procedure gets and it can reach each control by id.
        Model().dialogs[dialog].proc = proc;
    }
    SendMessageW(dialog, WM_INITDIALOG, 0, param);
    return dialog;
}

// A dialog without a record counts as ended, so callers do not drive a window that the model does
// not know.
bool IsEnded(HWND dialog)
{
    std::lock_guard<std::mutex> lock(Model().mutex);
    auto found = Model().dialogs.find(dialog);
    return found == Model().dialogs.end() || found->second.ended;
}

// Children without a control record are left out. The lock ends with this call, which lets callers
// lock again for each control in the list.
std::vector<HWND> ControlsOf(HWND dialog)
{
    std::vector<HWND> controls;
    std::lock_guard<std::mutex> lock(Model().mutex);
    for (HWND child : GetChildWindows(dialog))
    {
        if (Model().controls.count(child) != 0)
            controls.push_back(child);
    }
    return controls;
}

// Used when no driver is set: passes the dialog's texts to PresentText and then presses the
// default button. That is IDOK unless a control has the BS_DEFPUSHBUTTON style; with several such
// buttons the last one counts.
void DefaultDriver(HWND dialog)
{
    WCHAR caption[256];
    GetWindowTextW(dialog, caption, 256);
    bool error = false;
    int defaultButton = IDOK;
    for (HWND control : ControlsOf(dialog))
    {
        std::lock_guard<std::mutex> lock(Model().mutex);
        const ControlState& state = Model().controls[control];
        // Equality works because LoadIconW gives the same token for the same name. It takes no
        // lock, so it can be called while the model is locked.
        error = error || state.image == LoadIconW(nullptr, IDI_ERROR);
        // The low four bits of a button's style hold its type, so other style flags must be masked
        // off before comparing.
        if (Fold(state.className, u"button") && (state.style & 0xF) == BS_DEFPUSHBUTTON)
            defaultButton = static_cast<int>(GetWindowLongPtrW(control, GWLP_ID));
    }
    PresentText(WideToUtf8String(caption), DescribeDialog(dialog), error ? MB_ICONERROR : MB_ICONINFORMATION);
    ClickDialogButton(dialog, defaultButton);
}
} // namespace

void RegisterDialogTemplate(int resourceId, const DialogTemplate& dialogTemplate)
{
    std::lock_guard<std::mutex> lock(Model().mutex);
    Model().templates[resourceId] = dialogTemplate;
}

// Returns -1 when the dialog cannot be made. Otherwise it runs the driver once and does not come
// back until the dialog has a result.
INT_PTR DialogBoxParamW(HINSTANCE, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param)
{
    HWND dialog = MakeDialog(templateName, parent, proc, param);
    if (dialog == nullptr)
        return -1;
    // Remembered so that a parent which was disabled beforehand is not enabled at the end.
    const bool parentWasEnabled = parent != nullptr && IsWindowEnabled(parent);
    if (parentWasEnabled)
        EnableWindow(parent, FALSE);
    // The procedure may have ended the dialog already in WM_INITDIALOG; then it is neither shown
    // nor driven.
    if (!IsEnded(dialog))
    {
        ShowWindow(dialog, SW_SHOW);
        DialogDriver driver = gDriver.load();
        (driver != nullptr ? driver : &DefaultDriver)(dialog);
    }
    // A driver that leaves the dialog open gets it cancelled. If the procedure ignores that click
    // too, the result stays IDCANCEL.
    if (!IsEnded(dialog))
        ClickDialogButton(dialog, IDCANCEL);
    INT_PTR result = IDCANCEL;
    {
        std::lock_guard<std::mutex> lock(Model().mutex);
        DialogState& state = Model().dialogs[dialog];
        if (state.ended)
            result = state.result;
        // Erased before the window is destroyed, so the procedure gets none of the messages of the
        // destruction.
        Model().dialogs.erase(dialog);
    }
    DestroyWindow(dialog);
    if (parentWasEnabled)
        EnableWindow(parent, TRUE);
    return result;
}

HWND CreateDialogParamW(HINSTANCE, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param)
{
    return MakeDialog(templateName, parent, proc, param);
}

// Fails for a dialog without a record. A second call before the result is read replaces the first
// result.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    std::lock_guard<std::mutex> lock(Model().mutex);
    auto found = Model().dialogs.find(dialog);
    if (found == Model().dialogs.end())
        return FALSE;
    found->second.ended = true;
    found->second.result = result;
    return TRUE;
}

BOOL IsDialogMessageW(HWND, MSG*)
{
    // Reports that no message was consumed, so the caller's own loop has to dispatch it.
    return FALSE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    // The first child with the id wins, and just children that have a control record are searched.
    for (HWND control : ControlsOf(dialog))
    {
        if (GetWindowLongPtrW(control, GWLP_ID) == id)
            return control;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND control)
{
    return static_cast<int>(GetWindowLongPtrW(control, GWLP_ID));
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text)
{
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr && SetWindowTextW(control, text);
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    // The converted string is a temporary that lives until the call returns.
    return SetDlgItemTextW(dialog, id, Utf8ToWideString(text).c_str());
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount)
{
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? static_cast<UINT>(GetWindowTextW(control, text, maxCount)) : 0;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND control = GetDlgItem(dialog, id);
    // A missing control also gives 0, which a caller cannot tell from a control that answered 0.
    return control != nullptr ? SendMessageW(control, message, wParam, lParam) : 0;
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name)
{
    // Tokens only: nothing draws icons. System icons and resources get distinct values.
    const uintptr_t number = reinterpret_cast<uintptr_t>(name);
    if (number > 0xFFFF)
        return nullptr;
    // Number 5 gives 0x10005 without an instance and 0x20005 with one. As numbers end at 0xFFFF,
    // the two ranges cannot meet.
    return reinterpret_cast<HICON>((instance == nullptr ? 0x10000u : 0x20000u) + number);
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    return LoadIconW(instance, name);
}

void SetDialogDriver(DialogDriver driver)
{
    gDriver.store(driver);
}

// Sends the click even if the dialog has no such control, with a null handle in lParam;
// DialogBoxParamW relies on this to cancel dialogs without a Cancel button.
void ClickDialogButton(HWND dialog, int id)
{
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Joins the texts of the static and edit controls with line feeds, in the order of the child
// windows. Controls with no text add no line.
std::string DescribeDialog(HWND dialog)
{
    std::string text;
    std::vector<std::pair<HWND, bool>> ordered;
    for (HWND window : ControlsOf(dialog))
    {
        std::lock_guard<std::mutex> lock(Model().mutex);
        const ControlState& state = Model().controls[window];
        ordered.push_back({ window, Fold(state.className, u"static") || Fold(state.className, u"edit") });
    }
    for (const auto& entry : ordered)
    {
        if (!entry.second)
            continue;
        // Longer texts are cut to 4095 units and a terminator.
        WCHAR buffer[4096];
        GetWindowTextW(entry.first, buffer, 4096);
        std::string line = WideToUtf8String(buffer);
        if (line.empty())
            continue;
        // Erasing one character removes the carriage return and keeps the line feed: "a\r\nb"
        // becomes "a\nb". The search goes on from the same place.
        for (size_t at = line.find("\r\n"); at != std::string::npos; at = line.find("\r\n", at))
            line.erase(at, 1);
        if (!text.empty())
            text += "\n";
        text += line;
    }
    return text;
}
