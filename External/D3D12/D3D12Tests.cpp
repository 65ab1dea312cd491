/*
 * Checks the system's Direct3D 12 library on a real device: software detection, methods that
 * return structures, and the absent debug layer. The fixture makes a device for each of its tests
 * and expects its last reference to go in TearDown, so a test that leaks an object holding the
 * device fails there. The debug layer test needs no device and does without the fixture.
 */
#include "External/D3D12/D3D12.h"
#include "External/D3D12/TestFixtures/D3D12TestDevice.h"

#include <gtest/gtest.h>

namespace
{
class D3D12RuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GetSystemD3D12Library().present);
        m_Device = CreateD3D12TestDevice();
        ASSERT_NE(nullptr, m_Device);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when there may be no device.
        if (m_Device != nullptr)
        {
            EXPECT_EQ(0u, m_Device->Release());
        }
    }
    ID3D12Device* m_Device = nullptr;
};

TEST_F(D3D12RuntimeTest, TheMachinesDeviceIsTheSoftwareRasteriser)
{
    EXPECT_TRUE(IsD3D12SoftwareDevice(m_Device));
    EXPECT_FALSE(IsD3D12SoftwareDevice(nullptr));
}

TEST_F(D3D12RuntimeTest, StructureReturningMethodsFollowTheLibrarysConvention)
{
    // Two heaps of four render-target views: the starts of both are real, distinct addresses,
    // and the description read back is the one the heap was made with.
    D3D12_DESCRIPTOR_HEAP_DESC desc = {};
    desc.Type = D3D12_DESCRIPTOR_HEAP_TYPE_RTV;
    desc.NumDescriptors = 4;
    ID3D12DescriptorHeap* heaps[2] = {};
    for (ID3D12DescriptorHeap*& heap : heaps)
        ASSERT_EQ(S_OK, m_Device->CreateDescriptorHeap(&desc, IID_ID3D12DescriptorHeap, reinterpret_cast<void**>(&heap)));
    D3D12_CPU_DESCRIPTOR_HANDLE starts[2] = {};
    for (int i = 0; i < 2; ++i)
        heaps[i]->GetCPUDescriptorHandleForHeapStart(&starts[i]);
    EXPECT_NE(0u, starts[0].ptr);
    // Both heaps are alive here, so their starts cannot coincide.
    EXPECT_NE(starts[0].ptr, starts[1].ptr);
    D3D12_DESCRIPTOR_HEAP_DESC readBack = {};
    heaps[0]->GetDesc(&readBack);
    EXPECT_EQ(D3D12_DESCRIPTOR_HEAP_TYPE_RTV, readBack.Type);
    EXPECT_EQ(4u, readBack.NumDescriptors);
    // Each heap holds a reference to the device, which TearDown would count.
    for (ID3D12DescriptorHeap* heap : heaps)
        heap->Release();
}

TEST(D3D12Runtime, TheSystemHasNoDebugLayer)
{
    ID3D12Debug* debug = nullptr;
    EXPECT_TRUE(FAILED(GetSystemD3D12Library().getDebugInterface(IID_ID3D12Debug, reinterpret_cast<void**>(&debug))));
    EXPECT_EQ(nullptr, debug);
}
}
