// The internal calls of the managed TerrainData that reach its detail objects: the grid's
// resolution, the counts of one prototype as int[height, width] (element [j, i] is cell
// (xBase + i, yBase + j)), the prototypes as managed DetailPrototype objects, and the waving-grass
// settings. Main thread only.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainScriptingClasses.h"

#include <vector>

namespace
{
// Connects the managed TerrainData to the detail database of its native object. Every function
// bound here starts with this macro, so all of them share the lookup of self and give back the
// macro's last argument when it fails. Simple settings pass straight through, cell counts are
// copied between int arrays and the database, and prototypes are converted field by field through
// offsets looked up by name. The prototype getter and setter share one enum and one name table,
// which have to stay in step.
#define TERRAINDATA_BINDING(name, ...) SELF_BINDING(TerrainData, data, name, ##__VA_ARGS__)

float TerrainData_get_wavingGrassStrength(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_wavingGrassStrength", 0.0f);
    return data->GetDetailDatabase().GetWavingGrassStrength();
}

// The value goes to the database as given, with no range applied here. The setters for amount and
// speed do the same.
void TerrainData_set_wavingGrassStrength(ScriptingObjectPtr self, float value)
{
    TERRAINDATA_BINDING("set_wavingGrassStrength");
    data->GetDetailDatabase().SetWavingGrassStrength(value);
}

float TerrainData_get_wavingGrassAmount(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_wavingGrassAmount", 0.0f);
    return data->GetDetailDatabase().GetWavingGrassAmount();
}

void TerrainData_set_wavingGrassAmount(ScriptingObjectPtr self, float value)
{
    TERRAINDATA_BINDING("set_wavingGrassAmount");
    data->GetDetailDatabase().SetWavingGrassAmount(value);
}

float TerrainData_get_wavingGrassSpeed(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_wavingGrassSpeed", 0.0f);
    return data->GetDetailDatabase().GetWavingGrassSpeed();
}

void TerrainData_set_wavingGrassSpeed(ScriptingObjectPtr self, float value)
{
    TERRAINDATA_BINDING("set_wavingGrassSpeed");
    data->GetDetailDatabase().SetWavingGrassSpeed(value);
}

// The colour is returned through the pointer. If the binding returns early, *tint is not written.
void TerrainData_INTERNAL_get_wavingGrassTint(ScriptingObjectPtr self, ColorRGBAf* tint)
{
    TERRAINDATA_BINDING("INTERNAL_get_wavingGrassTint");
    *tint = data->GetDetailDatabase().GetWavingGrassTint();
}

void TerrainData_INTERNAL_set_wavingGrassTint(ScriptingObjectPtr self, const ColorRGBAf* tint)
{
    TERRAINDATA_BINDING("INTERNAL_set_wavingGrassTint");
    data->GetDetailDatabase().SetWavingGrassTint(*tint);
}

// The detail grid is square, so width, height and resolution all return the same number.
int TerrainData_get_detailWidth(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_detailWidth", 0);
    return data->GetDetailDatabase().GetResolution();
}

int TerrainData_get_detailHeight(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_detailHeight", 0);
    return data->GetDetailDatabase().GetResolution();
}

int TerrainData_get_detailResolution(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_detailResolution", 0);
    return data->GetDetailDatabase().GetResolution();
}

int TerrainData_get_detailResolutionPerPatch(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_detailResolutionPerPatch", 0);
    return data->GetDetailDatabase().GetPatchSamples();
}

// Sets both sizes of the grid in one call, so the database never sees a new resolution paired with
// an old patch size.
void TerrainData_SetDetailResolution(ScriptingObjectPtr self, int detailResolution, int resolutionPerPatch)
{
    TERRAINDATA_BINDING("SetDetailResolution");
    // Refused before the database is touched, so the present grid stays as it is. Only the patch
    // size is tested here; detailResolution is passed on as given.
    if (resolutionPerPatch <= 0)
    {
        Scripting::RaiseArgumentException("The detail resolution per patch must be positive, not %d.", resolutionPerPatch);
        return;
    }
    data->GetDetailDatabase().SetDetailResolution(detailResolution, resolutionPerPatch);
}

void TerrainData_ResetDirtyDetails(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("ResetDirtyDetails");
    data->GetDetailDatabase().ResetDirtyDetails();
}

// Asks the database twice. The first call, with a null destination, only returns how many layers
// there are; the second fills an array of exactly that size. Both must get the same rectangle, or
// the second could write a different number of values than there is room for.
ScriptingArrayPtr TerrainData_GetSupportedLayers(ScriptingObjectPtr self, int xBase, int yBase, int totalWidth, int totalHeight)
{
    TERRAINDATA_BINDING("GetSupportedLayers", nullptr);
    DetailDatabase& details = data->GetDetailDatabase();
    const int count = details.GetSupportedLayers(xBase, yBase, totalWidth, totalHeight, nullptr);
    ScriptingArrayPtr array = scripting_array_new(mono_get_int32_class(), sizeof(int), size_t(count));
    // With no layers the array is returned empty, and the address of its missing element 0 is not
    // taken.
    if (count > 0)
        details.GetSupportedLayers(xBase, yBase, totalWidth, totalHeight, static_cast<int*>(scripting_array_element_ptr(array, 0, sizeof(int))));
    return array;
}

// Returns the counts of one layer for a block of cells as a new array. Only the size of the block
// is tested here; its position and the layer index are passed on to GetLayers.
ScriptingArrayPtr TerrainData_GetDetailLayer(ScriptingObjectPtr self, int xBase, int yBase, int width, int height, int layer)
{
    TERRAINDATA_BINDING("GetDetailLayer", nullptr);
    // No larger than the grid, so that a script cannot ask for an array of any size.
    const int resolution = data->GetDetailDatabase().GetResolution();
    // Each side is compared by itself, so at a resolution of 512 the largest array is 512 x 512 =
    // 262144 ints. The limits also rule out negative sizes before the size_t casts below.
    if (width < 0 || height < 0 || width > resolution || height > resolution)
    {
        Scripting::RaiseArgumentException("Invalid argument for GetDetailLayer: a size of %d x %d of a %d detail resolution", width, height, resolution);
        return nullptr;
    }
    // Height comes first, as the rows are stored one after another: with width 4, element [2, 1]
    // is int 2 * 4 + 1 = 9.
    ScriptingArrayPtr array = scripting_array_new_2d(mono_get_int32_class(), sizeof(int), size_t(height), size_t(width));
    const size_t count = size_t(width) * size_t(height);
    // An empty block skips the database altogether. Otherwise count tells GetLayers how many ints
    // the destination holds.
    if (count != 0)
        data->GetDetailDatabase().GetLayers(xBase, yBase, width, height, layer, static_cast<int*>(scripting_array_element_ptr(array, 0, sizeof(int))), count);
    return array;
}

void TerrainData_Internal_SetDetailLayer(ScriptingObjectPtr self, int xBase, int yBase, int totalWidth, int totalHeight, int detailIndex,
                                         ScriptingArrayPtr values)
{
    TERRAINDATA_BINDING("Internal_SetDetailLayer");
    const size_t count = scripting_array_length_safe(values);
    // The sign tests have to come first: cast to size_t, -1 x -1 would multiply to 1 and could
    // pass. A null array counts as 0 values and so passes only when one of the sides is 0. Surplus
    // values are accepted.
    if (totalWidth < 0 || totalHeight < 0 || count < size_t(totalWidth) * size_t(totalHeight))
    {
        Scripting::RaiseArgumentException("The detail layer array holds %zu values, fewer than the %d x %d to set.", count, totalWidth, totalHeight);
        return;
    }
    static const int kNoValue = 0;
    // Unlike GetDetailLayer, an empty block still goes on to the database. An empty or null array
    // has no element to point at, so source then points at kNoValue to stay a valid address, while
    // count remains 0 to say that there is nothing to read.
    const int* source = count != 0 ? static_cast<const int*>(scripting_array_element_ptr(values, 0, sizeof(int))) : &kNoValue;
    data->GetDetailDatabase().SetLayers(xBase, yBase, totalWidth, totalHeight, detailIndex, source, count);
}

void TerrainData_RemoveDetailPrototype(ScriptingObjectPtr self, int index)
{
    TERRAINDATA_BINDING("RemoveDetailPrototype");
    data->GetDetailDatabase().RemoveDetailPrototype(index);
}

// The managed DetailPrototype's fields, in this order.
enum DetailField
{
    // The enumerators index both kDetailFields and layout.offsets, starting at 0, so kHealthyColor
    // is 2 and stands for "m_HealthyColor". An entry added, removed or moved here needs the same
    // change in the name table.
    kPrototype, kPrototypeTexture, kHealthyColor, kDryColor, kMinWidth, kMaxWidth, kMinHeight, kMaxHeight, kNoiseSpread, kBendFactor,
    // kDetailFieldCount must stay last: with twelve fields before it, its value is 12, which sizes
    // the name table and is the number of names to look up.
    kRenderMode, kUsePrototypeMesh, kDetailFieldCount
};
// The fixed size catches only half of the mistakes: one name too many does not compile, but a
// missing one leaves a null pointer at the end of the table.
const char* const kDetailFields[kDetailFieldCount] = {"m_Prototype", "m_PrototypeTexture", "m_HealthyColor", "m_DryColor", "m_MinWidth",
                                                      "m_MaxWidth", "m_MinHeight", "m_MaxHeight", "m_NoiseSpread", "m_BendFactor",
                                                      "m_RenderMode", "m_UsePrototypeMesh"};

// Makes new managed copies on each call. A script that edits one has to assign the array back
// through set_detailPrototypes for the change to reach the terrain.
ScriptingArrayPtr TerrainData_get_detailPrototypes(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_detailPrototypes", nullptr);
    ManagedRecordLayout layout;
    // Turns the field names into offsets once, before the loop, so that each prototype is written
    // without any further lookup. When it fails, nothing has been allocated yet and null is
    // returned.
    if (!GetManagedRecordLayout("DetailPrototype", kDetailFields, kDetailFieldCount, layout))
        return nullptr;
    const std::vector<DetailPrototype>& prototypes = data->GetDetailDatabase().GetDetailPrototypes();
    ScriptingArrayPtr array = scripting_array_new(layout.klass, sizeof(ScriptingObjectPtr), prototypes.size());
    for (size_t i = 0; i < prototypes.size(); ++i)
    {
        const DetailPrototype& p = prototypes[i];
        ScriptingObjectPtr object = scripting_object_new(layout.klass);
        // The two object fields are converted to their managed wrappers and stored as references;
        // the fields after them are plain values copied by their native type.
        WriteManagedReference(object, layout.offsets[kPrototype], Scripting::ScriptingWrapperFor(static_cast<Tolva::GameObject*>(p.prototype)));
        WriteManagedReference(object, layout.offsets[kPrototypeTexture], Scripting::ScriptingWrapperFor(static_cast<Texture2D*>(p.prototypeTexture)));
        WriteManagedField(object, layout.offsets[kHealthyColor], p.healthyColor);
        WriteManagedField(object, layout.offsets[kDryColor], p.dryColor);
        WriteManagedField(object, layout.offsets[kMinWidth], p.minWidth);
        WriteManagedField(object, layout.offsets[kMaxWidth], p.maxWidth);
        WriteManagedField(object, layout.offsets[kMinHeight], p.minHeight);
        WriteManagedField(object, layout.offsets[kMaxHeight], p.maxHeight);
        WriteManagedField(object, layout.offsets[kNoiseSpread], p.noiseSpread);
        WriteManagedField(object, layout.offsets[kBendFactor], p.bendFactor);
        WriteManagedField(object, layout.offsets[kRenderMode], p.renderMode);
        WriteManagedField(object, layout.offsets[kUsePrototypeMesh], p.usePrototypeMesh);
        // The write barrier tells Mono's collector about the new reference from the array. Without
        // it a generational collection could overlook the object, which at this point nothing else
        // in the managed heap refers to.
        mono_gc_wbarrier_generic_store(Scripting::GetScriptingArrayElementRef(array, i), reinterpret_cast<MonoObject*>(object));
    }
    return array;
}

// Setting null removes every prototype; a null element refuses the whole array.
void TerrainData_set_detailPrototypes(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    // Gathers all prototypes in a local vector and replaces the database's list only after the
    // last one has been read, so a failure part of the way through changes nothing.
    TERRAINDATA_BINDING("set_detailPrototypes");
    ManagedRecordLayout layout;
    if (!GetManagedRecordLayout("DetailPrototype", kDetailFields, kDetailFieldCount, layout))
        return;
    // A null array has length 0 here, so it takes the same path as an empty one: no loop, and an
    // empty vector at the end.
    std::vector<DetailPrototype> prototypes(scripting_array_length_safe(array));
    for (size_t i = 0; i < prototypes.size(); ++i)
    {
        ScriptingObjectPtr object = Scripting::GetScriptingArrayElement(array, i);
        if (object == nullptr)
        {
            Scripting::RaiseNullException("Element %d is null", int(i));
            return;
        }
        DetailPrototype& p = prototypes[i];
        // The field holds a managed object, so it is read as a reference, resolved to the native
        // GameObject and then kept as a PPtr. The texture below takes the same route.
        p.prototype = PPtr<Tolva::GameObject>(Scripting::NativeOf<Tolva::GameObject>(ReadManagedField<ScriptingObjectPtr>(object, layout.offsets[kPrototype])));
        p.prototypeTexture = PPtr<Texture2D>(Scripting::NativeOf<Texture2D>(ReadManagedField<ScriptingObjectPtr>(object, layout.offsets[kPrototypeTexture])));
        p.healthyColor = ReadManagedField<ColorRGBAf>(object, layout.offsets[kHealthyColor]);
        p.dryColor = ReadManagedField<ColorRGBAf>(object, layout.offsets[kDryColor]);
        p.minWidth = ReadManagedField<float>(object, layout.offsets[kMinWidth]);
        p.maxWidth = ReadManagedField<float>(object, layout.offsets[kMaxWidth]);
        p.minHeight = ReadManagedField<float>(object, layout.offsets[kMinHeight]);
        p.maxHeight = ReadManagedField<float>(object, layout.offsets[kMaxHeight]);
        p.noiseSpread = ReadManagedField<float>(object, layout.offsets[kNoiseSpread]);
        p.bendFactor = ReadManagedField<float>(object, layout.offsets[kBendFactor]);
        p.renderMode = ReadManagedField<int>(object, layout.offsets[kRenderMode]);
        // Read as an int, like renderMode, and not as a bool. The managed field therefore has to
        // be four bytes wide, or the read would take in bytes of its neighbour.
        p.usePrototypeMesh = ReadManagedField<int>(object, layout.offsets[kUsePrototypeMesh]);
    }
    // Reached only when every element was present, and the single place in this function that
    // changes the terrain.
    data->GetDetailDatabase().SetDetailPrototypes(prototypes);
}

// A function above can be called from script only through its row here. The text must match the
// managed class and method name exactly, since the compiler checks neither the spelling nor the
// parameters.
const ScriptingInternalCallRegistrar kTerrainDataDetailCalls[] = {
    {"TolvaEngine.TerrainData::get_wavingGrassStrength", SCRIPTING_ICALL(TerrainData_get_wavingGrassStrength)},
    {"TolvaEngine.TerrainData::set_wavingGrassStrength", SCRIPTING_ICALL(TerrainData_set_wavingGrassStrength)},
    {"TolvaEngine.TerrainData::get_wavingGrassAmount", SCRIPTING_ICALL(TerrainData_get_wavingGrassAmount)},
    {"TolvaEngine.TerrainData::set_wavingGrassAmount", SCRIPTING_ICALL(TerrainData_set_wavingGrassAmount)},
    {"TolvaEngine.TerrainData::get_wavingGrassSpeed", SCRIPTING_ICALL(TerrainData_get_wavingGrassSpeed)},
    {"TolvaEngine.TerrainData::set_wavingGrassSpeed", SCRIPTING_ICALL(TerrainData_set_wavingGrassSpeed)},
    {"TolvaEngine.TerrainData::INTERNAL_get_wavingGrassTint", SCRIPTING_ICALL(TerrainData_INTERNAL_get_wavingGrassTint)},
    {"TolvaEngine.TerrainData::INTERNAL_set_wavingGrassTint", SCRIPTING_ICALL(TerrainData_INTERNAL_set_wavingGrassTint)},
    {"TolvaEngine.TerrainData::get_detailWidth", SCRIPTING_ICALL(TerrainData_get_detailWidth)},
    {"TolvaEngine.TerrainData::get_detailHeight", SCRIPTING_ICALL(TerrainData_get_detailHeight)},
    {"TolvaEngine.TerrainData::get_detailResolution", SCRIPTING_ICALL(TerrainData_get_detailResolution)},
    {"TolvaEngine.TerrainData::get_detailResolutionPerPatch", SCRIPTING_ICALL(TerrainData_get_detailResolutionPerPatch)},
    {"TolvaEngine.TerrainData::SetDetailResolution", SCRIPTING_ICALL(TerrainData_SetDetailResolution)},
    {"TolvaEngine.TerrainData::ResetDirtyDetails", SCRIPTING_ICALL(TerrainData_ResetDirtyDetails)},
    {"TolvaEngine.TerrainData::get_detailPrototypes", SCRIPTING_ICALL(TerrainData_get_detailPrototypes)},
    {"TolvaEngine.TerrainData::set_detailPrototypes", SCRIPTING_ICALL(TerrainData_set_detailPrototypes)},
    {"TolvaEngine.TerrainData::GetSupportedLayers", SCRIPTING_ICALL(TerrainData_GetSupportedLayers)},
    {"TolvaEngine.TerrainData::GetDetailLayer", SCRIPTING_ICALL(TerrainData_GetDetailLayer)},
    {"TolvaEngine.TerrainData::Internal_SetDetailLayer", SCRIPTING_ICALL(TerrainData_Internal_SetDetailLayer)},
    {"TolvaEngine.TerrainData::RemoveDetailPrototype", SCRIPTING_ICALL(TerrainData_RemoveDetailPrototype)},
};
}
