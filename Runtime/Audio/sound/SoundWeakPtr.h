#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <atomic>
#include <cstdint>

// The shared control record of a weakly referenced sound-layer object: handles hold the record,
// not the object. Created with one reference (the owner's); each handle copy adds one. When the
// object dies it clears the target and drops its own reference, so every remaining handle reads
// as empty; the last reference deletes the record.
class SoundWeakRecord
{
public:
    enum Kind { kSoundInstance, kChannelInstance };

    SoundWeakRecord(void* target, Kind kind, MemLabelId label);
    virtual ~SoundWeakRecord();

    void*   GetTarget() const           { return m_Target; }
    void    ClearTarget()               { m_Target = nullptr; }
    int     GetCount() const            { return m_Count.load(std::memory_order_acquire); }
    void    AddReference()              { m_Count.fetch_add(1, std::memory_order_relaxed); }
    void    Release();                  // deletes the record at zero

private:
    std::atomic<int32_t> m_Count;
    MemLabelId m_Label;
    Kind m_Kind;
    void* m_Target;
};

// Process-wide live counts for the audio statistics.
struct SoundLayerCounters
{
    std::atomic<int32_t> weakRecords{0};           // control records of every kind
    std::atomic<int32_t> soundRecords{0};
    std::atomic<int32_t> channelRecords{0};
    std::atomic<int32_t> soundHandles{0};          // live SoundHandle objects
    std::atomic<int32_t> channelHandles{0};
    std::atomic<int32_t> soundInstances{0};
    std::atomic<int32_t> channelInstances{0};
    std::atomic<int32_t> soundWeakReferences{0};   // handle references held to sound records
    std::atomic<int32_t> channelWeakReferences{0};
};
SoundLayerCounters& GetSoundLayerCounters();
