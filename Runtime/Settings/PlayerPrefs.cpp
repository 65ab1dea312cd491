/*
 * Stores and reads preferences as registry values, opening the product's key for each operation
 * and closing it on return. A setter turns its value into bytes and passes them to Write; the
 * number getters go through ReadNumber, and GetString through Query, both checking type and size
 * before trusting the data. Reads try the hashed value name before the bare key, while writes use
 * the hashed name alone. Without player settings no key opens, so writes report failure and reads
 * give the default.
 */
#include "Runtime/Settings/PlayerPrefs.h"

#include "External/Win32/Registry.h"
#include "External/Win32/Win32Text.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Settings/PlayerSettings.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
const char kEmptyNameComponent[] = "Unnamed";

// The registry key of the preferences, open for one operation.
class RegistryPrefsKey
{
public:
    enum Access { kRead, kWrite };

    // Starts out failed, so each early return leaves an object that reports itself closed and
    // whose destructor closes nothing.
    explicit RegistryPrefsKey(Access access) : m_Key(nullptr), m_Failed(true)
    {
        const PlayerSettings* settings = GetPlayerSettings();
        if (settings == nullptr)
            return;
        const TolvaStr path = "Software\\" + PlayerPrefs::KeyComponent(settings->GetCompanyName()) + "\\" +
                              PlayerPrefs::KeyComponent(settings->GetProductName());
        const std::u16string widePath = Utf8ToWideString(std::string(path.c_str(), path.size()));
        if (widePath.empty())
            return;
        // Writing creates the key when it is missing; reading only opens it, so asking for a
        // preference leaves no empty key behind.
        const LONG result = access == kWrite ? RegCreateKeyW(HKEY_CURRENT_USER, widePath.c_str(), &m_Key)
                                             : RegOpenKeyExW(HKEY_CURRENT_USER, widePath.c_str(), 0, KEY_READ, &m_Key);
        m_Failed = result != ERROR_SUCCESS;
    }
    ~RegistryPrefsKey()
    {
        if (!m_Failed)
            RegCloseKey(m_Key);
    }
    // A copy would close the same handle a second time.
    RegistryPrefsKey(const RegistryPrefsKey&) = delete;
    RegistryPrefsKey& operator=(const RegistryPrefsKey&) = delete;

    bool IsOpen() const { return !m_Failed; }
    HKEY Get() const    { return m_Key; }

private:
    HKEY m_Key;
    bool m_Failed;
};

bool Write(const TolvaStr& key, DWORD type, const void* data, size_t size)
{
    RegistryPrefsKey prefs(RegistryPrefsKey::kWrite);
    if (!prefs.IsOpen())
        return false;
    return RegSetValueExA(prefs.Get(), PlayerPrefs::ValueName(key).c_str(), 0, type, static_cast<const BYTE*>(data),
                          static_cast<DWORD>(size)) == ERROR_SUCCESS;
}

// The data of the value under the hashed name, else under the bare key; false when neither reads.
bool Query(HKEY key, const TolvaStr& name, DWORD& type, std::vector<uint8_t>& data)
{
    // The order matters: when both names exist, the hashed one, which is the one Write uses, takes
    // precedence.
    const TolvaStr names[] = {PlayerPrefs::ValueName(name), name};
    for (const TolvaStr& valueName : names)
    {
        DWORD size = 0;
        // With no data buffer the call reports only the type and the size, which sizes the buffer
        // for the second call.
        if (RegQueryValueExA(key, valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            continue;
        data.assign(size, 0);
        // An empty value counts as found and ends the search, so the bare key is not tried; the
        // callers then reject it by its size.
        if (size == 0)
            return true;
        if (RegQueryValueExA(key, valueName.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
            return false;
        // The second call reports the bytes it really delivered, which can be fewer than first
        // announced.
        data.resize(size);
        return true;
    }
    return false;
}

// The stored bytes of a number of exactly that size, in a REG_BINARY or REG_DWORD value.
bool ReadNumber(const TolvaStr& key, void* out, size_t size)
{
    RegistryPrefsKey prefs(RegistryPrefsKey::kRead);
    if (!prefs.IsOpen())
        return false;
    DWORD type = REG_NONE;
    std::vector<uint8_t> data;
    // The exact size tells the number kinds apart, since both are written as REG_DWORD: an integer
    // has 4 bytes and a float 8. Reading a stored float as an integer therefore gives the default.
    if (!Query(prefs.Get(), key, type, data) || (type != REG_BINARY && type != REG_DWORD) || data.size() != size)
        return false;
    std::memcpy(out, data.data(), size);
    return true;
}
}

// For the key "a", 5381 * 33 is 177573, and XOR with 97 gives 177604, so the name is "a_h177604".
// The hash wraps at 32 bits. Changing it would hide every value already stored under a hashed
// name.
TolvaStr PlayerPrefs::ValueName(const TolvaStr& key)
{
    uint32_t hash = 5381;
    // The sign extension matters for bytes from 0x80 up: 0xC3 becomes 0xFFFFFFC3 and flips the
    // upper bits too. Going through int8_t keeps the result the same where char is unsigned.
    for (char c : key)
        hash = (hash * 33u) ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
    return key + "_h" + TolvaStr(std::to_string(hash).c_str());
}

TolvaStr PlayerPrefs::KeyComponent(const TolvaStr& name)
{
    TolvaStr component = name;
    for (char& c : component)
    {
        if (c == '\\' || c == '/' || c == '\0')
            c = '_';
    }
    // The search resumes where it replaced, so longer runs are handled pair by pair: "a...b"
    // becomes "a__.b". A single dot stays.
    for (size_t dots = component.find(".."); dots != TolvaStr::npos; dots = component.find("..", dots))
        component.replace(dots, 2, "__");
    return component.empty() ? TolvaStr(kEmptyNameComponent) : component;
}

bool PlayerPrefs::SetInt(const TolvaStr& key, int value)
{
    const int32_t stored = value;
    return Write(key, REG_DWORD, &stored, sizeof(stored));
}

// Widening a float to a double is exact, so the cast back in TryGetFloat returns the same value.
bool PlayerPrefs::SetFloat(const TolvaStr& key, float value)
{
    const double stored = value;
    return Write(key, REG_DWORD, &stored, sizeof(stored));
}

// The extra byte is the terminating zero. An empty string is thus stored as one byte, which
// GetString can tell from a value without data.
bool PlayerPrefs::SetString(const TolvaStr& key, const TolvaStr& value)
{
    return Write(key, REG_BINARY, value.c_str(), value.size() + 1);
}

// value is assigned in both cases, so callers may pass an uninitialized variable; only the result
// tells a stored number from an equal default.
bool PlayerPrefs::TryGetInt(const TolvaStr& key, int defaultValue, int& value)
{
    int32_t stored = 0;
    const bool found = ReadNumber(key, &stored, sizeof(stored));
    value = found ? stored : defaultValue;
    return found;
}

int PlayerPrefs::GetInt(const TolvaStr& key, int defaultValue)
{
    int value = defaultValue;
    TryGetInt(key, defaultValue, value);
    return value;
}

bool PlayerPrefs::TryGetFloat(const TolvaStr& key, float defaultValue, float& value)
{
    double stored = 0.0;
    const bool found = ReadNumber(key, &stored, sizeof(stored));
    value = found ? static_cast<float>(stored) : defaultValue;
    return found;
}

float PlayerPrefs::GetFloat(const TolvaStr& key, float defaultValue)
{
    float value = defaultValue;
    TryGetFloat(key, defaultValue, value);
    return value;
}

TolvaStr PlayerPrefs::GetString(const TolvaStr& key, const TolvaStr& defaultValue)
{
    RegistryPrefsKey prefs(RegistryPrefsKey::kRead);
    if (!prefs.IsOpen())
        return defaultValue;
    DWORD type = REG_NONE;
    std::vector<uint8_t> data;
    if (!Query(prefs.Get(), key, type, data) || data.empty() || (type != REG_BINARY && type != REG_SZ))
        return defaultValue;
    // The text ends at the first zero byte or at the end of the data, so a value without a
    // terminator is read in full and never past its end.
    size_t length = 0;
    while (length < data.size() && data[length] != 0)
        ++length;
    // The ANSI registry call returns REG_SZ text in the system code page, not in UTF-8. The two
    // agree for plain ASCII, so other bytes give the default instead of garbled text.
    if (type == REG_SZ)
    {
        for (size_t i = 0; i < length; ++i)
        {
            if (data[i] >= 0x80)
                return defaultValue;
        }
    }
    return TolvaStr(reinterpret_cast<const char*>(data.data()), length);
}

// Tests presence only: a key can exist here while GetInt returns its default because the type or
// size does not fit.
bool PlayerPrefs::HasKey(const TolvaStr& key)
{
    RegistryPrefsKey prefs(RegistryPrefsKey::kRead);
    if (!prefs.IsOpen())
        return false;
    DWORD type = REG_NONE, size = 0;
    return RegQueryValueExA(prefs.Get(), ValueName(key).c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS ||
           RegQueryValueExA(prefs.Get(), key.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
}

void PlayerPrefs::DeleteKey(const TolvaStr& key)
{
    RegistryPrefsKey prefs(RegistryPrefsKey::kWrite);
    if (!prefs.IsOpen())
        return;
    // Both names have to go: with only the hashed one removed, the next read would fall back to a
    // value under the bare key. The results are ignored, since a missing value is already the
    // wanted state.
    RegDeleteValueA(prefs.Get(), ValueName(key).c_str());
    RegDeleteValueA(prefs.Get(), key.c_str());
}

void PlayerPrefs::DeleteAll()
{
    const PlayerSettings* settings = GetPlayerSettings();
    if (settings == nullptr)
        return;
    // Tests the raw names, before KeyComponent turns an empty one into "Unnamed" and hides that it
    // was empty.
    if (settings->GetCompanyName().empty() || settings->GetProductName().empty())
    {
        ErrorString("PlayerPrefs.DeleteAll needs a company and a product name in the player settings; nothing was deleted.");
        return;
    }
    const TolvaStr company = "Software\\" + KeyComponent(settings->GetCompanyName());
    const TolvaStr product = KeyComponent(settings->GetProductName());
    const std::u16string wideCompany = Utf8ToWideString(std::string(company.c_str(), company.size()));
    const std::u16string wideProduct = Utf8ToWideString(std::string(product.c_str(), product.size()));
    if (wideCompany.empty() || wideProduct.empty())
    {
        ErrorString("Failed to convert keyname to UTF16 and couldn't delete it.");
        return;
    }
    HKEY companyKey = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, wideCompany.c_str(), 0, KEY_ALL_ACCESS, &companyKey) != ERROR_SUCCESS)
        return;
    // Deletes the product key with its subkeys by name from the open company key, which itself
    // stays.
    SHDeleteKeyW(companyKey, wideProduct.c_str());
    RegCloseKey(companyKey);
}
