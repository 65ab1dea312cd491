/*
 * Checks that a player window gets its own GL context through SDL's X11 driver. The test body has
 * two roles: the parent starts the same executable under a virtual display and judges its exit
 * status and output, and the child does the GL work. The child needs a strict order, with the
 * video driver chosen before SDL starts and the pixel format set before the window that is to
 * carry the context.
 */
#include "Runtime/GfxDevice/opengl/ApiGLES.h"

#include "External/Win32/GLContextSDL.h"
#include "External/Win32/MessageQueue.h"
#include "External/Win32/SDLEvents.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/GLContextWin.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/Utilities/CommandLine.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// The path the player takes on a desktop: its main window made GL-capable, SDL's X11 driver
// (GLX) on a virtual X server, the master context and the window's context on it. The test runs
// itself again under xvfb-run, marked by the environment, so that it needs no display of its own.
namespace
{
// Being set is what marks the child; the value is not looked at.
const char kDesktopChildVariable[] = "TOLVA_GL_DESKTOP_CHILD";
const WCHAR kDesktopWindowClass[] = u"GLDesktopContextTestWindow";

LRESULT DesktopTestWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// Returns the child's output with both streams merged, or a message if it could not be started. In
// that case status keeps the caller's value.
std::string RunSelfOnVirtualDisplay(const char* filter, int& status)
{
    char self[4096] = {};
    // readlink adds no terminating null. The zeroed buffer and the one byte held back supply it.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0)
        return "no path to the test executable";
    // The variable set in front of the command is inherited by the child. The -a option lets
    // xvfb-run pick a free display number, and the quotes allow spaces in the path.
    const std::string command = std::string(kDesktopChildVariable) + "=1 xvfb-run -a '" + self + "' --gtest_filter=" + filter + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "xvfb-run could not be started";
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        output += buffer;
    status = pclose(pipe);
    return output;
}

void CheckThePlayersContextOnX11()
{
    static const char* const kNone[] = { "player" };
    SetupArgv(1, kNone);
    // SDL reads this variable when its video subsystem starts, so it has to be set first.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ResetGLContextProfileForTests();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    ASSERT_TRUE(StartSDLMessagePump(SDL_WINDOW_OPENGL));
    ASSERT_NE(0, winutils::RegisterWindowClass(kDesktopWindowClass, &DesktopTestWindowProcedure, 0));
    // A window made with SDL's default format takes no context of the contexts' format.
    HWND early = CreateWindowExW(0, kDesktopWindowClass, u"", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, nullptr,
                                 winutils::GetInstanceHandle(), nullptr);
    ASSERT_NE(early, nullptr);
    // SDL's GL attributes apply to windows created after they are set, so the first window keeps
    // the default format and only the second can take a context.
    SetupPixelFormat(0);
    HWND window = CreateWindowExW(0, kDesktopWindowClass, u"", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, nullptr,
                                  winutils::GetInstanceHandle(), nullptr);
    ASSERT_NE(window, nullptr);

    ASSERT_EQ(CreateMasterGLContext(13, 0), 13);
    EXPECT_EQ(CreateGLContextForWindow(GetSDLWindow(early), 0), nullptr);
    // The refused window leaves no entry behind; the one context is the master.
    EXPECT_EQ(GetGLContexts().size(), 1u);
    GLContext* context = SetupGLContextForWindow(GetSDLWindow(window), 0);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(GetMainGLContext(), context);
    ApiGLES api;
    api.Init(13, GetGLProcAddress);
    EXPECT_EQ(GetGraphicsCaps().driverVersionString, "4.5 (Core Profile) Mesa 22.3.6");
    EXPECT_EQ(GetGraphicsCaps().rendererString, "llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(GetGraphicsCapsGLES().level, 13);

    // The contexts go before the windows they draw to, and SDL's video last.
    DestroyMasterGLContext();
    DestroyWindow(window);
    DestroyWindow(early);
    UnregisterClassW(kDesktopWindowClass, winutils::GetInstanceHandle());
    StopSDLMessagePump();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
}

TEST(GLDesktopContext, ThePlayersWindowTakesAContextOnX11)
{
    // Without this branch the child would start another child, and so on.
    if (std::getenv(kDesktopChildVariable) != nullptr)
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
        CheckThePlayersContextOnX11();
        return;
    }
    // If the child never starts, -1 remains. It does not count as a normal exit, so the check
    // below fails and prints the message.
    int status = -1;
    const std::string output = RunSelfOnVirtualDisplay("GLDesktopContext.ThePlayersWindowTakesAContextOnX11", status);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    // A filter that matches no test also exits with 0, so the output must show that one test ran
    // and passed.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}
