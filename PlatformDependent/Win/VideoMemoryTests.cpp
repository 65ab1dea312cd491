/*
 * Checks each source of the video memory answer in turn, and what the driver query stores when it
 * fails. The tests seed an in-process registry and install adapter tables, then compare both the
 * megabytes and the reported source. Both kinds of state outlive a single test, so the fixture
 * clears them around each one.
 */
#include "PlatformDependent/Win/VideoMemory.h"

#include "External/Win32/Registry.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const size_t kMB = 1024 * 1024;

// The size is in bytes and includes the terminator: u"vga" is stored as (3 + 1) * 2 = 8 bytes.
void SeedString(const char16_t* key, const char16_t* name, const std::u16string& value)
{
    SeedRegistryValue(HKEY_LOCAL_MACHINE, key, name, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                      static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
}

// Seeds both hops that the registry lookup follows: the video-map entry that names the device key,
// and the size and driver under that key. The index becomes one character, so it must stay within
// 0 to 9.
void SeedDevice(int index, const std::u16string& driver, DWORD bytes)
{
    const std::u16string key = u"SYSTEM\\CurrentControlSet\\Video\\Device" + std::u16string(1, u'0' + index);
    // substr(7) drops "SYSTEM\" from the key, so the map value carries the longer
    // "\Registry\Machine\System\" prefix that the code under test has to replace.
    SeedString(u"HARDWARE\\DEVICEMAP\\VIDEO", (u"\\Device\\Video" + std::u16string(1, u'0' + index)).c_str(),
               u"\\Registry\\Machine\\System\\" + key.substr(7));
    SeedRegistryValue(HKEY_LOCAL_MACHINE, key.c_str(), u"HardwareInformation.MemorySize", REG_DWORD,
                      reinterpret_cast<const BYTE*>(&bytes), sizeof(bytes));
    SeedString(key.c_str(), u"InstalledDisplayDrivers", driver);
}

class VideoMemoryTest : public ::testing::Test
{
protected:
    // Cleared before the test as well as after it, so values left by other tests in the process
    // cannot supply an answer.
    void SetUp() override { ClearSeededRegistry(HKEY_LOCAL_MACHINE); }
    void TearDown() override
    {
        // The installed table is process-wide. Without this reset the next test would still get a
        // "DXGI" answer.
        SetVideoAdapters(nullptr);
        ClearSeededRegistry(HKEY_LOCAL_MACHINE);
    }
};
}

TEST_F(VideoMemoryTest, AdaptersAnswerFirst)
{
    struct Case { size_t video, system, shared; unsigned expected; };
    const Case cases[] = {
        { 256 * kMB, 0, 2048 * kMB, 1280 },         // below 512 MB: half the shared memory added
        { 1024 * kMB, 0, 2048 * kMB, 1024 },
        { 0, 128 * kMB, 2048 * kMB, 128 },          // integrated: dedicated system memory
        { 0, 0, 512 * kMB, 512 },
    };
    for (const Case& c : cases)
    {
        // The first adapter drives another monitor. If the lookup ignored monitor names, every
        // case would answer 8 instead of its expected value.
        const std::vector<VideoAdapterRecord> adapters = { { 8 * kMB, 0, 0, { "\\\\.\\DISPLAY2" } },
                                                           { c.video, c.system, c.shared, { "\\\\.\\DISPLAY1" } } };
        SetVideoAdapters(&adapters);
        const char* source = nullptr;
        EXPECT_EQ(GetVideoMemorySizeMB("\\\\.\\DISPLAY1", &source), c.expected);
        EXPECT_STREQ(source, "DXGI");
    }
}

TEST_F(VideoMemoryTest, AnUndrivenMonitorGoesToTheRegistryPastVga)
{
    // This adapter has plenty of memory but no output on DISPLAY1, so its 512 MB must not be used.
    const std::vector<VideoAdapterRecord> adapters = { { 512 * kMB, 0, 0, { "\\\\.\\DISPLAY2" } } };
    SetVideoAdapters(&adapters);
    // Device 0 has a valid key and a nonzero size, so only its driver name can rule it out. An
    // answer of 16 would mean the "vga" check was lost.
    SeedDevice(0, u"vga", 16 * kMB);
    SeedDevice(1, u"mesadrv", 768 * kMB);
    const char* source = nullptr;
    EXPECT_EQ(GetVideoMemorySizeMB("\\\\.\\DISPLAY1", &source), 768u);
    EXPECT_STREQ(source, "registry");
    // Starting from 1 shows that the failed lookup itself writes the zeros.
    size_t video = 1, system = 1, shared = 1;
    EXPECT_FALSE(GetVideoMemoryFromDXGI("\\\\.\\DISPLAY1", video, system, shared));
    EXPECT_EQ(video + system + shared, 0u);
}

TEST_F(VideoMemoryTest, WithoutASourceTheAnswerIs64)
{
    // With neither a table nor seeded devices both lookups fail. The second call below also covers
    // a null monitor name and a null source pointer.
    const char* source = nullptr;
    EXPECT_EQ(GetVideoMemorySizeMB("\\\\.\\DISPLAY1", &source), 64u);
    EXPECT_STREQ(source, "fallback");
    EXPECT_EQ(GetVideoMemorySizeMB(nullptr, nullptr), 64u);
}

TEST_F(VideoMemoryTest, TheDriverInfoStoresKeyAndNameEvenWithoutAVersion)
{
    // The sevens are markers: finding one afterwards proves that a failed query leaves the version
    // alone.
    unsigned version[2] = { 7, 7 };
    std::string key, driver;
    // Nothing is seeded yet, so the query stops before it stores the key.
    EXPECT_FALSE(GetDisplayDriverInfo(&key, &driver, version));
    EXPECT_TRUE(key.empty());
    SeedDevice(0, u"mesadrv", 64 * kMB);
    EXPECT_FALSE(GetDisplayDriverInfo(&key, &driver, version));     // no version resource here
    EXPECT_EQ(key, "SYSTEM\\CurrentControlSet\\Video\\Device0");
    EXPECT_EQ(driver, "mesadrv");
    EXPECT_EQ(version[0], 7u);
}
