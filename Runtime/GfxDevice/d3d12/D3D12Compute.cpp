/*
 * Keeps the compute side of the device: programs, constant buffers, structured and raw buffers
 * with their views and counters, and the binding tables a dispatch uses. UpdateConstantBuffers and
 * UpdateResources fill the tables in stage 0 and note how many slots are in use; Dispatch turns
 * those counts into a root signature key and has the current command context apply the tables.
 * Buffer writes, copies and read-backs are recorded on that same context, so they keep their order
 * with the dispatches. Slots without a resource hold null descriptors, and destroying a buffer
 * puts those back wherever it was bound.
 */
#include "Runtime/GfxDevice/d3d12/D3D12Compute.h"

#include "Runtime/GfxDevice/d3d12/BufferD3D12.h"
#include "Runtime/GfxDevice/d3d12/D3D12ConstantBuffers.h"
#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"
#include "Runtime/GfxDevice/d3d12/D3D12ResourceStates.h"
#include "Runtime/GfxDevice/d3d12/D3D12Samplers.h"
#include "Runtime/GfxDevice/d3d12/D3D12Submission.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
const uint32_t kRawBuffer = 1;
// Stands in the upper 16 bits of a texture's bind point when the texture brings no sampler.
const uint32_t kNoSampler = 0xFFFF;
// A counter is a single 32-bit integer.
const int kCounterBytes = 4;
typedef D3D12ResourceBindings Tables;

// A bind point from kernel data inside a table of capacity slots; logged when not.
bool InTable(int bindPoint, int capacity, const char* what)
{
    if (bindPoint >= 0 && bindPoint < capacity)
        return true;
    ErrorString(Format("d3d12: compute %s bind point %d is outside the %d slots, skipped", what, bindPoint, capacity).c_str());
    return false;
}

// Null when there is no current submission; the callers then skip their work.
D3D12CommandContext* CurrentContext()
{
    D3D12Submission* submission = GetCurrentD3D12Submission();
    return submission != nullptr ? submission->GetCurrentContext() : nullptr;
}

uint64_t NextFenceValue()
{
    D3D12Submission* submission = GetCurrentD3D12Submission();
    return submission != nullptr ? submission->GetNextFenceValue() : 0;
}

// Copies bytes into the buffer from offset 0 through the context's upload memory.
void WriteBuffer(D3D12CommandContext& context, ID3D12Resource* resource, const void* data, size_t bytes)
{
    // The budget is ignored, since this path does not submit and wait to get memory back.
    D3D12UploadChunk* chunk = context.AllocateUpload(bytes, 0, true);
    if (chunk == nullptr)
    {
        printf_console("d3d12: no upload memory to write %d bytes of a compute buffer\n", static_cast<int>(bytes));
        return;
    }
    const size_t offset = chunk->Take(bytes, 0);
    // The bytes are copied into the chunk now, so the caller may free its data on return even
    // though the GPU copy runs later. Null data stands for zeroes.
    if (data != nullptr)
        std::memcpy(chunk->address + offset, data, bytes);
    else
        std::memset(chunk->address + offset, 0, bytes);
    context.TransitionResource(resource, D3D12_RESOURCE_STATE_COPY_DEST);
    context.GetCommandList()->CopyBufferRegion(resource, 0, chunk->resource, offset, bytes);
    // Leaves the buffer readable; a later use as an output or copy target needs its own
    // transition.
    context.TransitionResource(resource, D3D12_RESOURCE_STATE_GENERIC_READ);
}

void FreeConstantBuffer(D3D12ConstantBuffer* buffer)
{
    delete[] buffer->data;
    delete buffer;
}
}

D3D12Compute::D3D12Compute(ID3D12Device* device, D3D12CpuDescriptorAllocator& views, D3D12BindableResources& textures,
                           const D3D12NullDescriptors& nulls)
    : m_Device(device)
    , m_Views(views)
    , m_Textures(textures)
    , m_Nulls(nulls)
{
    // Zeroing leaves the constant buffer slots null; ResetResourceTables then replaces the zeroed
    // views and samplers with null descriptors.
    std::memset(&m_Bindings, 0, sizeof(m_Bindings));
    std::memset(m_Counters, 0, sizeof(m_Counters));
    ResetResourceTables();
}

void D3D12Compute::Clear()
{
    // DestroyBuffer erases the entry, so begin() moves on with each round. The id is passed by
    // value and outlives the entry it came from.
    while (!m_Buffers.empty())
        DestroyBuffer(m_Buffers.begin()->first);
}

ComputeProgramHandle D3D12Compute::CreateProgram(const uint8_t* code, size_t codeSize)
{
    ComputeProgramHandle handle;
    if (code == nullptr || codeSize == 0)
        return handle;
    // The program keeps its own copy of the code, so the caller's memory is not needed afterwards.
    handle.object = new D3D12ComputeBytecode{ std::vector<uint8_t>(code, code + codeSize) };
    return handle;
}

void D3D12Compute::DestroyProgram(ComputeProgramHandle& handle)
{
    // The bytecode is handed over with the next fence value instead of being deleted here. The
    // handle is emptied below, so destroying it again does nothing.
    if (handle.object != nullptr)
        D3D12DeferredRelease::AddComputeBytecode(static_cast<D3D12ComputeBytecode*>(handle.object), NextFenceValue());
    handle = ComputeProgramHandle();
}

// A size of zero or less gives an empty handle, which the update and destroy functions skip.
void D3D12Compute::CreateConstantBuffers(int count, const int* sizes, ConstantBufferHandle* handles)
{
    for (int i = 0; i < count; ++i)
    {
        handles[i] = ConstantBufferHandle();
        if (sizes[i] <= 0)
            continue;
        D3D12ConstantBuffer* buffer = new D3D12ConstantBuffer();
        buffer->size = sizes[i];
        // The trailing parentheses zero the bytes, so a buffer bound before its first update holds
        // defined contents.
        buffer->data = new uint8_t[static_cast<size_t>(sizes[i])]();
        buffer->changed = true;
        handles[i].object = buffer;
    }
}

void D3D12Compute::DestroyConstantBuffers(int count, ConstantBufferHandle* handles)
{
    for (int i = 0; i < count; ++i)
    {
        D3D12ConstantBuffer* buffer = static_cast<D3D12ConstantBuffer*>(handles[i].object);
        if (buffer == nullptr)
            continue;
        // The tables hold plain pointers, and Dispatch writes through them: each slot naming this
        // buffer must be cleared before it is freed.
        for (D3D12ConstantBuffer*& slot : m_Bindings.stages[0].constantBuffers)
            slot = slot == buffer ? nullptr : slot;
        FreeConstantBuffer(buffer);
        handles[i] = ConstantBufferHandle();
    }
}

void D3D12Compute::UpdateConstantBuffers(const ComputeConstantBufferUpdate& update)
{
    // The table is rebuilt on each call: a buffer left out of this update is no longer bound.
    std::fill(std::begin(m_Bindings.stages[0].constantBuffers), std::end(m_Bindings.stages[0].constantBuffers), nullptr);
    for (int i = 0; i < update.count; ++i)
    {
        D3D12ConstantBuffer* buffer = static_cast<D3D12ConstantBuffer*>(update.handles[i].object);
        const int bindPoint = update.bindPoints[i];
        // A negative bind point is passed over silently, while one beyond the table is logged by
        // InTable.
        if (buffer == nullptr || bindPoint < 0 || !InTable(bindPoint, Tables::kConstantBufferSlots, "constant buffer"))
            continue;
        // The mask has 32 bits, so entries 32 apart share one: entry 33 tests bit 1. A clean
        // buffer is still bound below with the contents it had.
        if ((update.dirtyMask & (1u << (i % 32))) != 0)
        {
            // Never past the data handed over, nor past the buffer.
            const int offset = std::max(update.offsets[i], 0);
            // The offset applies to the source only; the bytes land at the start of the buffer.
            // With offset 256, 300 bytes of data and a size of 64 for both update and buffer, 44
            // bytes are copied and the last 20 keep their old values.
            const int size = std::min(std::min(update.sizes[i], buffer->size), std::max(0, update.dataSize - offset));
            if (size > 0)
                std::memcpy(buffer->data, update.data + offset, static_cast<size_t>(size));
            buffer->changed = true;
        }
        m_Bindings.stages[0].constantBuffers[bindPoint] = buffer;
        // The count is the highest bind point plus one: buffers at 0 and 3 give 4 slots, with null
        // entries between them.
        m_Counts.constantBuffers = std::max(m_Counts.constantBuffers, bindPoint + 1);
    }
}

// Puts a null descriptor in each view, sampler and unordered-access slot, so a slot inside the
// counted range that nothing fills still has a descriptor to copy. Constant buffers and their
// count are left alone.
void D3D12Compute::ResetResourceTables()
{
    Tables::Stage& stage = m_Bindings.stages[0];
    for (int slot = 0; slot < Tables::kViewSlots; ++slot)
    {
        stage.views[slot] = m_Nulls.view;
        stage.viewResources[slot] = nullptr;
    }
    std::fill(std::begin(stage.samplers), std::end(stage.samplers), m_Nulls.sampler);
    std::fill(std::begin(m_Bindings.unorderedAccess), std::end(m_Bindings.unorderedAccess), m_Nulls.unorderedAccess);
    std::fill(std::begin(m_Bindings.unorderedAccessResources), std::end(m_Bindings.unorderedAccessResources), nullptr);
    std::fill(std::begin(m_Counters), std::end(m_Counters), nullptr);
    m_Counts.views = m_Counts.samplers = m_Counts.unorderedAccess = 0;
}

// Rebuilds the tables from nothing. Textures go in first, then separate samplers, then input
// buffers, so where two share a slot the later kind wins.
void D3D12Compute::UpdateResources(const ComputeDispatchResources& resources)
{
    ResetResourceTables();
    Tables::Stage& stage = m_Bindings.stages[0];
    for (int i = 0; i < resources.textureCount; ++i)
    {
        // The low half is the texture slot and the high half the sampler slot: 0x00020005 means
        // texture slot 5 with sampler slot 2, and 0xFFFF0003 means slot 3 with no sampler. The
        // unsigned type keeps the shift from spreading a sign bit.
        const uint32_t packed = static_cast<uint32_t>(resources.textureBindPoints[i]);
        const int slot = static_cast<int>(packed & 0xFFFFu);
        const int samplerSlot = static_cast<int>(packed >> 16);
        const bool sampled = samplerSlot != static_cast<int>(kNoSampler);
        if (!InTable(slot, Tables::kViewSlots, "texture") || (sampled && !InTable(samplerSlot, Tables::kSamplerSlots, "sampler")))
            continue;
        // Counted before the lookup, so a texture that cannot be found still leaves its slot in
        // the layout, filled by the null view.
        m_Counts.views = std::max(m_Counts.views, slot + 1);
        if (sampled)
            m_Counts.samplers = std::max(m_Counts.samplers, samplerSlot + 1);
        D3D12BindableResource found;
        if (!m_Textures.FindTexture(resources.textureIDs[i], found))
            continue;
        stage.views[slot] = found.view;
        stage.viewResources[slot] = found.resource;
        if (sampled && found.sampler != nullptr)
        {
            const D3D12_CPU_DESCRIPTOR_HANDLE sampler = found.sampler->GetDescriptor();
            stage.samplers[samplerSlot] = sampler.ptr != 0 ? sampler : m_Nulls.sampler;
        }
    }
    for (int i = 0; i < resources.samplerCount; ++i)
    {
        // Here the low half is the slot and the high half the index of a built-in sampler:
        // 0x00010004 puts built-in sampler 1 in slot 4.
        const int slot = static_cast<int>(resources.samplers[i] & 0xFFFFu);
        D3D12SamplerState* sampler = GetBuiltinSamplerState(static_cast<int>(resources.samplers[i] >> 16));
        if (!InTable(slot, Tables::kSamplerSlots, "sampler"))
            continue;
        m_Counts.samplers = std::max(m_Counts.samplers, slot + 1);
        const D3D12_CPU_DESCRIPTOR_HANDLE descriptor = sampler != nullptr ? sampler->GetDescriptor() : D3D12_CPU_DESCRIPTOR_HANDLE{ 0 };
        if (descriptor.ptr != 0)
            stage.samplers[slot] = descriptor;
    }
    for (int i = 0; i < resources.inputCount; ++i)
    {
        const int slot = resources.inputBindPoints[i];
        if (!InTable(slot, Tables::kViewSlots, "buffer"))
            continue;
        m_Counts.views = std::max(m_Counts.views, slot + 1);
        const D3D12ComputeBuffer* buffer = FindBuffer(resources.inputBuffers[i]);
        // A buffer that is unknown or was made without views leaves the null descriptor in place.
        if (buffer == nullptr || buffer->srv.handle.ptr == 0)
            continue;
        stage.views[slot] = buffer->srv.handle;
        stage.viewResources[slot] = buffer->buffer->GetResource();
    }
    for (int i = 0; i < resources.outputCount; ++i)
    {
        const uint32_t bindPoint = resources.outputBindPoints[i];
        // One bit of the bind point tells a texture from a buffer and has to be masked off before
        // the rest is used as a slot. The same index then reads either outputTextures or
        // outputBuffers.
        const int slot = static_cast<int>(bindPoint & ~kComputeOutputTextureBit);
        if (!InTable(slot, Tables::kUnorderedAccessSlots, "random-write"))
            continue;
        m_Counts.unorderedAccess = std::max(m_Counts.unorderedAccess, slot + 1);
        if ((bindPoint & kComputeOutputTextureBit) != 0)
        {
            D3D12BindableResource found;
            if (!m_Textures.FindTexture(resources.outputTextures[i], found) || found.unorderedAccess.ptr == 0)
                continue;
            m_Bindings.unorderedAccess[slot] = found.unorderedAccess;
            m_Bindings.unorderedAccessResources[slot] = found.resource;
            continue;
        }
        const D3D12ComputeBuffer* buffer = FindBuffer(resources.outputBuffers[i]);
        if (buffer == nullptr || buffer->uav.handle.ptr == 0)
            continue;
        m_Bindings.unorderedAccess[slot] = buffer->uav.handle;
        m_Bindings.unorderedAccessResources[slot] = buffer->buffer->GetResource();
        // The counter is noted by slot because Dispatch must move it to the unordered-access state
        // itself.
        m_Counters[slot] = buffer->counter != nullptr ? buffer->counter->GetResource() : nullptr;
    }
}

// Describes the tables by size alone. Compute uses stage 0 of the key, and one byte holds both the
// all-stages bit and the number of unordered-access slots. Views at slots 0 and 4 give a count of
// 5, covering the empty slots between them.
D3D12RootSignatureKey D3D12Compute::GetLayoutKey() const
{
    D3D12RootSignatureKey key;
    std::memset(&key, 0, sizeof(key));
    key.resourceViews[0] = static_cast<uint8_t>(m_Counts.views);
    key.constantBuffers[0] = static_cast<uint8_t>(m_Counts.constantBuffers);
    key.samplers[0] = static_cast<uint8_t>(m_Counts.samplers);
    key.unorderedAccess = static_cast<uint8_t>(D3D12RootSignatureKey::kAllStagesBit | m_Counts.unorderedAccess);
    return key;
}

// Negative sizes are refused because they would turn into huge unsigned group counts. Zero passes
// through and runs no groups.
void D3D12Compute::Dispatch(ComputeProgramHandle handle, int x, int y, int z)
{
    const D3D12ComputeBytecode* bytecode = static_cast<const D3D12ComputeBytecode*>(handle.object);
    D3D12CommandContext* context = CurrentContext();
    if (bytecode == nullptr || context == nullptr || x < 0 || y < 0 || z < 0)
        return;
    D3D12DispatchState state;
    std::memset(&state, 0, sizeof(state));
    state.layoutKey = GetLayoutKey();
    // Points into the program's own storage, which therefore has to stay alive while the state is
    // applied.
    state.bytecode = bytecode->code.data();
    state.bytecodeLength = bytecode->code.size();
    // Upload memory of an earlier frame is reused: the buffers go up again with each dispatch.
    for (D3D12ConstantBuffer* buffer : m_Bindings.stages[0].constantBuffers)
    {
        if (buffer != nullptr)
            buffer->changed = true;
    }
    // A counter is written through its buffer's view.
    for (ID3D12Resource* counter : m_Counters)
    {
        if (counter != nullptr)
            context->TransitionResource(counter, D3D12_RESOURCE_STATE_UNORDERED_ACCESS);
    }
    // Draws and dispatches share the list's pipeline state and heaps: what either applied last
    // is forgotten around a dispatch.
    context->ResetCachedState();
    const bool applied = context->ApplyDispatchState(state, m_Bindings);
    // When the state cannot be applied, the dispatch is skipped along with its barrier.
    if (applied)
    {
        ID3D12GraphicsCommandList* list = context->GetCommandList();
        list->Dispatch(static_cast<UINT>(x), static_cast<UINT>(y), static_cast<UINT>(z));
        D3D12_RESOURCE_BARRIER writes = {};
        writes.Type = D3D12_RESOURCE_BARRIER_TYPE_UAV;
        // A null resource makes the barrier cover all unordered-access writes, so a later dispatch
        // or draw sees what this one wrote, whichever buffer or texture it was.
        writes.UAV.pResource = nullptr;
        list->ResourceBarrier(1, &writes);
    }
    // The compute pipeline and heaps are now set on the list; forgetting them makes the next draw
    // set its own again.
    context->ResetCachedState();
}

// Makes the buffer, zeroes it and, unless it is for indirect draws, gives it an unordered-access
// and a shader-resource view. An id already in use has its old buffer destroyed first.
void D3D12Compute::CreateBuffer(ComputeBufferID id, int count, int stride, uint32_t flags)
{
    if (id == 0)
        return;
    // The product is taken in 64 bits: 65536 elements of 65536 bytes make 4294967296, which is
    // above INT_MAX and refused, where a 32-bit product would overflow.
    if (count <= 0 || stride <= 0 || static_cast<int64_t>(count) * stride > INT_MAX)
    {
        ErrorString(Format("d3d12: compute buffer of %d elements of %d bytes cannot be made", count, stride).c_str());
        return;
    }
    // Comes after the checks, so a refused request leaves an existing buffer with this id
    // untouched.
    DestroyBuffer(id);
    const int bytes = count * stride;
    D3D12ComputeBuffer record;
    record.buffer = new BufferD3D12(BufferD3D12::kCompute);
    // The runtime need not clear what it makes: the buffer starts as zeroes.
    D3D12CommandContext* context = CurrentContext();
    if (record.buffer->Create(bytes) && context != nullptr)
        WriteBuffer(*context, record.buffer->GetResource(), nullptr, static_cast<size_t>(bytes));
    // A buffer the runtime refused stays registered without views: a view needs its resource.
    if ((flags & kComputeBufferDrawIndirect) == 0 && record.buffer->GetResource() != nullptr)
    {
        const bool raw = (flags & kRawBuffer) != 0;
        // A counter sits beside a structured buffer only.
        if ((flags & (kComputeBufferAppend | kComputeBufferCounter)) != 0 && !raw)
        {
            const uint32_t zero = 0;
            record.counter = new BufferD3D12(BufferD3D12::kCompute);
            // The counter starts at zero, given as its initial data.
            record.counter->Update(0, 0, kCounterBytes, &zero, nullptr);
        }
        // A raw view is typeless 32-bit, while a structured view has no format and takes its
        // layout from the stride.
        const DXGI_FORMAT format = raw ? DXGI_FORMAT_R32_TYPELESS : DXGI_FORMAT_UNKNOWN;
        // Raw views count 32-bit words and have no stride.
        const UINT elements = raw ? static_cast<UINT>(bytes / 4) : static_cast<UINT>(count);
        const UINT structure = raw ? 0u : static_cast<UINT>(stride);
        ID3D12Resource* resource = record.buffer->GetResource();

        record.uav = m_Views.Allocate();
        D3D12_UNORDERED_ACCESS_VIEW_DESC uav = {};
        uav.Format = format;
        uav.ViewDimension = D3D12_UAV_DIMENSION_BUFFER;
        uav.Buffer.FirstElement = 0;
        uav.Buffer.NumElements = elements;
        uav.Buffer.StructureByteStride = structure;
        uav.Buffer.CounterOffsetInBytes = 0;
        uav.Buffer.Flags = raw ? D3D12_BUFFER_UAV_FLAG_RAW : D3D12_BUFFER_UAV_FLAG_NONE;
        // A zero handle means no descriptor could be had: the view is not made, and
        // UpdateResources leaves the null descriptor in the slot.
        if (record.uav.handle.ptr != 0)
            m_Device->CreateUnorderedAccessView(resource, record.counter != nullptr ? record.counter->GetResource() : nullptr, &uav, record.uav.handle);

        record.srv = m_Views.Allocate();
        D3D12_SHADER_RESOURCE_VIEW_DESC srv = {};
        srv.Format = format;
        srv.ViewDimension = D3D12_SRV_DIMENSION_BUFFER;
        srv.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
        srv.Buffer.FirstElement = 0;
        srv.Buffer.NumElements = elements;
        srv.Buffer.StructureByteStride = structure;
        srv.Buffer.Flags = raw ? D3D12_BUFFER_SRV_FLAG_RAW : D3D12_BUFFER_SRV_FLAG_NONE;
        if (record.srv.handle.ptr != 0)
            m_Device->CreateShaderResourceView(resource, &srv, record.srv.handle);
    }
    // The map entry now owns the buffer, the counter and both descriptors; DestroyBuffer gives
    // them up.
    m_Buffers[id] = record;
}

// Unbinds the buffer before its descriptors are freed, because a freed descriptor may be handed
// out for another resource while a table still names it. An unknown id does nothing.
void D3D12Compute::DestroyBuffer(ComputeBufferID id)
{
    auto found = m_Buffers.find(id);
    if (found == m_Buffers.end())
        return;
    D3D12ComputeBuffer& record = found->second;
    for (int slot = 0; slot < Tables::kUnorderedAccessSlots; ++slot)
    {
        // The test for zero keeps a buffer without views from matching slots that hold a zero
        // handle.
        if (record.uav.handle.ptr != 0 && m_Bindings.unorderedAccess[slot].ptr == record.uav.handle.ptr)
        {
            m_Bindings.unorderedAccess[slot] = m_Nulls.unorderedAccess;
            m_Bindings.unorderedAccessResources[slot] = nullptr;
            m_Counters[slot] = nullptr;
        }
    }
    for (int slot = 0; slot < Tables::kViewSlots; ++slot)
    {
        if (record.srv.handle.ptr != 0 && m_Bindings.stages[0].views[slot].ptr == record.srv.handle.ptr)
        {
            m_Bindings.stages[0].views[slot] = m_Nulls.view;
            m_Bindings.stages[0].viewResources[slot] = nullptr;
        }
    }
    m_Views.Free(record.uav);
    m_Views.Free(record.srv);
    delete record.buffer;
    delete record.counter;
    // Last, since record refers into the entry being erased.
    m_Buffers.erase(found);
}

void D3D12Compute::SetBufferData(ComputeBufferID id, const void* data, int size)
{
    const D3D12ComputeBuffer* buffer = FindBuffer(id);
    D3D12CommandContext* context = CurrentContext();
    if (buffer == nullptr || data == nullptr || size <= 0 || context == nullptr || buffer->buffer->GetResource() == nullptr)
        return;
    // Writes from the start of the buffer, cutting a size beyond its end down to the buffer's own.
    // The rest of the buffer keeps its contents when less is given.
    WriteBuffer(*context, buffer->buffer->GetResource(), data, static_cast<size_t>(std::min(size, buffer->buffer->GetSize())));
}

// Copies the buffer into memory the CPU can read, submits the context and waits, so the caller
// stalls until the GPU has finished. The destination is left untouched if any step fails.
void D3D12Compute::GetBufferData(ComputeBufferID id, void* destination, int size)
{
    const D3D12ComputeBuffer* buffer = FindBuffer(id);
    // Not checked for null below, because a context can only come from an existing submission.
    D3D12Submission* submission = GetCurrentD3D12Submission();
    D3D12CommandContext* context = CurrentContext();
    if (buffer == nullptr || destination == nullptr || size <= 0 || context == nullptr || buffer->buffer->GetResource() == nullptr)
        return;
    const int bytes = buffer->buffer->GetSize();
    D3D12_HEAP_PROPERTIES heap = {};
    heap.Type = D3D12_HEAP_TYPE_READBACK;
    heap.CreationNodeMask = heap.VisibleNodeMask = 1;
    // The readback buffer has the full size whatever was asked for, since CopyResource needs both
    // resources to be equally large. For a 256-byte buffer and a size of 64, the GPU copies 256
    // bytes and the caller receives 64.
    const D3D12_RESOURCE_DESC desc = BufferResourceDesc(static_cast<UINT64>(bytes), D3D12_RESOURCE_FLAG_NONE, 0);
    ID3D12Resource* readback = nullptr;
    // A readback heap requires its resources to be created in the copy destination state and to
    // stay in it.
    const HRESULT made = m_Device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_COPY_DEST, nullptr,
                                                           IID_ID3D12Resource, reinterpret_cast<void**>(&readback));
    if (FAILED(made) || readback == nullptr)
    {
        printf_console("d3d12: failed to create a readback buffer of size %d [0x%X]\n", bytes, static_cast<unsigned>(FAILED(made) ? made : E_FAIL));
        return;
    }
    // Registers the starting state, so the transition below finds the resource already where it
    // needs to be and no fix-up barrier is called for.
    SetGlobalResourceState(readback, static_cast<uint16_t>(D3D12_RESOURCE_STATE_COPY_DEST));
    context->TransitionResource(buffer->buffer->GetResource(), D3D12_RESOURCE_STATE_COPY_SOURCE);
    context->TransitionResource(readback, D3D12_RESOURCE_STATE_COPY_DEST);
    context->GetCommandList()->CopyResource(readback, buffer->buffer->GetResource());
    void* mapped = nullptr;
    const D3D12_RANGE range = { 0, static_cast<SIZE_T>(bytes) };
    // The order of the conditions matters: the memory is mapped only after the wait has succeeded,
    // when the copied bytes are there to read.
    if (submission->SubmitContextAndWait(*context) && SUCCEEDED(readback->Map(0, &range, &mapped)) && mapped != nullptr)
    {
        std::memcpy(destination, mapped, static_cast<size_t>(std::min(size, bytes)));
        // An empty range tells the runtime that the CPU wrote nothing.
        const D3D12_RANGE written = { 0, 0 };
        readback->Unmap(0, &written);
    }
    // The GPU is done with it: it goes at once, and leaves the state map.
    RemoveGlobalResourceState(readback);
    readback->Release();
}

// Records a GPU copy of the 32-bit counter into the destination, without a wait; the value is the
// one the counter holds when the list reaches this point.
void D3D12Compute::CopyBufferCount(ComputeBufferID source, ComputeBufferID destination, int offset)
{
    const D3D12ComputeBuffer* from = FindBuffer(source);
    const D3D12ComputeBuffer* to = FindBuffer(destination);
    D3D12CommandContext* context = CurrentContext();
    if (from == nullptr || from->counter == nullptr || from->counter->GetResource() == nullptr || to == nullptr ||
        to->buffer->GetResource() == nullptr || context == nullptr)
        return;
    // Four bytes have to fit: a 16-byte buffer takes offsets 0 to 12. For a buffer smaller than
    // four bytes the limit is negative and each offset is refused.
    if (offset < 0 || offset > to->buffer->GetSize() - kCounterBytes)
    {
        ErrorString(Format("d3d12: a counter copied to offset %d of a buffer of %d bytes, skipped", offset, to->buffer->GetSize()).c_str());
        return;
    }
    ID3D12Resource* counter = from->counter->GetResource();
    ID3D12Resource* target = to->buffer->GetResource();
    // The counter stays in the copy source state until a Dispatch that has it bound moves it back.
    context->TransitionResource(counter, D3D12_RESOURCE_STATE_COPY_SOURCE);
    context->TransitionResource(target, D3D12_RESOURCE_STATE_COPY_DEST);
    context->GetCommandList()->CopyBufferRegion(target, static_cast<UINT64>(offset), counter, 0, kCounterBytes);
}

// The pointer leads into the map, so it must not be kept past the buffer's destruction.
const D3D12ComputeBuffer* D3D12Compute::FindBuffer(ComputeBufferID id) const
{
    auto found = m_Buffers.find(id);
    return found != m_Buffers.end() ? &found->second : nullptr;
}

// Lets other code bind a compute buffer like a texture. A registered buffer counts as found even
// without views: null descriptors take their place, and the resource may then be null.
bool D3D12Compute::FindBuffer(ComputeBufferID id, D3D12BindableResource& found) const
{
    const D3D12ComputeBuffer* buffer = FindBuffer(id);
    if (buffer == nullptr)
        return false;
    found.view = buffer->srv.handle.ptr != 0 ? buffer->srv.handle : m_Nulls.view;
    found.unorderedAccess = buffer->uav.handle.ptr != 0 ? buffer->uav.handle : m_Nulls.unorderedAccess;
    found.resource = buffer->buffer->GetResource();
    found.sampler = nullptr;
    return true;
}
