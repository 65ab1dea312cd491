#pragma once

// A fake graphics infrastructure for the Direct3D 12 module's tests: a factory over a described
// machine, adapters with outputs, each object counted while alive.

#include "External/D3D12/D3D12DXGI.h"
#include "External/D3D12/TestFixtures/D3D12TestDevice.h"

#include <cstring>

namespace D3D12DXGI
{
// Objects of the fake infrastructure below that are still alive.
inline int gFakeObjects = 0;

template<class Interface>
class FakeObject : public Interface
{
public:
    FakeObject() { ++gFakeObjects; }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_References; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_References;
        if (left == 0)
            delete this;
        return left;
    }
protected:
    virtual ~FakeObject() { --gFakeObjects; }
    HRESULT Answer(REFIID, void** object, bool known)
    {
        *object = nullptr;
        if (!known)
            return E_NOINTERFACE;
        AddRef();
        *object = static_cast<Interface*>(this);
        return S_OK;
    }
private:
    ULONG m_References = 1;
};

class FakeOutput final : public FakeObject<IDXGIOutput>
{
public:
    explicit FakeOutput(int index) : m_Index(index) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override { return Answer(iid, object, IsEqualGUID(iid, IID_IDXGIOutput)); }
    HRESULT GetDesc(DXGI_OUTPUT_DESC* desc) override
    {
        std::memset(desc, 0, sizeof(*desc));
        desc->DesktopCoordinates.left = 1000 * m_Index;
        return S_OK;
    }
private:
    int m_Index;
};

// An adapter with a number of outputs that may lack the newer interface.
class FakeAdapter final : public FakeObject<IDXGIAdapter3>
{
public:
    FakeAdapter(const DXGI_ADAPTER_DESC& desc, int outputs, bool hasAdapter3) : m_Desc(desc), m_Outputs(outputs), m_HasAdapter3(hasAdapter3) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        return Answer(iid, object, IsEqualGUID(iid, IID_IDXGIAdapter) || (m_HasAdapter3 && IsEqualGUID(iid, IID_IDXGIAdapter3)));
    }
    HRESULT EnumOutputs(UINT index, IDXGIOutput** output) override
    {
        *output = nullptr;
        if (index >= static_cast<UINT>(m_Outputs))
            return DXGI_ERROR_NOT_FOUND;
        *output = new FakeOutput(static_cast<int>(index));
        return S_OK;
    }
    HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) override
    {
        *desc = m_Desc;
        return S_OK;
    }
    HRESULT QueryVideoMemoryInfo(UINT, DXGI_MEMORY_SEGMENT_GROUP, DXGI_QUERY_VIDEO_MEMORY_INFO* info) override
    {
        std::memset(info, 0, sizeof(*info));
        info->Budget = m_Desc.DedicatedVideoMemory;
        return S_OK;
    }
private:
    DXGI_ADAPTER_DESC m_Desc;
    int  m_Outputs;
    bool m_HasAdapter3;
};

// The machine the fake factory describes: adapters 1, 2, ... (device ids) with three outputs
// each, the first one described by firstAdapter when that names a device, and a software
// adapter (vendor 0x1414, device 0x8C) unless it has none.
struct FakeMachine
{
    int  adapters = 2;
    bool hasWarp = true;
    bool hasAdapter3 = true;
    DXGI_ADAPTER_DESC firstAdapter = {};
};

inline DXGI_ADAPTER_DESC FakeAdapterDesc(UINT vendorId, UINT deviceId)
{
    DXGI_ADAPTER_DESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.VendorId = vendorId;
    desc.DeviceId = deviceId;
    return desc;
}
inline FakeMachine gFakeMachine;

class FakeFactory final : public FakeObject<IDXGIFactory4>
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override { return Answer(iid, object, IsEqualGUID(iid, IID_IDXGIFactory4)); }
    HRESULT EnumAdapters(UINT index, IDXGIAdapter** adapter) override
    {
        *adapter = nullptr;
        if (index >= static_cast<UINT>(gFakeMachine.adapters))
            return DXGI_ERROR_NOT_FOUND;
        const bool described = index == 0 && gFakeMachine.firstAdapter.DeviceId != 0;
        *adapter = new FakeAdapter(described ? gFakeMachine.firstAdapter : FakeAdapterDesc(0, index + 1), 3, gFakeMachine.hasAdapter3);
        return S_OK;
    }
    HRESULT EnumWarpAdapter(REFIID iid, void** adapter) override
    {
        *adapter = nullptr;
        if (!gFakeMachine.hasWarp)
            return DXGI_ERROR_NOT_FOUND;
        FakeAdapter* made = new FakeAdapter(FakeAdapterDesc(0x1414, 0x8C), 0, gFakeMachine.hasAdapter3);
        const HRESULT result = made->QueryInterface(iid, adapter);
        made->Release();
        return result;
    }
    // The real infrastructure's chain: the fake machine changes only what adapters there are.
    HRESULT CreateSwapChainForHwnd(IUnknown* queue, void* window, const DXGI_SWAP_CHAIN_DESC1* desc,
                                   const DXGI_SWAP_CHAIN_FULLSCREEN_DESC* fullscreen, IDXGIOutput*, IDXGISwapChain3** swapChain) override
    {
        return CreateSwapChain(queue, window, desc, fullscreen, swapChain);
    }
    HRESULT MakeWindowAssociation(void*, UINT) override { return S_OK; }
};

inline HRESULT CreateFakeFactory(UINT, REFIID iid, void** factory)
{
    FakeFactory* made = new FakeFactory();
    const HRESULT result = made->QueryInterface(iid, factory);
    made->Release();
    return result;
}

// Device creation as the system's, with the leak checker kept off the driver's own blocks.
inline HRESULT WINAPI TestCreateDevice(IUnknown* adapter, D3D_FEATURE_LEVEL, REFIID, void** device)
{
    *device = CreateD3D12TestDevice(adapter);
    return *device != nullptr ? S_OK : E_FAIL;
}

// The system's libraries as the module's tests use them, and the same with the fake machine's
// factory.
inline D3D12Library SystemForTests()
{
    D3D12Library library = GetSystemD3D12Library();
    library.createDevice = TestCreateDevice;
    library.createFactory2 = CreateD3D12TestFactory;
    return library;
}

inline D3D12Library FakeMachineForTests(const FakeMachine& machine)
{
    gFakeMachine = machine;
    D3D12Library library = SystemForTests();
    library.createFactory2 = CreateFakeFactory;
    return library;
}
}
