#pragma once

// One event queued by a script: its JSON text, its flags and an optional group. A view of the
// caller's text: whoever keeps the event copies its bytes.

#include <cstdint>
#include <string_view>

enum CloudEventFlags
{
    kEventFlagHighPriority = 1 << 0,        // the container is flushed right after the event
    kEventFlagCacheImmediately = 1 << 1,    // the container is written to disk right after the event
};

struct CloudEventInfo
{
    CloudEventInfo(std::string_view eventData, uint32_t eventFlags, std::string_view eventGroup = std::string_view())
        : data(eventData), flags(eventFlags), group(eventGroup) {}

    std::string_view data;
    uint32_t flags;
    std::string_view group;
};
