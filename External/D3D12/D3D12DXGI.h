#pragma once

// The graphics infrastructure in front of the Direct3D 12 runtime: a factory whose adapters are
// the machine's Vulkan devices, in the Vulkan instance's order with the software rasterisers
// last, the first software rasteriser as the WARP adapter, and the desktop's monitors as the
// outputs of the first adapter. A device made for one of these adapters runs on its Vulkan
// device (D3D12Library::createDevice).
//
// The names are the infrastructure's own, in a namespace of their own: the software runtime of
// Direct3D 11 (External/DXGI) has interfaces of the same names over another object model, and the
// player links both.

#include "External/D3D12/D3D12.h"

namespace D3D12DXGI
{
struct DXGI_ADAPTER_DESC
{
    WCHAR  Description[128];
    UINT   VendorId;
    UINT   DeviceId;
    UINT   SubSysId;
    UINT   Revision;
    SIZE_T DedicatedVideoMemory;
    SIZE_T DedicatedSystemMemory;
    SIZE_T SharedSystemMemory;
    LUID   AdapterLuid;
};

struct DXGI_OUTPUT_DESC
{
    WCHAR DeviceName[32];
    RECT  DesktopCoordinates;
    BOOL  AttachedToDesktop;
};

enum DXGI_MEMORY_SEGMENT_GROUP
{
    DXGI_MEMORY_SEGMENT_GROUP_LOCAL = 0,
    DXGI_MEMORY_SEGMENT_GROUP_NON_LOCAL = 1,
};

struct DXGI_QUERY_VIDEO_MEMORY_INFO
{
    UINT64 Budget;
    UINT64 CurrentUsage;
    UINT64 AvailableForReservation;
    UINT64 CurrentReservation;
};

enum : UINT { DXGI_CREATE_FACTORY_DEBUG = 0x1 };

class IDXGIOutput : public IUnknown
{
public:
    virtual HRESULT GetDesc(DXGI_OUTPUT_DESC* desc) = 0;
protected:
    ~IDXGIOutput() = default;
};

class IDXGIAdapter : public IUnknown
{
public:
    // DXGI_ERROR_NOT_FOUND past the last output.
    virtual HRESULT EnumOutputs(UINT index, IDXGIOutput** output) = 0;
    virtual HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) = 0;
protected:
    ~IDXGIAdapter() = default;
};

class IDXGIAdapter3 : public IDXGIAdapter
{
public:
    // What the segment group of the node offers the process; DXGI_ERROR_INVALID_CALL for a node
    // or group the adapter does not have.
    virtual HRESULT QueryVideoMemoryInfo(UINT node, DXGI_MEMORY_SEGMENT_GROUP group, DXGI_QUERY_VIDEO_MEMORY_INFO* info) = 0;
protected:
    ~IDXGIAdapter3() = default;
};

class IDXGIFactory4 : public IUnknown
{
public:
    // DXGI_ERROR_NOT_FOUND past the last adapter.
    virtual HRESULT EnumAdapters(UINT index, IDXGIAdapter** adapter) = 0;
    // The software rasteriser, as the interface asked; DXGI_ERROR_NOT_FOUND when the machine has
    // none.
    virtual HRESULT EnumWarpAdapter(REFIID iid, void** adapter) = 0;
protected:
    ~IDXGIFactory4() = default;
};

extern const IID IID_IDXGIOutput;
extern const IID IID_IDXGIAdapter;
extern const IID IID_IDXGIAdapter3;
extern const IID IID_IDXGIFactory4;

// A factory (flags: DXGI_CREATE_FACTORY_DEBUG or 0) as the interface asked; E_NOINTERFACE for
// an interface it does not have, the runtime's failure when it cannot reach Vulkan. A machine
// without a Vulkan device has a factory with no adapters.
HRESULT CreateDXGIFactory2(UINT flags, REFIID iid, void** factory);

// The Vulkan device behind an adapter of this infrastructure and the runtime's instance it was
// found in; false (and nothing written) for any other object.
bool GetAdapterVulkanDevice(IUnknown* adapter, vkd3d_instance** instance, VkPhysicalDevice* physicalDevice);
}
