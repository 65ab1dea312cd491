#pragma once

// The compute side of the Direct3D 12 device: compute programs (a private copy of their code,
// which the compute pipelines are keyed on), compute constant buffers kept in CPU memory,
// compute buffers (structured, raw, append and counter buffers, indirect arguments) with their
// views, the binding tables a kernel's resources are written into, and the dispatch, recorded
// into the submission's current context under a root signature whose tables every stage sees.
// Bind points come from kernel data: one outside its table is logged and skipped. Works through
// the device's submission (GetCurrentD3D12Submission); device thread only.

#include "Runtime/GfxDevice/GfxComputeTypes.h"
#include "Runtime/GfxDevice/d3d12/D3D12DescriptorHeap.h"
#include "Runtime/GfxDevice/d3d12/D3D12ResourceBindingState.h"

#include <map>

class BufferD3D12;

struct D3D12ComputeBuffer
{
    BufferD3D12*                            buffer = nullptr;
    D3D12CpuDescriptorAllocator::Descriptor srv = {};      // none for indirect arguments
    D3D12CpuDescriptorAllocator::Descriptor uav = {};
    BufferD3D12*                            counter = nullptr;   // append and counter buffers only
};

// How many slots of each table the next dispatch reads: one more than the highest bind point set.
struct D3D12ComputeCounts
{
    int views = 0;
    int constantBuffers = 0;
    int samplers = 0;
    int unorderedAccess = 0;
};

class D3D12Compute
{
public:
    // textures: where texture ids are looked up; nulls: what empty slots hold.
    D3D12Compute(ID3D12Device* device, D3D12CpuDescriptorAllocator& views, D3D12BindableResources& textures, const D3D12NullDescriptors& nulls);
    ~D3D12Compute()                                     { Clear(); }
    D3D12Compute(const D3D12Compute&) = delete;
    D3D12Compute& operator=(const D3D12Compute&) = delete;

    // Empty for no code.
    ComputeProgramHandle CreateProgram(const uint8_t* code, size_t codeSize);
    // The code goes to the deferred release with the next fence value, its pipelines with it.
    void DestroyProgram(ComputeProgramHandle& handle);
    // Zeroed CPU copies, changed; a size that is not positive gives an empty handle.
    void CreateConstantBuffers(int count, const int* sizes, ConstantBufferHandle* handles);
    // Each buffer leaves the constant-buffer table first.
    void DestroyConstantBuffers(int count, ConstantBufferHandle* handles);
    // The table is emptied; each buffer with a bind point copies its bytes from the data when bit
    // (i mod 32) of the dirty mask is set and takes its place. The count only grows here.
    void UpdateConstantBuffers(const ComputeConstantBufferUpdate& update);
    // The view, sampler and random-write tables anew (their counts from 0): a texture's bind point
    // holds its view point in the low 16 bits and its sampler point in the high ones (0xFFFF:
    // none); a random-write point with kComputeOutputTextureBit names a texture. Ids that name
    // nothing leave their slots empty but still count.
    void UpdateResources(const ComputeDispatchResources& resources);
    // Nothing without a program, with a negative group count, or when the state cannot be
    // applied; the writes of one dispatch are seen by the next.
    void Dispatch(ComputeProgramHandle handle, int x, int y, int z);

    // count x stride bytes of zeroes on the default heap. Unless flags hold
    // kComputeBufferDrawIndirect (then no views): a random-write and a resource view, raw (flag 1)
    // or structured, and with kComputeBufferAppend or kComputeBufferCounter a counter that starts
    // at 0. A buffer the runtime refuses is logged and still registered, without a resource or
    // views.
    void CreateBuffer(ComputeBufferID id, int count, int stride, uint32_t flags);
    void DestroyBuffer(ComputeBufferID id);
    // Writes size bytes (at most the buffer's) from offset 0.
    void SetBufferData(ComputeBufferID id, const void* data, int size);
    // Reads min(size, the buffer's size) bytes after the GPU finished all work so far.
    void GetBufferData(ComputeBufferID id, void* destination, int size);
    // The four bytes of the source's counter into the destination at the offset.
    void CopyBufferCount(ComputeBufferID source, ComputeBufferID destination, int offset);
    const D3D12ComputeBuffer* FindBuffer(ComputeBufferID id) const;
    // A buffer as bindings see it; false when the id names none.
    bool FindBuffer(ComputeBufferID id, D3D12BindableResource& found) const;
    size_t GetBufferCount() const                       { return m_Buffers.size(); }
    // Destroys every compute buffer (the device's shutdown, before its submission goes).
    void Clear();

    // The tables the next dispatch reads: stage 0's slots and the random-write slots.
    const D3D12ResourceBindings& GetBindings() const    { return m_Bindings; }
    const D3D12ComputeCounts& GetCounts() const         { return m_Counts; }
    // The layout of the next dispatch: the counts, every table visible to all stages.
    D3D12RootSignatureKey GetLayoutKey() const;

private:
    void ResetResourceTables();

    ID3D12Device*                                 m_Device;
    D3D12CpuDescriptorAllocator&                  m_Views;
    D3D12BindableResources&                       m_Textures;
    D3D12NullDescriptors                          m_Nulls;
    std::map<ComputeBufferID, D3D12ComputeBuffer> m_Buffers;
    D3D12ResourceBindings                         m_Bindings;
    ID3D12Resource*                               m_Counters[D3D12ResourceBindings::kUnorderedAccessSlots];   // of the random-write slots
    D3D12ComputeCounts                            m_Counts;
};
