/*
 * Gathers facts about a Linux machine and gives them the form that Windows-minded callers expect.
 * Most values come straight from sysconf, sysinfo, uname, /proc or the environment, but the
 * processor's name and clock go a longer way: cpuinfo text is seeded into a registry key and then
 * read back from it. Results worth keeping sit in one Cache behind one mutex that is not
 * recursive, so a function that needs another locking function calls it before taking the lock
 * itself. The operating system's name has two sources, picked by an atomic switch, and both end in
 * the same text formatter.
 */
#include "PlatformDependent/Win/SystemInfo.h"

#include "External/Win32/Registry.h"
#include "External/Win32/Win32Errors.h"
#include "External/Win32/Win32Text.h"
#include "PlatformDependent/Win/RegistryReaders.h"
#include "Runtime/Threads/SystemInfo.h"

#include <link.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

namespace
{
// One key in two spellings, narrow for the registry readers and wide for seeding. They must stay
// equal, or a seeded value would not be found again.
const char kProcessorKey[] = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
const char16_t kProcessorKeyWide[] = u"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

// The mutex guards every other field. Zero or an empty string means "not computed yet", so a
// result that comes out empty is worked out again on the next call.
struct Cache
{
    std::mutex  mutex;
    int         coreCount = 0;
    // A flag of its own, because versionNumber can hold -1 as a remembered failure.
    bool        versionNumberKnown = false;
    int         versionNumber = -1;
    int         versionState = -1;  // -1 not tried, 1 found, 0 not found
    // Meaningful while versionState is 1.
    OSVERSIONINFOEXW version = {};
    TolvaStr    deviceName;
    TolvaStr    deviceModel;
    TolvaStr    appDataLow;
    TolvaStr    temporary;
    // Set as soon as a seed starts, whatever the text turns out to hold, so that the machine's own
    // cpuinfo is not written over it.
    bool        processorSeeded = false;
};

Cache& GetCache()
{
    // Created on first use, which the language makes thread-safe, and not deleted, so code that
    // runs during static destruction can still reach it.
    static Cache* cache = new Cache();
    return *cache;
}

// Streams to the end instead of asking for the size first, since files under /proc report a size
// of zero. A file that cannot be opened gives an empty string, which the callers treat as "no
// data".
std::string ReadWholeFile(const char* path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Adds one byte less than a megabyte before dividing: 0 stays 0, 1 and 1048576 bytes give 1, and
// 1048577 bytes give 2.
int MegabytesRoundedUp(uint64_t bytes)
{
    return static_cast<int>((bytes + 0xFFFFF) / (1024 * 1024));
}

// The inner block ends the lock before SeedProcessorKey runs, because that function takes the same
// mutex and would deadlock otherwise.
void EnsureProcessorKey()
{
    {
        std::lock_guard<std::mutex> lock(GetCache().mutex);
        if (GetCache().processorSeeded)
            return;
    }
    systeminfo::SeedProcessorKey(ReadWholeFile("/proc/cpuinfo").c_str());
}

// Maps lower-case ISO codes to Windows primary language numbers. Several codes may share a number,
// as nb, nn and no do with 0x14. Hindi's 0x39 has no row in kLanguageCodes, so it ends as 42.
const struct
{
    const char* iso;
    int primary;
} kLocaleLanguages[] = {
    { "af", 0x36 }, { "ar", 0x01 }, { "eu", 0x2D }, { "be", 0x23 }, { "bg", 0x02 }, { "ca", 0x03 }, { "zh", 0x04 },
    { "cs", 0x05 }, { "da", 0x06 }, { "nl", 0x13 }, { "en", 0x09 }, { "et", 0x25 }, { "fo", 0x38 }, { "fi", 0x0B },
    { "fr", 0x0C }, { "de", 0x07 }, { "el", 0x08 }, { "he", 0x0D }, { "hu", 0x0E }, { "is", 0x0F }, { "id", 0x21 },
    { "it", 0x10 }, { "ja", 0x11 }, { "ko", 0x12 }, { "lv", 0x26 }, { "lt", 0x27 }, { "nb", 0x14 }, { "nn", 0x14 },
    { "no", 0x14 }, { "pl", 0x15 }, { "pt", 0x16 }, { "ro", 0x18 }, { "ru", 0x19 }, { "sr", 0x1A }, { "hr", 0x1A },
    { "sk", 0x1B }, { "sl", 0x24 }, { "es", 0x0A }, { "sv", 0x1D }, { "th", 0x1E }, { "tr", 0x1F }, { "uk", 0x22 },
    { "vi", 0x2A }, { "hi", 0x39 },
};

// Second half of the mapping, from primary language to the engine's code. Code 0 is a real result,
// for 0x36, so it cannot serve as the mark for "unknown".
const struct
{
    int primary;
    int code;
} kLanguageCodes[] = {
    { 0x36, 0 }, { 0x01, 1 }, { 0x2D, 2 }, { 0x23, 3 }, { 0x02, 4 }, { 0x03, 5 }, { 0x04, 6 }, { 0x05, 7 }, { 0x06, 8 },
    { 0x13, 9 }, { 0x09, 10 }, { 0x25, 11 }, { 0x38, 12 }, { 0x0B, 13 }, { 0x0C, 14 }, { 0x07, 15 }, { 0x08, 16 },
    { 0x0D, 17 }, { 0x0E, 18 }, { 0x0F, 19 }, { 0x21, 20 }, { 0x10, 21 }, { 0x11, 22 }, { 0x12, 23 }, { 0x26, 24 },
    { 0x27, 25 }, { 0x14, 26 }, { 0x15, 27 }, { 0x16, 28 }, { 0x18, 29 }, { 0x19, 30 }, { 0x1A, 31 }, { 0x1B, 32 },
    { 0x24, 33 }, { 0x0A, 34 }, { 0x1D, 35 }, { 0x1E, 36 }, { 0x1F, 37 }, { 0x22, 38 }, { 0x2A, 39 },
};

// A fixed ASCII set that does not depend on the C locale and takes negative char values, for which
// std::isspace is undefined. UTF-8 bytes above 0x7F therefore count as text.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Callback for dl_iterate_phdr, with the running total behind data. It sums p_memsz, which
// includes zero-filled data that takes no room in the file.
int AddObjectSize(dl_phdr_info* info, size_t, void* data)
{
    uint64_t& total = *static_cast<uint64_t*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        if (info->dlpi_phdr[i].p_type == PT_LOAD)
            total += info->dlpi_phdr[i].p_memsz;
    }
    // A non-zero return would end the walk at the first object.
    return 0;
}

TolvaStr ToTolva(const std::string& text)
{
    return TolvaStr(text.c_str(), text.size());
}

// Kept outside Cache and its mutex, so ResetCachedResults leaves the choice as it is.
std::atomic<systeminfo::OperatingSystemSource> gOperatingSystemSource{ systeminfo::kMachineOperatingSystem };

// "%1!s! %2!s! (%3!u!.%4!u!.%5!u!)%6!s!": name, service pack, version numbers, " 64bit".
TolvaStr FormatSystemText(const std::u16string& name, const char16_t* servicePack, DWORD major, DWORD minor, DWORD build, bool is64)
{
    // Carries its own leading space, so a 32-bit system gets no trailing blank. It has to be a
    // named variable because the argument array keeps a raw pointer to its characters.
    const std::u16string bits = is64 ? u" 64bit" : u"";
    // The inserts are taken by position, so this order must match the numbers in the format
    // string. An empty service pack leaves two spaces, as in "Windows 7  (6.1.0)".
    const ULONG_PTR arguments[] = { reinterpret_cast<ULONG_PTR>(name.c_str()), reinterpret_cast<ULONG_PTR>(servicePack), major, minor,
                                    build, reinterpret_cast<ULONG_PTR>(bits.c_str()) };
    WCHAR text[512];
    if (FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, u"%1!s! %2!s! (%3!u!.%4!u!.%5!u!)%6!s!", 0, 0, text,
                       512, arguments) == 0)
        return TolvaStr("Unknown Windows version");
    return ToTolva(WideToUtf8String(text));
}

// os-release's PRETTY_NAME, else its NAME, unquoted; empty without either.
TolvaStr OperatingSystemNameFromRelease(const char* osRelease)
{
    // The two values are collected separately because the keys may come in either order. A
    // repeated key replaces the earlier value, and an empty PRETTY_NAME falls through to NAME.
    std::string name;
    std::string fallback;
    std::istringstream lines(osRelease != nullptr ? osRelease : "");
    for (std::string line; std::getline(lines, line);)
    {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        if (key != "PRETTY_NAME" && key != "NAME")
            continue;
        std::string value;
        const std::string raw = line.substr(equals + 1);
        // Quotes are stripped when both ends carry the same one. The length test stops a lone
        // quote from counting as both ends.
        const bool quoted = raw.size() >= 2 && (raw[0] == '"' || raw[0] == '\'') && raw.back() == raw[0];
        for (size_t i = quoted ? 1 : 0; i < raw.size() - (quoted ? 1 : 0); ++i)
        {
            // Drops the backslash and keeps the character after it, so \" becomes ". The bound
            // stops an escape from reaching the closing quote.
            if (raw[i] == '\\' && i + 1 < raw.size() - (quoted ? 1 : 0))
                ++i;
            value.push_back(raw[i]);
        }
        (key == "PRETTY_NAME" ? name : fallback) = value;
    }
    return ToTolva(!name.empty() ? name : fallback);
}
} // namespace

namespace systeminfo
{
int GetProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 on failure, which becomes 1 as well, so callers can divide by the count.
    return count < 1 ? 1 : static_cast<int>(count);
}

int GetPhysicalCoreCount()
{
    Cache& cache = GetCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.coreCount == 0)
    {
        const int cores = CountPhysicalCores();
        // The lower clamp also keeps the stored value away from 0, the mark for "not computed", so
        // the cores are counted once until a reset.
        cache.coreCount = cores < 1 ? 1 : (cores > 64 ? 64 : cores);
    }
    return cache.coreCount;
}

int GetPhysicalMemoryMegabytes()
{
    // The struct keyword is required, since the function of the same name hides the type.
    struct sysinfo info = {};
    if (sysinfo(&info) != 0)
        return 0;
    // totalram counts units of mem_unit bytes. Widening first keeps the product from overflowing
    // where long has 32 bits: 4194304 units of 4096 bytes give 16384 MB.
    return MegabytesRoundedUp(static_cast<uint64_t>(info.totalram) * info.mem_unit);
}

int GetProcessPrivateMegabytes()
{
    std::istringstream lines(ReadWholeFile("/proc/self/smaps_rollup"));
    uint64_t kilobytes = 0;
    for (std::string line; std::getline(lines, line);)
    {
        // Both labels are 14 characters long, so the number is parsed from the same offset.
        // strtoull skips the padding and stops before "kB". Shared pages are left out, and an
        // unreadable file gives 0.
        if (line.compare(0, 14, "Private_Clean:") == 0 || line.compare(0, 14, "Private_Dirty:") == 0)
            kilobytes += std::strtoull(line.c_str() + 14, nullptr, 10);
    }
    return MegabytesRoundedUp(kilobytes * 1024);
}

int GetLoadedModulesMegabytes()
{
    uint64_t total = 0;
    dl_iterate_phdr(&AddObjectSize, &total);
    return MegabytesRoundedUp(total);
}

int SystemLanguageFromPrimaryLanguage(int primaryLanguage)
{
    for (const auto& entry : kLanguageCodes)
    {
        // The low ten bits of a Windows language identifier hold the primary language and the rest
        // the sub-language: 0x0C0A is cut to 0x0A and gives 34.
        if (entry.primary == (primaryLanguage & 0x3FF))
            return entry.code;
    }
    return 42;
}

int PrimaryLanguageFromLocale(const char* locale)
{
    if (locale == nullptr)
        return 0;
    std::string language;
    // Cuts the locale at its territory, encoding or modifier and lowers ASCII letters, so "PT-br"
    // becomes "pt" and finds 0x16. The whole code must match, so "fil" is not taken for "fi".
    for (const char* p = locale; *p != '\0' && *p != '_' && *p != '.' && *p != '@' && *p != '-'; ++p)
        language.push_back(*p >= 'A' && *p <= 'Z' ? static_cast<char>(*p + 32) : *p);
    for (const auto& entry : kLocaleLanguages)
    {
        if (language == entry.iso)
            return entry.primary;
    }
    return 0;
}

int GetSystemLanguage()
{
    // The first variable that is set and not empty decides, even when its language is unknown:
    // LC_ALL=C with LANG=de_DE gives 42, not German.
    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0')
            return SystemLanguageFromPrimaryLanguage(PrimaryLanguageFromLocale(value));
    }
    return SystemLanguageFromPrimaryLanguage(0);
}

void SeedProcessorKey(const char* cpuinfoText)
{
    {
        std::lock_guard<std::mutex> lock(GetCache().mutex);
        // Marked before parsing, and the lock is released before the registry is written. A later
        // query then finds the flag set and leaves this seed alone.
        GetCache().processorSeeded = true;
    }
    std::istringstream lines(cpuinfoText != nullptr ? cpuinfoText : "");
    bool haveName = false;
    bool haveSpeed = false;
    // cpuinfo repeats its block for each logical processor. The first name and the first clock
    // count, and reading stops once both are there.
    for (std::string line; std::getline(lines, line) && !(haveName && haveSpeed);)
    {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string key = line.substr(0, colon);
        // Keys are padded with tabs before the colon, so "cpu MHz\t\t" has to be trimmed before it
        // can match.
        while (!key.empty() && IsBlank(key.back()))
            key.pop_back();
        // Drops one space after the colon and keeps further blanks, which NormaliseProcessorName
        // handles on reading. A line ending in its colon gives an empty value.
        const std::string value = line.substr(colon + 1 < line.size() && line[colon + 1] == ' ' ? colon + 2 : colon + 1);
        if (key == "model name" && !haveName)
        {
            const std::u16string name = Utf8ToWideString(value);
            // The stored REG_SZ data includes its terminator, and its size is in bytes: a
            // two-letter name takes three units, or 6 bytes.
            const std::u16string data = name + u'\0';
            SeedRegistryValue(HKEY_LOCAL_MACHINE, kProcessorKeyWide, u"ProcessorNameString", REG_SZ,
                              reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size() * 2));
            haveName = true;
        }
        else if (key == "cpu MHz" && !haveSpeed)
        {
            // Adding a half rounds to the nearest whole number, so 2999.6 becomes 3000. Text
            // without a number gives 0.
            const DWORD megahertz = static_cast<DWORD>(std::strtod(value.c_str(), nullptr) + 0.5);
            SeedRegistryValue(HKEY_LOCAL_MACHINE, kProcessorKeyWide, u"~MHz", REG_DWORD, reinterpret_cast<const BYTE*>(&megahertz), 4);
            haveSpeed = true;
        }
    }
}

int GetProcessorFrequencyMHz()
{
    // Must come before the read, as the key may not have been filled yet.
    EnsureProcessorKey();
    return static_cast<int>(ReadRegistryDword(kProcessorKey, "~MHz", 0, false));
}

TolvaStr NormaliseProcessorName(const char* name)
{
    TolvaStr normal;
    for (const char* p = name; p != nullptr && *p != '\0'; ++p)
    {
        // Looks one character ahead, so a run of blanks shrinks to its last one, whichever kind
        // that is. Leading blanks go because normal is still empty. The terminator is not a blank,
        // so a trailing run leaves one: "  A \t B  " becomes "A B ".
        if (!IsBlank(*p))
            normal.push_back(*p);
        else if (!normal.empty() && !IsBlank(p[1]))
            normal.push_back(*p);   // the last blank of a run, or a blank at the very end
    }
    return normal;
}

TolvaStr GetProcessorName()
{
    EnsureProcessorKey();
    return NormaliseProcessorName(ReadRegistryStringUtf8(kProcessorKey, "ProcessorNameString", "Unknown", false).c_str());
}

bool IsVersionOrGreater(DWORD major, DWORD minor, WORD servicePackMajor)
{
    OSVERSIONINFOEXW wanted = {};
    wanted.dwOSVersionInfoSize = sizeof(wanted);
    wanted.dwMajorVersion = major;
    wanted.dwMinorVersion = minor;
    wanted.wServicePackMajor = servicePackMajor;
    // The flags name the three fields that take part; build number and platform are not asked
    // about.
    return VerifyVersionInfoW(&wanted, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR) != FALSE;
}

bool GetOSVersionInfo(OSVERSIONINFOEXW& version)
{
    OSVERSIONINFOEXW reported = {};
    reported.dwOSVersionInfoSize = sizeof(reported);
    // Windows may report 6.2 to a program on a newer system, so a reported version is believed
    // below 6.2 only. From there on, or when the call fails, the version is found by probing. The
    // caller's structure is untouched when the result is false.
    if (GetVersionExW(&reported) && (reported.dwMajorVersion < 6 || (reported.dwMajorVersion == 6 && reported.dwMinorVersion < 2)))
    {
        version = reported;
        return true;
    }
    Cache& cache = GetCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.versionState < 0)
    {
        // Set before probing, so that a failure is remembered too.
        cache.versionState = 0;
        // Newest first, because a 10.0 system passes the older checks as well. A 6.3 system fails
        // the first row and stops at the second. The probe learns no build number or service pack,
        // so those stay zero and empty.
        const DWORD candidates[][2] = { { 10, 0 }, { 6, 3 }, { 6, 2 } };
        for (const auto& candidate : candidates)
        {
            if (IsVersionOrGreater(candidate[0], candidate[1], 0))
            {
                cache.version = {};
                cache.version.dwOSVersionInfoSize = sizeof(cache.version);
                cache.version.dwMajorVersion = candidate[0];
                cache.version.dwMinorVersion = candidate[1];
                // FormatOperatingSystemName chooses by platform first; without this the name would
                // come out as unknown.
                cache.version.dwPlatformId = VER_PLATFORM_WIN32_NT;
                cache.versionState = 1;
                break;
            }
        }
    }
    if (cache.versionState != 1)
        return false;
    version = cache.version;
    return true;
}

TolvaStr FormatOperatingSystemName(const OSVERSIONINFOEXW& version, bool wow64)
{
    const char* name = "unknown Windows version";
    const DWORD major = version.dwMajorVersion;
    const DWORD minor = version.dwMinorVersion;
    if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        name = major == 4 ? "Windows 9x" : "unknown Windows version";
    else if (version.dwPlatformId == VER_PLATFORM_WIN32_NT)
    {
        if (major <= 4) name = "Windows NT";
        else if (major == 5 && minor == 0) name = "Windows 2000";
        else if (major == 5 && minor == 1) name = "Windows XP";
        else if (major == 5 && minor == 2) name = "Windows 2003 Server";
        else if (major == 6 && minor == 0) name = "Windows Vista";
        else if (major == 6 && minor == 1) name = "Windows 7";
        else if (major == 6 && minor == 2) name = "Windows 8";
        else if (major == 6 && minor == 3) name = "Windows 8.1";
        else if (major == 10 && minor == 0) name = "Windows 10";
    }
    else if (version.dwPlatformId == VER_PLATFORM_WIN32_CE)
        name = "Windows CE";
    // On the 9x line the high word of the build number repeats the version, so the low word alone
    // is printed: 0x040A08AE gives 2222.
    return FormatSystemText(Utf8ToWideString(name), version.szCSDVersion, major, minor, version.dwBuildNumber & 0xFFFF, wow64);
}

TolvaStr FormatMachineOperatingSystemName(const char* osRelease, const char* systemName, const char* kernelRelease, const char* machine)
{
    TolvaStr name = OperatingSystemNameFromRelease(osRelease);
    if (name.empty())
        name = systemName != nullptr ? systemName : "";
    DWORD numbers[3] = { 0, 0, 0 };
    const char* p = kernelRelease != nullptr ? kernelRelease : "";
    for (DWORD& number : numbers)
    {
        // strtoul would accept blanks and signs, so a digit is required first. Parsing stops at
        // the first other character and leaves the remaining numbers 0: "5.10" gives 5, 10, 0 and
        // "6.1-rc3" gives 6, 1, 0.
        if (*p < '0' || *p > '9')
            break;
        char* end = nullptr;
        number = static_cast<DWORD>(std::strtoul(p, &end, 10));
        p = *end == '.' ? end + 1 : end;
    }
    // Matches names such as x86_64 and aarch64; i686 or a null name gets no suffix.
    const bool is64 = machine != nullptr && std::strstr(machine, "64") != nullptr;
    return FormatSystemText(Utf8ToWideString(name.c_str()), u"", numbers[0], numbers[1], numbers[2], is64);
}

void SetOperatingSystemSource(OperatingSystemSource source)
{
    gOperatingSystemSource.store(source);
}

TolvaStr GetOperatingSystemName()
{
    // Read on each call and the finished name is not cached, so a change of source shows at once.
    if (gOperatingSystemSource.load() == kWindowsVersionRecord)
    {
        OSVERSIONINFOEXW version = {};
        if (!GetOSVersionInfo(version))
            return TolvaStr("Unknown Windows version");
        BOOL wow64 = FALSE;
        IsWow64Process(nullptr, &wow64);
        return FormatOperatingSystemName(version, wow64 != FALSE);
    }
    struct utsname machine = {};
    if (uname(&machine) != 0)
        return TolvaStr("Unknown Windows version");
    std::string release = ReadWholeFile("/etc/os-release");
    // The second path is the standard fallback for os-release. An empty first file counts as a
    // missing one.
    if (release.empty())
        release = ReadWholeFile("/usr/lib/os-release");
    return FormatMachineOperatingSystemName(release.c_str(), machine.sysname, machine.release, machine.machine);
}

int GetOSVersionNumber()
{
    Cache& cache = GetCache();
    {
        // This lock has to end before GetOSVersionInfo, which may take the same mutex. It is taken
        // again below to store the result, including a -1.
        std::lock_guard<std::mutex> lock(cache.mutex);
        if (cache.versionNumberKnown)
            return cache.versionNumber;
    }
    OSVERSIONINFOEXW version = {};
    const int number = GetOSVersionInfo(version) ? static_cast<int>(version.dwMajorVersion * 100 + version.dwMinorVersion * 10) : -1;
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.versionNumberKnown = true;
    cache.versionNumber = number;
    return number;
}

TolvaStr GetDeviceName()
{
    Cache& cache = GetCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.deviceName.empty())
    {
        char name[1024] = {};
        // The buffer starts zeroed and its last byte is withheld, so a cut-off name still ends in
        // a terminator. The "." is returned without being stored, so a later call asks again.
        if (gethostname(name, sizeof(name) - 1) != 0 || name[0] == '\0')
            return TolvaStr(".");
        cache.deviceName = name;
    }
    return cache.deviceName;
}

TolvaStr GetDeviceModel()
{
    // Fetched before the lock, since GetProcessorName may lock the same mutex on its way through
    // EnsureProcessorKey. Once stored, the text stays the same until a reset, even after a new
    // seed.
    const TolvaStr processor = GetProcessorName();
    const int memory = GetPhysicalMemoryMegabytes();
    Cache& cache = GetCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.deviceModel.empty())
    {
        char model[1200];
        std::snprintf(model, sizeof(model), "%s (%d MB)", processor.c_str(), memory);
        cache.deviceModel = model;
    }
    return cache.deviceModel;
}

TolvaStr GetLocalAppDataLowFolder()
{
    Cache& cache = GetCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.appDataLow.empty())
    {
        const char* data = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // A relative path is passed over. With HOME=/root and no usable XDG_DATA_HOME the result
        // is /root/.local/share; with neither it is empty and is tried again next time.
        if (data != nullptr && data[0] == '/')
            cache.appDataLow = data;
        else if (home != nullptr && home[0] == '/')
            cache.appDataLow = TolvaStr(home) + "/.local/share";
    }
    return cache.appDataLow;
}

TolvaStr GetTemporaryFolder()
{
    Cache& cache = GetCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.temporary.empty())
    {
        const char* folder = std::getenv("TMPDIR");
        cache.temporary = folder != nullptr && folder[0] == '/' ? folder : "/tmp";
        // Both choices start with "/", so back() has a character to look at. "/var/tmp" gains a
        // slash and "/var/tmp/" stays as it is.
        if (cache.temporary.back() != '/')
            cache.temporary.push_back('/');
    }
    return cache.temporary;
}

// Registry values already seeded are not removed. With processorSeeded false, the next processor
// query seeds from /proc/cpuinfo, so a test must reset first and seed afterwards.
void ResetCachedResults()
{
    Cache& cache = GetCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.coreCount = 0;
    cache.versionNumberKnown = false;
    cache.versionState = -1;
    cache.deviceName.clear();
    cache.deviceModel.clear();
    cache.appDataLow.clear();
    cache.temporary.clear();
    cache.processorSeeded = false;
}
} // namespace systeminfo
