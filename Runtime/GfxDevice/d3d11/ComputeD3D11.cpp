/*
 * Runs compute work on the Direct3D 11 context and owns the compute buffers, kept in a map by id.
 * For a dispatch, UpdateConstantBuffers and UpdateResources bind the inputs and outputs to the
 * compute stage, then Dispatch sets the program, runs it and unbinds the random-write views.
 * Programs and constant buffers belong to the caller through handles and must be destroyed through
 * them; ReleaseAll frees compute buffers only. The random-write slots for the pixel stage hold ids
 * rather than views, which GetRandomWriteViews looks up when asked.
 */
#include "Runtime/GfxDevice/d3d11/ComputeD3D11.h"

#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/d3d11/TexturesD3D11.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// Bit 0 of the creation flags. It has the value of Direct3D's raw flag for random-write views,
// which lets CreateBuffer pass the low flag bits straight on.
const uint32_t kRawBuffer = 1;

// False without a device, so code behind a passed check can use GetD3D11Device() directly.
bool AtLevel(D3D_FEATURE_LEVEL level)
{
    ID3D11Device* device = GetD3D11Device();
    return device != nullptr && device->GetFeatureLevel() >= level;
}

// A bind point from shader data inside a stage table of capacity slots; logged when not.
bool InTable(int bindPoint, UINT capacity, const char* what)
{
    // The sign is tested first because -1 cast to UINT would be a huge slot. With 14 slots, 13
    // passes and 14 is logged.
    if (bindPoint >= 0 && static_cast<UINT>(bindPoint) < capacity)
        return true;
    ErrorString(Format("d3d11: compute %s bind point %d is outside the %u slots, skipped", what, bindPoint, capacity).c_str());
    return false;
}

template <class T> void Release(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}
}

// The handle owns the shader's reference until DestroyProgram. Failure is reported only through an
// empty handle, which Dispatch ignores.
ComputeProgramHandle ComputeD3D11::CreateProgram(const uint8_t* code, size_t codeSize)
{
    ComputeProgramHandle handle;
    if (!AtLevel(D3D_FEATURE_LEVEL_11_0) || code == nullptr)
        return handle;
    ID3D11ComputeShader* shader = nullptr;
    if (FAILED(GetD3D11Device()->CreateComputeShader(code, codeSize, nullptr, &shader)))
        return handle;
    SetD3D11DebugName(shader, Format("ComputeShader-%d", static_cast<int>(codeSize)).c_str());
    handle.object = shader;
    return handle;
}

// The handle comes back empty, so destroying it a second time does nothing.
void ComputeD3D11::DestroyProgram(ComputeProgramHandle& handle)
{
    if (handle.object != nullptr)
        static_cast<ID3D11ComputeShader*>(handle.object)->Release();
    handle = ComputeProgramHandle();
}

void ComputeD3D11::CreateConstantBuffers(int count, const int* sizes, ConstantBufferHandle* handles)
{
    ID3D11Device* device = GetD3D11Device();
    for (int i = 0; i < count; ++i)
    {
        // Clearing the handle first means a failed entry stays empty while the loop goes on with
        // the others. Direct3D refuses constant buffer sizes that are not a multiple of 16, which
        // ends that way too.
        handles[i] = ConstantBufferHandle();
        if (device == nullptr || sizes[i] <= 0)
            continue;
        // Dynamic usage with write access is what the discard map in UpdateConstantBuffers
        // requires.
        const D3D11_BUFFER_DESC desc = {static_cast<UINT>(sizes[i]), D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER,
                                        D3D11_CPU_ACCESS_WRITE, 0, 0};
        ID3D11Buffer* buffer = nullptr;
        if (FAILED(device->CreateBuffer(&desc, nullptr, &buffer)))
            continue;
        register_external_allocation(buffer, static_cast<size_t>(sizes[i]), this, __FILE__, __LINE__);
        SetD3D11DebugName(buffer, Format("CSConstantBuffer-%d-%d", i, sizes[i]).c_str());
        handles[i].object = buffer;
    }
}

void ComputeD3D11::DestroyConstantBuffers(int count, ConstantBufferHandle* handles)
{
    for (int i = 0; i < count; ++i)
    {
        ID3D11Buffer* buffer = static_cast<ID3D11Buffer*>(handles[i].object);
        ReleaseD3D11Tracked(buffer);
        handles[i] = ConstantBufferHandle();
    }
}

void ComputeD3D11::UpdateConstantBuffers(const ComputeConstantBufferUpdate& update)
{
    ID3D11DeviceContext* context = GetD3D11Context();
    if (context == nullptr)
        return;
    for (int i = 0; i < update.count && i < kMaxComputeResources; ++i)
    {
        ID3D11Buffer* buffer = static_cast<ID3D11Buffer*>(update.handles[i].object);
        // A negative bind point means the kernel does not use this buffer; testing it before
        // InTable keeps that ordinary case out of the log.
        if (buffer == nullptr || update.bindPoints[i] < 0 ||
            !InTable(update.bindPoints[i], D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT, "constant buffer"))
            continue;
        D3D11_MAPPED_SUBRESOURCE mapped;
        // Bit i of dirtyMask belongs to buffer i. A clean buffer skips the upload but is still
        // bound below, since its slot may hold another kernel's buffer.
        if ((update.dirtyMask & (1u << i)) != 0 && SUCCEEDED(context->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
        {
            const int offset = std::max(update.offsets[i], 0);
            // The copy is cut to what the data holds past the offset: with 48 bytes of data,
            // offset 40 and size 32, 8 bytes are copied. An offset past the end gives 0 and copies
            // nothing.
            const int size = std::min(update.sizes[i], std::max(0, update.dataSize - offset));
            if (size > 0)
                std::memcpy(mapped.pData, update.data + offset, static_cast<size_t>(size));
            context->Unmap(buffer, 0);
        }
        context->CSSetConstantBuffers(static_cast<UINT>(update.bindPoints[i]), 1, &buffer);
    }
}

void ComputeD3D11::UpdateResources(const ComputeDispatchResources& resources)
{
    ID3D11DeviceContext* context = GetD3D11Context();
    if (context == nullptr)
        return;
    for (int i = 0; i < resources.textureCount; ++i)
    {
        const D3D11Texture* texture = resources.textureIDs[i] != 0 ? m_Textures.GetTexture(resources.textureIDs[i]) : nullptr;
        // A texture bind point packs the view slot in the low 16 bits and the sampler slot in the
        // high 16, where 0xFFFF means no sampler: 0xFFFF0002 is view slot 2 alone. Masking after
        // the shift removes the sign bits that a negative int drags in.
        const int slot = resources.textureBindPoints[i] & 0xFFFF;
        const int samplerSlot = (resources.textureBindPoints[i] >> 16) & 0xFFFF;
        if (texture == nullptr || !InTable(slot, D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT, "texture"))
            continue;
        context->CSSetShaderResources(static_cast<UINT>(slot), 1, &texture->srv);
        if (samplerSlot != 0xFFFF && InTable(samplerSlot, D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT, "sampler"))
        {
            ID3D11SamplerState* sampler = m_Textures.GetSamplerState(texture->sampler);
            context->CSSetSamplers(static_cast<UINT>(samplerSlot), 1, &sampler);
        }
    }
    for (int i = 0; i < resources.samplerCount; ++i)
    {
        // The low half is the slot and the high half the built-in sampler: 0x00010003 puts sampler
        // 1 in slot 3. This loop follows the textures, so it wins where both name the same slot.
        const int slot = static_cast<int>(resources.samplers[i] & 0xFFFFu);
        if (!InTable(slot, D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT, "sampler"))
            continue;
        ID3D11SamplerState* sampler = m_Textures.GetBuiltinSamplerState(static_cast<int>(resources.samplers[i] >> 16));
        context->CSSetSamplers(static_cast<UINT>(slot), 1, &sampler);
    }
    for (int i = 0; i < resources.inputCount; ++i)
    {
        // An unknown id leaves the slot as it was, but a known buffer without a view binds null
        // and so empties it.
        const D3D11ComputeBuffer* buffer = FindBuffer(resources.inputBuffers[i]);
        if (buffer != nullptr && InTable(resources.inputBindPoints[i], D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT, "buffer"))
            context->CSSetShaderResources(static_cast<UINT>(resources.inputBindPoints[i]), 1, &buffer->srv);
    }
    // As an initial count, -1 tells Direct3D to keep the hidden counter of an append or counter
    // buffer, so counts carry over from one dispatch to the next.
    const UINT keepCounter = static_cast<UINT>(-1);
    for (int i = 0; i < resources.outputCount; ++i)
    {
        const uint32_t bindPoint = resources.outputBindPoints[i];
        const int slot = static_cast<int>(bindPoint & ~kComputeOutputTextureBit);
        ID3D11UnorderedAccessView* view = nullptr;
        // Textures have no random-write views on this device yet.
        if ((bindPoint & kComputeOutputTextureBit) == 0)
        {
            const D3D11ComputeBuffer* buffer = FindBuffer(resources.outputBuffers[i]);
            view = buffer != nullptr ? buffer->uav : nullptr;
        }
        // The view is tested first, so an output without one is skipped silently, whatever its
        // slot.
        if (view != nullptr && InTable(slot, D3D11_PS_CS_UAV_REGISTER_COUNT, "random-write"))
            context->CSSetUnorderedAccessViews(static_cast<UINT>(slot), 1, &view, &keepCounter);
    }
}

// Outputs have to be bound again through UpdateResources before each dispatch, because the views
// are gone afterwards. Constant buffers, shader resources and samplers stay bound.
void ComputeD3D11::Dispatch(ComputeProgramHandle handle, int x, int y, int z)
{
    ID3D11DeviceContext* context = GetD3D11Context();
    if (context == nullptr || handle.object == nullptr || x < 0 || y < 0 || z < 0)
        return;
    context->CSSetShader(static_cast<ID3D11ComputeShader*>(handle.object), nullptr, 0);
    context->Dispatch(static_cast<UINT>(x), static_cast<UINT>(y), static_cast<UINT>(z));
    // A resource still bound for random writes cannot be read through another binding: the runtime
    // would put null there. Clearing all the slots lets later draws and dispatches read the
    // results.
    ID3D11UnorderedAccessView* none[D3D11_PS_CS_UAV_REGISTER_COUNT] = {};
    context->CSSetUnorderedAccessViews(0, D3D11_PS_CS_UAV_REGISTER_COUNT, none, nullptr);
}

void ComputeD3D11::CreateBuffer(ComputeBufferID id, int count, int stride, uint32_t flags)
{
    // Id 0 marks an empty random-write slot, so no buffer may take it.
    if (id == 0 || !AtLevel(D3D_FEATURE_LEVEL_10_0))
        return;
    // The product is taken in 64 bits: 65536 elements of 32768 bytes make 2147483648, one more
    // than an int holds, and are refused. Later int products of count and stride rely on this
    // limit.
    if (count <= 0 || stride <= 0 || static_cast<int64_t>(count) * stride > INT32_MAX)
    {
        ErrorString(Format("d3d11: compute buffer of %d elements of %d bytes cannot be made", count, stride).c_str());
        return;
    }
    // An existing buffer with this id is replaced. Refused sizes return before this point and
    // leave it alone, but if creation fails below, the id ends up without a buffer.
    DestroyBuffer(id);
    const bool full = AtLevel(D3D_FEATURE_LEVEL_11_0);
    const bool indirect = (flags & kComputeBufferDrawIndirect) != 0;
    const bool raw = (flags & kRawBuffer) != 0;
    const UINT bytes = static_cast<UINT>(count * stride);
    D3D11_BUFFER_DESC desc = {bytes, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE | (full ? UINT(D3D11_BIND_UNORDERED_ACCESS) : 0u), 0, 0,
                              static_cast<UINT>(stride)};
    // Direct3D does not allow a structured buffer to hold indirect arguments, so the kinds exclude
    // each other. Below 11.0 an indirect buffer gets no misc flag and keeps its size.
    if (indirect)
    {
        // The three counts of an instanced draw at least.
        if (full)
        {
            desc.MiscFlags = D3D11_RESOURCE_MISC_DRAWINDIRECT_ARGS;
            desc.ByteWidth = std::max(desc.ByteWidth, 12u);
        }
    }
    else
        desc.MiscFlags = raw ? D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS : D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
    D3D11ComputeBuffer record;
    record.count = count;
    record.stride = stride;
    if (FAILED(GetD3D11Device()->CreateBuffer(&desc, nullptr, &record.buffer)))
    {
        ErrorString(Format("d3d11: failed to create compute buffer of %d elements of %d bytes", count, stride).c_str());
        return;
    }
    register_external_allocation(record.buffer, bytes, this, __FILE__, __LINE__);
    SetD3D11DebugName(record.buffer, Format("ComputeBuffer-%dx%d", count, stride).c_str());
    // Raw views count 4-byte words and structured views count elements: 8 elements of 16 bytes
    // give 32 words raw, or 8 structured. A view that cannot be made stays null and the buffer is
    // kept.
    if (full && !indirect)
    {
        const D3D11_UNORDERED_ACCESS_VIEW_DESC uav = {raw ? DXGI_FORMAT_R32_TYPELESS : DXGI_FORMAT_UNKNOWN, D3D11_UAV_DIMENSION_BUFFER, 0,
                                                      raw ? bytes / 4 : static_cast<UINT>(count), flags & 7u};
        if (SUCCEEDED(GetD3D11Device()->CreateUnorderedAccessView(record.buffer, &uav, &record.uav)))
            SetD3D11DebugName(record.uav, Format("ComputeBuffer-UAV-%dx%d", count, stride).c_str());
        // A raw shader-resource view needs the extended buffer dimension, because only that one
        // carries the raw flag.
        D3D11_SHADER_RESOURCE_VIEW_DESC srv = {raw ? DXGI_FORMAT_R32_TYPELESS : DXGI_FORMAT_UNKNOWN,
                                               raw ? D3D11_SRV_DIMENSION_BUFFEREX : D3D11_SRV_DIMENSION_BUFFER, 0, 0, 0, 0};
        srv.NumElements = raw ? bytes / 4 : static_cast<UINT>(count);
        srv.BufferFlags = raw ? UINT(D3D11_BUFFEREX_SRV_FLAG_RAW) : 0u;
        if (SUCCEEDED(GetD3D11Device()->CreateShaderResourceView(record.buffer, &srv, &record.srv)))
            SetD3D11DebugName(record.srv, Format("ComputeBuffer-SRV-%dx%d", count, stride).c_str());
    }
    // Stored last, so the map never holds an entry without a native buffer.
    m_Buffers[id] = record;
}

// Random-write slots may still name the id afterwards; GetRandomWriteViews then finds no buffer
// and yields null. Pointers from FindBuffer to this record become invalid.
void ComputeD3D11::DestroyBuffer(ComputeBufferID id)
{
    auto found = m_Buffers.find(id);
    if (found == m_Buffers.end())
        return;
    ReleaseD3D11Tracked(found->second.buffer);
    Release(found->second.srv);
    Release(found->second.uav);
    m_Buffers.erase(found);
}

void ComputeD3D11::SetBufferData(ComputeBufferID id, const void* data, int size)
{
    const D3D11ComputeBuffer* buffer = FindBuffer(id);
    if (buffer == nullptr || data == nullptr || size <= 0)
        return;
    // Surplus data is dropped: 24 bytes sent to a buffer of 4 elements of 4 bytes write 16.
    const UINT bytes = std::min(static_cast<UINT>(size), static_cast<UINT>(buffer->count * buffer->stride));
    // For a buffer the box runs in bytes along x, and the other two extents must be 1 or the box
    // counts as empty.
    const D3D11_BOX box = {0, 0, 0, bytes, 1, 1};
    GetD3D11Context()->UpdateSubresource(buffer->buffer, 0, &box, data, 0, 0);
}

// The CPU cannot map a default-usage buffer, so the contents go through a temporary staging copy.
// Mapping that copy waits for the GPU to finish, which makes this call a stall. On failure the
// destination stays untouched.
void ComputeD3D11::GetBufferData(ComputeBufferID id, void* destination, int size)
{
    const D3D11ComputeBuffer* buffer = FindBuffer(id);
    if (buffer == nullptr || destination == nullptr || size <= 0)
        return;
    // Starting from the buffer's own description keeps the byte width equal, as CopyResource
    // demands. Staging buffers allow no bind flags, and the misc flags describe uses that the copy
    // does not have.
    D3D11_BUFFER_DESC desc;
    buffer->buffer->GetDesc(&desc);
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    desc.MiscFlags = 0;
    ID3D11Buffer* staging = nullptr;
    if (FAILED(GetD3D11Device()->CreateBuffer(&desc, nullptr, &staging)))
        return;
    SetD3D11DebugName(staging, Format("CSGetData-Staging-%u", desc.ByteWidth).c_str());
    ID3D11DeviceContext* context = GetD3D11Context();
    context->CopyResource(staging, buffer->buffer);
    D3D11_MAPPED_SUBRESOURCE mapped;
    if (SUCCEEDED(context->Map(staging, 0, D3D11_MAP_READ, 0, &mapped)))
    {
        std::memcpy(destination, mapped.pData, std::min(static_cast<size_t>(size), static_cast<size_t>(desc.ByteWidth)));
        context->Unmap(staging, 0);
    }
    staging->Release();
}

// The hidden counter belongs to the random-write view, so a source without one is ignored. The
// count lands as 4 bytes at the byte offset, which must be a multiple of 4.
void ComputeD3D11::CopyBufferCount(ComputeBufferID source, ComputeBufferID destination, int offset)
{
    const D3D11ComputeBuffer* from = FindBuffer(source);
    const D3D11ComputeBuffer* to = FindBuffer(destination);
    if (from == nullptr || to == nullptr || from->uav == nullptr || offset < 0)
        return;
    GetD3D11Context()->CopyStructureCount(to->buffer, static_cast<UINT>(offset), from->uav);
}

// The pointer stays valid while other buffers come and go, as map entries do not move, but not
// once this id is destroyed or created again.
const D3D11ComputeBuffer* ComputeD3D11::FindBuffer(ComputeBufferID id) const
{
    auto found = m_Buffers.find(id);
    return found != m_Buffers.end() ? &found->second : nullptr;
}

void ComputeD3D11::ReleaseAll()
{
    // Each call erases the first entry, which is what ends the loop.
    while (!m_Buffers.empty())
        DestroyBuffer(m_Buffers.begin()->first);
}

void ComputeD3D11::SetRandomWriteBuffer(int index, ComputeBufferID id)
{
    if (!InTable(index, D3D11_PS_CS_UAV_REGISTER_COUNT, "random-write target"))
        return;
    m_RandomWrites[index] = id;
    // The highest slot is searched afresh because a slot can also be emptied: with 1 and 3 in use,
    // clearing 3 brings it down to 1.
    m_HighestRandomWrite = -1;
    for (int i = 0; i < static_cast<int>(D3D11_PS_CS_UAV_REGISTER_COUNT); ++i)
        m_HighestRandomWrite = m_RandomWrites[i] != 0 ? i : m_HighestRandomWrite;
}

void ComputeD3D11::SetRandomWriteTexture(int index, TextureID id)
{
    if (id != 0)
        ErrorString(Format("d3d11: texture %d cannot be a random-write target, only compute buffers can", static_cast<int>(id)).c_str());
    // The slot is emptied in either case, so a refused texture also removes the buffer that was
    // there.
    SetRandomWriteBuffer(index, 0);
}

void ComputeD3D11::ClearRandomWriteTargets()
{
    for (ComputeBufferID& slot : m_RandomWrites)
        slot = 0;
    m_HighestRandomWrite = -1;
}

// Entry 0 of views stands for slot first. With slots 1 and 3 in use and first 1, the result is 3:
// the view of slot 1, null for slot 2, the view of slot 3. Inner gaps are kept so that positions
// still match slots.
int ComputeD3D11::GetRandomWriteViews(int first, ID3D11UnorderedAccessView* views[D3D11_PS_CS_UAV_REGISTER_COUNT]) const
{
    int count = 0;
    for (int slot = std::max(first, 0); slot <= m_HighestRandomWrite; ++slot)
    {
        const D3D11ComputeBuffer* buffer = FindBuffer(m_RandomWrites[slot]);
        views[count++] = buffer != nullptr ? buffer->uav : nullptr;
    }
    return count;
}
