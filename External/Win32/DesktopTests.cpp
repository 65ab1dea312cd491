/*
 * Tests the desktop name, the screen context and the mouse-trail setting through the public calls.
 * The name test changes the process environment step by step and unsets the variables it set; the
 * screen test sets the virtual screen's size and leaves it so.
 */
#include "External/Win32/Desktop.h"

#include "External/Win32/Win32Errors.h"
#include "External/Win32/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
TEST(DesktopTest, TheDesktopNameIsTheDisplayAndTheSession)
{
    setenv("DISPLAY", ":3", 1);
    setenv("XDG_SESSION_ID", "12", 1);
    HANDLE desktop = GetThreadDesktop(0);
    DWORD needed = 0;
    EXPECT_FALSE(GetUserObjectInformationW(desktop, UOI_NAME, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // ":3-12" is 5 units, and the terminator makes 6.
    EXPECT_EQ(needed, 6u * sizeof(WCHAR));
    std::vector<WCHAR> name(needed / sizeof(WCHAR));
    ASSERT_TRUE(GetUserObjectInformationW(desktop, UOI_NAME, name.data(), needed, &needed));
    EXPECT_EQ(std::u16string(name.data()), u":3-12");

    // DISPLAY wins over WAYLAND_DISPLAY, so it must be gone before the fallback can show.
    unsetenv("XDG_SESSION_ID");
    unsetenv("DISPLAY");
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    EXPECT_FALSE(GetUserObjectInformationW(desktop, UOI_NAME, nullptr, 0, &needed));
    // "wayland-0" has 9 units and no session part follows it: 9 + 1 = 10.
    EXPECT_EQ(needed, 10u * sizeof(WCHAR));
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(GetUserObjectInformationW(desktop, UOI_NAME, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

TEST(DesktopTest, TheScreenContextReportsTheVirtualScreen)
{
    SetVirtualScreenRect({ 0, 0, 1280, 720 });
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1280);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 720);
    EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    // Holds while SDL video is not initialised in this process; otherwise the display's own value
    // could come back.
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

TEST(DesktopTest, MouseTrailsAreKept)
{
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETMOUSETRAILS, 7, nullptr, 0));
    UINT trails = 0;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETMOUSETRAILS, 0, &trails, 0));
    EXPECT_EQ(trails, 7u);
    // An action that is neither the SET nor the GET is refused.
    EXPECT_FALSE(SystemParametersInfoW(0x1234, 0, &trails, 0));
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
}
} // namespace
