/*
 * Turns the bound programs, buffers and matrices into draws recorded on the current command list.
 * SetShaders fills m_Programs and hands it to the binding state; textures, buffers and property
 * values are laid over that, so programs have to be set before property values. Draws then pass
 * through PrepareDraw, which writes the built-in matrices, resolves the constant buffers and
 * applies the state. Lifetimes follow the submission's next fence value: DrawBuffers stamps the
 * buffers it uses with it, and a destroyed program is queued for release against it.
 */
#include "Runtime/GfxDevice/d3d12/D3D12GfxDevice.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"
#include "Runtime/GfxDevice/d3d12/D3D12DeviceBuffers.h"
#include "Runtime/GfxDevice/d3d12/D3D12DynamicVBO.h"
#include "Runtime/GfxDevice/d3d12/D3D12Library.h"
#include "Runtime/GfxDevice/d3d12/D3D12PipelineDesc.h"
#include "Runtime/GfxDevice/d3d12/GpuProgramsD3D12.h"
#include "Runtime/GfxDevice/d3d12/VertexDeclarationD3D12.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// Streams past the sixteenth are left out without an error, both in DrawBuffers and in
// DrawBufferViews.
const int kMaxVertexStreams = 16;

// One word of a program's binding values.
int32_t ReadBindingWord(const uint8_t*& at)
{
    // Copied because a byte stream promises no alignment for an int32_t. The caller's pointer
    // moves on with each read, so words have to be read in stream order.
    int32_t value;
    std::memcpy(&value, at, sizeof(value));
    at += sizeof(value);
    return value;
}

bool IsStrip(int type)
{
    return type == kPrimitiveTriangleStrip || type == kPrimitiveLineStrip;
}

// The per-object matrix of the index (the order of BuiltinShaderParams): MVP, world-view,
// world, its inverse, the world-view transposed and the world-view's inverse transposed.
Matrix4x4f BuiltinMatrix(int index, const Matrix4x4f& world, const Matrix4x4f& worldView, const Matrix4x4f& projection)
{
    Matrix4x4f value;
    // Any index above 4 ends in the default branch, so a matrix added to the order needs a case of
    // its own.
    switch (index)
    {
        case 0: MultiplyMatrices4x4(&projection, &worldView, &value); break;
        case 1: value = worldView; break;
        case 2: value = world; break;
        case 3: InvertMatrix4x4_General3D(world.GetPtr(), value.GetPtr()); break;
        case 4: TransposeMatrix4x4(&worldView, &value); break;
        default:
        {
            Matrix4x4f inverse;
            InvertMatrix4x4_Full(worldView.GetPtr(), inverse.GetPtr());
            TransposeMatrix4x4(&inverse, &value);
            break;
        }
    }
    return value;
}
}

IndexBuffer* D3D12GfxDevice::CreateIndexBuffer()
{
    IndexBufferD3D12* buffer = TOLVA_NEW(IndexBufferD3D12, kMemGfxDevice)();
    // The device keeps its buffers in a list: both create methods link, and DeleteBuffer unlinks,
    // so the calls have to stay paired.
    LinkBufferToList(buffer);
    return buffer;
}

VertexBuffer* D3D12GfxDevice::CreateVertexBuffer()
{
    VertexBufferD3D12* buffer = TOLVA_NEW(VertexBufferD3D12, kMemGfxDevice)();
    LinkBufferToList(buffer);
    return buffer;
}

void D3D12GfxDevice::UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, int usage, int size, const void* data, uint32_t)
{
    if (buffer == nullptr)
        return;
    // Refused before mode and usage are stored, so the buffer keeps its former description.
    if (size < 0)
    {
        ErrorString("d3d12: a buffer cannot be given a negative size");
        return;
    }
    buffer->mode = mode;
    buffer->usage = usage;
    BufferD3D12& storage = GetD3D12BufferStorage(*buffer);
    // The statistics are passed only while they are being recorded; null stands for not counting,
    // here and in the other calls that take them.
    storage.Update(mode, usage, size, data, m_Stats.recording ? &m_Stats : nullptr);
    // Read back from the storage instead of copied from the argument, so the public size agrees
    // with what the storage reports after the update.
    buffer->size = storage.GetSize();
}

void* D3D12GfxDevice::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr)
        return nullptr;
    BufferD3D12& storage = GetD3D12BufferStorage(*buffer);
    // Compared by subtraction because offset + size could wrap around. In a buffer of 100 bytes,
    // offset 60 with size 50 is refused as 50 > 40; the first test keeps the subtraction from
    // going below zero.
    if (offset > static_cast<size_t>(storage.GetSize()) || size > static_cast<size_t>(storage.GetSize()) - offset)
    {
        ErrorString("d3d12: a buffer write runs past the end of the buffer");
        return nullptr;
    }
    return storage.Map(static_cast<int>(offset), static_cast<int>(size), m_Stats.recording ? &m_Stats : nullptr);
}

// Reaches Unmap for any buffer that is not null, so it belongs after a BeginBufferWrite that
// returned a pointer.
void D3D12GfxDevice::EndBufferWrite(GfxBuffer* buffer, size_t)
{
    if (buffer != nullptr)
        GetD3D12BufferStorage(*buffer).Unmap();
}

void D3D12GfxDevice::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Unlinked while the object is still alive. It is then deleted as the concrete type it was
    // created with, which the target tells: index, or else vertex.
    UnlinkBufferFromList(buffer);
    if (buffer->target == kGfxBufferTargetIndex)
        TOLVA_DELETE(static_cast<IndexBufferD3D12*>(buffer), kMemGfxDevice);
    else
        TOLVA_DELETE(static_cast<VertexBufferD3D12*>(buffer), kMemGfxDevice);
}

VertexDeclaration* D3D12GfxDevice::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_VertexDeclarations.GetVertexDecl(layout);
}

GpuProgram* D3D12GfxDevice::CreateGpuProgram(int type, const uint8_t* code, size_t codeSize, CreateGpuProgramOutput&)
{
    // A refused type gives null before the code is read. SetShaders accepts a null program as an
    // empty stage.
    if (!CheckGpuProgramCreation(type, GetGpuProgramDeviceTraits(*this)))
        return nullptr;
    return CreateD3D12GpuProgram(type, code, codeSize, GetD3D12ResourceBindingTier(), &m_ConstantBuffers, this);
}

// The bindings are 32-bit words without a length, so a count and a terminator decide where reading
// stops. The words 1, 0, 0, 42, 0, 7, -1 bind texture 42 to texture slot 0 and sampler slot 0,
// then buffer 7 to the first declared buffer parameter.
void D3D12GfxDevice::BindProgramResources(ShaderType stage, const GpuProgramParameters& params, const uint8_t* bindings)
{
    if (stage < kShaderVertex || stage > kShaderDomain || bindings == nullptr)
        return;
    const int stageIndex = stage - kShaderVertex;
    // The textures: a count, then (texture slot, sampler slot, texture) for each, never more than
    // the program declares.
    const int32_t textureCount = ReadBindingWord(bindings);
    // Without a usable count the start of the buffer words is unknown too, so the call ends here
    // with neither textures nor buffers bound.
    if (textureCount < 0 || static_cast<size_t>(textureCount) > params.GetTextureParams().size())
    {
        ErrorString(Format("d3d12: program values bind %d textures of the %d declared", textureCount,
                           static_cast<int>(params.GetTextureParams().size())).c_str());
        return;
    }
    D3D12TextureBinding textures[D3D12ResourceBindings::kViewSlots];
    int count = 0;
    for (int32_t i = 0; i < textureCount; ++i)
    {
        D3D12TextureBinding binding;
        binding.textureSlot = ReadBindingWord(bindings);
        binding.samplerSlot = ReadBindingWord(bindings);
        binding.texture = ReadBindingWord(bindings);
        // Entries past the array's end are still read, though not kept: the buffer words begin
        // right after the last texture, and stopping early would take texture words for them.
        if (count < D3D12ResourceBindings::kViewSlots)
            textures[count++] = binding;
    }
    m_Binding.SetTextures(stageIndex, count, textures, m_Stats.recording ? &m_Stats : nullptr);
    // The buffers: (buffer parameter, buffer) up to the parameter -1, each parameter at most once.
    const std::vector<GpuProgramParameters::BufferParameter>& buffers = params.GetBufferParams();
    // Counting the pairs ends the loop even if the terminator never comes: with two buffers
    // declared, a third pair is an error. Buffers bound before an error stay bound.
    for (size_t read = 0;; ++read)
    {
        const int32_t parameter = ReadBindingWord(bindings);
        if (parameter == -1)
            return;
        if (parameter < 0 || static_cast<size_t>(parameter) >= buffers.size() || read >= buffers.size())
        {
            ErrorString(Format("d3d12: program values bind buffer parameter %d of the %d declared", parameter,
                               static_cast<int>(buffers.size())).c_str());
            return;
        }
        // The word is a position in the declared list; the index handed to the binding state is
        // the one stored in that entry.
        m_Binding.BindComputeBufferToStage(stageIndex, buffers[static_cast<size_t>(parameter)].m_Index, ReadBindingWord(bindings));
    }
}

void D3D12GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    if (program == nullptr)
        return;
    bool bound = false;
    // The loop does not stop at a match, so every stage that holds the program is emptied.
    for (D3D12StageProgram& stage : m_Programs)
    {
        if (stage.program != program)
            continue;
        stage = D3D12StageProgram{};
        // The stage's number is the distance of the reference from the array's start. Its override
        // forgets the pass values together with the program.
        m_PropertyOverrides[&stage - m_Programs].PassApplied(nullptr, 0);
        bound = true;
    }
    // The binding state was given these stages earlier, so it has to be told again before the
    // program goes.
    if (bound)
        m_Binding.SetShadersThreadable(m_Programs);
    // Work of this frame may still draw with its pipelines: the program, and the pipelines made
    // with it, go once the GPU is past the frame, so a later program at its address never finds
    // them.
    D3D12DeferredRelease::AddGraphicsProgram(static_cast<D3D12GpuProgram*>(program), m_Submission->GetNextFenceValue());
}

bool D3D12GfxDevice::IsShaderActive(int stage) const
{
    // The range is tested first, so any other stage gives false instead of an index outside
    // m_Programs.
    return stage >= kShaderVertex && stage <= kShaderDomain && m_Programs[stage - kShaderVertex].program != nullptr;
}

void D3D12GfxDevice::SetShaders(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                                const uint8_t* const paramsBuffers[kShaderStageCount])
{
    // The incoming arrays are indexed by ShaderType, m_Programs from zero at the vertex stage;
    // entries below kShaderVertex are not read.
    for (int stage = kShaderVertex; stage <= kShaderDomain; ++stage)
    {
        D3D12StageProgram& program = m_Programs[stage - kShaderVertex];
        program.program = static_cast<D3D12GpuProgram*>(programs[stage]);
        // Each field depends on the one before it: no program means no parameters, and no
        // parameters no values. Later code can therefore test params alone.
        program.params = program.program != nullptr ? params[stage] : nullptr;
        program.values = program.params != nullptr ? paramsBuffers[stage] : nullptr;
        // A buffer's record is made the first time a program that declares it is bound.
        if (program.params != nullptr)
            for (const GpuProgramParameters::ConstantBuffer& buffer : program.params->GetConstantBuffers())
                m_ConstantBuffers.GetConstantBuffer(buffer.m_Name, buffer.m_Size);
    }
    // Called once after the loop, so the binding state sees all the stages together while their
    // values are still set.
    m_Binding.SetShadersThreadable(m_Programs);
    // The values live only for this call: setting the programs again later applies none.
    for (D3D12StageProgram& program : m_Programs)
        program.values = nullptr;
    // Without their sizes the stages' values cannot be kept: a renderer's values laid over these
    // programs have no pass values to come back to.
    for (MaterialPropertyOverride& propertyOverride : m_PropertyOverrides)
        propertyOverride.PassApplied(nullptr, 0);
}

void D3D12GfxDevice::SetShadersWithSizes(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                                         const uint8_t* const paramsBuffers[kShaderStageCount], const uint32_t paramsSizes[kShaderStageCount],
                                         const ShaderStagePatches* const[kShaderStageCount])
{
    // Has to come first, because SetShaders ends by clearing every override; called after the loop
    // it would wipe the values recorded there.
    SetShaders(programs, params, paramsBuffers);
    for (int stage = kShaderVertex; stage <= kShaderDomain; ++stage)
    {
        const D3D12StageProgram& program = m_Programs[stage - kShaderVertex];
        // The pointer comes from paramsBuffers again, as program.values is already null here. A
        // stage without parameters is recorded as empty.
        m_PropertyOverrides[stage - kShaderVertex].PassApplied(program.params != nullptr ? paramsBuffers[stage] : nullptr,
                                                               program.params != nullptr ? paramsSizes[stage] : 0);
    }
}

void D3D12GfxDevice::SetMaterialPropertyValues(const GfxPropertyValues& values)
{
    // The binding state applies nothing without a vertex and a pixel program; neither do these.
    if (m_Programs[kD3D12StageVertex].program == nullptr || m_Programs[kD3D12StagePixel].program == nullptr)
        return;
    for (int stage = 0; stage < kD3D12StageCount; ++stage)
    {
        const D3D12StageProgram& program = m_Programs[stage];
        if (program.program != nullptr && program.params != nullptr)
            m_PropertyOverrides[stage].ApplyTo(*program.program, *program.params, values);
    }
}

// For each built-in matrix, one pass over the stages finds where it has to go and a second writes
// it. The matrix is worked out only if some stage takes it, which spares the inversions most
// programs have no use for.
void D3D12GfxDevice::BeforeDrawCall()
{
    const D3D12StageProgram& vertex = m_Programs[kD3D12StageVertex];
    const D3D12StageProgram& pixel = m_Programs[kD3D12StagePixel];
    if (vertex.program == nullptr || pixel.program == nullptr)
        return;
    const Matrix4x4f& worldView = GetWorldViewMatrix();
    for (int matrix = 0; matrix < kShaderInstanceMatCount; ++matrix)
    {
        D3D12ConstantBuffer* targets[kD3D12StageCount] = {};
        int offsets[kD3D12StageCount];
        bool used = false;
        for (int stage = 0; stage < kD3D12StageCount; ++stage)
        {
            offsets[stage] = -1;
            const GpuProgramParameters* params = m_Programs[stage].params;
            if (params == nullptr)
                continue;
            const BuiltinShaderParamIndices::MatrixParamData& data = params->GetBuiltinParams().GetParam(matrix);
            // A negative index marks a matrix that this stage does not take.
            if (data.gpuIndex < 0)
                continue;
            for (const GpuProgramParameters::ConstantBuffer& buffer : params->GetConstantBuffers())
            {
                // The key holds the name in the low bits and the size from bit 16 up: name 5 with
                // size 64 is 5 + 64 x 65536 = 4194309.
                if ((buffer.m_Name | (buffer.m_Size << 16)) != data.cbKey)
                    continue;
                // SetShaders asked for this record when the program was bound. A matrix is sixteen
                // floats, 64 bytes, so in a buffer of 256 bytes offsets up to 192 are written.
                D3D12ConstantBuffer* record = m_ConstantBuffers.FindConstantBuffer(buffer.m_Name, buffer.m_Size);
                // A matrix said to lie past its buffer's end is not written.
                if (record != nullptr && record->data != nullptr && data.gpuIndex <= record->size - 64)
                {
                    targets[stage] = record;
                    offsets[stage] = data.gpuIndex;
                    used = true;
                }
                // The buffer named by the key has been found, so the search ends whether or not
                // the matrix fitted.
                break;
            }
        }
        if (!used)
            continue;
        const Matrix4x4f value = BuiltinMatrix(matrix, m_World, worldView, m_DeviceProjection);
        for (int stage = 0; stage < kD3D12StageCount; ++stage)
        {
            if (targets[stage] == nullptr)
                continue;
            std::memcpy(targets[stage]->data + offsets[stage], value.GetPtr(), 64);
            // Marks the record as written, for the resolve that follows in PrepareDraw.
            targets[stage]->changed = true;
        }
    }
}

// Gives false without a vertex and a pixel program, or when the context refuses the state. It
// edits the binding state's own draw state, so the primitive type stays there for RecordRange to
// compare with.
bool D3D12GfxDevice::PrepareDraw(D3D12CommandContext& context, VertexDeclaration* declaration, int primitiveType)
{
    if (m_Programs[kD3D12StageVertex].program == nullptr || m_Programs[kD3D12StagePixel].program == nullptr)
        return false;
    D3D12DrawState& wanted = m_Binding.GetDrawState();
    VertexDeclarationD3D12* elements = static_cast<VertexDeclarationD3D12*>(declaration);
    wanted.pipelineKey.vertexDeclaration = declaration;
    // DrawNullGeometry and its indirect form pass no declaration; they get an empty input layout.
    wanted.inputLayout = elements != nullptr ? elements->GetInputLayout(0) : D3D12_INPUT_LAYOUT_DESC{nullptr, 0};
    wanted.pipelineKey.primitiveType = static_cast<uint32_t>(primitiveType);
    // The matrices go into the constant buffers before these are resolved, and the state is
    // applied last; in another order the draw would use the matrices of an earlier one.
    BeforeDrawCall();
    m_Binding.ResolveConstantBuffers(m_ConstantBuffers);
    return context.ApplyDrawState(wanted, &m_Binding.GetBindings());
}

bool D3D12GfxDevice::IsTessellating() const
{
    // Either stage alone is enough, and strips are then refused.
    return m_Programs[kD3D12StageHull].program != nullptr || m_Programs[kD3D12StageDomain].program != nullptr;
}

// Each recorded range adds a draw call, but only the first adds a batch: three ranges in one
// DrawBuffers call count as three draws and one batch.
void D3D12GfxDevice::CountDraw(int type, int count, int vertices, bool firstOfBatch)
{
    if (!m_Stats.recording)
        return;
    const int primitives = CountDrawPrimitives(type, count);
    m_Stats.primitives += primitives;
    m_Stats.primitivesTotal += primitives;
    m_Stats.vertices += vertices;
    ++m_Stats.drawCalls;
    if (firstOfBatch)
        ++m_Stats.batches;
}

void D3D12GfxDevice::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                                 int rangeCount, VertexDeclaration* declaration, const ChannelAssigns&)
{
    D3D12CommandContext* context = m_Submission->GetCurrentContext();
    if (context == nullptr || rangeCount <= 0 || ranges == nullptr || (streamCount > 0 && streams == nullptr))
        return;
    // The first range's topology prepares the state; RecordRange prepares it again where a later
    // range differs.
    if (!PrepareDraw(*context, declaration, ranges[0].topology))
        return;
    ID3D12GraphicsCommandList* list = context->GetCommandList();
    const uint64_t nextFence = m_Submission->GetNextFenceValue();
    for (int i = 0; i < std::min(streamCount, kMaxVertexStreams); ++i)
    {
        if (streams[i].buffer == nullptr)
            continue;
        BufferD3D12& buffer = GetD3D12BufferStorage(*streams[i].buffer);
        // The commands recorded now are finished once this fence value is reached, so the buffer
        // is marked as in use until then.
        buffer.SetLastUse(nextFence);
        if (buffer.GetResource() == nullptr)
            continue;
        // D3D12 keeps upload-heap resources in the generic-read state for life, so only the others
        // are transitioned.
        if (!buffer.IsOnUploadHeap())
            context->TransitionResource(buffer.GetResource(), D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER);
        const D3D12_VERTEX_BUFFER_VIEW view = {buffer.GetResource()->GetGPUVirtualAddress(), static_cast<UINT>(buffer.GetSize()),
                                               streams[i].stride};
        // Each stream is set at its own slot, so a null entry does not shift those after it.
        list->IASetVertexBuffers(static_cast<UINT>(i), 1, &view);
    }
    BufferD3D12* indices = indexBuffer != nullptr ? &GetD3D12BufferStorage(*indexBuffer) : nullptr;
    if (indices != nullptr)
    {
        indices->SetLastUse(nextFence);
        // A buffer given without storage ends the call: going on would draw with whatever index
        // buffer the list had before.
        if (indices->GetResource() == nullptr)
            return;
        if (!indices->IsOnUploadHeap())
            context->TransitionResource(indices->GetResource(), D3D12_RESOURCE_STATE_INDEX_BUFFER);
        // Indices are 16-bit, which RecordRange relies on when it halves firstByte.
        const D3D12_INDEX_BUFFER_VIEW view = {indices->GetResource()->GetGPUVirtualAddress(), static_cast<UINT>(indices->GetSize()),
                                              DXGI_FORMAT_R16_UINT};
        list->IASetIndexBuffer(&view);
    }
    bool firstDrawn = true;
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        if (!RecordRange(*context, range, indices != nullptr, declaration))
            continue;
        CountDraw(range.topology, static_cast<int>(indices != nullptr ? range.indexCount : range.vertexCount),
                  static_cast<int>(range.vertexCount), firstDrawn);
        // Cleared only after a range was recorded: if the first one is refused, the second still
        // opens the batch.
        firstDrawn = false;
    }
}

// The caller has set the buffers and prepared the state. False means that nothing was recorded,
// and the callers then leave the range out of the statistics.
bool D3D12GfxDevice::RecordRange(D3D12CommandContext& context, const DrawBuffersRange& range, bool indexed, VertexDeclaration* declaration)
{
    const bool tessellating = IsTessellating();
    // Strips have no patch form: with tessellation such a range is not drawn.
    if (tessellating && IsStrip(range.topology))
        return false;
    // A range of another kind of primitive needs a pipeline of its topology type.
    if (static_cast<uint32_t>(range.topology) != m_Binding.GetDrawState().pipelineKey.primitiveType &&
        !PrepareDraw(context, declaration, range.topology))
        return false;
    ID3D12GraphicsCommandList* list = context.GetCommandList();
    list->IASetPrimitiveTopology(GetPrimitiveTopology(static_cast<uint32_t>(range.topology), tessellating));
    // The offset is given in bytes but the draw wants an index: 24 bytes in is index 12. The base
    // vertex is added by the GPU to every index it reads.
    if (indexed)
        list->DrawIndexedInstanced(range.indexCount, 1, range.firstByte / 2, static_cast<INT>(range.baseVertex), 0);
    else
        list->DrawInstanced(range.vertexCount, 1, range.firstVertex, 0);
    return true;
}

// Takes finished views, so no resource is transitioned and no fence is stamped here: the state and
// the lifetime of that memory rest with the caller.
void D3D12GfxDevice::DrawBufferViews(const D3D12_VERTEX_BUFFER_VIEW* streams, int streamCount, const D3D12_INDEX_BUFFER_VIEW* indices,
                                     const DrawBuffersRange& range, VertexDeclaration* declaration)
{
    D3D12CommandContext* context = m_Submission->GetCurrentContext();
    if (context == nullptr || streams == nullptr || streamCount <= 0 || !PrepareDraw(*context, declaration, range.topology))
        return;
    ID3D12GraphicsCommandList* list = context->GetCommandList();
    list->IASetVertexBuffers(0, static_cast<UINT>(std::min(streamCount, kMaxVertexStreams)), streams);
    if (indices != nullptr)
        list->IASetIndexBuffer(indices);
    if (RecordRange(*context, range, indices != nullptr, declaration))
        CountDraw(range.topology, static_cast<int>(indices != nullptr ? range.indexCount : range.vertexCount),
                  static_cast<int>(range.vertexCount), true);
}

DynamicVBO* D3D12GfxDevice::CreateDynamicVBO()
{
    return TOLVA_NEW(D3D12DynamicVBO, kMemGfxDevice)(this, m_Submission->GetUploads());
}

void D3D12GfxDevice::DrawNullGeometry(GfxPrimitiveType type, int vertexCount, int instanceCount)
{
    D3D12CommandContext* context = m_Submission->GetCurrentContext();
    if (context == nullptr || vertexCount < 0 || instanceCount < 0)
        return;
    // Tested before PrepareDraw, so no state is applied for a draw that will not be recorded.
    if (IsTessellating() && IsStrip(type))
        return;
    // With no declaration the vertex program gets no vertex attributes; it can work from its
    // vertex and instance numbers.
    if (!PrepareDraw(*context, nullptr, type))
        return;
    ID3D12GraphicsCommandList* list = context->GetCommandList();
    list->IASetPrimitiveTopology(GetPrimitiveTopology(static_cast<uint32_t>(type), IsTessellating()));
    list->DrawInstanced(static_cast<UINT>(vertexCount), static_cast<UINT>(instanceCount), 0, 0);
}

void D3D12GfxDevice::DrawNullGeometryIndirect(GfxPrimitiveType type, ComputeBufferID argumentsBuffer, int byteOffset)
{
    const D3D12ComputeBuffer* arguments = m_Compute.FindBuffer(argumentsBuffer);
    D3D12CommandContext* context = m_Submission->GetCurrentContext();
    if (arguments == nullptr || arguments->buffer == nullptr || arguments->buffer->GetResource() == nullptr || context == nullptr ||
        m_DrawIndirectSignature == nullptr)
        return;
    // The draw's four words: vertex count, instance count, first vertex, first instance.
    const int kArgumentBytes = 16;
    // All 16 bytes have to fit: in a buffer of 32 bytes offset 16 passes and 20 does not. A buffer
    // under 16 bytes refuses every offset, since the right side is then negative.
    if (byteOffset < 0 || byteOffset % 4 != 0 || byteOffset > arguments->buffer->GetSize() - kArgumentBytes)
    {
        ErrorString(Format("d3d12: indirect draw arguments at byte offset %d are not four aligned words inside the buffer of %d bytes, "
                           "skipped",
                           byteOffset, arguments->buffer->GetSize()).c_str());
        return;
    }
    if (IsTessellating() && IsStrip(type))
        return;
    if (!PrepareDraw(*context, nullptr, type))
        return;
    ID3D12Resource* resource = arguments->buffer->GetResource();
    // ExecuteIndirect needs its arguments in this state, so the transition comes after
    // PrepareDraw, directly ahead of the draw.
    context->TransitionResource(resource, D3D12_RESOURCE_STATE_INDIRECT_ARGUMENT);
    ID3D12GraphicsCommandList* list = context->GetCommandList();
    list->IASetPrimitiveTopology(GetPrimitiveTopology(static_cast<uint32_t>(type), IsTessellating()));
    // One command and no count buffer: exactly one set of arguments is read, at byteOffset.
    list->ExecuteIndirect(m_DrawIndirectSignature, 1, resource, static_cast<UINT64>(byteOffset), nullptr, 0);
}
