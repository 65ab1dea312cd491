#include "Runtime/kinetra/ClipSampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>

namespace kinetra
{
namespace
{
const uint32_t kFrameHeaderWords = 2;
const uint32_t kKeyWords = 5;

inline float WordAsFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

const uint32_t kNoCoefficients[4] = {0, 0, 0, 0};    // four zero floats

inline void ClearSegments(ClipMemory& memory)
{
    std::fill(memory.m_SegmentTimes, memory.m_SegmentTimes + memory.m_CacheCount, 0u);
    std::fill(memory.m_SegmentWords, memory.m_SegmentWords + memory.m_CacheCount, kNoStreamedSegment);
}

// Whether the stream holds a frame header at position whose time is at or before time.
inline bool FrameDue(const uint32_t* words, uint32_t size, uint32_t position, float time)
{
    return position <= size && size - position >= kFrameHeaderWords && double(time) >= double(WordAsFloat(words[position]));
}

// Sets the segments of the frame at position's curves below curves; the position after it.
inline uint32_t ReadFrame(const uint32_t* words, uint32_t size, uint32_t position, uint32_t curves, uint32_t* times, uint32_t* segments)
{
    const uint32_t frameTime = words[position];
    const uint32_t keyCount = std::min(words[position + 1], (size - position - kFrameHeaderWords) / kKeyWords);
    uint32_t key = position + kFrameHeaderWords;
    // A frame holds a key of most curves: its loop runs a few keys a turn.
#pragma GCC unroll 4
    for (uint32_t k = 0; k < keyCount; ++k, key += kKeyWords)
    {
        const uint32_t curve = words[key];
        if (curve >= curves)
            continue;
        times[curve] = frameTime;
        segments[curve] = key + 1;
    }
    return position + kFrameHeaderWords + keyCount * kKeyWords;
}

inline bool TableReads(const StreamedSegmentTable& table, const StreamedClip& stream)
{
    return table.m_Words == stream.m_Data.Get() && table.m_DataSize == stream.m_DataSize;
}

inline const uint32_t* TableRow(const StreamedSegmentTable& table, uint32_t row)
{
    return table.m_Rows + size_t(row) * table.m_CurveCount * 2;
}

// A memory handed another stream than its table's keeps the table's row in segments of its own;
// when they cannot be had, it has no streamed curves from then on.
void LeaveTable(ClipMemory& memory)
{
    const uint32_t* row = TableRow(*memory.m_Table, memory.m_Row);
    memory.m_SegmentTimes = AllocateArray<uint32_t>(*memory.m_Allocator, size_t(memory.m_CacheCount) * 2);
    if (memory.m_SegmentTimes == nullptr)
        memory.m_CacheCount = 0;
    memory.m_SegmentWords = memory.m_SegmentTimes + memory.m_CacheCount;
    std::copy(row, row + 2 * size_t(memory.m_CacheCount), memory.m_SegmentTimes);
    memory.m_Table = nullptr;
    memory.m_Row = 0;
}

// Reads the stream forward to time: every frame at or before it sets its curves' segments. A
// time before the cache's (or a cache time that compares with nothing) restarts from the first
// frame with cleared segments, as a fresh memory would, so a time before a curve's first frame
// never sees a later segment. The word bounds only matter for a stream that was never validated.
void ReadStreamForward(const StreamedClip& stream, ClipMemory& memory, float time, bool rewind)
{
    if (memory.m_Table != nullptr)
        LeaveTable(memory);
    if (rewind)
        ClearSegments(memory);
    const uint32_t* words = stream.m_Data.Get();
    const uint32_t size = stream.m_DataSize;
    uint32_t position = memory.m_ReadPosition;
    while (FrameDue(words, size, position, time))
        position = ReadFrame(words, size, position, memory.m_CacheCount, memory.m_SegmentTimes, memory.m_SegmentWords);
    memory.m_ReadPosition = position;
    memory.m_CacheTime = time;
}

// The memory's segments at time; with its table, the frames passed only move the memory's row on
// (every evaluation of a playing clip asks this first: it stays inline).
inline void AdvanceCache(const StreamedClip& stream, ClipMemory& memory, float time)
{
    if (double(time) == double(memory.m_CacheTime))
        return;
    const bool rewind = !(double(time) >= double(memory.m_CacheTime));
    if (rewind)
    {
        memory.m_CacheTime = -INFINITY;
        memory.m_ReadPosition = 0;
        memory.m_Row = 0;
    }
    const StreamedSegmentTable* table = memory.m_Table;
    if (table == nullptr || !TableReads(*table, stream))
    {
        ReadStreamForward(stream, memory, time, rewind);
        return;
    }
    uint32_t row = memory.m_Row;
    while (row < table->m_FrameCount && double(time) >= double(WordAsFloat(table->m_FrameTimes[row])))
        ++row;
    memory.m_Row = row;
    memory.m_ReadPosition = table->m_Positions[row];
    memory.m_CacheTime = time;
}

// The segment times and words a memory's evaluation reads.
inline const uint32_t* SegmentTimes(const ClipMemory& memory)
{
    return memory.m_Table != nullptr ? TableRow(*memory.m_Table, memory.m_Row) : memory.m_SegmentTimes;
}

inline const uint32_t* SegmentWords(const ClipMemory& memory)
{
    return memory.m_Table != nullptr ? TableRow(*memory.m_Table, memory.m_Row) + memory.m_CacheCount : memory.m_SegmentWords;
}

// The coefficients of a segment: in the stream's words, or zeros without one (or past the end
// of a stream other than the one read).
inline const uint32_t* SegmentCoefficients(const uint32_t* words, uint32_t size, uint32_t segment)
{
    return uint64_t(segment) + 4 > size ? kNoCoefficients : words + segment;
}

inline __m128 LoadFourWords(const uint32_t* words)
{
    return _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words)));
}

inline float EvaluateKeyPrecise(const uint32_t* words, uint32_t timeWord, float time)
{
    float c[4];
    std::memcpy(c, words, sizeof(c));
    const double s = double(time) - double(WordAsFloat(timeWord));
    return float(((double(c[0]) * s + double(c[1])) * s + double(c[2])) * s + double(c[3]));
}

// Frames a and b around time and the signed fraction between them; false without frames.
bool FindFrames(const DenseClip& dense, float time, int32_t& a, int32_t& b, float& fraction)
{
    if (dense.m_FrameCount <= 0 || dense.m_CurveCount == 0)
        return false;
    const float f = float(double(float(double(time) - double(dense.m_BeginTime))) * double(dense.m_SampleRate));
    float whole = std::trunc(f);
    fraction = f - whole;
    const float last = float(dense.m_FrameCount - 1);
    whole = whole >= -1.0f ? std::min(whole, last + 1.0f) : -1.0f;   // also NaN to -1
    const int32_t i = int32_t(whole);
    a = std::clamp(i, int32_t(0), dense.m_FrameCount - 1);
    b = std::clamp(i + 1, int32_t(0), dense.m_FrameCount - 1);
    if (std::isnan(fraction))
        fraction = 0.0f;
    return true;
}
}

StreamedSegmentTable* CreateStreamedSegmentTable(const StreamedClip& stream, size_t maxBytes, RuntimeAllocator& allocator)
{
    const uint32_t curves = stream.m_CurveCount;
    const uint32_t* words = stream.m_Data.Get();
    const uint32_t size = stream.m_DataSize;
    if (curves == 0)
        return nullptr;
    // The frames a reading to the largest time passes: those up to one whose time compares
    // with nothing, which stops every reading.
    uint32_t frames = 0;
    uint32_t position = 0;
    while (FrameDue(words, size, position, INFINITY))
    {
        position += kFrameHeaderWords + std::min(words[position + 1], (size - position - kFrameHeaderWords) / kKeyWords) * kKeyWords;
        ++frames;
    }
    const uint64_t rowWords = uint64_t(curves) * 2;
    const uint64_t bytes = sizeof(StreamedSegmentTable) + (uint64_t(frames) * 2 + 1 + (uint64_t(frames) + 1) * rowWords) * sizeof(uint32_t);
    if (bytes > maxBytes)
        return nullptr;
    void* block = allocator.Allocate(size_t(bytes), alignof(StreamedSegmentTable));
    if (block == nullptr)
        return nullptr;
    StreamedSegmentTable* table = new (block) StreamedSegmentTable();
    uint32_t* frameTimes = reinterpret_cast<uint32_t*>(table + 1);
    uint32_t* positions = frameTimes + frames;
    uint32_t* rows = positions + frames + 1;
    std::fill(rows, rows + curves, 0u);
    std::fill(rows + curves, rows + rowWords, kNoStreamedSegment);
    position = 0;
    for (uint32_t f = 0; f < frames; ++f)
    {
        uint32_t* row = rows + f * rowWords;
        std::copy(row, row + rowWords, row + rowWords);
        frameTimes[f] = words[position];
        positions[f] = position;
        position = ReadFrame(words, size, position, curves, row + rowWords, row + rowWords + curves);
    }
    positions[frames] = position;
    table->m_Words = words;
    table->m_DataSize = size;
    table->m_CurveCount = curves;
    table->m_FrameCount = frames;
    table->m_FrameTimes = frameTimes;
    table->m_Positions = positions;
    table->m_Rows = rows;
    return table;
}

void DestroyStreamedSegmentTable(StreamedSegmentTable* table, RuntimeAllocator& allocator)
{
    allocator.Deallocate(table);
}

ClipMemory* CreateClipMemory(const Clip& clip, uint64_t totalCurveCount, RuntimeAllocator& allocator, const StreamedSegmentTable* table)
{
    ClipMemory* memory = AllocateRecord<ClipMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    const uint32_t streamed = clip.m_StreamedClip.m_CurveCount;
    if (table != nullptr && streamed != 0 && table->m_CurveCount == streamed && TableReads(*table, clip.m_StreamedClip))
    {
        memory->m_Table = table;
        memory->m_Allocator = &allocator;
    }
    else if (streamed != 0)
    {
        memory->m_SegmentTimes = AllocateArray<uint32_t>(allocator, size_t(streamed) * 2);
        if (memory->m_SegmentTimes == nullptr)
        {
            allocator.Deallocate(memory);
            return nullptr;
        }
        memory->m_SegmentWords = memory->m_SegmentTimes + streamed;
    }
    memory->m_CacheCount = streamed;
    if (memory->m_SegmentTimes != nullptr)
        ClearSegments(*memory);
    memory->m_CacheTime = -INFINITY;
    memory->m_ReadPosition = 0;
    const uint64_t sampled = uint64_t(streamed) + clip.m_DenseClip.m_CurveCount;
    const uint64_t constants = totalCurveCount > sampled ? totalCurveCount - sampled : 0;
    memory->m_ConstantCount = uint32_t(std::min<uint64_t>(constants, clip.m_ConstantClip.m_CurveCount));
    return memory;
}

void DestroyClipMemory(ClipMemory* memory, RuntimeAllocator& allocator)
{
    if (memory == nullptr)
        return;
    allocator.Deallocate(memory->m_SegmentTimes);
    allocator.Deallocate(memory);
}

ClipOutput* CreateClipOutput(const Clip& clip, RuntimeAllocator& allocator)
{
    ClipOutput* output = AllocateRecord<ClipOutput>(allocator);
    const uint64_t count = GetClipCurveCount(clip);
    if (output == nullptr || count == 0)
        return output;
    // The float past the curves lets a value of three curves be read as four lanes.
    output->m_Values = AllocateArray<float>(allocator, size_t(count) + 1);
    if (output->m_Values == nullptr)
    {
        allocator.Deallocate(output);
        return nullptr;
    }
    return output;
}

void DestroyClipOutput(ClipOutput* output, RuntimeAllocator& allocator)
{
    if (output == nullptr)
        return;
    allocator.Deallocate(output->m_Values);
    allocator.Deallocate(output);
}

float EvaluateClipCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t index)
{
    const uint32_t streamed = clip.m_StreamedClip.m_CurveCount;
    if (index < streamed)
        return StreamedClipEvaluateCurve(clip.m_StreamedClip, memory, index, time);
    index -= streamed;
    if (index < clip.m_DenseClip.m_CurveCount)
        return DenseClipEvaluateCurve(clip.m_DenseClip, index, time);
    return ConstantClipEvaluateCurve(clip.m_ConstantClip, index - clip.m_DenseClip.m_CurveCount);
}

void EvaluateClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output)
{
    float* values = output.m_Values;
    const uint32_t streamed = clip.m_StreamedClip.m_CurveCount;
    const uint32_t dense = clip.m_DenseClip.m_CurveCount;
    if (streamed != 0)
        StreamedClipEvaluateAll(clip.m_StreamedClip, memory, time, values);
    if (dense != 0)
        DenseClipEvaluateAll(clip.m_DenseClip, time, values + streamed);
    const uint32_t constants = std::min(memory.m_ConstantCount, clip.m_ConstantClip.m_CurveCount);
    if (constants != 0)
        ConstantClipEvaluateAll(clip.m_ConstantClip, constants, values + streamed + dense);
}

float StreamedClipEvaluateCurve(const StreamedClip& stream, ClipMemory& memory, uint32_t index, float time)
{
    AdvanceCache(stream, memory, time);
    if (index >= memory.m_CacheCount)
        return 0.0f;
    const uint32_t* c = SegmentCoefficients(stream.m_Data.Get(), stream.m_DataSize, SegmentWords(memory)[index]);
    return EvaluateKeyPrecise(c, SegmentTimes(memory)[index], time);
}

void StreamedClipEvaluateAll(const StreamedClip& stream, ClipMemory& memory, float time, float* values)
{
    AdvanceCache(stream, memory, time);
    const uint32_t count = std::min(stream.m_CurveCount, memory.m_CacheCount);
    const uint32_t* words = stream.m_Data.Get();
    const uint32_t size = stream.m_DataSize;
    const uint32_t* times = SegmentTimes(memory);
    const uint32_t* segments = SegmentWords(memory);
    const __m128 t = _mm_set1_ps(time);
    // Four segments lie in the stream when none lies above its last four words: one unsigned
    // comparison of the four words (flipped to signed ones) instead of one check a segment.
    const __m128i flip = _mm_set1_epi32(int32_t(0x80000000u));
    const __m128i last = _mm_xor_si128(_mm_set1_epi32(int32_t(size - 4)), flip);
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        // Four segments' coefficient rows turned into columns.
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(segments + i));
        const bool inStream = size >= 4 && _mm_movemask_epi8(_mm_cmpgt_epi32(_mm_xor_si128(four, flip), last)) == 0;
        __m128 c0, c1, c2, c3;
        if (inStream)
        {
            c0 = LoadFourWords(words + segments[i]);
            c1 = LoadFourWords(words + segments[i + 1]);
            c2 = LoadFourWords(words + segments[i + 2]);
            c3 = LoadFourWords(words + segments[i + 3]);
        }
        else
        {
            c0 = LoadFourWords(SegmentCoefficients(words, size, segments[i]));
            c1 = LoadFourWords(SegmentCoefficients(words, size, segments[i + 1]));
            c2 = LoadFourWords(SegmentCoefficients(words, size, segments[i + 2]));
            c3 = LoadFourWords(SegmentCoefficients(words, size, segments[i + 3]));
        }
        _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
        const __m128 s = _mm_sub_ps(t, LoadFourWords(times + i));
        const __m128 v = _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(c0, s), c1), s), c2), s), c3);
        _mm_storeu_ps(values + i, v);
    }
    for (; i < count; ++i)
        values[i] = EvaluateKeyPrecise(SegmentCoefficients(words, size, segments[i]), times[i], time);
}

float DenseClipEvaluateCurve(const DenseClip& dense, uint32_t index, float time)
{
    int32_t a, b;
    float fraction;
    if (!FindFrames(dense, time, a, b, fraction))
        return 0.0f;
    const float* samples = dense.m_SampleArray.Get();
    const double x = samples[size_t(a) * dense.m_CurveCount + index];
    const double y = samples[size_t(b) * dense.m_CurveCount + index];
    return float(x + (y - x) * double(fraction));
}

void DenseClipEvaluateAll(const DenseClip& dense, float time, float* values)
{
    int32_t a, b;
    float fraction;
    if (!FindFrames(dense, time, a, b, fraction))
        return;
    const uint32_t count = dense.m_CurveCount;
    const float* x = dense.m_SampleArray.Get() + size_t(a) * count;
    const float* y = dense.m_SampleArray.Get() + size_t(b) * count;
    const double r = fraction;
    for (uint32_t c = 0; c < count; ++c)
        values[c] = float(double(x[c]) + (double(y[c]) - double(x[c])) * r);
}

void ConstantClipEvaluateAll(const ConstantClip& constant, uint32_t count, float* values)
{
    std::copy(constant.m_Data.Get(), constant.m_Data.Get() + std::min(count, constant.m_CurveCount), values);
}

void DestroyStreamedClipData(StreamedClip& stream, RuntimeAllocator& allocator)
{
    allocator.Deallocate(stream.m_Data.Get());
    stream.m_Data.Set(nullptr);
    stream.m_DataSize = 0;
}

void DestroyDenseClipData(DenseClip& dense, RuntimeAllocator& allocator)
{
    allocator.Deallocate(dense.m_SampleArray.Get());
    dense.m_SampleArray.Set(nullptr);
    dense.m_SampleArraySize = 0;
}
}
