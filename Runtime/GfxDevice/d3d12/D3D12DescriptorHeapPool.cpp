/*
 * Supplies empty shader-visible heaps of one fixed size, taking a recycled one from the fenced
 * pool before creating another. The caller holds a heap from Get until it passes it to Retire.
 */
#include "Runtime/GfxDevice/d3d12/D3D12DescriptorHeapPool.h"

#include "Runtime/Logging/LogAssert.h"

D3D12DescriptorHeapPool::D3D12DescriptorHeapPool(ID3D12Device* device, D3D12_DESCRIPTOR_HEAP_TYPE type, UINT heapSize)
    : m_Device(device)
    , m_Type(type)
    , m_HeapSize(heapSize)
    , m_Created(0)
{
}

D3D12DescriptorHeapPool::~D3D12DescriptorHeapPool()
{
    m_Heaps.Drain([](D3D12DescriptorHeap* heap) { delete heap; });
}

D3D12DescriptorHeap* D3D12DescriptorHeapPool::Get(UINT count)
{
    // No heap of the pool could serve this, even empty: with a size of 2048, a count of 2049 is
    // refused.
    if (count > m_HeapSize)
    {
        printf_console("d3d12: a draw needs %u descriptors of type %d, more than a heap holds (%u)\n", count, static_cast<int>(m_Type),
                       m_HeapSize);
        return nullptr;
    }
    D3D12DescriptorHeap* heap = m_Heaps.Pop();
    if (heap != nullptr)
    {
        heap->Reset();
        return heap;
    }
    heap = new D3D12DescriptorHeap(m_Device, m_HeapSize, m_Type, true);
    if (!heap->IsValid())
    {
        delete heap;
        return nullptr;
    }
    ++m_Created;
    return heap;
}
