#pragma once

// The player settings manager as the core reads it: whether the log file is used.
class PlayerSettings
{
public:
    bool GetUsePlayerLog() const { return m_UsePlayerLog; }          // "usePlayerLog"
    void SetUsePlayerLog(bool usePlayerLog) { m_UsePlayerLog = usePlayerLog; }

private:
    bool m_UsePlayerLog = true;
};

// The loaded player settings, or null before the global managers are loaded.
PlayerSettings* GetPlayerSettings();
// Installs the loaded player settings (null when they are unloaded) and hands the log its
// "usePlayerLog" value.
void SetPlayerSettings(PlayerSettings* settings);
