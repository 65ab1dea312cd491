// The internal calls of the managed MeshRenderer: the mesh of additional vertex streams. Main
// thread only.

#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
using Scripting::NativeOf;
using Scripting::SelfOf;

ScriptingObjectPtr MeshRenderer_get_additionalVertexStreams(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_additionalVertexStreams", nullptr);
    // A self without a native renderer reads as null here, and the setter ignores it.
    MeshRenderer* renderer = SelfOf<MeshRenderer>(self);
    return renderer != nullptr ? Scripting::ScriptingWrapperFor(renderer->GetAdditionalVertexStreams()) : nullptr;
}

void MeshRenderer_set_additionalVertexStreams(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    SCRIPTINGAPI_THREAD_CHECK("set_additionalVertexStreams");
    // The mesh is stored as a reference, and a null one removes the additional streams. Nothing is
    // uploaded here; that waits for a draw or a render node.
    if (MeshRenderer* renderer = SelfOf<MeshRenderer>(self))
        renderer->SetAdditionalVertexStreams(PPtr<Mesh>(NativeOf<Mesh>(mesh)));
}

// Names and functions pair up by position, so a new call needs an entry at the same place in both
// tables. Just the names end with a null, which must stay last.
const char* const kMeshRendererNames[] = {
    "TolvaEngine.MeshRenderer::get_additionalVertexStreams",
    "TolvaEngine.MeshRenderer::set_additionalVertexStreams",
    nullptr};
const void* const kMeshRendererFunctions[] = {
    SCRIPTING_ICALL(MeshRenderer_get_additionalVertexStreams),
    SCRIPTING_ICALL(MeshRenderer_set_additionalVertexStreams),
};
}

SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterMeshRendererBindings, kMeshRendererNames, kMeshRendererFunctions);
