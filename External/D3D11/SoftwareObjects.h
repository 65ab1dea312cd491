#pragma once

// The classes behind the software runtime's interfaces, shared by the device and its context.

#include "External/D3D11/SoftwareDeviceRecord.h"
#include "External/DXGI/RuntimeObject.h"
#include "External/DXGI/SoftwareMachine.h"

#include <vector>

class SoftwareDevice;

// The common part of every object a device makes: counted, named, and holding its device.
template <class Interface> class SoftwareChild : public RuntimeObject<Interface, IID_ID3D11DeviceChild>
{
public:
    explicit SoftwareChild(SoftwareDevice* device);
    void GetDevice(ID3D11Device** device) override;

protected:
    ~SoftwareChild() override;

    SoftwareDevice* m_Device;
};

class SoftwareBuffer final : public SoftwareChild<ID3D11Buffer>
{
public:
    SoftwareBuffer(SoftwareDevice* device, const D3D11_BUFFER_DESC& desc, const void* initialData);
    void GetDesc(D3D11_BUFFER_DESC* desc) override { *desc = m_Desc; }

    D3D11_BUFFER_DESC m_Desc;
    std::vector<uint8_t> m_Bytes;
    bool m_Mapped = false;
    int m_Uploads = 0;
};

class SoftwareInputLayout final : public SoftwareChild<ID3D11InputLayout>
{
public:
    SoftwareInputLayout(SoftwareDevice* device, std::vector<SoftwareInputElement>&& elements)
        : SoftwareChild<ID3D11InputLayout>(device), m_Elements(elements) {}
    std::vector<SoftwareInputElement> m_Elements;
};

class SoftwareImmediateContext;

class SoftwareDevice final : public ID3D11Device2, public IDXGIDevice
{
public:
    SoftwareDevice(const SoftwareAdapterProfile& adapter, D3D_FEATURE_LEVEL level, UINT flags);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return m_Refs.Increment(); }
    ULONG Release() override;

    HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData, ID3D11Buffer** buffer) override;
    HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* bytecode, size_t length,
                              ID3D11InputLayout** layout) override;
    HRESULT CreateVertexShader(const void* bytecode, size_t length, ID3D11ClassLinkage*, ID3D11VertexShader** shader) override;
    HRESULT CreateGeometryShader(const void* bytecode, size_t length, ID3D11ClassLinkage*, ID3D11GeometryShader** shader) override;
    HRESULT CreatePixelShader(const void* bytecode, size_t length, ID3D11ClassLinkage*, ID3D11PixelShader** shader) override;
    HRESULT CreateHullShader(const void* bytecode, size_t length, ID3D11ClassLinkage*, ID3D11HullShader** shader) override;
    HRESULT CreateDomainShader(const void* bytecode, size_t length, ID3D11ClassLinkage*, ID3D11DomainShader** shader) override;
    HRESULT CreateComputeShader(const void* bytecode, size_t length, ID3D11ClassLinkage*, ID3D11ComputeShader** shader) override;
    HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state) override;
    HRESULT CreateBlendState1(const D3D11_BLEND_DESC1* desc, ID3D11BlendState1** state) override;
    HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state) override;
    HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state) override;
    HRESULT CreateQuery(const D3D11_QUERY_DESC* desc, ID3D11Query** query) override;
    HRESULT CheckFormatSupport(DXGI_FORMAT format, UINT* support) override;
    HRESULT CheckMultisampleQualityLevels(DXGI_FORMAT format, UINT sampleCount, UINT* qualityLevels) override;
    HRESULT CheckFeatureSupport(D3D11_FEATURE feature, void* data, UINT size) override;
    HRESULT GetPrivateData(REFGUID tag, UINT* size, void* data) override { return m_Data.Get(tag, size, data); }
    HRESULT SetPrivateData(REFGUID tag, UINT size, const void* data) override { return m_Data.Set(tag, size, data); }
    D3D_FEATURE_LEVEL GetFeatureLevel() override { return m_Level; }
    UINT GetCreationFlags() override { return m_Flags; }
    void GetImmediateContext(ID3D11DeviceContext** context) override;

    HRESULT GetParent(REFIID iid, void** parent) override;
    HRESULT GetAdapter(IDXGIAdapter** adapter) override;

    // A child of this device goes away: the context forgets it and the state caches drop it.
    void ForgetChild(const void* child);
    SoftwareDeviceCounts& GetCounts() { return m_Counts; }

private:
    ~SoftwareDevice();
    template <class Shader> HRESULT CreateShader(int programType, const void* bytecode, size_t length, Shader** shader);

    RuntimeRefCount m_Refs;
    PrivateDataStore m_Data;
    SoftwareAdapterProfile m_Adapter;
    D3D_FEATURE_LEVEL m_Level;
    UINT m_Flags;
    SoftwareImmediateContext* m_Context;
    std::vector<ID3D11DeviceChild*> m_StateObjects;   // the distinct state objects alive, for sharing
    SoftwareDeviceCounts m_Counts;
};

SoftwareImmediateContext* CreateSoftwareImmediateContext(SoftwareDevice* device);
void ReleaseSoftwareImmediateContext(SoftwareImmediateContext* context);
ID3D11DeviceContext* GetContextInterface(SoftwareImmediateContext* context);
void ForgetInContext(SoftwareImmediateContext* context, const void* child);

template <class Interface> SoftwareChild<Interface>::SoftwareChild(SoftwareDevice* device) : m_Device(device)
{
    m_Device->AddRef();
}

template <class Interface> SoftwareChild<Interface>::~SoftwareChild()
{
    m_Device->ForgetChild(static_cast<Interface*>(this));
    m_Device->Release();
}

template <class Interface> void SoftwareChild<Interface>::GetDevice(ID3D11Device** device)
{
    m_Device->AddRef();
    *device = m_Device;
}
