/*
 * Implements the immediate context of the software device as a recorder: state calls store their
 * arguments in one SoftwareContextRecord, and draws and dispatches append a snapshot to it instead
 * of rendering. Clears, copies, updates and maps do act on the memory of the resources, mostly
 * through helpers whose failure is counted as a refused call. Bound objects are stored as plain
 * pointers without a reference, so Forget has to be called for an object before its memory goes
 * away. The free functions at the end let code that sees only the interfaces create the context,
 * reach it and read its record.
 */
#include "External/D3D11/SoftwareCopies.h"
#include "External/D3D11/SoftwareTiles.h"

#include <algorithm>
#include <cstring>

// Most methods share one pattern: count the call by name, check the arguments, then write to the
// record. Because counting comes first, a refused call still shows up among the calls.
class SoftwareImmediateContext final : public ID3D11DeviceContext2
{
public:
    explicit SoftwareImmediateContext(SoftwareDevice* device) : m_Device(device) {}
    ~SoftwareImmediateContext() = default;

    // The immediate context lives as long as its device and counts its references with it.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        // The output is cleared before the id is compared, so an unknown interface leaves null.
        // The context interfaces form a single inheritance chain, so one pointer serves all five
        // ids.
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_ID3D11DeviceChild) || IsEqualGUID(iid, IID_ID3D11DeviceContext) ||
            IsEqualGUID(iid, IID_ID3D11DeviceContext1) || IsEqualGUID(iid, IID_ID3D11DeviceContext2))
            return HandOutReference(static_cast<ID3D11DeviceContext2*>(this), object);
        return E_NOINTERFACE;
    }
    // The count returned is the device's, and a reference held only on the context keeps the
    // device alive as well.
    ULONG AddRef() override { return m_Device->AddRef(); }
    ULONG Release() override { return m_Device->Release(); }
    // The caller receives a reference of its own and has to release it.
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
        // Slots past the last one are dropped without a refusal: a start of 30 and a count of 4
        // fill only slots 30 and 31 of the 32. A null array clears its part of the range, so null
        // buffers unbind.
        for (UINT i = 0; i < count && startSlot + i < D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT; ++i)
        {
            m_Record.vertexBuffers[startSlot + i] = buffers != nullptr ? buffers[i] : nullptr;
            m_Record.vertexStrides[startSlot + i] = strides != nullptr ? strides[i] : 0;
            m_Record.vertexOffsets[startSlot + i] = offsets != nullptr ? offsets[i] : 0;
        }
    }
    // The setters of the six stages differ only in the name they count and the stage index they
    // pass on. Class instances are ignored.
    void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const*, UINT) override { SetShader("VSSetShader", kSoftwareVS, shader); }
    void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const*, UINT) override { SetShader("PSSetShader", kSoftwarePS, shader); }
    void GSSetShader(ID3D11GeometryShader* shader, ID3D11ClassInstance* const*, UINT) override { SetShader("GSSetShader", kSoftwareGS, shader); }
    void HSSetShader(ID3D11HullShader* shader, ID3D11ClassInstance* const*, UINT) override { SetShader("HSSetShader", kSoftwareHS, shader); }
    void DSSetShader(ID3D11DomainShader* shader, ID3D11ClassInstance* const*, UINT) override { SetShader("DSSetShader", kSoftwareDS, shader); }
    void CSSetShader(ID3D11ComputeShader* shader, ID3D11ClassInstance* const*, UINT) override { SetShader("CSSetShader", kSoftwareCS, shader); }
    // Constant buffers, shader resources and samplers are likewise routed by stage to one shared
    // helper for each kind.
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
        // A null blend factor stands for 1, 1, 1, 1, as in D3D11.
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
        // The new list replaces the old one entirely, and what exceeds the limit is cut off. A
        // null array gives an empty range, so it clears the viewports whatever the count says.
        m_Record.viewports.assign(viewports, viewports + (viewports != nullptr ? kept : 0));
    }
    void RSSetScissorRects(UINT count, const D3D11_RECT* rects) override
    {
        Count("RSSetScissorRects");
        const UINT kept = std::min(count, D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE);
        // Works as for the viewports: replaced as a whole, cut at the limit, cleared by null.
        m_Record.scissorRects.assign(rects, rects + (rects != nullptr ? kept : 0));
    }
    void IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset) override
    {
        Count("IASetIndexBuffer");
        // Indices are 16 or 32 bits wide. The format matters only with a buffer, so unbinding with
        // null accepts any format, and a refusal leaves the previous index buffer bound.
        if (buffer != nullptr && format != DXGI_FORMAT_R16_UINT && format != DXGI_FORMAT_R32_UINT)
        {
            Refuse();
            return;
        }
        m_Record.indexBuffer = buffer;
        m_Record.indexFormat = format;
        m_Record.indexOffset = offset;
    }
    // The draws all go through Record, which fills in what a variant lacks: a base vertex of 0 and
    // one instance.
    void Draw(UINT vertexCount, UINT startVertex) override { Record("Draw", vertexCount, startVertex, 0, 1); }
    void DrawIndexed(UINT indexCount, UINT startIndex, int baseVertex) override
    {
        Record("DrawIndexed", indexCount, startIndex, baseVertex, 1);
    }
    // The start instance is not recorded.
    void DrawInstanced(UINT vertexCount, UINT instanceCount, UINT startVertex, UINT) override
    {
        Record("DrawInstanced", vertexCount, startVertex, 0, instanceCount);
    }
    void VSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override { SetViews("VSSetShaderResources", kSoftwareVS, start, count, views); }
    void PSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override { SetViews("PSSetShaderResources", kSoftwarePS, start, count, views); }
    void GSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override { SetViews("GSSetShaderResources", kSoftwareGS, start, count, views); }
    void HSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override { SetViews("HSSetShaderResources", kSoftwareHS, start, count, views); }
    void DSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override { SetViews("DSSetShaderResources", kSoftwareDS, start, count, views); }
    void VSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override { SetSamplers("VSSetSamplers", kSoftwareVS, start, count, samplers); }
    void PSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override { SetSamplers("PSSetSamplers", kSoftwarePS, start, count, samplers); }
    void GSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override { SetSamplers("GSSetSamplers", kSoftwareGS, start, count, samplers); }
    void HSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override { SetSamplers("HSSetSamplers", kSoftwareHS, start, count, samplers); }
    void DSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override { SetSamplers("DSSetSamplers", kSoftwareDS, start, count, samplers); }
    void CSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override { SetViews("CSSetShaderResources", kSoftwareCS, start, count, views); }
    void CSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override { SetSamplers("CSSetSamplers", kSoftwareCS, start, count, samplers); }
    void CSSetUnorderedAccessViews(UINT start, UINT count, ID3D11UnorderedAccessView* const* views, const UINT* initialCounts) override
    {
        Count("CSSetUnorderedAccessViews");
        // Start is tested first so that the subtraction cannot wrap, and the sum is never formed
        // because it could. Start 7 with count 2 fails since only one slot is left; start 8 with
        // count 0 passes and changes nothing.
        if (start > D3D11_PS_CS_UAV_REGISTER_COUNT || count > D3D11_PS_CS_UAV_REGISTER_COUNT - start)
        {
            Refuse();
            return;
        }
        for (UINT i = 0; i < count; ++i)
        {
            ID3D11UnorderedAccessView* view = views != nullptr ? views[i] : nullptr;
            m_Record.computeUnorderedAccess[start + i] = view;
            // The counts run parallel to the views, so the index is i and not the slot number.
            StartCounter(view, initialCounts, i);
        }
    }
    // The slot holds a general device child, so the cast restores the shader type, and an empty
    // slot gives null.
    void VSGetShader(ID3D11VertexShader** shader, ID3D11ClassInstance**, UINT* instanceCount) override
    {
        Get(dynamic_cast<ID3D11VertexShader*>(m_Record.shaders[kSoftwareVS]), shader, instanceCount);
    }
    void GSGetShader(ID3D11GeometryShader** shader, ID3D11ClassInstance**, UINT* instanceCount) override
    {
        Get(dynamic_cast<ID3D11GeometryShader*>(m_Record.shaders[kSoftwareGS]), shader, instanceCount);
    }
    void PSGetShader(ID3D11PixelShader** shader, ID3D11ClassInstance**, UINT* instanceCount) override
    {
        Get(dynamic_cast<ID3D11PixelShader*>(m_Record.shaders[kSoftwarePS]), shader, instanceCount);
    }
    void IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* topology) override
    {
        if (topology != nullptr)
            *topology = m_Record.topology;
    }
    void VSGetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView** views) override
    {
        // Each entry of the caller's array is written, with null for empty slots and for numbers
        // past the last slot, so the caller never reads stale pointers. Each pointer that isn't
        // null carries a reference to release.
        for (UINT i = 0; views != nullptr && i < count; ++i)
            Get(start + i < static_cast<UINT>(kSoftwareResourceSlots) ? m_Record.shaderResources[kSoftwareVS][start + i] : nullptr, &views[i], nullptr);
    }
    void OMGetDepthStencilState(ID3D11DepthStencilState** state, UINT* stencilRef) override
    {
        Get(m_Record.depthStencilState, state, nullptr);
        if (stencilRef != nullptr)
            *stencilRef = m_Record.stencilRef;
    }
    void SOSetTargets(UINT count, ID3D11Buffer* const* buffers, const UINT* offsets) override
    {
        Count("SOSetTargets");
        if (count > D3D11_SO_BUFFER_SLOT_COUNT)
        {
            Refuse();
            return;
        }
        // All buffers are checked before any slot changes, so one buffer without the stream-output
        // binding leaves the old targets whole. Null entries pass, as they only unbind.
        for (UINT i = 0; i < count; ++i)
        {
            const SoftwareBuffer* buffer = dynamic_cast<const SoftwareBuffer*>(buffers != nullptr ? buffers[i] : nullptr);
            if (buffer != nullptr && (buffer->m_Desc.BindFlags & D3D11_BIND_STREAM_OUTPUT) == 0)
            {
                Refuse();
                return;
            }
        }
        // The call sets all slots, not just the first count of them: the rest become null with
        // offset 0, and a count of 0 unbinds everything.
        for (UINT i = 0; i < D3D11_SO_BUFFER_SLOT_COUNT; ++i)
        {
            m_Record.streamOutTargets[i] = i < count && buffers != nullptr ? buffers[i] : nullptr;
            m_Record.streamOutOffsets[i] = i < count && offsets != nullptr ? offsets[i] : 0;
        }
    }
    void Dispatch(UINT x, UINT y, UINT z) override
    {
        Count("Dispatch");
        // Nothing runs. The shader bound at this moment is stored with the group counts, so a
        // later CSSetShader does not alter the entry.
        m_Record.dispatches.push_back({x, y, z, m_Record.shaders[kSoftwareCS]});
    }
    void CopyStructureCount(ID3D11Buffer* destination, UINT offset, ID3D11UnorderedAccessView* source) override
    {
        Count("CopyStructureCount");
        SoftwareBuffer* buffer = dynamic_cast<SoftwareBuffer*>(destination);
        const SoftwareUnorderedAccessView* view = dynamic_cast<const SoftwareUnorderedAccessView*>(source);
        // The offset is widened before adding, since 0xFFFFFFFC + 4 would wrap to 0 in 32 bits and
        // pass. In an 8-byte buffer, offsets 0 and 4 are the only valid ones.
        if (buffer == nullptr || view == nullptr || offset % 4 != 0 || static_cast<uint64_t>(offset) + 4 > buffer->m_Bytes.size())
        {
            Refuse();
            return;
        }
        // A view without a hidden counter is not refused; it writes 0.
        const UINT counter = view->HasCounter() ? view->m_Counter : 0;
        std::memcpy(buffer->m_Bytes.data() + offset, &counter, 4);
    }
    void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views, ID3D11DepthStencilView* depth) override
    {
        Count("OMSetRenderTargets");
        // Passing no random-write views still goes through the code that empties the pixel slots,
        // so this call unbinds earlier ones.
        SetTargets(count, views, depth, 0, 0, nullptr, nullptr);
    }
    void OMSetRenderTargetsAndUnorderedAccessViews(UINT count, ID3D11RenderTargetView* const* views, ID3D11DepthStencilView* depth,
                                                   UINT uavStart, UINT uavCount, ID3D11UnorderedAccessView* const* uavs,
                                                   const UINT* initialCounts) override
    {
        Count("OMSetRenderTargetsAndUnorderedAccessViews");
        SetTargets(count, views, depth, uavStart, uavCount, uavs, initialCounts);
    }
    void ClearRenderTargetView(ID3D11RenderTargetView* view, const float color[4]) override
    {
        Count("ClearRenderTargetView");
        // The helper reports failure as false, and since this method returns nothing, the refused
        // count is how a caller can notice it.
        Check(ClearSoftwareRenderTarget(view, color));
    }
    void ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, float depth, uint8_t stencil) override
    {
        Count("ClearDepthStencilView");
        Check(ClearSoftwareDepthStencil(view, flags, depth, stencil));
    }
    void CopyResource(ID3D11Resource* destination, ID3D11Resource* source) override
    {
        Count("CopyResource");
        ID3D11Buffer* buffer = dynamic_cast<ID3D11Buffer*>(destination);
        // The destination decides which helper runs. When it is a buffer and the source is not,
        // the second cast gives null, which CopySoftwareBuffer refuses.
        Check(buffer != nullptr ? CopySoftwareBuffer(buffer, dynamic_cast<ID3D11Buffer*>(source)) : CopySoftwareResource(destination, source));
    }
    void CopySubresourceRegion(ID3D11Resource* destination, UINT destinationSubresource, UINT x, UINT y, UINT z, ID3D11Resource* source,
                               UINT sourceSubresource, const D3D11_BOX* box) override
    {
        Count("CopySubresourceRegion");
        Check(CopySoftwareRegion(destination, destinationSubresource, x, y, z, source, sourceSubresource, box));
    }
    void UpdateSubresource(ID3D11Resource* destination, UINT subresource, const D3D11_BOX* box, const void* data, UINT rowPitch,
                           UINT depthPitch) override
    {
        Count("UpdateSubresource");
        ID3D11Buffer* buffer = dynamic_cast<ID3D11Buffer*>(destination);
        // The pitches matter only for textures; a buffer is one run of bytes.
        Check(buffer != nullptr ? UpdateSoftwareBuffer(buffer, subresource, box, data)
                                : UpdateSoftwareSubresource(destination, subresource, box, data, rowPitch, depthPitch));
    }
    void ResolveSubresource(ID3D11Resource* destination, UINT destinationSubresource, ID3D11Resource* source, UINT sourceSubresource,
                            DXGI_FORMAT format) override
    {
        Count("ResolveSubresource");
        Check(ResolveSoftwareSubresource(destination, destinationSubresource, source, sourceSubresource, format));
    }
    void GenerateMips(ID3D11ShaderResourceView* view) override
    {
        Count("GenerateMips");
        Check(GenerateSoftwareMips(view));
    }
    HRESULT UpdateTileMappings(ID3D11Resource* resource, UINT regionCount, const D3D11_TILED_RESOURCE_COORDINATE* coordinates,
                               const D3D11_TILE_REGION_SIZE* sizes, ID3D11Buffer* pool, UINT rangeCount, const UINT* rangeFlags,
                               const UINT* startOffsets, const UINT* rangeTileCounts, UINT) override
    {
        Count("UpdateTileMappings");
        const HRESULT result =
            UpdateSoftwareTileMappings(resource, regionCount, coordinates, sizes, pool, rangeCount, rangeFlags, startOffsets, rangeTileCounts);
        // A failure is both counted and returned, so the record and the caller agree.
        Check(SUCCEEDED(result));
        return result;
    }
    void UpdateTiles(ID3D11Resource* resource, const D3D11_TILED_RESOURCE_COORDINATE* coordinate, const D3D11_TILE_REGION_SIZE* size,
                     const void* data, UINT) override
    {
        Count("UpdateTiles");
        Check(UpdateSoftwareTiles(resource, coordinate, size, data));
    }
    HRESULT ResizeTilePool(ID3D11Buffer* pool, uint64_t size) override
    {
        Count("ResizeTilePool");
        const HRESULT result = ResizeSoftwareTilePool(pool, size);
        Check(SUCCEEDED(result));
        return result;
    }
    // Textures and buffers take separate paths. A buffer can be mapped once at a time, and the
    // pointer leads straight into its bytes, so writes take effect at once and need no copy in
    // Unmap.
    HRESULT Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT, D3D11_MAPPED_SUBRESOURCE* mapped) override
    {
        Count("Map");
        // Cleared first, so that a failed map hands back a null pointer and not the caller's old
        // values.
        if (mapped != nullptr)
            *mapped = {nullptr, 0, 0};
        if (SoftwareTexels* texels = GetSoftwareTexels(resource))
        {
            if (mapped != nullptr && MapSoftwareTexture(*texels, subresource, type, *mapped))
            {
                m_Record.lastMapType = type;
                return S_OK;
            }
            Refuse();
            return E_INVALIDARG;
        }
        SoftwareBuffer* buffer = dynamic_cast<SoftwareBuffer*>(resource);
        // A buffer has a single subresource, and one that is already mapped must be unmapped
        // before the next Map.
        if (buffer == nullptr || subresource != 0 || mapped == nullptr || buffer->m_Mapped)
            return E_INVALIDARG;
        const D3D11_BUFFER_DESC& desc = buffer->m_Desc;
        // Stays false for default and immutable buffers, which therefore cannot be mapped at all.
        bool allowed = false;
        // Dynamic buffers are write-only here: discard is open to all of them, no-overwrite to all
        // but constant buffers. Staging buffers need the CPU access flag of each direction asked
        // for, so read-write needs both, and the closing range test keeps the discard and
        // no-overwrite types out.
        if (desc.Usage == D3D11_USAGE_DYNAMIC)
            allowed = type == D3D11_MAP_WRITE_DISCARD ||
                      (type == D3D11_MAP_WRITE_NO_OVERWRITE && (desc.BindFlags & D3D11_BIND_CONSTANT_BUFFER) == 0);
        else if (desc.Usage == D3D11_USAGE_STAGING)
            allowed = ((type == D3D11_MAP_READ || type == D3D11_MAP_READ_WRITE) ? (desc.CPUAccessFlags & D3D11_CPU_ACCESS_READ) != 0 : true) &&
                      ((type == D3D11_MAP_WRITE || type == D3D11_MAP_READ_WRITE) ? (desc.CPUAccessFlags & D3D11_CPU_ACCESS_WRITE) != 0 : true) &&
                      type >= D3D11_MAP_READ && type <= D3D11_MAP_READ_WRITE;
        if (!allowed)
            return E_INVALIDARG;
        // Copies and updates refuse the buffer while this is set, so the bytes behind the caller's
        // pointer are not replaced by them.
        buffer->m_Mapped = true;
        m_Record.lastMapType = type;
        mapped->pData = buffer->m_Bytes.data();
        // A buffer has no rows or slices, so both pitches are its full size.
        mapped->RowPitch = desc.ByteWidth;
        mapped->DepthPitch = desc.ByteWidth;
        return S_OK;
    }
    void Unmap(ID3D11Resource* resource, UINT subresource) override
    {
        Count("Unmap");
        if (SoftwareTexels* texels = GetSoftwareTexels(resource))
        {
            Check(UnmapSoftwareTexture(*texels, subresource));
            return;
        }
        SoftwareBuffer* buffer = dynamic_cast<SoftwareBuffer*>(resource);
        // A buffer that isn't mapped is left alone, so the upload count below rises once for each
        // completed pair of Map and Unmap.
        if (buffer == nullptr || !buffer->m_Mapped)
            return;
        buffer->m_Mapped = false;
        ++buffer->m_Uploads;
    }
    void ClearState() override
    {
        Count("ClearState");
        // The bindings fall back to those of a fresh record, while the log of calls, draws,
        // dispatches and refusals is carried over. The ClearState call itself was counted before
        // the copy and so survives it.
        SoftwareContextRecord cleared;
        cleared.calls = m_Record.calls;
        cleared.draws = m_Record.draws;
        cleared.dispatches = m_Record.dispatches;
        cleared.drawStreamOutTargets = m_Record.drawStreamOutTargets;
        cleared.refusedCalls = m_Record.refusedCalls;
        m_Record = cleared;
    }
    void Flush() override { Count("Flush"); }
    void Begin(ID3D11Asynchronous* query) override
    {
        Count("Begin");
        // Begin changes nothing in the query; the result is armed in End alone.
        if (dynamic_cast<SoftwareQuery*>(query) == nullptr)
            ++m_Record.refusedCalls;
    }
    void End(ID3D11Asynchronous* query) override
    {
        Count("End");
        SoftwareQuery* software = dynamic_cast<SoftwareQuery*>(query);
        if (software == nullptr)
        {
            ++m_Record.refusedCalls;
            return;
        }
        // Ending a query again starts its wait anew with the device's current number of polls.
        software->m_Ended = true;
        software->m_PollsLeft = m_Device->GetQueryPollsUntilReady();
        // A timestamp is taken here and not in GetData, so reading late or repeatedly gives the
        // same value.
        if (software->m_Desc.Query == D3D11_QUERY_TIMESTAMP)
            software->m_Timestamp = m_Device->AdvanceClock();
    }
    HRESULT GetData(ID3D11Asynchronous* query, void* data, UINT size, UINT flags) override
    {
        Count("GetData");
        SoftwareQuery* software = dynamic_cast<SoftwareQuery*>(query);
        if (software == nullptr || !software->m_Ended)
        {
            ++m_Record.refusedCalls;
            return DXGI_ERROR_INVALID_CALL;
        }
        // This goes through the public Flush, so a poll without the do-not-flush flag also raises
        // the count of Flush calls.
        if ((flags & D3D11_ASYNC_GETDATA_DONOTFLUSH) == 0)
            Flush();
        // With 2 polls left, two calls return S_FALSE and the third goes on to the result, which
        // lets waiting loops be exercised without real time passing.
        if (software->m_PollsLeft > 0)
        {
            --software->m_PollsLeft;
            return S_FALSE;
        }
        // The simulated failure shows only after the wait is over, so callers see the pending
        // answers first.
        if (m_Device->QueryResultsFail())
            return DXGI_ERROR_DEVICE_REMOVED;
        // Without a data pointer the caller only asks whether the query is ready.
        if (data == nullptr)
            return S_OK;
        switch (software->m_Desc.Query)
        {
            case D3D11_QUERY_EVENT:
                return WriteResult(BOOL(TRUE), data, size);
            case D3D11_QUERY_TIMESTAMP:
                return WriteResult(software->m_Timestamp, data, size);
            case D3D11_QUERY_TIMESTAMP_DISJOINT:
                return WriteResult(D3D11_QUERY_DATA_TIMESTAMP_DISJOINT{m_Device->GetClockFrequency(), FALSE}, data, size);
            default:
                // The remaining query kinds answer with a 64-bit zero, so they need room for 8
                // bytes.
                return WriteResult(uint64_t(0), data, size);
        }
    }

    // Refuses a destination that is too small before writing anything: an 8-byte timestamp does
    // not go into a size of 4. A larger one is accepted and its extra bytes stay as they were.
    // Copying bytes makes no demand on the alignment of the caller's memory.
    template <class T> static HRESULT WriteResult(const T& value, void* data, UINT size)
    {
        if (size < sizeof(T))
            return E_INVALIDARG;
        std::memcpy(data, &value, sizeof(T));
        return S_OK;
    }

    // Removes an object from the bindings, so that a later getter does not add a reference to
    // freed memory. The child is only compared by address and never read, which allows calls
    // during its destruction. The caller must pass the same address that was bound as an interface
    // pointer.
    void Forget(const void* child)
    {
        SoftwareContextRecord& r = m_Record;
        if (r.inputLayout == child)
            r.inputLayout = nullptr;
        // One buffer may sit in several slots, so the loop goes through all of them and does not
        // stop at the first match.
        for (ID3D11Buffer*& buffer : r.vertexBuffers)
            buffer = buffer == child ? nullptr : buffer;
        for (int stage = 0; stage < kSoftwareStageCount; ++stage)
        {
            if (r.shaders[stage] == child)
                r.shaders[stage] = nullptr;
            for (ID3D11Buffer*& buffer : r.constantBuffers[stage])
                buffer = buffer == child ? nullptr : buffer;
        }
        if (r.indexBuffer == child)
            r.indexBuffer = nullptr;
        for (ID3D11UnorderedAccessView*& view : r.computeUnorderedAccess)
            view = view == child ? nullptr : view;
        for (ID3D11UnorderedAccessView*& view : r.pixelUnorderedAccess)
            view = view == child ? nullptr : view;
        for (ID3D11Buffer*& buffer : r.streamOutTargets)
            buffer = buffer == child ? nullptr : buffer;
        for (int stage = 0; stage < kSoftwareStageCount; ++stage)
        {
            for (ID3D11ShaderResourceView*& view : r.shaderResources[stage])
                view = view == child ? nullptr : view;
            for (ID3D11SamplerState*& sampler : r.samplers[stage])
                sampler = sampler == child ? nullptr : sampler;
        }
        for (ID3D11RenderTargetView*& view : r.renderTargets)
            view = view == child ? nullptr : view;
        if (r.depthStencil == child)
            r.depthStencil = nullptr;
        for (SoftwareDraw& draw : r.draws)
            draw.indexBuffer = draw.indexBuffer == child ? nullptr : draw.indexBuffer;
        if (r.blendState == child)
            r.blendState = nullptr;
        if (r.depthStencilState == child)
            r.depthStencilState = nullptr;
        if (r.rasterizerState == child)
            r.rasterizerState = nullptr;
    }
    const SoftwareContextRecord& GetRecord() const { return m_Record; }

private:
    // The first call of a name creates its entry at zero and then raises it to 1.
    void Count(const char* name) { ++m_Record.calls[name]; }
    // Both target bindings: the random-write slots are cleared, then uavCount set from uavStart.
    void SetTargets(UINT count, ID3D11RenderTargetView* const* views, ID3D11DepthStencilView* depth, UINT uavStart, UINT uavCount,
                    ID3D11UnorderedAccessView* const* uavs, const UINT* initialCounts)
    {
        // Targets and random-write views share one row of slots, so the views must start at or
        // after the target count: two targets with views from slot 1 are refused. The upper limit
        // is tested by subtraction, as in CSSetUnorderedAccessViews. All checks come before the
        // first write, so a refusal keeps the old bindings.
        if (count > static_cast<UINT>(kSoftwareRenderTargetSlots) || (count > 0 && views == nullptr) || (uavCount > 0 && uavStart < count) ||
            uavStart > D3D11_PS_CS_UAV_REGISTER_COUNT || uavCount > D3D11_PS_CS_UAV_REGISTER_COUNT - uavStart ||
            (uavCount > 0 && uavs == nullptr))
        {
            Refuse();
            return;
        }
        // Slots from count on become null, so a call with fewer targets leaves none of the earlier
        // ones bound.
        for (int i = 0; i < kSoftwareRenderTargetSlots; ++i)
            m_Record.renderTargets[i] = static_cast<UINT>(i) < count ? views[i] : nullptr;
        m_Record.depthStencil = depth;
        // Emptied first because the call replaces the whole set, including slots outside the new
        // range.
        for (ID3D11UnorderedAccessView*& slot : m_Record.pixelUnorderedAccess)
            slot = nullptr;
        for (UINT i = 0; i < uavCount; ++i)
        {
            m_Record.pixelUnorderedAccess[uavStart + i] = uavs[i];
            StartCounter(uavs[i], initialCounts, i);
        }
    }
    template <class T> static void Get(T* bound, T** out, UINT* instanceCount)
    {
        // Class instances are not stored by the setters, so their number is 0.
        if (instanceCount != nullptr)
            *instanceCount = 0;
        if (out == nullptr)
            return;
        // The reference is added for the caller, who has to release it; the record itself holds
        // none.
        if (bound != nullptr)
            bound->AddRef();
        *out = bound;
    }
    // An append or counter view's counter from entry i of the counts, unless -1 (keep it).
    static void StartCounter(ID3D11UnorderedAccessView* view, const UINT* initialCounts, UINT i)
    {
        SoftwareUnorderedAccessView* software = dynamic_cast<SoftwareUnorderedAccessView*>(view);
        // A null view, a view without a counter and a missing array of counts all leave things as
        // they are.
        if (software != nullptr && software->HasCounter() && initialCounts != nullptr && initialCounts[i] != static_cast<UINT>(-1))
            software->m_Counter = initialCounts[i];
    }
    // Most context methods return nothing, so this total is how tests see that a call was turned
    // down.
    void Refuse() { ++m_Record.refusedCalls; }
    void Check(bool accepted)
    {
        if (!accepted)
            Refuse();
    }
    // Stores a draw as a snapshot of the state it would have used, so later bindings do not change
    // entries already made. Only part of the state is kept: the first viewport, the first render
    // target and the pixel stage's first shader resource.
    void Record(const char* name, UINT count, UINT start, int baseVertex, UINT instances)
    {
        Count(name);
        // Without viewports a zeroed one is recorded, since there is no first element to read.
        const D3D11_VIEWPORT viewport = m_Record.viewports.empty() ? D3D11_VIEWPORT{} : m_Record.viewports[0];
        // The name is compared as text, because comparing two character pointers would compare
        // addresses. Other draws record no index buffer, even if one is bound.
        m_Record.draws.push_back({name, count, start, baseVertex, instances, m_Record.topology,
                                  std::string(name) == "DrawIndexed" ? m_Record.indexBuffer : nullptr, m_Record.renderTargets[0], viewport,
                                  m_Record.shaderResources[kSoftwarePS][0]});
        // Runs parallel to the draws: entry i belongs to draw i. Both lists have to grow together,
        // and ClearState carries both over for the same reason.
        m_Record.drawStreamOutTargets.push_back(m_Record.streamOutTargets[0]);
    }
    void SetViews(const char* name, int stage, UINT start, UINT count, ID3D11ShaderResourceView* const* views)
    {
        Count(name);
        // A range that runs past the last slot is cut off, not refused, and a null array clears
        // the slots it covers.
        for (UINT i = 0; i < count && start + i < static_cast<UINT>(kSoftwareResourceSlots); ++i)
            m_Record.shaderResources[stage][start + i] = views != nullptr ? views[i] : nullptr;
    }
    void SetSamplers(const char* name, int stage, UINT start, UINT count, ID3D11SamplerState* const* samplers)
    {
        Count(name);
        for (UINT i = 0; i < count && start + i < static_cast<UINT>(kSoftwareSamplerSlots); ++i)
            m_Record.samplers[stage][start + i] = samplers != nullptr ? samplers[i] : nullptr;
    }
    void SetShader(const char* name, int stage, ID3D11DeviceChild* shader)
    {
        Count(name);
        // A null shader unbinds the stage.
        m_Record.shaders[stage] = shader;
    }
    void SetBuffers(const char* name, int stage, UINT start, UINT count, ID3D11Buffer* const* buffers)
    {
        Count(name);
        // The same cut applies here: with the 14 slots of D3D11, a start of 13 and a count of 2
        // set only slot 13.
        for (UINT i = 0; i < count && start + i < D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT; ++i)
            m_Record.constantBuffers[stage][start + i] = buffers != nullptr ? buffers[i] : nullptr;
    }

    // Held without a reference. The context's own references are counted on the device, so one
    // taken here would keep the device's count from ever reaching zero.
    SoftwareDevice* m_Device;
    RuntimeRefCount m_Refs;
    PrivateDataStore m_Data;
    // Changed in place and never moved, so pointers to it stay good as long as the context exists.
    SoftwareContextRecord m_Record;
};

// The class is defined in this source file, so code elsewhere works with it through this function
// and the ones below.
SoftwareImmediateContext* CreateSoftwareImmediateContext(SoftwareDevice* device)
{
    return new SoftwareImmediateContext(device);
}

void ReleaseSoftwareImmediateContext(SoftwareImmediateContext* context)
{
    // Deletes at once without looking at any count, so it must come when no one uses the context
    // any more.
    delete context;
}

ID3D11DeviceContext* GetContextInterface(SoftwareImmediateContext* context)
{
    // The conversion to the interface needs the full class definition, and it adds no reference.
    return context;
}

void ForgetInContext(SoftwareImmediateContext* context, const void* child)
{
    context->Forget(child);
}

// Gives a live view of the record, not a copy: later calls on the context show through the same
// pointer. A context of another kind, or null, gives null.
const SoftwareContextRecord* GetSoftwareContextRecord(ID3D11DeviceContext* context)
{
    const SoftwareImmediateContext* software = dynamic_cast<const SoftwareImmediateContext*>(context);
    return software != nullptr ? &software->GetRecord() : nullptr;
}

UINT GetSoftwareUnorderedAccessCounter(ID3D11UnorderedAccessView* view)
{
    const SoftwareUnorderedAccessView* software = dynamic_cast<const SoftwareUnorderedAccessView*>(view);
    // A result of 0 can mean a counter at zero, a view without one, or no software view at all.
    return software != nullptr && software->HasCounter() ? software->m_Counter : 0;
}
