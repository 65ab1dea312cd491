// The internal calls of the managed MeshFilter: its own copy of the mesh (made on the first read)
// and the shared mesh. Main thread only.

#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
using Scripting::NativeOf;
using Scripting::SelfOf;

// Expands to several statements that declare filter and may return from the calling function, so
// it has to stand at the start of a body whose parameter is named self. The extra argument is the
// value to return when there is no filter; void bindings leave it out.
#define FILTER_BINDING(name, ...)                          \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);        \
    MeshFilter* filter = SelfOf<MeshFilter>(self);         \
    if (filter == nullptr)                                 \
        return __VA_ARGS__

ScriptingObjectPtr MeshFilter_get_mesh(ScriptingObjectPtr self)
{
    FILTER_BINDING("get_mesh", nullptr);
    return Scripting::ScriptingWrapperFor(filter->GetInstantiatedMesh());
}

void MeshFilter_set_mesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    FILTER_BINDING("set_mesh");
    filter->SetInstantiatedMesh(NativeOf<Mesh>(mesh));
}

ScriptingObjectPtr MeshFilter_get_sharedMesh(ScriptingObjectPtr self)
{
    FILTER_BINDING("get_sharedMesh", nullptr);
    // The cast resolves the PPtr to a Mesh pointer, which is what the wrapper lookup is given
    // here.
    return Scripting::ScriptingWrapperFor(static_cast<Mesh*>(filter->GetSharedMesh()));
}

void MeshFilter_set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    FILTER_BINDING("set_sharedMesh");
    filter->SetSharedMesh(PPtr<Mesh>(NativeOf<Mesh>(mesh)));
}

// Entry i names the function at entry i of kMeshFilterFunctions, so both lists must change
// together and in the same order. Only this list ends with a null entry.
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
