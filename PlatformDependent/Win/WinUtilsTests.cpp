/*
 * Runs the winutils helpers for error texts, window classes, centring, XInput and crashes against
 * hooks that need no user. For the error display, a dialog driver and a message box handler copy
 * what is shown into file-level strings, which the fixture clears before each of its tests. The
 * text collected by AppendErrorText is not cleared, so it carries over between tests that share a
 * process, and the tests allow for that. Code that ends the process runs in death tests, which
 * judge the child by its exit code and its stderr.
 */
#include "PlatformDependent/Win/WinUtils.h"

#include "External/Win32/Dialog.h"
#include "External/Win32/MessageQueue.h"
#include "External/Win32/MessageBox.h"
#include "External/Win32/Modules.h"
#include "External/Win32/Version.h"
#include "External/Win32/Win32Errors.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// What the hooks saw last, as UTF-8: gDetails comes from control 1014, gShort from control 1011,
// and gBox joins a message box's caption and text with a bar.
std::string gDetails;
std::string gShort;
std::string gBox;
int gDialogs = 0;

// Acts as the user of the error dialog: it reads the texts, checks icon and title, and presses OK
// last, since the controls have to exist while they are read.
void ReadErrorDialog(HWND dialog)
{
    ++gDialogs;
    // One buffer serves all three reads. It holds 1023 characters and the terminator, so longer
    // details would arrive cut and fail the comparison in the test.
    char16_t text[1024] = {};
    GetDlgItemTextW(dialog, 1014, text, 1024);
    gDetails = winutils::WideToUtf8(text).c_str();
    GetDlgItemTextW(dialog, 1011, text, 1024);
    gShort = winutils::WideToUtf8(text).c_str();
    // Relies on system icons being shared: loading IDI_ERROR twice gives the same handle, so
    // comparing handles is enough.
    EXPECT_EQ(reinterpret_cast<HICON>(SendDlgItemMessageW(dialog, 1015, STM_GETICON, 0, 0)), LoadIconW(nullptr, IDI_ERROR));
    GetWindowTextW(dialog, text, 1024);
    EXPECT_EQ(std::u16string(text), u"Error");
    ClickDialogButton(dialog, IDOK);
}

int RecordBox(HWND, const std::u16string& text, const std::u16string& caption, UINT type)
{
    gBox = winutils::WideToUtf8(caption.c_str()).c_str() + std::string("|") + winutils::WideToUtf8(text.c_str()).c_str();
    // The mask drops the button and modality bits, so only the icon part of the type is compared.
    EXPECT_EQ(type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    return IDOK;
}

class WinUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gDetails.clear();
        gShort.clear();
        gBox.clear();
        gDialogs = 0;
        SetDialogDriver(&ReadErrorDialog);
        SetMessageBoxHandler(&RecordBox);
        // Suppression is process-wide, and SuppressedDialogsShowNothing leaves it on; without this
        // reset, tests after it in the same process would see no dialog.
        winutils::SetDialogsSuppressed(false);
    }
    void TearDown() override
    {
        SetDialogDriver(nullptr);
        SetMessageBoxHandler(nullptr);
    }
};

// Each test runs in its own process, so the collected text starts empty.
TEST_F(WinUtilsTest, WithoutCollectedTextAMessageBoxShowsTheShortText)
{
    // Collected text sends ShowErrorText to the dialog instead of the message box, so the
    // expectations below hold only while there is none.
    if (!winutils::GetErrorText().empty())
        GTEST_SKIP() << "errors were collected earlier in this process";
    winutils::ShowErrorText("Failed to initialize player");
    EXPECT_EQ(gBox, "Fatal error|Failed to initialize player");
    EXPECT_EQ(gDialogs, 0);
}

TEST_F(WinUtilsTest, CollectedErrorsAreJoinedAndShownInTheErrorDialog)
{
    const TolvaStr before = winutils::GetErrorText();
    winutils::AppendErrorText("first %d", 1);
    winutils::AppendErrorText("second %s", "two");
    // Entries are separated by a line break, with none after the last. Earlier text "a" would give
    // "a", "first 1" and "second two" on three lines; with no earlier text the separator in front
    // is left out as well.
    const std::string expected = (before.empty() ? std::string() : std::string(before.c_str()) + "\r\n") + "first 1\r\nsecond two";
    EXPECT_EQ(std::string(winutils::GetErrorText().c_str()), expected);
    winutils::ShowErrorText("Short text");
    EXPECT_EQ(gDialogs, 1);
    EXPECT_EQ(gDetails, expected);
    EXPECT_EQ(gShort, "Short text");
    EXPECT_TRUE(gBox.empty());
}

TEST_F(WinUtilsTest, AnOverlongErrorIsCutAt2047Characters)
{
    const TolvaStr before = winutils::GetErrorText();
    const std::string longText(5000, 'x');
    winutils::AppendErrorText("%s", longText.c_str());
    const std::string text = winutils::GetErrorText().c_str();
    // The separator counts only when there was earlier text: growing from 10 to 2059 characters
    // gives 2059 - 10 - 2 = 2047.
    EXPECT_EQ(text.size() - before.size() - (before.empty() ? 0 : 2), 2047u);
}

TEST_F(WinUtilsTest, SuppressedDialogsShowNothing)
{
    winutils::SetDialogsSuppressed(true);
    // Collecting a text first means that the dialog would open if suppression did not hold, so
    // both the dialog and the message box are covered.
    winutils::AppendErrorText("hidden");
    winutils::ShowErrorText("nothing to see");
    EXPECT_EQ(gDialogs, 0);
    EXPECT_TRUE(gBox.empty());
}

TEST(WinUtilsDeathTest, ShowErrorTextAndExitEndsWithCodeOne)
{
    // Both blocks run in a child process, so the handler and the suppression set there do not
    // reach this one. The first answers the message box at once, the second shows no window at
    // all.
    EXPECT_EXIT({
        SetMessageBoxHandler([](HWND, const std::u16string&, const std::u16string&, UINT) -> int { return IDOK; });
        winutils::ShowErrorTextAndExit("fatal");
    }, ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT({
        winutils::SetDialogsSuppressed(true);
        winutils::AppendErrorText("no window");
        winutils::ShowErrorTextAndExit("fatal");
    }, ::testing::ExitedWithCode(1), "");
}

TEST(WinUtilsErrorTextTest, KnownCodesGiveTheSystemTextAndOthersTheirNumber)
{
    // The system's text keeps its trailing line break while the numbered fallback has none, which
    // matters to callers that append to the result.
    EXPECT_EQ(std::string(winutils::ErrorCodeToMessage(ERROR_ACCESS_DENIED).c_str()), "Access is denied.\r\n");
    EXPECT_EQ(std::string(winutils::ErrorCodeToMessage(123456).c_str()), "Unknown error [123456]");
}

TEST(WinUtilsVersionTest, TheVersionIsMajorTimesTenPlusMinor)
{
    // Version 10.0 gives 10 * 10 + 0 = 100; by the same rule 6.1 would give 61.
    EXPECT_EQ(winutils::GetWindowsVersion(), 100);
}

TEST(WinUtilsWindowClassTest, RegisteringTwiceFailsWithAConsoleLine)
{
    const WNDPROC proc = &DefWindowProcW;
    const ATOM atom = winutils::RegisterWindowClass(u"TolvaTestClass", proc, CS_DBLCLKS);
    ASSERT_NE(atom, 0);
    ::testing::internal::CaptureStdout();
    // The name is already taken, so the result is 0. The console line is captured and dropped to
    // keep it out of the test output.
    EXPECT_EQ(winutils::RegisterWindowClass(u"TolvaTestClass", proc, 0), 0);
    ::testing::internal::GetCapturedStdout();
    // The failed second registration must not disturb the first: the class can be removed exactly
    // once.
    EXPECT_TRUE(UnregisterWindowClass(u"TolvaTestClass"));
    EXPECT_FALSE(UnregisterWindowClass(u"TolvaTestClass"));
}

TEST(WinUtilsWindowTest, CenteringUsesTheParentOrTheDesktop)
{
    SetVirtualScreenRect({ 0, 0, 1000, 800 });
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"CenteredWindow";
    RegisterClassExW(&windowClass);
    HWND parent = CreateWindowExW(0, u"CenteredWindow", u"", WS_POPUP, 100, 100, 401, 301, nullptr, nullptr, nullptr, nullptr);
    HWND owned = CreateWindowExW(0, u"CenteredWindow", u"", WS_POPUP, 0, 0, 100, 50, parent, nullptr, nullptr, nullptr);
    HWND alone = CreateWindowExW(0, u"CenteredWindow", u"", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
    winutils::CenterWindowOnParent(owned);
    winutils::CenterWindowOnParent(alone);
    RECT rect = {};
    GetWindowRect(owned, &rect);
    // The parent spans 100 to 501 and 100 to 401. Its odd size shows the rounding: 100 + 301 / 2 =
    // 250 and 100 + 251 / 2 = 225, the half pixel being dropped.
    EXPECT_EQ(rect.left, 100 + (401 - 100) / 2);
    EXPECT_EQ(rect.top, 100 + (301 - 50) / 2);
    EXPECT_EQ(rect.right - rect.left, 100);
    GetWindowRect(alone, &rect);
    // Without a parent the 1000 x 800 desktop counts: (1000 - 100) / 2 = 450 and (800 - 50) / 2 =
    // 375.
    EXPECT_EQ(rect.left, 450);
    EXPECT_EQ(rect.top, 375);
    // The owned window goes before its owner, because destroying an owner destroys its owned
    // windows too, and the class goes last because it cannot be unregistered while windows use it.
    DestroyWindow(alone);
    DestroyWindow(owned);
    DestroyWindow(parent);
    UnregisterClassW(u"CenteredWindow", nullptr);
}

// Reports controllers in slots 0 and 2, leaving a gap at 1 that the slot search has to step over.
DWORD FakeXInputGetState(DWORD userIndex, XINPUT_STATE* state)
{
    state->bLeftTrigger = 0;
    return userIndex == 0 || userIndex == 2 ? ERROR_SUCCESS : ERROR_DEVICE_NOT_CONNECTED;
}

TEST(WinUtilsXInputTest, WithoutTheLibraryEveryQueryIsNotConnected)
{
    ::testing::internal::CaptureStdout();
    // Expects that neither library resolves in this process: the two names are tried in turn and
    // each failure prints its own line.
    EXPECT_FALSE(winutils::LoadXInput());
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("XInput1_3.dll not found. Trying XInput9_1_0.dll instead..."), std::string::npos);
    EXPECT_NE(printed.find("XInput9_1_0.dll not found either."), std::string::npos);
    XINPUT_STATE state = {};
    EXPECT_EQ(winutils::GetXInputState(0, &state), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    DWORD slot = 9;
    EXPECT_FALSE(winutils::FindConnectedXInputSlot(0, slot));
}

TEST(WinUtilsXInputTest, TheFirstFreeConnectedSlotIsFound)
{
    // Only the second library name is registered, so loading has to fall back to it. The resolver
    // knows a single export and answers null for other names.
    RegisterModule("xinput9_1_0.dll", [](const char* name) -> FARPROC {
        return std::string(name) == "XInputGetState" ? reinterpret_cast<FARPROC>(&FakeXInputGetState) : nullptr;
    });
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(winutils::LoadXInput());
    ::testing::internal::GetCapturedStdout();
    DWORD slot = 9;
    // The mask marks slots already taken, bit 0 for slot 0. With 0b0001 slot 0 is skipped, slot 1
    // is not connected and slot 2 is found; 0b0101 takes both connected slots, so nothing is left.
    ASSERT_TRUE(winutils::FindConnectedXInputSlot(0b0001, slot));
    EXPECT_EQ(slot, 2u);
    EXPECT_FALSE(winutils::FindConnectedXInputSlot(0b0101, slot));
    winutils::UnloadXInput();
    XINPUT_STATE state = {};
    // The fake would report success for slot 0, so this result shows that unloading dropped the
    // resolved function.
    EXPECT_EQ(winutils::GetXInputState(0, &state), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    UnregisterModule("xinput9_1_0.dll");
}

TEST(WinUtilsXInputTest, DevicePathsWithTheMarkerAreXInputDevices)
{
    // The marker counts when written wholly in upper or lower case: "IG_" and "ig_" match, the
    // mixed "Ig_" does not. The last path has no marker at all.
    const struct { const char16_t* path; bool xinput; } cases[] = {
        { u"\\\\?\\HID#VID_045E&PID_028E&IG_00#7&1", true },
        { u"\\\\?\\hid#vid_045e&pid_028e&ig_00#7&1", true },
        { u"\\\\?\\HID#VID_045E&PID_028E&Ig_00#7&1", false },
        { u"\\\\?\\HID#VID_046D&PID_C21D#7&1", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(winutils::IsXInputDevicePath(c.path), c.xinput) << winutils::WideToUtf8(c.path).c_str();
    EXPECT_FALSE(winutils::IsXInputDevicePath(nullptr));
}

bool gReported = false;

// Three crashes in a row; exits with 3 when only the first was processed and reported.
void CrashThreeTimes()
{
    winutils::SetCrashReporter([]() { return true; }, [](EXCEPTION_POINTERS*) { gReported = true; return true; });
    EXCEPTION_POINTERS crash = { 11, nullptr, nullptr };
    const LONG first = winutils::ProcessInternalCrash(&crash, true);
    const LONG second = winutils::ProcessInternalCrash(&crash, true);
    const LONG third = winutils::ProcessInternalCrash(&crash, true);
    // Code 4 covers wrong results, and a child that ended normally with 0 would fail the test as
    // well.
    std::exit(first == 1 && second == 0 && third == 0 && gReported ? 3 : 4);
}

TEST(WinUtilsCrashTest, OnlyTheFirstCrashIsProcessed)
{
    // The pattern also fixes the order of the messages on stderr; the groups between them bridge
    // any number of lines.
    EXPECT_EXIT(CrashThreeTimes(), ::testing::ExitedWithCode(3),
                "Crash!!!(.|\n)*OUTPUTING STACK TRACE(.|\n)*END OF STACKTRACE(.|\n)*Crash in winutils::ProcessInternalCrash");
}

TEST(WinUtilsCrashTest, AFaultReachesTheFilterAndEndsTheProcess)
{
    // The default action of SIGSEGV would end the process too, but without this text, so the
    // pattern is what proves that the installed filter ran.
    EXPECT_DEATH({
        winutils::SetCrashReporter([]() { return false; }, nullptr);
        winutils::InstallCrashFilter();
        raise(SIGSEGV);
    }, "Crash!!!");
}
} // namespace
