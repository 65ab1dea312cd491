#pragma once

// What an animator's evaluation writes to: its avatar skeleton's transforms and the values of its
// animation set, bound below the animator's own transform (path hashes relative to it, the root
// itself hashing to 0). Built when the animator binds and destroyed before it rebinds; read by
// the evaluation jobs in between. A bound object that is destroyed is cleared from the bindings
// (its slots become unbound) instead of being left dangling. Main thread, except the reads.

#include "Runtime/Animation/Animator/GenericBindingTraits.h"
#include "Runtime/Animation/Bindings/GenericAnimationBindingCache.h"
#include "Runtime/kinetra/RuntimeAllocator.h"

#include <cstdint>

class Transform;
struct AnimationSet;
struct AnimationSetBindings;
namespace kinetra
{
struct AvatarConstant;
struct ControllerConstant;
struct SkeletonPose;
struct ValueArrayConstant;
template<class B, class I, class F, class V> struct ValueArrayTpl;
struct float4;
using ValueArray = ValueArrayTpl<bool, int32_t, float, float4>;
}

enum TransformBindingAttribute
{
    kBindTransformPosition = 1,
    kBindTransformRotation = 2,
    kBindTransformScale = 3,
    kBindTransformEuler = 4,
};

// A transform of an optimised (flattened) hierarchy: a direct child of the root that stands for
// a skeleton node, written from that node's place relative to the skeleton's root.
struct AnimatorExposedTransform
{
    Transform*  m_Transform = nullptr;
    int32_t     m_NameIndex = -1;                       // the node its own name names, -1 for none
    int32_t     m_UsedIndex = -1;                       // the node it follows: its skinned mesh's root bone, else its name's
};

struct AnimatorAvatarBindings
{
    uint32_t                m_SkeletonNodeCount = 0;
    Transform**             m_Transforms = nullptr;     // per skeleton node, null where none is bound
    int32_t                 m_HumanoidFlags = 0;        // 3 when a human bone was bound
    int32_t                 m_RootGameObjectID = 0;     // instance ID of the root's game object
    uint32_t                m_ExposedCount = 0;         // optimised form only
    AnimatorExposedTransform* m_Exposed = nullptr;
    kinetra::SkeletonPose*  m_DefaultPose = nullptr;    // the bound transforms' local values at binding (hierarchy form)
};

struct BoundTransformRecord
{
    uintptr_t   m_Reserved[2] = {};                     // left 0
    uint32_t    m_Attribute = 0;                        // a TransformBindingAttribute
    Transform*  m_Transform = nullptr;                  // null: unbound
};

// One transform value the evaluation writes, in the records' order: the kind of its value (a
// TransformValueKind: 0 position, 1 rotation, 2 scale) and the value's index among those of its
// kind; its bound transform (null once destroyed) is in a list of its own beside. Built with the
// records, so that a frame's write reads packed lists instead of the records and their
// attributes.
struct GenericTransformWrite
{
    uint32_t    m_Kind = 0;
    uint32_t    m_Index = 0;
};

struct AnimatorValueBinding
{
    kinetra::ValueArrayConstant*        m_Values = nullptr;         // the set's values cut to the used ones
    kinetra::ValueArray*                m_DefaultValues = nullptr;
    int32_t*                            m_SkeletonValueMap = nullptr; // per skeleton node: position, rotation, scale value, -1
    uint32_t                            m_LayerCount = 0;
    bool*                               m_LayerAffectsRoot = nullptr;
    const kinetra::AvatarConstant*      m_Avatar = nullptr;
    const kinetra::ControllerConstant*  m_Controller = nullptr;
    const AnimationSet*                 m_AnimationSet = nullptr;
};

struct AnimatorGenericBindings
{
    uint32_t                m_TransformCount = 0;
    BoundTransformRecord*   m_Transforms = nullptr;
    uint32_t                m_WriteCount = 0;           // the records bound to a transform value
    uint32_t                m_PositionsInPlace = 0;     // the leading writes whose i-th sets position value i
    Transform**             m_WriteTransforms = nullptr;
    GenericTransformWrite*  m_Writes = nullptr;
    uint32_t                m_FloatCount = 0;
    AnimationBoundValue*    m_Floats = nullptr;
    uint32_t                m_ReferenceCount = 0;
    AnimationBoundValue*    m_References = nullptr;
    uint8_t*                m_ScaleFlags = nullptr;     // optimised form: per exposed transform, 1 when its node or an ancestor has a scale curve
    int32_t                 m_TransformChangedMask = 0; // 3 with a bound transform, 11 with a bound scale
    bool                    m_CompareMode = false;      // a rect transform is written: compare before setting
    AnimatorValueBinding    m_ValueBinding;
    bool                    m_ConstantsMatchDefaults = false;
    int32_t                 m_RootPositionIndex = -1;   // within its value type; -1 for none
    int32_t                 m_RootRotationIndex = -1;
    int32_t                 m_RootScaleIndex = -1;
};

// Null when the allocator fails.
AnimatorAvatarBindings*     CreateAvatarBindings(Transform& root, const kinetra::AvatarConstant* avatar, kinetra::RuntimeAllocator& allocator);
AnimatorGenericBindings*    CreateGenericBindings(const AnimationSetBindings& set, Transform& root, const kinetra::AvatarConstant* avatar,
                                                  const kinetra::ControllerConstant* controller, bool allowTrimming,
                                                  kinetra::RuntimeAllocator& allocator);
// The optimised forms: only the root's direct children exist (the exposed transforms); the
// avatar's default pose stands in for the missing transforms, and values bind on the exposed
// transform of their skeleton node.
AnimatorAvatarBindings*     CreateAvatarBindingsOptimized(Transform& root, const kinetra::AvatarConstant* avatar, kinetra::RuntimeAllocator& allocator);
AnimatorGenericBindings*    CreateGenericBindingsOptimized(const AnimationSetBindings& set, Transform& root, const kinetra::AvatarConstant* avatar,
                                                           const kinetra::ControllerConstant* controller, const AnimatorAvatarBindings& avatarBindings,
                                                           bool allowTrimming, kinetra::RuntimeAllocator& allocator);
// Both accept null.
void    DestroyAvatarBindings(AnimatorAvatarBindings* bindings, kinetra::RuntimeAllocator& allocator);
void    DestroyGenericBindings(AnimatorGenericBindings* bindings, kinetra::RuntimeAllocator& allocator);

GenericBindingTraits GetGenericBindingTraits(const AnimatorGenericBindings& bindings);
// A root scale value, or a root position or rotation value that root motion does not replace.
bool    IsRootTransformAnimated(const GenericBindingTraits& traits, bool rootMotionApplied);
bool    IsRootTransformAnimated(const AnimatorGenericBindings& bindings, bool rootMotionApplied);
// The avatar has a human whose skeleton has nodes.
bool    IsHumanAvatar(const kinetra::AvatarConstant* avatar);
