/*
 * Builds one shared quad on demand and describes it to the full-screen passes. Both view getters
 * go through MakeQuad, which fills gQuad once, so they can be called in either order. The views
 * carry only GPU addresses and own nothing, so they are of no use after ReleaseQuadBuffers.
 */
#include "Runtime/GfxDevice/d3d12/D3D12Quad.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/d3d12/BufferD3D12.h"
#include "Runtime/GfxDevice/d3d12/D3D12Submission.h"

namespace
{
// Each row is x, y, z, u, v in clip space; y points up and v down, so y -1 goes with v 1.
const float kVertices[4][5] = {
    { -1.0f, -1.0f, 0.0f, 0.0f, 1.0f },
    { -1.0f,  1.0f, 0.0f, 0.0f, 0.0f },
    {  1.0f,  1.0f, 0.0f, 1.0f, 0.0f },
    {  1.0f, -1.0f, 0.0f, 1.0f, 1.0f },
};
// Both triangles share the diagonal from 0 to 2 and run clockwise on screen.
const uint16_t kIndices[6] = { 0, 1, 2, 0, 2, 3 };
const UINT kStride = sizeof(kVertices[0]);

// The channels of the layout: position first, the first texture coordinate fourth; format 0 is float.
const int kPositionChannel = 0;
const int kTexCoord0Channel = 3;

struct Quad
{
    BufferD3D12* vertices = nullptr;
    BufferD3D12* indices = nullptr;
};

Quad gQuad;

// The vertices pointer marks that the quad was already attempted, so later calls only report
// whether both resources exist and do not upload again.
bool MakeQuad()
{
    if (gQuad.vertices != nullptr)
        return gQuad.vertices->GetResource() != nullptr && gQuad.indices->GetResource() != nullptr;
    gQuad.vertices = TOLVA_NEW(BufferD3D12, kMemGfxDevice)(BufferD3D12::kVertex);
    gQuad.indices = TOLVA_NEW(BufferD3D12, kMemGfxDevice)(BufferD3D12::kIndex);
    gQuad.vertices->Update(0, 0, sizeof(kVertices), kVertices, nullptr);
    gQuad.indices->Update(0, 0, sizeof(kIndices), kIndices, nullptr);
    return gQuad.vertices->GetResource() != nullptr && gQuad.indices->GetResource() != nullptr;
}
}

D3D12_VERTEX_BUFFER_VIEW GetQuadVertexBufferView()
{
    D3D12_VERTEX_BUFFER_VIEW view = {};
    if (!MakeQuad())
        return view;
    view.BufferLocation = gQuad.vertices->GetResource()->GetGPUVirtualAddress();
    view.SizeInBytes = sizeof(kVertices);
    view.StrideInBytes = kStride;
    return view;
}

D3D12_INDEX_BUFFER_VIEW GetQuadIndexBufferView()
{
    D3D12_INDEX_BUFFER_VIEW view = {};
    if (!MakeQuad())
        return view;
    view.BufferLocation = gQuad.indices->GetResource()->GetGPUVirtualAddress();
    view.SizeInBytes = sizeof(kIndices);
    view.Format = DXGI_FORMAT_R16_UINT;
    return view;
}

const VertexChannelsLayout& GetQuadVertexLayout()
{
    // Channels not set stay zeroed, and a dimension of 0 means absent. The offset 12 is the
    // position's three 4-byte floats.
    static const VertexChannelsLayout layout = [] {
        VertexChannelsLayout made = {};
        made.channels[kPositionChannel] = ChannelInfo{ 0, 0, 0, 3 };
        made.channels[kTexCoord0Channel] = ChannelInfo{ 0, 12, 0, 2 };
        return made;
    }();
    return layout;
}

void ReleaseQuadBuffers()
{
    TOLVA_DELETE(gQuad.vertices, kMemGfxDevice);
    TOLVA_DELETE(gQuad.indices, kMemGfxDevice);
    // Clearing the pointers lets a later request build the quad again.
    gQuad = Quad();
}
