// The internal calls of the managed Mesh: creation, the vertex channels as managed arrays and
// lists (read in place, never past a list's count or an array's end), the
// triangles of the whole mesh and of one sub-mesh, the sub-mesh count, the bounds,
// the indices and topology of a sub-mesh, skinning data (bone weights, bind poses), blend shapes, recalculations, clearing and combining. Main thread only; value types travel by address.
// A mesh whose CPU data was freed (not readable) refuses every read and write of its geometry
// with an error naming the mesh and answers empty arrays.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Mesh/BlendShapeOperations.h"
#include "Runtime/Graphics/Meshes/MeshCombiner.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingList.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// One byte for a managed boolean. Parameters of this type are compared with 0 before use, so any
// non-zero byte counts as true and no byte other than 0 or 1 is ever read as a C++ bool.
typedef uint8_t ManagedBool;

// what an empty index list points at
const uint32_t kNoIndex = 0;

// The managed CombineInstance: the mesh by instance ID, the sub-mesh and the transform.
struct ManagedCombineInstance
{
    // The field order is the memory layout that Mesh_CombineMeshes reads straight out of the
    // managed array: the two ints at offsets 0 and 4, the matrix at 8. Reordering or adding a
    // field here without the same change on the managed side shifts what is read.
    int32_t    meshInstanceID;
    int32_t    subMeshIndex;
    Matrix4x4f transform;
};

// Supplies the local mesh pointer that the bodies below use. The argument after the name matches
// the return type of the binding: nothing for void, nullptr for arrays and strings, -1 for an
// index. The ## drops the comma before an empty argument list, so the void form compiles.
#define MESH_BINDING(name, ...) SELF_BINDING(Mesh, mesh, name, ##__VA_ARGS__)

// False, with an error, for a mesh whose geometry scripts may not reach; action is what the
// call would do ("access vertices", "call GetIndices()").
bool CheckReadable(const Mesh& mesh, const char* action)
{
    // The readable case leaves before any formatting, so the message string is built only for a
    // refused call.
    if (mesh.GetIsReadable())
        return true;
    ErrorStringObject(Format("Not allowed to %s on mesh '%s'", action, mesh.GetName()).c_str(), mesh.GetInstanceID());
    return false;
}

// Address of the first element, or null for a null or empty array, which has no element 0 to point
// at. The element type is not compared with T here, so callers that can be handed an array of
// another type check the element size first.
template<class T>
T* ElementsOf(ScriptingArrayPtr array)
{
    return scripting_array_length_safe(array) != 0 ? static_cast<T*>(scripting_array_element_ptr(array, 0, sizeof(T))) : nullptr;
}

// Elements that a setter reads in place from a managed array or list.
template<class T>
struct Elements
{
    // A borrowed view: the memory belongs to the managed array and is not freed here. Test count,
    // not data, for emptiness, since a list with count 0 but room for 4 items gives a non-null
    // data pointer.
    const T* data = nullptr;
    size_t   count = 0;
};

// Views the whole array, its length being the count; a null array becomes a null pointer with
// count 0. T must be the array's real element type, as nothing here compares the sizes.
template<class T>
Elements<T> ArrayElements(ScriptingArrayPtr array)
{
    return Elements<T>{ElementsOf<T>(array), scripting_array_length_safe(array)};
}

// An array is itself a managed object, hence the cast to reach its class, which knows the element
// size. The array must not be null; both callers test this only after the length has proved that
// there is at least one element.
size_t ArrayElementSize(ScriptingArrayPtr array)
{
    return size_t(scripting_array_element_size(scripting_object_get_class(reinterpret_cast<ScriptingObjectPtr>(array))));
}

// A list's items up to its count, read in place (none for a null list). False, with an error, for
// an object that is no list, a count beyond its item array or items of another size than T.
template<class T>
bool ListElements(ScriptingObjectPtr list, const char* call, Elements<T>& elements)
{
    // The output is emptied first, so a null list and each failure leave the caller with no
    // elements rather than with stale ones.
    elements = Elements<T>();
    if (list == nullptr)
        return true;
    // The fields are pointers into the list object itself: reading through them gives the current
    // array and count, and Mesh_ResizeList writes the count through the same pointer.
    Scripting::ScriptingListFields fields;
    if (!Scripting::GetScriptingListFields(list, fields))
    {
        ErrorString(Format("%s: the argument is not a list.", call).c_str());
        return false;
    }
    const ScriptingArrayPtr items = *fields.items;
    const int32_t count = *fields.size;
    const size_t capacity = scripting_array_length_safe(items);
    // The order matters. A negative count is caught before the cast would turn it into a huge
    // number, and the element size is asked for only when count is non-zero and within capacity,
    // which proves the item array exists. For Vector3f, a count of 3 in an array of 4 items of 12
    // bytes passes, while a count of 5 in the same array is refused.
    if (count < 0 || size_t(count) > capacity || (count != 0 && ArrayElementSize(items) != sizeof(T)))
    {
        // With capacity 0 the item array may be null, so its element size cannot be asked for and
        // the expected size is printed instead.
        ErrorString(Format("%s: the list's count %d does not fit its %zu items of %zu bytes.", call, int(count), capacity,
                           capacity != 0 ? ArrayElementSize(items) : sizeof(T))
                        .c_str());
        return false;
    }
    // The pointer comes from the item array but the count from the list, since the array is often
    // longer than the list; the spare items beyond the count are never handed to a setter.
    elements = Elements<T>{ElementsOf<T>(items), size_t(count)};
    return true;
}

// A managed array of one element per vertex, filled by extract; empty without the channel.
template<class T, class Extract>
ScriptingArrayPtr ChannelArray(const Mesh& mesh, ShaderChannel channel, ScriptingClassPtr klass, const char* action, Extract extract)
{
    // Readability is tested first, so an unreadable mesh logs its error whether or not it has the
    // channel. Both refusals end in count 0 and so in an empty array, not in null, which lets a
    // script read the length without a test.
    const size_t count = CheckReadable(mesh, action) && mesh.HasChannel(channel) ? mesh.GetVertexCount() : 0;
    // klass and T describe the same element twice, once for the runtime and once for the
    // extractor. Their sizes must agree, or extract would write with the wrong stride.
    ScriptingArrayPtr array = scripting_array_new(klass, sizeof(T), count);
    // extract writes directly into the managed array and must fill exactly one T per vertex. With
    // no vertices it is skipped, as there is no element 0 to take the address of.
    if (count != 0)
        extract(static_cast<T*>(scripting_array_element_ptr(array, 0, sizeof(T))));
    return array;
}

// Copies indices bit for bit into a managed int array. The sizes match, but an index of 2147483648
// or more shows up as a negative int. An empty vector gives an empty array without a copy.
ScriptingArrayPtr IntArray(const std::vector<uint32_t>& values)
{
    ScriptingArrayPtr array = scripting_array_new(GetScriptingManagerPtr()->GetCommonClasses().int32, sizeof(int32_t), values.size());
    if (!values.empty())
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(int32_t)), values.data(), values.size() * sizeof(int32_t));
    return array;
}

// Here self has no native mesh yet, so the thread check stands alone in place of MESH_BINDING. The
// order is produce, reset to defaults, tie to the wrapper, then awake, so that AwakeFromLoad runs
// on a mesh that is initialised and already connected to its managed object.
void Mesh_Internal_Create(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_Create");
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    mesh->Reset();
    Scripting::ConnectScriptingWrapperToObject(self, mesh);
    mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

ScriptingArrayPtr Mesh_get_vertices(ScriptingObjectPtr self)
{
    MESH_BINDING("get_vertices", nullptr);
    return ChannelArray<Vector3f>(*mesh, kShaderChannelVertex, GetCoreScriptingClasses().vector3, "access vertices",
                                  [mesh](Vector3f* out) { mesh->ExtractVertexArray(out); });
}

// The array setter and the list setter both end here, so the readability check and its message are
// kept in one place. The normals, tangents and colors below follow the same pattern.
void SetVertices(Mesh& mesh, const Elements<Vector3f>& values)
{
    if (CheckReadable(mesh, "access vertices"))
        mesh.SetVertices(values.data, values.count);
}

void Mesh_set_vertices(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    MESH_BINDING("set_vertices");
    SetVertices(*mesh, ArrayElements<Vector3f>(values));
}

// The list is examined before the mesh, so an argument that is no proper list logs the list error
// alone and leaves the mesh as it was. A null list passes as zero elements.
void Mesh_SetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    MESH_BINDING("SetVerticesInternal");
    Elements<Vector3f> values;
    if (ListElements(list, "SetVertices", values))
        SetVertices(*mesh, values);
}

ScriptingArrayPtr Mesh_get_normals(ScriptingObjectPtr self)
{
    MESH_BINDING("get_normals", nullptr);
    return ChannelArray<Vector3f>(*mesh, kShaderChannelNormal, GetCoreScriptingClasses().vector3, "access normals",
                                  [mesh](Vector3f* out) { mesh->ExtractNormalArray(out); });
}

// The element count is handed on as given; it is not compared with the vertex count in this layer.
void SetNormals(Mesh& mesh, const Elements<Vector3f>& values)
{
    if (CheckReadable(mesh, "access normals"))
        mesh.SetNormals(values.data, values.count);
}

void Mesh_set_normals(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    MESH_BINDING("set_normals");
    SetNormals(*mesh, ArrayElements<Vector3f>(values));
}

void Mesh_SetNormalsInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    MESH_BINDING("SetNormalsInternal");
    Elements<Vector3f> values;
    if (ListElements(list, "SetNormals", values))
        SetNormals(*mesh, values);
}

// Tangents travel as four floats, unlike the three of positions and normals, so the array class,
// the element type and the extractor all use Vector4f. The blend shape deltas further down use
// three floats even for tangents.
ScriptingArrayPtr Mesh_get_tangents(ScriptingObjectPtr self)
{
    MESH_BINDING("get_tangents", nullptr);
    return ChannelArray<Vector4f>(*mesh, kShaderChannelTangent, GetCoreScriptingClasses().vector4, "access tangents",
                                  [mesh](Vector4f* out) { mesh->ExtractTangentArray(out); });
}

// For the list path, T = Vector4f makes ListElements demand 16-byte items, so a list of
// three-float vectors is refused before it gets here.
void SetTangents(Mesh& mesh, const Elements<Vector4f>& values)
{
    if (CheckReadable(mesh, "access tangents"))
        mesh.SetTangents(values.data, values.count);
}

void Mesh_set_tangents(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    MESH_BINDING("set_tangents");
    SetTangents(*mesh, ArrayElements<Vector4f>(values));
}

void Mesh_SetTangentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    MESH_BINDING("SetTangentsInternal");
    Elements<Vector4f> values;
    if (ListElements(list, "SetTangents", values))
        SetTangents(*mesh, values);
}

// True for texture coordinate sets 0 to 3; an error otherwise.
bool IsUvSet(const Mesh& mesh, int set)
{
    // Callers run this before adding the set to kShaderChannelTexCoord0, so that no number outside
    // the four sets is turned into another channel.
    if (set >= 0 && set <= 3)
        return true;
    ErrorStringObject(Format("There is no texture coordinate set %d: a mesh has sets 0 to 3.", set).c_str(), mesh.GetInstanceID());
    return false;
}

// The names of the frames of get_uv .. get_uv4 and set_uv .. set_uv4.
constexpr const char* kGetUvNames[] = {"get_uv", "get_uv2", "get_uv3", "get_uv4"};
// Indexed by the template argument kSet, which counts from 0 while the managed names count from 1:
// kSet 0 is set_uv and kSet 1 is set_uv2.
constexpr const char* kSetUvNames[] = {"set_uv", "set_uv2", "set_uv3", "set_uv4"};

// One instance per set, so each managed property gets its own function without a set parameter.
// The channel is found by adding kSet to the first texture coordinate channel, which needs the
// four to be consecutive in the enum. The Vector2f array is passed as a run of floats, two per
// vertex, starting at the first x.
template<int kSet>
ScriptingArrayPtr Mesh_get_uv(ScriptingObjectPtr self)
{
    MESH_BINDING(kGetUvNames[kSet], nullptr);
    return ChannelArray<Vector2f>(*mesh, ShaderChannel(kShaderChannelTexCoord0 + kSet), GetCoreScriptingClasses().vector2, "access uv",
                                  [mesh](Vector2f* out) { mesh->ExtractUvArray(kSet, &out->x, 2); });
}

// Takes two floats per vertex. A null or empty array arrives at SetUv as a null pointer with count
// 0.
template<int kSet>
void Mesh_set_uv(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    MESH_BINDING(kSetUvNames[kSet]);
    if (CheckReadable(*mesh, "access uv"))
        mesh->SetUv(kSet, ElementsOf<Vector2f>(values), scripting_array_length_safe(values));
}

// Whether a managed array holds count elements of dimension floats each; an argument error
// otherwise, as nothing past the array may be read or written.
bool UvArrayFits(ScriptingArrayPtr values, int dimension, size_t count, const char* call)
{
    // Zero elements fit anything, even a null array. Otherwise the length is tested first, which
    // also rules out null before the element size is read. For 10 elements of dimension 3 the
    // array needs at least 10 elements of exactly 12 bytes; 10 elements of 8 bytes are refused
    // even though a longer array of them would hold enough floats.
    if (count == 0 || (scripting_array_length_safe(values) >= count && ArrayElementSize(values) == size_t(dimension) * sizeof(float)))
        return true;
    Scripting::RaiseArgumentException("%s: %zu elements of %d floats do not fit the array given.", call, count, dimension);
    return false;
}

// Sets 2, 3 or 4 floats a vertex from the first count elements; other dimensions do nothing.
void Mesh_SetUVsInternal(ScriptingObjectPtr self, ScriptingArrayPtr values, int set, int dimension, int count)
{
    // The managed side passes the array behind a list together with the list's count, so count may
    // be smaller than the array and only the first count elements are used.
    MESH_BINDING("SetUVsInternal");
    // The dimension is tested first and fails silently; a bad set logs its error only when the
    // dimension is in range.
    if (dimension < 2 || dimension > 4 || !IsUvSet(*mesh, set))
        return;
    // Must come before the cast to size_t below, where -1 would become the largest possible size.
    if (count < 0)
    {
        Scripting::RaiseArgumentException("SetUVs: the count %d is negative.", count);
        return;
    }
    // Two kinds of refusal: an array that does not fit raises an argument exception, while an
    // unreadable mesh only logs an error.
    if (!UvArrayFits(values, dimension, size_t(count), "SetUVs") || !CheckReadable(*mesh, "access uv"))
        return;
    // The floats are counted by dimension and elements: count 10 with dimension 3 reads 30 floats.
    // For count 0 the pointer is null whatever array was given.
    mesh->SetUv(set, count != 0 ? ElementsOf<float>(values) : nullptr, dimension, size_t(count));
}

// Writes 2, 3 or 4 floats of each vertex into the array, which must hold one element a vertex.
void Mesh_GetUVsInternal(ScriptingObjectPtr self, ScriptingArrayPtr values, int set, int dimension)
{
    MESH_BINDING("GetUVsInternal");
    // The required length is the mesh's own vertex count, not something the caller states, so the
    // extraction below cannot run past the array. A longer array is accepted and its tail is left
    // untouched.
    if (dimension < 2 || dimension > 4 || !IsUvSet(*mesh, set) || !UvArrayFits(values, dimension, mesh->GetVertexCount(), "GetUVs"))
        return;
    // A mesh without vertices passes the fit test even with a null array, so no element address
    // may be taken in that case.
    if (mesh->GetVertexCount() != 0)
        mesh->ExtractUvArray(set, static_cast<float*>(scripting_array_element_ptr(values, 0, size_t(dimension) * sizeof(float))), dimension);
}

// The tests run from left to right and stop at the first failure: the set must be valid before it
// is turned into a channel. Although this is a query, a bad set or an unreadable mesh also logs an
// error; a merely absent channel gives a quiet false.
ManagedBool Mesh_CheckCanAccessUVChannel(ScriptingObjectPtr self, int set)
{
    MESH_BINDING("CheckCanAccessUVChannel", false);
    return IsUvSet(*mesh, set) && CheckReadable(*mesh, "access uv") && mesh->HasChannel(ShaderChannel(kShaderChannelTexCoord0 + set));
}

ScriptingArrayPtr Mesh_get_colors(ScriptingObjectPtr self)
{
    MESH_BINDING("get_colors", nullptr);
    return ChannelArray<ColorRGBAf>(*mesh, kShaderChannelColor, GetCoreScriptingClasses().color, "access colors",
                                    [mesh](ColorRGBAf* out) { mesh->ExtractColorArray(out); });
}

// One template for both color types. The type of the data pointer picks the matching
// Mesh::SetColors overload, so float colors and byte colors need no conversion here.
template<class Color>
void SetColors(Mesh& mesh, const Elements<Color>& values)
{
    if (CheckReadable(mesh, "access colors"))
        mesh.SetColors(values.data, values.count);
}

void Mesh_set_colors(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    MESH_BINDING("set_colors");
    SetColors(*mesh, ArrayElements<ColorRGBAf>(values));
}

void Mesh_SetColorsInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    MESH_BINDING("SetColorsInternal");
    Elements<ColorRGBAf> values;
    if (ListElements(list, "SetColors", values))
        SetColors(*mesh, values);
}

// Reads the same channel as get_colors; only the type of the output pointer differs, and with it
// the ExtractColorArray overload that is chosen.
ScriptingArrayPtr Mesh_get_colors32(ScriptingObjectPtr self)
{
    MESH_BINDING("get_colors32", nullptr);
    return ChannelArray<ColorRGBA32>(*mesh, kShaderChannelColor, GetCoreScriptingClasses().color32, "access colors",
                                     [mesh](ColorRGBA32* out) { mesh->ExtractColorArray(out); });
}

void Mesh_set_colors32(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    MESH_BINDING("set_colors32");
    SetColors(*mesh, ArrayElements<ColorRGBA32>(values));
}

// The item size tells the two color lists apart: a list of float colors given here fails the size
// test in ListElements, because its items are larger than a ColorRGBA32.
void Mesh_SetColors32Internal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    MESH_BINDING("SetColors32Internal");
    Elements<ColorRGBA32> values;
    if (ListElements(list, "SetColors", values))
        SetColors(*mesh, values);
}

// If the mesh refuses the read, the vector stays empty and the script receives an empty array
// after the logged error.
ScriptingArrayPtr Mesh_get_triangles(ScriptingObjectPtr self)
{
    MESH_BINDING("get_triangles", nullptr);
    std::vector<uint32_t> triangles;
    if (CheckReadable(*mesh, "access triangles"))
        mesh->GetTriangles(triangles);
    return IntArray(triangles);
}

// The indices as the mesh takes them: never a null pointer, an empty list pointing at kNoIndex.
void SetIndices(Mesh& mesh, const Elements<uint32_t>& values, int subMesh, GfxPrimitiveType topology)
{
    // kNoIndex lives as long as the program, so its address stays valid after the call. With a
    // count of 0 its value is not part of the list.
    mesh.SetIndices(values.count != 0 ? values.data : &kNoIndex, values.count, subMesh, topology);
}

// The mesh becomes one sub-mesh of these triangles.
void Mesh_set_triangles(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    MESH_BINDING("set_triangles");
    if (!CheckReadable(*mesh, "access triangles"))
        return;
    // A mesh with 3 sub-meshes is cut down to one, and one with none gets its first, so that index
    // 0 below exists and no old sub-mesh outlives the new triangles. This must come before the
    // indices are set.
    if (mesh->GetSubMeshCount() != 1)
        mesh->SetSubMeshCount(1, false);
    // The managed ints are read in place as unsigned, so an index of -1 reaches the mesh as
    // 4294967295.
    SetIndices(*mesh, ArrayElements<uint32_t>(values), 0, kPrimitiveTriangles);
}

// Unlike get_triangles, this fetches a single sub-mesh; the number is passed on to the mesh as
// given, and if the read is refused the result is an empty array.
ScriptingArrayPtr Mesh_GetTriangles(ScriptingObjectPtr self, int subMesh)
{
    MESH_BINDING("GetTriangles", nullptr);
    std::vector<uint32_t> triangles;
    if (CheckReadable(*mesh, "call GetTriangles()"))
        mesh->GetTriangles(triangles, subMesh);
    return IntArray(triangles);
}

// Replaces one sub-mesh and, unlike set_triangles, leaves the number of sub-meshes alone at this
// level.
void Mesh_SetTriangles(ScriptingObjectPtr self, ScriptingArrayPtr values, int subMesh)
{
    MESH_BINDING("SetTriangles");
    if (CheckReadable(*mesh, "call SetTriangles()"))
        SetIndices(*mesh, ArrayElements<uint32_t>(values), subMesh, kPrimitiveTriangles);
}

// The list is checked before the mesh, so if both would be refused only the list error is logged.
void Mesh_SetTrianglesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list, int subMesh)
{
    MESH_BINDING("SetTrianglesInternal");
    Elements<uint32_t> values;
    if (ListElements(list, "SetTriangles", values) && CheckReadable(*mesh, "call SetTriangles()"))
        SetIndices(*mesh, values, subMesh, kPrimitiveTriangles);
}

// Returns the sub-mesh's indices through the mesh's GetIndices, whereas Mesh_GetTriangles goes
// through GetTriangles.
ScriptingArrayPtr Mesh_GetIndices(ScriptingObjectPtr self, int subMesh)
{
    MESH_BINDING("GetIndices", nullptr);
    std::vector<uint32_t> indices;
    if (CheckReadable(*mesh, "call GetIndices()"))
        mesh->GetIndices(indices, subMesh);
    return IntArray(indices);
}

// The topology arrives as a plain int and is cast unchanged, so the managed enum must use the same
// numbers as GfxPrimitiveType. Mesh_GetTopology hands the same numbers back.
void Mesh_SetIndices(ScriptingObjectPtr self, ScriptingArrayPtr values, int topology, int subMesh)
{
    MESH_BINDING("SetIndices");
    if (CheckReadable(*mesh, "call SetIndices()"))
        SetIndices(*mesh, ArrayElements<uint32_t>(values), subMesh, GfxPrimitiveType(topology));
}

// The item array of a list (null for none), which the managed list calls fill in place.
ScriptingArrayPtr Mesh_ExtractListData(ScriptingObjectPtr list)
{
    // No mesh is involved, so only the thread is checked. The array returned is the list's whole
    // storage and may be longer than its count; after filling it, the managed side has to set the
    // count through Mesh_ResizeList.
    SCRIPTINGAPI_THREAD_CHECK("ExtractListData", nullptr);
    Scripting::ScriptingListFields fields;
    return Scripting::GetScriptingListFields(list, fields) ? *fields.items : nullptr;
}

// Sets a list's count; the item array must already hold that many.
void Mesh_ResizeList(ScriptingObjectPtr list, int size)
{
    // Changes the count alone: nothing is allocated, moved or cleared, so items between the old
    // and the new count show whatever the array already holds.
    SCRIPTINGAPI_THREAD_CHECK("ResizeList");
    Scripting::ScriptingListFields fields;
    if (list == nullptr)
    {
        Scripting::RaiseNullException("list is null");
        return;
    }
    if (!Scripting::GetScriptingListFields(list, fields))
    {
        Scripting::RaiseArgumentException("ResizeList: the argument is not a list.");
        return;
    }
    const size_t capacity = scripting_array_length_safe(*fields.items);
    // The negative test guards the cast after it. With room for 8 items, a size of 5 or 8 is
    // accepted and 9 raises an exception, as the list would otherwise claim items its array does
    // not have.
    if (size < 0 || size_t(size) > capacity)
    {
        Scripting::RaiseArgumentException("ResizeList: %d items do not fit the list's %zu.", size, capacity);
        return;
    }
    *fields.size = size;
}

int Mesh_GetTopology(ScriptingObjectPtr self, int subMesh)
{
    MESH_BINDING("GetTopology", 0);
    // The cast to unsigned covers both ends in one comparison: -1 becomes 4294967295 and fails
    // like any index past the last sub-mesh. The 0 returned then is a plain number to the caller,
    // and the logged error is what marks it as a failure.
    if (static_cast<unsigned>(subMesh) >= mesh->GetSubMeshCount())
    {
        ErrorString("Failed getting topology. Submesh index is out of bounds.");
        return 0;
    }
    return mesh->GetSubMeshes()[size_t(subMesh)].topology;
}

// Counts channels, that is named shapes, not frames: a shape with three frames counts once.
int Mesh_get_blendShapeCount(ScriptingObjectPtr self)
{
    MESH_BINDING("get_blendShapeCount", 0);
    return int(mesh->GetBlendShapeData().channels.size());
}

// A shape that is not found gives a negative index. The UTF-8 copy is a temporary that lives until
// the end of the whole statement, so the pointer taken from it stays valid during the search.
int Mesh_GetBlendShapeIndex(ScriptingObjectPtr self, ICallString name)
{
    MESH_BINDING("GetBlendShapeIndex", -1);
    return GetBlendShapeChannelIndex(mesh->GetBlendShapeData(), name.ToUTF8().c_str());
}

// The channel of that index, or null after raising the range error.
const MeshBlendShapeChannel* ChannelAt(const Mesh& mesh, int shapeIndex)
{
    // The pointer returned refers into this vector, so it must not be kept across a call that adds
    // or clears blend shapes.
    const std::vector<MeshBlendShapeChannel>& channels = mesh.GetBlendShapeData().channels;
    if (shapeIndex >= 0 && size_t(shapeIndex) < channels.size())
        return &channels[size_t(shapeIndex)];
    Scripting::RaiseArgumentException("Blend shape index out of range.");
    return nullptr;
}

// The frame's index among all frames, or -1 after raising the range error.
int FrameAt(const Mesh& mesh, int shapeIndex, int frameIndex)
{
    // Frames of all channels lie in one flat sequence, and a channel stores where its own begin
    // and how many there are. With frameIndex 4 and frameCount 3, frame 2 of the shape is flat
    // frame 6, and frame 3 raises the error. The result indexes shapes and fullWeights alike.
    const MeshBlendShapeChannel* channel = ChannelAt(mesh, shapeIndex);
    if (channel == nullptr)
        return -1;
    if (frameIndex >= 0 && frameIndex < channel->frameCount)
        return channel->frameIndex + frameIndex;
    Scripting::RaiseArgumentException("Blend shape frame index out of range.");
    return -1;
}

// After a range error the result is null, not an empty string.
ScriptingStringPtr Mesh_GetBlendShapeName(ScriptingObjectPtr self, int shapeIndex)
{
    MESH_BINDING("GetBlendShapeName", nullptr);
    const MeshBlendShapeChannel* channel = ChannelAt(*mesh, shapeIndex);
    return channel != nullptr ? scripting_string_new(channel->name.c_str()) : nullptr;
}

int Mesh_GetBlendShapeFrameCount(ScriptingObjectPtr self, int shapeIndex)
{
    MESH_BINDING("GetBlendShapeFrameCount", 0);
    const MeshBlendShapeChannel* channel = ChannelAt(*mesh, shapeIndex);
    return channel != nullptr ? channel->frameCount : 0;
}

float Mesh_GetBlendShapeFrameWeight(ScriptingObjectPtr self, int shapeIndex, int frameIndex)
{
    MESH_BINDING("GetBlendShapeFrameWeight", 0.0f);
    const int frame = FrameAt(*mesh, shapeIndex, frameIndex);
    // A negative frame means that FrameAt has already raised the error, so 0 is only a filler
    // result.
    return frame >= 0 ? mesh->GetBlendShapeData().fullWeights[size_t(frame)] : 0.0f;
}

// Whether the delta arrays fit the mesh: positions always, normals and tangents when given.
bool DeltaArraysFit(const Mesh& mesh, ScriptingArrayPtr vertices, ScriptingArrayPtr normals, ScriptingArrayPtr tangents)
{
    // A null vertices array counts as length 0 and so fits only a mesh without vertices. For
    // normals and tangents null means not wanted, but an array that is given must match exactly:
    // an empty one fails on a mesh with vertices.
    const size_t count = mesh.GetVertexCount();
    return scripting_array_length_safe(vertices) == count && (normals == nullptr || scripting_array_length(normals) == count) &&
           (tangents == nullptr || scripting_array_length(tangents) == count);
}

void Mesh_GetBlendShapeFrameVertices(ScriptingObjectPtr self, int shapeIndex, int frameIndex, ScriptingArrayPtr vertices,
                                     ScriptingArrayPtr normals, ScriptingArrayPtr tangents)
{
    MESH_BINDING("GetBlendShapeFrameVertices");
    // The frame is resolved before the arrays are looked at, so a bad index is reported first and
    // no output array is touched.
    const int frame = FrameAt(*mesh, shapeIndex, frameIndex);
    if (frame < 0)
        return;
    if (!DeltaArraysFit(*mesh, vertices, normals, tangents))
    {
        Scripting::RaiseArgumentException("GetBlendShapeFrameVertices() output arrays size must match mesh vertex count");
        return;
    }
    const BlendShapeData& data = mesh->GetBlendShapeData();
    const uint32_t count = uint32_t(mesh->GetVertexCount());
    // ElementsOf gives null for an array that was left out, and that null tells the loop and the
    // final call to skip it.
    Vector3f* deltaVertices = ElementsOf<Vector3f>(vertices);
    Vector3f* deltaNormals = ElementsOf<Vector3f>(normals);
    Vector3f* deltaTangents = ElementsOf<Vector3f>(tangents);
    // The arrays come from the script and may hold old values. Zeroing them first makes each
    // vertex without a delta in this frame read as no movement. The fit test above guarantees that
    // each array given has count elements.
    for (Vector3f* deltas : {deltaVertices, deltaNormals, deltaTangents})
        if (deltas != nullptr)
            std::fill(deltas, deltas + count, Vector3f(0, 0, 0));
    GetBlendShapeFrameVertices(deltaVertices, deltaNormals, deltaTangents, data, data.shapes[size_t(frame)], count);
}

// Frames go to the last channel (of that name) in rising weight, or start a new channel.
void Mesh_AddBlendShapeFrame(ScriptingObjectPtr self, ICallString name, float weight, ScriptingArrayPtr vertices,
                             ScriptingArrayPtr normals, ScriptingArrayPtr tangents)
{
    MESH_BINDING("AddBlendShapeFrame");
    // Comes before the writable blend shape data is requested, so arrays of the wrong size are
    // turned away without touching it.
    if (!DeltaArraysFit(*mesh, vertices, normals, tangents))
    {
        Scripting::RaiseArgumentException("AddBlendShape() input arrays size must match mesh vertex count");
        return;
    }
    const TolvaStr shapeName = name.ToUTF8();
    // Everything that can refuse the frame is decided before the first resize below, so a rejected
    // frame leaves the channels, shapes and weights at their old sizes.
    BlendShapeData& data = mesh->GetWriteBlendShapeDataInternal();
    const size_t channelCount = data.channels.size();
    // The starting values describe the first frame of a mesh without blend shapes: channel 0,
    // which begins at flat frame 0 and holds one frame. The block below replaces them when
    // channels exist.
    int frame = 0;
    int firstFrame = 0;
    int frameCount = 1;
    size_t target = 0;
    if (channelCount != 0)
    {
        const int found = GetBlendShapeChannelIndex(data, shapeName.c_str());
        // A reference into the channel vector, which the resize further down may move. What is
        // needed from it is therefore copied into the local ints before that point.
        const MeshBlendShapeChannel& last = data.channels.back();
        // The frames of a channel must stay next to each other, so only the last channel can grow
        // at the end of the sequence. With channels A and B, a frame for A has found 0, and 0 + 1
        // < 2 raises the error; one for B has found 1 and goes on.
        if (found >= 0 && size_t(found) + 1 < channelCount)
        {
            Scripting::RaiseArgumentException("Blend shape name already exists");
            return;
        }
        // The first flat position after all existing frames: a last channel with frameIndex 2 and
        // frameCount 3 gives 5. It serves both a new frame of that channel and the start of a new
        // one.
        frame = last.frameIndex + last.frameCount;
        if (found >= 0)
        {
            // frame - 1 is the last frame of this same channel. Weights must rise strictly: after
            // a frame of weight 50, another 50 is refused and 60 is accepted.
            if (double(data.fullWeights[size_t(frame - 1)]) >= double(weight))
            {
                Scripting::RaiseArgumentException("Blend shape frame weight must be greather than previous frame weight");
                return;
            }
            // Extends the last channel: its start stays and its count grows by one. With
            // frameIndex 2 and frameCount 3 it becomes 2 and 4, and the new frame lies at 5.
            target = channelCount - 1;
            firstFrame = last.frameIndex;
            frameCount = last.frameCount + 1;
        }
        else
        {
            // Starts a new channel behind the last one, beginning at the new frame. The frame
            // count keeps its initial 1.
            target = channelCount;
            firstFrame = frame;
        }
    }
    // True only for a new channel, whose target is one past the end; when the last channel is
    // extended, the vector keeps its size.
    if (target == data.channels.size())
        data.channels.resize(target + 1);
    // shapes and fullWeights are indexed by the same flat frame number and must keep the same
    // length. Both grow before the vertices are added, because the next call takes a reference to
    // the new shape, which a later resize could leave dangling.
    data.shapes.resize_initialized(size_t(frame) + 1, MeshBlendShape());
    data.fullWeights.resize_initialized(size_t(frame) + 1, 0.0f);
    AddBlendShapeFrameVertices(ElementsOf<Vector3f>(vertices), ElementsOf<Vector3f>(normals), ElementsOf<Vector3f>(tangents), data,
                               data.shapes[size_t(frame)], uint32_t(mesh->GetVertexCount()));
    data.fullWeights[size_t(frame)] = weight;
    // Comes last and writes the whole channel entry, for an extended channel too, so that its
    // frame count covers the frame just stored.
    InitBlendShapeChannel(shapeName.c_str(), firstFrame, frameCount, data.channels[target]);
}

void Mesh_ClearBlendShapes(ScriptingObjectPtr self)
{
    MESH_BINDING("ClearBlendShapes");
    // Empties the mesh's blend shape data through the writable accessor, the same one that adding
    // a frame uses.
    ClearBlendShapes(mesh->GetWriteBlendShapeDataInternal());
}

// A new managed array of the class holding a copy of the values.
template<class T>
ScriptingArrayPtr CopiedArray(ScriptingClassPtr klass, const T* values, size_t count)
{
    // The copy is raw bytes, so T must have the same size and field order as the managed class. An
    // empty source gives an empty array and its pointer, which may be null, is not read.
    ScriptingArrayPtr array = scripting_array_new(klass, sizeof(T), count);
    if (count != 0)
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(T)), values, count * sizeof(T));
    return array;
}

// Returns a fresh copy, so changes a script makes to the array reach the mesh only when it is
// assigned back.
ScriptingArrayPtr Mesh_get_boneWeights(ScriptingObjectPtr self)
{
    MESH_BINDING("get_boneWeights", nullptr);
    return CopiedArray(GetCoreScriptingClasses().boneWeight, mesh->GetSkin().data(), mesh->GetSkin().size());
}

void Mesh_set_boneWeights(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    MESH_BINDING("set_boneWeights");
    // Null and empty arrays look alike here: both become a null pointer with count 0.
    mesh->SetBoneWeights(ElementsOf<BoneInfluence>(values), scripting_array_length_safe(values));
}

ScriptingArrayPtr Mesh_get_bindposes(ScriptingObjectPtr self)
{
    MESH_BINDING("get_bindposes", nullptr);
    return CopiedArray(GetCoreScriptingClasses().matrix4x4, mesh->GetBindposes().data(), mesh->GetBindposes().size());
}

void Mesh_set_bindposes(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    MESH_BINDING("set_bindposes");
    // The matrices are read in place, which needs the managed matrix to have the layout of
    // Matrix4x4f, as the getter's raw copy does.
    mesh->SetBindposes(ElementsOf<Matrix4x4f>(values), scripting_array_length_safe(values));
}

int Mesh_get_vertexCount(ScriptingObjectPtr self)
{
    MESH_BINDING("get_vertexCount", 0);
    return int(mesh->GetVertexCount());
}

int Mesh_get_subMeshCount(ScriptingObjectPtr self)
{
    MESH_BINDING("get_subMeshCount", 0);
    return int(mesh->GetSubMeshCount());
}

void Mesh_set_subMeshCount(ScriptingObjectPtr self, int count)
{
    MESH_BINDING("set_subMeshCount");
    // Tested before the cast to size_t, where -1 would ask for an enormous number of sub-meshes.
    // The old count stays as it was.
    if (count < 0)
    {
        ErrorStringObject("subMeshCount can't be set to negative value", mesh->GetInstanceID());
        return;
    }
    // The second argument is true here and false in set_triangles, where the indices are replaced
    // right after the count changes.
    mesh->SetSubMeshCount(size_t(count), true);
}

// The macro defines Mesh_INTERNAL_get_bounds, the name the function table below refers to;
// renaming it here breaks that entry.
SELF_VALUE_GETTER(Mesh, INTERNAL_get_bounds, GetLocalAABB)

void Mesh_INTERNAL_set_bounds(ScriptingObjectPtr self, const AABB* value)
{
    MESH_BINDING("INTERNAL_set_bounds");
    // The bounds arrive by address and are dereferenced without a test, so value must point at an
    // AABB.
    mesh->SetBounds(*value);
}

void Mesh_RecalculateBounds(ScriptingObjectPtr self)
{
    MESH_BINDING("RecalculateBounds");
    // The computation needs the vertex data in CPU memory, so an unreadable mesh keeps its present
    // bounds and logs the error.
    if (CheckReadable(*mesh, "call RecalculateBounds()"))
        mesh->RecalculateBounds();
}

void Mesh_RecalculateNormals(ScriptingObjectPtr self)
{
    MESH_BINDING("RecalculateNormals");
    if (CheckReadable(*mesh, "call RecalculateNormals()"))
        mesh->RecalculateNormals();
}

void Mesh_Clear(ScriptingObjectPtr self, ManagedBool keepVertexLayout)
{
    MESH_BINDING("Clear");
    mesh->Clear(keepVertexLayout != 0);
}

// Both properties are answered by the same GetIsReadable, so they cannot disagree.
SELF_GETTER(Mesh, get_isReadable, GetIsReadable)
SELF_GETTER(Mesh, get_canAccess, GetIsReadable)

// Nothing beyond the frame: vertex order is kept as given.
void Mesh_Optimize(ScriptingObjectPtr self)
{
    MESH_BINDING("Optimize");
}

// A mesh that is not readable already lives on the device alone: these do nothing for it.
void Mesh_MarkDynamic(ScriptingObjectPtr self)
{
    MESH_BINDING("MarkDynamic");
    // The quiet test of GetIsReadable is used in place of CheckReadable, so calling this on an
    // unreadable mesh logs no error. Mesh_UploadMeshData does the same.
    if (mesh->GetIsReadable())
        mesh->MarkDynamic();
}

void Mesh_UploadMeshData(ScriptingObjectPtr self, ManagedBool markNoLongerReadable)
{
    MESH_BINDING("UploadMeshData");
    if (mesh->GetIsReadable())
        mesh->UploadMeshData(markNoLongerReadable != 0);
}

// Each script-side instance gives its mesh, sub-mesh and transform; the lightmap scale-offsets
// keep their defaults.
void Mesh_CombineMeshes(ScriptingObjectPtr self, ScriptingArrayPtr combine, ManagedBool mergeSubMeshes, ManagedBool useMatrices)
{
    MESH_BINDING("CombineMeshes");
    // Only null is an error; an empty array goes on as a combine of zero instances.
    if (combine == nullptr)
    {
        Scripting::RaiseArgumentNullException("combine");
        return;
    }
    const size_t count = scripting_array_length_safe(combine);
    // Null for an empty array, which is fine because the loop then never reads it.
    const ManagedCombineInstance* managed = ElementsOf<ManagedCombineInstance>(combine);
    MeshCombineInstances inputs(count);
    for (size_t i = 0; i < count; ++i)
    {
        // The managed struct names its mesh by instance ID, so the ID is resolved to a native
        // pointer here, once for each instance.
        inputs[i].mesh = static_cast<Mesh*>(PPtr<Mesh>(managed[i].meshInstanceID));
        inputs[i].subMeshIndex = managed[i].subMeshIndex;
        inputs[i].transform = managed[i].transform;
    }
    // The mesh the call was made on is the destination; the instances are the sources.
    CombineMeshes(inputs, *mesh, mergeSubMeshes != 0, useMatrices != 0);
}

// A static call without self: the ID is resolved to the native mesh, and the managed wrapper for
// that mesh is returned.
ScriptingObjectPtr Mesh_FromInstanceID(int instanceID)
{
    SCRIPTINGAPI_THREAD_CHECK("FromInstanceID", nullptr);
    return Scripting::ScriptingWrapperFor(static_cast<Mesh*>(PPtr<Mesh>(instanceID)));
}

// Two ints of 4 bytes and 16 floats of 4 make 8 + 64 = 72. The managed array is walked with this
// stride, so a padded or grown struct would misread each element after the first.
static_assert(sizeof(ManagedCombineInstance) == 72, "the managed CombineInstance: two ints and a matrix");

// Entry i here belongs to entry i of kMeshFunctions, and nothing but the order ties them together.
// A new binding must go into both tables at the same position, ahead of the closing null.
const char* const kMeshNames[] = {
    "TolvaEngine.Mesh::Internal_Create",
    "TolvaEngine.Mesh::get_vertices",
    "TolvaEngine.Mesh::set_vertices",
    "TolvaEngine.Mesh::get_normals",
    "TolvaEngine.Mesh::set_normals",
    "TolvaEngine.Mesh::get_tangents",
    "TolvaEngine.Mesh::set_tangents",
    "TolvaEngine.Mesh::get_colors",
    "TolvaEngine.Mesh::set_colors",
    "TolvaEngine.Mesh::get_colors32",
    "TolvaEngine.Mesh::set_colors32",
    "TolvaEngine.Mesh::get_triangles",
    "TolvaEngine.Mesh::set_triangles",
    "TolvaEngine.Mesh::GetTriangles",
    "TolvaEngine.Mesh::SetTriangles",
    "TolvaEngine.Mesh::get_vertexCount",
    "TolvaEngine.Mesh::get_subMeshCount",
    "TolvaEngine.Mesh::set_subMeshCount",
    "TolvaEngine.Mesh::INTERNAL_get_bounds",
    "TolvaEngine.Mesh::INTERNAL_set_bounds",
    "TolvaEngine.Mesh::RecalculateBounds",
    "TolvaEngine.Mesh::RecalculateNormals",
    "TolvaEngine.Mesh::Clear",
    "TolvaEngine.Mesh::get_isReadable",
    "TolvaEngine.Mesh::MarkDynamic",
    "TolvaEngine.Mesh::CombineMeshes",
    "TolvaEngine.Mesh::FromInstanceID",
    "TolvaEngine.Mesh::GetIndices",
    "TolvaEngine.Mesh::SetIndices",
    "TolvaEngine.Mesh::GetTopology",
    "TolvaEngine.Mesh::get_blendShapeCount",
    "TolvaEngine.Mesh::GetBlendShapeIndex",
    "TolvaEngine.Mesh::GetBlendShapeName",
    "TolvaEngine.Mesh::GetBlendShapeFrameCount",
    "TolvaEngine.Mesh::GetBlendShapeFrameWeight",
    "TolvaEngine.Mesh::GetBlendShapeFrameVertices",
    "TolvaEngine.Mesh::AddBlendShapeFrame",
    "TolvaEngine.Mesh::ClearBlendShapes",
    "TolvaEngine.Mesh::get_boneWeights",
    "TolvaEngine.Mesh::set_boneWeights",
    "TolvaEngine.Mesh::get_bindposes",
    "TolvaEngine.Mesh::set_bindposes",
    "TolvaEngine.Mesh::SetVerticesInternal",
    "TolvaEngine.Mesh::SetNormalsInternal",
    "TolvaEngine.Mesh::SetTangentsInternal",
    "TolvaEngine.Mesh::get_uv",
    "TolvaEngine.Mesh::get_uv2",
    "TolvaEngine.Mesh::get_uv3",
    "TolvaEngine.Mesh::get_uv4",
    "TolvaEngine.Mesh::set_uv",
    "TolvaEngine.Mesh::set_uv2",
    "TolvaEngine.Mesh::set_uv3",
    "TolvaEngine.Mesh::set_uv4",
    "TolvaEngine.Mesh::SetUVsInternal",
    "TolvaEngine.Mesh::GetUVsInternal",
    "TolvaEngine.Mesh::CheckCanAccessUVChannel",
    "TolvaEngine.Mesh::SetColorsInternal",
    "TolvaEngine.Mesh::SetColors32Internal",
    "TolvaEngine.Mesh::SetTrianglesInternal",
    "TolvaEngine.Mesh::ExtractListData",
    "TolvaEngine.Mesh::ResizeList",
    "TolvaEngine.Mesh::get_canAccess",
    "TolvaEngine.Mesh::Optimize",
    "TolvaEngine.Mesh::UploadMeshData",
    nullptr};
// The entries are untyped pointers, so the compiler cannot notice a swap: a misplaced line would
// make a managed call run a function with other parameters. The template instances follow the set
// numbering, Mesh_get_uv<1> standing opposite get_uv2. This table has no closing null.
const void* const kMeshFunctions[] = {
    SCRIPTING_ICALL(Mesh_Internal_Create),
    SCRIPTING_ICALL(Mesh_get_vertices),
    SCRIPTING_ICALL(Mesh_set_vertices),
    SCRIPTING_ICALL(Mesh_get_normals),
    SCRIPTING_ICALL(Mesh_set_normals),
    SCRIPTING_ICALL(Mesh_get_tangents),
    SCRIPTING_ICALL(Mesh_set_tangents),
    SCRIPTING_ICALL(Mesh_get_colors),
    SCRIPTING_ICALL(Mesh_set_colors),
    SCRIPTING_ICALL(Mesh_get_colors32),
    SCRIPTING_ICALL(Mesh_set_colors32),
    SCRIPTING_ICALL(Mesh_get_triangles),
    SCRIPTING_ICALL(Mesh_set_triangles),
    SCRIPTING_ICALL(Mesh_GetTriangles),
    SCRIPTING_ICALL(Mesh_SetTriangles),
    SCRIPTING_ICALL(Mesh_get_vertexCount),
    SCRIPTING_ICALL(Mesh_get_subMeshCount),
    SCRIPTING_ICALL(Mesh_set_subMeshCount),
    SCRIPTING_ICALL(Mesh_INTERNAL_get_bounds),
    SCRIPTING_ICALL(Mesh_INTERNAL_set_bounds),
    SCRIPTING_ICALL(Mesh_RecalculateBounds),
    SCRIPTING_ICALL(Mesh_RecalculateNormals),
    SCRIPTING_ICALL(Mesh_Clear),
    SCRIPTING_ICALL(Mesh_get_isReadable),
    SCRIPTING_ICALL(Mesh_MarkDynamic),
    SCRIPTING_ICALL(Mesh_CombineMeshes),
    SCRIPTING_ICALL(Mesh_FromInstanceID),
    SCRIPTING_ICALL(Mesh_GetIndices),
    SCRIPTING_ICALL(Mesh_SetIndices),
    SCRIPTING_ICALL(Mesh_GetTopology),
    SCRIPTING_ICALL(Mesh_get_blendShapeCount),
    SCRIPTING_ICALL(Mesh_GetBlendShapeIndex),
    SCRIPTING_ICALL(Mesh_GetBlendShapeName),
    SCRIPTING_ICALL(Mesh_GetBlendShapeFrameCount),
    SCRIPTING_ICALL(Mesh_GetBlendShapeFrameWeight),
    SCRIPTING_ICALL(Mesh_GetBlendShapeFrameVertices),
    SCRIPTING_ICALL(Mesh_AddBlendShapeFrame),
    SCRIPTING_ICALL(Mesh_ClearBlendShapes),
    SCRIPTING_ICALL(Mesh_get_boneWeights),
    SCRIPTING_ICALL(Mesh_set_boneWeights),
    SCRIPTING_ICALL(Mesh_get_bindposes),
    SCRIPTING_ICALL(Mesh_set_bindposes),
    SCRIPTING_ICALL(Mesh_SetVerticesInternal),
    SCRIPTING_ICALL(Mesh_SetNormalsInternal),
    SCRIPTING_ICALL(Mesh_SetTangentsInternal),
    SCRIPTING_ICALL(Mesh_get_uv<0>),
    SCRIPTING_ICALL(Mesh_get_uv<1>),
    SCRIPTING_ICALL(Mesh_get_uv<2>),
    SCRIPTING_ICALL(Mesh_get_uv<3>),
    SCRIPTING_ICALL(Mesh_set_uv<0>),
    SCRIPTING_ICALL(Mesh_set_uv<1>),
    SCRIPTING_ICALL(Mesh_set_uv<2>),
    SCRIPTING_ICALL(Mesh_set_uv<3>),
    SCRIPTING_ICALL(Mesh_SetUVsInternal),
    SCRIPTING_ICALL(Mesh_GetUVsInternal),
    SCRIPTING_ICALL(Mesh_CheckCanAccessUVChannel),
    SCRIPTING_ICALL(Mesh_SetColorsInternal),
    SCRIPTING_ICALL(Mesh_SetColors32Internal),
    SCRIPTING_ICALL(Mesh_SetTrianglesInternal),
    SCRIPTING_ICALL(Mesh_ExtractListData),
    SCRIPTING_ICALL(Mesh_ResizeList),
    SCRIPTING_ICALL(Mesh_get_canAccess),
    SCRIPTING_ICALL(Mesh_Optimize),
    SCRIPTING_ICALL(Mesh_UploadMeshData),
};
}

// Joins the two tables under RegisterMeshBindings. They sit in the unnamed namespace and are
// visible only in this file, so the registration has to stand here too.
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterMeshBindings, kMeshNames, kMeshFunctions);
