/*
 * Fills in Direct3D 12 structures from a few arguments and makes the small calls that use them.
 * The barrier and description builders return a struct by value and touch no device; one function
 * records such a barrier on the caller's command list, another creates a resource from a
 * description. No state is kept between calls, so the caller tracks the state each resource is in
 * and passes it as the state before.
 */
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"

#include <cstring>
#include <vector>

void SetD3D12DebugName(ID3D12Object* object, const char* name)
{
    if (object == nullptr || name == nullptr)
        return;
    // The extra element holds the terminating zero that SetName reads up to; the loop below never
    // writes it.
    std::vector<WCHAR> wide(std::strlen(name) + 1, 0);
    // Going through unsigned char prevents sign extension: the byte 0xE9 becomes 0x00E9, not
    // 0xFFE9 where char is signed.
    for (size_t i = 0; name[i] != '\0'; ++i)
        wide[i] = static_cast<unsigned char>(name[i]);
    object->SetName(wide.data());
}

D3D12_RESOURCE_BARRIER MakeTransitionBarrier(ID3D12Resource* resource, D3D12_RESOURCE_STATES before, D3D12_RESOURCE_STATES after, UINT subresource)
{
    D3D12_RESOURCE_BARRIER barrier;
    std::memset(&barrier, 0, sizeof(barrier));
    barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
    barrier.Flags = D3D12_RESOURCE_BARRIER_FLAG_NONE;
    barrier.Transition.pResource = resource;
    barrier.Transition.Subresource = subresource;
    // Must be the state the subresource is really in at this point of the command list, and must
    // differ from the state after.
    barrier.Transition.StateBefore = before;
    barrier.Transition.StateAfter = after;
    return barrier;
}

void TransitionBarrier(ID3D12GraphicsCommandList* list, ID3D12Resource* resource, D3D12_RESOURCE_STATES before,
                       D3D12_RESOURCE_STATES after, UINT subresource)
{
    const D3D12_RESOURCE_BARRIER barrier = MakeTransitionBarrier(resource, before, after, subresource);
    list->ResourceBarrier(1, &barrier);
}

D3D12_RESOURCE_DESC BufferResourceDesc(UINT64 width, D3D12_RESOURCE_FLAGS flags, UINT64 alignment)
{
    D3D12_RESOURCE_DESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.Dimension = D3D12_RESOURCE_DIMENSION_BUFFER;
    desc.Alignment = alignment;
    desc.Width = width;
    // Direct3D 12 accepts a buffer only with these fixed values, an unknown format and the
    // row-major layout; the width is its size in bytes.
    desc.Height = 1;
    desc.DepthOrArraySize = 1;
    desc.MipLevels = 1;
    desc.Format = DXGI_FORMAT_UNKNOWN;
    desc.SampleDesc.Count = 1;
    desc.SampleDesc.Quality = 0;
    desc.Layout = D3D12_TEXTURE_LAYOUT_ROW_MAJOR;
    desc.Flags = flags;
    return desc;
}

D3D12_RESOURCE_DESC Texture2DResourceDesc(UINT64 width, UINT height, DXGI_FORMAT format, D3D12_RESOURCE_FLAGS flags)
{
    D3D12_RESOURCE_DESC desc;
    // The alignment stays 0, which lets the runtime pick its default.
    std::memset(&desc, 0, sizeof(desc));
    desc.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE2D;
    desc.Width = width;
    desc.Height = height;
    desc.DepthOrArraySize = 1;
    desc.MipLevels = 1;
    desc.Format = format;
    desc.SampleDesc.Count = 1;
    desc.Layout = D3D12_TEXTURE_LAYOUT_UNKNOWN;
    desc.Flags = flags;
    return desc;
}

HRESULT CreateDefaultHeapResource(ID3D12Device* device, const D3D12_RESOURCE_DESC& desc, const D3D12_CLEAR_VALUE* clear, ID3D12Resource** resource)
{
    *resource = nullptr;
    // The output is already null here, so this failure leaves a pointer the caller can test.
    if (device == nullptr)
        return E_FAIL;
    D3D12_HEAP_PROPERTIES heap = {};
    heap.Type = D3D12_HEAP_TYPE_DEFAULT;
    heap.CreationNodeMask = heap.VisibleNodeMask = 1;
    // A clear value is allowed only for render-target and depth-stencil textures; for a buffer it
    // must be null.
    return device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_COMMON, clear, IID_ID3D12Resource,
                                           reinterpret_cast<void**>(resource));
}
