#pragma once

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/kinetra/ClipData.h"

// Turns keyframed curves into a streamed clip: every curve is cut into cubic segments, each
// segment becomes a key (start time, curve index, four coefficients), all keys are sorted by time
// and then by curve index, and keys of one time are packed as one frame.
namespace kinetra
{
struct StreamedClipKey
{
    float       m_Time;                             // -FLT_MAX for the segment before a curve's first keyframe
    uint32_t    m_CurveIndex;
    float       m_Coefficients[4];                  // ((c0 s + c1) s + c2) s + c3 in the time s after m_Time
};

struct StreamedClipBuilder
{
    dynamic_array<StreamedClipKey>  m_Keys;
    uint32_t                        m_CurveCount;

    StreamedClipBuilder(uint32_t curveCount, size_t expectedKeyCount);
};

StreamedClipBuilder*    CreateStreamedClipBuilder(uint32_t curveCount, size_t expectedKeyCount);
void                    DestroyStreamedClipBuilder(StreamedClipBuilder* builder);
void                    AddCurve(StreamedClipBuilder& builder, const AnimationCurveTpl<float>& curve, uint32_t curveIndex);
// Components x, y, z under firstCurveIndex, firstCurveIndex + 1, firstCurveIndex + 2.
void                    AddVector3Curve(StreamedClipBuilder& builder, const AnimationCurveTpl<Vector3f>& curve, uint32_t firstCurveIndex);

// Sorts the keys and packs them as stream's words, allocated from allocator, closing with the
// empty frame at +infinity; stream's curve count becomes the builder's. False (stream left
// empty, logged) when a key names a curve outside the builder's count or the words cannot be had.
bool                    BuildStreamedClip(StreamedClipBuilder& builder, StreamedClip& stream, BlobAllocator& allocator);
}
