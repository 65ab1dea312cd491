#include "External/Win32/Version.h"

#include <cstring>
#include <mutex>

namespace
{
struct SystemVersion
{
    DWORD major = 10;
    DWORD minor = 0;
    DWORD build = 0;
    DWORD platform = VER_PLATFORM_WIN32_NT;
    bool callFails = false;
};

std::mutex gMutex;
SystemVersion gVersion;
} // namespace

BOOL GetVersionExW(OSVERSIONINFOEXW* version)
{
    if (version == nullptr)
        return FALSE;
    std::lock_guard<std::mutex> lock(gMutex);
    if (gVersion.callFails)
        return FALSE;
    const DWORD size = version->dwOSVersionInfoSize;
    std::memset(version, 0, sizeof(*version));
    version->dwOSVersionInfoSize = size;
    const bool capped = gVersion.major > 6 || (gVersion.major == 6 && gVersion.minor >= 2);
    version->dwMajorVersion = capped ? 6 : gVersion.major;
    version->dwMinorVersion = capped ? 2 : gVersion.minor;
    version->dwBuildNumber = capped ? 9200 : gVersion.build;
    version->dwPlatformId = gVersion.platform;
    return TRUE;
}

BOOL VerifyVersionInfoW(const OSVERSIONINFOEXW* version, DWORD typeMask)
{
    if (version == nullptr)
        return FALSE;
    std::lock_guard<std::mutex> lock(gMutex);
    const DWORD wantedMajor = (typeMask & VER_MAJORVERSION) != 0 ? version->dwMajorVersion : 0;
    const DWORD wantedMinor = (typeMask & VER_MINORVERSION) != 0 ? version->dwMinorVersion : 0;
    if (gVersion.major != wantedMajor)
        return gVersion.major > wantedMajor;
    if (gVersion.minor != wantedMinor)
        return gVersion.minor > wantedMinor;
    return (typeMask & VER_SERVICEPACKMAJOR) == 0 || version->wServicePackMajor == 0;
}

BOOL IsWow64Process(HANDLE, BOOL* wow64)
{
    if (wow64 == nullptr)
        return FALSE;
    *wow64 = FALSE;
    return TRUE;
}

void SetSystemVersion(DWORD major, DWORD minor, DWORD build, DWORD platform, bool versionCallFails)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gVersion = { major, minor, build, platform, versionCallFails };
}
