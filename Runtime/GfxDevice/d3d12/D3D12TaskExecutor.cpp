/*
 * Passes each request on within the call itself: contexts go to the submission, signals to the
 * submission's frame fence, presents to the swap chain.
 */
#include "Runtime/GfxDevice/d3d12/D3D12TaskExecutor.h"

#include "Runtime/GfxDevice/d3d12/D3D12Submission.h"
#include "Runtime/GfxDevice/d3d12/D3D12SwapChain.h"
#include "Runtime/Profiler/Profiler.h"

namespace
{
const ProfilerInformation gSwapMarker("GfxDeviceD3D12.Swap", kProfilerRender);
}

GfxTaskExecutorD3D12::GfxTaskExecutorD3D12(ID3D12CommandQueue* queue, D3D12Submission& submission)
    : m_Queue(queue)
    , m_Submission(submission)
{
}

void GfxTaskExecutorD3D12::ExecuteContext(uint64_t fenceValue, D3D12CommandContext& context, bool recycle)
{
    m_Submission.ExecuteCommandContext(fenceValue, context, recycle);
}

void GfxTaskExecutorD3D12::Present(D3D12SwapChain& swapChain)
{
    // The sample ends when the function returns, so the marker covers the whole present call.
    ProfilerAutoSample sample(&gSwapMarker);
    swapChain.Present();
}

void GfxTaskExecutorD3D12::SignalFence(uint64_t fenceValue)
{
    m_Submission.GetFrameFence().Signal(m_Queue, fenceValue);
}

void GfxTaskExecutorD3D12::ProfilerControl(int, int)
{
}
