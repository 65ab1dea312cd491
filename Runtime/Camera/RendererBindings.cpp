// The internal calls of the managed Renderer: the enabled switch, its materials (shared, or its
// own copies), whether a camera sees it, its world bounds, material slot count, static-batch
// membership, shadow, lightmap, probe and sorting settings, its matrices and the reflection probes
// that light it. Main thread only; value types travel by address.
// Also the quality level's pass options that scripts' material set-ups obey.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Lighting/ReflectionProbeListBinding.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/Camera/RenderLoops/ShaderSetup.h"
#include "Runtime/Camera/RendererBounds.h"
#include "Runtime/Graphics/MaterialPropertyBlockBindings.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingList.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPassOptions.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <vector>

namespace
{
// Fixed at one byte for flags that cross the managed boundary. The setters written out here
// compare it with 0, so any nonzero byte counts as true.
typedef uint8_t ManagedBool;

// The frame of every call: the thread check, then self; the body runs with the renderer.
#define RENDERER_BINDING(name, ...) SELF_BINDING(Renderer, renderer, name, ##__VA_ARGS__)

// These macros generate functions named Renderer_ plus the second argument, which the function
// table refers to, and forward to the Renderer method given third. Calls that need a check, a
// conversion or a fallback are written out with RENDERER_BINDING instead; its optional last
// argument is the value returned when the body cannot run.
SELF_GETTER(Renderer, get_enabled, GetEnabled)
SELF_SETTER(Renderer, set_enabled, SetEnabled)
SELF_GETTER(Renderer, get_isVisible, IsVisibleInScene)

void Renderer_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* value)
{
    // The bounds are computed from the game object, so the pointer is tested before GetGameObject
    // is used; a renderer without one reports the zero box.
    RENDERER_BINDING("INTERNAL_get_bounds");
    *value = renderer->GetGameObjectPtr() != nullptr ? CalculateWorldAABB(renderer->GetGameObject()) : AABB::zero;
}

// Neither of these has a setter: the slot count changes through the material calls and
// SetSubsetIndex.
SELF_GETTER(Renderer, GetMaterialCount, GetMaterialCount)
SELF_GETTER(Renderer, get_isPartOfStaticBatch, IsPartOfStaticBatch)

// The last casting mode: casts shadows without being drawn.
const int kShadowCastingShadowsOnly = 3;

// Passes the mode out as its plain number, the same 0 to 3 that the setter accepts.
int Renderer_get_shadowCastingMode(ScriptingObjectPtr self)
{
    // The fallback 0 is also the number for off, so it reads like a renderer that casts nothing.
    RENDERER_BINDING("get_shadowCastingMode", 0);
    return renderer->GetShadowCastingMode();
}

// Accepts the four modes by number and rejects the rest, leaving the current mode as it was.
void Renderer_set_shadowCastingMode(ScriptingObjectPtr self, int mode)
{
    RENDERER_BINDING("set_shadowCastingMode");
    // Tested while the value is still an int, so that the cast below only ever makes a listed
    // mode: -1 and 4 are refused, 0 and 3 pass.
    if (mode < kShadowCastingOff || mode > kShadowCastingShadowsOnly)
    {
        Scripting::RaiseArgumentException("Shadow casting mode %d is not 0 (off), 1 (on), 2 (two-sided) or 3 (shadows only)", mode);
        // Leaves after raising, so a refused mode does not go on to the renderer.
        return;
    }
    renderer->SetShadowCastingMode(static_cast<ShadowCastingMode>(mode));
}

// Casting in any mode reads as true; setting true casts from the front faces.
ManagedBool Renderer_get_castShadows(ScriptingObjectPtr self)
{
    RENDERER_BINDING("get_castShadows", false);
    // Two-sided (2) and shadows only (3) read as true as well, so the flag carries less than the
    // mode does.
    return renderer->GetShadowCastingMode() != kShadowCastingOff;
}

// Writes a whole mode, not just a flag. A renderer at 3 (shadows only) reads true here, and
// writing that true back turns it into 1, so it is drawn again; use the mode setter to keep 2 or
// 3.
void Renderer_set_castShadows(ScriptingObjectPtr self, ManagedBool casts)
{
    RENDERER_BINDING("set_castShadows");
    renderer->SetShadowCastingMode(casts != 0 ? kShadowCastingOn : kShadowCastingOff);
}

SELF_GETTER(Renderer, get_receiveShadows, GetReceiveShadows)
SELF_SETTER(Renderer, set_receiveShadows, SetReceiveShadows)

ManagedBool Renderer_get_useLightProbes(ScriptingObjectPtr self)
{
    RENDERER_BINDING("get_useLightProbes", false);
    // Only mode 1 reads as true; a renderer in any other light probe mode reads as false.
    return renderer->GetLightProbeMode() == 1;
}

SELF_SETTER(Renderer, set_useLightProbes, SetUseLightProbes)

// The static (kStaticLightmap) and real-time (kDynamicLightmap) lightmap's index and scale-offset,
// each call named for the frame's messages.
template<LightmapType kType, const char* kName>
int Renderer_GetLightmapIndex(ScriptingObjectPtr self)
{
    // The template supplies the name at compile time, so one body serves both lightmaps and
    // messages still name the call the script made. The fallback index is -1, since 0 could be a
    // real index.
    RENDERER_BINDING(kName, -1);
    return renderer->GetLightmapIndexInt(kType);
}

template<LightmapType kType, const char* kName>
void Renderer_SetLightmapIndex(ScriptingObjectPtr self, int index)
{
    RENDERER_BINDING(kName);
    // The index goes first and the lightmap type second; the same order holds for the scale-offset
    // setter.
    renderer->SetLightmapIndexInt(index, kType);
}

template<LightmapType kType, const char* kName>
void Renderer_GetLightmapScaleOffset(ScriptingObjectPtr self, Vector4f* value)
{
    // Without a renderer the body does not run, and the caller's vector keeps its earlier
    // contents.
    RENDERER_BINDING(kName);
    *value = renderer->GetLightmapST(kType);
}

template<LightmapType kType, const char* kName>
void Renderer_SetLightmapScaleOffset(ScriptingObjectPtr self, const Vector4f* value)
{
    RENDERER_BINDING(kName);
    // Read through the caller's address and handed on at once; the pointer is not kept after the
    // call.
    renderer->SetLightmapST(*value, kType);
}

// Named arrays, because a string literal cannot be a template argument while an array with static
// storage can. Each holds the part of the table name after the double colon, so a renamed call
// must change both here and in kRendererNames.
constexpr char kGetLightmapIndex[] = "get_lightmapIndex";
constexpr char kSetLightmapIndex[] = "set_lightmapIndex";
constexpr char kGetRealtimeLightmapIndex[] = "get_realtimeLightmapIndex";
constexpr char kSetRealtimeLightmapIndex[] = "set_realtimeLightmapIndex";
// The INTERNAL_ prefix goes with calls that carry their value by address, as the bounds and matrix
// calls do.
constexpr char kGetLightmapScaleOffset[] = "INTERNAL_get_lightmapScaleOffset";
constexpr char kSetLightmapScaleOffset[] = "INTERNAL_set_lightmapScaleOffset";
constexpr char kGetRealtimeLightmapScaleOffset[] = "INTERNAL_get_realtimeLightmapScaleOffset";
constexpr char kSetRealtimeLightmapScaleOffset[] = "INTERNAL_set_realtimeLightmapScaleOffset";

SELF_GETTER(Renderer, get_sortingLayerID, GetSortingLayerID)
SELF_SETTER(Renderer, set_sortingLayerID, SetSortingLayerID)

ScriptingStringPtr Renderer_get_sortingLayerName(ScriptingObjectPtr self)
{
    RENDERER_BINDING("get_sortingLayerName", nullptr);
    // Held in a local so that the characters stay alive while the managed string is made from
    // them. The length is passed along, so the end is not found by looking for a terminator.
    const TolvaStr name = renderer->GetSortingLayerName();
    return scripting_string_new(name.c_str(), static_cast<unsigned>(name.size()));
}

void Renderer_set_sortingLayerName(ScriptingObjectPtr self, ICallString name)
{
    RENDERER_BINDING("set_sortingLayerName");
    // The managed string is converted to UTF-8 here, on the way in; the layer is then chosen by
    // that name, whereas set_sortingLayerID takes the number.
    renderer->SetSortingLayerName(name.ToUTF8());
}

int Renderer_get_sortingOrder(ScriptingObjectPtr self)
{
    RENDERER_BINDING("get_sortingOrder", 0);
    return renderer->GetSortingOrder();
}

// A script that sets 40000 reads back 32767, and -40000 becomes -32768. A bare cast would have
// turned 40000 into -25536 and moved the renderer from the front of the order to the back. The
// clamp must therefore come before the narrowing to int16_t.
void Renderer_set_sortingOrder(ScriptingObjectPtr self, int order)
{
    RENDERER_BINDING("set_sortingOrder");
    // The stored order is 16 bits wide: values beyond it are clamped, not wrapped.
    renderer->SetSortingOrder(static_cast<int16_t>(order < -32768 ? -32768 : order > 32767 ? 32767 : order));
}

// A script's material set-up sets a pass only when the quality level makes the options it
// requires available (soft vegetation); the quality settings that decide it sit above the
// shaders, so their answer is installed here with the material calls' other renderer parts.
unsigned QualityPassOptions()
{
    // Returns a set of option bits, 0 when none is available. The quality setting is read on each
    // call, so a change of quality level shows at the next query without installing anything
    // again.
    return IsSoftVegetationEnabled() ? unsigned(kPassOptionSoftVegetation) : 0u;
}

// Hands over the function and not its present answer. The unused pointer parameter is there to fit
// the signature the registration takes.
void InstallQualityPassOptions(void*)
{
    SetAvailablePassOptionsSource(QualityPassOptions);
}

void UninstallQualityPassOptions(void*)
{
    // Takes the source away again, so the shader side does not keep a pointer to this function
    // after cleanup.
    SetAvailablePassOptionsSource(nullptr);
}

// Constructing this object at namespace scope is what registers the pair; nothing else here calls
// the two functions, so removing it would leave the pass options without their source.
InitCleanupRegistration gQualityPassOptions(InstallQualityPassOptions, UninstallQualityPassOptions);

// The managed Material[] class, asked of the scripting manager by the material class ID.
ScriptingClassPtr MaterialClass()
{
    // Used by both array getters, so materials and sharedMaterials come back as arrays of the same
    // type.
    return ClassIDToScriptingClass(Tolva::Material::GetClassIDStatic());
}

// Not a plain read: it goes through GetAndAssignInstantiatedMaterial, which puts the renderer's
// own copy into slot 0. Code that only wants to look at the material should use sharedMaterial,
// which leaves the slot alone.
ScriptingObjectPtr Renderer_get_material(ScriptingObjectPtr self)
{
    RENDERER_BINDING("get_material", nullptr);
    return Scripting::ScriptingWrapperFor(renderer->GetAndAssignInstantiatedMaterial(0, false));
}

// Serves both set_material and set_sharedMaterial in the table; setting makes no copy in either
// case, only reading through material does.
void Renderer_set_material(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    RENDERER_BINDING("set_material");
    // Makes sure slot 0 exists before it is written. A renderer with no slots gets one; a renderer
    // with three keeps all three and only the first changes.
    renderer->SetMaterialCount(std::max(renderer->GetMaterialCount(), 1));
    // The slot stores a reference by instance ID, and a null material is written as ID 0, which
    // empties the slot without removing it.
    renderer->SetMaterial(PPtr<Tolva::Material>(material != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(material) : 0), 0);
}

ScriptingObjectPtr Renderer_get_sharedMaterial(ScriptingObjectPtr self)
{
    RENDERER_BINDING("get_sharedMaterial", nullptr);
    // With no slots there is no slot 0 to read, so the answer is null.
    if (renderer->GetMaterialCount() == 0)
        return nullptr;
    return Scripting::ScriptingWrapperFor(static_cast<Tolva::Material*>(renderer->GetMaterial(0)));
}

ScriptingArrayPtr Renderer_get_materials(ScriptingObjectPtr self)
{
    RENDERER_BINDING("get_materials", nullptr);
    std::vector<ScriptingObjectPtr> wrappers;
    // Gives every slot its own copy, as get_material does for the first, so reading the whole
    // array of a renderer with four slots touches all four. With no slots the result is an array
    // of length 0, not null.
    for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
        wrappers.push_back(Scripting::ScriptingWrapperFor(renderer->GetAndAssignInstantiatedMaterial(slot, false)));
    return Scripting::CreateScriptingArrayFromPointers(wrappers.data(), wrappers.size(), MaterialClass());
}

ScriptingArrayPtr Renderer_get_sharedMaterials(ScriptingObjectPtr self)
{
    RENDERER_BINDING("get_sharedMaterials", nullptr);
    std::vector<ScriptingObjectPtr> wrappers;
    // Walks the slots as they stand, without making copies, so the array order is the slot order
    // and the renderer is unchanged.
    for (const PPtr<Tolva::Material>& material : renderer->GetMaterialArray())
        wrappers.push_back(Scripting::ScriptingWrapperFor(static_cast<Tolva::Material*>(material)));
    return Scripting::CreateScriptingArrayFromPointers(wrappers.data(), wrappers.size(), MaterialClass());
}

// Replaces the whole list and also serves set_sharedMaterials. The array's length becomes the slot
// count, and an empty array leaves the renderer with no slots.
void Renderer_set_materials(ScriptingObjectPtr self, ScriptingArrayPtr materials)
{
    RENDERER_BINDING("set_materials");
    // Checked before anything is changed, so a null array raises and the renderer keeps its
    // materials.
    if (materials == nullptr)
    {
        Scripting::RaiseNullException("material array is null");
        return;
    }
    const size_t count = scripting_array_length(materials);
    // Sized before the loop so that each index written below is an existing slot. Two materials
    // given to a renderer with four slots leave it with two.
    renderer->SetMaterialCount(static_cast<int>(count));
    for (size_t i = 0; i < count; ++i)
    {
        ScriptingObjectPtr element = Scripting::GetScriptingArrayElement(materials, i);
        // A null element becomes ID 0 at its own index and is not skipped, so the later materials
        // stay lined up with their slots.
        renderer->SetMaterial(PPtr<Tolva::Material>(element != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(element) : 0), static_cast<int>(i));
    }
}

// The batch root and probe settings are plain forwards; the batch index alone has no setter here.
SELF_GETTER(Renderer, get_probeAnchor, GetProbeAnchor)
SELF_SETTER(Renderer, set_probeAnchor, SetProbeAnchor)
SELF_GETTER(Renderer, get_reflectionProbeUsage, GetReflectionProbeUsage)
SELF_SETTER(Renderer, set_reflectionProbeUsage, SetReflectionProbeUsage)
SELF_GETTER(Renderer, get_staticBatchRootTransform, GetStaticBatchRoot)
SELF_SETTER(Renderer, set_staticBatchRootTransform, SetStaticBatchRoot)
SELF_GETTER(Renderer, get_staticBatchIndex, GetStaticBatchIndex)

void Renderer_SetSubsetIndex(ScriptingObjectPtr self, int slot, int subMeshIndex)
{
    RENDERER_BINDING("SetSubsetIndex");
    // Grows the list when the slot lies past its end and never shrinks it: slot 3 on a renderer
    // with two slots makes four, while slot 0 leaves two. It has to come before SetSubsetIndex,
    // which writes into that slot.
    renderer->SetMaterialCount(std::max(renderer->GetMaterialCount(), slot + 1));
    renderer->SetSubsetIndex(slot, subMeshIndex);
}

// The transform that places what the renderer draws (a static batch's root when batched);
// identity for a renderer without one.
void Renderer_INTERNAL_get_localToWorldMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    RENDERER_BINDING("INTERNAL_get_localToWorldMatrix");
    // The result can be null, so it is tested before use and the caller still gets a usable
    // matrix.
    Transform* transform = renderer->GetTransform();
    *value = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::CreateIdentity();
}

void Renderer_INTERNAL_get_worldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    RENDERER_BINDING("INTERNAL_get_worldToLocalMatrix");
    // Asks the same transform as the call above, so the two matrices describe the same placement,
    // and both are identity together.
    Transform* transform = renderer->GetTransform();
    *value = transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::CreateIdentity();
}

// The list (a List<ReflectionProbeBlendInfo>) receives the probes that light the renderer's bounds.
void Renderer_GetClosestReflectionProbesInternal(ScriptingObjectPtr self, ScriptingObjectPtr result)
{
    RENDERER_BINDING("GetClosestReflectionProbesInternal");
    Transform* anchor = static_cast<Transform*>(renderer->GetProbeAnchor());
    // Falls back to the zero box in the same way as INTERNAL_get_bounds, so the probes are chosen
    // for the box that scripts see.
    const AABB bounds = renderer->GetGameObjectPtr() != nullptr ? CalculateWorldAABB(renderer->GetGameObject()) : AABB::zero;
    // Nothing is returned: the answer goes into the caller's managed list. The renderer's own
    // usage setting and anchor go along with the bounds, so both can affect the choice.
    FillScriptingReflectionProbeList(result, bounds, anchor, renderer->GetReflectionProbeUsage());
}

// Position ties each name to its function below, so the grouping by topic carries no meaning:
// set_realtimeLightmapIndex sits at entry 33, after the sorting calls, and its function sits at 33
// too. Insert in both lists at the same place, before the closing null.
const char* const kRendererNames[] = {
    "TolvaEngine.Renderer::get_enabled",
    "TolvaEngine.Renderer::set_enabled",
    "TolvaEngine.Renderer::get_material",
    "TolvaEngine.Renderer::set_material",
    "TolvaEngine.Renderer::get_sharedMaterial",
    "TolvaEngine.Renderer::set_sharedMaterial",
    "TolvaEngine.Renderer::get_materials",
    "TolvaEngine.Renderer::set_materials",
    "TolvaEngine.Renderer::get_sharedMaterials",
    "TolvaEngine.Renderer::set_sharedMaterials",
    "TolvaEngine.Renderer::get_isVisible",
    "TolvaEngine.Renderer::INTERNAL_get_bounds",
    "TolvaEngine.Renderer::GetMaterialCount",
    "TolvaEngine.Renderer::get_isPartOfStaticBatch",
    "TolvaEngine.Renderer::get_shadowCastingMode",
    "TolvaEngine.Renderer::set_shadowCastingMode",
    "TolvaEngine.Renderer::get_castShadows",
    "TolvaEngine.Renderer::set_castShadows",
    "TolvaEngine.Renderer::get_receiveShadows",
    "TolvaEngine.Renderer::set_receiveShadows",
    "TolvaEngine.Renderer::get_useLightProbes",
    "TolvaEngine.Renderer::set_useLightProbes",
    "TolvaEngine.Renderer::get_lightmapIndex",
    "TolvaEngine.Renderer::set_lightmapIndex",
    "TolvaEngine.Renderer::get_realtimeLightmapIndex",
    "TolvaEngine.Renderer::INTERNAL_get_lightmapScaleOffset",
    "TolvaEngine.Renderer::INTERNAL_set_lightmapScaleOffset",
    "TolvaEngine.Renderer::get_sortingLayerID",
    "TolvaEngine.Renderer::set_sortingLayerID",
    "TolvaEngine.Renderer::get_sortingLayerName",
    "TolvaEngine.Renderer::set_sortingLayerName",
    "TolvaEngine.Renderer::get_sortingOrder",
    "TolvaEngine.Renderer::set_sortingOrder",
    "TolvaEngine.Renderer::set_realtimeLightmapIndex",
    "TolvaEngine.Renderer::INTERNAL_get_realtimeLightmapScaleOffset",
    "TolvaEngine.Renderer::INTERNAL_set_realtimeLightmapScaleOffset",
    "TolvaEngine.Renderer::get_probeAnchor",
    "TolvaEngine.Renderer::set_probeAnchor",
    "TolvaEngine.Renderer::get_reflectionProbeUsage",
    "TolvaEngine.Renderer::set_reflectionProbeUsage",
    "TolvaEngine.Renderer::get_staticBatchRootTransform",
    "TolvaEngine.Renderer::set_staticBatchRootTransform",
    "TolvaEngine.Renderer::get_staticBatchIndex",
    "TolvaEngine.Renderer::SetSubsetIndex",
    "TolvaEngine.Renderer::INTERNAL_get_localToWorldMatrix",
    "TolvaEngine.Renderer::INTERNAL_get_worldToLocalMatrix",
    "TolvaEngine.Renderer::GetClosestReflectionProbesInternal",
    nullptr};
// Two functions appear twice: entries 3 and 5 share Renderer_set_material, and 7 and 9 share
// Renderer_set_materials. The template entries need their extra parentheses, since the comma
// between the template arguments would otherwise split them into two macro arguments.
const void* const kRendererFunctions[] = {
    SCRIPTING_ICALL(Renderer_get_enabled),
    SCRIPTING_ICALL(Renderer_set_enabled),
    SCRIPTING_ICALL(Renderer_get_material),
    SCRIPTING_ICALL(Renderer_set_material),
    SCRIPTING_ICALL(Renderer_get_sharedMaterial),
    SCRIPTING_ICALL(Renderer_set_material),
    SCRIPTING_ICALL(Renderer_get_materials),
    SCRIPTING_ICALL(Renderer_set_materials),
    SCRIPTING_ICALL(Renderer_get_sharedMaterials),
    SCRIPTING_ICALL(Renderer_set_materials),
    SCRIPTING_ICALL(Renderer_get_isVisible),
    SCRIPTING_ICALL(Renderer_INTERNAL_get_bounds),
    SCRIPTING_ICALL(Renderer_GetMaterialCount),
    SCRIPTING_ICALL(Renderer_get_isPartOfStaticBatch),
    SCRIPTING_ICALL(Renderer_get_shadowCastingMode),
    SCRIPTING_ICALL(Renderer_set_shadowCastingMode),
    SCRIPTING_ICALL(Renderer_get_castShadows),
    SCRIPTING_ICALL(Renderer_set_castShadows),
    SCRIPTING_ICALL(Renderer_get_receiveShadows),
    SCRIPTING_ICALL(Renderer_set_receiveShadows),
    SCRIPTING_ICALL(Renderer_get_useLightProbes),
    SCRIPTING_ICALL(Renderer_set_useLightProbes),
    SCRIPTING_ICALL((Renderer_GetLightmapIndex<kStaticLightmap, kGetLightmapIndex>)),
    SCRIPTING_ICALL((Renderer_SetLightmapIndex<kStaticLightmap, kSetLightmapIndex>)),
    SCRIPTING_ICALL((Renderer_GetLightmapIndex<kDynamicLightmap, kGetRealtimeLightmapIndex>)),
    SCRIPTING_ICALL((Renderer_GetLightmapScaleOffset<kStaticLightmap, kGetLightmapScaleOffset>)),
    SCRIPTING_ICALL((Renderer_SetLightmapScaleOffset<kStaticLightmap, kSetLightmapScaleOffset>)),
    SCRIPTING_ICALL(Renderer_get_sortingLayerID),
    SCRIPTING_ICALL(Renderer_set_sortingLayerID),
    SCRIPTING_ICALL(Renderer_get_sortingLayerName),
    SCRIPTING_ICALL(Renderer_set_sortingLayerName),
    SCRIPTING_ICALL(Renderer_get_sortingOrder),
    SCRIPTING_ICALL(Renderer_set_sortingOrder),
    SCRIPTING_ICALL((Renderer_SetLightmapIndex<kDynamicLightmap, kSetRealtimeLightmapIndex>)),
    SCRIPTING_ICALL((Renderer_GetLightmapScaleOffset<kDynamicLightmap, kGetRealtimeLightmapScaleOffset>)),
    SCRIPTING_ICALL((Renderer_SetLightmapScaleOffset<kDynamicLightmap, kSetRealtimeLightmapScaleOffset>)),
    SCRIPTING_ICALL(Renderer_get_probeAnchor),
    SCRIPTING_ICALL(Renderer_set_probeAnchor),
    SCRIPTING_ICALL(Renderer_get_reflectionProbeUsage),
    SCRIPTING_ICALL(Renderer_set_reflectionProbeUsage),
    SCRIPTING_ICALL(Renderer_get_staticBatchRootTransform),
    SCRIPTING_ICALL(Renderer_set_staticBatchRootTransform),
    SCRIPTING_ICALL(Renderer_get_staticBatchIndex),
    SCRIPTING_ICALL(Renderer_SetSubsetIndex),
    SCRIPTING_ICALL(Renderer_INTERNAL_get_localToWorldMatrix),
    SCRIPTING_ICALL(Renderer_INTERNAL_get_worldToLocalMatrix),
    SCRIPTING_ICALL(Renderer_GetClosestReflectionProbesInternal),
};
}

// Covers the first pair of tables only; the property block calls below have their own tables and
// their own registration.
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterRendererBindings, kRendererNames, kRendererFunctions);

namespace
{
// A null block, or one whose sheet is gone, removes the renderer's own values; otherwise the
// renderer keeps a copy of the block's values, not the block.
void Renderer_SetPropertyBlock(ScriptingObjectPtr self, ScriptingObjectPtr properties)
{
    RENDERER_BINDING("SetPropertyBlock");
    // A null sheet stands for both cases named above, so one test handles them and neither raises
    // an exception.
    SharedPropertySheet* block = GetScriptPropertyBlockSheet(properties);
    if (block == nullptr)
    {
        renderer->ClearCustomProperties();
        // Leaves before the copy, because asking for the writable properties is only wanted when
        // there are values to store.
        return;
    }
    ShaderPropertySheet& own = renderer->GetCustomPropertiesRememberToUpdateHash().GetSheet();
    // Because values are copied, a script can change or reuse its block afterwards without
    // affecting this renderer; it must call SetPropertyBlock again for a change to show.
    own.CopyFrom(block->GetSheet());
    // Must come after the copy, as the hash has to describe the new contents. The accessor used
    // above leaves this update to its caller, and without it the hash would still belong to the
    // earlier values.
    own.ComputeHash();
}

// Copies the renderer's own values into dest; dest is emptied when the renderer has none.
void Renderer_GetPropertyBlock(ScriptingObjectPtr self, ScriptingObjectPtr dest)
{
    RENDERER_BINDING("GetPropertyBlock");
    SharedPropertySheet* block = GetScriptPropertyBlockSheet(dest);
    // Unlike SetPropertyBlock, where a null block has a meaning, this call has nowhere to put its
    // result, so it raises.
    if (block == nullptr)
    {
        Scripting::RaiseNullException("dest property block is null");
        return;
    }
    // The read-only accessor is enough here and returns null for a renderer with no values of its
    // own. The else branch then empties dest, so a block reused across renderers does not carry
    // over values from the one before.
    if (const SharedPropertySheet* own = renderer->GetCustomProperties())
        block->GetSheet().CopyFrom(own->GetSheet());
    else
        block->GetSheet().Clear(true);
}

// Two names and the closing null, paired by position with the two functions below.
const char* const kRendererPropertyBlockNames[] = {
    "TolvaEngine.Renderer::SetPropertyBlock",
    "TolvaEngine.Renderer::GetPropertyBlock",
    nullptr};
const void* const kRendererPropertyBlockFunctions[] = {
    SCRIPTING_ICALL(Renderer_SetPropertyBlock),
    SCRIPTING_ICALL(Renderer_GetPropertyBlock),
};
}

// The registration needs a name of its own, distinct from RegisterRendererBindings, because both
// are declared in the same source file.
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterRendererPropertyBlockBindings, kRendererPropertyBlockNames,
                         kRendererPropertyBlockFunctions);
