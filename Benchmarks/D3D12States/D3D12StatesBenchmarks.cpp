// 100,000 resource-state transitions on the Direct3D 12 runtime: through a command context (its
// map of what each resource's state is, a barrier only on a change) against the same barriers
// recorded bare on a command list by code that keeps the states itself.

#include "Runtime/GfxDevice/d3d12/D3D12CommandContext.h"
#include "Runtime/GfxDevice/d3d12/D3D12Fence.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Both benchmarks walk the same sequence of transitions, worked out from the index alone, over
// sixteen small textures owned by a Machine. One hands every step to a command context, which is
// given the machine's recorded states on execution; the other keeps an array of current states and
// records barriers itself. Submitting, waiting and resetting are outside the timing in both.
const int kTransitions = 100000;
const int kResources = 16;
const D3D12_RESOURCE_STATES kStates[3] = { D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_COPY_SOURCE,
                                           D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE };

// The resource and state of transition i: each resource moves on to another state in turn.
int ResourceOf(int i) { return i % kResources; }
// The round i / 16 moves every resource one state on, and i % 2 sets odd resources one state ahead
// of even ones. Transition 1 gives state 1, 17 gives 2, and 33 gives (2 + 1) % 3 = 0. Since 16 is
// even, a resource keeps its parity from round to round; an odd count would break the steady step.
D3D12_RESOURCE_STATES StateOf(int i) { return kStates[(i / kResources + i % 2) % 3]; }

// Owns the device, queue and textures for one benchmark, together with a record of the state each
// texture was created in. Objects built on its device should be declared after it, so that they
// are destroyed first.
struct Machine
{
    Machine()
    {
        // A null adapter asks for the system's default one.
        GetSystemD3D12Library().createDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_ID3D12Device, reinterpret_cast<void**>(&device));
        D3D12_COMMAND_QUEUE_DESC queueDesc = {};
        queueDesc.Type = D3D12_COMMAND_LIST_TYPE_DIRECT;
        device->CreateCommandQueue(&queueDesc, IID_ID3D12CommandQueue, reinterpret_cast<void**>(&queue));
        D3D12_HEAP_PROPERTIES heap = {};
        heap.Type = D3D12_HEAP_TYPE_DEFAULT;
        // The render target flag is needed because one of the three states is the render target
        // state.
        const D3D12_RESOURCE_DESC desc = Texture2DResourceDesc(16, 16, DXGI_FORMAT_R8G8B8A8_UNORM, D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET);
        for (int i = 0; i < kResources; ++i)
        {
            ID3D12Resource* resource = nullptr;
            // For i below 16 the round is 0, so each texture is created in the state its first
            // transition asks for. The same state is recorded below, so the record and the
            // resource agree from the start.
            device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc, StateOf(i), nullptr, IID_ID3D12Resource,
                                            reinterpret_cast<void**>(&resource));
            resources.push_back(resource);
            states.Set(resource, static_cast<uint16_t>(StateOf(i)));
        }
    }
    ~Machine()
    {
        for (ID3D12Resource* resource : resources)
            resource->Release();
        queue->Release();
        device->Release();
    }
    // Blocks until the queue has done everything submitted so far. The fence is new on each call,
    // so signalling and waiting for 1 works every time.
    void Finish()
    {
        D3D12Fence fence(device, 0, 60000);
        fence.Signal(queue, 1);
        fence.Wait(1);
    }

    ID3D12Device*                device = nullptr;
    ID3D12CommandQueue*          queue = nullptr;
    std::vector<ID3D12Resource*> resources;
    D3D12ResourceStates          states;
};

void BM_TransitionsThroughTheContext(benchmark::State& benchmarkState)
{
    Machine machine;
    // Declared after the machine, so the context is destroyed before the device it was made with.
    D3D12CommandContext context(machine.device);
    for (auto _ : benchmarkState)
    {
        for (int i = 0; i < kTransitions; ++i)
            context.TransitionResource(machine.resources[ResourceOf(i)], StateOf(i));
        benchmarkState.PauseTiming();
        // The context learns the textures' states from the machine's record only here. Reset comes
        // after Finish because the GPU reads the recorded commands until then.
        context.Execute(machine.queue, machine.states);
        machine.Finish();
        context.Reset();
        benchmarkState.ResumeTiming();
    }
    benchmarkState.SetItemsProcessed(benchmarkState.iterations() * kTransitions);
}

void BM_SameBarriersRecordedBare(benchmark::State& benchmarkState)
{
    Machine machine;
    ID3D12CommandAllocator* allocator = nullptr;
    machine.device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_ID3D12CommandAllocator, reinterpret_cast<void**>(&allocator));
    ID3D12GraphicsCommandList* list = nullptr;
    machine.device->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT, allocator, nullptr, IID_ID3D12GraphicsCommandList,
                                      reinterpret_cast<void**>(&list));
    // Plays the part of the context's map: one state per resource, found by index instead of by
    // lookup.
    D3D12_RESOURCE_STATES current[kResources];
    for (auto _ : benchmarkState)
    {
        // Going back to the first states is right only because an iteration ends where it began.
        // 100,000 transitions are 6,250 whole rounds, and the last, 6249, is a multiple of 3 and
        // gives the same states as round 0. Other counts could leave the textures elsewhere, and
        // the before states would be wrong.
        for (int i = 0; i < kResources; ++i)
            current[i] = StateOf(i);
        for (int i = 0; i < kTransitions; ++i)
        {
            const int r = ResourceOf(i);
            // The 16 transitions of round 0 ask for the state already held and are skipped. Each
            // later round changes every resource, so an iteration records 99,984 barriers.
            if (current[r] == StateOf(i))
                continue;
            const D3D12_RESOURCE_BARRIER barrier = MakeTransitionBarrier(machine.resources[r], current[r], StateOf(i),
                                                                         D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES);
            list->ResourceBarrier(1, &barrier);
            current[r] = StateOf(i);
        }
        benchmarkState.PauseTiming();
        // Close, execute, wait, then reset: the allocator's memory must not be reclaimed while the
        // GPU can still read it, and the list has to be reopened for the next iteration.
        list->Close();
        ID3D12CommandList* lists[1] = { list };
        machine.queue->ExecuteCommandLists(1, lists);
        machine.Finish();
        allocator->Reset();
        list->Reset(allocator, nullptr);
        benchmarkState.ResumeTiming();
    }
    benchmarkState.SetItemsProcessed(benchmarkState.iterations() * kTransitions);
    list->Release();
    allocator->Release();
}
}

// Each item counted is one requested transition, including those that need no barrier.
BENCHMARK(BM_TransitionsThroughTheContext)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameBarriersRecordedBare)->Unit(benchmark::kMillisecond);
