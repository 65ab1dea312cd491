#pragma once

// One event queued by a script: its JSON text, an optional group and its flags. Reference counted
// from any thread; the creator holds the first reference and the last release frees it.

#include "Runtime/Utilities/TolvaString.h"

#include <atomic>
#include <cstdint>

class SessionEventManager;

enum CloudEventFlags
{
    kEventFlagHighPriority = 1 << 0,        // the container is flushed right after the event
    kEventFlagCacheImmediately = 1 << 1,    // the container is written to disk right after the event
};

class CloudEventInfo
{
public:
    static CloudEventInfo* Create(const TolvaStr& data, uint32_t flags, const TolvaStr& group = TolvaStr());
    ~CloudEventInfo() = default;                // through Release only

    void Retain()                               { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    const TolvaStr& GetData() const             { return m_Data; }
    const TolvaStr& GetGroup() const            { return m_Group; }
    uint32_t GetFlags() const                   { return m_Flags; }
    SessionEventManager* GetOwner() const       { return m_Owner; }
    void SetOwner(SessionEventManager* owner)   { m_Owner = owner; }

private:
    CloudEventInfo(const TolvaStr& data, uint32_t flags, const TolvaStr& group) : m_Data(data), m_Group(group), m_Flags(flags) {}

    TolvaStr m_Data;
    TolvaStr m_Group;
    uint32_t m_Flags;
    SessionEventManager* m_Owner = nullptr;
    std::atomic<int> m_RefCount{1};
};
