#include "PlatformDependent/Win/DeviceIdentifier.h"

#include "External/Win32/Guid.h"
#include "External/Win32/Registry.h"
#include "External/Win32/Win32Errors.h"
#include "External/Win32/Win32Text.h"
#include "Runtime/File/GenerateHash.h"
#include "Runtime/Logging/LogAssert.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

namespace
{
std::string ReadFirstLine(const char* path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// The unit serial number page: a four-byte header whose last byte is the length, then the text.
std::string ReadSerialPage(const std::string& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (page.size() <= 4)
        return std::string();
    const size_t length = std::min(page.size() - 4, static_cast<size_t>(static_cast<unsigned char>(page[3])));
    std::string serial = page.substr(4, length);
    serial.erase(std::find(serial.begin(), serial.end(), '\0'), serial.end());
    return serial;
}

std::vector<std::string> SystemPropertySource(const char* className, const char* propertyName)
{
    const std::string key = std::string(className) + "." + propertyName;
    if (key == "Win32_BaseBoard.SerialNumber")
        return { ReadFirstLine("/sys/class/dmi/id/board_serial") };
    if (key == "Win32_BIOS.SerialNumber")
        return { ReadFirstLine("/sys/class/dmi/id/product_serial") };
    if (key == "Win32_DiskDrive.SerialNumber")
        return ReadDiskSerials("/sys/block");
    if (key == "Win32_OperatingSystem.SerialNumber")
        return { ReadFirstLine("/etc/machine-id") };
    return {};
}

std::atomic<WMIConnection::PropertySource> gSource{ &SystemPropertySource };

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::mutex gIdentifierMutex;
TolvaStr* gIdentifier = nullptr;

const char16_t kCompanyKey[] = u"Software\\Tolva Technologies";

// The stored GUID text, storing a new one first when there is none. Empty on failure.
std::string StoredDeviceGuid()
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kCompanyKey, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr) == ERROR_SUCCESS)
    {
        WCHAR stored[65] = {};
        DWORD size = 128;
        DWORD type = 0;
        const LONG result = RegQueryValueExW(key, u"DeviceId", nullptr, &type, reinterpret_cast<BYTE*>(stored), &size);
        RegCloseKey(key);
        if (result == ERROR_SUCCESS)
            return WideToUtf8String(std::u16string(stored, std::find(stored, stored + size / 2, u'\0')));
    }
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kCompanyKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return std::string();
    GUID guid = {};
    WCHAR text[39] = {};
    LONG result = ERROR_INVALID_FUNCTION;
    if (CoCreateGuid(&guid) == S_OK && StringFromGUID2(guid, text, 39) == 39)
        result = RegSetValueExW(key, u"DeviceId", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text));
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? WideToUtf8String(text) : std::string();
}

// A GUID for this run only: an identifier that cannot be stored must still not be the same on
// every such machine.
std::string RunGuid()
{
    GUID guid = {};
    WCHAR text[39] = {};
    if (CoCreateGuid(&guid) != S_OK || StringFromGUID2(guid, text, 39) != 39)
        return "{00000000-0000-0000-0000-000000000000}";
    return WideToUtf8String(text);
}
} // namespace

std::vector<std::string> ReadDiskSerials(const char* blockFolder)
{
    std::vector<std::string> serials;
    DIR* folder = opendir(blockFolder);
    if (folder == nullptr)
        return serials;
    while (const dirent* entry = readdir(folder))
    {
        const std::string disk = std::string(blockFolder) + "/" + entry->d_name;
        struct stat link = {};
        if (entry->d_name[0] == '.' || stat((disk + "/device").c_str(), &link) != 0)
            continue;
        std::string serial = ReadFirstLine((disk + "/serial").c_str());
        if (serial.empty())
            serial = ReadFirstLine((disk + "/device/serial").c_str());
        if (serial.empty())
            serial = ReadSerialPage(disk + "/device/vpd_pg80");
        if (!serial.empty())
            serials.push_back(serial);
    }
    closedir(folder);
    return serials;
}

void WMIConnection::SetPropertySource(PropertySource source)
{
    gSource.store(source != nullptr ? source : &SystemPropertySource);
}

bool WMIConnection::Connect()
{
    m_Source = gSource.load();
    return m_Source != nullptr;
}

TolvaStr WMIConnection::GetSortedPropertyValues(const char* className, const char* propertyName) const
{
    if (m_Source == nullptr)
        return TolvaStr();
    std::vector<std::string> kept;
    for (const std::string& value : m_Source(className, propertyName))
    {
        const std::string trimmed = Trim(value);
        if (!trimmed.empty())
            kept.push_back(trimmed);
    }
    std::sort(kept.begin(), kept.end());
    TolvaStr joined;
    for (const std::string& value : kept)
        joined.append(value.c_str(), value.size());
    return joined;
}

TolvaStr GetDeviceUniqueIdentifier()
{
    std::lock_guard<std::mutex> lock(gIdentifierMutex);
    if (gIdentifier != nullptr && !gIdentifier->empty())
        return *gIdentifier;

    TolvaStr text;
    WMIConnection connection;
    if (connection.Connect())
    {
        text += connection.GetSortedPropertyValues("Win32_BaseBoard", "SerialNumber");
        text += connection.GetSortedPropertyValues("Win32_BIOS", "SerialNumber");
        text += connection.GetSortedPropertyValues("Win32_Processor", "UniqueId");
        text += connection.GetSortedPropertyValues("Win32_DiskDrive", "SerialNumber");
        if (!text.empty())
            text += connection.GetSortedPropertyValues("Win32_OperatingSystem", "SerialNumber");
    }
    if (text.empty())
    {
        std::string guid = StoredDeviceGuid();
        if (guid.empty())
        {
            WarningString("The device identifier could not be stored; it holds for this run only.");
            guid = RunGuid();
        }
        text.assign(guid.c_str(), guid.size());
    }
    if (gIdentifier == nullptr)
        gIdentifier = new TolvaStr();
    *gIdentifier = GenerateHash(text.data(), text.size());
    return *gIdentifier;
}

void ResetDeviceUniqueIdentifier()
{
    std::lock_guard<std::mutex> lock(gIdentifierMutex);
    if (gIdentifier != nullptr)
        gIdentifier->clear();
}
