// The internal calls of the managed BillboardAsset (size, counts, material, the meshes made from
// it) and BillboardRenderer (its asset). Main thread only.

#include "Runtime/Graphics/BillboardAsset.h"
#include "Runtime/Graphics/BillboardRenderer.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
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
    Mesh* native = NativeOf<Mesh>(mesh);
    // The callers test the result, so after the exception is raised no mesh is written.
    if (native == nullptr)
        Scripting::RaiseNullExceptionObject(mesh);
    return native;
}

float BillboardAsset_get_width(ScriptingObjectPtr self)
{
    // Introduces the local asset used below. The last argument is the result when self has no
    // native object behind it; the void bindings leave it out.
    SELF_BINDING(BillboardAsset, asset, "get_width", 0.0f);
    return asset->GetWidth();
}

void BillboardAsset_set_width(ScriptingObjectPtr self, float value)
{
    SELF_BINDING(BillboardAsset, asset, "set_width");
    // Setting the value the asset already has costs nothing. A different one may first copy data
    // shared with other assets, and then reaches the asset's renderers as a change of bounds.
    asset->SetWidth(value);
}

float BillboardAsset_get_height(ScriptingObjectPtr self)
{
    SELF_BINDING(BillboardAsset, asset, "get_height", 0.0f);
    return asset->GetHeight();
}

void BillboardAsset_set_height(ScriptingObjectPtr self, float value)
{
    SELF_BINDING(BillboardAsset, asset, "set_height");
    asset->SetHeight(value);
}

float BillboardAsset_get_bottom(ScriptingObjectPtr self)
{
    SELF_BINDING(BillboardAsset, asset, "get_bottom", 0.0f);
    return asset->GetBottom();
}

void BillboardAsset_set_bottom(ScriptingObjectPtr self, float value)
{
    SELF_BINDING(BillboardAsset, asset, "set_bottom");
    asset->SetBottom(value);
}

// This and the next two counts drop to 0 when a loaded shape is refused, because AwakeFromLoad
// then clears the three arrays together.
int BillboardAsset_get_imageCount(ScriptingObjectPtr self)
{
    SELF_BINDING(BillboardAsset, asset, "get_imageCount", 0);
    return asset->GetImageCount();
}

int BillboardAsset_get_vertexCount(ScriptingObjectPtr self)
{
    SELF_BINDING(BillboardAsset, asset, "get_vertexCount", 0);
    return asset->GetVertexCount();
}

// Counts indices, three to a triangle: 12 means 4 triangles.
int BillboardAsset_get_indexCount(ScriptingObjectPtr self)
{
    SELF_BINDING(BillboardAsset, asset, "get_indexCount", 0);
    return asset->GetIndexCount();
}

ScriptingObjectPtr BillboardAsset_get_material(ScriptingObjectPtr self)
{
    SELF_BINDING(BillboardAsset, asset, "get_material", nullptr);
    // The cast turns the PPtr into a plain pointer, so the wrapper is asked for the object that
    // the reference resolves to at this call.
    return Scripting::ScriptingWrapperFor(static_cast<Tolva::Material*>(asset->GetMaterial()));
}

// A null material raises nothing here, unlike a null mesh in the two Make calls: whatever NativeOf
// gives is stored as the reference.
void BillboardAsset_set_material(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    SELF_BINDING(BillboardAsset, asset, "set_material");
    asset->SetMaterial(PPtr<Tolva::Material>(NativeOf<Tolva::Material>(material)));
}

// The three floats are passed on in order and end up as x, y and z of uv 1 at every vertex. Self
// is dealt with before the mesh argument, so when both are bad the failure concerns self.
void BillboardAsset_MakeRenderMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh, float first, float second, float third)
{
    SELF_BINDING(BillboardAsset, asset, "MakeRenderMesh");
    if (Mesh* native = BillboardMeshArgument(mesh))
        asset->MakeRenderMesh(*native, first, second, third);
}

void BillboardAsset_MakePreviewMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    SELF_BINDING(BillboardAsset, asset, "MakePreviewMesh");
    if (Mesh* native = BillboardMeshArgument(mesh))
        asset->MakePreviewMesh(*native);
}

ScriptingObjectPtr BillboardRenderer_get_billboard(ScriptingObjectPtr self)
{
    SELF_BINDING(BillboardRenderer, renderer, "get_billboard", nullptr);
    return Scripting::ScriptingWrapperFor(static_cast<BillboardAsset*>(renderer->GetBillboard()));
}

void BillboardRenderer_set_billboard(ScriptingObjectPtr self, ScriptingObjectPtr asset)
{
    SELF_BINDING(BillboardRenderer, renderer, "set_billboard");
    // As with the material, a null asset is handed on without an exception, so the renderer has to
    // cope with an empty reference.
    renderer->SetBillboard(PPtr<BillboardAsset>(NativeOf<BillboardAsset>(asset)));
}

// Matched by position with kBillboardFunctions: 15 names in the same order, then a null that the
// function array does not have. A new binding needs an entry at the same place in both.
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
// The entries are untyped pointers, so the compiler cannot notice a swapped pair or a signature
// that differs from the managed declaration.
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

SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterBillboardBindings, kBillboardNames, kBillboardFunctions);
