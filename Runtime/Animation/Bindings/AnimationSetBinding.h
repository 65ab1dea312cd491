#pragma once

// The union of the curve bindings of the clips an animator plays, sorted and split into float,
// object-reference and transform values, with per clip the table from each value to the clip's
// curve, and the transform curves that are constant and equal in every clip taken out of the
// per-frame evaluation (their values kept once). Built once per controller or clip list; read-only
// after.

#include "Runtime/Animation/Bindings/AnimationSet.h"
#include "Runtime/Graphics/AnimationBinding.h"

namespace kinetra { struct ControllerConstant; }

// A transform binding as the animator binds it.
struct TransformBinding
{
    uint32_t    m_Path = 0;
    uint32_t    m_Attribute = 0;                    // 1 position, 2 rotation, 3 scale, 4 Euler
};

struct AnimationSetBindings
{
    uint32_t            m_FloatBindingCount = 0;
    GenericBinding*     m_FloatBindings = nullptr;      // non-transform, non-reference, non-muscle
    uint32_t            m_ReferenceBindingCount = 0;
    GenericBinding*     m_ReferenceBindings = nullptr;
    uint32_t            m_AnimatedTransformCount = 0;   // transform bindings before the first constant one
    uint32_t            m_TransformBindingCount = 0;
    TransformBinding*   m_TransformBindings = nullptr;  // animated first, then constant
    uint32_t            m_ConstantValueCount = 0;
    float*              m_ConstantValues = nullptr;     // the constant transforms' values, 3 or 4 floats each
    AnimationSet*       m_AnimationSet = nullptr;
};

// Strict order of bindings: transforms first (by attribute, quaternion and Euler counted one, then
// path), then class, reference flag, custom type, path, script and attribute.
bool    GenericBindingLess(const GenericBinding& a, const GenericBinding& b);

// clips may hold nulls (empty clips); parameters (the controller's values) may be null.
AnimationSetBindings*   CreateAnimationSetBindings(AnimationClip* const* clips, uint32_t clipCount, uint32_t layerCount,
                                                   const kinetra::ValueArrayConstant* parameters, kinetra::RuntimeAllocator& allocator);
// With the controller's layers and parameters, then every layer's value mask.
AnimationSetBindings*   CreateAnimationSetBindingsForController(const kinetra::ControllerConstant& constant, AnimationClip* const* clips,
                                                                uint32_t clipCount, kinetra::RuntimeAllocator& allocator);
// Each instance ID resolved to its clip, loaded when it is not in memory (0 and what is no clip: none).
AnimationSetBindings*   CreateAnimationSetBindingsFromIDs(const kinetra::ControllerConstant& constant, const int32_t* clipIDs,
                                                          uint32_t clipCount, kinetra::RuntimeAllocator& allocator);
// One layer, no controller.
AnimationSetBindings*   CreateAnimationSetBindingsForClips(AnimationClip* const* clips, uint32_t clipCount, kinetra::RuntimeAllocator& allocator);
void                    DestroyAnimationSetBindings(AnimationSetBindings* bindings, kinetra::RuntimeAllocator& allocator);
