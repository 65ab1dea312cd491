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

#include <cstdint>
#include <vector>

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

struct DXGI_RATIONAL
{
    UINT Numerator;
    UINT Denominator;
};

struct DXGI_MODE_DESC
{
    UINT          Width;
    UINT          Height;
    DXGI_RATIONAL RefreshRate;
    DXGI_FORMAT   Format;
    UINT          ScanlineOrdering;
    UINT          Scaling;
};

enum : UINT
{
    DXGI_USAGE_SHADER_INPUT = 0x10,
    DXGI_USAGE_RENDER_TARGET_OUTPUT = 0x20,
    DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL = 3,   // the flip effects; the blit effects 0 and 1 are not offered
    DXGI_SWAP_EFFECT_FLIP_DISCARD = 4,
    DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH = 2,
    DXGI_PRESENT_RESTART = 0x4,
    DXGI_MWA_NO_WINDOW_CHANGES = 0x1,
    DXGI_MWA_NO_ALT_ENTER = 0x2,
};

struct DXGI_SWAP_CHAIN_DESC1
{
    UINT             Width;
    UINT             Height;
    DXGI_FORMAT      Format;
    BOOL             Stereo;
    DXGI_SAMPLE_DESC SampleDesc;
    UINT             BufferUsage;
    UINT             BufferCount;
    UINT             Scaling;
    UINT             SwapEffect;
    UINT             AlphaMode;
    UINT             Flags;
};

struct DXGI_SWAP_CHAIN_FULLSCREEN_DESC
{
    DXGI_RATIONAL RefreshRate;
    UINT          ScanlineOrdering;
    UINT          Scaling;
    BOOL          Windowed;
};

struct DXGI_POINT
{
    LONG x;
    LONG y;
};

struct DXGI_PRESENT_PARAMETERS
{
    UINT   DirtyRectsCount;
    RECT*  pDirtyRects;
    RECT*  pScrollRect;
    DXGI_POINT* pScrollOffset;
};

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

// A flip-model chain of back buffers that are resources of the queue's device, made in the
// common state, which is also the present state. The pixels of each present are read back and
// kept (GetPresentedImage).
class IDXGISwapChain3 : public IUnknown
{
public:
    // The interval (0 to 4) waits for no display here; flags: 0 or DXGI_PRESENT_RESTART.
    virtual HRESULT Present1(UINT syncInterval, UINT flags, const DXGI_PRESENT_PARAMETERS* parameters) = 0;
    virtual HRESULT GetBuffer(UINT index, REFIID iid, void** buffer) = 0;
    virtual UINT    GetCurrentBackBufferIndex() = 0;
    virtual HRESULT GetDesc1(DXGI_SWAP_CHAIN_DESC1* desc) = 0;
    virtual HRESULT GetFullscreenDesc(DXGI_SWAP_CHAIN_FULLSCREEN_DESC* desc) = 0;
    virtual HRESULT SetFullscreenState(BOOL fullscreen, IDXGIOutput* output) = 0;
    virtual HRESULT ResizeTarget(const DXGI_MODE_DESC* mode) = 0;
    // New buffers of the size (0: the current one) and format (DXGI_FORMAT_UNKNOWN: the current
    // one); DXGI_ERROR_INVALID_CALL while anyone else holds a buffer.
    virtual HRESULT ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags) = 0;
protected:
    ~IDXGISwapChain3() = default;
};

class IDXGIFactory4 : public IUnknown
{
public:
    // A chain for the window, presenting through the direct queue given as the device; flip
    // effects of 2 to 16 single-sampled 8-bit RGBA or BGRA buffers only.
    virtual HRESULT CreateSwapChainForHwnd(IUnknown* queue, void* window, const DXGI_SWAP_CHAIN_DESC1* desc,
                                           const DXGI_SWAP_CHAIN_FULLSCREEN_DESC* fullscreen, IDXGIOutput* output,
                                           IDXGISwapChain3** swapChain) = 0;
    virtual HRESULT MakeWindowAssociation(void* window, UINT flags) = 0;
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
extern const IID IID_IDXGISwapChain3;

// A factory (flags: DXGI_CREATE_FACTORY_DEBUG or 0) as the interface asked; E_NOINTERFACE for
// an interface it does not have, the runtime's failure when it cannot reach Vulkan. A machine
// without a Vulkan device has a factory with no adapters.
HRESULT CreateDXGIFactory2(UINT flags, REFIID iid, void** factory);

// The Vulkan device behind an adapter of this infrastructure and the runtime's instance it was
// found in; false (and nothing written) for any other object.
// A chain for the queue and window (CreateSwapChainForHwnd without a factory).
HRESULT CreateSwapChain(IUnknown* queue, void* window, const DXGI_SWAP_CHAIN_DESC1* desc, const DXGI_SWAP_CHAIN_FULLSCREEN_DESC* fullscreen,
                        IDXGISwapChain3** swapChain);

// The image the chain presented last, rows top down in the buffers' format, 4 bytes a pixel;
// false (nothing written) before the first present or for another object.
bool GetPresentedImage(IUnknown* swapChain, std::vector<uint8_t>& pixels, UINT& width, UINT& height);
// How many presents the chain made.
UINT GetPresentCount(IUnknown* swapChain);

bool GetAdapterVulkanDevice(IUnknown* adapter, vkd3d_instance** instance, VkPhysicalDevice* physicalDevice);
}
