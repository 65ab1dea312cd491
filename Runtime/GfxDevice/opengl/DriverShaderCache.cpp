/*
 * Finds the folder the GL driver would cache shaders in, measures the free space there, and sets
 * MESA_SHADER_CACHE_DISABLE when it is below kDriverShaderCacheMinimumFreeBytes. If the folder or
 * its free space cannot be found, the cache setting stays as it is. The variable has to be set
 * before the driver reads its environment.
 */
#include "Runtime/GfxDevice/opengl/DriverShaderCache.h"

#include "Runtime/Logging/LogConsole.h"

#include <sys/statvfs.h>

#include <cstdlib>

namespace
{
bool IsAbsolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}
}

TolvaStr GetDriverShaderCacheFolder()
{
    const char* folder = std::getenv("MESA_SHADER_CACHE_DIR");
    if (IsAbsolute(folder))
        return folder;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (IsAbsolute(cache))
        return cache;
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home))
        return TolvaStr(home) + "/.cache";
    return TolvaStr();
}

int64_t GetFreeBytesForFolder(const TolvaStr& folder)
{
    // A folder not made yet is made on its parent's file system.
    for (TolvaStr path = folder; !path.empty();)
    {
        struct statvfs info;
        if (statvfs(path.c_str(), &info) == 0)
            return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
        const size_t slash = path.find_last_of('/');
        if (slash == TolvaStr::npos || path == "/")
            break;
        // With /home/a/.cache missing, the next try is /home/a; the walk ends at the root or at a
        // name without a slash.
        path = slash == 0 ? TolvaStr("/") : path.substr(0, slash);
    }
    return -1;
}

bool DisableDriverShaderCacheWithoutRoom()
{
    if (std::getenv("MESA_SHADER_CACHE_DISABLE") != nullptr)
        return false;
    const TolvaStr folder = GetDriverShaderCacheFolder();
    if (folder.empty())
        return false;
    const int64_t available = GetFreeBytesForFolder(folder);
    // A result of -1 means the space is unknown. It must be ruled out before the cast, which would
    // turn it into a huge number.
    if (available < 0 || static_cast<uint64_t>(available) >= kDriverShaderCacheMinimumFreeBytes)
        return false;
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    printf_console("GfxDevice: the cache folder %s has %lld KB free; the GL driver's own shader cache is off for this run\n",
                   folder.c_str(), static_cast<long long>(available / 1024));
    return true;
}
