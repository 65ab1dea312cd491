#pragma once

// Small helpers of the Direct3D 12 files: references, object names, transition barriers, buffer
// descriptions.

#include "External/D3D12/D3D12.h"

// Releases the reference, if any, and clears it.
template<class T>
void ReleaseAndClear(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

// Names the object (the text widened character by character); a null object does nothing.
void SetD3D12DebugName(ID3D12Object* object, const char* name);
// Records one transition of the subresource (D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES for all).
void TransitionBarrier(ID3D12GraphicsCommandList* list, ID3D12Resource* resource, D3D12_RESOURCE_STATES before,
                       D3D12_RESOURCE_STATES after, UINT subresource);
D3D12_RESOURCE_BARRIER MakeTransitionBarrier(ID3D12Resource* resource, D3D12_RESOURCE_STATES before, D3D12_RESOURCE_STATES after, UINT subresource);
D3D12_RESOURCE_DESC BufferResourceDesc(UINT64 width, D3D12_RESOURCE_FLAGS flags, UINT64 alignment);
// A 2D texture of one level and one sample, laid out as the runtime likes.
D3D12_RESOURCE_DESC Texture2DResourceDesc(UINT64 width, UINT height, DXGI_FORMAT format, D3D12_RESOURCE_FLAGS flags);
// A committed resource on the default heap (node masks 1), made in the common state; the
// runtime's result.
HRESULT CreateDefaultHeapResource(ID3D12Device* device, const D3D12_RESOURCE_DESC& desc, const D3D12_CLEAR_VALUE* clear, ID3D12Resource** resource);
