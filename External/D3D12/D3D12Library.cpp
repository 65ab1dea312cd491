#include "External/D3D12/D3D12.h"

#include <vulkan/vulkan.h>

namespace
{
// The library's creation entry point, without the API version it adds to the common signature.
HRESULT WINAPI CreateDevice(IUnknown* adapter, D3D_FEATURE_LEVEL minimumLevel, REFIID iid, void** device)
{
    return D3D12CreateDeviceVKD3D(adapter, minimumLevel, iid, device, VKD3D_API_VERSION_1_2);
}
}

const D3D12Library& GetSystemD3D12Library()
{
    static const D3D12Library library = { true, CreateDevice, D3D12GetDebugInterface, D3D12SerializeRootSignature };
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
