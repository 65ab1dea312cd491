#pragma once

// Descriptor heaps. D3D12DescriptorHeap is a shader-visible (or CPU-only) heap used linearly and
// reset for reuse; D3D12CpuDescriptorAllocator hands out CPU descriptors one at a time from pages
// of 256, where views and samplers live for as long as their owners.

#include "External/D3D12/D3D12.h"

#include <cstdint>
#include <vector>

class D3D12DescriptorHeap
{
public:
    D3D12DescriptorHeap(ID3D12Device* device, UINT count, D3D12_DESCRIPTOR_HEAP_TYPE type, bool shaderVisible);
    virtual ~D3D12DescriptorHeap();
    D3D12DescriptorHeap(const D3D12DescriptorHeap&) = delete;
    D3D12DescriptorHeap& operator=(const D3D12DescriptorHeap&) = delete;

    virtual void Reset()                    { m_Used = 0; }

    bool  IsValid() const                   { return m_Heap != nullptr; }
    ID3D12DescriptorHeap* GetNative() const { return m_Heap; }
    UINT  GetUsed() const                   { return m_Used; }
    UINT  GetCapacity() const               { return m_Capacity; }
    UINT  GetFree() const                   { return m_Capacity - m_Used; }
    UINT  GetIncrement() const              { return m_Increment; }
    D3D12_CPU_DESCRIPTOR_HANDLE GetCpuHandle(UINT index) const { return { m_CpuStart.ptr + static_cast<SIZE_T>(index) * m_Increment }; }
    // Takes count descriptors at the used index; false (nothing taken) when fewer are free.
    bool  Take(UINT count, D3D12_CPU_DESCRIPTOR_HANDLE* cpu, D3D12_GPU_DESCRIPTOR_HANDLE* gpu);

private:
    ID3D12DescriptorHeap*       m_Heap;
    UINT                        m_Increment;
    D3D12_CPU_DESCRIPTOR_HANDLE m_CpuStart;
    D3D12_GPU_DESCRIPTOR_HANDLE m_GpuStart;   // zero for a heap that is not shader-visible
    UINT                        m_Used;
    UINT                        m_Capacity;
};

// How many descriptors the process's allocators have taken back so far: while the count stays the
// same, a handle held names the descriptor it did (none was given back to be written anew).
uint64_t GetD3D12CpuDescriptorFrees();

class D3D12CpuDescriptorAllocator
{
public:
    struct Page;
    // A CPU descriptor and the page it came from; all zero when none is held.
    struct Descriptor
    {
        D3D12_CPU_DESCRIPTOR_HANDLE handle;
        Page*                       page;
    };

    static const UINT kPageSize = 256;

    D3D12CpuDescriptorAllocator(ID3D12Device* device, D3D12_DESCRIPTOR_HEAP_TYPE type, D3D12_DESCRIPTOR_HEAP_FLAGS flags);
    ~D3D12CpuDescriptorAllocator();
    D3D12CpuDescriptorAllocator(const D3D12CpuDescriptorAllocator&) = delete;
    D3D12CpuDescriptorAllocator& operator=(const D3D12CpuDescriptorAllocator&) = delete;

    // A zero descriptor only when the runtime cannot make a page (logged).
    Descriptor Allocate();
    Descriptor AllocateCopy(D3D12_CPU_DESCRIPTOR_HANDLE source);
    // Returns the descriptor to its page and zeroes the caller's; a zero descriptor does nothing.
    void       Free(Descriptor& descriptor);

    size_t     GetPageCount() const     { return m_Pages.size(); }
    // The index of the descriptor within its page.
    UINT       GetIndex(const Descriptor& descriptor) const;

private:
    Page* NewPage();

    ID3D12Device*               m_Device;
    D3D12_DESCRIPTOR_HEAP_TYPE  m_Type;
    D3D12_DESCRIPTOR_HEAP_FLAGS m_Flags;
    UINT                        m_Increment;
    std::vector<Page*>          m_Pages;   // in creation order
    Page*                       m_Current;
};
