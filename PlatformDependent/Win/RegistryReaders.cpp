#include "PlatformDependent/Win/RegistryReaders.h"

#include "External/Win32/Environment.h"
#include "External/Win32/Win32Errors.h"
#include "External/Win32/Win32Text.h"

#include <cstring>
#include <vector>

namespace
{
HKEY OpenForQuery(HKEY root, const WCHAR* keyPath, bool view32)
{
    HKEY key = nullptr;
    if (view32)
        return RegOpenKeyExW(root, keyPath, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key) == ERROR_SUCCESS ? key : nullptr;
    if (RegOpenKeyExW(root, keyPath, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS)
        return key;
    return RegOpenKeyExW(root, keyPath, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS ? key : nullptr;
}
} // namespace

bool ReadRegistryValue4(HKEY root, const WCHAR* keyPath, const WCHAR* valueName, DWORD& value, bool view32)
{
    HKEY key = OpenForQuery(root, keyPath, view32);
    if (key == nullptr)
        return false;
    DWORD type = 0;
    DWORD size = 4;
    DWORD read = 0;
    const LONG result = RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || (type != REG_DWORD && type != REG_BINARY) || size != 4)
        return false;
    value = read;
    return true;
}

DWORD ReadRegistryDword(const char* keyPath, const char* valueName, DWORD defaultValue, bool view32)
{
    const std::u16string key = Utf8ToWideString(keyPath);
    const std::u16string name = Utf8ToWideString(valueName);
    DWORD value = 0;
    if (ReadRegistryValue4(HKEY_CURRENT_USER, key.c_str(), name.c_str(), value, view32) ||
        ReadRegistryValue4(HKEY_LOCAL_MACHINE, key.c_str(), name.c_str(), value, view32))
        return value;
    return defaultValue;
}

bool ReadRegistryStringValue(HKEY root, const WCHAR* keyPath, const WCHAR* valueName, std::u16string& value, bool view32)
{
    HKEY key = OpenForQuery(root, keyPath, view32);
    if (key == nullptr)
        return false;
    std::vector<BYTE> data(4096 + 2, 0);
    DWORD type = 0;
    DWORD size = 4096;
    const LONG result = RegQueryValueExW(key, valueName, nullptr, &type, data.data(), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return false;
    std::u16string text(size / 2, u'\0');
    std::memcpy(&text[0], data.data(), text.size() * 2);
    if ((type == REG_SZ || type == REG_MULTI_SZ) && size >= 2)
    {
        text.pop_back();
        value = text;
        return true;
    }
    if (type == REG_EXPAND_SZ && size > 0)
    {
        const size_t terminator = text.find(u'\0');
        if (terminator != std::u16string::npos)
            text.resize(terminator);
        WCHAR expanded[2048];
        const DWORD needed = ExpandEnvironmentStringsW(text.c_str(), expanded, 2048);
        if (needed == 0 || needed > 2048)
            return false;
        value = expanded;
        return true;
    }
    return false;
}

std::u16string ReadRegistryString(const WCHAR* keyPath, const WCHAR* valueName, const WCHAR* defaultValue, bool view32)
{
    std::u16string value;
    for (HKEY root : { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT })
    {
        if (ReadRegistryStringValue(root, keyPath, valueName, value, view32))
            return value;
    }
    return defaultValue != nullptr ? std::u16string(defaultValue) : std::u16string();
}

TolvaStr ReadRegistryStringUtf8(const char* keyPath, const char* valueName, const char* defaultValue, bool view32)
{
    const std::u16string fallback = Utf8ToWideString(defaultValue);
    const std::string value = WideToUtf8String(ReadRegistryString(Utf8ToWideString(keyPath).c_str(), Utf8ToWideString(valueName).c_str(),
                                                                  defaultValue != nullptr ? fallback.c_str() : nullptr, view32));
    return TolvaStr(value.c_str(), value.size());
}
