#pragma once

#include <string>

// The integer preferences the screen manager and the launcher keep between starts
// ("Screenmanager Resolution Width", "TolvaSelectMonitor", ...).
class ScreenPreferences
{
public:
    virtual ~ScreenPreferences() {}
    virtual int     GetInt(const std::string& key, int defaultValue) const = 0;
    virtual bool    SetInt(const std::string& key, int value) = 0;
    virtual bool    HasKey(const std::string& key) const = 0;
};

// The player preferences in the current user's registry, under "Software\<company>\<product>":
// one REG_DWORD value per integer, named the key, "_h" and the key's hash, read back also
// under the bare key.
class RegistryScreenPreferences : public ScreenPreferences
{
public:
    RegistryScreenPreferences(const std::string& companyName, const std::string& productName);
    int     GetInt(const std::string& key, int defaultValue) const override;
    bool    SetInt(const std::string& key, int value) override;
    bool    HasKey(const std::string& key) const override;

    // The registry value name of a preference key.
    static std::string ValueName(const std::string& key);

private:
    std::u16string m_KeyPath;   // empty when the names cannot be converted
};

// The registry preferences of the loaded player settings' company and product, looked up at
// each call: before the settings exist the store is not open (reads give the defaults, writes
// fail).
class PlayerScreenPreferences : public ScreenPreferences
{
public:
    int     GetInt(const std::string& key, int defaultValue) const override;
    bool    SetInt(const std::string& key, int value) override;
    bool    HasKey(const std::string& key) const override;
};

const char kPrefResolutionWidth[]   = "Screenmanager Resolution Width";
const char kPrefResolutionHeight[]  = "Screenmanager Resolution Height";
const char kPrefFullscreen[]        = "Screenmanager Is Fullscreen mode";
const char kPrefStereo[]            = "Screenmanager Stereo 3D";
const char kPrefSelectMonitor[]     = "TolvaSelectMonitor";
const char kPrefGraphicsQuality[]   = "TolvaGraphicsQuality";
