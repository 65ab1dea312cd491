// Frames of a 320 x 240 window on the Direct3D 12 runtime, each cleared whole and presented:
// through the engine's device (targets bound, clear, present with its fence pacing) against what
// a renderer of its own records for the same frame on the same native device: a command list
// per frame of three, the back buffer's transitions around one clear, the present, a fence
// signal and a wait for the frame before the previous one. Both wait for the GPU, so the rates
// are of real time.

#include "Benchmarks/Common/BareD3D12.h"
#include "External/D3D12/D3D12DXGI.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/d3d12/D3D12GfxDevice.h"
#include "Runtime/GfxDevice/d3d12/D3D12Library.h"
#include "Runtime/GfxDevice/d3d12/GraphicsCapsD3D12.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

namespace
{
using namespace D3D12DXGI;

// Each iteration of either benchmark is one frame: bind the back buffer, clear it to the same
// colour and present it. The device version leaves transitions and pacing to PresentFrame. The
// bare version keeps three frames, one per swap chain buffer, and before reusing one waits on the
// fence value stored with it.
const int kWidth = 320;
const int kHeight = 240;
const float kColor[4] = {0.25f, 0.5f, 0.75f, 1.0f};
// Its address alone is used, as the window for both SetVideoMode and the bare swap chain.
int gWindowStandIn;

void BM_ClearAndPresentThroughTheDevice(benchmark::State& state)
{
    if (!InitializeD3D12())
    {
        // This path returns before the texture ID map is initialised, so there is nothing to take
        // down.
        state.SkipWithError("no Direct3D 12 device");
        return;
    }
    InitD3D12GraphicsCaps(GetGraphicsCaps());
    TextureIdMap::Initialize();
    {
        // The block makes sure the device is destroyed before the texture ID map it works with.
        std::unique_ptr<D3D12GfxDevice> device(new D3D12GfxDevice());
        device->SetVideoMode(&gWindowStandIn, kWidth, kHeight, kWidth, kHeight, 60, false, false, 0, 0);
        GfxRenderTargetSetup setup;
        // The back buffer surfaces are asked for once and bound again every frame, so the loop
        // counts on the same handles serving from one present to the next.
        setup.color[0] = device->GetBackBufferColorSurface();
        setup.depth = device->GetBackBufferDepthSurface();
        for (auto _ : state)
        {
            device->SetRenderTargets(setup);
            device->SetViewport(RectInt(0, 0, kWidth, kHeight));
            // The flags name colour only, so the depth of 1.0 and stencil of 0 are passed but not
            // asked for.
            device->Clear(kGfxClearColor, kColor, 1.0f, 0);
            device->PresentFrame();
        }
        // Waits for the frames still in flight after the loop, outside the timing and before the
        // device goes away.
        device->FinishRendering();
    }
    TextureIdMap::Uninitialize();
    state.SetItemsProcessed(state.iterations());
}

// What one frame in flight owns: memory for its commands, the list recorded into it, and the fence
// value that tells when the GPU is done with both.
struct BareFrame
{
    ID3D12CommandAllocator*    allocator = nullptr;
    ID3D12GraphicsCommandList* list = nullptr;
    // Zero means not yet submitted. The fence also starts at zero, so the first wait on each frame
    // returns at once.
    UINT64                     fenceValue = 0;
};

// Builds a barrier for the whole resource. The state given as before must be the one the resource
// is really in, so calls for one buffer have to chain, each starting where the last ended.
D3D12_RESOURCE_BARRIER Transition(ID3D12Resource* resource, D3D12_RESOURCE_STATES before, D3D12_RESOURCE_STATES after)
{
    D3D12_RESOURCE_BARRIER barrier = {};
    barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
    barrier.Transition.pResource = resource;
    barrier.Transition.Subresource = D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES;
    barrier.Transition.StateBefore = before;
    barrier.Transition.StateAfter = after;
    return barrier;
}

// Polls the fence and yields between looks, without an event or a timeout. The value must
// therefore be one whose signal is already queued, or the loop would not end; a value already
// reached returns immediately.
void WaitFor(ID3D12Fence* fence, UINT64 value)
{
    while (fence->GetCompletedValue() < value)
        std::this_thread::yield();
}

void BM_ClearAndPresentBare(benchmark::State& state)
{
    ID3D12Device* device = nullptr;
    ID3D12CommandQueue* queue = nullptr;
    if (!MakeBareD3D12DeviceAndQueue(device, queue))
    {
        state.SkipWithError("no Direct3D 12 device");
        return;
    }
    DXGI_SWAP_CHAIN_DESC1 chainDesc = {};
    chainDesc.Width = kWidth;
    chainDesc.Height = kHeight;
    chainDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    chainDesc.SampleDesc.Count = 1;
    chainDesc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    // This count has to match the descriptor heap, the buffers array and the frames array, because
    // the back buffer index is used with all of them.
    chainDesc.BufferCount = 3;
    // Flip-model swap chains, which Direct3D 12 requires, take no multisampled buffers, hence the
    // sample count of 1. Discard leaves a buffer's old contents undefined, which is harmless to a
    // frame that clears the whole of it.
    chainDesc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
    IDXGISwapChain3* chain = nullptr;
    // A Direct3D 12 swap chain is created on the command queue, not on the device, because
    // presents are queued there with the rest of the work.
    CreateSwapChain(queue, &gWindowStandIn, &chainDesc, nullptr, &chain);
    const D3D12_DESCRIPTOR_HEAP_DESC heapDesc = {D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 3, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0};
    ID3D12DescriptorHeap* views = nullptr;
    device->CreateDescriptorHeap(&heapDesc, IID_ID3D12DescriptorHeap, reinterpret_cast<void**>(&views));
    D3D12_CPU_DESCRIPTOR_HANDLE start;
    views->GetCPUDescriptorHandleForHeapStart(&start);
    // Descriptor size depends on the hardware and has to be asked for. With an increment of 32,
    // the view of buffer 2 would lie at start + 64.
    const UINT increment = device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_RTV);
    ID3D12Resource* buffers[3] = {};
    BareFrame frames[3];
    for (UINT i = 0; i < 3; ++i)
    {
        chain->GetBuffer(i, IID_ID3D12Resource, reinterpret_cast<void**>(&buffers[i]));
        D3D12_RENDER_TARGET_VIEW_DESC view = {};
        view.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        view.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2D;
        device->CreateRenderTargetView(buffers[i], &view, {start.ptr + i * increment});
        device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_ID3D12CommandAllocator, reinterpret_cast<void**>(&frames[i].allocator));
        device->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT, frames[i].allocator, nullptr, IID_ID3D12GraphicsCommandList,
                                  reinterpret_cast<void**>(&frames[i].list));
        // Lists are created open, and Reset needs a closed one. Closing them here lets the loop
        // begin every frame with the same Reset, the first included.
        frames[i].list->Close();
    }
    ID3D12Fence* fence = nullptr;
    device->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_ID3D12Fence, reinterpret_cast<void**>(&fence));
    UINT64 value = 0;
    for (auto _ : state)
    {
        // The swap chain says which buffer comes next, and that index picks the matching frame,
        // resource and view together.
        const UINT index = chain->GetCurrentBackBufferIndex();
        BareFrame& frame = frames[index];
        // The frame's commands may still be running from its last use. If the buffers come round
        // in order, the first three frames signal 1, 2 and 3, and the fourth, back at index 0,
        // waits for 1.
        WaitFor(fence, frame.fenceValue);
        // The allocator is reset first to reclaim its memory, then the list is reopened on it;
        // doing so before the wait above would overwrite commands the GPU may still read.
        frame.allocator->Reset();
        frame.list->Reset(frame.allocator, nullptr);
        // Swap chain buffers start in the present state and are returned to it below, so this
        // before state holds in every frame.
        const D3D12_RESOURCE_BARRIER toTarget = Transition(buffers[index], D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET);
        frame.list->ResourceBarrier(1, &toTarget);
        const D3D12_CPU_DESCRIPTOR_HANDLE target = {start.ptr + index * increment};
        frame.list->OMSetRenderTargets(1, &target, TRUE, nullptr);
        const D3D12_RECT rect = {0, 0, kWidth, kHeight};
        frame.list->ClearRenderTargetView(target, kColor, 1, &rect);
        // A buffer must be back in the present state when it is presented, so this barrier is the
        // last command in the list.
        const D3D12_RESOURCE_BARRIER toPresent = Transition(buffers[index], D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PRESENT);
        frame.list->ResourceBarrier(1, &toPresent);
        frame.list->Close();
        ID3D12CommandList* lists[] = {frame.list};
        queue->ExecuteCommandLists(1, lists);
        // A sync interval of 0 keeps presents from being held to the display's refresh, which
        // would otherwise set the measured rate.
        chain->Present1(0, DXGI_PRESENT_RESTART, nullptr);
        // Signalled after the present, so reaching the value means the frame's commands are
        // finished. Raising it first makes the first frame's value 1, distinct from the unused 0.
        queue->Signal(fence, ++value);
        frame.fenceValue = value;
    }
    // The last value covers all earlier ones, so this one wait leaves the queue idle before
    // anything is released. With no frames submitted it returns at once.
    WaitFor(fence, value);
    for (BareFrame& frame : frames)
    {
        frame.list->Release();
        frame.allocator->Release();
    }
    // References to the buffers are dropped before the swap chain that owns them.
    for (ID3D12Resource* buffer : buffers)
        buffer->Release();
    fence->Release();
    views->Release();
    chain->Release();
    queue->Release();
    device->Release();
    state.SetItemsProcessed(state.iterations());
}
}

// The wall clock is used because time spent waiting is not all CPU time of this thread. At least
// two seconds per run evens out the pacing of presents.
BENCHMARK(BM_ClearAndPresentThroughTheDevice)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ClearAndPresentBare)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
