/*
 * Keeps the keyframes of a curve, finds the segment a time falls into, and translates between
 * public wrap codes and stored infinity modes. Both lookups and AddKey use binary search and so
 * need keys in ascending time. AddKey keeps that order, but Assign takes keys as they come, so
 * unordered input needs a Sort before a lookup. Changes to keys or infinity modes go together with
 * dropping both caches, which would otherwise describe the old curve.
 */
#include "Runtime/Math/AnimationCurve.h"

#include "Runtime/Math/AnimationCurveValue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();

// Public wrap codes of scripts and animation components.
enum WrapCode
{
    kWrapDefault = 0,
    kWrapRepeat = 2,
    kWrapPingPong = 4,
    kWrapClamp = 8,
};

// Tests the time and each component of the value for NaN and infinity. The slopes are not tested,
// so a key with an infinite slope is kept.
template<class Key>
bool IsValidKey(const Key& key)
{
    typedef CurveValue<decltype(key.value)> V;
    if (!std::isfinite(key.time))
        return false;
    for (int i = 0; i < V::kComponents; ++i)
        if (!std::isfinite(V::Get(key.value, i)))
            return false;
    return true;
}

// Compares exactly, without a tolerance; a NaN slope makes a key unequal even to itself.
template<class Key>
bool EqualKeys(const Key& a, const Key& b)
{
    return a.time == b.time && a.value == b.value && a.inSlope == b.inSlope && a.outSlope == b.outSlope;
}

// first key whose time is not less than time
template<class Key>
Key* FirstKeyNotBefore(Key* first, Key* last, float time)
{
    // Gives last when all keys are earlier. Key is deduced with or without const, so one helper
    // serves AddKey and the const lookups.
    return std::lower_bound(first, last, time, [](const Key& k, float t) { return k.time < t; });
}
}

template<class T>
AnimationCurveTpl<T>::Cache::Cache() : index(0), time(kInfinity), timeEnd(0.0f), coeff()
{
}

template<class T>
void AnimationCurveTpl<T>::Cache::Invalidate()
{
    // The old timeEnd and coeff stay; a time of infinity, later than any finite time, marks them
    // as stale.
    index = 0;
    time = kInfinity;
}

template<class T>
AnimationCurveTpl<T>::AnimationCurveTpl()
    : m_PreInfinity(kInfinityClamp), m_PostInfinity(kInfinityClamp), m_RotationOrder(math::kDefaultRotationOrder)
{
}

template<class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    // An inverted range: taking the minimum and maximum with another range gives that other range
    // unchanged.
    if (m_Curve.empty())
        return std::make_pair(kInfinity, -kInfinity);
    return std::make_pair(m_Curve[0].time, m_Curve.back().time);
}

// Returns the index of the new key, or -1 when its time is taken, and the existing key then stays
// as it was. With keys at 0, 1 and 2, adding 1.5 gives 2 and adding 1 gives -1.
template<class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    InvalidateCache();
    Keyframe* position = FirstKeyNotBefore(begin(), end(), key.time);
    if (position != end() && position->time == key.time)
        return -1;
    return int(m_Curve.insert(position, key) - begin());
}

template<class T>
void AnimationCurveTpl<T>::RemoveKeys(Keyframe* first, Keyframe* last)
{
    InvalidateCache();
    m_Curve.erase(first, last);
}

template<class T>
void AnimationCurveTpl<T>::Assign(const Keyframe* first, const Keyframe* last)
{
    m_Curve.assign(first, last);
    StripInvalidKeys();
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::Sort()
{
    // Keys with equal times may end up in either order, as std::sort is not stable.
    std::sort(begin(), end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::StripInvalidKeys()
{
    // The keys that stay keep their order, so a sorted curve remains sorted.
    Keyframe* kept = std::remove_if(begin(), end(), [](const Keyframe& k) { return !IsValidKey(k); });
    m_Curve.erase(kept, end());
}

template<class T>
int AnimationCurveTpl<T>::FindIndex(float time) const
{
    const int count = GetKeyCount();
    // Written as a negated test so that a NaN time also gives -1. With keys at 0, 1 and 2, times 0
    // and 2 give -1, 1.5 gives 1, and 1 gives 0, the segment that ends there.
    if (count == 0 || !(m_Curve[0].time < time && time < m_Curve[count - 1].time))
        return -1;
    const Keyframe* found = FirstKeyNotBefore(begin(), end(), time);
    // A time strictly between first and last needs two keys, so the upper bound is never below 0
    // here.
    return std::clamp(int(found - begin()) - 1, 0, count - 2);
}

// Tries the three segments on either side of the hint before the binary search, which suits times
// that move in small steps. Unlike the other overload it does not reject times outside the curve
// but gives the first or last segment. A time exactly on a key may get the segment on either side,
// depending on the hint.
template<class T>
int AnimationCurveTpl<T>::FindIndex(const Cache& hint, float time) const
{
    const int count = GetKeyCount();
    const int i = hint.index;
    if (i >= 0 && i < count)
    {
        if (time > m_Curve[i].time)
        {
            // Keeps the three reads inside the array; closer to the end the binary search takes
            // over.
            if (i + 3 < count)
                for (int j = 0; j < 3; ++j)
                    if (time < m_Curve[i + j + 1].time)
                        return i + j;
        }
        else if (i - 3 >= 0)
        {
            // With hint 5 and a time between keys 3 and 4, j = 0 fails against key 4, j = 1 passes
            // against key 3, and the result is 3.
            for (int j = 0; j < 3; ++j)
                if (time > m_Curve[i - j - 1].time)
                    return i - j - 1;
        }
    }
    const Keyframe* found = FirstKeyNotBefore(begin(), end(), time);
    // With fewer than two keys count - 2 is negative and the outer max makes the result 0;
    // std::clamp would not allow such bounds.
    return std::max(0, std::min(int(found - begin()) - 1, count - 2));
}

template<class T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    m_Cache.Invalidate();
    m_ClampCache.Invalidate();
}

// The inverse of ModeOfWrapCode for the four known modes; an unknown mode gives the clamp code.
template<class T>
int AnimationCurveTpl<T>::WrapCodeOf(int mode)
{
    switch (mode)
    {
    case kInfinityRepeat: return kWrapRepeat;
    case kInfinityPingPong: return kWrapPingPong;
    case kInfinityDefault: return kWrapDefault;
    default: return kWrapClamp;
    }
}

template<class T>
int AnimationCurveTpl<T>::ModeOfWrapCode(int wrapCode)
{
    // Unknown codes from scripts become clamp, so the stored mode is one of the four.
    switch (wrapCode)
    {
    case kWrapRepeat: return kInfinityRepeat;
    case kWrapPingPong: return kInfinityPingPong;
    case kWrapDefault: return kInfinityDefault;
    default: return kInfinityClamp;
    }
}

template<class T>
void AnimationCurveTpl<T>::SetPreInfinity(int wrapCode)
{
    m_PreInfinity = ModeOfWrapCode(wrapCode);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SetPostInfinity(int wrapCode)
{
    m_PostInfinity = ModeOfWrapCode(wrapCode);
    InvalidateCache();
}

template<class T>
bool AnimationCurveTpl<T>::SetRotationOrder(int order)
{
    // A refused order leaves the stored one in place.
    if (!math::IsValidRotationOrder(order))
        return false;
    m_RotationOrder = order;
    return true;
}

template<class T>
bool AnimationCurveTpl<T>::operator==(const AnimationCurveTpl& other) const
{
    // The counts are compared first, because std::equal below reads as many keys from other as
    // this curve has. The caches take no part in equality.
    if (GetKeyCount() != other.GetKeyCount() || m_PreInfinity != other.m_PreInfinity ||
        m_PostInfinity != other.m_PostInfinity || m_RotationOrder != other.m_RotationOrder)
        return false;
    return std::equal(begin(), end(), other.begin(), EqualKeys<Keyframe>);
}

// The member definitions stand in this source file, so a further value type needs its own line
// here to link.
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
