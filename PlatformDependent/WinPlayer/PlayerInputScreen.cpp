/*
 * Answers the input layer by asking the current screen manager afresh on each call, so the one
 * stateless object at the end stays valid while managers come and go. Size, DPI and window state
 * need only the general manager; window, view origin and scale need ScreenManagerWin, reached
 * through a checked cast. Without the manager it needs, a getter falls back to the main window,
 * the desktop's DPI or a neutral value such as scale 1.
 */
#include "PlatformDependent/WinPlayer/PlayerInputScreen.h"

#include "External/Win32/Desktop.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/Input/InputScreen.h"
#include "PlatformDependent/WinPlayer/ScreenManagerWin.h"
#include "Runtime/Misc/PlayerState.h"

namespace
{
class PlayerInputScreen : public InputScreen
{
public:
    HWND GetWindow() const override
    {
        const ScreenManagerWin* manager = Manager();
        // A manager exists before a window is attached to it, so its null window falls back too.
        return manager != nullptr && manager->GetWindow() != nullptr ? manager->GetWindow() : gMainWindow;
    }
    int GetWidth() const override
    {
        const ScreenManager* manager = GetScreenManagerPtr();
        return manager != nullptr ? manager->GetWidth() : Client().right;
    }
    int GetHeight() const override
    {
        const ScreenManager* manager = GetScreenManagerPtr();
        return manager != nullptr ? manager->GetHeight() : Client().bottom;
    }
    void GetViewOrigin(int& x, int& y) const override
    {
        const ScreenManagerWin* manager = Manager();
        x = manager != nullptr ? manager->GetViewRect().x : 0;
        y = manager != nullptr ? manager->GetViewRect().y : 0;
    }
    float GetScaleX() const override
    {
        const ScreenManagerWin* manager = Manager();
        return manager != nullptr ? manager->GetScaleX() : 1.0f;
    }
    float GetScaleY() const override
    {
        const ScreenManagerWin* manager = Manager();
        return manager != nullptr ? manager->GetScaleY() : 1.0f;
    }
    float GetDPI() const override
    {
        const ScreenManager* manager = GetScreenManagerPtr();
        if (manager != nullptr)
            return manager->GetDPI();
        HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
        // The release must name the same null window that GetDC was given.
        ReleaseDC(nullptr, screen);
        return static_cast<float>(dpi);
    }
    bool IsFullscreen() const override
    {
        const ScreenManager* manager = GetScreenManagerPtr();
        return manager != nullptr && manager->IsFullscreen();
    }
    bool IsCursorInsideView() const override
    {
        const ScreenManager* manager = GetScreenManagerPtr();
        return manager != nullptr && manager->IsCursorInsideView();
    }

private:
    // Null also for a manager of another type: sizes then still come from it, with origin 0, 0 and
    // scale 1.
    static const ScreenManagerWin* Manager() { return dynamic_cast<const ScreenManagerWin*>(GetScreenManagerPtr()); }
    RECT Client() const
    {
        // A client rectangle starts at 0, 0, so right and bottom are its width and height; zeroed
        // first, it reads as 0 by 0 if the call fails.
        RECT client = { 0, 0, 0, 0 };
        GetClientRect(GetWindow(), &client);
        return client;
    }
};

PlayerInputScreen gScreen;
} // namespace

InputScreen& GetPlayerInputScreen()
{
    return gScreen;
}
