/*
 * Applies resolution, full-screen and cursor requests to the player's window and to the graphics
 * device behind it. SwitchResolution is the centre: SetMode picks a size, restyles and places the
 * window and asks the ScreenModeBackend to accept it, falling back to lesser modes, and FailSwitch
 * handles the case where none is accepted. ResizeWindowed is the opposite path, where the window's
 * size has already changed and the screen follows; m_Switching keeps the two apart. For OpenGL an
 * off-screen back buffer is added when anti-aliasing or down-scaling needs it. Device and context
 * changes run under a GfxThreadOwnershipScope.
 */
#include "PlatformDependent/WinPlayer/ScreenManagerWin.h"

#include "External/Win32/CursorClip.h"
#include "External/Win32/Desktop.h"
#include "External/Win32/Monitors.h"
#include "External/Win32/SDLEvents.h"
#include "PlatformDependent/Win/Displays.h"
#include "PlatformDependent/Win/GLContextWin.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "PlatformDependent/WinPlayer/ScreenPreferences.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/d3d/CreateD3D9GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d11/D3D11SwapChain.h"
#include "Runtime/GfxDevice/d3d12/D3D12VideoMode.h"
#include "Runtime/GfxDevice/opengl/GfxThreadOwnershipScope.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Utilities/CommandLine.h"

#include <algorithm>
#include <cstring>

namespace
{
bool IsOpenGLKind(GfxDeviceRenderer kind)
{
    return kind == kGfxRendererOpenGL || kind == kGfxRendererOpenGLES20 || kind == kGfxRendererOpenGLES3x
        || kind == kGfxRendererOpenGLCore;
}

// A recording device keeps its own description of the back buffer: it takes the size and samples
// the swap chain gave the real one, so that whole-screen clears are seen as such.
void CopyBackBufferDescriptionToRecorder()
{
    GfxDevice& recorder = GetGfxDevice();
    GfxDevice& real = GetRealGfxDevice();
    // Without a separate recorder both names give the same device, and there is nothing to copy.
    if (&recorder == &real)
        return;
    const RenderSurfaceHandle pairs[2][2] = {{recorder.GetBackBufferColorSurface(), real.GetBackBufferColorSurface()},
                                             {recorder.GetBackBufferDepthSurface(), real.GetBackBufferDepthSurface()}};
    for (const auto& pair : pairs)
    {
        if (!pair[0].IsValid() || !pair[1].IsValid())
            continue;
        // Only the size and sample count are carried over; the recorder keeps its own surface
        // objects. This has to be repeated after each change of the swap chain, or the recorder
        // would go on using the old size.
        pair[0].object->width = pair[1].object->width;
        pair[0].object->height = pair[1].object->height;
        pair[0].object->samples = pair[1].object->samples;
    }
}

// Adds 0.5 and truncates; values below zero first subtract 0.99999994.
int RoundToInt(float value)
{
    // Truncation goes towards zero, so negatives need the shift: -2.6 + 0.5 = -2.1 would give -2,
    // while with it about -3.1 gives -3.
    if (value < 0.0f)
        value -= 0.99999994f;
    return static_cast<int>(value + 0.5f);
}
}

// Returns whether the renderer accepts the attempt; a false makes SetMode try something lesser.
// The Direct3D kinds really change their swap chain here, whereas the OpenGL kinds only test the
// display mode and get their context later from SetupWindowContext. A renderer that is not listed
// is refused.
bool ScreenModeBackend::TryMode(GfxDeviceRenderer kind, const DisplayModeList& modes, ScreenModeAttempt& attempt)
{
    if (kind == kGfxRendererNull)
        return true;        // the window only: no display mode or context to test
    if (kind == kGfxRendererD3D11)
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        // Not const, unlike in the other branches, because the call can write back the sample
        // count it chose. The result stays local, and the recorder learns the count from the
        // copied surfaces.
        int antiAliasing = quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
        const int syncInterval = quality != nullptr ? quality->GetCurrent().vSyncCount : 0;
        if (!SetD3D11VideoMode(GetRealGfxDevice(), attempt.window, attempt.windowWidth, attempt.windowHeight, attempt.width,
                               attempt.height, attempt.refreshRate, attempt.fullscreen, attempt.stereo, syncInterval, antiAliasing))
            return false;
        CopyBackBufferDescriptionToRecorder();
        return true;
    }
    if (kind == kGfxRendererD3D9)
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        const int antiAliasing = quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
        const int vsyncCount = quality != nullptr ? quality->GetCurrent().vSyncCount : 0;
        if (!SetD3D9VideoMode(GetRealGfxDevice(), attempt.window, attempt.windowWidth, attempt.windowHeight, attempt.width,
                              attempt.height, attempt.refreshRate, attempt.fullscreen, vsyncCount, antiAliasing))
            return false;
        CopyBackBufferDescriptionToRecorder();
        return true;
    }
    if (kind == kGfxRendererD3D12)
    {
        // Unlike Direct3D 11's, the call does not hand back the sample count it chose.
        const QualitySettings* quality = GetQualitySettingsPtr();
        const int antiAliasing = quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
        const int syncInterval = quality != nullptr ? quality->GetCurrent().vSyncCount : 0;
        if (!SetD3D12VideoMode(GetRealGfxDevice(), attempt.window, attempt.windowWidth, attempt.windowHeight, attempt.width,
                               attempt.height, attempt.refreshRate, attempt.fullscreen, attempt.stereo, syncInterval, antiAliasing))
            return false;
        CopyBackBufferDescriptionToRecorder();
        return true;
    }
    if (!IsOpenGLKind(kind))
        return false;
    // The closest-mode search and SetMode's countdown can yield an index outside the list, for
    // example when the list is empty, so it is checked before use.
    if (attempt.modeIndex < 0 || attempt.modeIndex >= static_cast<int>(modes.GetModes().size()))
        return false;
    // The display mode is only tested, at the depth the monitor offers it: the desktop's own
    // modes are often 24-bit here.
    const DisplayMode& mode = modes.GetModes()[attempt.modeIndex];
    DEVMODEA test = {};
    test.dmSize = sizeof(test);
    // dmFields names the members that count. Depth and frequency are added below only when they
    // are known, so a refresh rate of 0 leaves the frequency out of the test instead of asking for
    // 0 Hz.
    test.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    test.dmPelsWidth = static_cast<DWORD>(mode.width);
    test.dmPelsHeight = static_cast<DWORD>(mode.height);
    if (!mode.formats.empty())
    {
        test.dmFields |= DM_BITSPERPEL;
        test.dmBitsPerPel = static_cast<DWORD>(mode.formats[0].bitsPerPixel);
    }
    const int refreshRate = modes.GetRefreshRateForMode(attempt.modeIndex, attempt.refreshRate);
    if (refreshRate != 0)
    {
        test.dmFields |= DM_DISPLAYFREQUENCY;
        test.dmDisplayFrequency = static_cast<DWORD>(refreshRate);
    }
    const DisplayInfo* monitor = GetDisplayInfo(GetSelectedMonitorIndex(-1));
    // CDS_TEST only asks whether the mode would work; the desktop's mode is not changed. A null
    // device name means the default display.
    return ChangeDisplaySettingsExA(monitor != nullptr ? monitor->deviceName : nullptr, &test, nullptr, CDS_TEST, nullptr)
        == DISP_CHANGE_SUCCESSFUL;
}

// The size arguments are ignored because the context is made for the window as it stands. That is
// why SwitchResolution calls this only after SetMode has sized the window.
bool ScreenModeBackend::SetupWindowContext(HWND window, int, int)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return SetupGLContextForWindow(GetSDLWindow(window), quality != nullptr ? quality->GetCurrent().vSyncCount : 0) != nullptr;
}

// Finds the largest centred rectangle of the monitor with the proportions of width by height. A
// 1024x768 picture on a 1920x1080 monitor has ratio 1.333, so the view is 1440 wide at x = 240,
// with bars left and right. A ratio below 1 puts the bars above and below instead. A size of zero
// or less yields the whole monitor, which also avoids dividing by zero.
ViewRect FitViewRect(int monitorWidth, int monitorHeight, int width, int height)
{
    ViewRect view = { 0, 0, monitorWidth, monitorHeight };
    if (width <= 0 || height <= 0 || monitorHeight <= 0)
        return view;
    const float ratio = (static_cast<float>(monitorWidth) / static_cast<float>(monitorHeight))
                      / (static_cast<float>(width) / static_cast<float>(height));
    if (ratio < 1.0f)
    {
        view.height = RoundToInt(static_cast<float>(monitorHeight) * ratio);
        view.y = (monitorHeight - view.height) / 2;
        view.height = monitorHeight - 2 * view.y;
    }
    else if (ratio > 1.0f)
    {
        view.width = RoundToInt(static_cast<float>(monitorWidth) / ratio);
        view.x = (monitorWidth - view.width) / 2;
        // Recomputed from the margin so that both sides are equal. For 1280x720 on 1366x768 the
        // rounded width is 1365, the margin 1 / 2 = 0, and the width becomes 1366 instead of
        // leaving a stray column.
        view.width = monitorWidth - 2 * view.x;
    }
    return view;
}

// Derives the new style from the current one, so unrelated bits such as WS_VISIBLE survive, except
// in multi-display mode, which replaces the style outright.
DWORD ScreenWindowStyle(DWORD currentStyle, bool fullscreen, bool resizable, bool popupWindow, bool multiDisplay)
{
    if (multiDisplay)
        return WS_POPUP | WS_VISIBLE;
    const DWORD windowed = resizable ? DWORD(WS_OVERLAPPEDWINDOW) : DWORD(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    // The resize frame and maximize box are named separately because the windowed set lacks them
    // when the window is not resizable, yet the current style may still have them.
    if (fullscreen || popupWindow)
        return (currentStyle & ~(WS_THICKFRAME | WS_MAXIMIZEBOX | windowed)) | WS_POPUP;
    // The sizing bits are cleared first and come back only through the windowed set, so a window
    // that is no longer resizable loses them.
    return windowed | (currentStyle & ~DWORD(WS_POPUP | WS_THICKFRAME | WS_MAXIMIZEBOX));
}

// A null backend selects the built-in member. The backend is not owned, and the preferences are
// used through the caller's object, so both must outlive the manager.
ScreenManagerWin::ScreenManagerWin(ScreenPreferences& preferences, ScreenModeBackend* backend)
    : m_Preferences(preferences), m_Backend(backend != nullptr ? backend : &m_DefaultBackend)
{
}

ScreenManagerWin::~ScreenManagerWin()
{
    // The down-scaling target's OpenGL objects can be deleted only with their context current on
    // this thread, so the ownership and the activation come before Destroy.
    if (IsOpenGLKind(CurrentRenderer()))
    {
        GfxThreadOwnershipScope ownership;
        ActivateMainGLContext();
        m_Downscale.Destroy();
    }
}

// Carries out the requests stored since the last call, where -1 means no request. The result says
// that a switch was attempted, not that it succeeded.
bool ScreenManagerWin::ApplyRequestedResolution()
{
    bool applied = false;
    if (m_RequestedWidth != -1 && m_RequestedHeight != -1)
    {
        const int width = m_RequestedWidth, height = m_RequestedHeight, refreshRate = m_RequestedRefreshRate;
        // A size request uses up the full-screen request with it; if that one is still -1, the
        // comparison gives windowed.
        const bool fullscreen = m_RequestedFullscreen == 1;
        // Cleared before the switch, because the switch invokes callbacks; a request made from one
        // of them would otherwise be wiped out.
        m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreen = m_RequestedRefreshRate = -1;
        SwitchResolution(width, height, fullscreen, refreshRate);
        applied = true;
    }
    if (m_RequestedFullscreen != -1)
    {
        const bool fullscreen = m_RequestedFullscreen == 1;
        m_RequestedFullscreen = -1;
        SetFullscreenImmediate(fullscreen);
        applied = true;
    }
    return applied;
}

int ScreenManagerWin::GetDisplayCount() const
{
    // The leading :: reaches the free function; without it the method would call itself. At least
    // one display is reported even when the list is empty.
    return std::max<int>(1, ::GetDisplayCount());
}

bool ScreenManagerWin::IsDisplayActive(int index) const
{
    return ::IsDisplayActive(index);
}

bool ScreenManagerWin::GetDisplaySize(int index, int& width, int& height) const
{
    // Display 0 is the player's own screen, answered by the base class. The others report their
    // rendering size, and an unknown index returns false with width and height untouched.
    if (index == 0)
        return ScreenManager::GetDisplaySize(index, width, height);
    const DisplayInfo* display = GetDisplayInfo(index);
    if (display == nullptr)
        return false;
    width = display->renderingWidth;
    height = display->renderingHeight;
    return true;
}

GfxDeviceRenderer ScreenManagerWin::CurrentRenderer() const
{
    return IsGfxDevice() ? GetGfxDevice().GetRenderer() : kGfxRendererNull;
}

int ScreenManagerWin::MonitorPreference() const
{
    return m_Preferences.GetInt(kPrefSelectMonitor, -1);
}

// Brings the window and the device to a new mode and returns false if that failed, in which case
// the old mode has been asked for again. Whatever the outcome, the preferences, the cursor and the
// size callback then follow the mode actually in force. With the null renderer in batch mode the
// window is left alone.
bool ScreenManagerWin::SwitchResolution(int width, int height, bool fullscreen, int preferredRefreshRate)
{
    // Stereo where the renderer can present it, the game asks for it and the player did not turn it off.
    const PlayerSettings* settings = GetPlayerSettings();
    const bool stereo = GetGraphicsCaps().hasStereo && settings != nullptr && settings->m_Stereoscopic3D &&
                        m_Preferences.GetInt(kPrefStereo, 1) != 0;
    // While this is set ResizeWindowed refuses sizes, so the size messages caused by moving the
    // window here cannot start a second resize inside the switch.
    m_Switching = true;
    const bool wasFullscreen = IsFullscreen();
    const int oldWidth = m_Width, oldHeight = m_Height;
    const GfxDeviceRenderer kind = CurrentRenderer();
    bool failed = false;
    // The null device outside batch mode still lays out the window as asked, so that the stored
    // preferences keep what was asked rather than the window's first size.
    if (IsOpenGLKind(kind) || (kind == kGfxRendererNull && !gBatchMode))
    {
        // The window's contexts change on this thread: a render thread gives the device up meanwhile.
        GfxThreadOwnershipScope ownership;
        // The down-scaling target belongs to the window's context, which the switch replaces.
        if (IsOpenGLKind(kind))
        {
            // Needs the old context, so it must come before SetMode and SetupWindowContext.
            ActivateMainGLContext();
            m_Downscale.Destroy();
        }
        if (!SetMode(kind, width, height, fullscreen, false, stereo, preferredRefreshRate))
            failed = FailSwitch("Screen: could not switch resolution (%ix%i fs=%i hz=%i)", width, height, fullscreen,
                                preferredRefreshRate, true, oldWidth, oldHeight, wasFullscreen);
        else if (IsOpenGLKind(kind) && !m_Backend->SetupWindowContext(m_Window, width, height))
        {
            winutils::AppendErrorText("Screen: could not setup GL for resolution (%ix%i fs=%i hz=%i window=%p)", width, height,
                                      fullscreen ? 1 : 0, preferredRefreshRate, static_cast<void*>(m_Window));
            failed = FailSwitch(nullptr, width, height, fullscreen, preferredRefreshRate, false, oldWidth, oldHeight, wasFullscreen);
        }
        else
            SetupOffscreenBackBuffer();
    }
    else if (kind == kGfxRendererD3D9 || kind == kGfxRendererD3D11 || kind == kGfxRendererD3D12)
    {
        const char* message = kind == kGfxRendererD3D11 ? "Screen: DX11 could not switch resolution (%ix%i fs=%i hz=%i)"
            : kind == kGfxRendererD3D12 ? "Screen: DX12 could not switch resolution (%ix%i fs=%i hz=%i)"
            : "Screen: could not switch resolution (%ix%i fs=%i hz=%i)";
        // The swap chain changes on this thread: a render thread gives the device up meanwhile.
        GfxThreadOwnershipScope ownership;
        // For Direct3D, full screen means exclusive full screen, so the flag is passed twice. The
        // OpenGL path passes false and gets a borderless window over the monitor.
        if (!SetMode(kind, width, height, fullscreen, fullscreen, stereo, preferredRefreshRate))
            failed = FailSwitch(message, width, height, fullscreen, preferredRefreshRate, true, oldWidth, oldHeight, wasFullscreen);
    }
    else if (kind != kGfxRendererNull)
        ErrorString("Unknown graphics device?");

    if (IsFullscreen() != wasFullscreen && m_Window != nullptr && GetFocus() != m_Window)
        SetFocus(m_Window);
    // Stores the resulting mode, not the arguments: if a switch to 1920x1080 fails and 800x600
    // comes back, 800x600 is saved.
    SaveScreenPreferences(GetWidth(), GetHeight(), IsFullscreen());
    // Whether a hidden cursor is allowed depends on full screen, so the last request is evaluated
    // again for the new mode.
    SetShowCursor(m_ShowCursorRequest);
    // Cleared before the callbacks run, so that a resize made by one of them is accepted.
    m_Switching = false;
    if (GetWidth() != oldWidth || GetHeight() != oldHeight)
        GlobalCallbacks::Get().windowSizeChanged.Invoke();
    return !failed;
}

// Start-up cannot go on without a mode: the collected text ends the process. Later, a failed
// switch must not end a running game: the previous mode comes back and the text is logged.
bool ScreenManagerWin::FailSwitch(const char* message, int width, int height, bool fullscreen, int refreshRate, bool restore,
                                  int oldWidth, int oldHeight, bool oldFullscreen)
{
    // A null message means the caller has already added its own text.
    if (message != nullptr)
        winutils::AppendErrorText(message, width, height, fullscreen ? 1 : 0, refreshRate);
    if (m_FailureIsFatal)
    {
        // The restore argument only picks the wording of this fatal text; the old mode is set
        // again below whichever value it has.
        winutils::ShowErrorTextAndExit(restore ? "Couldn't switch to requested monitor resolution"
                                               : "Couldn't setup OpenGL for the requested monitor resolution");
    }
    ErrorString(winutils::GetErrorText().c_str());
    if (oldWidth > 0 && oldHeight > 0)
        SetMode(CurrentRenderer(), oldWidth, oldHeight, oldFullscreen, false, false, 0);
    // The return value is true by design: callers assign it straight to their failed flag.
    return true;
}

// Tries modes until the backend accepts one. It writes the size, view and full-screen members
// before each try, so after a false they describe the last failed attempt, and the caller has to
// set the old mode again.
bool ScreenManagerWin::SetMode(GfxDeviceRenderer kind, int width, int height, bool fullscreen, bool exclusive, bool stereo,
                               int preferredRefreshRate)
{
    // On the way from a window to full screen, the monitor the window lies on becomes the
    // preferred one. This must precede the two calls below, which read that preference; otherwise
    // the picture could open on another monitor.
    if (!m_Fullscreen && fullscreen && m_Window != nullptr)
    {
        RECT rect = {};
        GetWindowRect(m_Window, &rect);
        m_Preferences.SetInt(kPrefSelectMonitor, GetMonitorUnderRect(RectInt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top)));
    }
    RefreshDisplayModes();
    const RectInt monitor = GetSelectedMonitorRect();
    const int initialIndex = exclusive || IsOpenGLKind(kind) || kind == kGfxRendererNull
        ? m_Modes.FindClosestMode(width, height, fullscreen) : 0;
    int index = initialIndex;
    for (;;)
    {
        ScreenModeAttempt attempt = {};
        attempt.modeIndex = index;
        attempt.refreshRate = 0;
        if (exclusive && index >= 0 && index < static_cast<int>(m_Modes.GetModes().size()))
        {
            // An exclusive mode must match the display, so the listed size replaces the requested
            // one, and stepping down the list changes the size on each try.
            width = m_Modes.GetModes()[index].width;
            height = m_Modes.GetModes()[index].height;
            attempt.refreshRate = m_Modes.GetRefreshRateForMode(index, preferredRefreshRate);
        }
        else if (!exclusive)
        {
            // Outside exclusive mode the request is only capped: 3840x2160 on a 1920x1080 monitor
            // becomes 1920x1080. A window may be as large as all monitors together.
            width = std::min(width, fullscreen ? monitor.width : GetSystemMetrics(SM_CXVIRTUALSCREEN));
            height = std::min(height, fullscreen ? monitor.height : GetSystemMetrics(SM_CYVIRTUALSCREEN));
        }
        int windowWidth = width, windowHeight = height;
        ViewRect view = { 0, 0, width, height };
        if (fullscreen && !exclusive)
        {
            // The window covers the whole monitor while rendering keeps its own size, and the view
            // is the part of the window the picture fills.
            windowWidth = monitor.width;
            windowHeight = monitor.height;
            view = FitViewRect(monitor.width, monitor.height, width, height);
        }
        // Called before the members below change, because it compares the new window size with the
        // old m_Width and m_Height to see whether there is anything to do. The 7 sets the placing
        // bits for windows and for full screen, and the style bit.
        ApplyWindowMode(m_Fullscreen, fullscreen, exclusive, windowWidth, windowHeight, 7);
        m_Width = width;
        m_Height = height;
        m_WindowWidth = windowWidth;
        m_WindowHeight = windowHeight;
        m_ViewRect = view;
        // Rendering pixels per window pixel: 1024 wide in a 1440 wide view gives about 0.711. An
        // empty view gives 1 instead of a division by zero.
        m_ScaleX = view.width > 0 ? static_cast<float>(width) / static_cast<float>(view.width) : 1.0f;
        m_ScaleY = view.height > 0 ? static_cast<float>(height) / static_cast<float>(view.height) : 1.0f;
        // Full-screen attempts leave these alone, so the last windowed size is still known on the
        // way back.
        if (!fullscreen)
        {
            m_WindowedWidth = width;
            m_WindowedHeight = height;
        }
        m_Fullscreen = fullscreen;
        m_Stereo = stereo;

        attempt.width = width;
        attempt.height = height;
        attempt.windowWidth = windowWidth;
        attempt.windowHeight = windowHeight;
        attempt.fullscreen = fullscreen;
        attempt.exclusive = exclusive;
        attempt.stereo = stereo;
        attempt.window = m_Window;
        if (m_Backend->TryMode(kind, m_Modes, attempt))
        {
            // A full-screen window larger than the rendering size draws through the down-scaling
            // target; quad-buffer stereo cannot.
            m_DownscaleRequested = IsOpenGLKind(kind) && fullscreen && (width < windowWidth || height < windowHeight);
            if (m_DownscaleRequested && stereo)
            {
                winutils::AppendErrorText("OpenGL quad buffer rendering only support native full screen resolution. Disabling downscaling.");
                m_DownscaleRequested = false;
            }
            return true;
        }

        winutils::AppendErrorText("Switching to resolution %dx%d failed, trying lower one", width, height);
        // In full screen the index counts down to 0. Then one demand is dropped, stereo first and
        // full screen next, and the search starts again from the first index. Starting at 2 with
        // both set, the order is 2, 1, 0 in stereo, 2, 1, 0 without it, then a single windowed
        // try: seven attempts before giving up.
        const int triedIndex = index--;
        if (triedIndex > 0 && fullscreen)
            continue;
        if (stereo)
            stereo = false;
        else if (fullscreen)
            fullscreen = false;
        else
        {
            winutils::AppendErrorText("All resolution switches have failed");
            return false;
        }
        index = initialIndex;
    }
}

// The flags are bits: 1 places the window, 2 extends that to full screen, 4 updates the style and
// 8 carries on even if nothing changed.
void ScreenManagerWin::ApplyWindowMode(bool wasFullscreen, bool fullscreen, bool exclusive, int windowWidth, int windowHeight, int flags)
{
    if (fullscreen == wasFullscreen && windowWidth == m_Width && windowHeight == m_Height && (flags & 8) == 0)
        return;
    if (m_Window == nullptr)
        return;
    if (!fullscreen)
    {
        windowWidth = std::min(windowWidth, GetSystemMetrics(SM_CXVIRTUALSCREEN));
        windowHeight = std::min(windowHeight, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    }
    m_WindowWidth = windowWidth;
    m_WindowHeight = windowHeight;
    // Only a window without a parent is restyled; one embedded in another window keeps the style
    // it was given. The style comes before PlaceWindow, which computes the frame's size from it.
    if ((flags & 4) && GetParent(m_Window) == nullptr)
    {
        const PlayerSettings* settings = GetPlayerSettings();
        const DWORD style = ScreenWindowStyle(static_cast<DWORD>(GetWindowLongW(m_Window, GWL_STYLE)), fullscreen,
                                              settings != nullptr && settings->GetResizableWindow(), HasARGV("popupwindow"), m_MultiDisplay);
        SetWindowLongW(m_Window, GWL_STYLE, static_cast<LONG>(style));
    }
    if ((flags & 1) && (!fullscreen || (flags & 2)))
        PlaceWindow(fullscreen, exclusive);
    if (!HasARGV("durivivid"))
        SetForegroundWindow(m_Window);
}

// Centres the window on its target area. With an outer size of 816x639 on a 1920x1080 monitor
// whose left edge is at 1920, x is 1920 + 552 = 2472 and y is 220.
void ScreenManagerWin::PlaceWindow(bool fullscreen, bool exclusive)
{
    const RectInt target = exclusive ? RectInt(0, 0, m_Modes.GetDesktopWidth(), m_Modes.GetDesktopHeight()) : GetSelectedMonitorRect();
    RECT rect = { 0, 0, m_WindowWidth, m_WindowHeight };
    if (fullscreen && !exclusive)
        rect = { 0, 0, target.width, target.height };
    // Turns the wanted client size into the outer size, so the frame and caption are added around
    // the picture and do not cut into it.
    AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongW(m_Window, GWL_STYLE)), FALSE, 0);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    int x, y;
    if (fullscreen || (width <= target.width && height <= target.height))
    {
        x = target.x + (target.width - width) / 2;
        y = target.y + (target.height - height) / 2;
    }
    else
    {
        // A window too large for the monitor is centred over the whole virtual desktop, whose
        // origin can be negative when a monitor lies left of or above the primary one.
        x = GetSystemMetrics(SM_XVIRTUALSCREEN) + (GetSystemMetrics(SM_CXVIRTUALSCREEN) - width) / 2;
        y = GetSystemMetrics(SM_YVIRTUALSCREEN) + (GetSystemMetrics(SM_CYVIRTUALSCREEN) - height) / 2;
    }
    const PlayerSettings* settings = GetPlayerSettings();
    // HWND_NOTOPMOST also takes away the topmost state that an earlier full-screen mode may have
    // left. A game that stays visible in the background must not be topmost, or it would cover the
    // program the person switched to.
    HWND insertAfter = !fullscreen ? HWND_NOTOPMOST
        : settings != nullptr && settings->GetVisibleInBackground() ? HWND_TOP : HWND_TOPMOST;
    if (fullscreen)
    {
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof(placement);
        // A minimized or maximized window is restored first, so that it does not keep that state
        // along with the full-screen rectangle.
        if (GetWindowPlacement(m_Window, &placement) && placement.showCmd != SW_SHOWNORMAL)
            ShowWindow(m_Window, SW_SHOWNORMAL);
    }
    const UINT show = HasARGV("durivivid") ? SWP_HIDEWINDOW : SWP_SHOWWINDOW;
    SetWindowPos(m_Window, insertAfter, x, y, width, height, SWP_NOCOPYBITS | SWP_NOACTIVATE | show);
}

void ScreenManagerWin::RefreshDisplayModes()
{
    m_Modes.Refresh(MonitorPreference(), IsGfxDevice(), nullptr);
}

// Uses the monitor's origin on the desktop with its rendering size. When the selected display is
// unknown, the whole virtual desktop stands in, so callers get a rectangle in either case.
RectInt ScreenManagerWin::GetSelectedMonitorRect() const
{
    if (const DisplayInfo* display = GetDisplayInfo(GetSelectedMonitorIndex(MonitorPreference())))
        return RectInt(display->left, display->top, display->renderingWidth, display->renderingHeight);
    return RectInt(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                   GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

void ScreenManagerWin::GetResolutions(std::vector<Resolution>& resolutions, int preferredRefreshRate)
{
    RefreshDisplayModes();
    resolutions.clear();
    const std::vector<DisplayMode>& modes = m_Modes.GetModes();
    for (size_t index = 0; index < modes.size(); ++index)
        resolutions.push_back({ modes[index].width, modes[index].height, m_Modes.GetRefreshRateForMode(static_cast<int>(index), preferredRefreshRate) });
}

// In full screen this is the rendering size, in a window the desktop's size. The refresh rate is
// the desktop's in both cases.
Resolution ScreenManagerWin::GetCurrentResolution()
{
    if (m_Fullscreen)
        return { m_Width, m_Height, m_Modes.GetDesktopRefreshRate() };
    return { m_Modes.GetDesktopWidth(), m_Modes.GetDesktopHeight(), m_Modes.GetDesktopRefreshRate() };
}

void ScreenManagerWin::SetShowCursor(bool visible)
{
    // The wish is remembered even when the rules below overrule it, so it can be evaluated again
    // later. In a window, a hidden cursor reappears outside the view, since the person needs it
    // there.
    m_ShowCursorRequest = visible;
    bool show = visible || !m_AllowCursorHiding;
    if (!m_Fullscreen && !show && !m_CursorInsideView)
        show = true;
    // ShowCursor keeps a counter rather than a state, so repeating the same call would need as
    // many opposite calls to undo. Calling it only on a change keeps the counter balanced.
    if (show != m_CursorShown)
    {
        ShowCursor(show ? TRUE : FALSE);
        m_CursorShown = show;
    }
}

// Mode 0 frees the cursor, 1 pins it to the window's centre and 2 confines it to the window. While
// locking is not allowed any mode is stored as 0, so the caller must set it again once the
// permission returns.
void ScreenManagerWin::SetCursorLockMode(int mode)
{
    if (!m_AllowCursorLock)
        mode = 0;
    m_CursorLockMode = mode;
    RECT window = {};
    if (mode == 0)
        ClipCursor(nullptr);
    else if (mode == 1 && GetWindowRect(m_Window, &window))
    {
        const POINT centre = { (window.left + window.right) / 2, (window.top + window.bottom) / 2 };
        SetCursorPos(centre.x, centre.y);
        // The right and bottom edges of a clip rectangle are exclusive, so one more than the
        // centre leaves a single pixel: for a window from 0,0 to 320,240 that is 160,120.
        const RECT point = { centre.x, centre.y, centre.x + 1, centre.y + 1 };
        ClipCursor(&point);
    }
    else if (mode == 2 && GetWindowRect(m_Window, &window))
    {
        // In full screen the clip shrinks to the view, which keeps the cursor off the bars around
        // a picture of other proportions.
        if (m_Fullscreen)
            window = { window.left + m_ViewRect.x, window.top + m_ViewRect.y, window.left + m_ViewRect.x + m_ViewRect.width,
                       window.top + m_ViewRect.y + m_ViewRect.height };
        ClipCursor(&window);
    }
}

float ScreenManagerWin::GetDPI() const
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return static_cast<float>(dpi);
}

bool ScreenManagerWin::AttachWindow(HWND window)
{
    m_Window = window;
    RECT client = {};
    GetClientRect(window, &client);
    m_Width = m_WindowWidth = m_WindowedWidth = client.right - client.left;
    m_Height = m_WindowHeight = m_WindowedHeight = client.bottom - client.top;
    m_ViewRect = { 0, 0, m_Width, m_Height };
    return true;
}

// Follows a size the window already has, so the window itself is not touched. Returns false,
// changing nothing, during a switch or in full screen.
bool ScreenManagerWin::ResizeWindowed(int width, int height)
{
    if (m_Switching || m_Fullscreen)
        return false;
    // The swap chain is resized while the members still hold the old size, since this comparison
    // depends on them.
    if (CurrentRenderer() == kGfxRendererD3D11 && (width != m_Width || height != m_Height))
    {
        GfxThreadOwnershipScope ownership;
        ResizeD3D11SwapChain(GetRealGfxDevice(), width, height);
        CopyBackBufferDescriptionToRecorder();
    }
    if (CurrentRenderer() == kGfxRendererD3D12 && (width != m_Width || height != m_Height))
    {
        GfxThreadOwnershipScope ownership;
        ResizeD3D12SwapChain(GetRealGfxDevice(), width, height);
        CopyBackBufferDescriptionToRecorder();
    }
    if (CurrentRenderer() == kGfxRendererD3D9)
    {
        // Direct3D 9 goes through a full switch, which saves the preferences and invokes the size
        // callback itself; hence the early return.
        SwitchResolution(width, height, false, GetCurrentResolution().refreshRate);
        return true;
    }
    // The OpenGL kinds keep their context; the null device has nothing to recreate either.
    const bool changed = width != m_Width || height != m_Height;
    m_Width = m_WindowWidth = m_WindowedWidth = width;
    m_Height = m_WindowHeight = m_WindowedHeight = height;
    m_ViewRect = { 0, 0, width, height };
    // An anti-aliased back buffer follows the window's size.
    if (changed && IsOpenGLKind(CurrentRenderer()) && m_Downscale.IsActive())
    {
        GfxThreadOwnershipScope ownership;
        ActivateMainGLContext();
        // Reads m_Width, m_Height and m_ViewRect, so it must come after their update above.
        SetupOffscreenBackBuffer();
    }
    SaveScreenPreferences(width, height, false);
    if (changed)
        GlobalCallbacks::Get().windowSizeChanged.Invoke();
    return true;
}

int ScreenManagerWin::GetBackBufferSampleCount() const
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int requested = quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
    // Colour and depth for each sample, and the resolved colour.
    return std::max(1, ReduceSampleCountToFitBudget(m_Width, m_Height, 4, 4, 4, requested));
}

// Rebuilds the off-screen target from the current size. If the multi-sampled one cannot be made, a
// single-sample one is tried, but only when down-scaling needs it; failing that too, drawing goes
// straight to the window. Callers must have the window's context current.
void ScreenManagerWin::SetupOffscreenBackBuffer()
{
    m_Downscale.Destroy();
    const int samples = GetBackBufferSampleCount();
    if (!m_DownscaleRequested && samples == 1)
        return;     // the window's own framebuffer is the back buffer
    const bool linear = GetActiveColorSpace() > 0;
    bool made = m_Downscale.Create(m_Width, m_Height, samples, linear);
    if (!made && samples > 1)
    {
        ErrorString(Format("Screen: drawing without anti-aliasing: no %i-sample back buffer of %ix%i", samples, GetWidth(),
                           GetHeight()).c_str());
        made = m_DownscaleRequested && m_Downscale.Create(m_Width, m_Height, 1, linear);
    }
    if (!made && m_DownscaleRequested)
        ErrorString("Screen: rendering at the full-screen window's size, without down-scaling");
    // The finished picture is stretched into the view rectangle, which leaves the bars of a
    // full-screen window free.
    if (made)
        m_Downscale.PresentAt(m_ViewRect.x, m_ViewRect.y, m_ViewRect.width, m_ViewRect.height);
}

bool ScreenManagerWin::EnterMultiDisplayMode()
{
    if (!m_MultiDisplay)
    {
        const DisplayInfo* display = GetDisplayInfo(0);
        // Set before the switch because the window style is chosen from it during the switch, then
        // overwritten with the outcome. A failure leaves it false, so a later call tries again,
        // while after a success further calls do nothing.
        m_MultiDisplay = true;
        m_MultiDisplay = display != nullptr && SwitchResolution(display->renderingWidth, display->renderingHeight, false, 0);
    }
    return m_MultiDisplay;
}

void ScreenManagerWin::SaveScreenPreferences(int width, int height, bool fullscreen)
{
    m_Preferences.SetInt(kPrefResolutionWidth, width);
    m_Preferences.SetInt(kPrefResolutionHeight, height);
    m_Preferences.SetInt(kPrefFullscreen, fullscreen ? 1 : 0);
}
