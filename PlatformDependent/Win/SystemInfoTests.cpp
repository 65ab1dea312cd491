/*
 * Checks the system facts, the registry readers and the processor feature detection with
 * GoogleTest. Text and mapping functions get tables of inputs with exact results, while values
 * that depend on the host are held to bounds. The fixture gives each of its tests a registry
 * folder of its own, a known version record and empty caches. Tests that change the version must
 * reset the caches before asking again, because a number once computed is kept. Feature detection
 * runs outside the fixture on fake cpuid and xgetbv functions fed from a global.
 */
#include "PlatformDependent/Win/SystemInfo.h"

#include "External/Win32/Registry.h"
#include "External/Win32/Version.h"
#include "PlatformDependent/Win/ProcessorFeatures.h"
#include "PlatformDependent/Win/RegistryReaders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// The registry, version record and caches belong to the whole process, so they are put in a known
// state before each test and again afterwards.
class SystemInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "tolva_sysinfo_XXXXXX";
        // mkdtemp writes the chosen name over the X characters, so it needs the string's own
        // writable buffer.
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_Folder = pattern;
        SetRegistryStoreRoot(m_Folder.c_str());
        ClearSeededRegistry(HKEY_LOCAL_MACHINE);
        // Also forgets an earlier processor seed, which lets each test supply its own.
        systeminfo::ResetCachedResults();
        SetSystemVersion(10, 0, 0, VER_PLATFORM_WIN32_NT, false);
    }
    void TearDown() override
    {
        // Set back by hand because ResetCachedResults does not cover the source.
        systeminfo::SetOperatingSystemSource(systeminfo::kMachineOperatingSystem);
        SetSystemVersion(10, 0, 0, VER_PLATFORM_WIN32_NT, false);
        systeminfo::ResetCachedResults();
        ClearSeededRegistry(HKEY_LOCAL_MACHINE);
        // The store leaves the folder before the folder is deleted.
        SetRegistryStoreRoot(nullptr);
        std::system(("rm -rf '" + m_Folder + "'").c_str());
    }
    std::string m_Folder;
};

TEST_F(SystemInfoTest, TheProcessorKeyIsSeededFromCpuinfo)
{
    // Seeding before the first query keeps the host's own cpuinfo out. The text covers tab-padded
    // keys, extra blanks, a clock to round and a second processor that must be ignored.
    systeminfo::SeedProcessorKey("processor\t: 0\nmodel name\t:   Test  CPU @ 3.00GHz \ncpu MHz\t\t: 2999.6\nmodel name\t: Second\n");
    EXPECT_EQ(systeminfo::GetProcessorFrequencyMHz(), 3000);
    EXPECT_EQ(std::string(systeminfo::GetProcessorName().c_str()), "Test CPU @ 3.00GHz ");
    // Two spaces stand before the bracket: one is the blank left at the end of the name, the other
    // belongs to the model format.
    EXPECT_EQ(std::string(systeminfo::GetDeviceModel().c_str()),
              "Test CPU @ 3.00GHz  (" + std::to_string(systeminfo::GetPhysicalMemoryMegabytes()) + " MB)");
}

TEST_F(SystemInfoTest, ProcessorNamesLoseLeadingBlanksAndRunsShrink)
{
    // The tab row shows that a run keeps its own last blank and is not turned into a space. A text
    // of blanks alone becomes empty, since nothing precedes them.
    const struct { const char* raw; const char* normal; } cases[] = {
        { "  Intel(R)  Core(TM) i7 ", "Intel(R) Core(TM) i7 " },
        { "\tA\t\tB", "A\tB" },
        { "plain", "plain" },
        { "end   ", "end " },
        { "   ", "" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(systeminfo::NormaliseProcessorName(c.raw).c_str()), c.normal) << c.raw;
}

TEST_F(SystemInfoTest, LanguagesMapThroughThePrimaryLanguage)
{
    // Both Chinese locales give 6 because the territory is cut off. "hi" has a primary language
    // but no engine code, and "C" has neither, so both give 42. Croatian gives 31 through the
    // number it shares with Serbian.
    const struct { const char* locale; int code; } cases[] = {
        { "zh_TW.UTF-8", 6 }, { "zh_CN", 6 }, { "pt_BR.UTF-8", 28 }, { "hi_IN", 42 }, { "en_US.UTF-8", 10 },
        { "C", 42 }, { "nb_NO", 26 }, { "hr_HR", 31 }, { "id_ID", 20 }, { "af_ZA", 0 }, { "vi", 39 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(systeminfo::SystemLanguageFromPrimaryLanguage(systeminfo::PrimaryLanguageFromLocale(c.locale)), c.code) << c.locale;
    // Sub-languages sit above the low ten bits.
    EXPECT_EQ(systeminfo::SystemLanguageFromPrimaryLanguage(0x0404), 6);
    // 0x0416 is 0x0400 for the sub-language plus 0x16 for the primary language, which maps to 28.
    EXPECT_EQ(systeminfo::SystemLanguageFromPrimaryLanguage(0x0416), 28);
}

TEST_F(SystemInfoTest, OperatingSystemNamesFollowTheVersionTable)
{
    // The two spaces in each name surround the empty service pack. Major version 4 appears twice
    // to show that the platform, not the number, separates NT from 9x.
    const struct { DWORD major, minor, platform; bool wow64; const char* name; } cases[] = {
        { 10, 0, VER_PLATFORM_WIN32_NT, true, "Windows 10  (10.0.0) 64bit" },
        { 6, 1, VER_PLATFORM_WIN32_NT, false, "Windows 7  (6.1.0)" },
        { 5, 1, VER_PLATFORM_WIN32_NT, false, "Windows XP  (5.1.0)" },
        { 4, 0, VER_PLATFORM_WIN32_NT, false, "Windows NT  (4.0.0)" },
        { 4, 10, VER_PLATFORM_WIN32_WINDOWS, false, "Windows 9x  (4.10.0)" },
        { 7, 0, VER_PLATFORM_WIN32_NT, false, "unknown Windows version  (7.0.0)" },
        { 6, 0, VER_PLATFORM_WIN32_CE, false, "Windows CE  (6.0.0)" },
    };
    for (const auto& c : cases)
    {
        // Zeroing leaves the service pack empty and the build number 0, hence the final ".0".
        OSVERSIONINFOEXW version = {};
        version.dwMajorVersion = c.major;
        version.dwMinorVersion = c.minor;
        version.dwPlatformId = c.platform;
        EXPECT_EQ(std::string(systeminfo::FormatOperatingSystemName(version, c.wow64).c_str()), c.name);
    }
}

TEST_F(SystemInfoTest, TheMachinesOperatingSystemTakesTheWindowsLayout)
{
    const char kDebian[] = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n";
    // The rows cover PRETTY_NAME winning over NAME, NAME alone, escaped quotes, single quotes, and
    // the kernel's name when neither key is there. "5.10" gets a 0 for its missing third number,
    // and "custom" has no leading digit, so all three are 0.
    const struct { const char* osRelease; const char* system; const char* kernel; const char* machine; const char* name; } cases[] = {
        { kDebian, "Linux", "6.1.0-18-amd64", "x86_64", "Debian GNU/Linux 12 (bookworm)  (6.1.0) 64bit" },
        { "NAME=Arch Linux\nID=arch\n", "Linux", "6.7.4-arch1-1", "aarch64", "Arch Linux  (6.7.4) 64bit" },
        { "PRETTY_NAME=\"Say \\\"hi\\\"\"\n", "Linux", "5.10", "x86_64", "Say \"hi\"  (5.10.0) 64bit" },
        { "PRETTY_NAME='Quoted'\n", "Linux", "4.19.0", "i686", "Quoted  (4.19.0)" },
        { "", "Linux", "5.15.0", "i686", "Linux  (5.15.0)" },
        { "ID=none\n", "Linux", "custom", "x86_64", "Linux  (0.0.0) 64bit" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(systeminfo::FormatMachineOperatingSystemName(c.osRelease, c.system, c.kernel, c.machine).c_str()), c.name)
            << c.kernel;
}

TEST_F(SystemInfoTest, TheVersionComesFromTheChecksWhenTheSystemSays62)
{
    systeminfo::SetOperatingSystemSource(systeminfo::kWindowsVersionRecord);
    // SetUp recorded 10.0, which is not below 6.2, so this answer comes from probing.
    EXPECT_EQ(std::string(systeminfo::GetOperatingSystemName().c_str()), "Windows 10  (10.0.0)");
    EXPECT_EQ(systeminfo::GetOSVersionNumber(), 1000);

    // 6.1 is taken from the report itself and 6.3 from the probe. With fails set, 6.3 is still
    // found by the probe, but 5.1 lies below all the candidates and gives -1.
    const struct { DWORD major, minor; bool fails; int number; } cases[] = {
        { 6, 1, false, 610 }, { 6, 3, false, 630 }, { 6, 3, true, 630 }, { 5, 1, true, -1 },
    };
    for (const auto& c : cases)
    {
        // Without this reset the 1000 computed above would be returned for every row.
        systeminfo::ResetCachedResults();
        SetSystemVersion(c.major, c.minor, 7601, VER_PLATFORM_WIN32_NT, c.fails);
        EXPECT_EQ(systeminfo::GetOSVersionNumber(), c.number) << c.major << "." << c.minor;
    }
    // The last row's version is still in force here, so the name fails as the number did.
    EXPECT_EQ(std::string(systeminfo::GetOperatingSystemName().c_str()), "Unknown Windows version");
}

TEST_F(SystemInfoTest, CountsAndSizesAreSane)
{
    // These depend on the host, so the limits the functions promise are checked instead of exact
    // values.
    EXPECT_GE(systeminfo::GetProcessorCount(), 1);
    EXPECT_GE(systeminfo::GetPhysicalCoreCount(), 1);
    EXPECT_LE(systeminfo::GetPhysicalCoreCount(), 64);
    EXPECT_GT(systeminfo::GetPhysicalMemoryMegabytes(), 0);
    EXPECT_GT(systeminfo::GetProcessPrivateMegabytes(), 0);
    EXPECT_GT(systeminfo::GetLoadedModulesMegabytes(), 0);
    EXPECT_FALSE(systeminfo::GetDeviceName().empty());
    EXPECT_EQ(systeminfo::GetTemporaryFolder().back(), '/');
}

TEST_F(SystemInfoTest, RegistryReadersTakeTheUserBeforeTheMachineAndCheckTypes)
{
    const DWORD machine = 1;
    const DWORD user = 2;
    // Seeds the machine root first, so the first read finds 1 while the user root has no such
    // value.
    SeedRegistryValue(HKEY_LOCAL_MACHINE, u"Software\\Test", u"Number", REG_DWORD, reinterpret_cast<const BYTE*>(&machine), 4);
    EXPECT_EQ(ReadRegistryDword("Software\\Test", "Number", 9, false), 1u);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\Test", &key), ERROR_SUCCESS);
    // Four bytes stored as REG_BINARY are still accepted as a number, as the read of 2 below
    // shows.
    RegSetValueExW(key, u"Number", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&user), 4);
    const uint64_t wide = 5;
    // Eight bytes do not fit a DWORD, so reading this value must give the default 9.
    RegSetValueExW(key, u"Wide", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&wide), 8);
    // The array holds four units with its closing terminator. The reader is expected to drop that
    // one and keep the null between the letters, which leaves three.
    const char16_t text[] = u"a\0b";
    RegSetValueExW(key, u"Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text));
    const char16_t expand[] = u"%TOLVA_TEST_VALUE%/x";
    RegSetValueExW(key, u"Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand), sizeof(expand));
    RegCloseKey(key);
    // Expansion takes place on reading, so the variable has to be set before the reads, not before
    // the value is written.
    setenv("TOLVA_TEST_VALUE", "value", 1);

    EXPECT_EQ(ReadRegistryDword("Software\\Test", "Number", 9, false), 2u);
    EXPECT_EQ(ReadRegistryDword("Software\\Test", "Wide", 9, true), 9u);
    EXPECT_EQ(ReadRegistryString(u"Software\\Test", u"Multi", nullptr, false), std::u16string(u"a\0b", 3));
    EXPECT_EQ(ReadRegistryString(u"Software\\Test", u"Expand", nullptr, false), u"value/x");
    // The user's Number is binary and not text, so the string reader falls back to its default.
    EXPECT_EQ(ReadRegistryString(u"Software\\Test", u"Number", u"default", false), u"default");
    EXPECT_EQ(std::string(ReadRegistryStringUtf8("Software\\Missing", "x", "fallback", false).c_str()), "fallback");
}

// Raw answers for the fake functions; the digit in a field name is the cpuid function that returns
// it. The test table fills this by position, so the field order matters.
struct FakeProcessor
{
    uint32_t highest, ecx1, edx1, ebx7;
    uint64_t xcr0;
};
// A global because the detector is handed plain functions, which cannot carry state of their own.
FakeProcessor gFake;

// Fills the array in the order eax, ebx, ecx, edx. Functions other than 0, 1 and 7 report zeros,
// and the sub-function is ignored.
void FakeCpuid(uint32_t function, uint32_t, uint32_t registers[4])
{
    registers[0] = registers[1] = registers[2] = registers[3] = 0;
    if (function == 0)
        registers[0] = gFake.highest;
    else if (function == 1)
    {
        registers[2] = gFake.ecx1;
        registers[3] = gFake.edx1;
    }
    else if (function == 7)
        registers[1] = gFake.ebx7;
}

// Stands in for the register-state mask: 2 means the system saves the SSE registers alone, 6 the
// AVX registers as well.
uint64_t FakeXgetbv()
{
    return gFake.xcr0;
}

TEST(ProcessorFeaturesTest, FlagsFollowCpuidAndTheSavedRegisterState)
{
    // Bits 28, 27, 29 and 12 belong to ecx of function 1, and 25 and 26 to edx. In ebx of function
    // 7, bit 5 is AVX2 and bit 16 is AVX-512F.
    const uint32_t kAvx = 1u << 28, kXsave = 1u << 27, kF16c = 1u << 29, kFma = 1u << 12;
    const uint32_t kSse = 1u << 25, kSse2 = 1u << 26;
    // Row two lacks the saved AVX state, which turns off avx and avx2 but not f16c and fma. Row
    // three stops at function 6, so its AVX2 bit must not be read. Row four has AVX without the
    // XSAVE bit, and row five reports no function above 0, so its flags count for nothing.
    const struct { FakeProcessor cpu; bool sse2, avx, avx2, avx512, f16c, fma; } cases[] = {
        { { 7, kAvx | kXsave | kF16c | kFma, kSse | kSse2, (1u << 5) | (1u << 16), 6 }, true, true, true, true, true, true },
        { { 7, kAvx | kXsave | kF16c | kFma, kSse | kSse2, 1u << 5, 2 }, true, false, false, false, true, true },
        { { 6, kAvx | kXsave, kSse | kSse2, 1u << 5, 6 }, true, true, false, false, false, false },
        { { 7, kAvx, kSse, 1u << 5, 6 }, false, false, false, false, false, false },
        { { 0, kAvx | kXsave, kSse | kSse2, 0, 6 }, false, false, false, false, false, false },
    };
    for (const auto& c : cases)
    {
        // Must be set before detection, which calls the fakes.
        gFake = c.cpu;
        const ProcessorFeatures features = DetectProcessorFeaturesWith(&FakeCpuid, &FakeXgetbv);
        EXPECT_TRUE(features.detected);
        EXPECT_EQ(features.sse2, c.sse2);
        EXPECT_EQ(features.avx, c.avx);
        EXPECT_EQ(features.avx2, c.avx2);
        EXPECT_EQ(features.avx512f, c.avx512);
        EXPECT_EQ(features.f16c, c.f16c);
        EXPECT_EQ(features.fma, c.fma);
    }
    // The global is filled without a call from this test. Expecting sse2 suits an x86-64 host,
    // where SSE2 is part of the base instruction set.
    EXPECT_TRUE(gProcessorFeatures.detected);
    EXPECT_TRUE(gProcessorFeatures.sse2);
}
} // namespace
