// The internal calls of the managed StaticBatchingUtility: the vertices of many renderers' meshes
// into one new mesh, then one sub-mesh per renderer slot into it. The managed side chooses and
// groups the renderers and points them at the result. Records arrive as arrays of value types
// whose element size is checked before a byte is read.

#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshCombiner.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// One mesh's vertices in a batch: the mesh, the renderer's additional vertex streams, where the
// vertices go and the renderer's lightmap placements (the renderer's own ID is not read).
struct ManagedMeshInstance
{
    int32_t    meshInstanceID;
    int32_t    rendererInstanceID;
    int32_t    additionalVertexStreamsMeshInstanceID;
    Matrix4x4f transform;
    Vector4f   lightmapScaleOffset;
    Vector4f   realtimeLightmapScaleOffset;
};
static_assert(sizeof(ManagedMeshInstance) == 108, "the managed mesh-instance record: three ints, a matrix and two vectors");

// One renderer slot's triangles in a batch: the mesh and sub-mesh they come from, and where that
// mesh's vertices start in the batch (the game object's ID is not read).
struct ManagedSubMeshInstance
{
    int32_t    meshInstanceID;
    int32_t    vertexOffset;
    int32_t    gameObjectInstanceID;
    int32_t    subMeshIndex;
    Matrix4x4f transform;
};
static_assert(sizeof(ManagedSubMeshInstance) == 80, "the managed sub-mesh-instance record: four ints and a matrix");

Mesh* MeshOf(int32_t instanceID)
{
    return instanceID != 0 ? static_cast<Mesh*>(PPtr<Mesh>(instanceID)) : nullptr;
}

// The records of a managed array of T; false, with an argument error, for a null array or one
// of other elements.
template<class T>
bool RecordsOf(ScriptingArrayPtr records, const char* name, const T*& first, size_t& count)
{
    if (records == nullptr)
    {
        Scripting::RaiseArgumentNullException(name);
        return false;
    }
    count = scripting_array_length(records);
    const size_t elementSize = size_t(scripting_array_element_size(scripting_object_get_class(reinterpret_cast<ScriptingObjectPtr>(records))));
    if (count != 0 && elementSize != sizeof(T))
    {
        Scripting::RaiseArgumentException("%s: elements of %zu bytes are not batching records of %zu.", name, elementSize, sizeof(T));
        return false;
    }
    first = count != 0 ? static_cast<const T*>(scripting_array_element_ptr(records, 0, sizeof(T))) : nullptr;
    return true;
}

ScriptingObjectPtr StaticBatchingUtility_InternalCombineVertices(ScriptingArrayPtr records, ICallString meshName)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalCombineVertices", nullptr);
    const ManagedMeshInstance* managed = nullptr;
    size_t count = 0;
    if (!RecordsOf(records, "meshes", managed, count))
        return nullptr;
    MeshCombineInstances inputs(count);
    for (size_t i = 0; i < count; ++i)
    {
        inputs[i].mesh = MeshOf(managed[i].meshInstanceID);
        inputs[i].vertexStreamsMesh = MeshOf(managed[i].additionalVertexStreamsMeshInstanceID);
        inputs[i].transform = managed[i].transform;
        inputs[i].lightmapScaleOffset = managed[i].lightmapScaleOffset;
        inputs[i].realtimeLightmapScaleOffset = managed[i].realtimeLightmapScaleOffset;
    }
    Mesh* combined = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    combined->Reset();
    combined->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    const TolvaStr name = meshName.ToUTF8();
    CombineVertices(inputs, name.c_str(), *combined, true);
    return Scripting::ScriptingWrapperFor(combined);
}

// The combined mesh gets one sub-mesh per record and is then no longer readable: its vertices
// live on the device, its indices stay for drawing subsets.
void StaticBatchingUtility_InternalCombineIndices(ScriptingArrayPtr records, ScriptingObjectPtr combinedMesh)
{
    SCRIPTINGAPI_THREAD_CHECK("InternalCombineIndices");
    Mesh* combined = Scripting::SelfOf<Mesh>(combinedMesh);
    const ManagedSubMeshInstance* managed = nullptr;
    size_t count = 0;
    if (combined == nullptr || !RecordsOf(records, "submeshes", managed, count))
        return;
    MeshCombineInstances inputs(count);
    for (size_t i = 0; i < count; ++i)
    {
        inputs[i].mesh = MeshOf(managed[i].meshInstanceID);
        inputs[i].vertexOffset = managed[i].vertexOffset;
        inputs[i].subMeshIndex = managed[i].subMeshIndex;
        inputs[i].transform = managed[i].transform;
    }
    CombineIndices(inputs, *combined, false, true);
    combined->SetIsReadable(false);
    combined->SetKeepIndices(true);
    combined->AwakeFromLoad(kDefaultAwakeFromLoad);
}

const char* const kStaticBatchingNames[] = {
    "TolvaEngine.StaticBatchingUtility::InternalCombineVertices",
    "TolvaEngine.StaticBatchingUtility::InternalCombineIndices",
    nullptr};
const void* const kStaticBatchingFunctions[] = {
    SCRIPTING_ICALL(StaticBatchingUtility_InternalCombineVertices),
    SCRIPTING_ICALL(StaticBatchingUtility_InternalCombineIndices),
};
}

SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterStaticBatchingBindings, kStaticBatchingNames, kStaticBatchingFunctions);
