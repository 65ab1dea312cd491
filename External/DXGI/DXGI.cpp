#include "External/DXGI/DXGI.h"

#include "External/DXGI/DXGISwapChain.h"
#include "External/DXGI/RuntimeObject.h"
#include "External/DXGI/SoftwareMachine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

const IID IID_IDXGIObject = {0xAEC22FB8, 0x76F3, 0x4639, {0x9B, 0xE0, 0x28, 0xEB, 0x43, 0xA6, 0x7A, 0x2E}};
const IID IID_IDXGIOutput = {0xAE02EEDB, 0xC735, 0x4690, {0x8D, 0x52, 0x5A, 0x8D, 0xC2, 0x02, 0x13, 0xAA}};
const IID IID_IDXGIAdapter = {0x2411E7E1, 0x12AC, 0x4CCF, {0xBD, 0x14, 0x97, 0x98, 0xE8, 0x53, 0x4D, 0xC0}};
const IID IID_IDXGIFactory = {0x7B7166EC, 0x21C7, 0x44AE, {0xB2, 0x1A, 0xC9, 0xAE, 0x32, 0x1A, 0xE3, 0x69}};
const IID IID_IDXGIFactory1 = {0x770AAE78, 0xF26F, 0x4DBA, {0xA8, 0x29, 0x25, 0x3C, 0x83, 0xD1, 0xB3, 0x87}};
const IID IID_IDXGIFactory2 = {0x50C83A1C, 0xE072, 0x4C48, {0x87, 0xB0, 0x36, 0x30, 0xFA, 0x36, 0xA6, 0xD0}};
const IID IID_IDXGIDevice = {0x54EC77FA, 0x1377, 0x44E6, {0x8C, 0x32, 0x88, 0xFD, 0x5F, 0x44, 0xC8, 0x4C}};

namespace
{
class SoftwareFactory final : public RuntimeObject<IDXGIFactory2, IID_IDXGIObject, IID_IDXGIFactory, IID_IDXGIFactory1>
{
public:
    explicit SoftwareFactory(const SoftwareGraphicsMachine& machine)
        : m_Adapters(machine.adapters), m_Stereo(machine.windowedStereo), m_HasFactory2(machine.hasFactory2) {}

    HRESULT GetParent(REFIID, void** parent) override
    {
        if (parent != nullptr)
            *parent = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT EnumAdapters(UINT index, IDXGIAdapter** adapter) override;
    BOOL IsWindowedStereoEnabled() override { return m_Stereo ? TRUE : FALSE; }
    HRESULT CreateSwapChain(IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swapChain) override;
    HRESULT CreateSwapChainForHwnd(IUnknown* device, HWND window, const DXGI_SWAP_CHAIN_DESC1* desc,
                                   const DXGI_SWAP_CHAIN_FULLSCREEN_DESC* fullscreen, IDXGIOutput* restrictToOutput,
                                   IDXGISwapChain1** swapChain) override;
    // The window keys the runtime would watch are never watched here: only the flags are checked.
    HRESULT MakeWindowAssociation(HWND, UINT flags) override { return (flags & ~7u) == 0 ? S_OK : DXGI_ERROR_INVALID_CALL; }

private:
    // The newer factory interface only where the machine has it.
    bool Answers(REFIID iid) const override
    {
        return RuntimeObject::Answers(iid) || (m_HasFactory2 && IsEqualGUID(iid, IID_IDXGIFactory2));
    }

    std::vector<SoftwareAdapterProfile> m_Adapters;
    bool m_Stereo;
    bool m_HasFactory2;
};

class SoftwareOutput final : public RuntimeObject<IDXGIOutput, IID_IDXGIObject, IID_IDXGIOutput>
{
public:
    SoftwareOutput(IDXGIAdapter* adapter, int index) : m_Adapter(adapter), m_Index(index) { m_Adapter->AddRef(); }

    HRESULT GetParent(REFIID iid, void** parent) override { return m_Adapter->QueryInterface(iid, parent); }
    HRESULT GetDesc(DXGI_OUTPUT_DESC* desc) override
    {
        if (desc == nullptr)
            return E_INVALIDARG;
        std::memset(desc, 0, sizeof(*desc));
        char name[32];
        std::snprintf(name, sizeof(name), "\\\\.\\DISPLAY%d", m_Index + 1);
        for (int i = 0; name[i] != '\0'; ++i)
            desc->DeviceName[i] = static_cast<WCHAR>(name[i]);
        desc->DesktopCoordinates = {static_cast<LONG>(m_Index * 1920), 0, static_cast<LONG>((m_Index + 1) * 1920), 1080};
        desc->AttachedToDesktop = TRUE;
        return S_OK;
    }

private:
    ~SoftwareOutput() override { m_Adapter->Release(); }

    IDXGIAdapter* m_Adapter;
    int m_Index;
};

class SoftwareAdapter final : public RuntimeObject<IDXGIAdapter, IID_IDXGIObject, IID_IDXGIAdapter>
{
public:
    SoftwareAdapter(const SoftwareAdapterProfile& profile, IDXGIFactory* factory) : m_Profile(profile), m_Factory(factory)
    {
        m_Factory->AddRef();
    }

    HRESULT GetParent(REFIID iid, void** parent) override { return m_Factory->QueryInterface(iid, parent); }
    HRESULT EnumOutputs(UINT index, IDXGIOutput** output) override
    {
        if (output == nullptr)
            return E_INVALIDARG;
        *output = nullptr;
        if (index >= static_cast<UINT>(std::max(m_Profile.outputCount, 0)))
            return DXGI_ERROR_NOT_FOUND;
        *output = new SoftwareOutput(this, static_cast<int>(index));
        return S_OK;
    }
    HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) override
    {
        if (desc == nullptr)
            return E_INVALIDARG;
        std::memset(desc, 0, sizeof(*desc));
        const size_t length = std::min<size_t>(m_Profile.description.size(), 127);
        std::copy(m_Profile.description.begin(), m_Profile.description.begin() + static_cast<std::ptrdiff_t>(length), desc->Description);
        desc->VendorId = m_Profile.vendorId;
        desc->DeviceId = m_Profile.deviceId;
        desc->DedicatedVideoMemory = m_Profile.dedicatedVideoMemory;
        desc->DedicatedSystemMemory = m_Profile.dedicatedSystemMemory;
        desc->SharedSystemMemory = m_Profile.sharedSystemMemory;
        desc->AdapterLuid = m_Profile.luid;
        return S_OK;
    }
    const SoftwareAdapterProfile& GetProfile() const { return m_Profile; }

private:
    ~SoftwareAdapter() override { m_Factory->Release(); }

    SoftwareAdapterProfile m_Profile;
    IDXGIFactory* m_Factory;
};

HRESULT SoftwareFactory::EnumAdapters(UINT index, IDXGIAdapter** adapter)
{
    if (adapter == nullptr)
        return E_INVALIDARG;
    *adapter = nullptr;
    if (index >= m_Adapters.size())
        return DXGI_ERROR_NOT_FOUND;
    *adapter = new SoftwareAdapter(m_Adapters[index], this);
    return S_OK;
}

HRESULT SoftwareFactory::CreateSwapChain(IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swapChain)
{
    if (swapChain == nullptr)
        return E_POINTER;
    *swapChain = nullptr;
    if (desc == nullptr)
        return DXGI_ERROR_INVALID_CALL;
    const DXGI_SWAP_CHAIN_DESC1 desc1 = {desc->BufferDesc.Width, desc->BufferDesc.Height, desc->BufferDesc.Format, FALSE, desc->SampleDesc,
                                         desc->BufferUsage, desc->BufferCount, desc->SwapEffect, desc->Flags};
    IDXGISwapChain1* made = nullptr;
    const HRESULT result = CreateSoftwareSwapChain(this, device, desc1, desc->OutputWindow, desc->Windowed, desc->BufferDesc.RefreshRate, &made);
    *swapChain = made;
    return result;
}

HRESULT SoftwareFactory::CreateSwapChainForHwnd(IUnknown* device, HWND window, const DXGI_SWAP_CHAIN_DESC1* desc,
                                                const DXGI_SWAP_CHAIN_FULLSCREEN_DESC* fullscreen, IDXGIOutput* restrictToOutput,
                                                IDXGISwapChain1** swapChain)
{
    if (swapChain == nullptr)
        return E_POINTER;
    *swapChain = nullptr;
    if (desc == nullptr || restrictToOutput != nullptr)
        return DXGI_ERROR_INVALID_CALL;
    const DXGI_RATIONAL refresh = fullscreen != nullptr ? fullscreen->RefreshRate : DXGI_RATIONAL{0, 0};
    return CreateSoftwareSwapChain(this, device, *desc, window, fullscreen != nullptr ? fullscreen->Windowed : TRUE, refresh, swapChain);
}

HRESULT CreateFactory(REFIID iid, void** factory)
{
    if (factory == nullptr)
        return E_POINTER;
    *factory = nullptr;
    SoftwareFactory* made = new SoftwareFactory(GetSoftwareGraphicsMachine());
    const HRESULT result = made->QueryInterface(iid, factory);
    made->Release();
    return result;
}
}

HRESULT CreateDXGIFactory(REFIID iid, void** factory)
{
    return CreateFactory(iid, factory);
}

HRESULT CreateDXGIFactory1(REFIID iid, void** factory)
{
    return CreateFactory(iid, factory);
}

const SoftwareAdapterProfile* GetSoftwareAdapterProfile(IDXGIAdapter* adapter)
{
    const SoftwareAdapter* software = dynamic_cast<const SoftwareAdapter*>(adapter);
    return software != nullptr ? &software->GetProfile() : nullptr;
}

IDXGIAdapter* CreateSoftwareAdapter(const SoftwareAdapterProfile& profile)
{
    SoftwareFactory* factory = new SoftwareFactory(GetSoftwareGraphicsMachine());
    IDXGIAdapter* adapter = new SoftwareAdapter(profile, factory);
    factory->Release();
    return adapter;
}
