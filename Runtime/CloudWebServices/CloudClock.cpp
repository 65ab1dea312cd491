/*
 * Keeps one process-wide pair of clock functions, returned by reference so that a caller can
 * replace either.
 */
#include "Runtime/CloudWebServices/CloudClock.h"

#include "Runtime/VirtualFileSystem/RealtimeClock.h"

CloudClock& GetCloudClock()
{
    static CloudClock clock = {&ElapsedRealtimeSeconds, &GetTimeSinceEpoch};
    return clock;
}
