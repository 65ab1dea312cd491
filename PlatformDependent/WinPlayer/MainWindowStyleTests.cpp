/*
 * Checks the creation values and show commands against command lines set by each test, and passes
 * some of them on to real windows. The fixture owns one parent window per test, whose handle is
 * written into the command line as text. The command line is state of the whole process, so each
 * test sets it before calling the code under test and the fixture empties it afterwards.
 */
#include "PlatformDependent/WinPlayer/MainWindowStyle.h"

#include "External/Win32/MessageQueue.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
const WCHAR kParentClass[] = u"MainWindowStyleParent";

LRESULT ParentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

class MainWindowStyleTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        // The class has to be registered before CreateWindowExW can name it; the tests make their
        // own windows from it too.
        ASSERT_NE(0, winutils::RegisterWindowClass(kParentClass, &ParentProcedure, 0));
        m_Parent = CreateWindowExW(0, kParentClass, u"", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr,
                                   winutils::GetInstanceHandle(), nullptr);
        ASSERT_NE(nullptr, m_Parent);
    }
    void TearDown() override
    {
        // The window goes first, because a class cannot be unregistered while a window of it
        // exists. Destroying the parent also destroys a child that a test left in it.
        DestroyWindow(m_Parent);
        UnregisterClassW(kParentClass, winutils::GetInstanceHandle());
        SetCommandLine({});
        LogCapture::TearDown();
    }
    // The command line keeps pointers to its arguments: they live until the next one.
    static void SetCommandLine(std::vector<std::string> arguments)
    {
        // Static, since SetupArgv is handed pointers into both vectors that are still read after
        // this function returns.
        static std::vector<std::string> s_Arguments;
        static std::vector<const char*> s_Argv;
        s_Arguments = std::move(arguments);
        // The program name takes index 0, so {"-durivivid"} becomes two arguments. It is inserted
        // before the pointers are collected, because inserting moves the strings and would leave
        // earlier pointers dangling.
        s_Arguments.insert(s_Arguments.begin(), "TolvaPlayer");
        s_Argv.clear();
        for (const std::string& argument : s_Arguments)
            s_Argv.push_back(argument.c_str());
        SetupArgv(static_cast<int>(s_Argv.size()), s_Argv.data());
    }
    std::string ParentIn(const char* format) const
    {
        // 64 characters are ample: a 64-bit value in octal needs at most 22 digits, plus the
        // leading 0 and the terminator.
        char text[64];
        std::snprintf(text, sizeof(text), format, static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(m_Parent)));
        return text;
    }
    HWND m_Parent = nullptr;
};
}

TEST_F(MainWindowStyleTest, TheOverlappedStyleHasASizingFrameOnlyWhenResizable)
{
    SetCommandLine({});
    EXPECT_EQ(WS_OVERLAPPEDWINDOW, ChooseMainWindowCreation(true).style);
    // Without the switches the other fields keep their defaults, which the checks on exStyle and
    // parent rely on.
    const MainWindowCreation fixed = ChooseMainWindowCreation(false);
    EXPECT_EQ(WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX), fixed.style);
    EXPECT_EQ(0u, fixed.exStyle);
    EXPECT_EQ(nullptr, fixed.parent);

    SetCommandLine({"-durivivid"});
    const MainWindowCreation hidden = ChooseMainWindowCreation(true);
    EXPECT_EQ(0u, hidden.style & WS_VISIBLE);
    EXPECT_EQ(static_cast<DWORD>(WS_EX_NOACTIVATE), hidden.exStyle);
}

TEST_F(MainWindowStyleTest, AParentHandleInAnyBaseMakesAVisibleChildThatFillsIt)
{
    // One format for each base that is told by its prefix: a handle of 4660 would be written
    // "4660", "0x1234" and "011064".
    for (const char* format : {"%llu", "0x%llx", "0%llo"})
    {
        SetCommandLine({"-parentHWND", ParentIn(format)});
        const MainWindowCreation creation = ChooseMainWindowCreation(true);
        EXPECT_EQ(m_Parent, creation.parent) << format;
        EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE), creation.style) << format;
        EXPECT_EQ(0u, creation.exStyle);
        RECT client = {};
        GetClientRect(m_Parent, &client);
        EXPECT_TRUE(creation.fillsParent);
        // A client rectangle starts at 0, 0, so its right and bottom edges are the width and
        // height.
        EXPECT_EQ(client.right, creation.width);
        EXPECT_EQ(client.bottom, creation.height);
    }
    EXPECT_TRUE(Errors().empty());

    // The layer makes the child inside the parent.
    SetCommandLine({"-parentHWND", ParentIn("%llu")});
    // Not resizable here, unlike in the loop: with a parent the setting has no influence on the
    // style.
    const MainWindowCreation creation = ChooseMainWindowCreation(false);
    HWND child = CreateWindowExW(creation.exStyle, kParentClass, u"", creation.style, 0, 0, creation.width, creation.height,
                                 creation.parent, nullptr, winutils::GetInstanceHandle(), nullptr);
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(m_Parent, GetParent(child));
    EXPECT_NE(0, GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(MainWindowStyleTest, AZeroOrForeignParentLogsAClearErrorAndMakesTheWindowWithoutParent)
{
    // A zero handle still selects the child style, but returns before the parent's size is read,
    // so fillsParent stays false.
    SetCommandLine({"-parentHWND", "0"});
    const MainWindowCreation zero = ChooseMainWindowCreation(false);
    EXPECT_EQ(nullptr, zero.parent);
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE), zero.style) << "a visible child without parent";
    EXPECT_FALSE(zero.fillsParent);
    EXPECT_EQ(std::vector<std::string>{"A valid value has to be passed to -parentHWND"}, Errors());

    // Drops what the zero handle logged, so that the count of 1 below belongs to the next handle
    // alone.
    s_Callbacks.clear();
    // Not zero, but no window either: this returns before the child style is set and keeps the
    // overlapped one.
    SetCommandLine({"-parentHWND", "0x7fff0000"});
    const MainWindowCreation foreign = ChooseMainWindowCreation(false);
    EXPECT_EQ(nullptr, foreign.parent);
    EXPECT_EQ(WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX), foreign.style);
    ASSERT_EQ(1u, Errors().size());
    EXPECT_NE(std::string::npos, Errors()[0].find("names no window of this process"));
}

TEST_F(MainWindowStyleTest, TheDurivividShowCommandClearsBit28AndSetsBit29)
{
    // Without the switch the command passes unchanged, bit 28 included. With it, SW_SHOW (5) with
    // bit 28, 0x10000005, becomes 0x20000005: the low bits stay and only the two flags change.
    const struct { bool durivivid; int command; int shown; } cases[] = {
        {false, SW_SHOWNORMAL, SW_SHOWNORMAL}, {false, (1 << 28) | SW_SHOW, (1 << 28) | SW_SHOW},
        {true, SW_SHOWNORMAL, (1 << 29) | SW_SHOWNORMAL}, {true, (1 << 28) | SW_SHOW, (1 << 29) | SW_SHOW},
    };
    for (const auto& c : cases)
    {
        SetCommandLine(c.durivivid ? std::vector<std::string>{"-durivivid"} : std::vector<std::string>{});
        EXPECT_EQ(c.shown, MainWindowShowCommand(c.command)) << c.durivivid << " " << c.command;
    }
}

TEST_F(MainWindowStyleTest, WithDurivividTheMainWindowStaysHiddenAndInactiveWhateverTheProcessShowCommand)
{
    SetCommandLine({"-durivivid"});
    const MainWindowCreation creation = ChooseMainWindowCreation(false);
    for (int command : {int(SW_SHOWNORMAL), SW_SHOW | SWF_SHOWASGIVEN, int(SW_SHOWDEFAULT)})
    {
        HWND window = CreateWindowExW(creation.exStyle, kParentClass, u"", creation.style, 0, 0, 320, 240, nullptr,
                                      nullptr, winutils::GetInstanceHandle(), nullptr);
        ASSERT_NE(nullptr, window);
        // Puts the parent in front first, so that the foreground check below fails if showing the
        // new window activates it.
        SetForegroundWindow(m_Parent);
        ShowWindow(window, MainWindowShowCommand(command));
        EXPECT_FALSE(IsWindowVisible(window)) << command;
        EXPECT_EQ(m_Parent, GetForegroundWindow()) << command;
        DestroyWindow(window);
    }
}
