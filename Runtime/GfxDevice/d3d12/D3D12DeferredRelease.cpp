#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"

#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/GfxDevice/d3d12/D3D12ResourceStates.h"

#include <deque>

namespace
{
struct Entry
{
    int       kind;
    IUnknown* object;
    uint64_t  fenceValue;
};

std::deque<Entry>& Entries()
{
    static std::deque<Entry> entries;
    return entries;
}

void ReleaseEntry(const Entry& entry)
{
    if (entry.kind != kD3D12ReleaseNativeObject || entry.object == nullptr)
        return;
    ID3D12Resource* resource = nullptr;
    if (SUCCEEDED(entry.object->QueryInterface(IID_ID3D12Resource, reinterpret_cast<void**>(&resource))) && resource != nullptr)
    {
        RemoveGlobalResourceState(resource);
        unregister_external_allocation(resource);
        resource->Release();
    }
    entry.object->Release();
}
}

void D3D12DeferredRelease::Add(int kind, IUnknown* object, uint64_t fenceValue)
{
    Entries().push_back(Entry{ kind, object, fenceValue });
}

void D3D12DeferredRelease::ReleaseUpTo(uint64_t completed)
{
    std::deque<Entry>& entries = Entries();
    while (!entries.empty() && entries.front().fenceValue <= completed)
    {
        const Entry entry = entries.front();
        entries.pop_front();
        ReleaseEntry(entry);
    }
}

void D3D12DeferredRelease::ReleaseAll()
{
    ReleaseUpTo(UINT64_MAX);
}

size_t D3D12DeferredRelease::GetPendingCount()
{
    return Entries().size();
}
