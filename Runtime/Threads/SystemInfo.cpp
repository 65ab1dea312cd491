/*
 * Counts physical cores by reading the package and core numbers of each processor folder and
 * keeping the distinct pairs, so hardware threads of one core collapse into one. When the topology
 * yields nothing, the number of online logical processors is used, and 1 if that is unavailable
 * too.
 */
#include "Runtime/Threads/SystemInfo.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>

namespace
{
bool ReadNumber(const std::string& path, long* value)
{
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return false;
    const bool read = std::fscanf(file, "%ld", value) == 1;
    std::fclose(file);
    return read;
}

bool IsCpuEntry(const char* name)
{
    // A bare "cpu" has no number and is rejected here; "cpu12" passes the digit loop below, while
    // "cpufreq" fails it at the 'f'.
    if (std::strncmp(name, "cpu", 3) != 0 || name[3] == '\0')
        return false;
    for (const char* c = name + 3; *c != '\0'; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c)))
            return false;
    return true;
}

int CountCoresOnce()
{
    const int fromTopology = CountPhysicalCoresInTopology("/sys/devices/system/cpu");
    if (fromTopology > 0)
        return fromTopology;
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}
}

int CountPhysicalCoresInTopology(const char* cpuRoot)
{
    DIR* directory = opendir(cpuRoot);
    if (directory == nullptr)
        return 0;
    std::set<std::pair<long, long>> cores;
    while (dirent* entry = readdir(directory))
    {
        if (!IsCpuEntry(entry->d_name))
            continue;
        const std::string topology = std::string(cpuRoot) + "/" + entry->d_name + "/topology/";
        long package = 0;
        long core = 0;
        // A processor with either file unreadable is left out without ending the count.
        if (ReadNumber(topology + "physical_package_id", &package) && ReadNumber(topology + "core_id", &core))
            cores.insert(std::make_pair(package, core));
    }
    closedir(directory);
    return static_cast<int>(cores.size());
}

int CountPhysicalCores()
{
    // The static is initialised once even when several threads call first; processors going on or
    // offline later do not change the result.
    static const int cores = CountCoresOnce();
    return cores;
}
