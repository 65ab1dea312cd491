/*
 * Flattens animation curves into one array of 32-bit words. AddCurve and AddVector3Curve append
 * keys to the builder in whatever order the curves arrive; BuildStreamedClip then sorts them in
 * place, counts frames and checks curve indices in one pass, and writes the words in a second. An
 * index out of range is therefore reported at the build, not when its curve is added.
 */
#include "Runtime/kinetra/StreamedClipBuilder.h"

#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace kinetra
{
namespace
{
const float kBeforeFirstKey = -FLT_MAX;

void AppendKey(StreamedClipBuilder& builder, float time, uint32_t curveIndex, float c0, float c1, float c2, float c3)
{
    builder.m_Keys.push_back(StreamedClipKey{time, curveIndex, {c0, c1, c2, c3}});
}

float Component(float value, int)                   { return value; }
float Component(const Vector3f& value, int i)       { return i == 0 ? value.x : i == 1 ? value.y : value.z; }

// Keys of a curve of kComponents float components under firstCurveIndex + component.
template<int kComponents, class T>
void AppendCurveKeys(StreamedClipBuilder& builder, const AnimationCurveTpl<T>& curve, uint32_t firstCurveIndex)
{
    // Per component, n keyframes give a leading constant, n - 1 cubic segments and a trailing
    // constant: two keyframes of a Vector3f curve make 9 keys.
    const int keyCount = curve.GetKeyCount();
    if (keyCount == 0)
        return;
    const KeyframeTpl<T>& first = curve.GetKey(0);
    // A keyframe already at that time would otherwise put two keys of one curve into one frame.
    if (first.time != kBeforeFirstKey)
    {
        for (int c = 0; c < kComponents; ++c)
            AppendKey(builder, kBeforeFirstKey, firstCurveIndex + c, 0.0f, 0.0f, 0.0f, Component(first.value, c));
    }
    typename AnimationCurveTpl<T>::Cache segment;
    for (int i = 0; i + 1 < keyCount; ++i)
    {
        curve.CalculateCacheData(segment, i, i + 1, 0.0f);
        for (int c = 0; c < kComponents; ++c)
            AppendKey(builder, curve.GetKey(i).time, firstCurveIndex + c, Component(segment.coeff[0], c),
                      Component(segment.coeff[1], c), Component(segment.coeff[2], c), Component(segment.coeff[3], c));
    }
    // Only c3 can be non-zero, so the curve holds its last value for all later times.
    const KeyframeTpl<T>& last = curve.GetKey(keyCount - 1);
    for (int c = 0; c < kComponents; ++c)
        AppendKey(builder, last.time, firstCurveIndex + c, 0.0f, 0.0f, 0.0f, Component(last.value, c));
}

// Copies the float's bit pattern, not its numeric value, because floats and integers share the
// word array.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
}

StreamedClipBuilder::StreamedClipBuilder(uint32_t curveCount, size_t expectedKeyCount)
    : m_Keys(kMemTempAlloc), m_CurveCount(curveCount)
{
    m_Keys.reserve(expectedKeyCount);
}

StreamedClipBuilder* CreateStreamedClipBuilder(uint32_t curveCount, size_t expectedKeyCount)
{
    return new StreamedClipBuilder(curveCount, expectedKeyCount);
}

void DestroyStreamedClipBuilder(StreamedClipBuilder* builder)
{
    delete builder;
}

void AddCurve(StreamedClipBuilder& builder, const AnimationCurveTpl<float>& curve, uint32_t curveIndex)
{
    AppendCurveKeys<1>(builder, curve, curveIndex);
}

void AddVector3Curve(StreamedClipBuilder& builder, const AnimationCurveTpl<Vector3f>& curve, uint32_t firstCurveIndex)
{
    AppendCurveKeys<3>(builder, curve, firstCurveIndex);
}

bool BuildStreamedClip(StreamedClipBuilder& builder, StreamedClip& stream, BlobAllocator& allocator)
{
    // Cleared up front so that both failure returns below leave an empty stream.
    stream.m_DataSize = 0;
    stream.m_Data.Set(nullptr);
    stream.m_CurveCount = 0;
    dynamic_array<StreamedClipKey>& keys = builder.m_Keys;
    // The loops below find a frame by comparing neighbours, which needs equal times side by side.
    std::sort(keys.begin(), keys.end(), [](const StreamedClipKey& a, const StreamedClipKey& b) {
        return a.m_Time < b.m_Time || (a.m_Time == b.m_Time && a.m_CurveIndex < b.m_CurveIndex);
    });
    // Starts at 1 for the closing frame, so a builder without keys still yields a stream of two
    // words.
    size_t frameCount = 1;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        if (keys[i].m_CurveIndex >= builder.m_CurveCount)
        {
            ErrorString("A streamed clip key names a curve outside the clip: the stream is not built");
            return false;
        }
        if (i == 0 || keys[i].m_Time != keys[i - 1].m_Time)
            ++frameCount;
    }
    // Two words head a frame (time, key count) and five make a key (curve index, four
    // coefficients): 5 keys at 3 distinct times need 4 * 2 + 5 * 5 = 33.
    const size_t wordCount = frameCount * 2 + keys.size() * 5;
    uint32_t* words = allocator.ConstructArray<uint32_t>(wordCount);
    if (words == nullptr || wordCount > UINT32_MAX)
    {
        ErrorString("The words of a streamed clip cannot be allocated: the stream is not built");
        return false;
    }
    size_t position = 0;
    // The inner loop advances i to the next frame's first key.
    for (size_t i = 0; i < keys.size();)
    {
        size_t end = i;
        while (end < keys.size() && keys[end].m_Time == keys[i].m_Time)
            ++end;
        words[position++] = Bits(keys[i].m_Time);
        words[position++] = uint32_t(end - i);
        for (; i < end; ++i)
        {
            words[position++] = keys[i].m_CurveIndex;
            for (float coefficient : keys[i].m_Coefficients)
                words[position++] = Bits(coefficient);
        }
    }
    words[position++] = Bits(INFINITY);
    words[position++] = 0;
    stream.m_DataSize = uint32_t(wordCount);
    stream.m_Data.Set(words);
    stream.m_CurveCount = builder.m_CurveCount;
    return true;
}
}
