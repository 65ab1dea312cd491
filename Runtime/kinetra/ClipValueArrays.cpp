/*
 * Moves a clip's sampled curve values into the typed slots of a value array, and fills start, stop
 * and reference arrays from the clip's constant data. Both paths walk the slots of one kind after
 * another, find a slot's first curve in the bindings and build the value from the curves that
 * follow it, turning Euler curves into quaternions on the way. They differ for a slot without
 * curves: sampling falls back to the source array and writes a mark, while the delta fill only
 * reads its mask and leaves the slot alone.
 */
#include "Runtime/kinetra/ClipValueArrays.h"

#include "Runtime/kinetra/ClipMuscleConstant.h"
#include "Runtime/kinetra/EulerRotation.h"
#include "Runtime/kinetra/PoseMath.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
const float kDegreesToRadians = 0.017453292f;

float4 CurveVector(float x, float y, float z)   { return float4(x, y, z, 0.0f); }

// Three curves from v and the next float as four lanes, the fourth made w.
inline float4 CurveLanes(const float* v, float w)
{
    // _mm_set_epi32 lists the highest lane first, so this mask clears the fourth lane and keeps
    // the three curves. The fourth float loaded belongs to another curve or is the spare one past
    // the output; it is cleared as bits, not by arithmetic, so even a NaN there leaves no trace
    // before w is ORed in.
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const __m128 lanes = _mm_or_ps(_mm_and_ps(_mm_loadu_ps(v), xyz), _mm_set_ps(w, 0.0f, 0.0f, 0.0f));
    float4 value;
    // _mm_store_ps needs a 16-byte aligned address, so this relies on the alignment of float4.
    _mm_store_ps(&value.x, lanes);
    return value;
}

const float* Curves(const float* values, int32_t index) { return values + index; }
}

bool ClipHasMotionCurves(const ClipMuscleConstant& constant)
{
    // The motion entries are read as one run of seven, ending at kMotionQIndex + 3.
    for (int i = kMotionTIndex; i < kMotionTIndex + 7; ++i)
        if (constant.m_IndexArray[i] != -1)
            return true;
    return false;
}

uint64_t ClipCurveCount(const ClipMuscleConstant& constant)
{
    return constant.m_Clip.IsNull() ? 0 : GetClipCurveCount(*constant.m_Clip);
}

// Every array and count read once: a mark is a bool, whose store could otherwise alias any of them.
void ClipValuesToValueArray(const float* clipValues, ValueArray& values, const ClipBindings& bindings, const IntegerLookup& lookup,
                            const ValueArray& source, ValueArrayMask& marks, bool defaultMark)
{
    // Slots a source or mark array lacks keep their value and mark; when both have every slot, no
    // slot is looked at for it.
    const auto slots = [&](uint32_t count, const ClipValueBinding* b, uint32_t sourceCount, uint32_t markCount, bool* mark, auto copy) {
        // A kind without bindings is skipped whole: its values and marks keep what they held, and
        // defaultMark is not applied.
        if (b == nullptr)
            return;
        if (sourceCount >= count && markCount >= count)
        {
            // copy also writes the value, so it must stay on the left of the ||; the other way
            // round, a true defaultMark would skip the write.
            for (uint32_t i = 0; i < count; ++i)
                mark[i] = copy(i, b[i], true) || defaultMark;
            return;
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            // A slot past the end of the marks still gets its value; only the store of the mark
            // depends on markCount.
            const bool bound = copy(i, b[i], i < sourceCount);
            if (i < markCount)
                mark[i] = bound || defaultMark;
        }
    };
    // A slot bound to a curve takes its value made from the curves there; an unbound one keeps its
    // source's value when the source has the slot.
    const auto direct = [&](auto* to, const auto* from, auto make) {
        // Captured by value, because to, from and make are parameters of direct and are gone once
        // it has returned this closure.
        return [=](uint32_t i, const ClipValueBinding& b, bool sourced) {
            const int32_t c = b.m_ClipIndex;
            if (c != -1)
                to[i] = make(Curves(clipValues, c));
            else if (sourced)
                to[i] = from[i];
            return c != -1;
        };
    };
    // A kind the array has none of costs no look at its arrays.
    if (values.m_PositionCount != 0)
        slots(values.m_PositionCount, bindings.m_Positions, source.m_PositionCount, marks.m_PositionCount, marks.m_PositionValues.Get(),
              direct(values.m_PositionValues.Get(), source.m_PositionValues.Get(), [](const float* v) { return CurveLanes(v, 0.0f); }));
    if (values.m_QuaternionCount != 0)
    {
        // Quaternion slots do not go through direct, as they have two possible sets of curves:
        // four quaternion curves come first, three Euler curves second.
        float4* to = values.m_QuaternionValues.Get();
        const float4* from = source.m_QuaternionValues.Get();
        slots(values.m_QuaternionCount, bindings.m_Quaternions, source.m_QuaternionCount, marks.m_QuaternionCount, marks.m_QuaternionValues.Get(),
              [&](uint32_t i, const ClipValueBinding& b, bool sourced) {
                  if (b.m_ClipIndex != -1)
                  {
                      const float* v = Curves(clipValues, b.m_ClipIndex);
                      to[i] = float4(v[0], v[1], v[2], v[3]);
                  }
                  else if (b.m_EulerClipIndex != -1)
                  {
                      const float* v = Curves(clipValues, b.m_EulerClipIndex);
                      // The curves hold degrees and EulerToQuat is given radians: (0, 90, 0)
                      // becomes about (0, 1.5708, 0) and then the quaternion (0, 0.7071, 0,
                      // 0.7071).
                      to[i] = EulerToQuat(b.m_RotationOrder, CurveVector(v[0], v[1], v[2]) * kDegreesToRadians);
                  }
                  else if (sourced)
                      to[i] = from[i];
                  return b.m_ClipIndex != -1 || b.m_EulerClipIndex != -1;
              });
    }
    if (values.m_ScaleCount != 0)
        slots(values.m_ScaleCount, bindings.m_Scales, source.m_ScaleCount, marks.m_ScaleCount, marks.m_ScaleValues.Get(),
              direct(values.m_ScaleValues.Get(), source.m_ScaleValues.Get(), [](const float* v) { return CurveLanes(v, 1.0f); }));
    if (values.m_FloatCount != 0)
        slots(values.m_FloatCount, bindings.m_Floats, source.m_FloatCount, marks.m_FloatCount, marks.m_FloatValues.Get(),
              direct(values.m_FloatValues.Get(), source.m_FloatValues.Get(), [](const float* v) { return v[0]; }));
    if (values.m_IntCount != 0)
    {
        int32_t* to = values.m_IntValues.Get();
        const int32_t* from = source.m_IntValues.Get();
        slots(values.m_IntCount, bindings.m_Ints, source.m_IntCount, marks.m_IntCount, marks.m_IntValues.Get(),
              [&](uint32_t i, const ClipValueBinding& b, bool sourced) {
                  // A copy that can be changed: setting it to -1 sends a bad entry down the same
                  // path as an unbound slot, so it takes the source's value and reports no curve.
                  int32_t c = b.m_ClipIndex;
                  if (c != -1)
                  {
                      // A curve value is an entry number; one outside the table (or not a number) reads as unbound.
                      const float entry = std::trunc(clipValues[c]) * float(lookup.m_Stride);
                      // Tested as floats before the cast, since converting a NaN or a value out of
                      // range to uint32_t is undefined; a NaN fails both comparisons. With stride
                      // 2 and six words, 2.7 gives entry 4 and passes, while 3.0 gives 6 and is
                      // turned away.
                      if (entry >= 0.0f && entry < float(lookup.m_Count))
                          to[i] = lookup.m_Values[uint32_t(entry)];
                      else
                          c = -1;
                  }
                  if (c == -1 && sourced)
                      to[i] = from[i];
                  return c != -1;
              });
    }
}

// A slot that fails a test keeps its earlier value in all three arrays. Int slots are not filled.
void FillDeltaValueArrays(const ClipMuscleConstant& constant, const ClipBindings& bindings, const ValueArrayMask& mask, ValueArray& start,
                          ValueArray& stop, ValueArray& reference)
{
    const ValueDelta* delta = constant.m_ValueArrayDelta.Get();
    const uint32_t curves = constant.m_ValueArrayDeltaCount;
    const uint32_t references = constant.m_ValueArrayReferencePoseCount;
    const auto startOf = [&](int32_t c) { return delta[c].m_Start; };
    const auto stopOf = [&](int32_t c) { return delta[c].m_Stop; };
    // The choice is made for each curve, not each slot: with 4 reference values, a position on
    // curves 3 to 5 takes x from the reference pose and y and z from the start values.
    const auto referenceOf = [&](int32_t c) { return uint32_t(c) < references ? constant.m_ValueArrayReferencePose[c] : delta[c].m_Start; };
    // Bound slots whose curves the constant covers, selected by the mask.
    const auto usable = [&](const OffsetPtr<bool>& selected, uint32_t selectedCount, uint32_t i, int32_t c, uint32_t width) {
        // selected[i] is read only once i is known to lie inside the mask. The sum is made in 64
        // bits, as c + width could overflow an int32_t. With 9 curves a position at curve 6 passes
        // (6 + 3 = 9) and one at 7 does not.
        return i < selectedCount && selected[i] && c >= 0 && uint64_t(c) + width <= curves;
    };
    // The pointer to member lets one loop serve positions and scales, which differ only in their
    // array and their fourth lane.
    const auto fill3 = [&](const ClipValueBinding* b, uint32_t count, const OffsetPtr<bool>& selected, uint32_t selectedCount, float w,
                           OffsetPtr<float4> ValueArray::*slots) {
        for (uint32_t i = 0; i < count && b != nullptr; ++i)
        {
            const int32_t c = b[i].m_ClipIndex;
            if (!usable(selected, selectedCount, i, c, 3))
                continue;
            (start.*slots)[i] = float4(startOf(c), startOf(c + 1), startOf(c + 2), w);
            (stop.*slots)[i] = float4(stopOf(c), stopOf(c + 1), stopOf(c + 2), w);
            (reference.*slots)[i] = float4(referenceOf(c), referenceOf(c + 1), referenceOf(c + 2), w);
        }
    };
    // Each accepted slot is written in all three arrays, so the shortest one sets the limit.
    const uint32_t positions = std::min({start.m_PositionCount, stop.m_PositionCount, reference.m_PositionCount});
    const uint32_t scales = std::min({start.m_ScaleCount, stop.m_ScaleCount, reference.m_ScaleCount});
    fill3(bindings.m_Positions, positions, mask.m_PositionValues, mask.m_PositionCount, 0.0f, &ValueArray::m_PositionValues);
    fill3(bindings.m_Scales, scales, mask.m_ScaleValues, mask.m_ScaleCount, 1.0f, &ValueArray::m_ScaleValues);
    const uint32_t quaternions = std::min({start.m_QuaternionCount, stop.m_QuaternionCount, reference.m_QuaternionCount});
    for (uint32_t i = 0; i < quaternions && bindings.m_Quaternions != nullptr; ++i)
    {
        const ClipValueBinding& b = bindings.m_Quaternions[i];
        // To be called only after usable has accepted the slot: with both indices at -1 it would
        // read curve -1.
        const auto quaternion = [&](auto read) {
            if (b.m_ClipIndex != -1)
                return float4(read(b.m_ClipIndex), read(b.m_ClipIndex + 1), read(b.m_ClipIndex + 2), read(b.m_ClipIndex + 3));
            const int32_t e = b.m_EulerClipIndex;
            return EulerToQuat(b.m_RotationOrder, CurveVector(read(e), read(e + 1), read(e + 2)) * kDegreesToRadians);
        };
        const bool fromQuaternion = b.m_ClipIndex != -1;
        // The index and width tested follow the same choice that quaternion makes, so the curves
        // tested are the curves read. A slot with neither set of curves arrives here with -1 and
        // is left out.
        if (!usable(mask.m_QuaternionValues, mask.m_QuaternionCount, i, fromQuaternion ? b.m_ClipIndex : b.m_EulerClipIndex, fromQuaternion ? 4 : 3))
            continue;
        start.m_QuaternionValues[i] = quaternion(startOf);
        stop.m_QuaternionValues[i] = quaternion(stopOf);
        reference.m_QuaternionValues[i] = quaternion(referenceOf);
    }
    const uint32_t floats = std::min({start.m_FloatCount, stop.m_FloatCount, reference.m_FloatCount});
    for (uint32_t i = 0; i < floats && bindings.m_Floats != nullptr; ++i)
    {
        const int32_t c = bindings.m_Floats[i].m_ClipIndex;
        if (!usable(mask.m_FloatValues, mask.m_FloatCount, i, c, 1))
            continue;
        start.m_FloatValues[i] = startOf(c);
        stop.m_FloatValues[i] = stopOf(c);
        reference.m_FloatValues[i] = referenceOf(c);
    }
}
}
