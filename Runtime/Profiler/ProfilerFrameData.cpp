/*
 * Holds what one profiled frame collected, split by thread, and flattens it into 32-bit words.
 * CopyFrom fills a thread's share from its recorder; Serialize writes the frame's header,
 * statistics and audio records, then one block per thread; Reset empties the frame for another
 * use. GPU samples carry timer queries that belong to the frame after the copy, so clearing,
 * resetting and destroying return them to the pool. Growing replaces the thread array, so pointers
 * into it do not outlive a growing EnsureThreadCount.
 */
#include "Runtime/Profiler/ProfilerFrameData.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Profiler/GPUTimerQueryPool.h"

#include <cstring>
#include <new>

namespace
{
void Write(dynamic_array<uint32_t>& words, uint32_t word)
{
    words.push_back(word);
}

template <size_t N>
void WriteWords(dynamic_array<uint32_t>& words, const uint32_t (&block)[N])
{
    words.insert(words.end(), block, block + N);
}

// The bytes with their terminating zero, padded with zeros to whole words (length / 4 + 1).
void WriteString(dynamic_array<uint32_t>& words, const char* text)
{
    // The extra word leaves room for the terminating zero: "abc" takes 3 / 4 + 1 = 1 word, "abcd"
    // takes 2, the second all zero.
    const size_t length = std::strlen(text);
    const size_t count = length / 4 + 1;
    const size_t first = words.size();
    words.resize_initialized(first + count, 0);
    // data() is taken after the resize, which may have moved the buffer.
    std::memcpy(words.data() + first, text, length);
}

void WriteMemorySection(dynamic_array<uint32_t>& words, const ProfilerStatistics& statistics)
{
    WriteWords(words, statistics.memoryKB);
    WriteWords(words, statistics.memoryCounts);
    // The class counts are pairs of ID and count. Classes without objects are left out and no
    // length is written in front, so a reader needs the 0xFFFFFFFF word to find the end of the
    // list.
    for (size_t classID = 0; classID < statistics.classObjectCounts.size(); classID++)
        if (statistics.classObjectCounts[classID] != 0)
        {
            Write(words, static_cast<uint32_t>(classID));
            Write(words, statistics.classObjectCounts[classID]);
        }
    Write(words, 0xFFFFFFFFu);
    WriteWords(words, statistics.memoryManager);
}

// Samples go out in two passes: times and child counts first, marker details after the
// allocations. The second pass has no count of its own, so a reader must keep the one from the
// first. The instance IDs are not written.
void WriteThread(dynamic_array<uint32_t>& words, const ThreadFrameData& thread)
{
    WriteString(words, thread.threadGroupName.c_str());
    WriteString(words, thread.threadName.c_str());
    Write(words, static_cast<uint32_t>(thread.samples.size()));
    for (const ProfilerSample& sample : thread.samples)
    {
        Write(words, sample.elapsedTimeUS);
        Write(words, static_cast<uint32_t>(sample.startTimeUS));
        Write(words, sample.childCount);
    }
    Write(words, static_cast<uint32_t>(thread.gpuSamples.size()));
    for (const ProfilerGPUSample& sample : thread.gpuSamples)
    {
        Write(words, static_cast<uint32_t>(sample.elapsedTimeUS));
        Write(words, static_cast<uint32_t>(sample.sampleIndex));
        Write(words, static_cast<uint32_t>(sample.gpuSection));
    }
    Write(words, static_cast<uint32_t>(thread.allocations.size()));
    for (const ProfilerSampleIndexPair& allocation : thread.allocations)
    {
        Write(words, static_cast<uint32_t>(allocation.sampleIndex));
        Write(words, static_cast<uint32_t>(allocation.value));
    }
    for (const ProfilerSample& sample : thread.samples)
    {
        const ProfilerInformation* information = sample.information;
        if (information == nullptr)
        {
            // A sample without a marker is just this word; the 1 written otherwise announces a
            // name and a packed word.
            Write(words, 0);
            continue;
        }
        Write(words, 1);
        WriteString(words, information->name != nullptr ? information->name : "");
        // The group starts at bit 16, the flags at bit 8, and the warning is bit 0: group 2 and
        // flags 3 with a warning give 131072 + 768 + 1 = 131841.
        Write(words, static_cast<uint32_t>(information->group) * 65536u + information->flags * 256u +
                         (information->warning ? 1u : 0u));
    }
    Write(words, static_cast<uint32_t>(thread.warnings.size()));
    for (int32_t warning : thread.warnings)
        Write(words, static_cast<uint32_t>(warning));
}
}

ThreadFrameData::ThreadFrameData()
    : samples(kMemProfiler), gpuSamples(kMemProfiler), instanceIDs(kMemProfiler), allocations(kMemProfiler), warnings(kMemProfiler)
{
}

void ThreadFrameData::CopyFrom(const PerThreadProfiler& recorder)
{
    const ProfilerSample* used = recorder.GetSamples().data();
    // The used count bounds the copy, not the size of the recorder's array.
    samples.assign(used, used + recorder.GetUsedSampleCount());
    // The timer query pointers are copied as they are. The list's earlier content is overwritten,
    // so queries it still owned must have been returned before, as Clear does.
    gpuSamples.assign(recorder.GetGPUSamples().begin(), recorder.GetGPUSamples().end());
    instanceIDs.assign(recorder.GetInstanceIDs().begin(), recorder.GetInstanceIDs().end());
    allocations.assign(recorder.GetAllocations().begin(), recorder.GetAllocations().end());
    warnings.assign(recorder.GetWarnings().begin(), recorder.GetWarnings().end());
    threadGroupName = recorder.GetThreadGroupName() != nullptr ? recorder.GetThreadGroupName() : "";
    threadName = recorder.GetThreadName() != nullptr ? recorder.GetThreadName() : "";
}

void ThreadFrameData::Clear()
{
    for (const ProfilerGPUSample& sample : gpuSamples)
        if (sample.timerQuery != nullptr)
            ReturnGPUTimerQuery(sample.timerQuery);
    samples.clear();
    gpuSamples.clear();
    instanceIDs.clear();
    allocations.clear();
    warnings.clear();
    threadGroupName.clear();
    threadName.clear();
}

ProfilerFrameData::ProfilerFrameData(int count, int index)
    : frameIndex(index)
    , reserved{0, 0}
    , threads(nullptr)
    , threadCount(0)
    , startTimeUS(0)
    , durationUS(0)
    , gpuTimeUS(0)
    , audioRecords(kMemProfiler)
    , audioNames(kMemProfiler)
{
    EnsureThreadCount(count);
}

ProfilerFrameData::~ProfilerFrameData()
{
    ReleaseGPUQueries();
    for (int i = 0; i < threadCount; i++)
        threads[i].~ThreadFrameData();
    TOLVA_FREE(kMemProfiler, threads);
}

bool ProfilerFrameData::EnsureThreadCount(int count)
{
    if (count <= threadCount)
        return true;
    ThreadFrameData* grown = static_cast<ThreadFrameData*>(TOLVA_MALLOC(kMemProfiler, sizeof(ThreadFrameData) * count));
    if (grown == nullptr)
        return false;
    // The new memory is raw, so its elements are constructed before the swaps below touch them.
    for (int i = 0; i < count; i++)
        new (&grown[i]) ThreadFrameData();
    // Swapping hands over the buffers without copying samples, and each query pointer keeps a
    // single owner. The old elements are left with empty lists and can be destroyed without losing
    // anything.
    for (int i = 0; i < threadCount; i++)
    {
        grown[i].samples.swap(threads[i].samples);
        grown[i].gpuSamples.swap(threads[i].gpuSamples);
        grown[i].instanceIDs.swap(threads[i].instanceIDs);
        grown[i].allocations.swap(threads[i].allocations);
        grown[i].warnings.swap(threads[i].warnings);
        grown[i].threadGroupName.swap(threads[i].threadGroupName);
        grown[i].threadName.swap(threads[i].threadName);
        threads[i].~ThreadFrameData();
    }
    TOLVA_FREE(kMemProfiler, threads);
    threads = grown;
    threadCount = count;
    return true;
}

void ProfilerFrameData::ReleaseGPUQueries()
{
    for (int i = 0; i < threadCount; i++)
    {
        for (ProfilerGPUSample& sample : threads[i].gpuSamples)
            if (sample.timerQuery != nullptr)
            {
                ReturnGPUTimerQuery(sample.timerQuery);
                // With the pointer nulled, a later Clear or destructor does not return the same
                // query twice.
                sample.timerQuery = nullptr;
            }
    }
}

void ProfilerFrameData::Reset(int index)
{
    // Clear also returns timer queries the last use left behind. The thread array keeps its size,
    // so a recycled frame need not allocate it again.
    for (int i = 0; i < threadCount; i++)
        threads[i].Clear();
    frameIndex = index;
    statistics.Clear();
    startTimeUS = 0;
    durationUS = 0;
    gpuTimeUS = 0;
    audioRecords.clear();
    audioNames.clear();
}

void ProfilerFrameData::Serialize(dynamic_array<uint32_t>& words) const
{
    Write(words, 1);
    Write(words, kFormatVersion);
    Write(words, reserved[0]);
    Write(words, reserved[1]);
    // The start time gets a single word, which holds its low 32 bits.
    Write(words, static_cast<uint32_t>(startTimeUS));
    Write(words, durationUS);
    Write(words, static_cast<uint32_t>(gpuTimeUS));
    WriteMemorySection(words, statistics);
    WriteWords(words, statistics.rendering);
    WriteWords(words, statistics.physics);
    WriteWords(words, statistics.physics2D);
    WriteWords(words, statistics.network);
    WriteWords(words, statistics.networkOperations);
    WriteWords(words, statistics.profiler);
    WriteWords(words, statistics.audio);
    WriteWords(words, statistics.spare[0]);
    WriteWords(words, statistics.spare[1]);
    Write(words, static_cast<uint32_t>(audioRecords.size()));
    for (const AudioProfilerRecord& record : audioRecords)
        WriteWords(words, record.words);
    // Rounds down to whole words: 12 stays 12, while 14 would become 12. Names padded to a
    // multiple of 4 are therefore written in full.
    const uint32_t nameBytes = static_cast<uint32_t>(audioNames.size()) & ~3u;
    Write(words, nameBytes);
    const size_t first = words.size();
    words.resize_initialized(first + nameBytes / 4, 0);
    if (nameBytes != 0)
        std::memcpy(words.data() + first, audioNames.data(), nameBytes);
    Write(words, static_cast<uint32_t>(threadCount));
    for (int i = 0; i < threadCount; i++)
        WriteThread(words, threads[i]);
    Write(words, kEndMark);
}
