// The internal calls of the managed MeshFilter: its own copy of the mesh (made on the first read)
// and the shared mesh. Main thread only.

#include "Runtime/Graphics/Meshes/MeshFilter.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
using Scripting::NativeOf;
#define FILTER_BINDING(name, ...) SELF_BINDING(MeshFilter, filter, name, ##__VA_ARGS__)

SELF_GETTER(MeshFilter, get_mesh, GetInstantiatedMesh)
SELF_SETTER(MeshFilter, set_mesh, SetInstantiatedMesh)
SELF_GETTER(MeshFilter, get_sharedMesh, GetSharedMesh)
SELF_SETTER(MeshFilter, set_sharedMesh, SetSharedMesh)

const char* const kMeshFilterNames[] = {
    "TolvaEngine.MeshFilter::get_mesh",
    "TolvaEngine.MeshFilter::set_mesh",
    "TolvaEngine.MeshFilter::get_sharedMesh",
    "TolvaEngine.MeshFilter::set_sharedMesh",
    nullptr};
const void* const kMeshFilterFunctions[] = {
    SCRIPTING_ICALL(MeshFilter_get_mesh),
    SCRIPTING_ICALL(MeshFilter_set_mesh),
    SCRIPTING_ICALL(MeshFilter_get_sharedMesh),
    SCRIPTING_ICALL(MeshFilter_set_sharedMesh),
};
}

SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterMeshFilterBindings, kMeshFilterNames, kMeshFilterFunctions);
