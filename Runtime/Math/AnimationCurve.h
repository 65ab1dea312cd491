#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TransferMetaFlags.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <utility>

// One key of a curve: a value with its incoming and outgoing slope (derivative by time). A slope
// component of positive infinity steps the segment on that side: the left value holds over it.
template<class T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    KeyframeTpl() = default;
    KeyframeTpl(float inTime, const T& inValue) : time(inTime), value(inValue), inSlope(), outSlope() {}   // zero slopes

    static const char* GetTypeString() { return "Keyframe"; }
    // Stored as laid out (the time, then three values of plain floats): key arrays are read and
    // written as one block by the native streams.
    static bool AllowTransferOptimization() { return sizeof(KeyframeTpl) == sizeof(float) + 3 * sizeof(T) && sizeof(T) % sizeof(float) == 0; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);     // "time", "value", "inSlope", "outSlope"
};

// What a curve does with times outside its keys (stored in files as these values).
enum InfinityMode
{
    kInfinityPingPong = 0,   // reflected back and forth over the key range
    kInfinityRepeat = 1,     // repeated with the key range as period, through the cache
    kInfinityClamp = 2,      // the first or last key's value
    kInfinityDefault = 3,    // repeated, never cached; any other stored value behaves the same
};

// A sorted list of keys joined by cubic Hermite segments, over float, Vector3f or Quaternionf.
// Evaluation writes the two one-segment caches, so one curve object is evaluated by one thread at
// a time. Keys written through GetKey or begin are followed by InvalidateCache.
template<class T>
class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> Keyframe;
    typedef dynamic_array<Keyframe> KeyframeContainer;

    // One cached segment: for time <= x < timeEnd the value is the cubic of coeff in u = x - time.
    struct Cache
    {
        int index;       // left key of the cached segment; where the next search starts
        float time;      // start of the interval covered (positive infinity: invalid)
        float timeEnd;   // end of the interval, exclusive
        T coeff[4];      // cubic, quadratic, linear and constant coefficients

        Cache();                  // invalid, timeEnd 0, zero coefficients
        void Invalidate();        // index 0, time positive infinity; the rest kept
    };

    AnimationCurveTpl();          // no keys, clamp before and after, rotation order 4

    int GetKeyCount() const                   { return int(m_Curve.size()); }    // number of keys
    Keyframe& GetKey(int i)                   { return m_Curve[i]; }             // key i, no bounds check
    const Keyframe& GetKey(int i) const       { return m_Curve[i]; }
    Keyframe* begin()                         { return m_Curve.begin(); }        // first key
    Keyframe* end()                           { return m_Curve.end(); }          // past the last key
    const Keyframe* begin() const             { return m_Curve.begin(); }
    const Keyframe* end() const               { return m_Curve.end(); }
    bool IsValid() const                      { return !m_Curve.empty(); }       // at least one key
    // (first time, last time); (+infinity, -infinity) when empty
    std::pair<float, float> GetRange() const;

    // inserts in time order and returns the key's index; -1 (nothing changed) for a time in use
    int AddKey(const Keyframe& key);
    // appends without order check, caches kept (callers then InvalidateCache)
    void AddKeyBackFast(const Keyframe& key)  { m_Curve.push_back(key); }
    // erases [first, last)
    void RemoveKeys(Keyframe* first, Keyframe* last);
    // the keys become [first, last) (unsorted as given), invalid keys dropped
    void Assign(const Keyframe* first, const Keyframe* last);
    // count keys, new ones uninitialised, caches kept (callers write the keys, then InvalidateCache)
    void ResizeUninitialized(int count)       { m_Curve.resize_uninitialized(size_t(count)); }
    // sorts by time (equal times in unspecified order)
    void Sort();
    // drops keys whose time or value has an infinite or NaN component; order kept
    void StripInvalidKeys();

    // left key of the segment holding time; -1 unless first time < time < last time
    int FindIndex(float time) const;
    // left key of the segment holding time, scanning up to three keys from the hint's index
    int FindIndex(const Cache& hint, float time) const;
    // both caches invalid
    void InvalidateCache();

    // wrap codes of scripts: 2 repeat, 4 ping-pong, 0 default, anything else clamp (read back as 8)
    void SetPreInfinity(int wrapCode);
    void SetPostInfinity(int wrapCode);
    int GetPreInfinity() const                { return WrapCodeOf(m_PreInfinity); }
    int GetPostInfinity() const               { return WrapCodeOf(m_PostInfinity); }
    // the stored InfinityMode values, unchanged
    void SetPreInfinityInternal(int mode)     { m_PreInfinity = mode; InvalidateCache(); }
    void SetPostInfinityInternal(int mode)    { m_PostInfinity = mode; InvalidateCache(); }
    int GetPreInfinityInternal() const        { return m_PreInfinity; }
    int GetPostInfinityInternal() const       { return m_PostInfinity; }

    // the Euler order animation code reads the curve's angles in; the curve never uses it
    math::RotationOrder GetRotationOrder() const { return math::RotationOrder(m_RotationOrder); }
    // false (order kept) for a value outside the six orders
    bool SetRotationOrder(int order);

    // the value at time, with the infinity modes, through m_Cache
    T Evaluate(float time) const;
    // the value at time clamped into the key range, through m_ClampCache
    T EvaluateClamp(float time) const;
    // fills cache with the polynomial of segment lhs..rhs, its interval shifted by timeOffset
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;

    // same keys (exact float compare), modes and rotation order; caches ignored
    bool operator==(const AnimationCurveTpl& other) const;
    bool operator!=(const AnimationCurveTpl& other) const { return !(*this == other); }

    static const char* GetTypeString()        { return "AnimationCurve"; }
    static bool AllowTransferOptimization()   { return false; }   // never one raw block
    static bool MightContainPPtr()            { return false; }   // no object references

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);     // version 2: "m_Curve", the modes, "m_RotationOrder"

private:
    static int WrapCodeOf(int mode);
    static int ModeOfWrapCode(int wrapCode);

    // the value at time by the uncached path (ping-pong and default wrapping)
    T EvaluateWithoutCache(float time) const;
    // time mapped into the key range by the infinity modes
    float WrapTime(float time) const;
    // segment lhs..rhs holding time, scanning from the hint's index; reads the hint only
    void FindIndexForSampling(const Cache& hint, float time, int& lhs, int& rhs) const;

    mutable Cache m_Cache;         // written by Evaluate
    mutable Cache m_ClampCache;    // written by EvaluateClamp
    KeyframeContainer m_Curve;
    int m_PreInfinity;
    int m_PostInfinity;
    int m_RotationOrder;
};

typedef AnimationCurveTpl<float> AnimationCurve;
typedef AnimationCurveTpl<Vector3f> AnimationCurveVec3;
typedef AnimationCurveTpl<Quaternionf> AnimationCurveQuat;

// The time t mapped into [begin, end) by repetition.
float RepeatTime(float t, float begin, float end);
// The time t mapped into [begin, end] by reflection.
float PingPongTime(float t, float begin, float end);

template<class T>
template<class TransferFunction>
void KeyframeTpl<T>::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(time, "time");
    transfer.Transfer(value, "value");
    transfer.Transfer(inSlope, "inSlope");
    transfer.Transfer(outSlope, "outSlope");
}

template<class T>
template<class TransferFunction>
void AnimationCurveTpl<T>::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_Curve, "m_Curve", kTransferHideInEditor);
    transfer.Transfer(m_PreInfinity, "m_PreInfinity", kTransferHideInEditor);
    transfer.Transfer(m_PostInfinity, "m_PostInfinity", kTransferHideInEditor);
    transfer.Transfer(m_RotationOrder, "m_RotationOrder", kTransferHideInEditor);
    if (transfer.IsReading())
    {
        // A damaged order would index the six-row Euler tables of the animation code.
        m_RotationOrder = math::ValidateRotationOrder(m_RotationOrder);
        InvalidateCache();
    }
}
