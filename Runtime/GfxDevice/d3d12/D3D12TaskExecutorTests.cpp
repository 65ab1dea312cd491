#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"
#include "Runtime/GfxDevice/d3d12/D3D12Submission.h"
#include "Runtime/GfxDevice/d3d12/D3D12SwapChain.h"
#include "Runtime/GfxDevice/d3d12/D3D12TaskExecutor.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12DeviceTest.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12GfxDeviceTest.h"

#include <vector>

namespace
{
class D3D12TaskExecutorTest : public D3D12DeviceTest
{
protected:
    void TearDown() override
    {
        D3D12DeferredRelease::ReleaseAll();
        D3D12DeviceTest::TearDown();
    }
};

TEST_F(D3D12TaskExecutorTest, ExecutesAndSignalsRunAtOnceInTheOrderAsked)
{
    D3D12Submission submission(m_Device, m_Queue, GetD3D12ResourceStates(), 10000);
    ASSERT_TRUE(submission.IsValid());
    GfxTaskExecutorD3D12& executor = submission.GetExecutor();
    ID3D12Resource* target = CreateRenderTarget(4, 4, D3D12_RESOURCE_STATE_COMMON);
    ASSERT_NE(nullptr, target);
    D3D12CommandContext* first = submission.TakeCommandContext();
    D3D12CommandContext* second = submission.TakeCommandContext();
    first->TransitionResource(target, D3D12_RESOURCE_STATE_RENDER_TARGET);
    second->TransitionResource(target, D3D12_RESOURCE_STATE_COPY_SOURCE);

    // Each context is executed before its request returns: its list is closed and the
    // device-wide state is the one it left, the second's fix-up starting from the first's.
    const uint64_t value = submission.GetNextFenceValue();
    ASSERT_EQ(4u, value);
    executor.ExecuteContext(value, *first, true);
    EXPECT_EQ(D3D12CommandContext::kClosed, first->GetState());
    EXPECT_EQ(D3D12_RESOURCE_STATE_RENDER_TARGET, GetGlobalResourceState(target));
    EXPECT_NE(D3D12CommandContext::kClosed, second->GetState());
    executor.ExecuteContext(value, *second, true);
    EXPECT_EQ(D3D12CommandContext::kClosed, second->GetState());
    EXPECT_EQ(D3D12_RESOURCE_STATE_COPY_SOURCE, GetGlobalResourceState(target));

    // Executing signals nothing: the fence is still at its first value until the signal is asked.
    D3D12Fence& fence = submission.GetFrameFence();
    EXPECT_EQ(3u, fence.GetCompletedValue());
    executor.SignalFence(fence.Increment());
    EXPECT_EQ(4u, fence.Wait(4));
    EXPECT_FALSE(fence.IsDeviceRemoved());

    // Both contexts went back to the pool with 4. The ends of frame signal 5, 6 and 7 and go on
    // with the ring's 3, 3 and 5: the third frees them.
    for (int frame = 0; frame < 3; ++frame)
        submission.FinishFrame();
    ASSERT_EQ(5u, submission.GetLastRecycledValue());
    std::vector<D3D12CommandContext*> taken;
    bool firstSeen = false, secondSeen = false;
    for (int i = 0; i < D3D12Submission::kInitialContexts + 1; ++i)
    {
        taken.push_back(submission.TakeCommandContext());
        firstSeen = firstSeen || taken.back() == first;
        secondSeen = secondSeen || taken.back() == second;
    }
    EXPECT_TRUE(firstSeen);
    EXPECT_TRUE(secondSeen);
    for (D3D12CommandContext* context : taken)
        executor.ExecuteContext(submission.GetNextFenceValue(), *context, true);
    submission.FinishRendering();
    RemoveGlobalResourceState(target);
}

bool AllPresentedTexels(const std::vector<uint8_t>& pixels, const uint8_t (&texel)[4])
{
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
    {
        if (pixels[i] != texel[0] || pixels[i + 1] != texel[1] || pixels[i + 2] != texel[2] || pixels[i + 3] != texel[3])
            return false;
    }
    return !pixels.empty();
}

TEST_F(D3D12GfxDeviceTest, TheExecutorDropsProfilerRequestsAndPresentsAtOnce)
{
    ASSERT_TRUE(MakeSwapChain(8, 4));
    D3D12SwapChain& swapChain = m_Device->GetSwapChain();
    ASSERT_NE(nullptr, swapChain.GetNative());
    GfxRenderTargetSetup setup;
    setup.color[0] = m_Device->GetBackBufferColorSurface();
    setup.depth = m_Device->GetBackBufferDepthSurface();
    m_Device->SetRenderTargets(setup);
    m_Device->SetViewport(RectInt(0, 0, 8, 4));
    const float magenta[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    m_Device->Clear(kGfxClearAll, magenta, 1.0f, 0);

    // Profiler requests of every kind leave the recorded work where it is, signal nothing and
    // present nothing.
    D3D12Submission& submission = m_Device->GetSubmission();
    D3D12CommandContext* recorded = submission.GetCurrentContext();
    ASSERT_TRUE(recorded->HasWork());
    const uint64_t fenceValue = submission.GetFrameFence().GetValue();
    GfxTaskExecutorD3D12& executor = submission.GetExecutor();
    for (int kind : {0, 1, 2, 3})
        executor.ProfilerControl(kind, 1);
    EXPECT_EQ(recorded, submission.GetCurrentContext());
    EXPECT_TRUE(recorded->HasWork());
    EXPECT_EQ(D3D12CommandContext::kRecording, recorded->GetState());
    EXPECT_EQ(fenceValue, submission.GetFrameFence().GetValue());
    EXPECT_EQ(0u, D3D12DXGI::GetPresentCount(swapChain.GetNative()));

    // The present runs before its request returns, and shows the clear executed before it.
    swapChain.PrepareForPresent(*recorded);
    submission.SubmitCurrentContextForPresent();
    executor.Present(swapChain);
    EXPECT_EQ(1u, D3D12DXGI::GetPresentCount(swapChain.GetNative()));
    std::vector<uint8_t> pixels;
    UINT width = 0, height = 0;
    ASSERT_TRUE(D3D12DXGI::GetPresentedImage(swapChain.GetNative(), pixels, width, height));
    EXPECT_EQ(8u, width);
    EXPECT_EQ(4u, height);
    const uint8_t magentaBytes[4] = {255, 0, 255, 255};
    EXPECT_TRUE(AllPresentedTexels(pixels, magentaBytes));
    swapChain.Advance();
    submission.FinishFrame();
}
}
