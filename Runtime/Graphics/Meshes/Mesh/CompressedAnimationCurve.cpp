/*
 * Packs a rotation curve into bit-packed arrays and rebuilds it, with loss: times are kept to
 * hundredths of a second and each rotation in 32 bits. Decompress checks that the stored counts
 * and byte sizes agree before it unpacks, because those counts size its buffers. It then creates
 * the keys from the times and fills values and slopes into them. Both directions rely on one slope
 * layout: every in slope, then, if stored, every out slope.
 */
#include "Runtime/Graphics/Meshes/Mesh/CompressedAnimationCurve.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
bool SameComponents(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;     // a NaN always differs
}

void StoreQuaternion(float* out, const Quaternionf& q)
{
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}

Quaternionf LoadQuaternion(const float* in)
{
    return Quaternionf(in[0], in[1], in[2], in[3]);
}

// The bytes that hold count items of bits each, exactly.
bool HoldsExactly(size_t bytes, uint32_t count, uint32_t bits)
{
    // Rounds up to whole bytes: 5 items of 6 bits are 30 bits, so (30 + 7) / 8 = 4 bytes. The
    // product is 64-bit so a large count cannot wrap it into a match.
    return bits <= 32 && bytes == (uint64_t(count) * bits + 7) / 8;
}

// What makes a stored curve unreadable, or null.
const char* FindStoredFault(const CompressedAnimationCurve& record)
{
    // 64-bit, so that times 8 does not wrap: 2^29 keys would otherwise ask for 0 slope values.
    const uint64_t keys = record.m_Times.m_NumItems;
    if (!HoldsExactly(record.m_Times.m_Data.size(), record.m_Times.m_NumItems, record.m_Times.m_BitSize))
        return "its key times' bytes do not match their count";
    if (record.m_Values.m_NumItems != keys || !HoldsExactly(record.m_Values.m_Data.size(), record.m_Values.m_NumItems, 32))
        return "it does not hold one value per key";
    if (record.m_Slopes.m_NumItems != keys * 4 && record.m_Slopes.m_NumItems != keys * 8)
        return "it does not hold 4 or 8 slope values per key";
    if (!HoldsExactly(record.m_Slopes.m_Data.size(), record.m_Slopes.m_NumItems, record.m_Slopes.m_BitSize))
        return "its slopes' bytes do not match their count";
    return nullptr;
}

// hundredths of a second after minTime, truncated after rounding to float (0.03 s is 3, not 2);
// times beyond 32 bits of hundredths saturate
uint32_t Hundredths(float time, double minTime)
{
    const double t = double(100.0f * (time - float(minTime)));
    // Written as a negation so that NaN also gives 0.
    if (!(t >= 0.0))
        return 0;
    return t >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(t);
}
}

void CompressedAnimationCurve::PackKeyTimes(const AnimationCurveQuat& curve)
{
    const int count = curve.GetKeyCount();
    // Starts at 0, so a curve whose first key is at 0.5 s keeps that offset, as 50.
    double minTime = 0.0;
    for (int i = 0; i < count; ++i)
        minTime = std::min(minTime, double(curve.GetKey(i).time));
    std::vector<uint32_t> deltas(static_cast<size_t>(count));
    uint32_t previous = 0;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t t = Hundredths(curve.GetKey(i).time, minTime);
        deltas[size_t(i)] = t - previous;       // a key before its predecessor wraps to a large delta
        previous = t;
    }
    m_Times.PackInts(deltas.data(), uint32_t(count));
}

void CompressedAnimationCurve::UnpackKeyTimes(AnimationCurveQuat& curve) const
{
    std::vector<uint32_t> deltas(m_Times.m_NumItems);
    if (!m_Times.UnpackInts(deltas.data()))
        deltas.clear();
    curve.ResizeUninitialized(int(deltas.size()));
    // Undoes the wrapping too: times 50 then 20 were stored as 50 and 4294967266, and the 32-bit
    // sum comes back to 20.
    uint32_t sum = 0;
    for (size_t i = 0; i < deltas.size(); ++i)
    {
        sum += deltas[i];
        AnimationCurveQuat::Keyframe& key = curve.GetKey(int(i));
        key = AnimationCurveQuat::Keyframe(float(double(sum) * 0.01), Quaternionf(0, 0, 0, 1));
    }
    curve.InvalidateCache();
}

void CompressedAnimationCurve::Compress(const QuaternionCurve& source)
{
    const AnimationCurveQuat& curve = source.curve;
    const int count = curve.GetKeyCount();
    PackKeyTimes(curve);

    std::vector<Quaternionf> values(static_cast<size_t>(count));
    bool outSlopesDiffer = false;
    std::vector<float> slopes(static_cast<size_t>(count) * 8);
    for (int i = 0; i < count; ++i)
    {
        const AnimationCurveQuat::Keyframe& key = curve.GetKey(i);
        values[size_t(i)] = key.value;
        StoreQuaternion(&slopes[size_t(i) * 4], key.inSlope);
        // With 3 keys, key 1 has its in slope at float 4 and its out slope at float 16, so the
        // first 12 floats alone are enough when the halves match.
        StoreQuaternion(&slopes[size_t(count + i) * 4], key.outSlope);
        // One key whose slopes differ is enough to store out slopes for the whole curve.
        outSlopesDiffer = outSlopesDiffer || !SameComponents(key.inSlope, key.outSlope);
    }
    m_Values.PackQuats(values.data(), uint32_t(count));
    m_Slopes.PackFloats(slopes.data(), 1, 4, count * (outSlopesDiffer ? 8 : 4), 6, false);
    m_PreInfinity = curve.GetPreInfinityInternal();
    m_PostInfinity = curve.GetPostInfinityInternal();
    m_Path = source.path;
}

bool CompressedAnimationCurve::Decompress(QuaternionCurve& destination) const
{
    AnimationCurveQuat& curve = destination.curve;
    destination.path = m_Path;
    curve.SetPreInfinityInternal(m_PreInfinity);
    curve.SetPostInfinityInternal(m_PostInfinity);
    // Path and infinity modes are already set, so a dropped curve keeps them and has no keys.
    if (const char* fault = FindStoredFault(*this))
    {
        ErrorString(Format("The compressed rotation curve '%s' is dropped: %s", m_Path.c_str(), fault).c_str());
        curve.ResizeUninitialized(0);
        curve.InvalidateCache();
        return false;
    }
    UnpackKeyTimes(curve);
    const size_t keys = size_t(curve.GetKeyCount());
    std::vector<Quaternionf> values(keys);
    m_Values.UnpackQuats(values.data());
    std::vector<float> slopes(m_Slopes.m_NumItems);
    m_Slopes.UnpackFloats(slopes.data(), 1, 4, 0, -1);
    const bool separateOutSlopes = slopes.size() == keys * 8;
    for (size_t i = 0; i < keys; ++i)
    {
        AnimationCurveQuat::Keyframe& key = curve.GetKey(int(i));
        key.value = values[i];
        key.inSlope = LoadQuaternion(&slopes[i * 4]);
        // Out slopes are left out when they match at every key, so the in slope serves as both.
        key.outSlope = separateOutSlopes ? LoadQuaternion(&slopes[(keys + i) * 4]) : key.inSlope;
    }
    curve.InvalidateCache();
    return true;
}
