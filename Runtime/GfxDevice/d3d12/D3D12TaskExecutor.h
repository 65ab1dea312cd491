#pragma once

// The Direct3D 12 device's queue calls: executing a recorded command context, signalling the
// frame fence and presenting the swap chain. The device makes every such call through the
// executor, in the order the GPU must see them. This device has no submission thread, so each
// request is carried out at once on the calling thread, before the request returns.

#include "External/D3D12/D3D12.h"

#include <cstdint>

class D3D12CommandContext;
class D3D12Submission;
class D3D12SwapChain;

class GfxTaskExecutorD3D12
{
public:
    // The requests reach the queue and the submission's frame fence and execute operation.
    GfxTaskExecutorD3D12(ID3D12CommandQueue* queue, D3D12Submission& submission);
    GfxTaskExecutorD3D12(const GfxTaskExecutorD3D12&) = delete;
    GfxTaskExecutorD3D12& operator=(const GfxTaskExecutorD3D12&) = delete;

    // Executes the context, which is known by the fence value from then on; with recycle the
    // context goes back to the submission's pool with that value.
    void ExecuteContext(uint64_t fenceValue, D3D12CommandContext& context, bool recycle);
    // Presents the swap chain's back buffer.
    void Present(D3D12SwapChain& swapChain);
    // Signals the frame fence with the value on the queue.
    void SignalFence(uint64_t fenceValue);
    // The profiler's frames of the thread that makes the queue calls: that is the device's own
    // thread, whose frames the profiler already knows, so nothing is done.
    void ProfilerControl(int kind, int value);

private:
    ID3D12CommandQueue* m_Queue;
    D3D12Submission&    m_Submission;
};
