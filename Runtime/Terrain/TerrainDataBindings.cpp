// The internal calls of the managed TerrainData that make it and reach its heights and texture
// layers. Main thread only. Heights travel as float[height, width] (element [j, i] is sample
// (xBase + i, yBase + j), a fraction of the full height), alphamap weights as
// float[height, width, layers]. Every rectangle and array is checked against the data before a
// value is read or written.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainScriptingClasses.h"

#include <cstdint>
#include <vector>

namespace
{
// Carries managed calls to the native heightmap, splat database, user list and tree database of
// one TerrainData. Entries that open with this macro get the local `data` their bodies work on;
// its optional last argument is the value to return when there is none, and `##__VA_ARGS__` drops
// the comma in void functions, which pass nothing. Block transfers check their rectangle first,
// then hand the native side a pointer straight into the managed array, so no intermediate buffer
// is made. The table at the end pairs each function with its managed name.
#define TERRAINDATA_BINDING(name, ...) SELF_BINDING(TerrainData, data, name, ##__VA_ARGS__)

// Shared by the read and the write path. It is passed as the argument of a "%s" format and not as
// the format itself.
const char* const kHeightsOutOfBounds = "Trying to access out-of-bounds terrain height information.";

// Whether base and size stay inside 0..limit along one axis, sizes not negative.
bool SpanInside(int base, int size, int limit)
{
    // The sum is taken in 64 bits because two large ints would overflow: base 2147483647 with size
    // 1 gives 2147483648 and is refused, where a 32-bit sum could turn negative and pass. The end
    // is exclusive, so with limit 513 base 510 takes size 3 but not 4, and an empty span may start
    // at the limit itself.
    return base >= 0 && size >= 0 && int64_t(base) + int64_t(size) <= int64_t(limit);
}

// The number of values of a script array, 0 for null.
size_t ValueCount(ScriptingArrayPtr array)
{
    // Callers compare this with the product of all dimensions. Since null counts as 0, a null
    // array is refused for any block that is not empty without a null test of its own.
    return scripting_array_length_safe(array);
}

// Builds the native half of a managed object that has none yet. That is why it makes only the
// thread check and does not use TERRAINDATA_BINDING, which needs an existing native object behind
// self.
void TerrainData_Internal_Create(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_Create");
    // The class ID asked for is TerrainData's own, which is what makes the downcast from Object
    // valid.
    TerrainData* data = static_cast<TerrainData*>(Object::Produce(TerrainData::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    data->Reset();
    // Comes after Reset so that this resolution is the one that stays, and before AwakeFromLoad so
    // that waking already sees it.
    data->GetHeightmap().SetResolution(0);
    // Ties self to data. The other calls start from self and find the native object through this
    // link, so none of them can work on the object before this line has run.
    Scripting::ConnectScriptingWrapperToObject(self, data);
    data->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// The managed user is turned into its native GameObject, and that pointer is what is looked up.
// AddUser and RemoveUser convert in the same way, so the three agree on which object is meant.
bool TerrainData_HasUser(ScriptingObjectPtr self, ScriptingObjectPtr user)
{
    TERRAINDATA_BINDING("HasUser", false);
    return data->HasUser(Scripting::NativeOf<Tolva::GameObject>(user));
}

void TerrainData_AddUser(ScriptingObjectPtr self, ScriptingObjectPtr user)
{
    TERRAINDATA_BINDING("AddUser");
    data->AddUser(Scripting::NativeOf<Tolva::GameObject>(user));
}

void TerrainData_RemoveUser(ScriptingObjectPtr self, ScriptingObjectPtr user)
{
    TERRAINDATA_BINDING("RemoveUser");
    data->RemoveUser(Scripting::NativeOf<Tolva::GameObject>(user));
}

// Counted in samples. GetHeights and SetHeights use the same value as the limit of their x spans,
// so xBase + width may be equal to it but not above it.
int TerrainData_get_heightmapWidth(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_heightmapWidth", 0);
    return data->GetHeightmap().GetWidth();
}

int TerrainData_get_heightmapHeight(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_heightmapHeight", 0);
    return data->GetHeightmap().GetHeight();
}

int TerrainData_get_heightmapResolution(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_heightmapResolution", 0);
    return data->GetHeightmap().GetResolution();
}

// The value is handed on as given and the heightmap decides what to make of it. A caller that
// depends on the resulting size should read it back through get_heightmapResolution.
void TerrainData_set_heightmapResolution(ScriptingObjectPtr self, int resolution)
{
    TERRAINDATA_BINDING("set_heightmapResolution");
    data->GetHeightmap().SetResolution(resolution);
}

// The vector is returned through a pointer and not by value. It is written only once the binding
// has found the native object; on an early return *scale keeps what the caller put there.
void TerrainData_INTERNAL_get_heightmapScale(ScriptingObjectPtr self, Vector3f* scale)
{
    TERRAINDATA_BINDING("INTERNAL_get_heightmapScale");
    *scale = data->GetHeightmap().GetScale();
}

void TerrainData_INTERNAL_get_size(ScriptingObjectPtr self, Vector3f* size)
{
    TERRAINDATA_BINDING("INTERNAL_get_size");
    *size = data->GetHeightmap().GetSize();
}

// Reads the vector through the pointer, which therefore has to be valid for the length of the
// call.
void TerrainData_INTERNAL_set_size(ScriptingObjectPtr self, const Vector3f* size)
{
    TERRAINDATA_BINDING("INTERNAL_set_size");
    data->GetHeightmap().SetSize(*size);
}

float TerrainData_get_thickness(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_thickness", 0.0f);
    return data->GetHeightmap().GetThickness();
}

void TerrainData_set_thickness(ScriptingObjectPtr self, float thickness)
{
    TERRAINDATA_BINDING("set_thickness");
    data->GetHeightmap().SetThickness(thickness);
}

// Takes whole sample indices, while the interpolating calls below take float coordinates. Both
// leave the handling of their coordinates to the heightmap.
float TerrainData_GetHeight(ScriptingObjectPtr self, int x, int y)
{
    TERRAINDATA_BINDING("GetHeight", 0.0f);
    return data->GetHeightmap().GetHeight(x, y);
}

float TerrainData_GetInterpolatedHeight(ScriptingObjectPtr self, float x, float y)
{
    TERRAINDATA_BINDING("GetInterpolatedHeight", 0.0f);
    return data->GetHeightmap().GetInterpolatedHeight(x, y);
}

float TerrainData_GetSteepness(ScriptingObjectPtr self, float x, float y)
{
    TERRAINDATA_BINDING("GetSteepness", 0.0f);
    return data->GetHeightmap().GetSteepness(x, y);
}

void TerrainData_INTERNAL_CALL_GetInterpolatedNormal(ScriptingObjectPtr self, float x, float y, Vector3f* normal)
{
    TERRAINDATA_BINDING("INTERNAL_CALL_GetInterpolatedNormal");
    *normal = data->GetHeightmap().GetInterpolatedNormal(x, y);
}

// Heightmap::GetAdjustedSize is static, so the result depends on size alone and not on this
// terrain. The binding still runs first, so a self without a native object gives 0.
int TerrainData_GetAdjustedSize(ScriptingObjectPtr self, int size)
{
    TERRAINDATA_BINDING("GetAdjustedSize", 0);
    return Heightmap::GetAdjustedSize(size);
}

// Copies a block of samples into a new managed array. The checks run in a fixed order: thread,
// signs, self, then the span against the heightmap. The array is allocated only after all of them,
// so its size is bounded by the heightmap and not by the caller's numbers.
ScriptingArrayPtr TerrainData_GetHeights(ScriptingObjectPtr self, int xBase, int yBase, int width, int height)
{
    SCRIPTINGAPI_THREAD_CHECK("GetHeights", nullptr);
    // Needs no terrain, so it stands before self is resolved: a negative argument raises the
    // argument exception even when self has no native object.
    if (xBase < 0 || yBase < 0 || width < 0 || height < 0)
    {
        Scripting::RaiseArgumentException("%s", kHeightsOutOfBounds);
        return nullptr;
    }
    TerrainData* data = Scripting::SelfOf<TerrainData>(self);
    if (data == nullptr)
        return nullptr;
    const Heightmap& heightmap = data->GetHeightmap();
    if (!SpanInside(xBase, width, heightmap.GetWidth()) || !SpanInside(yBase, height, heightmap.GetHeight()))
    {
        Scripting::RaiseArgumentException("%s", kHeightsOutOfBounds);
        return nullptr;
    }
    // Height is the first dimension. Managed arrays are stored row by row, so element [j, i] is
    // float j * width + i: with width 3 and height 2, element [1, 0] is float 3. Swapping the two
    // sizes would scramble every block that is not square.
    ScriptingArrayPtr array = scripting_array_new_2d(mono_get_single_class(), sizeof(float), size_t(height), size_t(width));
    // An empty block returns an empty array, not null. Such an array has no element 0, so its
    // address must not be asked for.
    if (width > 0 && height > 0)
        heightmap.GetHeights(xBase, yBase, width, height, static_cast<float*>(scripting_array_element_ptr(array, 0, sizeof(float))));
    return array;
}

// The rectangle must lie in the heightmap and the array hold width × height values.
bool SetHeights(ScriptingObjectPtr self, const char* name, int xBase, int yBase, int width, int height, ScriptingArrayPtr heights, bool delay)
{
    // The name comes from the caller, so that the check reports the managed call that was made and
    // not this shared helper.
    SCRIPTINGAPI_THREAD_CHECK(name, false);
    TerrainData* data = Scripting::SelfOf<TerrainData>(self);
    if (data == nullptr)
        return false;
    Heightmap& heightmap = data->GetHeightmap();
    // Also proves that width and height are not negative. The size_t casts below rely on it, since
    // -1 would turn into a huge count.
    if (!SpanInside(xBase, width, heightmap.GetWidth()) || !SpanInside(yBase, height, heightmap.GetHeight()))
    {
        Scripting::RaiseArgumentException("%s", kHeightsOutOfBounds);
        return false;
    }
    const size_t count = ValueCount(heights);
    // Only too few values are refused: a 4 x 3 block needs 12, so 11 raise the exception while 20
    // pass. A null array has 0 values and passes only for an empty block.
    if (count < size_t(width) * size_t(height))
    {
        Scripting::RaiseArgumentException("The heights array holds %zu values, fewer than the %d x %d to set.", count, width, height);
        return false;
    }
    // Reports success although nothing is written, so Internal_SetHeights still recalculates the
    // trees. Leaving here also keeps a null or empty array, which is allowed for an empty block,
    // away from the element access below.
    if (width == 0 || height == 0)
        return true;
    // The heightmap's own result is passed up, and Internal_SetHeights acts on it. count tells the
    // heightmap how many values lie behind the pointer, which may be more than the block needs.
    return heightmap.SetHeights(xBase, yBase, width, height, static_cast<const float*>(scripting_array_element_ptr(heights, 0, sizeof(float))),
                                count, delay);
}

// Sets the heights without delay and then recalculates the tree positions, but only when
// SetHeights returned true. After a refused block the trees are left alone.
void TerrainData_Internal_SetHeights(ScriptingObjectPtr self, int xBase, int yBase, int width, int height, ScriptingArrayPtr heights)
{
    // A result of true means SetHeights has already resolved this self to a native object, so the
    // pointer is used here without another null test.
    if (SetHeights(self, "Internal_SetHeights", xBase, yBase, width, height, heights, false))
        Scripting::NativeOf<TerrainData>(self)->GetTreeDatabase().RecalculateTreePositions();
}

// Passes delay as true and drops the result. Unlike Internal_SetHeights it does not recalculate
// the tree positions, so a run of such calls does not pay for that each time.
void TerrainData_Internal_SetHeightsDelayLOD(ScriptingObjectPtr self, int xBase, int yBase, int width, int height, ScriptingArrayPtr heights)
{
    SetHeights(self, "Internal_SetHeightsDelayLOD", xBase, yBase, width, height, heights, true);
}

// This is the third dimension of the arrays that GetAlphamaps returns and Internal_SetAlphamaps
// expects.
int TerrainData_get_alphamapLayers(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_alphamapLayers", 0);
    return data->GetSplatDatabase().GetLayerCount();
}

// The alphamap is square, so one resolution is the limit of both axes.
bool AlphamapBlockInside(const SplatDatabase& splats, int x, int y, int width, int height)
{
    const int resolution = splats.GetAlphamapResolution();
    return SpanInside(x, width, resolution) && SpanInside(y, height, resolution);
}

// Follows the same order as GetHeights: signs before self is resolved, the block against the
// alphamap after it, and the allocation last.
ScriptingArrayPtr TerrainData_GetAlphamaps(ScriptingObjectPtr self, int x, int y, int width, int height)
{
    SCRIPTINGAPI_THREAD_CHECK("GetAlphamaps", nullptr);
    if (x < 0 || y < 0 || width < 0 || height < 0)
    {
        Scripting::RaiseArgumentException("Invalid argument for GetAlphaMaps");
        return nullptr;
    }
    TerrainData* data = Scripting::SelfOf<TerrainData>(self);
    if (data == nullptr)
        return nullptr;
    const SplatDatabase& splats = data->GetSplatDatabase();
    if (!AlphamapBlockInside(splats, x, y, width, height))
    {
        Scripting::RaiseArgumentException("Invalid argument for GetAlphaMaps");
        return nullptr;
    }
    const int layers = splats.GetLayerCount();
    // The layer is the innermost dimension, so the weights of one cell lie side by side. Element
    // [j, i, k] is float (j * width + i) * layers + k: with width 4 and 3 layers, [1, 2, 0] is
    // float (4 + 2) * 3 = 18.
    ScriptingArrayPtr array = scripting_array_new_3d(mono_get_single_class(), sizeof(float), size_t(height), size_t(width), size_t(layers));
    // Zero when either side is 0 or the terrain has no layers. The array is then returned empty
    // and the database is not asked for anything.
    const size_t count = size_t(width) * size_t(height) * size_t(layers);
    if (count != 0)
        splats.GetAlphamaps(x, y, width, height, static_cast<float*>(scripting_array_element_ptr(array, 0, sizeof(float))), count);
    return array;
}

void TerrainData_Internal_SetAlphamaps(ScriptingObjectPtr self, int x, int y, int width, int height, ScriptingArrayPtr weights)
{
    TERRAINDATA_BINDING("Internal_SetAlphamaps");
    SplatDatabase& splats = data->GetSplatDatabase();
    // Negative sizes count as 0 here, because casting them to size_t would give a huge product.
    // They are not let through by this: for -1 x 4 needed is 0, but the block test below still
    // refuses the negative width.
    const size_t count = ValueCount(weights), needed = size_t(width < 0 ? 0 : width) * size_t(height < 0 ? 0 : height) * size_t(splats.GetLayerCount());
    // Both conditions share one exception, which is why its message lists the block, the layers,
    // the resolution and the number of values. Surplus values are accepted.
    if (!AlphamapBlockInside(splats, x, y, width, height) || count < needed)
    {
        Scripting::RaiseArgumentException("Invalid argument for SetAlphamaps: the %d x %d block at (%d, %d) of %d layers does not fit the %d alphamap or the %zu values",
                                          width, height, x, y, splats.GetLayerCount(), splats.GetAlphamapResolution(), count);
        return;
    }
    // Tests needed and not count, because an empty block may come with a filled array. When needed
    // is not 0, the check above has proved that the array has an element 0 to point at.
    if (needed != 0)
        splats.SetAlphamaps(x, y, width, height, static_cast<const float*>(scripting_array_element_ptr(weights, 0, sizeof(float))), count);
}

int TerrainData_get_alphamapResolution(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_alphamapResolution", 0);
    return data->GetSplatDatabase().GetAlphamapResolution();
}

// Width and height both report the single alphamap resolution. Code that changes one of the three
// getters has to keep them equal.
int TerrainData_get_alphamapWidth(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_alphamapWidth", 0);
    return data->GetSplatDatabase().GetAlphamapResolution();
}

int TerrainData_get_alphamapHeight(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_alphamapHeight", 0);
    return data->GetSplatDatabase().GetAlphamapResolution();
}

void TerrainData_set_alphamapResolution(ScriptingObjectPtr self, int resolution)
{
    TERRAINDATA_BINDING("set_alphamapResolution");
    data->GetSplatDatabase().SetAlphamapResolution(resolution);
}

int TerrainData_get_baseMapResolution(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_baseMapResolution", 0);
    return data->GetSplatDatabase().GetBaseMapResolution();
}

void TerrainData_set_baseMapResolution(ScriptingObjectPtr self, int resolution)
{
    TERRAINDATA_BINDING("set_baseMapResolution");
    data->GetSplatDatabase().SetBaseMapResolution(resolution);
}

// The database decides whether there is anything to do; SetBasemapDirty is the call that sets or
// clears that state from script.
void TerrainData_RecalculateBasemapIfDirty(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("RecalculateBasemapIfDirty");
    data->GetSplatDatabase().RecalculateBasemapIfDirty();
}

// The managed bool arrives as a byte. Comparing it with 0 turns any other value, such as 2, into a
// proper C++ true.
void TerrainData_SetBasemapDirty(ScriptingObjectPtr self, uint8_t dirty)
{
    TERRAINDATA_BINDING("SetBasemapDirty");
    data->GetSplatDatabase().SetBasemapDirty(dirty != 0);
}

// Counts textures, not layers. It is the exclusive upper bound for the index of
// GetAlphamapTexture, so a count of 2 allows 0 and 1.
int TerrainData_get_alphamapTextureCount(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_alphamapTextureCount", 0);
    return data->GetSplatDatabase().GetAlphamapCount();
}

ScriptingObjectPtr TerrainData_GetAlphamapTexture(ScriptingObjectPtr self, int index)
{
    TERRAINDATA_BINDING("GetAlphamapTexture", nullptr);
    const SplatDatabase& splats = data->GetSplatDatabase();
    if (index < 0 || index >= splats.GetAlphamapCount())
    {
        Scripting::RaiseOutOfRangeException("index");
        return nullptr;
    }
    return Scripting::ScriptingWrapperFor(splats.GetAlphamapTexture(index));
}

// The managed SplatPrototype's fields, in this order.
const char* const kSplatFields[] = {"m_Texture", "m_NormalMap", "m_TileSize", "m_TileOffset", "m_SpecularMetallic", "m_Smoothness"};

// Builds a new managed object for every layer on each call. The objects are copies: changing one
// has no effect on the terrain until the array is passed to set_splatPrototypes.
ScriptingArrayPtr TerrainData_get_splatPrototypes(ScriptingObjectPtr self)
{
    TERRAINDATA_BINDING("get_splatPrototypes", nullptr);
    ManagedRecordLayout layout;
    // Looks the fields up by name and fills offsets in the order of kSplatFields, so offsets[2]
    // belongs to "m_TileSize". Inserting a name in the middle shifts the indices used in both the
    // getter and the setter.
    if (!GetManagedRecordLayout("SplatPrototype", kSplatFields, std::size(kSplatFields), layout))
        return nullptr;
    const std::vector<SplatPrototype>& splats = data->GetSplatDatabase().GetSplatPrototypes();
    ScriptingArrayPtr array = scripting_array_new(layout.klass, sizeof(ScriptingObjectPtr), splats.size());
    for (size_t i = 0; i < splats.size(); ++i)
    {
        ScriptingObjectPtr object = scripting_object_new(layout.klass);
        // Object references go through WriteManagedReference and plain values through
        // WriteManagedField. A new field must use the one that fits its kind, because the garbage
        // collector tracks references.
        WriteManagedReference(object, layout.offsets[0], Scripting::ScriptingWrapperFor(static_cast<Texture2D*>(splats[i].texture)));
        WriteManagedReference(object, layout.offsets[1], Scripting::ScriptingWrapperFor(static_cast<Texture2D*>(splats[i].normalMap)));
        WriteManagedField(object, layout.offsets[2], splats[i].tileSize);
        WriteManagedField(object, layout.offsets[3], splats[i].tileOffset);
        WriteManagedField(object, layout.offsets[4], splats[i].specularMetallic);
        WriteManagedField(object, layout.offsets[5], splats[i].smoothness);
        // Storing a reference into a managed array needs Mono's write barrier. With a plain store
        // the generational collector could miss that an older array points at a young object, and
        // free or move it.
        mono_gc_wbarrier_generic_store(Scripting::GetScriptingArrayElementRef(array, i), reinterpret_cast<MonoObject*>(object));
    }
    return array;
}

// Setting null removes every layer; a null element refuses the whole array.
void TerrainData_set_splatPrototypes(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    // Reads the whole array into a local vector and hands it over in one step at the end. Any
    // early return therefore leaves the terrain's present layers as they were.
    TERRAINDATA_BINDING("set_splatPrototypes");
    ManagedRecordLayout layout;
    if (!GetManagedRecordLayout("SplatPrototype", kSplatFields, std::size(kSplatFields), layout))
        return;
    // Null and an empty array both give an empty vector, skip the loop and reach
    // SetSplatPrototypes in the same way.
    std::vector<SplatPrototype> splats(ValueCount(array));
    for (size_t i = 0; i < splats.size(); ++i)
    {
        ScriptingObjectPtr object = Scripting::GetScriptingArrayElement(array, i);
        if (object == nullptr)
        {
            // If element 2 of 4 is null, elements 0 and 1 have been read, but only into the local
            // vector, which is dropped here.
            Scripting::RaiseNullException("Element %d is null", int(i));
            return;
        }
        splats[i].texture = PPtr<Texture2D>(Scripting::NativeOf<Texture2D>(ReadManagedField<ScriptingObjectPtr>(object, layout.offsets[0])));
        splats[i].normalMap = PPtr<Texture2D>(Scripting::NativeOf<Texture2D>(ReadManagedField<ScriptingObjectPtr>(object, layout.offsets[1])));
        // Values are read straight from the object's memory at the offset, so the type named here
        // must have the same size and layout as the managed field.
        splats[i].tileSize = ReadManagedField<Vector2f>(object, layout.offsets[2]);
        splats[i].tileOffset = ReadManagedField<Vector2f>(object, layout.offsets[3]);
        splats[i].specularMetallic = ReadManagedField<Vector4f>(object, layout.offsets[4]);
        splats[i].smoothness = ReadManagedField<float>(object, layout.offsets[5]);
    }
    data->GetSplatDatabase().SetSplatPrototypes(splats);
}

// Each managed name is bound to its function here, and a new call needs its own row. The names
// carry no parameter list, so nothing in this table notices when a function's parameters stop
// matching the managed declaration; change both sides together.
const ScriptingInternalCallRegistrar kTerrainDataCalls[] = {
    {"TolvaEngine.TerrainData::Internal_Create", SCRIPTING_ICALL(TerrainData_Internal_Create)},
    {"TolvaEngine.TerrainData::HasUser", SCRIPTING_ICALL(TerrainData_HasUser)},
    {"TolvaEngine.TerrainData::AddUser", SCRIPTING_ICALL(TerrainData_AddUser)},
    {"TolvaEngine.TerrainData::RemoveUser", SCRIPTING_ICALL(TerrainData_RemoveUser)},
    {"TolvaEngine.TerrainData::get_heightmapWidth", SCRIPTING_ICALL(TerrainData_get_heightmapWidth)},
    {"TolvaEngine.TerrainData::get_heightmapHeight", SCRIPTING_ICALL(TerrainData_get_heightmapHeight)},
    {"TolvaEngine.TerrainData::get_heightmapResolution", SCRIPTING_ICALL(TerrainData_get_heightmapResolution)},
    {"TolvaEngine.TerrainData::set_heightmapResolution", SCRIPTING_ICALL(TerrainData_set_heightmapResolution)},
    {"TolvaEngine.TerrainData::INTERNAL_get_heightmapScale", SCRIPTING_ICALL(TerrainData_INTERNAL_get_heightmapScale)},
    {"TolvaEngine.TerrainData::INTERNAL_get_size", SCRIPTING_ICALL(TerrainData_INTERNAL_get_size)},
    {"TolvaEngine.TerrainData::INTERNAL_set_size", SCRIPTING_ICALL(TerrainData_INTERNAL_set_size)},
    {"TolvaEngine.TerrainData::get_thickness", SCRIPTING_ICALL(TerrainData_get_thickness)},
    {"TolvaEngine.TerrainData::set_thickness", SCRIPTING_ICALL(TerrainData_set_thickness)},
    {"TolvaEngine.TerrainData::GetHeight", SCRIPTING_ICALL(TerrainData_GetHeight)},
    {"TolvaEngine.TerrainData::GetInterpolatedHeight", SCRIPTING_ICALL(TerrainData_GetInterpolatedHeight)},
    {"TolvaEngine.TerrainData::GetHeights", SCRIPTING_ICALL(TerrainData_GetHeights)},
    {"TolvaEngine.TerrainData::Internal_SetHeights", SCRIPTING_ICALL(TerrainData_Internal_SetHeights)},
    {"TolvaEngine.TerrainData::Internal_SetHeightsDelayLOD", SCRIPTING_ICALL(TerrainData_Internal_SetHeightsDelayLOD)},
    {"TolvaEngine.TerrainData::GetSteepness", SCRIPTING_ICALL(TerrainData_GetSteepness)},
    {"TolvaEngine.TerrainData::INTERNAL_CALL_GetInterpolatedNormal", SCRIPTING_ICALL(TerrainData_INTERNAL_CALL_GetInterpolatedNormal)},
    {"TolvaEngine.TerrainData::GetAdjustedSize", SCRIPTING_ICALL(TerrainData_GetAdjustedSize)},
    {"TolvaEngine.TerrainData::get_alphamapLayers", SCRIPTING_ICALL(TerrainData_get_alphamapLayers)},
    {"TolvaEngine.TerrainData::GetAlphamaps", SCRIPTING_ICALL(TerrainData_GetAlphamaps)},
    {"TolvaEngine.TerrainData::Internal_SetAlphamaps", SCRIPTING_ICALL(TerrainData_Internal_SetAlphamaps)},
    {"TolvaEngine.TerrainData::get_alphamapResolution", SCRIPTING_ICALL(TerrainData_get_alphamapResolution)},
    {"TolvaEngine.TerrainData::set_alphamapResolution", SCRIPTING_ICALL(TerrainData_set_alphamapResolution)},
    {"TolvaEngine.TerrainData::get_alphamapWidth", SCRIPTING_ICALL(TerrainData_get_alphamapWidth)},
    {"TolvaEngine.TerrainData::get_alphamapHeight", SCRIPTING_ICALL(TerrainData_get_alphamapHeight)},
    {"TolvaEngine.TerrainData::get_baseMapResolution", SCRIPTING_ICALL(TerrainData_get_baseMapResolution)},
    {"TolvaEngine.TerrainData::set_baseMapResolution", SCRIPTING_ICALL(TerrainData_set_baseMapResolution)},
    {"TolvaEngine.TerrainData::RecalculateBasemapIfDirty", SCRIPTING_ICALL(TerrainData_RecalculateBasemapIfDirty)},
    {"TolvaEngine.TerrainData::SetBasemapDirty", SCRIPTING_ICALL(TerrainData_SetBasemapDirty)},
    {"TolvaEngine.TerrainData::get_alphamapTextureCount", SCRIPTING_ICALL(TerrainData_get_alphamapTextureCount)},
    {"TolvaEngine.TerrainData::GetAlphamapTexture", SCRIPTING_ICALL(TerrainData_GetAlphamapTexture)},
    {"TolvaEngine.TerrainData::get_splatPrototypes", SCRIPTING_ICALL(TerrainData_get_splatPrototypes)},
    {"TolvaEngine.TerrainData::set_splatPrototypes", SCRIPTING_ICALL(TerrainData_set_splatPrototypes)},
};
}
