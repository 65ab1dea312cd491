// The internal calls of the managed Graphics: blits, immediate command-buffer execution,
// one-frame mesh draws, meshes drawn at once and procedural draws with the current pass. Main
// thread only.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Overlays/GUITexture.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/VertexLightSetup.h"
#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Graphics/MaterialPropertyBlockBindings.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/ComputeShaderBindings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptPassState.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <algorithm>
#include <vector>

namespace
{
// A null or destroyed source makes CopyToTarget return without drawing, and the script gets no
// exception. A null destination is passed on as null to RenderTexture::SetActive.
void Graphics_Internal_BlitCopy(ScriptingObjectPtr source, ScriptingObjectPtr destination)
{
    SCRIPTINGAPI_THREAD_CHECK("Blit");
    ImageFiltersBlit::CopyToTarget(Scripting::NativeOf<Texture>(source), Scripting::NativeOf<RenderTexture>(destination));
}

// The material is required, while a null source is accepted: Blit then draws without setting
// _MainTex. Pass -1 draws all passes in order; another number outside the material's range is
// logged by Blit and raises nothing.
void Graphics_Internal_BlitMaterial(ScriptingObjectPtr source, ScriptingObjectPtr destination, ScriptingObjectPtr material, int pass)
{
    SCRIPTINGAPI_THREAD_CHECK("Blit");
    Tolva::Material* native = Scripting::NativeOf<Tolva::Material>(material);
    if (native == nullptr)
    {
        Scripting::RaiseArgumentNullException("mat");
        // Each raise in these bindings is followed by a return, so the native call below is not
        // reached with the null.
        return;
    }
    ImageFiltersBlit::Blit(Scripting::NativeOf<Texture>(source), Scripting::NativeOf<RenderTexture>(destination), native, pass, true);
}

// The offsets are the script's Vector2 array, two floats an element.
void Graphics_Internal_BlitMultiTap(ScriptingObjectPtr source, ScriptingObjectPtr destination, ScriptingObjectPtr material,
                                    ScriptingArrayPtr offsets)
{
    SCRIPTINGAPI_THREAD_CHECK("BlitMultiTap");
    Tolva::Material* native = Scripting::NativeOf<Tolva::Material>(material);
    if (native == nullptr)
    {
        Scripting::RaiseArgumentException("material is null");
        return;
    }
    // Tested before the length and the first element are read from the array. With both arguments
    // null the script hears about the material, which is tested first.
    if (offsets == nullptr)
    {
        Scripting::RaiseArgumentException("offsets is null");
        return;
    }
    // The address of the first element is passed on directly, so Vector2f must keep the layout of
    // the managed element: at two floats, or 8 bytes, the element at index 3 starts 24 bytes in.
    ImageFiltersBlit::BlitMultiTap(Scripting::NativeOf<Texture>(source), Scripting::NativeOf<RenderTexture>(destination), native,
                                   int(scripting_array_length(offsets)),
                                   static_cast<const Vector2f*>(scripting_array_element_ptr(offsets, 0, sizeof(Vector2f))));
}

void Graphics_ExecuteCommandBuffer(ScriptingObjectPtr buffer)
{
    SCRIPTINGAPI_THREAD_CHECK("ExecuteCommandBuffer");
    // A null managed object and one whose native pointer is null end in the same exception.
    RenderingCommandBuffer* native = buffer != nullptr ? static_cast<RenderingCommandBuffer*>(Scripting::GetNativeRecordPointer(buffer)) : nullptr;
    if (native == nullptr)
    {
        Scripting::RaiseArgumentNullException("buffer");
        return;
    }
    // The commands run at once with the default pass context. The temporaries are released
    // afterwards, because the commands may still draw into them or read them.
    native->Execute(GetDefaultPassContext());
    native->ReleaseTemporaries();
}

// A property block's values are copied into the one-frame renderer.
void Graphics_INTERNAL_CALL_Internal_DrawMeshMatrix(ScriptingObjectPtr mesh, const Matrix4x4f* matrix, ScriptingObjectPtr material, int layer,
                                                    ScriptingObjectPtr camera, int subMeshIndex, int castShadows, bool receiveShadows,
                                                    ScriptingObjectPtr properties)
{
    // The mesh is tested before the material, so a call with both null names the mesh. The matrix
    // is read through its pointer without a test and must not be null.
    SCRIPTINGAPI_THREAD_CHECK("DrawMesh");
    Mesh* nativeMesh = Scripting::NativeOf<Mesh>(mesh);
    if (nativeMesh == nullptr)
    {
        Scripting::RaiseArgumentNullException("mesh");
        return;
    }
    Tolva::Material* nativeMaterial = Scripting::NativeOf<Tolva::Material>(material);
    if (nativeMaterial == nullptr)
    {
        Scripting::RaiseArgumentNullException("material");
        return;
    }
    // Shadow casting arrives as a number but is reduced to on or off here: 1, 2 and 3 all give
    // kShadowCastingOn. A null camera is handed on as null and is no error.
    IntermediateRenderer* renderer = AddMeshIntermediateRenderer(*matrix, nativeMesh, PPtr<Tolva::Material>(nativeMaterial), layer,
                                                                 castShadows != 0 ? kShadowCastingOn : kShadowCastingOff, receiveShadows,
                                                                 subMeshIndex, Scripting::NativeOf<Camera>(camera));
    // Copied before the call returns, so a script can change the block and use it again for its
    // next mesh without altering this one.
    if (const SharedPropertySheet* block = GetScriptPropertyBlockSheet(properties))
        renderer->CopyCustomPropertiesFrom(block->GetSheet());
}

// The topology number is cast as it stands, so the managed enumeration and GfxPrimitiveType must
// keep the same values.
void Graphics_DrawProcedural(int topology, int vertexCount, int instanceCount)
{
    SCRIPTINGAPI_THREAD_CHECK("DrawProcedural");
    DrawUtil::DrawProcedural(GfxPrimitiveType(topology), vertexCount, instanceCount);
}

void Graphics_DrawProceduralIndirect(int topology, ScriptingObjectPtr bufferWithArgs, int argsOffset)
{
    SCRIPTINGAPI_THREAD_CHECK("DrawProceduralIndirect");
    const ComputeBufferID arguments = GetScriptComputeBufferID(bufferWithArgs);
    // Buffer ID 0 means there is no buffer. This is logged and the draw dropped, whereas a null
    // command buffer above raises an exception.
    if (arguments == 0)
    {
        ErrorString("Graphics.DrawProceduralIndirect with null buffer");
        return;
    }
    // The offset must not be negative: the cast to unsigned would turn -4 into 4294967292.
    DrawUtil::DrawProceduralIndirect(GfxPrimitiveType(topology), arguments, uint32_t(argsOffset));
}

// The channel assignment of the pass a script set last, while its shader lives; null (logged)
// without one.
const ChannelAssigns* ScriptPassChannelsOrLog()
{
    const ScriptPassState& pass = GetScriptPassState();
    // The channel pointer stays set after its shader is destroyed, so it proves nothing by itself.
    // The shader is looked up by instance ID, which gives null once the object is gone, before the
    // pointer is handed out.
    if (pass.channels == nullptr || Object::IDToPointer(pass.shaderInstanceID) == nullptr)
    {
        ErrorString("DrawMesh requires material.SetPass before!");
        return nullptr;
    }
    return pass.channels;
}

// Every sub-mesh at the position and rotation, now, with the pass set last.
void Graphics_INTERNAL_CALL_Internal_DrawMeshNow1(ScriptingObjectPtr mesh, const Vector3f* position, const Quaternionf* rotation)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_DrawMeshNow1");
    // The pass is tested before the mesh, so without a pass the error is logged whatever the mesh
    // is. The index -1 below draws all sub-meshes.
    const ChannelAssigns* channels = ScriptPassChannelsOrLog();
    if (channels == nullptr)
        return;
    if (Mesh* native = Scripting::SelfOf<Mesh>(mesh))
        DrawUtil::DrawMesh(*channels, *native, *position, *rotation, -1);
}

// One sub-mesh (-1: all) at the matrix, now, with the pass set last.
void Graphics_INTERNAL_CALL_Internal_DrawMeshNow2(ScriptingObjectPtr mesh, const Matrix4x4f* matrix, int subMeshIndex)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_DrawMeshNow2");
    const ChannelAssigns* channels = ScriptPassChannelsOrLog();
    if (channels == nullptr)
        return;
    // The index goes through unchanged, and a mesh without a native object draws nothing.
    if (Mesh* native = Scripting::SelfOf<Mesh>(mesh))
        DrawUtil::DrawMesh(*channels, *native, *matrix, subMeshIndex);
}

// The managed DrawTexture arguments, in the runtime's sequential layout (references pointer-sized).
struct ScriptDrawTextureArguments
{
    // Order and types must follow the managed structure exactly, as the fields are read in place.
    // With 8-byte pointers the texture lies at offset 16, the source rectangle at 24, the borders
    // from 40 to 55 and the color at 56.
    Rectf screenRect;
    ScriptingObjectPtr texture;
    Rectf sourceRect;
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t topBorder;
    int32_t bottomBorder;
    ColorRGBA32 color;
    // The 4-byte color ends at 60, so with 8-byte pointers the compiler leaves 4 bytes free and
    // the material starts at 64. A field added before it can move it.
    ScriptingObjectPtr material;
};

// The texture into the screen rectangle with the current matrices (a nine-slice with borders);
// a null texture is logged.
void Graphics_DrawTexture(const ScriptDrawTextureArguments* arguments)
{
    SCRIPTINGAPI_THREAD_CHECK("DrawTexture");
    // The braces fill the borders by position: left, right, top, bottom.
    const GUIBorders borders{arguments->leftBorder, arguments->rightBorder, arguments->topBorder, arguments->bottomBorder};
    DrawGUITexture(arguments->screenRect, Scripting::NativeOf<Texture>(arguments->texture), arguments->sourceRect, borders,
                   arguments->color, Scripting::NativeOf<Tolva::Material>(arguments->material));
}

// The vertex lights of immediate drawing: the native light of each element in order (null, or
// a destroyed light, stays an empty entry).
void Graphics_SetupVertexLights(ScriptingArrayPtr lights)
{
    SCRIPTINGAPI_THREAD_CHECK("SetupVertexLights");
    const int count = int(scripting_array_length_safe(lights));
    // The count is held at zero or above here, because a negative one cast to size_t would ask for
    // an enormous vector. Entries start as null, and for an empty array the loop does not run.
    std::vector<const Light*> natives(size_t(std::max(count, 0)), nullptr);
    for (int i = 0; i < count; ++i)
        natives[size_t(i)] = Scripting::NativeOf<Light>(*static_cast<ScriptingObjectPtr*>(scripting_array_element_ptr(lights, i, sizeof(ScriptingObjectPtr))));
    // The vector dies when this function returns, so the pointer to its data is good for the
    // length of this call.
    SetupVertexLights(natives.data(), count, GetDefaultPassContext());
}

// Name and function are paired by position: the fourth name, ExecuteCommandBuffer, belongs to the
// fourth function. A new binding needs an entry at the same place in both tables, and the null
// must stay last.
const char* const kGraphicsNames[] = {
    "TolvaEngine.Graphics::Internal_BlitCopy",
    "TolvaEngine.Graphics::Internal_BlitMaterial",
    "TolvaEngine.Graphics::Internal_BlitMultiTap",
    "TolvaEngine.Graphics::ExecuteCommandBuffer",
    "TolvaEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshMatrix",
    "TolvaEngine.Graphics::DrawProcedural",
    "TolvaEngine.Graphics::DrawProceduralIndirect",
    "TolvaEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow1",
    "TolvaEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2",
    "TolvaEngine.Graphics::DrawTexture",
    "TolvaEngine.Graphics::SetupVertexLights",
    nullptr,
};
// The entries are untyped pointers, so the compiler cannot compare a function's parameters with
// its managed declaration; a changed signature must be changed on both sides.
const void* const kGraphicsFunctions[] = {
    SCRIPTING_ICALL(Graphics_Internal_BlitCopy),
    SCRIPTING_ICALL(Graphics_Internal_BlitMaterial),
    SCRIPTING_ICALL(Graphics_Internal_BlitMultiTap),
    SCRIPTING_ICALL(Graphics_ExecuteCommandBuffer),
    SCRIPTING_ICALL(Graphics_INTERNAL_CALL_Internal_DrawMeshMatrix),
    SCRIPTING_ICALL(Graphics_DrawProcedural),
    SCRIPTING_ICALL(Graphics_DrawProceduralIndirect),
    SCRIPTING_ICALL(Graphics_INTERNAL_CALL_Internal_DrawMeshNow1),
    SCRIPTING_ICALL(Graphics_INTERNAL_CALL_Internal_DrawMeshNow2),
    SCRIPTING_ICALL(Graphics_DrawTexture),
    SCRIPTING_ICALL(Graphics_SetupVertexLights),
};
// GraphicsRandomWriteBindings.cpp uses the same table name in its own unnamed namespace, but
// another register function.
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterGraphicsDrawingBindings, kGraphicsNames, kGraphicsFunctions);
}
