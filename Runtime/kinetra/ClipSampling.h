#pragma once

#include "Runtime/kinetra/ClipData.h"
#include "Runtime/kinetra/RuntimeAllocator.h"

// Sampling a clip's curves at a time: the streamed curves through a cache that follows the
// stream forward (playing forward reads each key once; going back restarts from the first
// frame), the dense curves by interpolating two frames, the constant curves as stored. Clips
// come validated from storage (ValidateStoredClip) or from the builders; a memory or output
// belongs to one evaluation of one clip, nothing allocates while sampling (but a memory of a
// shared segment table handed another stream, once).
namespace kinetra
{
// The segment each streamed curve is on, ((c0 s + c1) s + c2) s + c3 in s = t - time: the time of
// the frame that set it and the stream word of its c0, c1-c3 following. The coefficients stay in
// the stream, which every memory of the clip reads; a curve before its first frame has no segment
// and reads as zero.
const uint32_t kNoStreamedSegment = 0xFFFFFFFFu;

// What every memory of a stream holds after reading its first frames, read once for all of them:
// row r holds the segment times and words after r frames, the memories playing the clip read
// their rows instead of keeping the segments each. Built for one stream, immutable after.
struct StreamedSegmentTable
{
    const uint32_t*     m_Words = nullptr;      // the stream it was read from
    uint32_t            m_DataSize = 0;
    uint32_t            m_CurveCount = 0;
    uint32_t            m_FrameCount = 0;       // the frames a reading forward can pass
    const uint32_t*     m_FrameTimes = nullptr; // m_FrameCount: each frame's time word
    const uint32_t*     m_Positions = nullptr;  // m_FrameCount + 1: the word after the first r frames
    const uint32_t*     m_Rows = nullptr;       // m_FrameCount + 1 rows of m_CurveCount times, then m_CurveCount words
};

// The table of a stream when it takes at most maxBytes; null for a stream without curves, a
// larger table or a failed allocation.
StreamedSegmentTable*   CreateStreamedSegmentTable(const StreamedClip& stream, size_t maxBytes, RuntimeAllocator& allocator);
void                    DestroyStreamedSegmentTable(StreamedSegmentTable* table, RuntimeAllocator& allocator);

struct ClipMemory
{
    uint32_t*           m_SegmentTimes = nullptr;   // one per streamed curve: the frame time's word
    uint32_t*           m_SegmentWords = nullptr;   // one per streamed curve: c0's word, or kNoStreamedSegment
    const StreamedSegmentTable* m_Table = nullptr;  // while set, the segments are its row m_Row
    uint32_t            m_Row = 0;
    RuntimeAllocator*   m_Allocator = nullptr;      // with a table: where the memory's own segments come from
    uint32_t            m_CacheCount = 0;
    float               m_CacheTime = 0.0f;     // the time the stream has been read up to; -infinity before any
    uint32_t            m_ReadPosition = 0;     // word of the next unread frame
    uint32_t            m_ConstantCount = 0;    // constant values EvaluateClip copies
};

struct ClipOutput
{
    float*              m_Values = nullptr;     // streamed, dense, then constant curves, and one more float
};

// A memory for a clip evaluated with totalCurveCount curves (the constants beyond the streamed
// and dense ones are copied); null when the allocator fails. A table of the clip's stream is read
// instead of segments of the memory's own (it must outlive the memory); those are made from the
// allocator only when the memory is first used with another stream, and without them the memory
// has no streamed curves.
ClipMemory* CreateClipMemory(const Clip& clip, uint64_t totalCurveCount, RuntimeAllocator& allocator,
                             const StreamedSegmentTable* table = nullptr);
void        DestroyClipMemory(ClipMemory* memory, RuntimeAllocator& allocator);
ClipOutput* CreateClipOutput(const Clip& clip, RuntimeAllocator& allocator);   // one zero per curve and one past them
void        DestroyClipOutput(ClipOutput* output, RuntimeAllocator& allocator);

float   EvaluateClipCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t index);   // index below the clip's curve count
void    EvaluateClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output);

float   StreamedClipEvaluateCurve(const StreamedClip& stream, ClipMemory& memory, uint32_t index, float time); // in double, rounded
void    StreamedClipEvaluateAll(const StreamedClip& stream, ClipMemory& memory, float time, float* values);    // four curves a step
float   DenseClipEvaluateCurve(const DenseClip& dense, uint32_t index, float time);
void    DenseClipEvaluateAll(const DenseClip& dense, float time, float* values);
inline float ConstantClipEvaluateCurve(const ConstantClip& constant, uint32_t index) { return constant.m_Data[index]; }
void    ConstantClipEvaluateAll(const ConstantClip& constant, uint32_t count, float* values);   // the first count values

// The stream's words or the dense samples of a clip built at run time, given back to allocator.
void    DestroyStreamedClipData(StreamedClip& stream, RuntimeAllocator& allocator);
void    DestroyDenseClipData(DenseClip& dense, RuntimeAllocator& allocator);
}
