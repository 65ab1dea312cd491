#include "PlatformDependent/Win/DeviceIdentifier.h"

#include "External/Win32/Registry.h"
#include "Runtime/File/GenerateHash.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

namespace
{
std::map<std::string, std::vector<std::string>> gProperties;
int gQueries = 0;

std::vector<std::string> FakeSource(const char* className, const char* propertyName)
{
    ++gQueries;
    auto found = gProperties.find(std::string(className) + "." + propertyName);
    return found != gProperties.end() ? found->second : std::vector<std::string>();
}

class DeviceIdentifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "tolva_device_XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_Folder = pattern;
        SetRegistryStoreRoot(m_Folder.c_str());
        gProperties.clear();
        gQueries = 0;
        WMIConnection::SetPropertySource(&FakeSource);
        ResetDeviceUniqueIdentifier();
    }
    void TearDown() override
    {
        WMIConnection::SetPropertySource(nullptr);
        ResetDeviceUniqueIdentifier();
        SetRegistryStoreRoot(nullptr);
        std::system(("rm -rf '" + m_Folder + "'").c_str());
    }

    static std::string Sha1(const std::string& text) { return GenerateHash(text.data(), text.size()).c_str(); }

    std::string m_Folder;
};

TEST_F(DeviceIdentifierTest, SerialsAreSortedTrimmedAndHashed)
{
    gProperties["Win32_BaseBoard.SerialNumber"] = { "  board ", "" };
    gProperties["Win32_DiskDrive.SerialNumber"] = { "disk2", "\tdisk1" };
    gProperties["Win32_OperatingSystem.SerialNumber"] = { "machine-id" };
    EXPECT_EQ(std::string(GetDeviceUniqueIdentifier().c_str()), Sha1("boarddisk1disk2machine-id"));
    const int queries = gQueries;
    EXPECT_EQ(std::string(GetDeviceUniqueIdentifier().c_str()), Sha1("boarddisk1disk2machine-id"));
    EXPECT_EQ(gQueries, queries);
}

TEST_F(DeviceIdentifierTest, WithoutSerialsAStoredGuidIsUsedAndKept)
{
    gProperties["Win32_OperatingSystem.SerialNumber"] = { "machine-id" };
    const std::string first = GetDeviceUniqueIdentifier().c_str();
    EXPECT_EQ(gQueries, 4) << "the system serial is not asked for without hardware serials";

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tolva Technologies", 0, KEY_READ, &key), ERROR_SUCCESS);
    char16_t stored[64] = {};
    DWORD size = sizeof(stored);
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExW(key, u"DeviceId", nullptr, &type, reinterpret_cast<BYTE*>(stored), &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 78u);
    const std::string guid(stored, stored + 38);
    EXPECT_EQ(guid.front(), '{');
    EXPECT_EQ(guid.back(), '}');
    EXPECT_EQ(guid.find_first_of("abcdef"), std::string::npos);
    EXPECT_EQ(first, Sha1(guid));

    // A new run reads the same GUID.
    SetRegistryStoreRoot(m_Folder.c_str());
    ResetDeviceUniqueIdentifier();
    EXPECT_EQ(std::string(GetDeviceUniqueIdentifier().c_str()), first);
}

TEST_F(DeviceIdentifierTest, AGuidThatCannotBeStoredIsNotTheSharedZeroGuid)
{
    const std::string blocker = m_Folder + "/blocked";
    std::ofstream(blocker.c_str()) << "not a folder";
    SetRegistryStoreRoot((blocker + "/registry").c_str());
    const std::string first = GetDeviceUniqueIdentifier().c_str();
    EXPECT_NE(first, Sha1("{00000000-0000-0000-0000-000000000000}"));
    ResetDeviceUniqueIdentifier();
    SetRegistryStoreRoot((blocker + "/registry").c_str());
    EXPECT_NE(std::string(GetDeviceUniqueIdentifier().c_str()), first);
}

TEST_F(DeviceIdentifierTest, DiskSerialsComeFromTheHardwareBlockDevices)
{
    const std::string block = m_Folder + "/block";
    auto folder = [&](const std::string& path) { ASSERT_EQ(mkdir((block + "/" + path).c_str(), 0700), 0) << path; };
    auto file = [&](const std::string& path, const std::string& bytes) { std::ofstream(block + "/" + path, std::ios::binary) << bytes; };
    ASSERT_EQ(mkdir(block.c_str(), 0700), 0);
    folder("vda");
    folder("vda/device");
    file("vda/serial", "virtio-serial");
    folder("nvme0n1");
    folder("nvme0n1/device");
    file("nvme0n1/device/serial", "  NVME123  \n");
    folder("sda");
    folder("sda/device");
    file("sda/device/vpd_pg80", std::string("\x00\x80\x00\x08", 4) + "SATA0001" + "tail");
    folder("sdb");
    folder("sdb/device");           // a disk that gives no serial
    folder("loop0");
    file("loop0/serial", "loop");   // not hardware: no device
    std::vector<std::string> serials = ReadDiskSerials(block.c_str());
    std::sort(serials.begin(), serials.end());
    EXPECT_EQ(serials, (std::vector<std::string>{ "  NVME123  ", "SATA0001", "virtio-serial" }));
    EXPECT_TRUE(ReadDiskSerials((m_Folder + "/missing").c_str()).empty());
}
} // namespace
