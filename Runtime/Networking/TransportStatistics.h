#pragma once

// The scripts' transport as the profiler's network statistics.

#include "Runtime/Misc/ModuleInterfaces.h"

class TransportStatistics : public INetwork
{
public:
    void GetProfilerStatistics(uint32_t words[kStatisticsWords]) override;
    void GetOperationStatistics(uint32_t words[kOperationWords]) override;
};
