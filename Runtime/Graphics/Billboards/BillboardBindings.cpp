// The internal calls of the managed BillboardAsset (size, counts, material, the meshes made from
// it) and BillboardRenderer (its asset). Main thread only.

#include "Runtime/Graphics/Billboards/BillboardAsset.h"
#include "Runtime/Graphics/Billboards/BillboardRenderer.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"

namespace
{
using Scripting::NativeOf;

// The mesh argument, or null after raising the null-reference exception.
Mesh* BillboardMeshArgument(ScriptingObjectPtr mesh)
{
    // Callers have to test the result: after raising, this still returns null to them in the
    // ordinary way.
    Mesh* native = NativeOf<Mesh>(mesh);
    if (native == nullptr)
        Scripting::RaiseNullExceptionObject(mesh);
    return native;
}

// Each line pairs a managed accessor with the native method that does the work. The class and
// accessor names join into the function name the table below lists, such as
// BillboardAsset_get_width.
SELF_GETTER(BillboardAsset, get_width, GetWidth)
SELF_SETTER(BillboardAsset, set_width, SetWidth)
SELF_GETTER(BillboardAsset, get_height, GetHeight)
SELF_SETTER(BillboardAsset, set_height, SetHeight)
SELF_GETTER(BillboardAsset, get_bottom, GetBottom)
SELF_SETTER(BillboardAsset, set_bottom, SetBottom)
SELF_GETTER(BillboardAsset, get_imageCount, GetImageCount)
SELF_GETTER(BillboardAsset, get_vertexCount, GetVertexCount)
SELF_GETTER(BillboardAsset, get_indexCount, GetIndexCount)
SELF_GETTER(BillboardAsset, get_material, GetMaterial)
SELF_SETTER(BillboardAsset, set_material, SetMaterial)

void BillboardAsset_MakeRenderMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh, float first, float second, float third)
{
    // Declares asset, the native object behind self, before the mesh argument is looked at.
    SELF_BINDING(BillboardAsset, asset, "MakeRenderMesh");
    if (Mesh* native = BillboardMeshArgument(mesh))
        asset->MakeRenderMesh(*native, first, second, third);
}

// Like MakeRenderMesh, this returns nothing to the script: the caller supplies the mesh, and the
// asset is handed it by reference.
void BillboardAsset_MakePreviewMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    SELF_BINDING(BillboardAsset, asset, "MakePreviewMesh");
    if (Mesh* native = BillboardMeshArgument(mesh))
        asset->MakePreviewMesh(*native);
}

// The renderer exposes only its asset here; the setter goes through SetBillboard, which also
// refreshes the asset link and bounds.
SELF_GETTER(BillboardRenderer, get_billboard, GetBillboard)
SELF_SETTER(BillboardRenderer, set_billboard, SetBillboard)

const char* const kBillboardNames[] = {
    "TolvaEngine.BillboardAsset::get_width",
    "TolvaEngine.BillboardAsset::set_width",
    "TolvaEngine.BillboardAsset::get_height",
    "TolvaEngine.BillboardAsset::set_height",
    "TolvaEngine.BillboardAsset::get_bottom",
    "TolvaEngine.BillboardAsset::set_bottom",
    "TolvaEngine.BillboardAsset::get_imageCount",
    "TolvaEngine.BillboardAsset::get_vertexCount",
    "TolvaEngine.BillboardAsset::get_indexCount",
    "TolvaEngine.BillboardAsset::get_material",
    "TolvaEngine.BillboardAsset::set_material",
    "TolvaEngine.BillboardAsset::MakeRenderMesh",
    "TolvaEngine.BillboardAsset::MakePreviewMesh",
    "TolvaEngine.BillboardRenderer::get_billboard",
    "TolvaEngine.BillboardRenderer::set_billboard",
    nullptr};
// Matched to kBillboardNames by position, so a new binding must go into both arrays at the same
// index. Leaving set_width out of this array alone would pair that name with get_height, and shift
// every later entry too. The names end with a null entry and the functions do not: 16 elements
// against 15.
const void* const kBillboardFunctions[] = {
    SCRIPTING_ICALL(BillboardAsset_get_width),
    SCRIPTING_ICALL(BillboardAsset_set_width),
    SCRIPTING_ICALL(BillboardAsset_get_height),
    SCRIPTING_ICALL(BillboardAsset_set_height),
    SCRIPTING_ICALL(BillboardAsset_get_bottom),
    SCRIPTING_ICALL(BillboardAsset_set_bottom),
    SCRIPTING_ICALL(BillboardAsset_get_imageCount),
    SCRIPTING_ICALL(BillboardAsset_get_vertexCount),
    SCRIPTING_ICALL(BillboardAsset_get_indexCount),
    SCRIPTING_ICALL(BillboardAsset_get_material),
    SCRIPTING_ICALL(BillboardAsset_set_material),
    SCRIPTING_ICALL(BillboardAsset_MakeRenderMesh),
    SCRIPTING_ICALL(BillboardAsset_MakePreviewMesh),
    SCRIPTING_ICALL(BillboardRenderer_get_billboard),
    SCRIPTING_ICALL(BillboardRenderer_set_billboard),
};
}

// The functions and both arrays are local to this file, so this table is what makes them reachable
// from outside.
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterBillboardBindings, kBillboardNames, kBillboardFunctions);
