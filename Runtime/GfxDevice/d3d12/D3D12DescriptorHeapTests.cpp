/*
 * Checks the order in which descriptors are handed out and taken back by comparing handle
 * addresses with multiples of the device's increment. The allocator tests fill pages of 256
 * exactly, so that the next allocation shows which page is chosen. The last test takes a heap of
 * ten through two takes, a refusal and a reset.
 */
#include "Runtime/GfxDevice/d3d12/D3D12DescriptorHeap.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12DeviceTest.h"

#include <vector>

namespace
{
typedef D3D12CpuDescriptorAllocator::Descriptor Descriptor;

// Reads the descriptor increment from the device, since it differs between devices and cannot be a
// constant here.
class D3D12CpuDescriptorAllocatorTest : public D3D12DeviceTest
{
protected:
    void SetUp() override
    {
        D3D12DeviceTest::SetUp();
        m_Increment = m_Device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
    }
    // Element i is the i-th descriptor handed out, which the tests rely on to predict indices.
    std::vector<Descriptor> AllocateMany(D3D12CpuDescriptorAllocator& allocator, int count)
    {
        std::vector<Descriptor> descriptors;
        for (int i = 0; i < count; ++i)
            descriptors.push_back(allocator.Allocate());
        return descriptors;
    }
    UINT m_Increment = 0;
};

TEST_F(D3D12CpuDescriptorAllocatorTest, FreshPagesHandOutIndicesInOrderAndThe257thStartsASecondPage)
{
    D3D12CpuDescriptorAllocator allocator(m_Device, D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, D3D12_DESCRIPTOR_HEAP_FLAG_NONE);
    // The first 256 use up one page, and the last one forces another.
    std::vector<Descriptor> descriptors = AllocateMany(allocator, 257);
    for (int i = 0; i < 256; ++i)
    {
        // An assert rather than an expect, so a wrong order stops at the first bad index.
        ASSERT_EQ(descriptors[0].page, descriptors[i].page);
        ASSERT_EQ(descriptors[0].handle.ptr + static_cast<SIZE_T>(i) * m_Increment, descriptors[i].handle.ptr) << i;
    }
    EXPECT_EQ(2u, allocator.GetPageCount());
    EXPECT_NE(descriptors[0].page, descriptors[256].page);
    EXPECT_EQ(0u, allocator.GetIndex(descriptors[256]));
}

TEST_F(D3D12CpuDescriptorAllocatorTest, AFreedDescriptorComesBackFromTheCurrentPage)
{
    D3D12CpuDescriptorAllocator allocator(m_Device, D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, D3D12_DESCRIPTOR_HEAP_FLAG_NONE);
    // Indices 0 to 4 are out and 5 is on top of the stack. Freeing 2 puts it above 5, so the
    // allocations below give 2, then 5.
    std::vector<Descriptor> descriptors = AllocateMany(allocator, 5);
    // Saved now because Free zeroes the handle.
    const SIZE_T freed = descriptors[2].handle.ptr;
    allocator.Free(descriptors[2]);
    EXPECT_EQ(0u, descriptors[2].handle.ptr);
    EXPECT_EQ(nullptr, descriptors[2].page);
    EXPECT_EQ(freed, allocator.Allocate().handle.ptr);
    EXPECT_EQ(descriptors[4].handle.ptr + m_Increment, allocator.Allocate().handle.ptr);
}

TEST_F(D3D12CpuDescriptorAllocatorTest, AnIndexFreedOnAnOlderPageWaitsUntilTheCurrentPageRunsOut)
{
    D3D12CpuDescriptorAllocator allocator(m_Device, D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, D3D12_DESCRIPTOR_HEAP_FLAG_NONE);
    // The last of these empties the page and leaves no current one, so the next allocation creates
    // the second page.
    std::vector<Descriptor> first = AllocateMany(allocator, 256);
    Descriptor secondPage = allocator.Allocate();
    const SIZE_T freed = first[10].handle.ptr;
    // Index 10 goes onto the first page's stack, but that page does not become current.
    allocator.Free(first[10]);
    // The second page is current: its next index comes first.
    EXPECT_EQ(secondPage.handle.ptr + m_Increment, allocator.Allocate().handle.ptr);
    // Indices 0 and 1 of this page are out, so 254 more take 2 to 255.
    std::vector<Descriptor> rest = AllocateMany(allocator, 254);   // the second page is now full
    EXPECT_EQ(secondPage.page, rest.back().page);
    // Out of the current page: the first page in creation order with a free index.
    EXPECT_EQ(freed, allocator.Allocate().handle.ptr);
    EXPECT_EQ(2u, allocator.GetPageCount());
    // The one freed index is used up and both pages are exhausted, which leaves only a new page.
    Descriptor third = allocator.Allocate();
    EXPECT_EQ(3u, allocator.GetPageCount());
    EXPECT_EQ(0u, allocator.GetIndex(third));
}

TEST_F(D3D12CpuDescriptorAllocatorTest, FreeingTooOftenIsRefusedWithAnError)
{
    D3D12CpuDescriptorAllocator allocator(m_Device, D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER, D3D12_DESCRIPTOR_HEAP_FLAG_NONE);
    std::vector<Descriptor> all = AllocateMany(allocator, 256);
    // The copy keeps its handle and page when the loop zeroes the originals; freeing an original
    // again would do nothing.
    Descriptor copy = all[0];
    for (Descriptor& descriptor : all)
        allocator.Free(descriptor);
    allocator.Free(copy);   // the page has all its indices back already
    EXPECT_EQ(1u, Errors().size());
    // The page still hands out each index once.
    std::vector<Descriptor> again = AllocateMany(allocator, 257);
    // A 257th index on the first page's stack would have served all of these from one page.
    EXPECT_EQ(2u, allocator.GetPageCount());
    Descriptor zero = { { 0 }, nullptr };
    allocator.Free(zero);   // nothing held: nothing to do
    EXPECT_EQ(1u, Errors().size());
}

TEST_F(D3D12DeviceTest, AShaderVisibleHeapIsTakenLinearlyUntilFullAndResetForReuse)
{
    D3D12DescriptorHeap heap(m_Device, 10, D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, true);
    ASSERT_TRUE(heap.IsValid());
    const UINT increment = m_Device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
    D3D12_CPU_DESCRIPTOR_HANDLE start, cpu;
    heap.GetNative()->GetCPUDescriptorHandleForHeapStart(&start);
    D3D12_GPU_DESCRIPTOR_HANDLE gpuStart, gpu;
    heap.GetNative()->GetGPUDescriptorHandleForHeapStart(&gpuStart);
    ASSERT_TRUE(heap.Take(3, &cpu, &gpu));
    EXPECT_EQ(start.ptr, cpu.ptr);
    EXPECT_EQ(gpuStart.ptr, gpu.ptr);
    // Starts at index 3, where the first take ended.
    ASSERT_TRUE(heap.Take(6, &cpu, &gpu));
    EXPECT_EQ(start.ptr + 3 * increment, cpu.ptr);
    EXPECT_EQ(gpuStart.ptr + 3 * increment, gpu.ptr);
    EXPECT_EQ(1u, heap.GetFree());
    // One descriptor is free, so two are refused and the used count stays at 3 + 6 = 9.
    EXPECT_FALSE(heap.Take(2, &cpu, &gpu));
    EXPECT_EQ(9u, heap.GetUsed());
    heap.Reset();
    EXPECT_EQ(10u, heap.GetFree());

    D3D12DescriptorHeap cpuOnly(m_Device, 4, D3D12_DESCRIPTOR_HEAP_TYPE_RTV, false);
    // gpu still holds an address from the takes above, so the zero shows that Take wrote it.
    ASSERT_TRUE(cpuOnly.Take(1, &cpu, &gpu));
    EXPECT_EQ(0u, gpu.ptr);
}
}
