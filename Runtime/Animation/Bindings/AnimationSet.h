#pragma once

// The clips one animator evaluates together, laid onto one set of values: per clip where each of
// the set's values comes from in the clip's curves, the description of the set's values, which
// controller parameters a curve drives, and per controller layer the values the layer may write.
// Filled by the animation-set binding; read by the animation playables.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/kinetra/ClipValueArrays.h"
#include "Runtime/kinetra/RuntimeAllocator.h"

class AnimationClip;
namespace kinetra { struct ClipMuscleConstant; }

struct AnimationSetClip
{
    AnimationClip*                      m_Clip = nullptr;
    const kinetra::ClipMuscleConstant*  m_Muscle = nullptr;     // null: the clip adds nothing
    uint32_t                            m_UsedCurveCount = 0;   // the curves an evaluation must sample
    // Per value of each kind, the clip curve of its first component (-1 for none); rotations
    // carry the Euler curve and its order beside the quaternion curve.
    kinetra::ClipValueBinding*          m_Positions = nullptr;
    kinetra::ClipValueBinding*          m_Rotations = nullptr;
    kinetra::ClipValueBinding*          m_Scales = nullptr;
    kinetra::ClipValueBinding*          m_Floats = nullptr;
    kinetra::ClipValueBinding*          m_References = nullptr; // object-reference values (int slots)
    const dynamic_array<PPtr<Object>>*  m_ReferenceKeys = nullptr;  // what reference curves index

    kinetra::ClipBindings   GetBindings() const
    {
        kinetra::ClipBindings bindings;
        bindings.m_Positions = m_Positions;
        bindings.m_Quaternions = m_Rotations;
        bindings.m_Scales = m_Scales;
        bindings.m_Floats = m_Floats;
        bindings.m_Ints = m_References;
        return bindings;
    }
};

struct AnimationSet
{
    uint32_t                        m_ClipCount = 0;
    AnimationSetClip*               m_Clips = nullptr;
    kinetra::ValueArrayConstant*    m_Values = nullptr;             // the set's values
    uint32_t                        m_ParameterCount = 0;
    int32_t*                        m_ParameterCurveMap = nullptr;  // per controller value: the float binding driving it, -1
    int32_t                         m_GravityWeightIndex = -1;
    int32_t                         m_SpecialValueIndex = -1;       // 4 once bound
    bool                            m_HasRootMotionCurves = false;  // a clip animates the motion or root values
    uint32_t                        m_LayerCount = 0;
    kinetra::ValueArrayMask**       m_LayerMasks = nullptr;         // per layer, null: every value
};

// One zeroed entry per clip, the curve map all -1, an empty mask slot per layer, both special
// indices -1; null (nothing left allocated) when the allocator fails.
AnimationSet*   CreateAnimationSet(uint32_t clipCount, uint32_t layerCount, uint32_t parameterCount, kinetra::RuntimeAllocator& allocator);
// The layer masks, each entry's index arrays, the entries, the curve map, the value description
// and the set; null is ignored.
void            DestroyAnimationSet(AnimationSet* set, kinetra::RuntimeAllocator& allocator);
