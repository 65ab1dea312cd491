/*
 * Binds the Direct3D 12 entry points to vkd3d and hands them out as one table. Callers take the
 * functions from GetSystemD3D12Library; its CreateDevice asks D3D12DXGI for the adapter's Vulkan
 * device and otherwise makes an instance with CreateD3D12Instance. IsD3D12SoftwareDevice goes the
 * other way, from a device back to its Vulkan properties.
 */
#include "External/D3D12/D3D12.h"

#include "External/D3D12/D3D12DXGI.h"

#include <vulkan/vulkan.h>

namespace
{
// On an adapter of the infrastructure the device runs on the adapter's Vulkan device; otherwise
// the runtime picks the Vulkan device itself, in an instance of its own. The device holds the
// adapter, if any, as its parent.
HRESULT WINAPI CreateDevice(IUnknown* adapter, D3D_FEATURE_LEVEL minimumLevel, REFIID iid, void** device)
{
    vkd3d_instance* instance = nullptr;
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    const bool ownInstance = !D3D12DXGI::GetAdapterVulkanDevice(adapter, &instance, &physicalDevice);
    if (ownInstance)
    {
        const HRESULT made = CreateD3D12Instance(&instance);
        if (FAILED(made))
            return made;
    }
    vkd3d_device_create_info info = {};
    info.type = VKD3D_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
    info.minimum_feature_level = minimumLevel;
    info.instance = instance;
    info.vk_physical_device = physicalDevice;
    info.parent = adapter;
    const HRESULT result = vkd3d_create_device(&info, iid, device);
    // A device holds its own reference to the instance, so dropping this one does not end it;
    // after a failure it frees the instance. An adapter's instance is not released here.
    if (ownInstance)
        vkd3d_instance_decref(instance);
    return result;
}
}

HRESULT CreateD3D12Instance(vkd3d_instance** instance)
{
    vkd3d_application_info application = {};
    application.type = VKD3D_STRUCTURE_TYPE_APPLICATION_INFO;
    application.application_name = "TolvaPlayer";
    application.api_version = VKD3D_API_VERSION_1_2;
    vkd3d_instance_create_info info = {};
    info.type = VKD3D_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    info.next = &application;
    // Fences signal their events through this function, so event handles given to the runtime must
    // come from vkd3d_create_event.
    info.pfn_signal_event = vkd3d_signal_event;
    info.wchar_size = sizeof(WCHAR);
    return vkd3d_create_instance(&info, instance);
}

const D3D12Library& GetSystemD3D12Library()
{
    // Built on the first call and kept until the process ends, so callers may hold the reference.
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
