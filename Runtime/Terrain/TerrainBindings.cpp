// The internal calls of the managed Terrain and Tree. Main thread only. Most of the terrain's
// settings are plain fields the terrain manager reads at the next draw; the rest go through the
// terrain's own setters. Trees are added and removed through the terrain data's tree database,
// whose change reaches the terrain's tree renderers.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Lighting/ReflectionProbeListBinding.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInterfaces.h"
#include "Runtime/Terrain/Tree.h"

#include <cstdint>
#include <vector>

namespace
{
// Opens a binding: it names the native object terrain, which the rest of the body uses, so it has
// to come first. The optional last argument has the binding's return type, such as 0, nullptr or
// type(); void bindings leave it out, and ##__VA_ARGS__ then drops the comma before it.
#define TERRAIN_BINDING(name, ...) SELF_BINDING(Terrain, terrain, name, ##__VA_ARGS__)

// get_<name> and set_<name> of a field the manager reads as it is.
#define TERRAIN_FIELD(name, field, type)                    \
    type Terrain_get_##name(ScriptingObjectPtr self)        \
    {                                                       \
        TERRAIN_BINDING("get_" #name, type());              \
        return terrain->field;                              \
    }                                                       \
    void Terrain_set_##name(ScriptingObjectPtr self, type value) \
    {                                                       \
        TERRAIN_BINDING("set_" #name);                      \
        terrain->field = value;                             \
    }
// Booleans cross to managed code as one byte. The setter folds any nonzero byte to true and the
// getter gives exactly 0 or 1, so a 2 passed in reads back as 1.
#define TERRAIN_FLAG(name, field)                           \
    uint8_t Terrain_get_##name(ScriptingObjectPtr self)     \
    {                                                       \
        TERRAIN_BINDING("get_" #name, 0);                   \
        return terrain->field ? 1 : 0;                      \
    }                                                       \
    void Terrain_set_##name(ScriptingObjectPtr self, uint8_t value) \
    {                                                       \
        TERRAIN_BINDING("set_" #name);                      \
        terrain->field = value != 0;                        \
    }

// Each line defines a getter and a setter, which also need their rows in kTerrainCalls:
// treeDistance makes Terrain_get_treeDistance and Terrain_set_treeDistance. The first name is the
// managed one and may differ from the member, as with basemapDistance and m_SplatMapDistance. The
// setters store the value with no range check and tell nobody, so a setting that needs work on a
// change must call a terrain setter instead, as detailObjectDensity does.
TERRAIN_FIELD(treeDistance, m_TreeDistance, float)
TERRAIN_FIELD(treeBillboardDistance, m_TreeBillboardDistance, float)
TERRAIN_FIELD(treeCrossFadeLength, m_TreeCrossFadeLength, float)
TERRAIN_FIELD(treeMaximumFullLODCount, m_TreeMaximumFullLODCount, int)
TERRAIN_FIELD(detailObjectDistance, m_DetailObjectDistance, float)
TERRAIN_FIELD(heightmapPixelError, m_HeightmapPixelError, float)
TERRAIN_FIELD(heightmapMaximumLOD, m_HeightmapMaximumLOD, int)
TERRAIN_FIELD(basemapDistance, m_SplatMapDistance, float)
TERRAIN_FIELD(reflectionProbeUsage, m_ReflectionProbeUsage, int)
TERRAIN_FIELD(editorRenderFlags, m_EditorRenderFlags, int)
TERRAIN_FLAG(castShadows, m_CastShadows)
TERRAIN_FLAG(drawHeightmap, m_DrawHeightmap)
TERRAIN_FLAG(drawTreesAndFoliage, m_DrawTreesAndFoliage)
TERRAIN_FLAG(collectDetailPatches, m_CollectDetailPatches)

ScriptingObjectPtr Terrain_get_terrainData(ScriptingObjectPtr self)
{
    TERRAIN_BINDING("get_terrainData", nullptr);
    return Scripting::ScriptingWrapperFor(terrain->GetTerrainData());
}

void Terrain_set_terrainData(ScriptingObjectPtr self, ScriptingObjectPtr data)
{
    TERRAIN_BINDING("set_terrainData");
    terrain->SetTerrainData(PPtr<TerrainData>(Scripting::NativeOf<TerrainData>(data)));
}

// The getter reads the member directly, but the setter goes through the terrain. That is why the
// pair is written out: TERRAIN_FIELD would assign the member and bypass SetDetailObjectDensity.
float Terrain_get_detailObjectDensity(ScriptingObjectPtr self)
{
    TERRAIN_BINDING("get_detailObjectDensity", 0.0f);
    return terrain->m_DetailObjectDensity;
}

void Terrain_set_detailObjectDensity(ScriptingObjectPtr self, float density)
{
    TERRAIN_BINDING("set_detailObjectDensity");
    terrain->SetDetailObjectDensity(density);
}

// A stored 65535 means no lightmap.
int LightmapIndexToManaged(uint16_t index)
{
    // The parameter is 16 bits wide, so callers must cut their half out of the packed value first.
    // 0 to 65534 pass unchanged.
    return index == 0xFFFF ? -1 : int(index);
}

int Terrain_get_lightmapIndex(ScriptingObjectPtr self)
{
    TERRAIN_BINDING("get_lightmapIndex", 0);
    // Both indices come packed in one value: the low 16 bits hold this one, the high 16 bits the
    // realtime one. With 0xFFFF0003 this getter gives 3 and the realtime getter gives -1.
    return LightmapIndexToManaged(uint16_t(terrain->GetLightmapIndices() & 0xFFFFu));
}

void Terrain_set_lightmapIndex(ScriptingObjectPtr self, int index)
{
    TERRAIN_BINDING("set_lightmapIndex");
    // The second argument picks the lightmap: 0 is the ordinary one, 1 the realtime one, here and
    // in the scale and offset calls below. The index is handed on just as the script gave it, -1
    // included.
    terrain->SetLightmapIndex(index, 0);
}

int Terrain_get_realtimeLightmapIndex(ScriptingObjectPtr self)
{
    TERRAIN_BINDING("get_realtimeLightmapIndex", 0);
    return LightmapIndexToManaged(uint16_t(terrain->GetLightmapIndices() >> 16));
}

void Terrain_set_realtimeLightmapIndex(ScriptingObjectPtr self, int index)
{
    TERRAIN_BINDING("set_realtimeLightmapIndex");
    terrain->SetLightmapIndex(index, 1);
}

// Vectors and colours travel through a pointer to the caller's struct, so the getter is void. The
// native type must keep the field order and sizes of the managed struct, as nothing converts
// between them.
void Terrain_INTERNAL_get_lightmapScaleOffset(ScriptingObjectPtr self, Vector4f* value)
{
    TERRAIN_BINDING("INTERNAL_get_lightmapScaleOffset");
    *value = terrain->GetLightmapScaleOffset(0);
}

void Terrain_INTERNAL_set_lightmapScaleOffset(ScriptingObjectPtr self, const Vector4f* value)
{
    TERRAIN_BINDING("INTERNAL_set_lightmapScaleOffset");
    terrain->SetLightmapScaleOffset(*value, 0);
}

void Terrain_INTERNAL_get_realtimeLightmapScaleOffset(ScriptingObjectPtr self, Vector4f* value)
{
    TERRAIN_BINDING("INTERNAL_get_realtimeLightmapScaleOffset");
    *value = terrain->GetLightmapScaleOffset(1);
}

void Terrain_INTERNAL_set_realtimeLightmapScaleOffset(ScriptingObjectPtr self, const Vector4f* value)
{
    TERRAIN_BINDING("INTERNAL_set_realtimeLightmapScaleOffset");
    terrain->SetLightmapScaleOffset(*value, 1);
}

int Terrain_get_materialType(ScriptingObjectPtr self)
{
    TERRAIN_BINDING("get_materialType", 0);
    return terrain->GetMaterialType();
}

void Terrain_set_materialType(ScriptingObjectPtr self, int type)
{
    TERRAIN_BINDING("set_materialType");
    // The type crosses as a plain int and is not checked here, so any value reaches
    // SetMaterialType as it is.
    terrain->SetMaterialType(type);
}

ScriptingObjectPtr Terrain_get_materialTemplate(ScriptingObjectPtr self)
{
    TERRAIN_BINDING("get_materialTemplate", nullptr);
    return Scripting::ScriptingWrapperFor(static_cast<Tolva::Material*>(terrain->GetMaterialTemplate()));
}

void Terrain_set_materialTemplate(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    TERRAIN_BINDING("set_materialTemplate");
    terrain->SetMaterialTemplate(PPtr<Tolva::Material>(Scripting::NativeOf<Tolva::Material>(material)));
}

void Terrain_INTERNAL_get_legacySpecular(ScriptingObjectPtr self, ColorRGBAf* value)
{
    TERRAIN_BINDING("INTERNAL_get_legacySpecular");
    // The colour is held as four bytes and returns in steps of 1/255: a channel byte of 51 reads
    // as 0.2, and 255 as 1.
    const ColorRGBA32 c = terrain->GetLegacySpecular();
    *value = ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

void Terrain_INTERNAL_set_legacySpecular(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    TERRAIN_BINDING("INTERNAL_set_legacySpecular");
    // Each channel, alpha too, is reduced to a byte, so the colour a script reads back can differ
    // slightly from the one it set.
    terrain->SetLegacySpecular(ColorRGBA32(uint8_t(NormalizedToByte(value->r)), uint8_t(NormalizedToByte(value->g)),
                                           uint8_t(NormalizedToByte(value->b)), uint8_t(NormalizedToByte(value->a))));
}

float Terrain_get_legacyShininess(ScriptingObjectPtr self)
{
    TERRAIN_BINDING("get_legacyShininess", 0.0f);
    return terrain->GetLegacyShininess();
}

void Terrain_set_legacyShininess(ScriptingObjectPtr self, float shininess)
{
    TERRAIN_BINDING("set_legacyShininess");
    terrain->SetLegacyShininess(shininess);
}

// The list (a List<ReflectionProbeBlendInfo>) receives the probes that light the terrain's world
// bounds (its heightmap's box at its position), chosen by the terrain's probe usage.
void Terrain_GetClosestReflectionProbesInternal(ScriptingObjectPtr self, ScriptingObjectPtr result)
{
    TERRAIN_BINDING("GetClosestReflectionProbesInternal");
    // The list is filled in place, hence no return value. The usage is read from the plain field
    // at the time of the call, so a new reflectionProbeUsage counts for the very next query.
    FillScriptingReflectionProbeList(result, terrain->GetWorldBounds(), nullptr, terrain->m_ReflectionProbeUsage);
}

float Terrain_INTERNAL_CALL_SampleHeight(ScriptingObjectPtr self, const Vector3f* worldPosition)
{
    TERRAIN_BINDING("INTERNAL_CALL_SampleHeight", 0.0f);
    // The world position is passed on whole; the binding does not take the terrain's own position
    // off it first.
    return terrain->SampleHeight(*worldPosition);
}

void Terrain_ApplyDelayedHeightmapModification(ScriptingObjectPtr self)
{
    TERRAIN_BINDING("ApplyDelayedHeightmapModification");
    terrain->ApplyDelayedHeightmapModification();
}

void Terrain_INTERNAL_CALL_AddTreeInstance(ScriptingObjectPtr self, const TreeInstance* tree)
{
    TERRAIN_BINDING("INTERNAL_CALL_AddTreeInstance");
    // The instance is read straight from the managed struct's memory, so TreeInstance must have
    // the same layout on both sides. A field added on one side alone would break the match.
    terrain->AddTreeInstance(*tree);
}

void Terrain_INTERNAL_CALL_RemoveTrees(ScriptingObjectPtr self, const Vector2f* position, float radius, int prototypeIndex)
{
    TERRAIN_BINDING("INTERNAL_CALL_RemoveTrees");
    terrain->RemoveTrees(*position, radius, prototypeIndex);
}

void Terrain_SetNeighbors(ScriptingObjectPtr self, ScriptingObjectPtr left, ScriptingObjectPtr top, ScriptingObjectPtr right, ScriptingObjectPtr bottom)
{
    TERRAIN_BINDING("SetNeighbors");
    // All four arguments have the same type, so a swapped pair would still compile and make the
    // wrong terrains neighbours. The order is left, top, right, bottom, in the binding and in the
    // call.
    terrain->SetNeighbors(Scripting::NativeOf<Terrain>(left), Scripting::NativeOf<Terrain>(top), Scripting::NativeOf<Terrain>(right),
                          Scripting::NativeOf<Terrain>(bottom));
}

void Terrain_INTERNAL_CALL_GetPosition(ScriptingObjectPtr self, Vector3f* position)
{
    TERRAIN_BINDING("INTERNAL_CALL_GetPosition");
    *position = terrain->GetPosition();
}

void Terrain_Flush(ScriptingObjectPtr self)
{
    TERRAIN_BINDING("Flush");
    terrain->Flush();
}

ScriptingObjectPtr Terrain_get_activeTerrain()
{
    // A static property has no self to resolve, so the thread check stands alone here in place of
    // TERRAIN_BINDING.
    SCRIPTINGAPI_THREAD_CHECK("get_activeTerrain", nullptr);
    ITerrainManager* manager = GetITerrainManager();
    return manager != nullptr ? Scripting::ScriptingWrapperFor(manager->GetActiveTerrain()) : nullptr;
}

// The outcomes differ: null if the Terrain class can't be found, an empty array if there is no
// manager or no active terrain, otherwise one wrapper per terrain in the manager's order.
ScriptingArrayPtr Terrain_get_activeTerrains()
{
    SCRIPTINGAPI_THREAD_CHECK("get_activeTerrains", nullptr);
    ScriptingClassPtr klass = GetRequiredScriptingClass("TolvaEngine.dll", "TolvaEngine", "Terrain");
    if (klass == nullptr)
        return nullptr;
    std::vector<ScriptingObjectPtr> wrappers;
    if (ITerrainManager* manager = GetITerrainManager())
        for (Terrain* terrain : manager->GetActiveTerrains())
            wrappers.push_back(Scripting::ScriptingWrapperFor(terrain));
    return Scripting::CreateScriptingArrayFromPointers(wrappers.data(), wrappers.size(), klass);
}

ScriptingObjectPtr Terrain_CreateTerrainGameObject(ScriptingObjectPtr data)
{
    SCRIPTINGAPI_THREAD_CHECK("CreateTerrainGameObject", nullptr);
    ITerrainManager* manager = GetITerrainManager();
    // The manager builds the object, so without one nothing is created and the script gets null.
    if (manager == nullptr)
        return nullptr;
    return Scripting::ScriptingWrapperFor(manager->CreateTerrainGameObject(Scripting::NativeOf<TerrainData>(data)));
}

// The tree component has no data object in the player.
ScriptingObjectPtr Tree_get_data(ScriptingObjectPtr self)
{
    SELF_BINDING(Tree, tree, "get_data", nullptr);
    return nullptr;
}

// The value is taken and dropped, hence the unnamed parameter. The function still has to exist for
// its row in kTerrainCalls, and a get_data after it still gives null.
void Tree_set_data(ScriptingObjectPtr self, ScriptingObjectPtr)
{
    SELF_BINDING(Tree, tree, "set_data");
}

uint8_t Tree_get_hasSpeedTreeWind(ScriptingObjectPtr self)
{
    SELF_BINDING(Tree, tree, "get_hasSpeedTreeWind", 0);
    return tree->HasSpeedTreeWind() ? 1 : 0;
}

// Makes the two table rows of a property from its name: castShadows pairs
// TolvaEngine.Terrain::get_castShadows with Terrain_get_castShadows, and likewise for set. It
// serves macro-made and handwritten pairs alike, but both functions must exist under these names.
// Calls with an INTERNAL_ prefix or without a setter need rows of their own. The second row ends
// without a comma because the place of use writes it.
#define TERRAIN_FIELD_CALLS(name)                                                           \
    {"TolvaEngine.Terrain::get_" #name, SCRIPTING_ICALL(Terrain_get_##name)},               \
    {"TolvaEngine.Terrain::set_" #name, SCRIPTING_ICALL(Terrain_set_##name)}

// Ties each managed method name to its native function. The key is a string of namespace, class,
// two colons and method, so the compiler can't catch a misspelt one. A new binding needs its row
// here as well as its body above.
const ScriptingInternalCallRegistrar kTerrainCalls[] = {
    TERRAIN_FIELD_CALLS(editorRenderFlags),
    TERRAIN_FIELD_CALLS(terrainData),
    TERRAIN_FIELD_CALLS(treeDistance),
    TERRAIN_FIELD_CALLS(treeBillboardDistance),
    TERRAIN_FIELD_CALLS(treeCrossFadeLength),
    TERRAIN_FIELD_CALLS(treeMaximumFullLODCount),
    TERRAIN_FIELD_CALLS(detailObjectDistance),
    TERRAIN_FIELD_CALLS(detailObjectDensity),
    TERRAIN_FIELD_CALLS(collectDetailPatches),
    TERRAIN_FIELD_CALLS(heightmapPixelError),
    TERRAIN_FIELD_CALLS(heightmapMaximumLOD),
    TERRAIN_FIELD_CALLS(basemapDistance),
    TERRAIN_FIELD_CALLS(lightmapIndex),
    TERRAIN_FIELD_CALLS(realtimeLightmapIndex),
    {"TolvaEngine.Terrain::INTERNAL_get_lightmapScaleOffset", SCRIPTING_ICALL(Terrain_INTERNAL_get_lightmapScaleOffset)},
    {"TolvaEngine.Terrain::INTERNAL_set_lightmapScaleOffset", SCRIPTING_ICALL(Terrain_INTERNAL_set_lightmapScaleOffset)},
    {"TolvaEngine.Terrain::INTERNAL_get_realtimeLightmapScaleOffset", SCRIPTING_ICALL(Terrain_INTERNAL_get_realtimeLightmapScaleOffset)},
    {"TolvaEngine.Terrain::INTERNAL_set_realtimeLightmapScaleOffset", SCRIPTING_ICALL(Terrain_INTERNAL_set_realtimeLightmapScaleOffset)},
    TERRAIN_FIELD_CALLS(castShadows),
    TERRAIN_FIELD_CALLS(reflectionProbeUsage),
    {"TolvaEngine.Terrain::GetClosestReflectionProbesInternal", SCRIPTING_ICALL(Terrain_GetClosestReflectionProbesInternal)},
    TERRAIN_FIELD_CALLS(materialType),
    TERRAIN_FIELD_CALLS(materialTemplate),
    {"TolvaEngine.Terrain::INTERNAL_get_legacySpecular", SCRIPTING_ICALL(Terrain_INTERNAL_get_legacySpecular)},
    {"TolvaEngine.Terrain::INTERNAL_set_legacySpecular", SCRIPTING_ICALL(Terrain_INTERNAL_set_legacySpecular)},
    TERRAIN_FIELD_CALLS(legacyShininess),
    TERRAIN_FIELD_CALLS(drawHeightmap),
    TERRAIN_FIELD_CALLS(drawTreesAndFoliage),
    {"TolvaEngine.Terrain::INTERNAL_CALL_SampleHeight", SCRIPTING_ICALL(Terrain_INTERNAL_CALL_SampleHeight)},
    {"TolvaEngine.Terrain::ApplyDelayedHeightmapModification", SCRIPTING_ICALL(Terrain_ApplyDelayedHeightmapModification)},
    {"TolvaEngine.Terrain::INTERNAL_CALL_AddTreeInstance", SCRIPTING_ICALL(Terrain_INTERNAL_CALL_AddTreeInstance)},
    {"TolvaEngine.Terrain::SetNeighbors", SCRIPTING_ICALL(Terrain_SetNeighbors)},
    {"TolvaEngine.Terrain::INTERNAL_CALL_GetPosition", SCRIPTING_ICALL(Terrain_INTERNAL_CALL_GetPosition)},
    {"TolvaEngine.Terrain::Flush", SCRIPTING_ICALL(Terrain_Flush)},
    {"TolvaEngine.Terrain::INTERNAL_CALL_RemoveTrees", SCRIPTING_ICALL(Terrain_INTERNAL_CALL_RemoveTrees)},
    {"TolvaEngine.Terrain::get_activeTerrain", SCRIPTING_ICALL(Terrain_get_activeTerrain)},
    {"TolvaEngine.Terrain::get_activeTerrains", SCRIPTING_ICALL(Terrain_get_activeTerrains)},
    {"TolvaEngine.Terrain::CreateTerrainGameObject", SCRIPTING_ICALL(Terrain_CreateTerrainGameObject)},
    {"TolvaEngine.Tree::get_data", SCRIPTING_ICALL(Tree_get_data)},
    {"TolvaEngine.Tree::set_data", SCRIPTING_ICALL(Tree_set_data)},
    {"TolvaEngine.Tree::get_hasSpeedTreeWind", SCRIPTING_ICALL(Tree_get_hasSpeedTreeWind)},
};
}
