/*
 * Counts references to weak records and keeps process-wide live totals, updated as records are
 * constructed and destroyed.
 */
#include "Runtime/Audio/sound/SoundWeakPtr.h"

#include "Runtime/Allocator/MemoryMacros.h"

SoundLayerCounters& GetSoundLayerCounters()
{
    static SoundLayerCounters counters;
    return counters;
}

SoundWeakRecord::SoundWeakRecord(void* target, Kind kind, MemLabelId label)
    : m_Count(1)
    , m_Label(label)
    , m_Kind(kind)
    , m_Target(target)
{
    SoundLayerCounters& counters = GetSoundLayerCounters();
    ++counters.weakRecords;
    ++(kind == kSoundInstance ? counters.soundRecords : counters.channelRecords);
}

SoundWeakRecord::~SoundWeakRecord()
{
    SoundLayerCounters& counters = GetSoundLayerCounters();
    --counters.weakRecords;
    --(m_Kind == kSoundInstance ? counters.soundRecords : counters.channelRecords);
}

void SoundWeakRecord::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference;
    // acquire-release makes other threads' earlier writes visible before the deletion.
    if (m_Count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TOLVA_DELETE(this, m_Label);
}
