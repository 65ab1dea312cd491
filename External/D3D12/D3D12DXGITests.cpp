/*
 * Compares the DXGI factory, adapters and outputs with what Vulkan and the installed test monitors
 * report. SetUp lists the Vulkan devices directly, sorts them into hardware and software with
 * their total memory, and then creates the factory under test. The tests walk from factory to
 * adapter to output or device and check both descriptions and reference counts. TearDown expects
 * the factory's last reference to be its own, so a test has to release what it obtained.
 */
#include "External/D3D12/D3D12DXGI.h"
#include "External/D3D12/TestFixtures/D3D12TestDevice.h"
#include "External/D3D12/TestFixtures/D3D12TestMonitors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace D3D12DXGI;

// Keeps the low byte of each character up to the terminator, so the comparison is exact only for
// names whose characters fit in one byte.
std::string Narrow(const WCHAR* text)
{
    std::string narrow;
    for (; *text != 0; ++text)
        narrow += static_cast<char>(*text);
    return narrow;
}

// The machine's Vulkan devices as the Vulkan library itself lists them.
class D3D12DXGITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VkApplicationInfo application = {};
        application.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
        application.apiVersion = VK_API_VERSION_1_0;
        VkInstanceCreateInfo info = {};
        info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
        info.pApplicationInfo = &application;
#if defined(__SANITIZE_ADDRESS__)
        // Leak checking is suspended just for the instance creation and the enumeration, so leaks
        // in the rest of the test are still reported.
        __lsan_disable();
#endif
        // (The loader keeps a block of each driver it tries and unloads.)
        uint32_t count = 0;
        std::vector<VkPhysicalDevice> devices;
        VkResult made = vkCreateInstance(&info, nullptr, &m_Vulkan);
        // Later steps run only while the earlier ones succeeded. If the instance could not be
        // made, count stays 0 and the list stays empty.
        if (made == VK_SUCCESS)
            made = vkEnumeratePhysicalDevices(m_Vulkan, &count, nullptr);
        devices.resize(count);
        if (made == VK_SUCCESS)
            made = vkEnumeratePhysicalDevices(m_Vulkan, &count, devices.data());
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
        // Checked only after leak checking is back on, because a failing ASSERT returns from SetUp
        // at once and would otherwise leave it off.
        ASSERT_EQ(VK_SUCCESS, made);
        for (VkPhysicalDevice device : devices)
        {
            VkPhysicalDeviceProperties properties = {};
            vkGetPhysicalDeviceProperties(device, &properties);
            VkPhysicalDeviceMemoryProperties memory = {};
            vkGetPhysicalDeviceMemoryProperties(device, &memory);
            // Sums all heaps, whether device local or not; heaps of 8 GB and 16 GB would count as
            // 24 GB. The adapter checks compare against this sum.
            UINT64 total = 0;
            for (uint32_t heap = 0; heap < memory.memoryHeapCount; ++heap)
                total += memory.memoryHeaps[heap].size;
            (properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU ? m_Software : m_Hardware).push_back({properties, total});
        }
        ASSERT_EQ(S_OK, CreateD3D12TestFactory(0, IID_IDXGIFactory4, reinterpret_cast<void**>(&m_Factory)));
    }
    void TearDown() override
    {
        // Runs after each test, whether or not it installed monitors, so that one test's monitors
        // do not reach the next.
        RemoveD3D12TestMonitors();
        if (m_Factory != nullptr)
        {
            // Release returns the count that remains; anything above 0 means something still holds
            // the factory.
            EXPECT_EQ(0u, m_Factory->Release());
        }
        if (m_Vulkan != VK_NULL_HANDLE)
            vkDestroyInstance(m_Vulkan, nullptr);
    }

    // What Vulkan says about one device; memory is the sum of its heap sizes in bytes.
    struct Device
    {
        VkPhysicalDeviceProperties properties;
        UINT64 memory;
    };
    VkInstance          m_Vulkan = VK_NULL_HANDLE;
    // Devices keep Vulkan's enumeration order within each list, and the adapter test relies on
    // that order.
    std::vector<Device> m_Hardware, m_Software;
    IDXGIFactory4*      m_Factory = nullptr;
};

TEST_F(D3D12DXGITest, AdaptersAreTheVulkanDevicesWithTheSoftwareOnesLast)
{
    // Builds the expected order: hardware devices first, then software ones. With Vulkan listing
    // software, hardware A, hardware B, the adapters should be A, B, software.
    std::vector<Device> expected = m_Hardware;
    expected.insert(expected.end(), m_Software.begin(), m_Software.end());
    ASSERT_FALSE(expected.empty());
    for (UINT i = 0; i < expected.size(); ++i)
    {
        IDXGIAdapter* adapter = nullptr;
        ASSERT_EQ(S_OK, m_Factory->EnumAdapters(i, &adapter));
        DXGI_ADAPTER_DESC desc = {};
        ASSERT_EQ(S_OK, adapter->GetDesc(&desc));
        EXPECT_EQ(std::string(expected[i].properties.deviceName), Narrow(desc.Description));
        EXPECT_EQ(expected[i].properties.vendorID, desc.VendorId);
        EXPECT_EQ(expected[i].properties.deviceID, desc.DeviceId);
        // The identifier is the adapter's index plus one, so the first adapter has 1 and none has
        // 0.
        EXPECT_EQ(i + 1, desc.AdapterLuid.LowPart);
        // Non-discrete devices share all their memory with the system.
        if (expected[i].properties.deviceType != VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU)
        {
            EXPECT_EQ(0u, desc.DedicatedVideoMemory);
            EXPECT_EQ(expected[i].memory, desc.SharedSystemMemory);
        }
        else
        {
            // For a discrete device only the sum is checked, not how it divides between dedicated
            // and shared.
            EXPECT_EQ(expected[i].memory, desc.DedicatedVideoMemory + desc.SharedSystemMemory);
        }
        adapter->Release();
    }
    // Begins as a non-null value so that the check shows the failing call cleared it. The index
    // used is the adapter count, the first one past the end.
    IDXGIAdapter* past = reinterpret_cast<IDXGIAdapter*>(1);
    EXPECT_EQ(DXGI_ERROR_NOT_FOUND, m_Factory->EnumAdapters(static_cast<UINT>(expected.size()), &past));
    EXPECT_EQ(nullptr, past);
}

TEST_F(D3D12DXGITest, TheWarpAdapterIsTheSoftwareRasteriserWithItsMemoryAsBudget)
{
    // The machine needs a software Vulkan device for this test; the first one listed is expected
    // to be the WARP adapter.
    ASSERT_FALSE(m_Software.empty());
    IDXGIAdapter3* warp = nullptr;
    ASSERT_EQ(S_OK, m_Factory->EnumWarpAdapter(IID_IDXGIAdapter3, reinterpret_cast<void**>(&warp)));
    DXGI_ADAPTER_DESC desc = {};
    ASSERT_EQ(S_OK, warp->GetDesc(&desc));
    EXPECT_EQ(std::string(m_Software[0].properties.deviceName), Narrow(desc.Description));

    DXGI_QUERY_VIDEO_MEMORY_INFO local = {}, nonLocal = {};
    ASSERT_EQ(S_OK, warp->QueryVideoMemoryInfo(0, DXGI_MEMORY_SEGMENT_GROUP_LOCAL, &local));
    // All of the device's memory is reported in the local group, which is why the non-local budget
    // below is 0.
    EXPECT_EQ(m_Software[0].memory, local.Budget);
    EXPECT_EQ(0u, local.CurrentUsage);
    ASSERT_EQ(S_OK, warp->QueryVideoMemoryInfo(0, DXGI_MEMORY_SEGMENT_GROUP_NON_LOCAL, &nonLocal));
    EXPECT_EQ(0u, nonLocal.Budget);
    // Three refusals, each with one bad argument: a second node where only node 0 exists, a group
    // beyond local (0) and non-local (1), and no place to write the result.
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, warp->QueryVideoMemoryInfo(1, DXGI_MEMORY_SEGMENT_GROUP_LOCAL, &local));
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, warp->QueryVideoMemoryInfo(0, static_cast<DXGI_MEMORY_SEGMENT_GROUP>(2), &local));
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, warp->QueryVideoMemoryInfo(0, DXGI_MEMORY_SEGMENT_GROUP_LOCAL, nullptr));

    // The adapter answers its own interfaces and nothing else.
    IUnknown* other = nullptr;
    EXPECT_EQ(E_NOINTERFACE, warp->QueryInterface(IID_IDXGIFactory4, reinterpret_cast<void**>(&other)));
    EXPECT_EQ(nullptr, other);
    EXPECT_EQ(0u, warp->Release());
}

TEST_F(D3D12DXGITest, TheFirstAdaptersOutputsAreTheDesktopsMonitors)
{
    // Has to come before the outputs are enumerated, since these monitors are what the outputs are
    // compared with.
    const std::vector<D3D12Display> monitors = InstallD3D12TestMonitors();
    IDXGIAdapter* adapter = nullptr;
    ASSERT_EQ(S_OK, m_Factory->EnumAdapters(0, &adapter));
    for (UINT i = 0; i < 2; ++i)
    {
        IDXGIOutput* output = nullptr;
        ASSERT_EQ(S_OK, adapter->EnumOutputs(i, &output));
        DXGI_OUTPUT_DESC desc = {};
        ASSERT_EQ(S_OK, output->GetDesc(&desc));
        EXPECT_EQ(monitors[i].deviceName, Narrow(desc.DeviceName));
        EXPECT_EQ(monitors[i].left, desc.DesktopCoordinates.left);
        EXPECT_EQ(monitors[i].top, desc.DesktopCoordinates.top);
        EXPECT_EQ(monitors[i].right, desc.DesktopCoordinates.right);
        EXPECT_EQ(monitors[i].bottom, desc.DesktopCoordinates.bottom);
        EXPECT_TRUE(desc.AttachedToDesktop);
        output->Release();
    }
    // Two monitors were matched above, so index 2 being absent shows that there are no more.
    IDXGIOutput* past = nullptr;
    EXPECT_EQ(DXGI_ERROR_NOT_FOUND, adapter->EnumOutputs(2, &past));
    EXPECT_EQ(nullptr, past);
    // An output holds its adapter.
    IDXGIOutput* held = nullptr;
    ASSERT_EQ(S_OK, adapter->EnumOutputs(1, &held));
    // The one remaining reference belongs to the output, so the adapter stays alive until the
    // output is released.
    EXPECT_EQ(1u, adapter->Release());
    EXPECT_EQ(0u, held->Release());
}

TEST_F(D3D12DXGITest, ADeviceMadeForAnAdapterRunsOnItsVulkanDeviceAndHoldsIt)
{
    IDXGIAdapter* adapter = nullptr;
    ASSERT_EQ(S_OK, m_Factory->EnumAdapters(0, &adapter));
    DXGI_ADAPTER_DESC desc = {};
    adapter->GetDesc(&desc);
    // Passing the adapter makes it the device's parent, which should also decide the Vulkan device
    // beneath.
    ID3D12Device* device = CreateD3D12TestDevice(adapter);
    ASSERT_NE(nullptr, device);
    // Asks Vulkan for the name of the physical device actually in use, so the match does not rest
    // on what the adapter claims.
    VkPhysicalDeviceProperties properties = {};
    vkGetPhysicalDeviceProperties(vkd3d_get_vk_physical_device(device), &properties);
    EXPECT_EQ(Narrow(desc.Description), std::string(properties.deviceName));
    EXPECT_EQ(static_cast<IUnknown*>(adapter), vkd3d_get_device_parent(device));
    // The device's reference keeps the adapter when the test lets it go.
    EXPECT_LT(0u, adapter->Release());
    EXPECT_EQ(0u, device->Release());
}

TEST_F(D3D12DXGITest, RefusesUnknownInterfacesAndFlags)
{
    // Non-null at first, to show that a refused interface also clears the result.
    IUnknown* factory = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(E_NOINTERFACE, CreateD3D12TestFactory(0, IID_IDXGIAdapter, reinterpret_cast<void**>(&factory)));
    EXPECT_EQ(nullptr, factory);
    // Here the interface is a supported one, so the refusal comes from the flag value 2.
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, CreateD3D12TestFactory(2, IID_IDXGIFactory4, reinterpret_cast<void**>(&factory)));
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, CreateD3D12TestFactory(0, IID_IDXGIFactory4, nullptr));
    vkd3d_instance* instance = nullptr;
    VkPhysicalDevice device = VK_NULL_HANDLE;
    // The factory is a live object but not an adapter, and the next call passes no object at all.
    // Both return false and leave instance null.
    EXPECT_FALSE(GetAdapterVulkanDevice(m_Factory, &instance, &device));
    EXPECT_FALSE(GetAdapterVulkanDevice(nullptr, &instance, &device));
    EXPECT_EQ(nullptr, instance);
}
}
