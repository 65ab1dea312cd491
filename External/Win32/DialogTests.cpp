/*
 * Checks the dialog model and the message boxes without a screen or a user. A fixture registers
 * one template before each test, and a shared dialog procedure fills its edit box from the start
 * parameter and ends the dialog with the clicked id. The tests then play the user through a dialog
 * driver or a message box handler, or leave the defaults in place and read what they print to
 * stderr. Drivers are plain functions, so what they see comes back to the test body through a
 * static string.
 */
#include "External/Win32/Dialog.h"

#include "External/Win32/MessageBox.h"
#include "External/Win32/MessageQueue.h"
#include "External/Win32/Window.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The number just above it must stay unregistered, since one test uses it as the unknown template.
const int kTestDialog = 4001;

class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DialogTemplate dialog = { u"Caption", 200, 100, {} };
        dialog.controls.push_back({ 11, u"STATIC", u"Static text", 0, { 5, 5, 100, 8 } });
        dialog.controls.push_back({ 12, u"EDIT", u"", ES_MULTILINE | ES_READONLY, { 5, 20, 150, 40 } });
        dialog.controls.push_back({ IDOK, u"BUTTON", u"OK", BS_DEFPUSHBUTTON, { 70, 80, 50, 14 } });
        RegisterDialogTemplate(kTestDialog, dialog);
        // The string is static and outlives each fixture object, so text from an earlier test has
        // to be dropped here.
        s_Seen.clear();
        // Two tests compare captured stderr, so the defaults must print instead of presenting the
        // texts in another way.
        SetDialogPresentation(kDialogsPrinted);
    }

    void TearDown() override
    {
        // The driver and the handler are set outside the fixture object, so without this a later
        // test would run with this one's callbacks.
        SetDialogDriver(nullptr);
        SetMessageBoxHandler(nullptr);
    }

    // Fills the edit box on start and ends with the clicked button's id.
    static INT_PTR Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The start parameter is read as a char pointer, so every dialog run with this procedure
        // must pass a real string, even an empty one.
        if (message == WM_INITDIALOG)
        {
            SetDlgItemTextA(dialog, 12, reinterpret_cast<const char*>(lParam));
            return TRUE;
        }
        if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
        {
            // The id becomes the result of DialogBoxParamW, which is how the tests tell OK from
            // Cancel.
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    }

    // Claims to handle every message, the IDCANCEL command too, but never calls EndDialog, so only
    // DialogBoxParamW itself can end the dialog.
    static INT_PTR Stubborn(HWND, UINT, WPARAM, LPARAM) { return TRUE; }

    // Static because a lambda given as a driver or handler has to convert to a function pointer
    // and so can't capture.
    inline static std::string s_Seen;
};

TEST_F(DialogTest, TheDriverSeesTheInitialisedControlsAndItsClickEndsTheDialog)
{
    SetDialogDriver([](HWND dialog) {
        char16_t text[64] = {};
        GetDlgItemTextW(dialog, 12, text, 64);
        // Each UTF-16 unit is cut to one char, which keeps the text intact only while the tests
        // use ASCII.
        s_Seen = std::string(text, text + std::char_traits<char16_t>::length(text));
        EXPECT_NE(GetDlgItem(dialog, 11), nullptr);
        EXPECT_EQ(GetDlgItem(dialog, 99), nullptr);
        EXPECT_EQ(GetDlgCtrlID(GetDlgItem(dialog, 11)), 11);
        // A modal dialog disables its owner while it runs; the check after DialogBoxParamW returns
        // expects it enabled again.
        EXPECT_FALSE(IsWindowEnabled(GetParent(dialog)));
        ClickDialogButton(dialog, IDCANCEL);
    });
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"DialogOwner";
    RegisterClassExW(&windowClass);
    // The owner needs its class registered first, and is destroyed before the class is
    // unregistered because a class with live windows can't be removed.
    HWND owner = CreateWindowExW(0, u"DialogOwner", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);

    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kTestDialog), owner, &Procedure, reinterpret_cast<LPARAM>("details")), IDCANCEL);
    EXPECT_EQ(s_Seen, "details");
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
    UnregisterClassW(u"DialogOwner", nullptr);
}

TEST_F(DialogTest, TheDefaultDriverPrintsTheTextsAndPressesTheDefaultButton)
{
    ::testing::internal::CaptureStderr();
    // The edit box starts empty in the template, so its two lines in the output prove that
    // WM_INITDIALOG ran before the driver. The button's text "OK" is not printed.
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kTestDialog), nullptr, &Procedure, reinterpret_cast<LPARAM>("line 1\r\nline 2")), IDOK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Caption: Static text\nline 1\nline 2\n");
}

TEST_F(DialogTest, ADialogNobodyEndsIsCancelledAndAnUnknownOneFails)
{
    SetDialogDriver([](HWND) {});
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kTestDialog), nullptr, &Stubborn, 0), IDCANCEL);
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kTestDialog + 1), nullptr, &Procedure, 0), -1);
}

TEST_F(DialogTest, ControlsKeepTheirIconsAndChecks)
{
    SetDialogDriver([](HWND dialog) {
        HICON error = LoadIconW(nullptr, IDI_ERROR);
        EXPECT_NE(error, nullptr);
        EXPECT_NE(error, LoadIconW(nullptr, IDI_WARNING));
        // STM_SETICON returns the icon it replaces, hence 0 for a control that had none.
        EXPECT_EQ(SendDlgItemMessageW(dialog, 11, STM_SETICON, reinterpret_cast<WPARAM>(error), 0), 0);
        EXPECT_EQ(reinterpret_cast<HICON>(SendDlgItemMessageW(dialog, 11, STM_GETICON, 0, 0)), error);
        // The button has the default push button style, so this expects the check state to be kept
        // for a button that is no check box.
        SendDlgItemMessageW(dialog, IDOK, BM_SETCHECK, BST_CHECKED, 0);
        EXPECT_EQ(SendDlgItemMessageW(dialog, IDOK, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
        ClickDialogButton(dialog, IDOK);
    });
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kTestDialog), nullptr, &Procedure, reinterpret_cast<LPARAM>("")), IDOK);
}

TEST_F(DialogTest, MessageBoxesGoToTheHandlerOrArePrinted)
{
    SetMessageBoxHandler([](HWND, const std::u16string& text, const std::u16string& caption, UINT type) -> int {
        s_Seen = std::string(caption.begin(), caption.end()) + "|" + std::string(text.begin(), text.end()) + "|" + std::to_string(type);
        return IDNO;
    });
    EXPECT_EQ(MessageBoxA(nullptr, "Body", "Title", MB_YESNO | MB_ICONERROR), IDNO);
    // 20 is MB_YESNO (4) plus MB_ICONERROR (16): the handler gets the type with all its flags.
    EXPECT_EQ(s_Seen, "Title|Body|20");
    SetMessageBoxHandler(nullptr);

    // With no handler the answer is the default button: the first one unless a flag names another,
    // so MB_DEFBUTTON2 on OK and Cancel gives IDCANCEL. The null caption is printed as "Error".
    const struct { UINT type; int answer; } cases[] = {
        { MB_OK, IDOK }, { MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL }, { MB_YESNO, IDYES }, { MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL },
    };
    for (const auto& c : cases)
    {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBoxW(nullptr, u"Player is already running", nullptr, c.type), c.answer);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Player is already running\n");
    }
}
} // namespace
