// The internal calls of the managed TolvaEngine.Rendering.CommandBuffer: its life (the script
// object holds one reference of the native buffer) and the recording of each command. Main thread
// only, but for ReleaseBuffer, which the collector's thread also calls; a call on a released
// buffer raises a null-reference exception "GetRef".

#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBufferReleaseQueue.h"
#include "Runtime/Graphics/MaterialPropertyBlockBindings.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Shaders/ComputeShaderBindings.h"

namespace
{
typedef uint8_t ManagedBool;

// The managed RenderTargetIdentifier: built-in type, name id, instance ID.
struct ManagedRenderTarget
{
    // Script values of this type are read in place, through pointers and as array elements, so the
    // field order and the size of 12 bytes must stay those of the managed struct.
    int32_t type;
    // The replay tries the three in order: a type of 1 to 14 wins, else a name ID other than -1
    // names a temporary target of the buffer, else the instance ID names an object.
    int32_t nameID;
    int32_t instanceID;
};

RenderTargetRef TargetOf(const ManagedRenderTarget& target)
{
    return RenderTargetRef{target.type, target.nameID, target.instanceID};
}

// Commands keep objects by instance ID, not by pointer, because an object may be destroyed between
// recording and replay; the replay looks the ID up again and handles a null result. A null script
// reference, or one without a native object, gives 0.
int InstanceIDOf(ScriptingObjectPtr object)
{
    Object* native = Scripting::NativeOf<Object>(object);
    return native != nullptr ? native->GetInstanceID() : 0;
}

// The values of a script's property block, copied into the draw command; null records none.
const ShaderPropertySheet* PropertiesOf(ScriptingObjectPtr block)
{
    const SharedPropertySheet* shared = GetScriptPropertyBlockSheet(block);
    return shared != nullptr ? &shared->GetSheet() : nullptr;
}

// Gives null when the script object holds no buffer, so callers test the result and leave before
// using it.
RenderingCommandBuffer* BufferOf(ScriptingObjectPtr self)
{
    return static_cast<RenderingCommandBuffer*>(Scripting::GetNativeRecordOrRaise(self));
}

// Opens a binding: it checks the thread, declares the local buffer from the parameter self and
// leaves when there is none. The arguments after the name are the value to return:
// BUFFER_BINDING("get_sizeInBytes", 0) ends in return 0, while the name alone ends in a bare
// return for void functions. As it expands to several statements, it must stand at the top level
// of a function body and not under an if without braces.
#define BUFFER_BINDING(name, ...)                                     \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                   \
    RenderingCommandBuffer* buffer = BufferOf(self);                  \
    if (buffer == nullptr)                                            \
        return __VA_ARGS__

// Stores the new buffer's pointer in the script object, where BufferOf finds it for the other
// calls. A pointer already there is overwritten unseen, so this is to run once per object, before
// the recording calls.
void CommandBuffer_InitBuffer(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InitBuffer");
    Scripting::SetNativeRecordPointer(self, RenderingCommandBuffer::Create());
}

// Any thread (the collector's finalizes a buffer that was never disposed): the pointer is cleared
// with the release, so that a second call releases nothing, and the reference is given back on
// the main thread, at once when this is it.
void CommandBuffer_ReleaseBuffer(ScriptingObjectPtr self)
{
    // Reads the pointer without raising: a second release is a normal case and ends quietly below.
    RenderingCommandBuffer* buffer = static_cast<RenderingCommandBuffer*>(Scripting::GetNativeRecordPointer(self));
    if (buffer == nullptr)
        return;
    Scripting::SetNativeRecordPointer(self, nullptr);
    ReleaseCommandBufferOnMainThread(buffer);
}

ScriptingStringPtr CommandBuffer_get_name(ScriptingObjectPtr self)
{
    BUFFER_BINDING("get_name", nullptr);
    return scripting_string_new(buffer->GetName().c_str());
}

void CommandBuffer_set_name(ScriptingObjectPtr self, ICallString name)
{
    BUFFER_BINDING("set_name");
    buffer->SetName(name.IsNull() ? TolvaStr() : name.AsUTF8());
}

int CommandBuffer_get_sizeInBytes(ScriptingObjectPtr self)
{
    BUFFER_BINDING("get_sizeInBytes", 0);
    return int(buffer->GetSizeInBytes());
}

void CommandBuffer_Clear(ScriptingObjectPtr self)
{
    BUFFER_BINDING("Clear");
    buffer->Clear();
}

void CommandBuffer_INTERNAL_CALL_DrawMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh, const Matrix4x4f* matrix,
                                          ScriptingObjectPtr material, int subMeshIndex, int shaderPass, ScriptingObjectPtr properties)
{
    BUFFER_BINDING("INTERNAL_CALL_DrawMesh");
    // Neither index is tested here. The replay checks them against the material and mesh it finds
    // then, since these may change after recording. The matrix is dereferenced at once, so its
    // address must not be null.
    buffer->DrawMesh(*matrix, InstanceIDOf(mesh), InstanceIDOf(material), subMeshIndex, shaderPass, PropertiesOf(properties));
}

void CommandBuffer_DrawRenderer(ScriptingObjectPtr self, ScriptingObjectPtr renderer, ScriptingObjectPtr material, int subMeshIndex,
                                int shaderPass)
{
    BUFFER_BINDING("DrawRenderer");
    // No matrix is passed: the replay takes the world matrix from the renderer, so the draw
    // follows a renderer that moves after recording.
    buffer->DrawRenderer(InstanceIDOf(renderer), InstanceIDOf(material), subMeshIndex, shaderPass);
}

void CommandBuffer_INTERNAL_CALL_DrawProcedural(ScriptingObjectPtr self, const Matrix4x4f* matrix, ScriptingObjectPtr material, int shaderPass,
                                                int topology, int vertexCount, int instanceCount, ScriptingObjectPtr properties)
{
    BUFFER_BINDING("INTERNAL_CALL_DrawProcedural");
    buffer->DrawProcedural(*matrix, InstanceIDOf(material), shaderPass, topology, vertexCount, instanceCount, PropertiesOf(properties));
}

// The arguments buffer is tested before the receiver.
void CommandBuffer_INTERNAL_CALL_DrawProceduralIndirect(ScriptingObjectPtr self, const Matrix4x4f* matrix, ScriptingObjectPtr material,
                                                        int shaderPass, int topology, ScriptingObjectPtr arguments, int argumentsOffset,
                                                        ScriptingObjectPtr properties)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_DrawProceduralIndirect");
    const ComputeBufferID argumentBuffer = GetScriptComputeBufferID(arguments);
    // An ID of 0 means no buffer, so nothing is recorded. As the test comes first, a null
    // arguments buffer on a released command buffer logs this error and raises no exception.
    if (argumentBuffer == 0)
    {
        ErrorString("CommandBuffer.DrawProceduralIndirect with null buffer");
        return;
    }
    RenderingCommandBuffer* buffer = BufferOf(self);
    if (buffer == nullptr)
        return;
    buffer->DrawProceduralIndirect(*matrix, InstanceIDOf(material), shaderPass, topology, argumentBuffer, uint32_t(argumentsOffset),
                                   PropertiesOf(properties));
}

void CommandBuffer_SetRenderTarget_Single(ScriptingObjectPtr self, const ManagedRenderTarget* target, int mipLevel, int cubeFace)
{
    BUFFER_BINDING("SetRenderTarget_Single");
    buffer->SetRenderTarget(TargetOf(*target), mipLevel, cubeFace);
}

void CommandBuffer_SetRenderTarget_ColDepth(ScriptingObjectPtr self, const ManagedRenderTarget* color, const ManagedRenderTarget* depth,
                                            int mipLevel, int cubeFace)
{
    BUFFER_BINDING("SetRenderTarget_ColDepth");
    // One colour with its own depth needs the multi-target form, called here with a count of 1;
    // the single form has no separate depth.
    const RenderTargetRef colorRef = TargetOf(*color);
    buffer->SetRenderTarget(1, &colorRef, TargetOf(*depth), mipLevel, cubeFace);
}

// The count is tested before the receiver.
void CommandBuffer_SetRenderTarget_Multiple(ScriptingObjectPtr self, ScriptingArrayPtr colors, const ManagedRenderTarget* depth)
{
    SCRIPTINGAPI_THREAD_CHECK("SetRenderTarget_Multiple");
    const size_t count = colors != nullptr ? scripting_array_length_safe(colors) : 0;
    // A null array was counted as 0 and fails here like an empty one. The upper bound also
    // protects the fixed array refs, which has room for kMaxColorRenderTargets entries.
    if (count < 1 || count > size_t(kMaxColorRenderTargets))
    {
        ErrorString("Invalid color buffer count for SetRenderTarget");
        return;
    }
    RenderingCommandBuffer* buffer = BufferOf(self);
    if (buffer == nullptr)
        return;
    RenderTargetRef refs[kMaxColorRenderTargets];
    // The stride is the size of ManagedRenderTarget: element 2 is read 24 bytes after element 0.
    for (size_t i = 0; i < count; ++i)
        refs[i] = TargetOf(*static_cast<const ManagedRenderTarget*>(scripting_array_element_ptr(colors, i, sizeof(ManagedRenderTarget))));
    // The script call has no mip level or cube face, so level 0 and face -1 are recorded.
    buffer->SetRenderTarget(int(count), refs, TargetOf(*depth), 0, -1);
}

void CommandBuffer_Blit_Texture(ScriptingObjectPtr self, ScriptingObjectPtr source, const ManagedRenderTarget* destination,
                                ScriptingObjectPtr material, int pass)
{
    BUFFER_BINDING("Blit_Texture");
    // Type 15 lies just past the built-in range of 1 to 14 and the name ID is -1, so the replay
    // passes over both of those lookups and finds the source by its instance ID. A null source
    // gives ID 0.
    const RenderTargetRef sourceRef = {15, -1, InstanceIDOf(source)};
    buffer->Blit(sourceRef, TargetOf(*destination), InstanceIDOf(material), pass);
}

void CommandBuffer_Blit_Identifier(ScriptingObjectPtr self, const ManagedRenderTarget* source, const ManagedRenderTarget* destination,
                                   ScriptingObjectPtr material, int pass)
{
    BUFFER_BINDING("Blit_Identifier");
    buffer->Blit(TargetOf(*source), TargetOf(*destination), InstanceIDOf(material), pass);
}

void CommandBuffer_GetTemporaryRT(ScriptingObjectPtr self, int nameID, int width, int height, int depthBits, int filter,
                                           int format, int readWrite, int antiAliasing)
{
    BUFFER_BINDING("GetTemporaryRT");
    // Bits to format code: 0 or less gives 0, 1 to 16 give 1, and more gives 2, so 16 becomes 1
    // and 24 becomes 2.
    const int depthFormat = depthBits < 1 ? 0 : depthBits <= 16 ? 1 : 2;
    // The order differs from the script's: format and depth format come before the filter. The
    // arguments are all ints, so the compiler would not notice a swap.
    buffer->GetTemporaryRT(nameID, width, height, format, depthFormat, filter, readWrite, antiAliasing);
}

void CommandBuffer_ReleaseTemporaryRT(ScriptingObjectPtr self, int nameID)
{
    BUFFER_BINDING("ReleaseTemporaryRT");
    // Records the release and frees nothing yet; the texture is given back when the replay reaches
    // this command.
    buffer->ReleaseTemporaryRT(nameID);
}

void CommandBuffer_INTERNAL_CALL_ClearRenderTarget(ScriptingObjectPtr self, ManagedBool clearDepth, ManagedBool clearColor,
                                                   const ColorRGBAf* color, float depth)
{
    BUFFER_BINDING("INTERNAL_CALL_ClearRenderTarget");
    // Colour sets bit 1 and depth sets 6, which is the two bits 2 and 4; clearing both gives 7,
    // clearing neither gives 0.
    const uint32_t flags = (clearColor ? 1u : 0u) | (clearDepth ? 6u : 0u);
    buffer->ClearRenderTarget(flags, *color, depth, 0);
}

void CommandBuffer_SetGlobalFloat(ScriptingObjectPtr self, int nameID, float value)
{
    BUFFER_BINDING("SetGlobalFloat");
    buffer->SetGlobalFloat(nameID, value);
}

void CommandBuffer_INTERNAL_CALL_SetGlobalVector(ScriptingObjectPtr self, int nameID, const float* value)
{
    BUFFER_BINDING("INTERNAL_CALL_SetGlobalVector");
    buffer->SetGlobalVector(nameID, value);
}

// Recorded exactly as a vector: no colour-space conversion here.
void CommandBuffer_INTERNAL_CALL_SetGlobalColor(ScriptingObjectPtr self, int nameID, const float* value)
{
    BUFFER_BINDING("INTERNAL_CALL_SetGlobalColor");
    buffer->SetGlobalVector(nameID, value);
}

void CommandBuffer_INTERNAL_CALL_SetGlobalMatrix(ScriptingObjectPtr self, int nameID, const Matrix4x4f* value)
{
    BUFFER_BINDING("INTERNAL_CALL_SetGlobalMatrix");
    buffer->SetGlobalMatrix(nameID, *value);
}

void CommandBuffer_SetGlobalTexture_Impl(ScriptingObjectPtr self, int nameID, const ManagedRenderTarget* target)
{
    BUFFER_BINDING("SetGlobalTexture_Impl");
    // The reference is passed on unresolved, so it may name a temporary target that an earlier
    // command of this buffer creates only during the replay.
    buffer->SetGlobalTexture(nameID, TargetOf(*target));
}

void CommandBuffer_SetShadowSamplingMode_Impl(ScriptingObjectPtr self, const ManagedRenderTarget* target, int mode)
{
    BUFFER_BINDING("SetShadowSamplingMode_Impl");
    buffer->SetShadowSamplingMode(TargetOf(*target), mode);
}

void CommandBuffer_IssuePluginEventInternal(ScriptingObjectPtr self, void* callback, int eventID)
{
    BUFFER_BINDING("IssuePluginEventInternal");
    // The pointer is native code that runs after this call has returned, so it must stay valid
    // until the event has run. It is not tested for null here; the replay skips a null callback.
    buffer->IssuePluginEvent(reinterpret_cast<RenderPluginEventCallback>(callback), eventID);
}

// Entry by entry the same calls in the same order as kCommandBufferFunctions: a line added,
// removed or moved here needs the same change there, or a script call reaches the wrong function.
// The closing null belongs to this table alone.
const char* const kCommandBufferNames[] = {
    "TolvaEngine.Rendering.CommandBuffer::InitBuffer",
    "TolvaEngine.Rendering.CommandBuffer::ReleaseBuffer",
    "TolvaEngine.Rendering.CommandBuffer::get_name",
    "TolvaEngine.Rendering.CommandBuffer::set_name",
    "TolvaEngine.Rendering.CommandBuffer::get_sizeInBytes",
    "TolvaEngine.Rendering.CommandBuffer::Clear",
    "TolvaEngine.Rendering.CommandBuffer::INTERNAL_CALL_DrawMesh",
    "TolvaEngine.Rendering.CommandBuffer::DrawRenderer",
    "TolvaEngine.Rendering.CommandBuffer::INTERNAL_CALL_DrawProcedural",
    "TolvaEngine.Rendering.CommandBuffer::INTERNAL_CALL_DrawProceduralIndirect",
    "TolvaEngine.Rendering.CommandBuffer::SetRenderTarget_Single",
    "TolvaEngine.Rendering.CommandBuffer::SetRenderTarget_ColDepth",
    "TolvaEngine.Rendering.CommandBuffer::SetRenderTarget_Multiple",
    "TolvaEngine.Rendering.CommandBuffer::Blit_Texture",
    "TolvaEngine.Rendering.CommandBuffer::Blit_Identifier",
    "TolvaEngine.Rendering.CommandBuffer::GetTemporaryRT",
    "TolvaEngine.Rendering.CommandBuffer::ReleaseTemporaryRT",
    "TolvaEngine.Rendering.CommandBuffer::INTERNAL_CALL_ClearRenderTarget",
    "TolvaEngine.Rendering.CommandBuffer::SetGlobalFloat",
    "TolvaEngine.Rendering.CommandBuffer::INTERNAL_CALL_SetGlobalVector",
    "TolvaEngine.Rendering.CommandBuffer::INTERNAL_CALL_SetGlobalColor",
    "TolvaEngine.Rendering.CommandBuffer::INTERNAL_CALL_SetGlobalMatrix",
    "TolvaEngine.Rendering.CommandBuffer::SetGlobalTexture_Impl",
    "TolvaEngine.Rendering.CommandBuffer::SetShadowSamplingMode_Impl",
    "TolvaEngine.Rendering.CommandBuffer::IssuePluginEventInternal",
    nullptr,
};
// The table holds untyped pointers, so the compiler does not compare a function's parameters with
// the managed declaration; the two must be changed together.
const void* const kCommandBufferFunctions[] = {
    SCRIPTING_ICALL(CommandBuffer_InitBuffer),
    SCRIPTING_ICALL(CommandBuffer_ReleaseBuffer),
    SCRIPTING_ICALL(CommandBuffer_get_name),
    SCRIPTING_ICALL(CommandBuffer_set_name),
    SCRIPTING_ICALL(CommandBuffer_get_sizeInBytes),
    SCRIPTING_ICALL(CommandBuffer_Clear),
    SCRIPTING_ICALL(CommandBuffer_INTERNAL_CALL_DrawMesh),
    SCRIPTING_ICALL(CommandBuffer_DrawRenderer),
    SCRIPTING_ICALL(CommandBuffer_INTERNAL_CALL_DrawProcedural),
    SCRIPTING_ICALL(CommandBuffer_INTERNAL_CALL_DrawProceduralIndirect),
    SCRIPTING_ICALL(CommandBuffer_SetRenderTarget_Single),
    SCRIPTING_ICALL(CommandBuffer_SetRenderTarget_ColDepth),
    SCRIPTING_ICALL(CommandBuffer_SetRenderTarget_Multiple),
    SCRIPTING_ICALL(CommandBuffer_Blit_Texture),
    SCRIPTING_ICALL(CommandBuffer_Blit_Identifier),
    SCRIPTING_ICALL(CommandBuffer_GetTemporaryRT),
    SCRIPTING_ICALL(CommandBuffer_ReleaseTemporaryRT),
    SCRIPTING_ICALL(CommandBuffer_INTERNAL_CALL_ClearRenderTarget),
    SCRIPTING_ICALL(CommandBuffer_SetGlobalFloat),
    SCRIPTING_ICALL(CommandBuffer_INTERNAL_CALL_SetGlobalVector),
    SCRIPTING_ICALL(CommandBuffer_INTERNAL_CALL_SetGlobalColor),
    SCRIPTING_ICALL(CommandBuffer_INTERNAL_CALL_SetGlobalMatrix),
    SCRIPTING_ICALL(CommandBuffer_SetGlobalTexture_Impl),
    SCRIPTING_ICALL(CommandBuffer_SetShadowSamplingMode_Impl),
    SCRIPTING_ICALL(CommandBuffer_IssuePluginEventInternal),
};
SCRIPTING_BINDINGS_TABLE(kRenderingCommandBufferBindings, RegisterRenderingCommandBufferBindings, kCommandBufferNames, kCommandBufferFunctions);
}
