// Evaluation of curves: wrapping of times outside the keys, segment search, the Hermite segment
// and the one-segment caches that turn the common call into one interval test and one cubic.
#include "Runtime/Math/AnimationCurve.h"

#include "Runtime/Math/AnimationCurveValue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();
// Clamp intervals before the first key reach this far back from the time that built them.
const float kClampCacheReach = 1000.0f;
// The cached polynomial treats shorter segments as this long, keeping its divisions finite.
const float kMinCacheSegment = 0.0001f;

// The interval is half open, so a time on the border of two segments belongs to the one that
// starts there. An invalidated cache starts at positive infinity and holds no time: a finite one
// fails the first test, an infinite one the second.
template<class Cache>
bool CacheHolds(const Cache& cache, float time)
{
    return cache.time <= time && time < cache.timeEnd;
}

// Horner form of the cubic in u, which is time since the interval's start and not a 0 to 1
// fraction. Components are computed separately, so a quaternion result is not normalised.
template<class T, class Cache>
T EvaluateCache(const Cache& cache, float time)
{
    typedef CurveValue<T> V;
    const float u = time - cache.time;
    T result;
    for (int i = 0; i < V::kComponents; ++i)
    {
        const float c0 = V::Get(cache.coeff[0], i), c1 = V::Get(cache.coeff[1], i);
        const float c2 = V::Get(cache.coeff[2], i), c3 = V::Get(cache.coeff[3], i);
        V::Get(result, i) = ((c0 * u + c1) * u + c2) * u + c3;
    }
    return result;
}

// The cache as the constant value over [start, end).
template<class T, class Cache>
void SetConstantCache(Cache& cache, float start, float end, const T& value)
{
    // The index stays as it was, so the next segment search still starts from the last segment
    // used.
    cache.time = start;
    cache.timeEnd = end;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = T();
    cache.coeff[3] = value;
}
}

// The floor rounds towards negative infinity, so times before begin wrap upwards too: 0.5 over [1,
// 3) has d = -0.5, floor(-0.25) = -1, and gives 2.5. A time equal to end gives begin. The range
// must not have zero length.
float RepeatTime(float t, float begin, float end)
{
    const float length = end - begin;
    const float d = t - begin;
    return begin + (d - std::floor(d / length) * length);
}

// The pattern has a period of twice the length: r is the position in it, and its distance from the
// turning point folds the second half back. For 3.5 over [1, 3], r = 2.5, the distance is 0.5 and
// the result 2.5.
float PingPongTime(float t, float begin, float end)
{
    const float length = end - begin;
    const float d = t - begin;
    const float doubleLength = 2.0f * length;
    const float r = d - std::floor(d / doubleLength) * doubleLength;
    return begin + (length - std::fabs(r - length));
}

// Relies on keys sorted by time. For playback that moves a little per call, a few neighbours of
// the hint settle the segment; a longer jump falls through to the binary search.
template<class T>
void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& hint, float time, int& lhs, int& rhs) const
{
    const int count = GetKeyCount();
    const int i = hint.index;
    // A hint beyond the keys (keys shrunk without InvalidateCache) is no hint.
    if (i >= 0 && i < count)
    {
        // The first later key closes the segment, because those before it were already found not
        // later. With keys at 0, 1, 2, 3, hint 0 and time 2, key 3 is that key and lhs is 2.
        if (time > m_Curve[i].time)
        {
            for (int j = 0; j < 3; ++j)
            {
                const int k = i + j + 1;
                if (k < count && m_Curve[k].time > time)
                {
                    lhs = i + j;
                    rhs = std::min(k, count - 1);
                    return;
                }
            }
        }
        else
        {
            for (int j = 0; j < 3; ++j)
            {
                const int k = i - j;
                if (k >= 0 && time >= m_Curve[k].time)
                {
                    lhs = k;
                    rhs = std::min(k + 1, count - 1);
                    return;
                }
            }
        }
    }
    // At or past the last key u is count, and before the first it is 0. The clamps below then make
    // lhs and rhs the same key, a zero-length segment callers must cope with.
    const Keyframe* after = std::upper_bound(begin(), end(), time,
        [](float t, const Keyframe& k) { return t < k.time; });
    const int u = int(after - begin());
    lhs = std::max(u - 1, 0);
    rhs = std::min(u, count - 1);
}

// Turns the Hermite form into powers of u by dividing the normalised coefficients by powers of dx.
// From value 0 at time 0 to 4 at time 2 with zero slopes, dx = 2 and dy = 4 give -1, 3, 0, 0, so u
// = 1 yields 2 and u = 2 yields 4.
template<class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const
{
    typedef CurveValue<T> V;
    const Keyframe& l = m_Curve[lhs];
    const Keyframe& r = m_Curve[rhs];
    cache.index = lhs;
    cache.time = l.time + timeOffset;
    cache.timeEnd = r.time + timeOffset;

    // The interval set above keeps the true length, so a segment under the minimum uses only the
    // first part of its stretched cubic.
    float dx = r.time - l.time;
    if (dx < kMinCacheSegment)
        dx = kMinCacheSegment;
    const float dx2 = dx * dx;
    const float dx3 = dx2 * dx;
    for (int i = 0; i < V::kComponents; ++i)
    {
        const float lhsValue = V::Get(l.value, i);
        const float outSlope = V::Get(l.outSlope, i);
        // Must come before the slopes are multiplied, since an infinite slope would fill the
        // coefficients with infinities and NaN.
        if (IsSteppedComponent(l, r, i))
        {
            V::Get(cache.coeff[0], i) = V::Get(cache.coeff[1], i) = V::Get(cache.coeff[2], i) = 0.0f;
            V::Get(cache.coeff[3], i) = lhsValue;
            continue;
        }
        const float m0 = outSlope * dx;
        const float m1 = V::Get(r.inSlope, i) * dx;
        const float dy = V::Get(r.value, i) - lhsValue;
        V::Get(cache.coeff[0], i) = (m0 + m1 - 2.0f * dy) / dx3;
        V::Get(cache.coeff[1], i) = (3.0f * dy - 2.0f * m0 - m1) / dx2;
        V::Get(cache.coeff[2], i) = outSlope;
        V::Get(cache.coeff[3], i) = lhsValue;
    }
}

template<class T>
float AnimationCurveTpl<T>::WrapTime(float time) const
{
    const float first = m_Curve[0].time;
    const float last = m_Curve.back().time;
    float w = time;
    // A time equal to the last key is not wrapped, so ping-pong and default give the last value
    // there, while the repeat branch of Evaluate goes back to the first key.
    if (time < first || time > last)
    {
        const int mode = time < first ? m_PreInfinity : m_PostInfinity;
        if (mode == kInfinityClamp)
            w = time < first ? first : last;
        else if (mode == kInfinityPingPong)
            w = PingPongTime(time, first, last);
        else
            w = RepeatTime(time, first, last);
    }
    // Only rounding can take a wrapped time outside the keys.
    if (w < first)
        w = first;
    else if (w > last)
        w = last;
    return w;
}

template<class T>
T AnimationCurveTpl<T>::EvaluateWithoutCache(float time) const
{
    typedef CurveValue<T> V;
    if (GetKeyCount() == 1)
        return m_Curve[0].value;
    const float w = WrapTime(time);
    int lhs, rhs;
    // The cache serves as a hint only and is not rewritten, so an interval cached earlier remains
    // usable.
    FindIndexForSampling(m_Cache, w, lhs, rhs);
    const Keyframe& l = m_Curve[lhs];
    const Keyframe& r = m_Curve[rhs];
    const float dx = r.time - l.time;
    T result;
    for (int i = 0; i < V::kComponents; ++i)
    {
        if (IsSteppedComponent(l, r, i))
        {
            V::Get(result, i) = V::Get(l.value, i);
            continue;
        }
        float s = 0.0f, m0 = 0.0f, m1 = 0.0f;
        // On the last key both indices coincide and dx is 0; s = 0 then selects the left value
        // without dividing by zero.
        if (dx != 0.0f)
        {
            s = (w - l.time) / dx;
            m0 = V::Get(l.outSlope, i) * dx;
            m1 = V::Get(r.inSlope, i) * dx;
        }
        V::Get(result, i) = HermiteInterpolate(s, V::Get(l.value, i), m0, m1, V::Get(r.value, i));
    }
    return result;
}

template<class T>
T AnimationCurveTpl<T>::Evaluate(float time) const
{
    const int count = GetKeyCount();
    if (count == 1)
        return m_Curve[0].value;
    // Tested before the empty check to keep the common path short, so whoever removes keys has to
    // invalidate the caches.
    if (CacheHolds(m_Cache, time))
        return EvaluateCache<T>(m_Cache, time);
    if (count == 0)
        return T();

    const float first = m_Curve[0].time;
    const float last = m_Curve[count - 1].time;
    if (time >= last || time < first)
    {
        const bool after = time >= last;
        const int mode = after ? m_PostInfinity : m_PreInfinity;
        if (mode == kInfinityClamp)
        {
            // The start before the first key is finite because u is measured from it: an infinite
            // u times a zero coefficient would be NaN. A call at -5 caches from -1005 up to the
            // first key.
            if (after)
                SetConstantCache(m_Cache, last, kInfinity, m_Curve[count - 1].value);
            else
                SetConstantCache(m_Cache, time - kClampCacheReach, first, m_Curve[0].value);
        }
        else if (mode == kInfinityRepeat)
        {
            float w = RepeatTime(time, first, last);
            // The comparisons are arranged so that a NaN, which a zero-length key range produces,
            // becomes first.
            w = w > first ? w : first;
            w = last > w ? w : last;
            int lhs, rhs;
            FindIndexForSampling(m_Cache, w, lhs, rhs);
            // Shifting the segment by whole periods lets later calls skip the wrapping. With keys
            // from 0 to 2, time 10.25 wraps to 0.25 and the segment 0 to 1 is cached as 10 to 11.
            CalculateCacheData(m_Cache, lhs, rhs, time - w);
        }
        else
        {
            return EvaluateWithoutCache(time);
        }
    }
    else
    {
        int lhs, rhs;
        FindIndexForSampling(m_Cache, time, lhs, rhs);
        CalculateCacheData(m_Cache, lhs, rhs, 0.0f);
    }
    return EvaluateCache<T>(m_Cache, time);
}

// Ignores the infinity modes. It needs its own cache because m_Cache may hold a shifted repeat
// segment, whose values are wrong for a clamped time.
template<class T>
T AnimationCurveTpl<T>::EvaluateClamp(float time) const
{
    const int count = GetKeyCount();
    if (count == 1)
        return m_Curve[0].value;
    if (CacheHolds(m_ClampCache, time))
        return EvaluateCache<T>(m_ClampCache, time);
    if (count == 0)
        return T();

    const float first = m_Curve[0].time;
    const float last = m_Curve[count - 1].time;
    if (time > last)
    {
        SetConstantCache(m_ClampCache, last, kInfinity, m_Curve[count - 1].value);
    }
    else if (time < first)
    {
        SetConstantCache(m_ClampCache, time - kClampCacheReach, first, m_Curve[0].value);
    }
    else
    {
        // At exactly the last key both indices name that key: u is 0, the result is its value, and
        // the empty interval never produces a hit.
        int lhs, rhs;
        FindIndexForSampling(m_ClampCache, time, lhs, rhs);
        CalculateCacheData(m_ClampCache, lhs, rhs, 0.0f);
    }
    return EvaluateCache<T>(m_ClampCache, time);
}

// The class itself is instantiated with the key management; these are the members defined here.
#define INSTANTIATE_CURVE_EVALUATION(T) \
    template T AnimationCurveTpl<T>::Evaluate(float) const; \
    template T AnimationCurveTpl<T>::EvaluateClamp(float) const; \
    template void AnimationCurveTpl<T>::CalculateCacheData(Cache&, int, int, float) const;

INSTANTIATE_CURVE_EVALUATION(float)
INSTANTIATE_CURVE_EVALUATION(Vector3f)
INSTANTIATE_CURVE_EVALUATION(Quaternionf)
