#include "Runtime/Graphics/Substance/SubstanceBudget.h"

#include <algorithm>
#include <cstring>

namespace
{
const uint32_t kMiB = 1024u * 1024u;
const uint8_t kCoreAllowed = 9;
const uint8_t kCoreRefused = 1;
}

uint32_t SubstanceBudgetBytes(int level)
{
    switch (level)
    {
        case 0: return 128u * kMiB;
        case 1: return 256u * kMiB;
        case 2: return 512u * kMiB;
        case kSubstanceBudgetNoLimitLevel: return 0;
        default: return 1;
    }
}

uint32_t SubstanceActiveBudgetBytes(int level)
{
    const uint32_t bytes = SubstanceBudgetBytes(level);
    return bytes == 1 ? 128u * kMiB : bytes;
}

void BuildSubstanceHardwareRecord(int processorUsage, int processorCount, uint32_t budget, uint8_t record[kSubstanceHardwareRecordSize])
{
    std::memset(record, 0, kSubstanceHardwareRecordSize);
    const int half = std::max(std::max(processorCount, 1) / 2, 1);
    for (int core = 0; core < kSubstanceHardwareCoreCount; ++core)
    {
        bool allowed = true;
        if (processorUsage == 2)
            allowed = core < half;
        else if (processorUsage == 1)
            allowed = core == 0;
        record[kSubstanceHardwareCoresOffset + size_t(core)] = allowed ? kCoreAllowed : kCoreRefused;
    }
    std::memcpy(record + kSubstanceHardwareBudgetOffset, &budget, sizeof(budget));
}
