#pragma once

// The device's dynamic geometry: chunks have no buffers of their own; their vertices and indices
// are placed in upload chunks (the pages command contexts upload through) at offsets rounded up
// to 1024 bytes and drawn straight from there. The pages go back to the pool at the end of each
// frame with that frame's fence value.

#include "External/D3D12/D3D12.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

#include <vector>

class D3D12GfxDevice;
class D3D12UploadChunks;
struct D3D12UploadChunk;

// Where one chunk's vertices and indices live.
struct D3D12ChunkViews
{
    D3D12_VERTEX_BUFFER_VIEW vertices = {};
    D3D12_INDEX_BUFFER_VIEW  indices = {};
};

class D3D12DynamicVBO : public DynamicVBO
{
public:
    enum { kOffsetAlignment = 1024 };

    // device draws the chunks (null: they are only placed); uploads gives the pages.
    D3D12DynamicVBO(D3D12GfxDevice* device, D3D12UploadChunks& uploads);
    ~D3D12DynamicVBO() override;

    int  NewFrame(int frameParity) override;
    // Hands every page taken since the last call to the pool with the fence value of the work
    // that reads them.
    void EndFrame(uint64_t fenceValue);

    // The views of the handle's chunk; null for a handle without one.
    const D3D12ChunkViews* FindChunkViews(const DynamicVBOChunkHandle& handle) const;
    size_t GetPageCount() const                 { return m_Pages.size(); }

protected:
    void*     AllocateVertexSpace(int bytes, const DynamicVBOChunkHandle& handle) override;
    uint16_t* AllocateIndexSpace(int bytes, const DynamicVBOChunkHandle& handle) override;
    void DrawChunkImpl(const DynamicVBOChunk& chunk, const ChannelAssigns& channels, uint32_t channelMask,
                       VertexDeclaration* declaration, const DrawBuffersRange& range) override;
    void EndChunkWrite(const DynamicVBOChunkHandle&, int, int) override {}

private:
    // size bytes in a page of this frame, at an offset rounded up to 1024; null (logged by the
    // pool) when no page can be had.
    uint8_t* Place(int size, D3D12_GPU_VIRTUAL_ADDRESS& address);
    D3D12ChunkViews& GetChunkViews(const DynamicVBOChunkHandle& handle);
    // The views of the record the base hands DrawChunkImpl.
    const D3D12ChunkViews* ViewsOf(const DynamicVBOChunk& chunk) const;

    D3D12GfxDevice*                 m_Device;
    D3D12UploadChunks&              m_Uploads;
    std::vector<D3D12UploadChunk*>  m_Pages;
    std::vector<D3D12ChunkViews>    m_Views[kTableCount];
};
