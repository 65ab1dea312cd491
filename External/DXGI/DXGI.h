#pragma once

// The graphics infrastructure of the software runtime: factories, the adapters of the simulated
// machine (SoftwareMachine.h) and their outputs. Swap chains are in DXGISwapChain.h.

#include "External/DXGI/ComBase.h"

#include <cstddef>

struct DXGI_SWAP_CHAIN_DESC;
struct DXGI_SWAP_CHAIN_DESC1;
struct DXGI_SWAP_CHAIN_FULLSCREEN_DESC;
class IDXGISwapChain;
class IDXGISwapChain1;

struct DXGI_ADAPTER_DESC
{
    WCHAR  Description[128];
    UINT   VendorId;
    UINT   DeviceId;
    UINT   SubSysId;
    UINT   Revision;
    size_t DedicatedVideoMemory;
    size_t DedicatedSystemMemory;
    size_t SharedSystemMemory;
    LUID   AdapterLuid;
};

struct DXGI_OUTPUT_DESC
{
    WCHAR DeviceName[32];
    RECT  DesktopCoordinates;
    BOOL  AttachedToDesktop;
};

class IDXGIObject : public IUnknown
{
public:
    virtual HRESULT SetPrivateData(REFGUID tag, UINT size, const void* data) = 0;
    virtual HRESULT GetPrivateData(REFGUID tag, UINT* size, void* data) = 0;
    // The object that made this one (adapter: its factory), as the interface asked.
    virtual HRESULT GetParent(REFIID iid, void** parent) = 0;
protected:
    ~IDXGIObject() = default;
};

class IDXGIOutput : public IDXGIObject
{
public:
    virtual HRESULT GetDesc(DXGI_OUTPUT_DESC* desc) = 0;
protected:
    ~IDXGIOutput() = default;
};

class IDXGIAdapter : public IDXGIObject
{
public:
    // DXGI_ERROR_NOT_FOUND past the last output.
    virtual HRESULT EnumOutputs(UINT index, IDXGIOutput** output) = 0;
    virtual HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) = 0;
protected:
    ~IDXGIAdapter() = default;
};

class IDXGIFactory : public IDXGIObject
{
public:
    // DXGI_ERROR_NOT_FOUND past the last adapter.
    virtual HRESULT EnumAdapters(UINT index, IDXGIAdapter** adapter) = 0;
    // A swap chain for the device's window (DXGISwapChain.h); DXGI_ERROR_INVALID_CALL for a
    // description the runtime refuses.
    virtual HRESULT CreateSwapChain(IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swapChain) = 0;
    virtual HRESULT MakeWindowAssociation(HWND window, UINT flags) = 0;
protected:
    ~IDXGIFactory() = default;
};

class IDXGIFactory1 : public IDXGIFactory
{
protected:
    ~IDXGIFactory1() = default;
};

class IDXGIFactory2 : public IDXGIFactory1
{
public:
    virtual BOOL IsWindowedStereoEnabled() = 0;
    // Stereo only where windowed stereo is enabled; output restriction is not supported (null).
    virtual HRESULT CreateSwapChainForHwnd(IUnknown* device, HWND window, const DXGI_SWAP_CHAIN_DESC1* desc,
                                           const DXGI_SWAP_CHAIN_FULLSCREEN_DESC* fullscreen, IDXGIOutput* restrictToOutput,
                                           IDXGISwapChain1** swapChain) = 0;
protected:
    ~IDXGIFactory2() = default;
};

// What a device of the runtime answers as infrastructure object.
class IDXGIDevice : public IDXGIObject
{
public:
    virtual HRESULT GetAdapter(IDXGIAdapter** adapter) = 0;
protected:
    ~IDXGIDevice() = default;
};

extern const IID IID_IDXGIObject;
extern const IID IID_IDXGIOutput;
extern const IID IID_IDXGIAdapter;
extern const IID IID_IDXGIFactory;
extern const IID IID_IDXGIFactory1;
extern const IID IID_IDXGIFactory2;
extern const IID IID_IDXGIDevice;

// The two factory entry points of the infrastructure library; the machine may lack the newer one.
typedef HRESULT (*PFN_CREATE_DXGI_FACTORY)(REFIID iid, void** factory);
HRESULT CreateDXGIFactory(REFIID iid, void** factory);
HRESULT CreateDXGIFactory1(REFIID iid, void** factory);
