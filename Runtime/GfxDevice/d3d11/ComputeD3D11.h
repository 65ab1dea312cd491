#pragma once

// The compute side of the Direct3D 11 device: compute programs (feature level 11.0), their
// dynamic constant buffers, compute buffers (structured, raw, append, counter, indirect
// arguments) with their shader-resource and random-write views, the resource bindings of a
// dispatch and the dispatch itself. Bind points come from shader data: one outside the stage's
// tables is logged and skipped. Driver memory is reported per buffer. Device thread only.

#include "External/D3D11/D3D11.h"
#include "Runtime/GfxDevice/GfxComputeTypes.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <map>

class TexturesD3D11;

struct D3D11ComputeBuffer
{
    ID3D11Buffer* buffer = nullptr;
    ID3D11ShaderResourceView* srv = nullptr;       // from 11.0, not for indirect arguments
    ID3D11UnorderedAccessView* uav = nullptr;
    int count = 0, stride = 0;
};

class ComputeD3D11
{
public:
    explicit ComputeD3D11(TexturesD3D11& textures) : m_Textures(textures) {}
    ~ComputeD3D11() { ReleaseAll(); }
    ComputeD3D11(const ComputeD3D11&) = delete;
    ComputeD3D11& operator=(const ComputeD3D11&) = delete;

    // Empty below feature level 11.0 or for code the runtime refuses.
    ComputeProgramHandle CreateProgram(const uint8_t* code, size_t codeSize);
    void DestroyProgram(ComputeProgramHandle& handle);
    void CreateConstantBuffers(int count, const int* sizes, ConstantBufferHandle* handles);
    void DestroyConstantBuffers(int count, ConstantBufferHandle* handles);
    // Uploads the dirty buffers (never reading past the data handed over) and binds each buffer
    // the kernel binds.
    void UpdateConstantBuffers(const ComputeConstantBufferUpdate& update);
    // Textures with their built-in sampler, input buffers and random-write targets; textures must
    // no longer be render targets (the device sees to it).
    void UpdateResources(const ComputeDispatchResources& resources);
    // Nothing without a program; afterwards no random-write view stays bound to the stage.
    void Dispatch(ComputeProgramHandle handle, int x, int y, int z);

    // Below 10.0 nothing is made; below 11.0 the buffer has no views.
    void CreateBuffer(ComputeBufferID id, int count, int stride, uint32_t flags);
    void DestroyBuffer(ComputeBufferID id);
    // At most the buffer's size is written or read; unknown buffers do nothing.
    void SetBufferData(ComputeBufferID id, const void* data, int size);
    void GetBufferData(ComputeBufferID id, void* destination, int size);
    void CopyBufferCount(ComputeBufferID source, ComputeBufferID destination, int offset);
    const D3D11ComputeBuffer* FindBuffer(ComputeBufferID id) const;
    void ReleaseAll();

    // The pixel stage's random-write slots 0 to 7, bound with the next render targets. Slots hold
    // compute buffers; textures have no random-write views on this device (logged), nor has an
    // index outside the slots (logged, nothing changes).
    void SetRandomWriteBuffer(int index, ComputeBufferID id);
    void SetRandomWriteTexture(int index, TextureID id);
    void ClearRandomWriteTargets();
    bool HasRandomWriteTargets() const { return m_HighestRandomWrite >= 0; }
    // The views of slots first to the highest in use (null for empty slots or unknown buffers);
    // their number, 0 when no slot from first on is in use.
    int GetRandomWriteViews(int first, ID3D11UnorderedAccessView* views[D3D11_PS_CS_UAV_REGISTER_COUNT]) const;

private:
    TexturesD3D11& m_Textures;
    std::map<ComputeBufferID, D3D11ComputeBuffer> m_Buffers;
    ComputeBufferID m_RandomWrites[D3D11_PS_CS_UAV_REGISTER_COUNT] = {};
    int m_HighestRandomWrite = -1;
};
