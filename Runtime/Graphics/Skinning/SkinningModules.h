#pragma once

// What skinned mesh renderers ask of the modules above them. The animation module installs its
// part at set-up and removes it at clean-up: it maps bone-name hashes to the skeleton of an
// Animator (class 95, a component of that module), registers custom curve bindings, hands out an
// Animator's job fence and computes skin matrices from its pose. The physics module installs the
// cloth part: a cloth takes the skinned vertices as its input and reports its bounds. Without
// a module its pointer is null and renderers go without.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/AnimationBinding.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

class Matrix4x4f;
class Object;
struct SharedMeshData;
namespace Tolva
{
class Cloth;
class Component;
}

// The animation module's interface, one object that the module's set-up publishes both as the
// engine's animation interface and as the one skinning reads: it maps bone-name hashes to the
// skeleton of an Animator, registers custom curve bindings and hands out an Animator's job fence.
class IAnimation
{
public:
    virtual ~IAnimation() {}
    // The skeleton indices of the avatar of the animator for the bone-name hashes; false, with
    // an error naming the avatar, when a hash is missing.
    virtual bool MapBoneHashesToSkeletonIndices(Tolva::Component& animator, const uint32_t* hashes, int count, uint16_t* outIndices) = 0;
    virtual void RegisterCustomBinding(int classID, int customBindingType, IAnimationBinding* binding) = 0;
    virtual JobFence& GetAnimatorJobFence(Tolva::Component& animator) = 0;
};
// Skinning's name for it.
typedef IAnimation ISkinningAnimation;

ISkinningAnimation* GetISkinningAnimation();
void SetISkinningAnimation(ISkinningAnimation* animation);

// The work of a skin-matrix job: for each skeleton index, the bone's pose (plainPoses) or its
// pose relative to the root skeleton bone, times the bind pose when meshData is given.
struct SkinMatricesTask
{
    Tolva::Component* animator;
    const uint16_t*   skeletonIndices;
    uint16_t          rootIndex;
    int               count;
    SharedMeshData*   meshData;         // one reference, or null
    bool              plainPoses;
    Matrix4x4f*       outMatrices;
};

// Set by the animation module: writes the task's matrices, releases its mesh data and frees the
// task (FreeSkinMatricesTask). Null without the module.
typedef void (*CalculateAnimatorSkinMatricesFunc)(void* task);
extern CalculateAnimatorSkinMatricesFunc gCalculateAnimatorSkinMatricesFunc;
// drops the mesh-data reference and frees the task's memory
void FreeSkinMatricesTask(SkinMatricesTask* task);

// The physics module's cloth: skinned vertices in (normals and tangents may be null), world
// bounds out.
class ISkinningCloth
{
public:
    virtual ~ISkinningCloth() {}
    virtual void SetClothInput(Tolva::Cloth& cloth, const void* vertices, const void* normals, const void* tangents, int stride,
                               bool firstTime) = 0;
    virtual AABB GetClothWorldBounds(Tolva::Cloth& cloth) = 0;
};

ISkinningCloth* GetISkinningCloth();
void SetISkinningCloth(ISkinningCloth* cloth);
