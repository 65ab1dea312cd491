/*
 * Fills the caller's statistics arrays from the transport manager, or with zeros while there is
 * none, so having no manager is an ordinary state here and raises nothing in either method.
 */
#include "Runtime/Networking/TransportStatistics.h"

#include "Runtime/Transport/QNETManager.h"

#include <algorithm>

void TransportStatistics::GetProfilerStatistics(uint32_t words[kStatisticsWords])
{
    if (const QNETManager* manager = GetTransportManager())
        manager->FillConnectionStatistics(words, kStatisticsWords);
    else
        std::fill(words, words + kStatisticsWords, 0u);
}

void TransportStatistics::GetOperationStatistics(uint32_t words[kOperationWords])
{
    if (const QNETManager* manager = GetTransportManager())
        manager->FillOperationStatistics(words, kOperationWords);
    else
        std::fill(words, words + kOperationWords, 0u);
}
