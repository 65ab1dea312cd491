#include "External/D3D12/D3D12DXGI.h"

#include "External/D3D12/D3D12Counted.h"
#include "External/D3D12/D3D12Displays.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace D3D12DXGI
{
const IID IID_IDXGIOutput = {0xae02eedb, 0xc735, 0x4690, {0x8d, 0x52, 0x5a, 0x8d, 0xc2, 0x02, 0x13, 0xaa}};
const IID IID_IDXGIAdapter = {0x2411e7e1, 0x12ac, 0x4ccf, {0xbd, 0x14, 0x97, 0x98, 0xe8, 0x53, 0x4d, 0xc0}};
const IID IID_IDXGIAdapter3 = {0x645967a4, 0x1392, 0x4310, {0xa7, 0x98, 0x80, 0x53, 0xce, 0x3e, 0x93, 0xfd}};
const IID IID_IDXGIFactory4 = {0x1bc6ea02, 0xef36, 0x464f, {0xbf, 0x0c, 0x21, 0xca, 0x39, 0xe5, 0x16, 0x8a}};
const IID IID_IDXGISwapChain3 = {0x94d99bdb, 0xf1f8, 0x4ab0, {0xb2, 0x36, 0x7d, 0xa0, 0x17, 0x0e, 0xda, 0xb1}};
}

using namespace D3D12DXGI;

namespace
{
// The identifier under which an adapter of this file hands out itself (GetAdapterVulkanDevice).
const IID kIID_VulkanAdapter = {0x6c1f4d2a, 0x93b7, 0x4e05, {0xa4, 0x1d, 0x7e, 0x52, 0x0b, 0xc9, 0x38, 0x61}};

void CopyText(const char* text, WCHAR* out, size_t capacity)
{
    size_t i = 0;
    for (; text[i] != '\0' && i + 1 < capacity; ++i)
        out[i] = static_cast<unsigned char>(text[i]);
    out[i] = 0;
}

class DisplayOutput final : public Counted<IDXGIOutput>
{
public:
    DisplayOutput(IDXGIAdapter* adapter, const D3D12Display& display) : m_Adapter(adapter), m_Display(display) { m_Adapter->AddRef(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        return Answer(iid, object, IID_IDXGIOutput, IID_IDXGIOutput);
    }
    HRESULT GetDesc(DXGI_OUTPUT_DESC* desc) override
    {
        if (desc == nullptr)
            return DXGI_ERROR_INVALID_CALL;
        std::memset(desc, 0, sizeof(*desc));
        CopyText(m_Display.deviceName.c_str(), desc->DeviceName, 32);
        desc->DesktopCoordinates = {m_Display.left, m_Display.top, m_Display.right, m_Display.bottom};
        desc->AttachedToDesktop = TRUE;
        return S_OK;
    }

private:
    ~DisplayOutput() override { m_Adapter->Release(); }

    IDXGIAdapter* m_Adapter;
    D3D12Display  m_Display;
};

// One Vulkan device. A discrete device's local heaps are its video memory and its other heaps
// shared system memory; every other kind shares all of its memory with the system.
class VulkanAdapter final : public Counted<IDXGIAdapter3>
{
public:
    VulkanAdapter(IDXGIFactory4* factory, vkd3d_instance* instance, VkPhysicalDevice device, UINT index)
        : m_Factory(factory), m_Instance(instance), m_Device(device), m_Index(index)
    {
        m_Factory->AddRef();
        vkGetPhysicalDeviceProperties(device, &m_Properties);
        VkPhysicalDeviceMemoryProperties memory = {};
        vkGetPhysicalDeviceMemoryProperties(device, &memory);
        for (uint32_t heap = 0; heap < memory.memoryHeapCount; ++heap)
        {
            const bool local = (memory.memoryHeaps[heap].flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT) != 0;
            if (local && m_Properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU)
                m_VideoMemory += memory.memoryHeaps[heap].size;
            else
                m_SharedMemory += memory.memoryHeaps[heap].size;
        }
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (object != nullptr && Is(iid, kIID_VulkanAdapter))
        {
            AddRef();
            *object = static_cast<IDXGIAdapter3*>(this);
            return S_OK;
        }
        return Answer(iid, object, IID_IDXGIAdapter, IID_IDXGIAdapter3);
    }

    // The desktop's monitors hang on the first adapter.
    HRESULT EnumOutputs(UINT index, IDXGIOutput** output) override
    {
        if (output == nullptr)
            return DXGI_ERROR_INVALID_CALL;
        *output = nullptr;
        const std::vector<D3D12Display> displays = m_Index == 0 ? GetD3D12Displays() : std::vector<D3D12Display>();
        if (index >= displays.size())
            return DXGI_ERROR_NOT_FOUND;
        *output = new DisplayOutput(this, displays[index]);
        return S_OK;
    }

    HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) override
    {
        if (desc == nullptr)
            return DXGI_ERROR_INVALID_CALL;
        std::memset(desc, 0, sizeof(*desc));
        CopyText(m_Properties.deviceName, desc->Description, 128);
        desc->VendorId = m_Properties.vendorID;
        desc->DeviceId = m_Properties.deviceID;
        desc->DedicatedVideoMemory = static_cast<SIZE_T>(m_VideoMemory);
        desc->SharedSystemMemory = static_cast<SIZE_T>(m_SharedMemory);
        desc->AdapterLuid.LowPart = m_Index + 1;
        return S_OK;
    }

    HRESULT QueryVideoMemoryInfo(UINT node, DXGI_MEMORY_SEGMENT_GROUP group, DXGI_QUERY_VIDEO_MEMORY_INFO* info) override
    {
        if (info == nullptr || node != 0 || (group != DXGI_MEMORY_SEGMENT_GROUP_LOCAL && group != DXGI_MEMORY_SEGMENT_GROUP_NON_LOCAL))
            return DXGI_ERROR_INVALID_CALL;
        std::memset(info, 0, sizeof(*info));
        // Without video memory of its own the device's local segment is the shared memory.
        const bool local = group == DXGI_MEMORY_SEGMENT_GROUP_LOCAL;
        if (m_VideoMemory != 0)
            info->Budget = local ? m_VideoMemory : m_SharedMemory;
        else
            info->Budget = local ? m_SharedMemory : 0;
        info->AvailableForReservation = info->Budget / 2;
        return S_OK;
    }

    vkd3d_instance*  Instance() const { return m_Instance; }
    VkPhysicalDevice Device() const { return m_Device; }

private:
    ~VulkanAdapter() override { m_Factory->Release(); }

    IDXGIFactory4*             m_Factory;
    vkd3d_instance*            m_Instance;
    VkPhysicalDevice           m_Device;
    UINT                       m_Index;
    VkPhysicalDeviceProperties m_Properties = {};
    UINT64                     m_VideoMemory = 0;
    UINT64                     m_SharedMemory = 0;
};

bool IsSoftware(VkPhysicalDevice device)
{
    VkPhysicalDeviceProperties properties = {};
    vkGetPhysicalDeviceProperties(device, &properties);
    return properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU;
}

class VulkanFactory final : public Counted<IDXGIFactory4>
{
public:
    explicit VulkanFactory(vkd3d_instance* instance) : m_Instance(instance)
    {
        VkInstance vulkan = vkd3d_instance_get_vk_instance(instance);
        uint32_t count = 0;
        if (vkEnumeratePhysicalDevices(vulkan, &count, nullptr) == VK_SUCCESS && count != 0)
        {
            m_Devices.resize(count);
            if (vkEnumeratePhysicalDevices(vulkan, &count, m_Devices.data()) < 0)
                count = 0;
            m_Devices.resize(count);
        }
        std::stable_partition(m_Devices.begin(), m_Devices.end(), [](VkPhysicalDevice device) { return !IsSoftware(device); });
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        return Answer(iid, object, IID_IDXGIFactory4, IID_IDXGIFactory4);
    }

    HRESULT EnumAdapters(UINT index, IDXGIAdapter** adapter) override
    {
        if (adapter == nullptr)
            return DXGI_ERROR_INVALID_CALL;
        *adapter = nullptr;
        if (index >= m_Devices.size())
            return DXGI_ERROR_NOT_FOUND;
        *adapter = new VulkanAdapter(this, m_Instance, m_Devices[index], index);
        return S_OK;
    }

    HRESULT EnumWarpAdapter(REFIID iid, void** adapter) override
    {
        if (adapter == nullptr)
            return DXGI_ERROR_INVALID_CALL;
        *adapter = nullptr;
        const auto found = std::find_if(m_Devices.begin(), m_Devices.end(), IsSoftware);
        if (found == m_Devices.end())
            return DXGI_ERROR_NOT_FOUND;
        VulkanAdapter* made = new VulkanAdapter(this, m_Instance, *found, static_cast<UINT>(found - m_Devices.begin()));
        const HRESULT result = made->QueryInterface(iid, adapter);
        made->Release();
        return result;
    }

    HRESULT CreateSwapChainForHwnd(IUnknown* queue, void* window, const DXGI_SWAP_CHAIN_DESC1* desc,
                                   const DXGI_SWAP_CHAIN_FULLSCREEN_DESC* fullscreen, IDXGIOutput*, IDXGISwapChain3** swapChain) override
    {
        return CreateSwapChain(queue, window, desc, fullscreen, swapChain);
    }

    // The window is the engine's own, which changes it itself: the association asks nothing.
    HRESULT MakeWindowAssociation(void* window, UINT flags) override
    {
        return window != nullptr && (flags & ~(DXGI_MWA_NO_WINDOW_CHANGES | DXGI_MWA_NO_ALT_ENTER)) == 0 ? S_OK : DXGI_ERROR_INVALID_CALL;
    }

private:
    ~VulkanFactory() override { vkd3d_instance_decref(m_Instance); }

    vkd3d_instance*               m_Instance;
    std::vector<VkPhysicalDevice> m_Devices;
};
}

namespace D3D12DXGI
{
HRESULT CreateDXGIFactory2(UINT flags, REFIID iid, void** factory)
{
    if (factory == nullptr || (flags & ~DXGI_CREATE_FACTORY_DEBUG) != 0)
        return DXGI_ERROR_INVALID_CALL;
    *factory = nullptr;
    vkd3d_instance* instance = nullptr;
    const HRESULT result = CreateD3D12Instance(&instance);
    if (FAILED(result))
        return result;
    VulkanFactory* made = new VulkanFactory(instance);
    const HRESULT answer = made->QueryInterface(iid, factory);
    made->Release();
    return answer;
}

bool GetAdapterVulkanDevice(IUnknown* adapter, vkd3d_instance** instance, VkPhysicalDevice* physicalDevice)
{
    void* object = nullptr;
    if (adapter == nullptr || FAILED(adapter->QueryInterface(kIID_VulkanAdapter, &object)) || object == nullptr)
        return false;
    VulkanAdapter* vulkan = static_cast<VulkanAdapter*>(static_cast<IDXGIAdapter3*>(object));
    *instance = vulkan->Instance();
    *physicalDevice = vulkan->Device();
    vulkan->Release();
    return true;
}
}
