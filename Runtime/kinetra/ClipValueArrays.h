#pragma once

#include "Runtime/kinetra/ValueArray.h"

// A clip's sampled values moved into the value array of a generic rig through its bindings, and
// the clip's start, stop and reference values of the same slots; the clip's motion curves and
// curve count.
namespace kinetra
{
struct ClipMuscleConstant;

// Where a clip's curves land in a value array, one entry per slot of each kind: the clip curve
// of the slot's first component (-1: the slot is not animated by the clip).
struct ClipValueBinding
{
    int32_t m_ClipIndex = -1;                           // position and scale: 3 curves, quaternion 4, float and int 1
    int32_t m_EulerClipIndex = -1;                      // quaternion slots: 3 Euler curves in degrees, used without quaternion curves
    int32_t m_RotationOrder = 4;                        // of the Euler curves
};

struct ClipBindings
{
    const ClipValueBinding* m_Positions = nullptr;      // m_PositionCount entries of the value array
    const ClipValueBinding* m_Quaternions = nullptr;
    const ClipValueBinding* m_Scales = nullptr;
    const ClipValueBinding* m_Floats = nullptr;
    const ClipValueBinding* m_Ints = nullptr;
};

// A table of integer values that int curves index (a curve's value truncated, times the stride).
struct IntegerLookup
{
    const int32_t*  m_Values = nullptr;
    uint32_t        m_Count = 0;
    uint32_t        m_Stride = 1;
};

bool    ClipHasMotionCurves(const ClipMuscleConstant& constant);   // any of the seven motion values bound
uint64_t ClipCurveCount(const ClipMuscleConstant& constant);       // streamed, dense and constant curves

// Every slot of values from clipValues (one per clip curve, and one float past them, which a
// value of three curves may read as its fourth lane) through bindings, marks[slot] true;
// a slot without a curve from source, marks[slot] = defaultMark. An int curve whose entry lies
// outside lookup is treated as unbound.
void    ClipValuesToValueArray(const float* clipValues, ValueArray& values, const ClipBindings& bindings, const IntegerLookup& lookup,
                               const ValueArray& source, ValueArrayMask& marks, bool defaultMark);
// The clip's start and stop values of every masked, bound position, quaternion, scale and float
// slot; reference gets the clip's reference pose values when it has them, else the start values.
void    FillDeltaValueArrays(const ClipMuscleConstant& constant, const ClipBindings& bindings, const ValueArrayMask& mask, ValueArray& start,
                             ValueArray& stop, ValueArray& reference);
}
