/*
 * Allocates events under the cloud-service memory label and frees each one when its last reference
 * is released, on whichever thread that happens.
 */
#include "Runtime/CloudWebServices/CloudEventInfo.h"

#include "Runtime/Allocator/MemoryMacros.h"

CloudEventInfo* CloudEventInfo::Create(const TolvaStr& data, uint32_t flags, const TolvaStr& group)
{
    return TOLVA_NEW(CloudEventInfo, kMemCloudService)(data, flags, group);
}

void CloudEventInfo::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TOLVA_DELETE(this, kMemCloudService);
}
