#pragma once

// The device's shader-visible heaps of one kind: a context takes a heap when its current one is
// full, retires it with the fence value of the work that used it, and the heap is handed out
// again (emptied) once the GPU has passed that value.

#include "Runtime/GfxDevice/d3d12/D3D12DescriptorHeap.h"
#include "Runtime/GfxDevice/d3d12/D3D12FencedPool.h"

class D3D12DescriptorHeapPool
{
public:
    enum { kViewHeapSize = 16384, kSamplerHeapSize = 2048 };

    D3D12DescriptorHeapPool(ID3D12Device* device, D3D12_DESCRIPTOR_HEAP_TYPE type, UINT heapSize);
    // Frees every heap, in use on the GPU or not: the GPU must be idle.
    ~D3D12DescriptorHeapPool();
    D3D12DescriptorHeapPool(const D3D12DescriptorHeapPool&) = delete;
    D3D12DescriptorHeapPool& operator=(const D3D12DescriptorHeapPool&) = delete;

    // An empty heap, a recycled one first; null (logged) when count is past the heap size or
    // the runtime cannot make a heap.
    D3D12DescriptorHeap* Get(UINT count);
    void   Retire(D3D12DescriptorHeap* heap, uint64_t fenceValue)  { m_Heaps.Retire(heap, fenceValue); }
    // Heaps whose value the GPU has passed can be handed out again.
    void   Recycle(uint64_t completed)                              { m_Heaps.Recycle(completed); }

    UINT   GetHeapSize() const      { return m_HeapSize; }
    size_t GetCreatedCount() const  { return m_Created; }

private:
    ID3D12Device*                        m_Device;
    D3D12_DESCRIPTOR_HEAP_TYPE           m_Type;
    UINT                                 m_HeapSize;
    size_t                               m_Created;
    D3D12FencedPool<D3D12DescriptorHeap> m_Heaps;
};
