#pragma once

#include "Runtime/Utilities/TolvaString.h"

// The player settings manager as the shell reads it so far: the log, the product name and the
// window and background behaviour.
class PlayerSettings
{
public:
    bool GetUsePlayerLog() const { return m_UsePlayerLog; }          // "usePlayerLog"
    void SetUsePlayerLog(bool usePlayerLog) { m_UsePlayerLog = usePlayerLog; }
    const TolvaStr& GetProductName() const { return m_ProductName; }  // "productName"
    void SetProductName(const TolvaStr& name) { m_ProductName = name; }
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
    TolvaStr m_ProductName;
    bool m_RunInBackground = false;
    bool m_VisibleInBackground = false;
    bool m_ResizableWindow = false;
    bool m_ForceSingleInstance = false;
};

// The loaded player settings, or null before the global managers are loaded.
PlayerSettings* GetPlayerSettings();
// Installs the loaded player settings (null when they are unloaded) and hands the log its
// "usePlayerLog" value.
void SetPlayerSettings(PlayerSettings* settings);
