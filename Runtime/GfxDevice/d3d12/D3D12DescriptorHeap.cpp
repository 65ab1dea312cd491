/*
 * Hands out descriptors in two ways. The linear heap moves a used index forward in Take and gives
 * everything back at once on a reset, while the allocator keeps a stack of free indices for each
 * page and adds a page when no stack has one left. Both make their native heaps through
 * CreateHeap. A Descriptor carries its page, so Free knows which stack to push to without a
 * search.
 */
#include "Runtime/GfxDevice/d3d12/D3D12DescriptorHeap.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Only the device thread takes and gives back descriptors.
uint64_t gCpuDescriptorFrees = 0;

// A null device takes the same logged path as a runtime failure, so callers test only for a null
// heap. The caller owns the reference returned.
ID3D12DescriptorHeap* CreateHeap(ID3D12Device* device, UINT count, D3D12_DESCRIPTOR_HEAP_TYPE type, D3D12_DESCRIPTOR_HEAP_FLAGS flags)
{
    D3D12_DESCRIPTOR_HEAP_DESC desc = {};
    desc.Type = type;
    desc.NumDescriptors = count;
    desc.Flags = flags;
    desc.NodeMask = 0;
    ID3D12DescriptorHeap* heap = nullptr;
    const HRESULT result = device != nullptr
        ? device->CreateDescriptorHeap(&desc, IID_ID3D12DescriptorHeap, reinterpret_cast<void**>(&heap))
        : E_INVALIDARG;
    if (FAILED(result))
    {
        printf_console("d3d12: failed to create a descriptor heap of %u descriptors of type %d [0x%X]\n", count, static_cast<int>(type),
                       static_cast<unsigned>(result));
        return nullptr;
    }
    return heap;
}
}

D3D12DescriptorHeap::D3D12DescriptorHeap(ID3D12Device* device, UINT count, D3D12_DESCRIPTOR_HEAP_TYPE type, bool shaderVisible)
    : m_Heap(CreateHeap(device, count, type, shaderVisible ? D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE : D3D12_DESCRIPTOR_HEAP_FLAG_NONE))
    , m_Increment(0)
    , m_CpuStart{ 0 }
    , m_GpuStart{ 0 }
    , m_Used(0)
    , m_Capacity(0)
{
    // Capacity stays 0 without a heap, so Take refuses every count above 0; the device, which may
    // be null here, is not touched.
    if (m_Heap == nullptr)
        return;
    m_Increment = device->GetDescriptorHandleIncrementSize(type);
    m_Heap->GetCPUDescriptorHandleForHeapStart(&m_CpuStart);
    if (shaderVisible)
        m_Heap->GetGPUDescriptorHandleForHeapStart(&m_GpuStart);
    m_Capacity = count;
}

D3D12DescriptorHeap::~D3D12DescriptorHeap()
{
    if (m_Heap != nullptr)
        m_Heap->Release();
}

bool D3D12DescriptorHeap::Take(UINT count, D3D12_CPU_DESCRIPTOR_HANDLE* cpu, D3D12_GPU_DESCRIPTOR_HANDLE* gpu)
{
    // Comparing with what is left avoids adding count to m_Used, a sum that could wrap for a huge
    // count.
    if (count > GetFree())
        return false;
    // Either output may be null. With 3 used and an increment of 32, the handle lies 96 bytes past
    // the start.
    if (cpu != nullptr)
        cpu->ptr = m_CpuStart.ptr + static_cast<SIZE_T>(m_Used) * m_Increment;
    if (gpu != nullptr)
        gpu->ptr = m_GpuStart.ptr == 0 ? 0 : m_GpuStart.ptr + static_cast<UINT64>(m_Used) * m_Increment;
    m_Used += count;
    return true;
}

struct D3D12CpuDescriptorAllocator::Page
{
    // Holds the reference CreateHeap returned, released when the allocator is destroyed.
    ID3D12DescriptorHeap*       heap;
    D3D12_CPU_DESCRIPTOR_HANDLE start;
    // A byte is enough for indices 0 to 255. A size of 256 means that nothing from the page is
    // held.
    std::vector<uint8_t>        freeStack;   // the top (back) is handed out next
};

D3D12CpuDescriptorAllocator::D3D12CpuDescriptorAllocator(ID3D12Device* device, D3D12_DESCRIPTOR_HEAP_TYPE type, D3D12_DESCRIPTOR_HEAP_FLAGS flags)
    : m_Device(device)
    , m_Type(type)
    , m_Flags(flags)
    , m_Increment(device != nullptr ? device->GetDescriptorHandleIncrementSize(type) : 0)
    , m_Current(nullptr)
{
}

// Pages go even while descriptors from them are held. Their page pointers dangle afterwards, so
// none may reach Free or GetIndex.
D3D12CpuDescriptorAllocator::~D3D12CpuDescriptorAllocator()
{
    for (Page* page : m_Pages)
    {
        page->heap->Release();
        TOLVA_DELETE(page, kMemGfxDevice);
    }
}

D3D12CpuDescriptorAllocator::Page* D3D12CpuDescriptorAllocator::NewPage()
{
    ID3D12DescriptorHeap* heap = CreateHeap(m_Device, kPageSize, m_Type, m_Flags);
    if (heap == nullptr)
        return nullptr;
    Page* page = TOLVA_NEW(Page, kMemGfxDevice);
    page->heap = heap;
    heap->GetCPUDescriptorHandleForHeapStart(&page->start);
    page->freeStack.reserve(kPageSize);
    // Pushed from 255 down to 0, which leaves 0 on top: a fresh page hands out 0, 1, 2 and so on.
    for (UINT i = kPageSize; i > 0; --i)
        page->freeStack.push_back(static_cast<uint8_t>(i - 1));
    m_Pages.push_back(page);
    return page;
}

uint64_t GetD3D12CpuDescriptorFrees()
{
    return gCpuDescriptorFrees;
}

D3D12CpuDescriptorAllocator::Descriptor D3D12CpuDescriptorAllocator::Allocate()
{
    Descriptor descriptor = { { 0 }, nullptr };
    // m_Current is either null or has a free index, because it is cleared as soon as its stack
    // runs out. That is why back() below needs no check.
    if (m_Current == nullptr)
    {
        // Looking through the existing pages first reuses freed indices before another heap is
        // made.
        for (Page* page : m_Pages)
        {
            if (!page->freeStack.empty())
            {
                m_Current = page;
                break;
            }
        }
        if (m_Current == nullptr)
            m_Current = NewPage();
        if (m_Current == nullptr)
            return descriptor;
    }
    Page* page = m_Current;
    const UINT index = page->freeStack.back();
    page->freeStack.pop_back();
    if (page->freeStack.empty())
        m_Current = nullptr;
    descriptor.handle.ptr = page->start.ptr + static_cast<SIZE_T>(index) * m_Increment;
    descriptor.page = page;
    return descriptor;
}

D3D12CpuDescriptorAllocator::Descriptor D3D12CpuDescriptorAllocator::AllocateCopy(D3D12_CPU_DESCRIPTOR_HANDLE source)
{
    Descriptor descriptor = Allocate();
    // A failed allocation skips the copy, and the caller gets the zero descriptor.
    if (descriptor.page != nullptr)
        m_Device->CopyDescriptorsSimple(1, descriptor.handle, source, m_Type);
    return descriptor;
}

UINT D3D12CpuDescriptorAllocator::GetIndex(const Descriptor& descriptor) const
{
    if (descriptor.page == nullptr || m_Increment == 0)
        return 0;
    // Reverses the address sum in Allocate: 96 bytes past the start with an increment of 32 is
    // index 3.
    return static_cast<UINT>((descriptor.handle.ptr - descriptor.page->start.ptr) / m_Increment);
}

void D3D12CpuDescriptorAllocator::Free(Descriptor& descriptor)
{
    if (descriptor.page == nullptr)
        return;
    ++gCpuDescriptorFrees;
    // With all 256 indices back nothing is out, so this one must have been returned earlier.
    // Refusing it keeps the stack from growing past the page size.
    if (descriptor.page->freeStack.size() >= kPageSize)
    {
        ErrorString("d3d12: a CPU descriptor was freed twice");
        descriptor.handle.ptr = 0;
        descriptor.page = nullptr;
        return;
    }
    descriptor.page->freeStack.push_back(static_cast<uint8_t>(GetIndex(descriptor)));
    descriptor.handle.ptr = 0;
    descriptor.page = nullptr;
}
