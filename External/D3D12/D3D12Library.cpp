#include "External/D3D12/D3D12.h"

#include "External/D3D12/D3D12DXGI.h"

#include <vulkan/vulkan.h>

namespace
{
// On an adapter of the infrastructure the device runs on the adapter's Vulkan device and holds
// the adapter as its parent; without one the runtime picks the device itself.
HRESULT WINAPI CreateDevice(IUnknown* adapter, D3D_FEATURE_LEVEL minimumLevel, REFIID iid, void** device)
{
    vkd3d_instance* instance = nullptr;
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    if (!D3D12DXGI::GetAdapterVulkanDevice(adapter, &instance, &physicalDevice))
        return D3D12CreateDeviceVKD3D(adapter, minimumLevel, iid, device, VKD3D_API_VERSION_1_2);
    vkd3d_device_create_info info = {};
    info.type = VKD3D_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
    info.minimum_feature_level = minimumLevel;
    info.instance = instance;
    info.vk_physical_device = physicalDevice;
    info.parent = adapter;
    return vkd3d_create_device(&info, iid, device);
}
}

const D3D12Library& GetSystemD3D12Library()
{
    static const D3D12Library library = { true, CreateDevice, D3D12GetDebugInterface, D3D12SerializeRootSignature,
                                          true, D3D12DXGI::CreateDXGIFactory2 };
    return library;
}

bool IsD3D12SoftwareDevice(ID3D12Device* device)
{
    if (device == nullptr)
        return false;
    VkPhysicalDevice physicalDevice = vkd3d_get_vk_physical_device(device);
    if (physicalDevice == VK_NULL_HANDLE)
        return false;
    VkPhysicalDeviceProperties properties = {};
    vkGetPhysicalDeviceProperties(physicalDevice, &properties);
    return properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU;
}
