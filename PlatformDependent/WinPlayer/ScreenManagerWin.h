#pragma once

#include "External/Win32/Window.h"
#include "PlatformDependent/Win/DisplayModes.h"
#include "PlatformDependent/WinPlayer/GLDownscaleTarget.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Math/Rect.h"

#include <atomic>

class ScreenPreferences;

// One attempt of the mode-switch fallback loop, as laid out for the window.
struct ScreenModeAttempt
{
    int     modeIndex;                  // in the display-mode list
    int     width, height;              // the rendering size
    int     windowWidth, windowHeight;
    int     refreshRate;
    bool    fullscreen, exclusive, stereo;
    HWND    window;                     // the player window the mode is for
};

// What a renderer does with a mode: the OpenGL kinds test the display mode (it is never
// changed) and make the window's context; Direct3D 11 makes or resizes the window's swap chain;
// Direct3D 9 creates or resets its device; this machine has no Direct3D 12 back end.
class ScreenModeBackend
{
public:
    virtual ~ScreenModeBackend() {}
    // Whether the laid-out mode is usable; the OpenGL kinds may replace the rendering size by the
    // tested mode's size.
    virtual bool    TryMode(GfxDeviceRenderer kind, const DisplayModeList& modes, ScreenModeAttempt& attempt);
    // The window's OpenGL context for the new size; false when none results.
    virtual bool    SetupWindowContext(HWND window, int width, int height);
};

// Integer rectangle of the rendered image inside the window.
struct ViewRect
{
    int x, y, width, height;
};

// Fits a width x height image into a monitor of the given size, keeping its aspect: bars above
// and below or left and right.
ViewRect FitViewRect(int monitorWidth, int monitorHeight, int width, int height);
// The window style for a state (GWL_STYLE), from the current style.
DWORD   ScreenWindowStyle(DWORD currentStyle, bool fullscreen, bool resizable, bool popupWindow, bool multiDisplay);

class ScreenManagerWin : public ScreenManager
{
public:
    // The preferences and the backend must outlive the manager; a null backend is the default one.
    ScreenManagerWin(ScreenPreferences& preferences, ScreenModeBackend* backend);
    ~ScreenManagerWin() override;

    bool    ApplyRequestedResolution() override;
    bool    SwitchResolution(int width, int height, bool fullscreen, int preferredRefreshRate) override;
    void    GetResolutions(std::vector<Resolution>& resolutions, int preferredRefreshRate) override;
    Resolution GetCurrentResolution() override;
    bool    GetShowCursor() const override      { return m_ShowCursorRequest; }
    void    SetShowCursor(bool visible) override;
    int     GetCursorLockMode() const override  { return m_CursorLockMode; }
    void    SetCursorLockMode(int mode) override;
    int     GetSleepTimeout() const override    { return m_SleepTimeout; }
    void    SetSleepTimeout(int timeout) override { m_SleepTimeout = timeout == -1 ? -1 : -2; }
    // The rendering size may be read from any thread.
    int     GetWidth() const override           { return m_Width.load(std::memory_order_relaxed); }
    int     GetHeight() const override          { return m_Height.load(std::memory_order_relaxed); }
    float   GetDPI() const override;
    bool    IsFullscreen() const override       { return m_Fullscreen; }
    bool    IsStereoscopic() const override     { return m_Stereo; }
    bool    IsMultiDisplayWindow() const override { return m_MultiDisplay; }
    // From the display table (at least the main window's display).
    int     GetDisplayCount() const override;
    bool    IsDisplayActive(int index) const override;
    bool    GetDisplaySize(int index, int& width, int& height) const override;

    // Takes the main window and its client size as the rendering and windowed sizes.
    bool    AttachWindow(HWND window);
    HWND    GetWindow() const                   { return m_Window; }
    float   GetScaleX() const                   { return m_ScaleX; }
    float   GetScaleY() const                   { return m_ScaleY; }
    // The user resized the window: new rendering size, no move. False while switching or in full
    // screen.
    bool    ResizeWindowed(int width, int height);
    // Goes windowed at display 0's rendering size in a popup for multi-display rendering.
    bool    EnterMultiDisplayMode();
    void    SaveScreenPreferences(int width, int height, bool fullscreen);

    DisplayModeList&    GetModeList()           { return m_Modes; }
    // Rebuilds the mode list for the selected monitor when needed.
    void    RefreshDisplayModes();
    // The selected monitor's left, top and rendering size.
    RectInt GetSelectedMonitorRect() const;
    const ViewRect& GetViewRect() const         { return m_ViewRect; }
    int     GetWindowWidth() const              { return m_WindowWidth; }
    int     GetWindowHeight() const             { return m_WindowHeight; }
    // Whether the last switch asked for the OpenGL down-scaling target (a full-screen window
    // larger than the rendering size), and the target itself (also made for anti-aliasing).
    bool    IsDownscaleRequested() const        { return m_DownscaleRequested; }
    GLDownscaleTarget& GetDownscaleTarget()     { return m_Downscale; }
    // Whether a failed switch ends the process (start-up) or restores the previous mode.
    void    SetSwitchFailureIsFatal(bool fatal) { m_FailureIsFatal = fatal; }

private:
    bool    SetMode(GfxDeviceRenderer kind, int width, int height, bool fullscreen, bool exclusive, bool stereo,
                    int preferredRefreshRate);
    void    ApplyWindowMode(bool wasFullscreen, bool fullscreen, bool exclusive, int windowWidth, int windowHeight, int flags);
    void    PlaceWindow(bool fullscreen, bool exclusive);
    bool    FailSwitch(const char* message, int width, int height, bool fullscreen, int refreshRate, bool restore,
                       int oldWidth, int oldHeight, bool oldFullscreen);
    // The current quality level's anti-aliasing for the rendering size, reduced to fit the
    // graphics memory: 1 for none.
    int     GetBackBufferSampleCount() const;
    // Makes the OpenGL offscreen back buffer again for the rendering size: a down-scaling or
    // multisampled target when one is wanted, else none; a multisampled one that cannot be made
    // is logged and drawn without samples. Needs the main context current and the device taken.
    void    SetupOffscreenBackBuffer();
    GfxDeviceRenderer   CurrentRenderer() const;
    int     MonitorPreference() const;

    ScreenPreferences&  m_Preferences;
    ScreenModeBackend   m_DefaultBackend;
    ScreenModeBackend*  m_Backend;
    DisplayModeList     m_Modes;
    HWND    m_Window = nullptr;
    std::atomic<int> m_Width{0}, m_Height{0};
    int     m_WindowWidth = 0, m_WindowedWidth = 0;
    int     m_WindowHeight = 0, m_WindowedHeight = 0;
    bool    m_Fullscreen = false, m_Stereo = false, m_MultiDisplay = false;
    ViewRect m_ViewRect = {};
    float   m_ScaleX = 1.0f, m_ScaleY = 1.0f;
    bool    m_Switching = false;
    bool    m_ShowCursorRequest = true;
    bool    m_CursorShown = true;
    int     m_CursorLockMode = 0;
    int     m_SleepTimeout = -1;
    bool    m_FailureIsFatal = true;
    bool    m_DownscaleRequested = false;
    GLDownscaleTarget m_Downscale;
};

// The player's screen manager (the one GetScreenManagerPtr holds is always this kind in the
// player); null before it is made.
inline ScreenManagerWin* GetScreenManagerWinPtr() { return static_cast<ScreenManagerWin*>(GetScreenManagerPtr()); }
