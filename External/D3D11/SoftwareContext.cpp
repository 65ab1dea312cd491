#include "External/D3D11/SoftwareObjects.h"

#include <algorithm>

class SoftwareImmediateContext final : public ID3D11DeviceContext2
{
public:
    explicit SoftwareImmediateContext(SoftwareDevice* device) : m_Device(device) {}
    ~SoftwareImmediateContext() = default;

    // The immediate context lives as long as its device and counts its references with it.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_ID3D11DeviceChild) || IsEqualGUID(iid, IID_ID3D11DeviceContext) ||
            IsEqualGUID(iid, IID_ID3D11DeviceContext1) || IsEqualGUID(iid, IID_ID3D11DeviceContext2))
            return HandOutReference(static_cast<ID3D11DeviceContext2*>(this), object);
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return m_Device->AddRef(); }
    ULONG Release() override { return m_Device->Release(); }
    void GetDevice(ID3D11Device** device) override
    {
        m_Device->AddRef();
        *device = m_Device;
    }
    HRESULT GetPrivateData(REFGUID tag, UINT* size, void* data) override { return m_Data.Get(tag, size, data); }
    HRESULT SetPrivateData(REFGUID tag, UINT size, const void* data) override { return m_Data.Set(tag, size, data); }

    void IASetInputLayout(ID3D11InputLayout* layout) override
    {
        Count("IASetInputLayout");
        m_Record.inputLayout = layout;
    }
    void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) override
    {
        Count("IASetPrimitiveTopology");
        m_Record.topology = topology;
    }
    void IASetVertexBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers, const UINT* strides, const UINT* offsets) override
    {
        Count("IASetVertexBuffers");
        for (UINT i = 0; i < count && startSlot + i < D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT; ++i)
        {
            m_Record.vertexBuffers[startSlot + i] = buffers != nullptr ? buffers[i] : nullptr;
            m_Record.vertexStrides[startSlot + i] = strides != nullptr ? strides[i] : 0;
            m_Record.vertexOffsets[startSlot + i] = offsets != nullptr ? offsets[i] : 0;
        }
    }
    void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const*, UINT) override { SetShader("VSSetShader", kSoftwareVS, shader); }
    void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const*, UINT) override { SetShader("PSSetShader", kSoftwarePS, shader); }
    void GSSetShader(ID3D11GeometryShader* shader, ID3D11ClassInstance* const*, UINT) override { SetShader("GSSetShader", kSoftwareGS, shader); }
    void HSSetShader(ID3D11HullShader* shader, ID3D11ClassInstance* const*, UINT) override { SetShader("HSSetShader", kSoftwareHS, shader); }
    void DSSetShader(ID3D11DomainShader* shader, ID3D11ClassInstance* const*, UINT) override { SetShader("DSSetShader", kSoftwareDS, shader); }
    void CSSetShader(ID3D11ComputeShader* shader, ID3D11ClassInstance* const*, UINT) override { SetShader("CSSetShader", kSoftwareCS, shader); }
    void VSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override { SetBuffers("VSSetConstantBuffers", kSoftwareVS, start, count, buffers); }
    void PSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override { SetBuffers("PSSetConstantBuffers", kSoftwarePS, start, count, buffers); }
    void GSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override { SetBuffers("GSSetConstantBuffers", kSoftwareGS, start, count, buffers); }
    void HSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override { SetBuffers("HSSetConstantBuffers", kSoftwareHS, start, count, buffers); }
    void DSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override { SetBuffers("DSSetConstantBuffers", kSoftwareDS, start, count, buffers); }
    void CSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override { SetBuffers("CSSetConstantBuffers", kSoftwareCS, start, count, buffers); }
    void OMSetBlendState(ID3D11BlendState* state, const float blendFactor[4], UINT sampleMask) override
    {
        Count("OMSetBlendState");
        m_Record.blendState = state;
        for (int i = 0; i < 4; ++i)
            m_Record.blendFactor[i] = blendFactor != nullptr ? blendFactor[i] : 1.0f;
        m_Record.sampleMask = sampleMask;
    }
    void OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef) override
    {
        Count("OMSetDepthStencilState");
        m_Record.depthStencilState = state;
        m_Record.stencilRef = stencilRef;
    }
    void RSSetState(ID3D11RasterizerState* state) override
    {
        Count("RSSetState");
        m_Record.rasterizerState = state;
    }
    void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) override
    {
        Count("RSSetViewports");
        const UINT kept = std::min(count, D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE);
        m_Record.viewports.assign(viewports, viewports + (viewports != nullptr ? kept : 0));
    }
    void RSSetScissorRects(UINT count, const D3D11_RECT* rects) override
    {
        Count("RSSetScissorRects");
        const UINT kept = std::min(count, D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE);
        m_Record.scissorRects.assign(rects, rects + (rects != nullptr ? kept : 0));
    }
    HRESULT Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT, D3D11_MAPPED_SUBRESOURCE* mapped) override
    {
        Count("Map");
        if (mapped != nullptr)
            *mapped = {nullptr, 0, 0};
        SoftwareBuffer* buffer = dynamic_cast<SoftwareBuffer*>(resource);
        if (buffer == nullptr || subresource != 0 || mapped == nullptr || buffer->m_Mapped)
            return E_INVALIDARG;
        const D3D11_BUFFER_DESC& desc = buffer->m_Desc;
        bool allowed = false;
        if (desc.Usage == D3D11_USAGE_DYNAMIC)
            allowed = type == D3D11_MAP_WRITE_DISCARD ||
                      (type == D3D11_MAP_WRITE_NO_OVERWRITE && (desc.BindFlags & D3D11_BIND_CONSTANT_BUFFER) == 0);
        else if (desc.Usage == D3D11_USAGE_STAGING)
            allowed = ((type == D3D11_MAP_READ || type == D3D11_MAP_READ_WRITE) ? (desc.CPUAccessFlags & D3D11_CPU_ACCESS_READ) != 0 : true) &&
                      ((type == D3D11_MAP_WRITE || type == D3D11_MAP_READ_WRITE) ? (desc.CPUAccessFlags & D3D11_CPU_ACCESS_WRITE) != 0 : true) &&
                      type >= D3D11_MAP_READ && type <= D3D11_MAP_READ_WRITE;
        if (!allowed)
            return E_INVALIDARG;
        buffer->m_Mapped = true;
        mapped->pData = buffer->m_Bytes.data();
        mapped->RowPitch = desc.ByteWidth;
        mapped->DepthPitch = desc.ByteWidth;
        return S_OK;
    }
    void Unmap(ID3D11Resource* resource, UINT) override
    {
        Count("Unmap");
        SoftwareBuffer* buffer = dynamic_cast<SoftwareBuffer*>(resource);
        if (buffer == nullptr || !buffer->m_Mapped)
            return;
        buffer->m_Mapped = false;
        ++buffer->m_Uploads;
    }
    void ClearState() override
    {
        Count("ClearState");
        SoftwareContextRecord cleared;
        cleared.calls = m_Record.calls;
        m_Record = cleared;
    }
    void Flush() override { Count("Flush"); }

    void Forget(const void* child)
    {
        SoftwareContextRecord& r = m_Record;
        if (r.inputLayout == child)
            r.inputLayout = nullptr;
        for (ID3D11Buffer*& buffer : r.vertexBuffers)
            buffer = buffer == child ? nullptr : buffer;
        for (int stage = 0; stage < kSoftwareStageCount; ++stage)
        {
            if (r.shaders[stage] == child)
                r.shaders[stage] = nullptr;
            for (ID3D11Buffer*& buffer : r.constantBuffers[stage])
                buffer = buffer == child ? nullptr : buffer;
        }
        if (r.blendState == child)
            r.blendState = nullptr;
        if (r.depthStencilState == child)
            r.depthStencilState = nullptr;
        if (r.rasterizerState == child)
            r.rasterizerState = nullptr;
    }
    const SoftwareContextRecord& GetRecord() const { return m_Record; }

private:
    void Count(const char* name) { ++m_Record.calls[name]; }
    void SetShader(const char* name, int stage, ID3D11DeviceChild* shader)
    {
        Count(name);
        m_Record.shaders[stage] = shader;
    }
    void SetBuffers(const char* name, int stage, UINT start, UINT count, ID3D11Buffer* const* buffers)
    {
        Count(name);
        for (UINT i = 0; i < count && start + i < D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT; ++i)
            m_Record.constantBuffers[stage][start + i] = buffers != nullptr ? buffers[i] : nullptr;
    }

    SoftwareDevice* m_Device;
    RuntimeRefCount m_Refs;
    PrivateDataStore m_Data;
    SoftwareContextRecord m_Record;
};

SoftwareImmediateContext* CreateSoftwareImmediateContext(SoftwareDevice* device)
{
    return new SoftwareImmediateContext(device);
}

void ReleaseSoftwareImmediateContext(SoftwareImmediateContext* context)
{
    delete context;
}

ID3D11DeviceContext* GetContextInterface(SoftwareImmediateContext* context)
{
    return context;
}

void ForgetInContext(SoftwareImmediateContext* context, const void* child)
{
    context->Forget(child);
}

const SoftwareContextRecord* GetSoftwareContextRecord(ID3D11DeviceContext* context)
{
    const SoftwareImmediateContext* software = dynamic_cast<const SoftwareImmediateContext*>(context);
    return software != nullptr ? &software->GetRecord() : nullptr;
}
