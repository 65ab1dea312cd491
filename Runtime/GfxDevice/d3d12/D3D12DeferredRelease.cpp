/*
 * Keeps objects in one process-wide queue and destroys them once their fence value has been
 * reached. The Add functions append at the back and ReleaseUpTo takes from the front, so an entry
 * with a high value holds back everything behind it. A program or compute bytecode first has its
 * pipelines erased from the caches set by SetPipelineCaches and is then deleted, while a native
 * object gives up one reference. The queue has no lock, so calls must not overlap.
 */
#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"

#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/GfxDevice/d3d12/D3D12DeviceObjectCaches.h"
#include "Runtime/GfxDevice/d3d12/D3D12ResourceStates.h"
#include "Runtime/GfxDevice/d3d12/GpuProgramsD3D12.h"
#include "Runtime/Logging/LogAssert.h"

#include <deque>

namespace
{
struct Entry
{
    int       kind;
    void*     object;
    uint64_t  fenceValue;
};

D3D12DeviceObjectCaches* gPipelineCaches = nullptr;

std::deque<Entry>& Entries()
{
    static std::deque<Entry> entries;
    return entries;
}

void ReleaseNativeObject(IUnknown* object)
{
    // QueryInterface adds a reference: the Release inside the branch balances it, and the last one
    // gives up the queue's own.
    ID3D12Resource* resource = nullptr;
    if (SUCCEEDED(object->QueryInterface(IID_ID3D12Resource, reinterpret_cast<void**>(&resource))) && resource != nullptr)
    {
        RemoveGlobalResourceState(resource);
        unregister_external_allocation(resource);
        resource->Release();
    }
    object->Release();
}

void ReleaseEntry(const Entry& entry)
{
    if (entry.object == nullptr)
        return;
    switch (entry.kind)
    {
    case kD3D12ReleaseGraphicsProgram:
    {
        D3D12GpuProgram* program = static_cast<D3D12GpuProgram*>(entry.object);
        // Pipeline keys hold the address of this bytecode record, so they must go before the
        // delete; a later program at the same address could match them.
        if (gPipelineCaches != nullptr)
            gPipelineCaches->EraseGraphicsPipelinesOf(&program->GetBytecode());
        delete program;
        break;
    }
    case kD3D12ReleaseNativeObject:
        ReleaseNativeObject(static_cast<IUnknown*>(entry.object));
        break;
    case kD3D12ReleaseComputeBytecode:
    {
        D3D12ComputeBytecode* bytecode = static_cast<D3D12ComputeBytecode*>(entry.object);
        if (gPipelineCaches != nullptr)
            gPipelineCaches->EraseComputePipelinesOf(bytecode->code.data());
        delete bytecode;
        break;
    }
    default:
        break;
    }
}

void Push(int kind, void* object, uint64_t fenceValue)
{
    Entries().push_back(Entry{ kind, object, fenceValue });
}
}

void D3D12DeferredRelease::Add(int kind, IUnknown* object, uint64_t fenceValue)
{
    // ReleaseEntry casts the pointer back by kind, so kind and real type must agree. A refused
    // object is not queued and keeps its reference.
    if (kind != kD3D12ReleaseNativeObject)
    {
        ErrorString("d3d12: only native objects are released by reference");
        return;
    }
    Push(kind, object, fenceValue);
}

void D3D12DeferredRelease::AddGraphicsProgram(D3D12GpuProgram* program, uint64_t fenceValue)
{
    Push(kD3D12ReleaseGraphicsProgram, program, fenceValue);
}

void D3D12DeferredRelease::AddComputeBytecode(D3D12ComputeBytecode* bytecode, uint64_t fenceValue)
{
    Push(kD3D12ReleaseComputeBytecode, bytecode, fenceValue);
}

void D3D12DeferredRelease::SetPipelineCaches(D3D12DeviceObjectCaches* caches)
{
    gPipelineCaches = caches;
}

void D3D12DeferredRelease::ReleaseUpTo(uint64_t completed)
{
    std::deque<Entry>& entries = Entries();
    // With values 5, 7, 6 and completed 6, only the first entry goes: 7 ends the loop and 6 waits
    // behind it.
    while (!entries.empty() && entries.front().fenceValue <= completed)
    {
        const Entry entry = entries.front();
        entries.pop_front();
        ReleaseEntry(entry);
    }
}

void D3D12DeferredRelease::ReleaseAll()
{
    // No value exceeds UINT64_MAX, so the queue empties whatever the fence says; the GPU must be
    // idle.
    ReleaseUpTo(UINT64_MAX);
}

size_t D3D12DeferredRelease::GetPendingCount()
{
    return Entries().size();
}
