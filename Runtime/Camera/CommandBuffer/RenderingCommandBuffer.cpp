/*
 * Turns each recording call into a record of plain bytes at the end of m_Commands. An operation
 * fills the parameter block of its command and hands it to Append, or to AppendDraw when a
 * property sheet may follow. Nothing is drawn or looked up while recording, and the order of the
 * calls becomes the order of the records. Only the multiple-target count and array and the plug-in
 * callback are checked; other arguments go into the stream unchecked.
 */
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/CommandBuffer/PluginFunctionCheck.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstring>

RenderingCommandBuffer::RenderingCommandBuffer()
    : m_RefCount(1)
    , m_Commands(kInitialCapacity, kGrowStep)
    , m_TemporaryRTs(kMemDynamicArray)
    , m_Name("Unnamed command buffer")
{
}

// The copy starts with its own single reference, because the holders counted by the other buffer
// do not hold this one.
RenderingCommandBuffer::RenderingCommandBuffer(const RenderingCommandBuffer& other)
    : m_RefCount(1)
    , m_Commands(other.m_Commands)
    , m_TemporaryRTs(other.m_TemporaryRTs)
    , m_Name(other.m_Name)
{
}

// The constructor already sets the count to 1, so the caller owns that reference and must not call
// Retain for it. The memory label has to match the one Release deletes with.
RenderingCommandBuffer* RenderingCommandBuffer::Create()
{
    return TOLVA_NEW(RenderingCommandBuffer, kMemRenderer)();
}

// The object may be gone when this returns, so a caller must not touch it after giving up its own
// reference. The count is a plain integer without atomic access. A buffer constructed directly, on
// the stack for example, also starts at 1 and must not be released to 0 here.
void RenderingCommandBuffer::Release()
{
    if (--m_RefCount == 0)
        TOLVA_DELETE(this, kMemRenderer);
}

// Every block's size is a multiple of 4 apart from none of the property bytes, so number and block
// follow each other without padding. SetGlobalFloat, for instance, takes 4 + 8 = 12 bytes.
template <typename Block>
void RenderingCommandBuffer::Append(RenderCommandType type, const Block& block)
{
    const uint32_t number = type;
    m_Commands.WriteValue(number, 4);
    m_Commands.WriteValue(block, 4);
}

// The block is not const because its byte count is filled in here, and that must happen before
// Append copies it: the count is how a reader knows where the next record starts. A mesh draw with
// 24 property bytes takes 4 + 80 + 24 = 108 bytes.
template <typename Block>
void RenderingCommandBuffer::AppendDraw(RenderCommandType type, Block& block, const ShaderPropertySheet* properties)
{
    block.propertyBytes = properties != nullptr ? properties->GetMemoryUsage() : 0;
    Append(type, block);
    // Also covers a null sheet, whose count is 0, so the sheet is not dereferenced below.
    if (block.propertyBytes == 0)
        return;
    // The sheet is flattened into a temporary array of exactly the size it reported, so
    // GetMemoryUsage and WriteToBuffer must agree. Later changes to the sheet do not reach the
    // recorded draw.
    dynamic_array<uint8_t> bytes(block.propertyBytes, kMemTempAlloc);
    properties->WriteToBuffer(bytes.data());
    m_Commands.WriteArray(bytes.data(), block.propertyBytes, 4);
}

// Index and pass share one word: sub-mesh 2 with pass -1 packs to 0xFFFF0002 and unpacks to 2 and
// -1. Both must fit a signed 16-bit value; 40000 would read back as -25536.
void RenderingCommandBuffer::DrawRenderer(int rendererInstanceID, int materialInstanceID, int subMeshIndex, int shaderPass)
{
    Append(kRenderCommandDrawRenderer,
           RenderCommandDrawRenderer{rendererInstanceID, materialInstanceID, PackSubMeshAndPass(subMeshIndex, shaderPass)});
}

void RenderingCommandBuffer::DrawMesh(const Matrix4x4f& matrix, int meshInstanceID, int materialInstanceID,
                                      int subMeshIndex, int shaderPass, const ShaderPropertySheet* properties)
{
    RenderCommandDrawMesh block;
    std::memcpy(block.matrix, matrix.m_Data, sizeof(block.matrix));
    block.meshInstanceID = meshInstanceID;
    block.materialInstanceID = materialInstanceID;
    block.subMeshAndPass = PackSubMeshAndPass(subMeshIndex, shaderPass);
    // propertyBytes is still unset at this point; AppendDraw gives it its value before the block
    // is copied.
    AppendDraw(kRenderCommandDrawMesh, block, properties);
}

void RenderingCommandBuffer::DrawProcedural(const Matrix4x4f& matrix, int materialInstanceID, int shaderPass,
                                            int topology, int vertexCount, int instanceCount,
                                            const ShaderPropertySheet* properties)
{
    RenderCommandDrawProcedural block;
    std::memcpy(block.matrix, matrix.m_Data, sizeof(block.matrix));
    block.materialInstanceID = materialInstanceID;
    // Unlike in DrawMesh, the pass has a full 32-bit word of its own and is not packed.
    block.shaderPass = shaderPass;
    block.topology = topology;
    block.vertexCount = vertexCount;
    block.instanceCount = instanceCount;
    AppendDraw(kRenderCommandDrawProcedural, block, properties);
}

// Records a buffer identifier and an offset where DrawProcedural records the vertex and instance
// counts, so the counts themselves are not in the stream.
void RenderingCommandBuffer::DrawProceduralIndirect(const Matrix4x4f& matrix, int materialInstanceID, int shaderPass,
                                                    int topology, uint32_t argumentBuffer, uint32_t argumentOffset,
                                                    const ShaderPropertySheet* properties)
{
    RenderCommandDrawProceduralIndirect block;
    std::memcpy(block.matrix, matrix.m_Data, sizeof(block.matrix));
    block.materialInstanceID = materialInstanceID;
    block.shaderPass = shaderPass;
    block.topology = topology;
    block.argumentBuffer = argumentBuffer;
    block.argumentOffset = argumentOffset;
    AppendDraw(kRenderCommandDrawProceduralIndirect, block, properties);
}

void RenderingCommandBuffer::SetRenderTarget(const RenderTargetRef& target, int mipLevel, int cubeFace)
{
    Append(kRenderCommandSetRenderTarget, RenderCommandSetRenderTarget{MakeRenderTargetRecord(target), mipLevel, cubeFace});
}

// A bad count or a null array drops the call silently, leaving the stream unchanged.
void RenderingCommandBuffer::SetRenderTarget(int colorCount, const RenderTargetRef* colors, const RenderTargetRef& depth,
                                             int mipLevel, int cubeFace)
{
    // The block has eight slots; a count outside 1..8 would overrun it.
    if (colorCount < 1 || colorCount > kMaxColorRenderTargets || colors == nullptr)
        return;
    RenderCommandSetRenderTargetMulti block;
    block.colorCount = colorCount;
    for (int i = 0; i < kMaxColorRenderTargets; i++)
    {
        // Slots past colorCount get 0, 0 and -1 and colors is not read for them. With two targets,
        // slots 2 to 7 hold these values; the name must be -1 because 0 would not mean "no name".
        const bool used = i < colorCount;
        block.colorInstanceIDs[i] = used ? colors[i].instanceID : 0;
        block.colorBuiltinTypes[i] = used ? colors[i].builtinType : 0;
        block.colorNameIDs[i] = used ? colors[i].nameID : -1;
    }
    block.depth = MakeRenderTargetRecord(depth);
    block.mipLevel = mipLevel;
    block.cubeFace = cubeFace;
    Append(kRenderCommandSetRenderTargetMulti, block);
}

// The pass is narrowed to 16 bits, which keeps -1 intact. The final 0 fills the other half of that
// word.
void RenderingCommandBuffer::Blit(const RenderTargetRef& source, const RenderTargetRef& destination,
                                  int materialInstanceID, int shaderPass)
{
    Append(kRenderCommandBlit, RenderCommandBlit{MakeRenderTargetRecord(source), MakeRenderTargetRecord(destination),
                                                 materialInstanceID, static_cast<int16_t>(shaderPass), 0});
}

// The block stores the colour ahead of the flags, the reverse of the parameter order. Flags
// combine as bits, so 3 stands for colour and depth; all the clear values are stored whichever
// bits are set.
void RenderingCommandBuffer::ClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    Append(kRenderCommandClearRenderTarget, RenderCommandClearRenderTarget{color, clearFlags, depth, stencil});
}

// Only the request is recorded; no texture is created and m_TemporaryRTs stays as it is.
void RenderingCommandBuffer::GetTemporaryRT(int nameID, int width, int height, int colorFormat, int depthFormat,
                                            int filterMode, int readWrite, int antiAliasing)
{
    Append(kRenderCommandGetTemporaryRT, RenderCommandGetTemporaryRT{nameID, width, height, colorFormat, depthFormat,
                                                                     filterMode, readWrite, antiAliasing});
}

void RenderingCommandBuffer::ReleaseTemporaryRT(int nameID)
{
    Append(kRenderCommandReleaseTemporaryRT, RenderCommandReleaseTemporaryRT{nameID});
}

void RenderingCommandBuffer::SetGlobalFloat(int nameID, float value)
{
    Append(kRenderCommandSetGlobalFloat, RenderCommandSetGlobalFloat{nameID, value});
}

void RenderingCommandBuffer::SetGlobalVector(int nameID, const float value[4])
{
    RenderCommandSetGlobalVector block;
    block.nameID = nameID;
    // The size is taken from the block's array, 16 bytes. The parameter is really a pointer
    // despite its [4], so sizeof(value) would give the pointer's size; the caller must supply four
    // floats.
    std::memcpy(block.value, value, sizeof(block.value));
    Append(kRenderCommandSetGlobalVector, block);
}

void RenderingCommandBuffer::SetGlobalMatrix(int nameID, const Matrix4x4f& matrix)
{
    RenderCommandSetGlobalMatrix block;
    block.nameID = nameID;
    // All 16 floats are copied, so the caller may change or destroy the matrix afterwards.
    std::memcpy(block.matrix, matrix.m_Data, sizeof(block.matrix));
    Append(kRenderCommandSetGlobalMatrix, block);
}

// Stores the target's three numbers and no pointer, so recording does not keep a texture alive.
void RenderingCommandBuffer::SetGlobalTexture(int nameID, const RenderTargetRef& target)
{
    Append(kRenderCommandSetGlobalTexture, RenderCommandSetGlobalTexture{nameID, MakeRenderTargetRecord(target)});
}

void RenderingCommandBuffer::SetShadowSamplingMode(const RenderTargetRef& target, int mode)
{
    Append(kRenderCommandSetShadowSamplingMode, RenderCommandSetShadowSamplingMode{MakeRenderTargetRecord(target), mode});
}

bool RenderingCommandBuffer::IssuePluginEvent(RenderPluginEventCallback callback, int eventID)
{
    if (!IsNativePluginFunction(reinterpret_cast<void*>(callback)))
    {
        ErrorString("CommandBuffer.IssuePluginEvent: the callback is not a function of a loaded native plug-in; nothing is recorded");
        return false;
    }
    // The block is packed to 4 bytes, so with 8-byte pointers it takes 12 bytes instead of 16 and
    // the whole record 16.
    Append(kRenderCommandIssuePluginEvent, RenderCommandIssuePluginEvent{callback, eventID});
    return true;
}
