/*
 * Checks the curve data of a stored clip and empties the clip when its counts and arrays disagree.
 * ValidateStoredClip runs the streamed, dense, constant and binding checks in that order and
 * reports the first fault found. The two Find functions return null for a sound part or a literal
 * describing the fault, which goes into the error message.
 */
#include "Runtime/kinetra/ClipData.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>
#include <cstring>

namespace kinetra
{
namespace
{
float FloatFromBits(uint32_t bits)
{
    // Copying the bytes reinterprets the word without breaking the aliasing rules that a pointer
    // cast would.
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

const char* FindStreamFault(const StreamedClip& stream)
{
    const uint32_t size = stream.m_DataSize;
    if (size == 0)
        return stream.m_CurveCount == 0 ? nullptr : "it has curves but no frames";
    const uint32_t* words = stream.m_Data.Get();
    if (words == nullptr)
        return "its words are missing";
    float previous = -INFINITY;
    for (size_t position = 0; position < size;)
    {
        if (size - position < 2)
            return "a frame header runs past the words";
        const float time = FloatFromBits(words[position]);
        const uint32_t keyCount = words[position + 1];
        position += 2;
        // The negated comparison also refuses a NaN time. Since previous starts at -infinity, a
        // first frame at -infinity would fail it too and is let through explicitly; position is
        // already 2 there, past the first header.
        if (!(time > previous) && !(position == 2 && time == -INFINITY))
            return "its frame times do not increase";
        previous = time;
        // Dividing the remaining words avoids a product that could overflow. With 9 words and
        // position 2, (9 - 2) / 5 allows one key, so a count of 2 is refused before any key is
        // read.
        if (keyCount > (size - position) / 5)
            return "a frame's keys run past the words";
        for (uint32_t key = 0; key < keyCount; ++key, position += 5)
        {
            if (words[position] >= stream.m_CurveCount)
                return "a key names a curve outside the streamed curves";
        }
        // Tested after the key loop, when position is the end of this frame; equality with size
        // proves that no words follow.
        if (time == INFINITY)
            return keyCount == 0 && position == size ? nullptr : "its +infinity frame is not an empty last frame";
    }
    return "it does not end with the frame at +infinity";
}

const char* FindDenseFault(const DenseClip& dense)
{
    if (dense.m_FrameCount < 0)
        return "its frame count is negative";
    // Without curves nothing is sampled, so the rate and the samples are not examined.
    if (dense.m_CurveCount == 0)
        return nullptr;
    if (!(dense.m_SampleRate > 0.0f) || !std::isfinite(dense.m_SampleRate))
        return "its sample rate is not positive";
    if (dense.m_FrameCount == 0)
        return "it has curves but no frames";
    // Widened to 64 bits so that the product cannot wrap to a small number. Surplus samples are
    // accepted.
    const uint64_t needed = uint64_t(uint32_t(dense.m_FrameCount)) * dense.m_CurveCount;
    if (dense.m_SampleArraySize < needed || dense.m_SampleArray.IsNull())
        return "its samples are fewer than frames times curves";
    return nullptr;
}
}

void EmptyClip(Clip& clip)
{
    // The dense sample rate and begin time keep their values, which mean nothing once no curves
    // remain.
    clip.m_StreamedClip.m_DataSize = 0;
    clip.m_StreamedClip.m_Data.Set(nullptr);
    clip.m_StreamedClip.m_CurveCount = 0;
    clip.m_DenseClip.m_FrameCount = 0;
    clip.m_DenseClip.m_CurveCount = 0;
    clip.m_DenseClip.m_SampleArraySize = 0;
    clip.m_DenseClip.m_SampleArray.Set(nullptr);
    clip.m_ConstantClip.m_CurveCount = 0;
    clip.m_ConstantClip.m_Data.Set(nullptr);
    clip.m_Binding.Set(nullptr);
}

bool ValidateStoredClip(Clip& clip)
{
    const char* part = "streamed";
    const char* fault = FindStreamFault(clip.m_StreamedClip);
    if (fault == nullptr)
    {
        part = "dense";
        fault = FindDenseFault(clip.m_DenseClip);
    }
    if (fault == nullptr && clip.m_ConstantClip.m_CurveCount != 0 && clip.m_ConstantClip.m_Data.IsNull())
    {
        part = "constant";
        fault = "its values are missing";
    }
    const ValueArrayConstant* binding = clip.m_Binding.Get();
    // Both a null binding and one with a count of 0 are accepted, as neither has values to read.
    if (fault == nullptr && binding != nullptr && binding->m_Count != 0 && binding->m_ValueArray.IsNull())
    {
        part = "binding";
        fault = "its values are missing";
    }
    if (fault == nullptr)
        return true;
    ErrorString(Format("A stored clip's %s part is refused (%s): the clip is emptied", part, fault).c_str());
    EmptyClip(clip);
    return false;
}
}
