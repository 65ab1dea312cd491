/*
 * Sums the kilobyte counts on the private clean and private dirty lines that the kernel reports,
 * then converts the sum.
 */
#include "Runtime/Misc/ProcessMemory.h"

#include <cstdio>
#include <cstring>

int GetProcessPrivateMemoryMB()
{
    FILE* file = std::fopen("/proc/self/smaps_rollup", "r");
    if (file == nullptr)
        return 0;
    unsigned long long kilobytes = 0;
    char line[256];
    while (std::fgets(line, sizeof(line), file) != nullptr)
    {
        unsigned long long value = 0;
        if ((std::strncmp(line, "Private_Clean:", 14) == 0 && std::sscanf(line + 14, "%llu", &value) == 1) ||
            (std::strncmp(line, "Private_Dirty:", 14) == 0 && std::sscanf(line + 14, "%llu", &value) == 1))
            kilobytes += value;
    }
    std::fclose(file);
    // Adding 1023 first rounds up: 1024 kB gives 1, 1025 kB gives 2.
    return static_cast<int>((kilobytes + 1023) / 1024);
}
