/*
 * Creates, fills and deletes the device's vertex and index buffers, and issues draw calls from
 * them. The concrete buffer class follows from the buffer's target field, which decides each cast
 * between the index and vertex types. A draw binds its streams, runs BeforeDrawCall, sets the
 * input layout and topology, and only then draws. ApplyBuiltinMatrices works out the matrices that
 * the current programs read and writes them into the constant buffers those programs name. The
 * statistics in m_Stats are touched only while recording is on.
 */
#include "Runtime/GfxDevice/d3d11/D3D11GfxDevice.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/DynamicVertexBuffer.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/d3d11/BuffersD3D11.h"
#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/d3d11/D3D11Utils.h"

namespace
{
// The constant-buffer key and byte offset of a built-in matrix in a program's parameters; false
// when the program does not read it.
bool FindBuiltinMatrix(const GpuProgramParameters& params, int matrix, ConstantBuffersD3D11::Key& key, int& offset)
{
    // A negative gpuIndex means that the program has no place for this matrix. The outputs are
    // written only on success, so the caller's own offset of -1 survives a miss.
    const BuiltinShaderParamIndices::MatrixParamData& data = params.GetBuiltinParams().GetParam(matrix);
    if (data.gpuIndex < 0)
        return false;
    for (const GpuProgramParameters::ConstantBuffer& buffer : params.GetConstantBuffers())
    {
        // The parameter stores its buffer as one number with the size in the upper bits: m_Name 5
        // and size 256 give 5 + 256 * 65536 = 16777221. Once the buffer is found, MakeKey builds
        // the key that m_ConstantBuffers uses.
        if ((buffer.m_Name | (buffer.m_Size << 16)) == data.cbKey)
        {
            key = ConstantBuffersD3D11::MakeKey(buffer.m_Name, buffer.m_Size);
            offset = data.gpuIndex;
            return true;
        }
    }
    return false;
}
}

// The new buffer is put in the device's list, from which DeleteBuffer takes it out again.
// Allocation and deletion have to use the same memory label, kMemGfxDevice.
IndexBuffer* D3D11GfxDevice::CreateIndexBuffer()
{
    IndexBufferD3D11* buffer = TOLVA_NEW(IndexBufferD3D11, kMemGfxDevice)();
    LinkBufferToList(buffer);
    return buffer;
}

VertexBuffer* D3D11GfxDevice::CreateVertexBuffer()
{
    VertexBufferD3D11* buffer = TOLVA_NEW(VertexBufferD3D11, kMemGfxDevice)();
    LinkBufferToList(buffer);
    return buffer;
}

// Records the mode and usage on the buffer, then hands the data to the concrete class chosen by
// target. A null buffer is ignored.
void D3D11GfxDevice::UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, int usage, int size, const void* data, uint32_t)
{
    if (buffer == nullptr)
        return;
    buffer->mode = mode;
    buffer->usage = usage;
    // A null stats pointer tells the buffer code that nothing is to be counted.
    GfxDeviceStats* stats = m_Stats.recording ? &m_Stats : nullptr;
    if (buffer->target == kGfxBufferTargetIndex)
        static_cast<IndexBufferD3D11*>(buffer)->Update(mode, usage, size, data, stats);
    else
        static_cast<VertexBufferD3D11*>(buffer)->Update(mode, usage, size, data, stats);
    // The size is read back from the storage after the update, so the field follows what the
    // storage holds and not the size that was asked for.
    buffer->size = GetD3D11BufferStorage(*buffer).size;
}

// Starts a write that EndBufferWrite must finish. The storage is told whether it serves as an
// index buffer, and offset and size are narrowed to int on the way, so both have to fit one.
void* D3D11GfxDevice::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr)
        return nullptr;
    return GetD3D11BufferStorage(*buffer).BeginWrite(buffer->target == kGfxBufferTargetIndex, static_cast<int>(offset),
                                                     static_cast<int>(size), m_Stats.recording ? &m_Stats : nullptr);
}

void D3D11GfxDevice::EndBufferWrite(GfxBuffer* buffer, size_t)
{
    if (buffer != nullptr)
        GetD3D11BufferStorage(*buffer).EndWrite();
}

// Unlinks the buffer before freeing it, so the device's list does not keep a dangling pointer. The
// delete goes through the type the buffer was created as.
void D3D11GfxDevice::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnlinkBufferFromList(buffer);
    if (buffer->target == kGfxBufferTargetIndex)
        TOLVA_DELETE(static_cast<IndexBufferD3D11*>(buffer), kMemGfxDevice);
    else
        TOLVA_DELETE(static_cast<VertexBufferD3D11*>(buffer), kMemGfxDevice);
}

void D3D11GfxDevice::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (buffer != nullptr && name != nullptr)
        SetD3D11DebugName(GetD3D11BufferStorage(*buffer).buffer, name);
}

DynamicVBO* D3D11GfxDevice::CreateDynamicVBO()
{
    return TOLVA_NEW(DynamicVertexBuffer, kMemGfxDevice)(*this, kGfxBufferModeStreaming, 4194304, 65536);
}

// Loops over matrices on the outside and stages on the inside, so a matrix shared by several
// stages is computed once and then written to each of them.
void D3D11GfxDevice::ApplyBuiltinMatrices()
{
    // Which stages read which matrix, where; each matrix is worked out once for all of them.
    for (int matrix = 0; matrix < kShaderInstanceMatCount; ++matrix)
    {
        ConstantBuffersD3D11::Key keys[kShaderStageCount];
        int offsets[kShaderStageCount];
        bool used = false;
        for (int stage = kShaderVertex; stage <= kShaderDomain; ++stage)
        {
            // An offset of -1 marks a stage that does not read this matrix. The stage's key is set
            // only when its offset is zero or more, which the write loop below checks.
            offsets[stage] = -1;
            if (m_Programs[stage] != nullptr && m_Params[stage] != nullptr && FindBuiltinMatrix(*m_Params[stage], matrix, keys[stage], offsets[stage]))
                used = true;
        }
        // Matrices that no stage reads cost only the lookup, not the inversions below.
        if (!used)
            continue;
        const Matrix4x4f& worldView = GetWorldViewMatrix();
        Matrix4x4f value;
        switch (matrix)
        {
            // The projection is the left factor: a vertex goes through world and view first, then
            // through m_DeviceProjection.
            case 0: MultiplyMatrices4x4(&m_DeviceProjection, &worldView, &value); break;
            case 1: value = worldView; break;
            case 2: value = m_World; break;
            case 3: InvertMatrix4x4_General3D(m_World.GetPtr(), value.GetPtr()); break;
            case 4: TransposeMatrix4x4(&worldView, &value); break;
            // Takes the matrices from 5 up: the inverse transpose of world-view, the form that
            // keeps normals at right angles to surfaces under uneven scale. A scale of (2, 1, 1)
            // becomes (0.5, 1, 1).
            default:
            {
                Matrix4x4f inverse;
                InvertMatrix4x4_Full(worldView.GetPtr(), inverse.GetPtr());
                TransposeMatrix4x4(&inverse, &value);
                break;
            }
        }
        for (int stage = kShaderVertex; stage <= kShaderDomain; ++stage)
        {
            if (offsets[stage] >= 0)
                m_ConstantBuffers.SetConstantsByKey(keys[stage], offsets[stage], value.GetPtr(), 64);
        }
    }
}

// Draws a list of ranges that share streams, declaration and index buffer. Without an index buffer
// the ranges are drawn by vertex count. A count above zero with a null array makes the whole call
// do nothing.
void D3D11GfxDevice::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                                 int rangeCount, VertexDeclaration* declaration, const ChannelAssigns&)
{
    ID3D11DeviceContext* context = GetD3D11Context();
    if (context == nullptr || (rangeCount > 0 && ranges == nullptr) || (streamCount > 0 && streams == nullptr))
        return;
    // Streams beyond the number of input slots in D3D11 are dropped. A stream without a buffer
    // leaves its slot as it was, so the stream number stays the slot number.
    for (int i = 0; i < streamCount && i < static_cast<int>(D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT); ++i)
    {
        if (streams[i].buffer == nullptr)
            continue;
        ID3D11Buffer* native = GetD3D11BufferStorage(*streams[i].buffer).buffer;
        if (native != nullptr)
            SetVertexBuffer(static_cast<UINT>(i), native, streams[i].stride, 0);
    }
    BeforeDrawCall();
    VertexDeclarationD3D11* layout = static_cast<VertexDeclarationD3D11*>(declaration);
    // D3D11 checks an input layout against a vertex shader's input signature, so the layout is
    // looked up by declaration and signature together. A null declaration binds no layout.
    SetInputLayoutCached(layout != nullptr ? layout->GetInputLayout(m_InputSignature, false, 0) : nullptr);
    // With a hull shader bound, D3D11 accepts only patch topologies, so SetTopologyCached has to
    // know about tessellation.
    const bool tessellating = m_Programs[kShaderHull] != nullptr || m_Programs[kShaderDomain] != nullptr;
    ID3D11Buffer* indices = indexBuffer != nullptr ? GetD3D11BufferStorage(*indexBuffer).buffer : nullptr;
    bool firstDrawn = true;
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        context->IASetIndexBuffer(indices, DXGI_FORMAT_R16_UINT, 0);
        // A range whose topology cannot be set is skipped, and does not count in the statistics
        // either.
        if (!SetTopologyCached(static_cast<GfxPrimitiveType>(range.topology), tessellating))
            continue;
        // Indices are 16 bits wide, so a byte offset is halved to get the first index: firstByte
        // 600 starts at index 300. The base vertex is added by the GPU to each index it reads.
        if (indexBuffer != nullptr)
            context->DrawIndexed(range.indexCount, range.firstByte / 2, static_cast<int>(range.baseVertex));
        else
            context->Draw(range.vertexCount, range.firstVertex);
        if (!m_Stats.recording)
            continue;
        const int primitives = CountDrawPrimitives(range.topology, static_cast<int>(indexBuffer != nullptr ? range.indexCount : range.vertexCount));
        m_Stats.primitives += primitives;
        m_Stats.primitivesTotal += primitives;
        m_Stats.vertices += static_cast<int>(range.vertexCount);
        ++m_Stats.drawCalls;
        // A batch is one call of this method, a draw call one range: three drawn ranges add 3 to
        // drawCalls and 1 to batches.
        if (firstDrawn)
            ++m_Stats.batches;
        firstDrawn = false;
    }
}

// Draws without any vertex data: slot 0 and the input layout are cleared, so the vertex shader has
// to build its vertices from system values such as the vertex number.
void D3D11GfxDevice::DrawNullGeometry(GfxPrimitiveType type, int vertexCount, int instanceCount)
{
    ID3D11DeviceContext* context = GetD3D11Context();
    if (context == nullptr || vertexCount < 0)
        return;
    SetVertexBuffer(0, nullptr, 0, 0);
    BeforeDrawCall();
    SetInputLayoutCached(nullptr);
    const bool tessellating = m_Programs[kShaderHull] != nullptr || m_Programs[kShaderDomain] != nullptr;
    if (!SetTopologyCached(type, tessellating))
        return;
    // Instance counts below 2 take the plain draw, which yields one instance.
    if (instanceCount < 2)
        context->Draw(static_cast<UINT>(vertexCount), 0);
    else
        context->DrawInstanced(static_cast<UINT>(vertexCount), static_cast<UINT>(instanceCount), 0, 0);
}
