/*
 * Edits and resamples keyframe curves: smoothing slopes, moving keys, closing loops, cutting out a
 * time range and merging float curves into vector or quaternion curves. The templates reach values
 * and slopes one component at a time, so one body serves the different key types.
 * InterpolateKeyframe is the shared core: it makes a key inside a segment, and both range
 * extraction and component merging use it where no key exists at the wanted time.
 */
#include "Runtime/Math/CurveUtility.h"

#include "Runtime/Math/AnimationCurveValue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Key times closer than this are one time for smoothing and moving.
const float kKeyTimeTolerance = 0.00001f;
// Range ends within this of a key take the key itself.
const float kRangeTolerance = 0.001f;
// Key times within this of each other are one time when combining curves.
const float kComponentTolerance = 0.000002f;
// Segments shorter than this get a fixed, very steep slope instead of a division.
const float kMinSlopeSegment = 1.7453292e-7f;
const float kSteepSlope = 5729578.0f;

// Slope from a to b per component; with tolerance, 0 when the times are within it of each other.
template<class Key>
decltype(Key::value) NeighbourSlope(const Key& a, const Key& b, bool tolerance)
{
    typedef decltype(Key::value) T;
    typedef CurveValue<T> V;
    // Callers that pass no tolerance need two different key times, since dt is then divided by as
    // it is.
    const float dt = b.time - a.time;
    T slope;
    for (int i = 0; i < V::kComponents; ++i)
        V::Get(slope, i) = tolerance && std::fabs(dt) <= kKeyTimeTolerance ? 0.0f : (V::Get(b.value, i) - V::Get(a.value, i)) / dt;
    return slope;
}

// (1 + weight) / 2 * before + (1 - weight) / 2 * after, per component
template<class T>
T WeightSlopes(const T& before, const T& after, float weight)
{
    typedef CurveValue<T> V;
    // Weight 0 averages the two slopes, 1 keeps only the one before and -1 only the one after.
    const float a = (1.0f + weight) * 0.5f;
    const float b = (1.0f - weight) * 0.5f;
    T slope;
    for (int i = 0; i < V::kComponents; ++i)
        V::Get(slope, i) = a * V::Get(before, i) + b * V::Get(after, i);
    return slope;
}

template<class T>
void SetBothSlopes(KeyframeTpl<T>& key, const T& slope)
{
    key.inSlope = slope;
    key.outSlope = slope;
}

// Puts key back at index, exactly where it was taken from.
void InsertKeyAt(AnimationCurveTpl<float>& curve, int index, const KeyframeTpl<float>& key)
{
    const int count = curve.GetKeyCount();
    // The key pointer is fetched after this resize so that it refers to the resized storage. The
    // tail then moves up by one, which needs an overlapping copy: with 3 keys and index 1, keys 1
    // and 2 go to 2 and 3.
    curve.ResizeUninitialized(count + 1);
    KeyframeTpl<float>* keys = curve.begin();
    std::memmove(keys + index + 1, keys + index, size_t(count - index) * sizeof(KeyframeTpl<float>));
    keys[index] = key;
    curve.InvalidateCache();
}

// Source key for component writing at time: the key at that time, else the interpolated one.
KeyframeTpl<float> SourceKeyAt(const AnimationCurveTpl<float>& source, AnimationCurveTpl<float>::Cache& hint, float time)
{
    const int count = source.GetKeyCount();
    if (count == 0)
        return KeyframeTpl<float>(time, 0.0f);
    // A single key has no segment to search, so its value holds at every time; the code below
    // needs key s + 1 to exist.
    if (count == 1)
        return KeyframeTpl<float>(time, source.GetKey(0).value);
    const int s = source.FindIndex(hint, time);
    // The found segment is remembered as the starting hint for the next, usually nearby, lookup.
    hint.index = s;
    hint.time = source.GetKey(s).time;
    const KeyframeTpl<float>& lhs = source.GetKey(s);
    const KeyframeTpl<float>& rhs = source.GetKey(s + 1);
    // The key returned here can differ from the asked time by the tolerance; the caller copies
    // only its value and slopes.
    if (std::fabs(time - lhs.time) <= kComponentTolerance)
        return lhs;
    if (std::fabs(time - rhs.time) <= kComponentTolerance)
        return rhs;
    return InterpolateKeyframe(lhs, rhs, time);
}
}

// An end key takes the slope of its only segment and ignores weight; an inner key blends both
// sides. For keys (0,0), (1,2), (3,2) the segment slopes are 2 and 0, so weight 0 gives the middle
// key 1. Too few keys or a bad index changes nothing.
template<class T>
void SmoothTangents(AnimationCurveTpl<T>& curve, int index, float weight)
{
    const int count = curve.GetKeyCount();
    if (count < 2 || index < 0 || index >= count)
        return;
    KeyframeTpl<T>& key = curve.GetKey(index);
    if (index == 0)
        SetBothSlopes(key, NeighbourSlope(key, curve.GetKey(1), false));
    else if (index == count - 1)
        SetBothSlopes(key, NeighbourSlope(curve.GetKey(index - 1), key, false));
    else
        SetBothSlopes(key, WeightSlopes(NeighbourSlope(curve.GetKey(index - 1), key, true),
                                        NeighbourSlope(key, curve.GetKey(index + 1), true), weight));
    curve.InvalidateCache();
}

template<class T>
void SmoothTangentsLoop(AnimationCurveTpl<T>& curve, int index, float weight)
{
    const int count = curve.GetKeyCount();
    if (count < 2 || index < 0 || index >= count)
        return;
    KeyframeTpl<T>& key = curve.GetKey(index);
    // The last key is treated as a repeat of the first and skipped when wrapping: with 4 keys, key
    // 2 comes before key 0 and key 1 comes after key 3. With 2 keys a key becomes its own
    // neighbour, and the tolerance turns that 0 / 0 into slope 0.
    const KeyframeTpl<T>& previous = curve.GetKey(index == 0 ? count - 2 : index - 1);
    const KeyframeTpl<T>& next = curve.GetKey(index == count - 1 ? 1 : index + 1);
    SetBothSlopes(key, WeightSlopes(NeighbourSlope(previous, key, true), NeighbourSlope(key, next, true), weight));
    curve.InvalidateCache();
}

int AddSmoothedKey(AnimationCurveTpl<float>& curve, float time, float value)
{
    const int index = curve.AddKey(KeyframeTpl<float>(time, value));
    if (index < 0)
        return -1;
    // The new key changes the segments on both sides, so the neighbours are smoothed too, and
    // slopes set on them earlier are overwritten.
    if (index > 0)
        SmoothTangents(curve, index - 1, 0.0f);
    SmoothTangents(curve, index, 0.0f);
    if (index + 1 < curve.GetKeyCount())
        SmoothTangents(curve, index + 1, 0.0f);
    return index;
}

int MoveKey(AnimationCurveTpl<float>& curve, int index, const KeyframeTpl<float>& key)
{
    if (index < 0 || index >= curve.GetKeyCount())
        return -1;
    // Copied by value because the key is removed next and may have to be put back. Removing it
    // first keeps it from being found as its own neighbour below.
    const KeyframeTpl<float> original = curve.GetKey(index);
    curve.RemoveKeys(curve.begin() + index, curve.begin() + index + 1);

    KeyframeTpl<float> moved = key;
    const int s = curve.FindIndex(moved.time);
    if (s >= 0)
    {
        const int count = curve.GetKeyCount();
        auto near = [&](int i) { return std::fabs(curve.GetKey(i).time - moved.time) < kKeyTimeTolerance; };
        // When the new time falls on another key, the moved key keeps its old time but still takes
        // the new value and slopes.
        if ((s >= 1 && near(s - 1)) || near(s) || (s + 1 < count && near(s + 1)) || near(count - 1))
            moved.time = original.time;
    }
    const int result = curve.AddKey(moved);
    // A move onto a time in use is refused, not turned into a deletion.
    if (result < 0)
        InsertKeyAt(curve, index, original);
    return result;
}

template<class T>
void AddLoopFrame(AnimationCurveTpl<T>& curve, float time)
{
    if (curve.GetKeyCount() == 0)
        return;
    KeyframeTpl<T> key = curve.GetKey(0);
    // The copy of the first key is meant to end the curve: the second smoothing call below works
    // on the last key, which is the copy only if time lies after the existing keys.
    key.time = time;
    key.inSlope = key.outSlope;
    curve.AddKey(key);
    SmoothTangentsLoop(curve, 0, 0.0f);
    SmoothTangentsLoop(curve, curve.GetKeyCount() - 1, 0.0f);
}

void FixLoopFrameHemisphere(AnimationCurveTpl<Quaternionf>& curve)
{
    const int count = curve.GetKeyCount();
    if (count < 2)
        return;
    Quaternionf& last = curve.GetKey(count - 1).value;
    // q and -q are the same rotation, so negating leaves the pose alone but keeps component
    // interpolation from the previous key on the short way round.
    if (Dot(curve.GetKey(count - 2).value, last) < 0.0f)
        last = -last;
    SmoothTangentsLoop(curve, count - 1, 0.0f);
}

void EnsureQuaternionContinuity(AnimationCurveTpl<Quaternionf>& curve)
{
    const int count = curve.GetKeyCount();
    if (count == 0)
        return;
    // Starting from the last key lines the first key up with the end of the curve. Each later key
    // is compared with its predecessor after any negation, so a flip carries on down the curve.
    Quaternionf reference = curve.GetKey(count - 1).value;
    for (int i = 0; i < count; ++i)
    {
        Quaternionf& value = curve.GetKey(i).value;
        if (Dot(reference, value) < 0.0f)
            value = -value;
        reference = value;
    }
    // Negated values no longer fit their old slopes, so all slopes are recomputed, including
    // stepped ones. This waits for the first loop because smoothing reads both neighbours.
    for (int i = 0; i < count; ++i)
        SmoothTangents(curve, i, 0.0f);
}

void SetLinearTangents(AnimationCurveTpl<float>& curve)
{
    for (int i = 0; i + 1 < curve.GetKeyCount(); ++i)
    {
        KeyframeTpl<float>& lhs = curve.GetKey(i);
        KeyframeTpl<float>& rhs = curve.GetKey(i + 1);
        // The segment's straight slope goes to its two facing sides; the first key's inSlope and
        // the last key's outSlope stay as they were.
        const float slope = (rhs.value - lhs.value) / (rhs.time - lhs.time);
        lhs.outSlope = slope;
        rhs.inSlope = slope;
    }
}

void ScaleTime(AnimationCurveTpl<float>& curve, float factor)
{
    for (KeyframeTpl<float>& key : curve)
    {
        key.time *= factor;
        // Slopes are value per time, so doubling the times halves them and the curve keeps its
        // shape.
        key.inSlope /= factor;
        key.outSlope /= factor;
    }
    curve.InvalidateCache();
}

template<class T>
KeyframeTpl<T> InterpolateKeyframe(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float time)
{
    typedef CurveValue<T> V;
    const float dx = rhs.time - lhs.time;
    const float s = (time - lhs.time) / dx;
    // Outside the segment the nearer end's value is held; slight rounding past either end still
    // goes through the interpolation.
    if (s < -kKeyTimeTolerance || s > 1.0f + kKeyTimeTolerance)
    {
        KeyframeTpl<T> result(time, s < 0.0f ? lhs.value : rhs.value);
        return result;
    }
    KeyframeTpl<T> result(time, T());
    bool anyStepped = false;
    for (int i = 0; i < V::kComponents; ++i)
    {
        float& value = V::Get(result.value, i);
        float& slope = V::Get(result.outSlope, i);
        const float p0 = V::Get(lhs.value, i);
        if (IsSteppedSlope(V::Get(lhs.outSlope, i)) || IsSteppedSlope(V::Get(rhs.inSlope, i)))
        {
            anyStepped = true;
            // The new key gets an infinite slope and the left value, so both halves of a split
            // stepped segment stay stepped.
            slope = std::numeric_limits<float>::infinity();
            value = p0;
            continue;
        }
        // The Hermite form runs over s from 0 to 1, so slopes are multiplied by dx going in and
        // the derivative is divided by dx coming out. With values 0 and 2, dx 2 and both slopes 1,
        // the tangents are 2 and the midpoint gets value 1 and slope 2 / 2 = 1.
        const float m0 = V::Get(lhs.outSlope, i) * dx;
        const float m1 = V::Get(rhs.inSlope, i) * dx;
        const float p1 = V::Get(rhs.value, i);
        slope = dx > kMinSlopeSegment ? HermiteDerivative(s, p0, m0, m1, p1) / dx : kSteepSlope;
        value = HermiteInterpolate(s, p0, m0, m1, p1);
    }
    // One stepped quaternion component holds the whole rotation, so components already
    // interpolated are replaced as well.
    if (V::kWholeStep && anyStepped)
        result.value = lhs.value;
    result.inSlope = result.outSlope;
    return result;
}

template<class T>
int FindClosestKeyIndex(const AnimationCurveTpl<T>& curve, float time)
{
    const int count = curve.GetKeyCount();
    const KeyframeTpl<T>* found = std::lower_bound(curve.begin(), curve.end(), time,
        [](const KeyframeTpl<T>& key, float t) { return key.time < t; });
    const int k = int(found - curve.begin());
    // Past the last key the last index is returned, which is -1 for an empty curve.
    if (k == count)
        return count - 1;
    const int p = k > 0 ? k - 1 : 0;
    // A tie goes to the earlier key: time 0.5 between keys at 0 and 1 gives index 0.
    return std::fabs(curve.GetKey(k).time - time) < std::fabs(curve.GetKey(p).time - time) ? k : p;
}

template<class T>
bool ExtractCurveRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float begin, float end)
{
    // NaN fails both comparisons of the clamp below and would pass through it unchanged.
    if (source.GetKeyCount() == 0 || std::isnan(begin) || std::isnan(end))
        return false;
    const std::pair<float, float> range = source.GetRange();
    auto clampIntoKeys = [&](float t) { return range.first > t ? range.first : (t > range.second ? range.second : t); };
    const float b = clampIntoKeys(begin);
    const float e = clampIntoKeys(end);
    if (std::fabs(b - e) <= kRangeTolerance)
        return false;

    // first becomes the first key to copy after the start key, and middleEnd the index past the
    // last one before the end key. For keys at 0, 1, 2, 3 and the range 0.4 to 2.6, the closest
    // keys are 0 and 3, first moves to 1 and middleEnd stays 3, so keys 1 and 2 are copied between
    // two interpolated ends.
    int first = FindClosestKeyIndex(source, b);
    const int last = FindClosestKeyIndex(source, e);
    typename AnimationCurveTpl<T>::KeyframeContainer keys;

    if (std::fabs(b - source.GetKey(first).time) <= kRangeTolerance)
    {
        keys.push_back(source.GetKey(first));
        ++first;
    }
    else
    {
        const int segment = source.FindIndex(b);
        keys.push_back(InterpolateKeyframe(source.GetKey(segment), source.GetKey(segment + 1), b));
        if (b > source.GetKey(first).time)
            ++first;
    }

    int middleEnd;
    KeyframeTpl<T> endKey;
    if (std::fabs(e - source.GetKey(last).time) <= kRangeTolerance)
    {
        endKey = source.GetKey(last);
        // The end key is appended separately, so stopping before it avoids a duplicate.
        middleEnd = last;
    }
    else
    {
        const int segment = source.FindIndex(e);
        endKey = InterpolateKeyframe(source.GetKey(segment), source.GetKey(segment + 1), e);
        middleEnd = e > source.GetKey(last).time ? last + 1 : last;
    }
    for (int i = first; i < middleEnd; ++i)
        keys.push_back(source.GetKey(i));
    keys.push_back(endKey);

    // Times are shifted by the requested begin, not the clamped one: with begin -1 and a first key
    // at 0, that key lands at 1 and the gap before it is kept.
    for (KeyframeTpl<T>& key : keys)
        key.time -= begin;
    // The destination is written only here, so every false return leaves it as it was.
    destination.Assign(keys.begin(), keys.end());
    return true;
}

template<class T>
void SetCurveComponent(const AnimationCurveTpl<float>& source, int component, AnimationCurveTpl<T>& destination)
{
    typedef CurveValue<T> V;
    if (component < 0 || component >= V::kComponents)
        return;
    // The infinity modes come from component 0 alone; merging other components leaves them as they
    // are.
    if (component == 0)
    {
        destination.SetPreInfinity(source.GetPreInfinity());
        destination.SetPostInfinity(source.GetPostInfinity());
    }

    // The first component merged into an empty curve lays down the keys, with the remaining
    // components at their T() defaults. It is also the only case that takes over the rotation
    // order.
    if (destination.GetKeyCount() == 0)
    {
        destination.ResizeUninitialized(source.GetKeyCount());
        for (int i = 0; i < source.GetKeyCount(); ++i)
        {
            const KeyframeTpl<float>& from = source.GetKey(i);
            KeyframeTpl<T>& to = destination.GetKey(i);
            to = KeyframeTpl<T>(from.time, T());
            V::Get(to.value, component) = from.value;
            V::Get(to.inSlope, component) = from.inSlope;
            V::Get(to.outSlope, component) = from.outSlope;
        }
        destination.InvalidateCache();
        destination.SetRotationOrder(source.GetRotationOrder());
        return;
    }

    // Give the destination a key at every source key time.
    typename AnimationCurveTpl<T>::Cache hint;
    for (const KeyframeTpl<float>& from : source)
    {
        const float t = from.time;
        if (destination.GetKeyCount() > 1)
        {
            const int s = destination.FindIndex(hint, t);
            hint.index = s;
            hint.time = destination.GetKey(s).time;
            const KeyframeTpl<T>& lhs = destination.GetKey(s);
            const KeyframeTpl<T>& rhs = destination.GetKey(s + 1);
            if (std::fabs(t - lhs.time) > kComponentTolerance && std::fabs(t - rhs.time) > kComponentTolerance)
            {
                // Interpolating all components at t keeps those merged earlier on their curve when
                // the key is added.
                destination.AddKey(InterpolateKeyframe(lhs, rhs, t));
                // Adding a key shifts the indices after it, so the remembered segment no longer
                // holds.
                hint.Invalidate();
            }
        }
        else
        {
            // Exactly one key exists here, since the empty case has returned; it is copied to the
            // new time because there is no segment to interpolate.
            KeyframeTpl<T> copy = destination.GetKey(0);
            copy.time = t;
            destination.AddKey(copy);
            hint.Invalidate();
        }
    }

    // Then write the component of every destination key from the source.
    typename AnimationCurveTpl<float>::Cache sourceHint;
    for (KeyframeTpl<T>& to : destination)
    {
        // Destination keys at times the source lacks get interpolated source values, so both key
        // sets end up merged. An empty source writes 0.
        const KeyframeTpl<float> from = SourceKeyAt(source, sourceHint, to.time);
        V::Get(to.value, component) = from.value;
        V::Get(to.inSlope, component) = from.inSlope;
        V::Get(to.outSlope, component) = from.outSlope;
    }
    destination.InvalidateCache();
}

// The template bodies live in this source file, so other sources can link only against the types
// listed from here on; another key type needs its own line.
template void SmoothTangents(AnimationCurveTpl<float>&, int, float);
template void SmoothTangents(AnimationCurveTpl<Quaternionf>&, int, float);
template void SmoothTangentsLoop(AnimationCurveTpl<float>&, int, float);
template void SmoothTangentsLoop(AnimationCurveTpl<Vector3f>&, int, float);
template void SmoothTangentsLoop(AnimationCurveTpl<Quaternionf>&, int, float);
template void AddLoopFrame(AnimationCurveTpl<float>&, float);
template void AddLoopFrame(AnimationCurveTpl<Vector3f>&, float);
template void AddLoopFrame(AnimationCurveTpl<Quaternionf>&, float);

#define INSTANTIATE_CURVE_UTILITY(T) \
    template KeyframeTpl<T> InterpolateKeyframe(const KeyframeTpl<T>&, const KeyframeTpl<T>&, float); \
    template int FindClosestKeyIndex(const AnimationCurveTpl<T>&, float); \
    template bool ExtractCurveRange(const AnimationCurveTpl<T>&, AnimationCurveTpl<T>&, float, float);

// Each use emits the three functions for one key type and must come after their definitions.
INSTANTIATE_CURVE_UTILITY(float)
INSTANTIATE_CURVE_UTILITY(Vector3f)
INSTANTIATE_CURVE_UTILITY(Quaternionf)

template void SetCurveComponent(const AnimationCurveTpl<float>&, int, AnimationCurveTpl<Vector3f>&);
template void SetCurveComponent(const AnimationCurveTpl<float>&, int, AnimationCurveTpl<Quaternionf>&);
