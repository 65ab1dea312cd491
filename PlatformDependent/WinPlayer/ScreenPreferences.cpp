/*
 * Keeps integer preferences as registry values below HKEY_CURRENT_USER, in a key built from
 * company and product name. Each operation opens the key through PrefsKey, does its one query or
 * write and closes it again, so no handle is held between calls. Writes go to the hashed name,
 * while reads fall back to the bare key when the hashed one is absent. PlayerScreenPreferences
 * builds such a store anew for each call from the current player settings.
 */
#include "PlatformDependent/WinPlayer/ScreenPreferences.h"

#include "External/Win32/Registry.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/Settings/PlayerSettings.h"

#include <cstdint>
#include <cstring>

namespace
{
// An open preferences key for one operation; closed when it goes.
class PrefsKey
{
public:
    PrefsKey(const std::u16string& path, bool write)
    {
        // Without a path the key stays null, and the callers turn that into a default, a failed
        // write or a missing key.
        if (path.empty())
            return;
        // Writing creates the key if needed; reading opens it only if it exists, so a query leaves
        // no empty key behind.
        const LONG result = write ? RegCreateKeyW(HKEY_CURRENT_USER, path.c_str(), &m_Key)
                                  : RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &m_Key);
        if (result != ERROR_SUCCESS)
            m_Key = nullptr;
    }
    ~PrefsKey()
    {
        if (m_Key != nullptr)
            RegCloseKey(m_Key);
    }
    // A copy would close the same handle twice.
    PrefsKey(const PrefsKey&) = delete;
    PrefsKey& operator=(const PrefsKey&) = delete;
    HKEY Get() const { return m_Key; }

private:
    HKEY m_Key = nullptr;
};

// An integer is REG_DWORD or REG_BINARY data of exactly 4 bytes.
bool ReadInt(HKEY key, const std::string& name, int& value)
{
    DWORD type = 0;
    BYTE data[8] = {};
    // Larger than the 4 bytes wanted: 8 bytes of data still fit and are turned down by the size
    // check, and longer data makes the query itself fail. On each failure value is left as it was.
    DWORD size = sizeof(data);
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, data, &size) != ERROR_SUCCESS)
        return false;
    if ((type != REG_DWORD && type != REG_BINARY) || size != 4)
        return false;
    int32_t stored;
    std::memcpy(&stored, data, sizeof(stored));
    value = stored;
    return true;
}

bool Exists(HKEY key, const std::string& name)
{
    DWORD type = 0;
    DWORD size = 0;
    // Without a data buffer the query only reports type and size, so a value of any type or length
    // counts as existing.
    return RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
}
}

RegistryScreenPreferences::RegistryScreenPreferences(const std::string& companyName, const std::string& productName)
{
    // The path stays empty when both names are empty, and PrefsKey then opens nothing.
    if (!companyName.empty() || !productName.empty())
        m_KeyPath = u"Software\\" + winutils::Utf8ToWide(companyName.c_str()) + u"\\" + winutils::Utf8ToWide(productName.c_str());
}

std::string RegistryScreenPreferences::ValueName(const std::string& key)
{
    uint32_t hash = 5381;
    // Starts at 5381 and wraps at 32 bits: "a" (97) gives 5381 * 33 = 177573, xor 97 = 177604. The
    // byte is widened with its sign, so 0xE9 enters as 0xFFFFFFE9. Without that, keys with bytes
    // above 0x7F would get other names and values already stored under them would not be found.
    for (const char byte : key)
        hash = (hash * 33) ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(byte)));
    return key + "_h" + std::to_string(hash);
}

int RegistryScreenPreferences::GetInt(const std::string& key, int defaultValue) const
{
    PrefsKey prefs(m_KeyPath, false);
    if (prefs.Get() == nullptr)
        return defaultValue;
    int value = defaultValue;
    if (ReadInt(prefs.Get(), ValueName(key), value))
        return value;
    // Nothing under the hashed name: the bare key is asked instead.
    if (!Exists(prefs.Get(), ValueName(key)) && ReadInt(prefs.Get(), key, value))
        return value;
    return defaultValue;
}

bool RegistryScreenPreferences::SetInt(const std::string& key, int value)
{
    PrefsKey prefs(m_KeyPath, true);
    if (prefs.Get() == nullptr)
        return false;
    // The fixed width gives exactly the 4 bytes ReadInt insists on.
    const int32_t stored = value;
    RegSetValueExA(prefs.Get(), ValueName(key).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof(stored));
    return true;
}

bool RegistryScreenPreferences::HasKey(const std::string& key) const
{
    PrefsKey prefs(m_KeyPath, false);
    // Looks at presence alone, so it can be true for a value GetInt rejects.
    return prefs.Get() != nullptr && (Exists(prefs.Get(), ValueName(key)) || Exists(prefs.Get(), key));
}

namespace
{
RegistryScreenPreferences PlayerStore()
{
    const PlayerSettings* settings = GetPlayerSettings();
    // Two empty names make a store whose key never opens.
    if (settings == nullptr)
        return RegistryScreenPreferences(std::string(), std::string());
    return RegistryScreenPreferences(settings->GetCompanyName().c_str(), settings->GetProductName().c_str());
}
}

int PlayerScreenPreferences::GetInt(const std::string& key, int defaultValue) const
{
    return PlayerStore().GetInt(key, defaultValue);
}

bool PlayerScreenPreferences::SetInt(const std::string& key, int value)
{
    return PlayerStore().SetInt(key, value);
}

bool PlayerScreenPreferences::HasKey(const std::string& key) const
{
    return PlayerStore().HasKey(key);
}
