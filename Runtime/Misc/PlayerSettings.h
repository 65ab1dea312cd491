#pragma once

#include "Runtime/Utilities/TolvaString.h"

// The player settings manager as the shell reads it so far: the log, the company and product
// names, the default resolution and launcher policy, and the window and background behaviour.
class PlayerSettings
{
public:
    bool GetUsePlayerLog() const { return m_UsePlayerLog; }          // "usePlayerLog"
    void SetUsePlayerLog(bool usePlayerLog) { m_UsePlayerLog = usePlayerLog; }
    const TolvaStr& GetCompanyName() const { return m_CompanyName; }  // "companyName"
    void SetCompanyName(const TolvaStr& name) { m_CompanyName = name; }
    const TolvaStr& GetProductName() const { return m_ProductName; }  // "productName"
    void SetProductName(const TolvaStr& name) { m_ProductName = name; }
    int  GetDefaultScreenWidth() const { return m_DefaultScreenWidth; }   // "defaultScreenWidth"
    int  GetDefaultScreenHeight() const { return m_DefaultScreenHeight; } // "defaultScreenHeight"
    void SetDefaultScreenSize(int width, int height) { m_DefaultScreenWidth = width; m_DefaultScreenHeight = height; }
    bool GetDefaultIsFullScreen() const { return m_DefaultIsFullScreen; } // "defaultIsFullScreen"
    void SetDefaultIsFullScreen(bool fullscreen) { m_DefaultIsFullScreen = fullscreen; }
    bool GetDefaultIsNativeResolution() const { return m_DefaultIsNativeResolution; } // "defaultIsNativeResolution"
    void SetDefaultIsNativeResolution(bool native) { m_DefaultIsNativeResolution = native; }
    // "displayResolutionDialog": 0 never show the launcher, 1 always, 2 when asked for.
    int  GetDisplayResolutionDialog() const { return m_DisplayResolutionDialog; }
    void SetDisplayResolutionDialog(int mode) { m_DisplayResolutionDialog = mode; }
    bool GetAllowFullscreenSwitch() const { return m_AllowFullscreenSwitch; } // "allowFullscreenSwitch"
    void SetAllowFullscreenSwitch(bool allow) { m_AllowFullscreenSwitch = allow; }
    bool GetRunInBackground() const { return m_RunInBackground; }    // "runInBackground"
    void SetRunInBackground(bool run) { m_RunInBackground = run; }
    bool GetVisibleInBackground() const { return m_VisibleInBackground; } // "visibleInBackground"
    void SetVisibleInBackground(bool visible) { m_VisibleInBackground = visible; }
    bool GetResizableWindow() const { return m_ResizableWindow; }    // "resizableWindow"
    void SetResizableWindow(bool resizable) { m_ResizableWindow = resizable; }
    bool GetForceSingleInstance() const { return m_ForceSingleInstance; } // "forceSingleInstance"
    void SetForceSingleInstance(bool force) { m_ForceSingleInstance = force; }

private:
    bool m_UsePlayerLog = true;
    TolvaStr m_CompanyName;
    TolvaStr m_ProductName;
    int  m_DefaultScreenWidth = 1024;
    int  m_DefaultScreenHeight = 768;
    bool m_DefaultIsFullScreen = true;
    bool m_DefaultIsNativeResolution = true;
    int  m_DisplayResolutionDialog = 1;
    bool m_AllowFullscreenSwitch = true;
    bool m_RunInBackground = false;
    bool m_VisibleInBackground = false;
    bool m_ResizableWindow = false;
    bool m_ForceSingleInstance = false;
};

// The loaded player settings, or null before the global managers are loaded.
PlayerSettings* GetPlayerSettings();
// The loaded player settings, or the settings' defaults while none are loaded.
const PlayerSettings& GetPlayerSettingsOrDefaults();
// Installs the loaded player settings (null when they are unloaded) and hands the log its
// "usePlayerLog" value.
void SetPlayerSettings(PlayerSettings* settings);
