// The internal calls of the managed SkinnedMeshRenderer: quality, update when offscreen, the
// root bone, the bones, the mesh it deforms, baking, the stored local bounds and the blend-shape
// weights. Main thread only;
// value types travel by address.

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <vector>

namespace
{
#define SKINNED_BINDING(name, ...) SELF_BINDING(SkinnedMeshRenderer, renderer, name, ##__VA_ARGS__)

SELF_GETTER(SkinnedMeshRenderer, get_quality, GetQuality)
SELF_SETTER(SkinnedMeshRenderer, set_quality, SetQuality)
SELF_GETTER(SkinnedMeshRenderer, get_updateWhenOffscreen, GetUpdateWhenOffscreen)
SELF_SETTER(SkinnedMeshRenderer, set_updateWhenOffscreen, SetUpdateWhenOffscreen)
SELF_GETTER(SkinnedMeshRenderer, get_rootBone, GetRootBone)

void SkinnedMeshRenderer_set_rootBone(ScriptingObjectPtr self, ScriptingObjectPtr root)
{
    SKINNED_BINDING("set_rootBone");
    Object* object = root != nullptr ? Scripting::GetCachedPtrFromScriptingWrapper(root) : nullptr;
    renderer->SetRootBone(object != nullptr && object->IsDerivedFrom(Transform::GetClassIDStatic()) ? static_cast<Transform*>(object) : nullptr);
}

ScriptingArrayPtr SkinnedMeshRenderer_get_bones(ScriptingObjectPtr self)
{
    SKINNED_BINDING("get_bones", nullptr);
    std::vector<ScriptingObjectPtr> wrappers;
    for (const PPtr<Transform>& bone : renderer->GetBones())
        wrappers.push_back(Scripting::ScriptingWrapperFor(static_cast<Transform*>(bone)));
    return Scripting::CreateScriptingArrayFromPointers(wrappers.data(), wrappers.size(), ClassIDToScriptingClass(Transform::GetClassIDStatic()));
}

// A null array gives no bones; a null or destroyed element an empty bone.
void SkinnedMeshRenderer_set_bones(ScriptingObjectPtr self, ScriptingArrayPtr bones)
{
    SKINNED_BINDING("set_bones");
    const size_t count = scripting_array_length_safe(bones);
    dynamic_array<PPtr<Transform>> references(kMemDynamicArray);
    references.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        ScriptingObjectPtr element = Scripting::GetScriptingArrayElement(bones, i);
        references.push_back(PPtr<Transform>(element != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(element) : 0));
    }
    renderer->SetBones(references);
}

SELF_GETTER(SkinnedMeshRenderer, get_sharedMesh, GetMesh)
SELF_SETTER(SkinnedMeshRenderer, set_sharedMesh, SetMesh)

void SkinnedMeshRenderer_BakeMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    SKINNED_BINDING("BakeMesh");
    Mesh* target = Scripting::NativeOf<Mesh>(mesh);
    if (target == nullptr)
    {
        Scripting::RaiseNullExceptionObject(mesh);
        return;
    }
    renderer->BakeMesh(*target);
}

void SkinnedMeshRenderer_INTERNAL_get_localBounds(ScriptingObjectPtr self, AABB* value)
{
    SKINNED_BINDING("INTERNAL_get_localBounds");
    renderer->GetSkinnedMeshLocalAABB(*value);
}

SELF_VALUE_SETTER(SkinnedMeshRenderer, INTERNAL_set_localBounds, SetLocalAABB)

float SkinnedMeshRenderer_GetBlendShapeWeight(ScriptingObjectPtr self, int index)
{
    SKINNED_BINDING("GetBlendShapeWeight", 0.0f);
    return renderer->GetBlendShapeWeight(index);
}

void SkinnedMeshRenderer_SetBlendShapeWeight(ScriptingObjectPtr self, int index, float value)
{
    SKINNED_BINDING("SetBlendShapeWeight");
    renderer->SetBlendShapeWeight(index, value);
}

const char* const kSkinnedMeshRendererNames[] = {
    "TolvaEngine.SkinnedMeshRenderer::get_quality",
    "TolvaEngine.SkinnedMeshRenderer::set_quality",
    "TolvaEngine.SkinnedMeshRenderer::get_updateWhenOffscreen",
    "TolvaEngine.SkinnedMeshRenderer::set_updateWhenOffscreen",
    "TolvaEngine.SkinnedMeshRenderer::get_rootBone",
    "TolvaEngine.SkinnedMeshRenderer::set_rootBone",
    "TolvaEngine.SkinnedMeshRenderer::get_bones",
    "TolvaEngine.SkinnedMeshRenderer::INTERNAL_get_localBounds",
    "TolvaEngine.SkinnedMeshRenderer::INTERNAL_set_localBounds",
    "TolvaEngine.SkinnedMeshRenderer::GetBlendShapeWeight",
    "TolvaEngine.SkinnedMeshRenderer::SetBlendShapeWeight",
    "TolvaEngine.SkinnedMeshRenderer::set_bones",
    "TolvaEngine.SkinnedMeshRenderer::get_sharedMesh",
    "TolvaEngine.SkinnedMeshRenderer::set_sharedMesh",
    "TolvaEngine.SkinnedMeshRenderer::BakeMesh",
    nullptr};
const void* const kSkinnedMeshRendererFunctions[] = {
    SCRIPTING_ICALL(SkinnedMeshRenderer_get_quality),
    SCRIPTING_ICALL(SkinnedMeshRenderer_set_quality),
    SCRIPTING_ICALL(SkinnedMeshRenderer_get_updateWhenOffscreen),
    SCRIPTING_ICALL(SkinnedMeshRenderer_set_updateWhenOffscreen),
    SCRIPTING_ICALL(SkinnedMeshRenderer_get_rootBone),
    SCRIPTING_ICALL(SkinnedMeshRenderer_set_rootBone),
    SCRIPTING_ICALL(SkinnedMeshRenderer_get_bones),
    SCRIPTING_ICALL(SkinnedMeshRenderer_INTERNAL_get_localBounds),
    SCRIPTING_ICALL(SkinnedMeshRenderer_INTERNAL_set_localBounds),
    SCRIPTING_ICALL(SkinnedMeshRenderer_GetBlendShapeWeight),
    SCRIPTING_ICALL(SkinnedMeshRenderer_SetBlendShapeWeight),
    SCRIPTING_ICALL(SkinnedMeshRenderer_set_bones),
    SCRIPTING_ICALL(SkinnedMeshRenderer_get_sharedMesh),
    SCRIPTING_ICALL(SkinnedMeshRenderer_set_sharedMesh),
    SCRIPTING_ICALL(SkinnedMeshRenderer_BakeMesh),
};
}

SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterSkinnedMeshRendererBindings, kSkinnedMeshRendererNames, kSkinnedMeshRendererFunctions);
