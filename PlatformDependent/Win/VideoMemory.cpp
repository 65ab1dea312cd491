/*
 * Works out a video memory size in megabytes from an installed adapter table, then from registry
 * data, then from a constant. GetVideoMemorySizeMB drives the first two lookups and moves on
 * whenever one yields zero megabytes. The registry side takes two hops: a video-map value is
 * turned into a device key, and that key holds the size and the driver names. GetDisplayDriverInfo
 * follows the same hops for device 0 alone. The adapter table is the only state kept between
 * calls, and a mutex guards it.
 */
#include "PlatformDependent/Win/VideoMemory.h"

#include "PlatformDependent/Win/RegistryReaders.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/File/FileVersionInfo.h"

#include <memory>
#include <mutex>

namespace
{
std::mutex gAdapterMutex;
// Null until SetVideoAdapters installs a table, and null again after it is given null. Touch it
// only with gAdapterMutex held.
std::unique_ptr<std::vector<VideoAdapterRecord>> gAdapters;

const size_t kMegabyte = 1024 * 1024;
const char kVideoMapKey[] = "HARDWARE\\DEVICEMAP\\VIDEO";

// "SYSTEM\" and the part of a video-map value from "CurrentControlSet" on; empty when the value
// is empty or does not name it.
std::string DeviceKeyOf(const std::string& mapValue)
{
    // The search is case-sensitive. "\Registry\Machine\System\CurrentControlSet\Video\Device0"
    // gives "SYSTEM\CurrentControlSet\Video\Device0", a path that can be opened below the machine
    // root.
    const size_t start = mapValue.find("CurrentControlSet");
    return start == std::string::npos ? std::string() : "SYSTEM\\" + mapValue.substr(start);
}

std::string VideoMapValue(int device)
{
    const std::string name = "\\Device\\Video" + std::to_string(device);
    // Going through c_str() ends the result at the first terminator. A missing value comes back as
    // the empty default, which DeviceKeyOf passes on as an empty key.
    return ReadRegistryStringUtf8(kVideoMapKey, name.c_str(), "", false).c_str();
}
}

void SetVideoAdapters(const std::vector<VideoAdapterRecord>* adapters)
{
    std::lock_guard<std::mutex> lock(gAdapterMutex);
    // The copy is built before the old table is released, and the caller may drop its own vector
    // afterwards.
    gAdapters.reset(adapters != nullptr ? new std::vector<VideoAdapterRecord>(*adapters) : nullptr);
}

bool GetVideoMemoryFromDXGI(const char* monitorDeviceName, size_t& dedicatedVideo, size_t& dedicatedSystem, size_t& sharedSystem)
{
    // Cleared before any return, so a failed lookup never leaves the caller's old numbers in
    // place.
    dedicatedVideo = dedicatedSystem = sharedSystem = 0;
    std::lock_guard<std::mutex> lock(gAdapterMutex);
    if (!gAdapters || monitorDeviceName == nullptr)
        return false;
    for (const VideoAdapterRecord& adapter : *gAdapters)
    {
        for (const std::string& monitor : adapter.monitors)
        {
            // Names must match exactly, including case. The first match in table order wins.
            if (monitor != monitorDeviceName)
                continue;
            dedicatedVideo = adapter.dedicatedVideoMemory;
            dedicatedSystem = adapter.dedicatedSystemMemory;
            sharedSystem = adapter.sharedSystemMemory;
            return true;
        }
    }
    return false;
}

unsigned GetVideoMemoryFromRegistry()
{
    // Devices 0 to 7 are tried in order. One without a usable key, without a size or driven by
    // plain "vga" is passed over, so a later device can still answer.
    for (int device = 0; device < 8; ++device)
    {
        const std::string key = DeviceKeyOf(VideoMapValue(device));
        if (key.empty())
            continue;
        const DWORD size = ReadRegistryDword(key.c_str(), "HardwareInformation.MemorySize", 0, false);
        if (size == 0)
            continue;
        if (ReadRegistryStringUtf8(key.c_str(), "InstalledDisplayDrivers", "", false) == "vga")
            continue;
        // Whole megabytes, rounded down: 805306368 bytes give 768. The 32-bit value limits the
        // answer to 4095.
        return size / kMegabyte;
    }
    return 0;
}

// The WMI query of the first video controller is not made: no WMI exists here, and its answer
// would not be used.
unsigned GetVideoMemorySizeMB(const char* monitorDeviceName, const char** source)
{
    size_t dedicatedVideo, dedicatedSystem, sharedSystem;
    if (GetVideoMemoryFromDXGI(monitorDeviceName, dedicatedVideo, dedicatedSystem, sharedSystem))
    {
        unsigned megabytes = static_cast<unsigned>(dedicatedVideo / kMegabyte);
        // Tested in megabytes, not bytes, so less than one megabyte of dedicated memory counts as
        // none and the other two sizes get their turn.
        if (megabytes != 0)
        {
            // A small adapter is credited with half of the shared memory: 256 MB dedicated and
            // 2048 MB shared give 256 + 1024 = 1280. At 512 MB and above nothing is added.
            if (megabytes < 512)
                megabytes += static_cast<unsigned>(sharedSystem / (2 * kMegabyte));
        }
        else if (dedicatedSystem >= kMegabyte)
            megabytes = static_cast<unsigned>(dedicatedSystem / kMegabyte);
        else if (sharedSystem >= kMegabyte)
            megabytes = static_cast<unsigned>(sharedSystem / kMegabyte);
        // An adapter whose three sizes all round to zero does not end the search; the registry is
        // asked next.
        if (megabytes != 0)
        {
            if (source != nullptr)
                *source = "DXGI";
            return megabytes;
        }
    }
    const unsigned fromRegistry = GetVideoMemoryFromRegistry();
    if (fromRegistry != 0)
    {
        if (source != nullptr)
            *source = "registry";
        return fromRegistry;
    }
    if (source != nullptr)
        *source = "fallback";
    return 64;
}

// Each output is stored as soon as it is known, so a false return can leave the key and name
// filled in. The version is written only on success.
bool GetDisplayDriverInfo(std::string* registryKey, std::string* driverName, unsigned (&version)[2])
{
    const std::string key = DeviceKeyOf(VideoMapValue(0));
    if (key.empty())
        return false;
    if (registryKey != nullptr)
        *registryKey = key;
    const std::string drivers = ReadRegistryStringUtf8(key.c_str(), "InstalledDisplayDrivers", "", false).c_str();
    if (drivers.empty())
        return false;
    if (driverName != nullptr)
        *driverName = drivers;
    // The first name the value lists: REG_MULTI_SZ names end at their terminator.
    const std::string fileName = drivers.substr(0, drivers.find('\0')) + ".dll";
    const std::u16string widePath = winutils::Utf8ToWide(fileName.c_str());
    if (widePath.size() > 1039)
        return false;
    FileVersionInfo info(widePath.c_str());
    if (!info.IsValid())
        return false;
    uint16_t major, minor, build, revision;
    info.GetFileVersion(major, minor, build, revision);
    if (major == 0 || minor == 0)
        return false;
    // Each half packs two 16-bit numbers: 10.18 becomes (10 << 16) | 18 = 655378.
    version[0] = (static_cast<unsigned>(major) << 16) | minor;
    version[1] = (static_cast<unsigned>(build) << 16) | revision;
    return true;
}
