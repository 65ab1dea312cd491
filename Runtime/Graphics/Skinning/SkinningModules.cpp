/*
 * Keeps the pointers through which skinning reaches the animation and cloth modules, null until a
 * module installs its part. The setters just store the pointer and take no ownership.
 */
#include "Runtime/Graphics/Skinning/SkinningModules.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Meshes/Mesh/SharedMeshData.h"

namespace
{
ISkinningAnimation* gSkinningAnimation = nullptr;
ISkinningCloth* gSkinningCloth = nullptr;
}

CalculateAnimatorSkinMatricesFunc gCalculateAnimatorSkinMatricesFunc = nullptr;

ISkinningAnimation* GetISkinningAnimation() { return gSkinningAnimation; }
void SetISkinningAnimation(ISkinningAnimation* animation) { gSkinningAnimation = animation; }
ISkinningCloth* GetISkinningCloth() { return gSkinningCloth; }
void SetISkinningCloth(ISkinningCloth* cloth) { gSkinningCloth = cloth; }

void FreeSkinMatricesTask(SkinMatricesTask* task)
{
    if (task == nullptr)
        return;
    // The reference is dropped while the task can still be read; its memory goes last.
    if (task->meshData != nullptr)
        task->meshData->Release();
    TOLVA_FREE(kMemTempJobAlloc, task);
}
