/*
 * Collects screen requests, applies them as one switch and owns the single global manager.
 * RequestResolution fills fields where -1 means not asked; ApplyRequestedResolution takes the
 * missing ones from the current state, clears them all and calls SwitchResolution.
 * SwitchResolution as defined here changes nothing and returns false, so the manager made by the
 * registered factory has to bring its own.
 */
#include "Runtime/Graphics/ScreenManager.h"

namespace
{
ScreenManager* gScreenManager = nullptr;
ScreenManagerFactory gScreenManagerFactory = nullptr;
}

void ScreenManager::RequestResolution(int width, int height, bool fullscreen, int preferredRefreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen ? 1 : 0;
    m_RequestedRefreshRate = preferredRefreshRate;
}

bool ScreenManager::ApplyRequestedResolution()
{
    if (m_RequestedWidth == -1 && m_RequestedHeight == -1 && m_RequestedFullscreen == -1 && m_RequestedRefreshRate == -1)
        return false;
    // With only full screen requested on a 1024 x 768 screen, the rate, height and width all come
    // from the current state.
    const int refreshRate = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    const bool fullscreen = m_RequestedFullscreen != -1 ? m_RequestedFullscreen == 1 : IsFullscreen();
    const int height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    const int width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    // Must come before the switch, or a request made during it would be wiped.
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreen = m_RequestedRefreshRate = -1;
    SwitchResolution(width, height, fullscreen, refreshRate);
    return true;
}

bool ScreenManager::SwitchResolution(int, int, bool, int)
{
    return false;
}

void ScreenManager::GetResolutions(std::vector<Resolution>& resolutions, int)
{
    resolutions.clear();
}

Resolution ScreenManager::GetCurrentResolution()
{
    return { GetWidth(), GetHeight(), 0 };
}

void ScreenManager::SetCursorInsideView(bool inside)
{
    m_CursorInsideView = inside;
    SetShowCursor(GetShowCursor() && GetCursorLockMode() != 1);
}

void ScreenManager::SetAllowedAutorotation(int bit, bool allowed)
{
    if (allowed)
        m_AllowedAutorotation |= bit;
    else
        m_AllowedAutorotation &= ~bit;
}

void ScreenManager::SetFullscreenImmediate(bool fullscreen)
{
    // Skips the request fields, so a pending request still applies afterwards.
    if (fullscreen != IsFullscreen())
        SwitchResolution(GetWidth(), GetHeight(), fullscreen, GetCurrentResolution().refreshRate);
}

void ScreenManager::SetAllowCursorLock(bool allowed)
{
    m_AllowCursorLock = allowed;
    if (!allowed)
        SetCursorLockMode(0);
}

void SetScreenManagerFactory(ScreenManagerFactory factory)
{
    gScreenManagerFactory = factory;
}

void CreateScreenManager()
{
    if (gScreenManagerFactory != nullptr)
        SetScreenManager(gScreenManagerFactory());
}

ScreenManager& GetScreenManager() { return *gScreenManager; }

ScreenManager* GetScreenManagerPtr() { return gScreenManager; }

void SetScreenManager(ScreenManager* manager)
{
    if (manager == gScreenManager)
        return;
    // The early return above keeps this from freeing the manager that is being set; null is
    // accepted and leaves no manager.
    delete gScreenManager;
    gScreenManager = manager;
}

void DestroyScreenManager()
{
    SetScreenManager(nullptr);
}
