#pragma once

// The classes behind the software runtime's interfaces, shared by the device and its context.

#include "External/D3D11/SoftwareDeviceRecord.h"
#include "External/DXGI/DXGISwapChain.h"
#include "External/DXGI/RuntimeObject.h"
#include "External/DXGI/SoftwareMachine.h"

#include <algorithm>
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
    void GetType(D3D11_RESOURCE_DIMENSION* dimension) override { *dimension = D3D11_RESOURCE_DIMENSION_BUFFER; }

    D3D11_BUFFER_DESC m_Desc;
    std::vector<uint8_t> m_Bytes;
    bool m_Mapped = false;
    int m_Uploads = 0;
};

// The texels of a texture, every subresource (mip level + array slice x level count) tightly
// packed; a multisampled texel holds its samples one after another.
struct SoftwareTexels
{
    D3D11_RESOURCE_DIMENSION dimension = D3D11_RESOURCE_DIMENSION_TEXTURE2D;
    UINT width = 0, height = 0, depth = 1, mips = 1, slices = 1, samples = 1;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    D3D11_USAGE usage = D3D11_USAGE_DEFAULT;
    UINT bind = 0, cpuAccess = 0, misc = 0;
    std::vector<std::vector<uint8_t>> subresources;
    std::vector<bool> mapped;
    // A tiled texture: its standard levels (the first standardMips) keep no bytes of their own;
    // each of their tiles, in resource order, maps to a tile of the pool (-1: none). The packed
    // levels after them keep their bytes as any texture does.
    bool tiled = false;
    UINT standardMips = 0;
    std::vector<int64_t> tileMap;
    ID3D11Buffer* tilePool = nullptr;   // a reference while any tile maps into it

    // Whether the subresource's bytes lie in a tile pool rather than here.
    bool TileBacked(UINT subresource) const { return tiled && subresource % mips < standardMips; }

    UINT Count() const { return mips * slices; }
    UINT LevelWidth(UINT mip) const { return std::max(width >> mip, 1u); }
    UINT LevelHeight(UINT mip) const { return std::max(height >> mip, 1u); }
    UINT LevelDepth(UINT mip) const { return std::max(depth >> mip, 1u); }
    UINT RowPitch(UINT mip) const;       // bytes of a row of texels (of blocks), samples included
    UINT RowCount(UINT mip) const;       // rows of texels (of blocks)
};

class SoftwareTexture2D final : public SoftwareChild<ID3D11Texture2D>
{
public:
    SoftwareTexture2D(SoftwareDevice* device, const D3D11_TEXTURE2D_DESC& desc, const SoftwareTexels& texels)
        : SoftwareChild<ID3D11Texture2D>(device), m_Desc(desc), m_Texels(texels) {}
    void GetDesc(D3D11_TEXTURE2D_DESC* desc) override { *desc = m_Desc; }
    void GetType(D3D11_RESOURCE_DIMENSION* dimension) override { *dimension = D3D11_RESOURCE_DIMENSION_TEXTURE2D; }

    D3D11_TEXTURE2D_DESC m_Desc;
    SoftwareDevice* GetOwner() const { return m_Device; }
    SoftwareTexels m_Texels;

protected:
    ~SoftwareTexture2D() override
    {
        if (m_Texels.tilePool != nullptr)
            m_Texels.tilePool->Release();
    }

private:
    // A swap chain hands its buffers out as 2D textures.
    bool Answers(REFIID iid) const override { return SoftwareChild<ID3D11Texture2D>::Answers(iid) || IsEqualGUID(iid, IID_ID3D11Texture2D); }
};

class SoftwareTexture3D final : public SoftwareChild<ID3D11Texture3D>
{
public:
    SoftwareTexture3D(SoftwareDevice* device, const D3D11_TEXTURE3D_DESC& desc, const SoftwareTexels& texels)
        : SoftwareChild<ID3D11Texture3D>(device), m_Desc(desc), m_Texels(texels) {}
    void GetDesc(D3D11_TEXTURE3D_DESC* desc) override { *desc = m_Desc; }
    void GetType(D3D11_RESOURCE_DIMENSION* dimension) override { *dimension = D3D11_RESOURCE_DIMENSION_TEXTURE3D; }

    D3D11_TEXTURE3D_DESC m_Desc;
    SoftwareTexels m_Texels;
};

// The texels behind a resource of this runtime; null for buffers and anything else.
SoftwareTexels* GetSoftwareTexels(ID3D11Resource* resource);

// A view holds a reference on its resource for its whole life. firstMip and mipCount, firstSlice
// and sliceCount are the subresources it covers (for 3D resources the slices are depth slices).
template <class Interface, class Desc> class SoftwareView final : public SoftwareChild<Interface>
{
public:
    SoftwareView(SoftwareDevice* device, ID3D11Resource* resource, const Desc& desc, UINT firstMip, UINT mipCount, UINT firstSlice,
                 UINT sliceCount)
        : SoftwareChild<Interface>(device), m_Resource(resource), m_Desc(desc), m_FirstMip(firstMip), m_MipCount(mipCount),
          m_FirstSlice(firstSlice), m_SliceCount(sliceCount)
    {
        m_Resource->AddRef();
    }
    void GetResource(ID3D11Resource** resource) override
    {
        m_Resource->AddRef();
        *resource = m_Resource;
    }
    void GetDesc(Desc* desc) override { *desc = m_Desc; }

    ID3D11Resource* m_Resource;
    Desc m_Desc;
    UINT m_FirstMip, m_MipCount, m_FirstSlice, m_SliceCount;

private:
    ~SoftwareView() override { m_Resource->Release(); }
};

typedef SoftwareView<ID3D11ShaderResourceView, D3D11_SHADER_RESOURCE_VIEW_DESC> SoftwareShaderResourceView;
typedef SoftwareView<ID3D11RenderTargetView, D3D11_RENDER_TARGET_VIEW_DESC> SoftwareRenderTargetView;
typedef SoftwareView<ID3D11DepthStencilView, D3D11_DEPTH_STENCIL_VIEW_DESC> SoftwareDepthStencilView;

// A random-write view of a buffer; append and counter views keep their hidden counter here.
class SoftwareUnorderedAccessView final : public SoftwareChild<ID3D11UnorderedAccessView>
{
public:
    SoftwareUnorderedAccessView(SoftwareDevice* device, ID3D11Resource* resource, const D3D11_UNORDERED_ACCESS_VIEW_DESC& desc)
        : SoftwareChild<ID3D11UnorderedAccessView>(device), m_Resource(resource), m_Desc(desc)
    {
        m_Resource->AddRef();
    }
    void GetResource(ID3D11Resource** resource) override
    {
        m_Resource->AddRef();
        *resource = m_Resource;
    }
    void GetDesc(D3D11_UNORDERED_ACCESS_VIEW_DESC* desc) override { *desc = m_Desc; }
    bool HasCounter() const { return (m_Desc.Flags & (D3D11_BUFFER_UAV_FLAG_APPEND | D3D11_BUFFER_UAV_FLAG_COUNTER)) != 0; }

    ID3D11Resource* m_Resource;
    D3D11_UNORDERED_ACCESS_VIEW_DESC m_Desc;
    UINT m_Counter = 0;

private:
    ~SoftwareUnorderedAccessView() override { m_Resource->Release(); }
};

class SoftwareInputLayout final : public SoftwareChild<ID3D11InputLayout>
{
public:
    SoftwareInputLayout(SoftwareDevice* device, std::vector<SoftwareInputElement>&& elements)
        : SoftwareChild<ID3D11InputLayout>(device), m_Elements(elements) {}
    std::vector<SoftwareInputElement> m_Elements;
};

class SoftwareImmediateContext;

class SoftwareDevice final : public ID3D11Device2, public IDXGIDevice, public ISoftwareSwapChainBuffers
{
public:
    SoftwareDevice(const SoftwareAdapterProfile& adapter, D3D_FEATURE_LEVEL level, UINT flags);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return m_Refs.Increment(); }
    ULONG Release() override;

    HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData, ID3D11Buffer** buffer) override;
    HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData, ID3D11Texture2D** texture) override;
    HRESULT CreateTexture3D(const D3D11_TEXTURE3D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData, ID3D11Texture3D** texture) override;
    HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                     ID3D11ShaderResourceView** view) override;
    HRESULT CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc, ID3D11RenderTargetView** view) override;
    HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc, ID3D11DepthStencilView** view) override;
    HRESULT CreateUnorderedAccessView(ID3D11Resource* resource, const D3D11_UNORDERED_ACCESS_VIEW_DESC* desc,
                                      ID3D11UnorderedAccessView** view) override;
    HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state) override;
    HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* bytecode, size_t length,
                              ID3D11InputLayout** layout) override;
    HRESULT CreateVertexShader(const void* bytecode, size_t length, ID3D11ClassLinkage*, ID3D11VertexShader** shader) override;
    HRESULT CreateGeometryShader(const void* bytecode, size_t length, ID3D11ClassLinkage*, ID3D11GeometryShader** shader) override;
    HRESULT CreateGeometryShaderWithStreamOutput(const void* bytecode, size_t length, const D3D11_SO_DECLARATION_ENTRY* entries,
                                                 UINT entryCount, const UINT* strides, UINT strideCount, UINT rasterizedStream,
                                                 ID3D11ClassLinkage*, ID3D11GeometryShader** shader) override;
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
    void GetResourceTiling(ID3D11Resource* resource, UINT* tileCount, D3D11_PACKED_MIP_DESC* packedMips, D3D11_TILE_SHAPE* standardShape,
                           UINT* subresourceTilingCount, UINT firstSubresourceTiling, D3D11_SUBRESOURCE_TILING* subresourceTilings) override;
    D3D_FEATURE_LEVEL GetFeatureLevel() override { return m_Level; }
    UINT GetCreationFlags() override { return m_Flags; }
    void GetImmediateContext(ID3D11DeviceContext** context) override;

    HRESULT GetParent(REFIID iid, void** parent) override;
    HRESULT GetAdapter(IDXGIAdapter** adapter) override;

    HRESULT CreateSwapChainBuffer(UINT width, UINT height, DXGI_FORMAT format, UINT samples, UINT slices, IUnknown** buffer) override;
    HRESULT ReadSwapChainBuffer(IUnknown* buffer, UINT slice, std::vector<uint8_t>& rgba) override;
    // GetData polls an ended query answers "not ready" before it is ready.
    void SetQueryPollsUntilReady(int polls) { m_QueryPolls = std::max(polls, 0); }
    int GetQueryPollsUntilReady() const { return m_QueryPolls; }
    void SetGpuClock(uint64_t frequency, uint64_t step) { m_ClockFrequency = frequency; m_ClockStep = step; }
    uint64_t GetClockFrequency() const { return m_ClockFrequency; }
    // The clock's value for a timestamp ended now.
    uint64_t AdvanceClock() { return m_Clock += m_ClockStep; }
    void SetQueryResultsFail(bool fail) { m_QueryResultsFail = fail; }
    bool QueryResultsFail() const { return m_QueryResultsFail; }

    // A child of this device goes away: the context forgets it and the state caches drop it.
    void ForgetChild(const void* child);
    SoftwareDeviceCounts& GetCounts() { return m_Counts; }

private:
    ~SoftwareDevice();
    // A shader-resource view of a buffer: BUFFER (typed or structured) or raw BUFFEREX elements.
    HRESULT CreateBufferShaderResourceView(SoftwareBuffer* buffer, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                           ID3D11ShaderResourceView** view);
    template <class Shader> HRESULT CreateShader(int programType, const void* bytecode, size_t length, Shader** shader);
    // The texels of a new texture, checked against the level's limits; false for a description
    // the runtime refuses.
    bool MakeTexels(SoftwareTexels& texels, const D3D11_SUBRESOURCE_DATA* initialData) const;
    // The state object of an equal description as another reference, else a new one (counted).
    template <class Object, class Interface, class Desc> HRESULT ShareOrMake(const Desc& desc, Interface** state, int& made);

    RuntimeRefCount m_Refs;
    PrivateDataStore m_Data;
    SoftwareAdapterProfile m_Adapter;
    D3D_FEATURE_LEVEL m_Level;
    UINT m_Flags;
    SoftwareImmediateContext* m_Context;
    std::vector<ID3D11DeviceChild*> m_StateObjects;   // the distinct state objects alive, for sharing
    SoftwareDeviceCounts m_Counts;
    int m_QueryPolls = 0;
    uint64_t m_ClockFrequency = 1000000000u;
    uint64_t m_ClockStep = 1000u;
    uint64_t m_Clock = 0;
    bool m_QueryResultsFail = false;
};

// A query: ended, it becomes ready after the device's number of polls.
class SoftwareQuery final : public SoftwareChild<ID3D11Query>
{
public:
    SoftwareQuery(SoftwareDevice* device, const D3D11_QUERY_DESC& desc) : SoftwareChild<ID3D11Query>(device), m_Desc(desc) {}
    void GetDesc(D3D11_QUERY_DESC* desc) override { *desc = m_Desc; }

    D3D11_QUERY_DESC m_Desc;
    bool m_Ended = false;
    int m_PollsLeft = 0;
    uint64_t m_Timestamp = 0;
};

// A geometry shader made with stream output: the bytes of a vertex in slot 0.
class SoftwareStreamOutShader final : public SoftwareChild<ID3D11GeometryShader>
{
public:
    SoftwareStreamOutShader(SoftwareDevice* device, UINT stride) : SoftwareChild<ID3D11GeometryShader>(device), m_Stride(stride) {}
    UINT m_Stride;
};

// The declaration fits the program's output signature ("OSGN") and the strides (see
// ID3D11Device::CreateGeometryShaderWithStreamOutput).
bool IsSoftwareStreamOutputValid(const void* bytecode, size_t length, const D3D11_SO_DECLARATION_ENTRY* entries, UINT entryCount,
                                 const UINT* strides, UINT strideCount);

// A buffer description's compute kind (structured, raw, indirect arguments, random-write
// binding) is one the feature level allows.
bool IsSoftwareBufferKindValid(const D3D11_BUFFER_DESC& desc, D3D_FEATURE_LEVEL level);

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
