#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"
#include "Runtime/GfxDevice/d3d12/D3D12Submission.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12DeviceTest.h"

namespace
{
class D3D12SubmissionTest : public D3D12DeviceTest
{
protected:
    void TearDown() override
    {
        D3D12DeferredRelease::ReleaseAll();
        D3D12DeviceTest::TearDown();
    }

    // A resource the deferred release holds one reference of.
    ID3D12Resource* CreateReleasedBuffer(uint64_t fenceValue)
    {
        ID3D12Resource* buffer = CreateResource(D3D12_HEAP_TYPE_DEFAULT, BufferResourceDesc(256, D3D12_RESOURCE_FLAG_NONE, 0),
                                                D3D12_RESOURCE_STATE_COMMON);
        if (buffer == nullptr)
            return nullptr;
        buffer->AddRef();
        D3D12DeferredRelease::Add(kD3D12ReleaseNativeObject, buffer, fenceValue);
        return buffer;
    }
};

TEST_F(D3D12SubmissionTest, TheEndOfAFrameWaitsForTheFrameBeforeThePreviousOne)
{
    D3D12Submission submission(m_Device, m_Queue, GetD3D12ResourceStates(), 10000);
    ASSERT_TRUE(submission.IsValid());
    EXPECT_EQ(&submission, GetCurrentD3D12Submission());
    EXPECT_EQ(3u, submission.GetFrameFence().GetValue());
    EXPECT_EQ(4u, submission.GetNextFenceValue());

    // The fence starts at 3 with the ring 3, 3, 3: frame ends signal 4, 5, 6, 7 and go on with
    // the ring's middle value 3, 3, 4, 5.
    const uint64_t recycled[] = { 3, 3, 4, 5 };
    for (int frame = 0; frame < 4; ++frame)
    {
        submission.FinishFrame();
        EXPECT_EQ(static_cast<uint64_t>(4 + frame), submission.GetFrameFence().GetValue());
        EXPECT_EQ(recycled[frame], submission.GetLastRecycledValue()) << frame;
        EXPECT_NE(nullptr, submission.GetCurrentContext());
    }
}

TEST_F(D3D12SubmissionTest, AContextIsTakenBackOnlyOnceTheGPUPassedItsValue)
{
    D3D12Submission submission(m_Device, m_Queue, GetD3D12ResourceStates(), 10000);
    ID3D12Resource* target = CreateRenderTarget(4, 4, D3D12_RESOURCE_STATE_COMMON);
    ASSERT_NE(nullptr, target);
    D3D12CommandContext* first = submission.GetCurrentContext();
    first->TransitionResource(target, D3D12_RESOURCE_STATE_RENDER_TARGET);
    submission.SubmitCurrentContext();
    D3D12CommandContext* second = submission.GetCurrentContext();
    EXPECT_NE(first, second);
    // An empty context is not submitted.
    submission.SubmitCurrentContext();
    EXPECT_EQ(second, submission.GetCurrentContext());
    EXPECT_EQ(D3D12_RESOURCE_STATE_RENDER_TARGET, GetGlobalResourceState(target));

    // The first context carries 4; it is free again after the end of frame that goes on with 4.
    submission.FinishFrame();   // recycles 3
    submission.FinishFrame();   // recycles 3
    submission.FinishFrame();   // recycles 4
    bool seen = false;
    for (int i = 0; i < D3D12Submission::kInitialContexts + 1 && !seen; ++i)
    {
        D3D12CommandContext* taken = submission.TakeCommandContext();
        seen = taken == first;
        EXPECT_EQ(D3D12CommandContext::kIdle, taken->GetState());
        submission.ExecuteCommandContext(submission.GetNextFenceValue(), *taken, true);
    }
    EXPECT_TRUE(seen);
    submission.FinishRendering();
    RemoveGlobalResourceState(target);
}

TEST_F(D3D12SubmissionTest, SubmitAndWaitLeavesTheContextResetWithTheCaller)
{
    D3D12Submission submission(m_Device, m_Queue, GetD3D12ResourceStates(), 10000);
    ID3D12Resource* target = CreateRenderTarget(4, 4, D3D12_RESOURCE_STATE_COMMON);
    ASSERT_NE(nullptr, target);
    D3D12CommandContext* context = submission.GetCurrentContext();
    context->TransitionResource(target, D3D12_RESOURCE_STATE_COPY_SOURCE);
    ASSERT_TRUE(context->HasWork());
    EXPECT_TRUE(submission.SubmitContextAndWait(*context));
    EXPECT_EQ(context, submission.GetCurrentContext());
    EXPECT_EQ(D3D12CommandContext::kIdle, context->GetState());
    EXPECT_FALSE(context->HasWork());
    EXPECT_EQ(4u, submission.GetFrameFence().GetCompletedValue());
    EXPECT_EQ(D3D12_RESOURCE_STATE_COPY_SOURCE, GetGlobalResourceState(target));
    RemoveGlobalResourceState(target);
}

TEST_F(D3D12SubmissionTest, AGPUThatStopsHoldsBackReuseAndReleaseAtTheEndOfAFrame)
{
    // Without a queue nothing signals the frame fence: the GPU seems stuck at 3, and the third
    // end of frame waits for 4 in vain.
    D3D12Submission submission(m_Device, nullptr, GetD3D12ResourceStates(), 50);
    ID3D12Resource* buffer = CreateReleasedBuffer(submission.GetNextFenceValue());
    ASSERT_NE(nullptr, buffer);
    submission.FinishFrame();
    submission.FinishFrame();
    EXPECT_EQ(0u, ConsoleLinesContaining("Possible device removal"));
    submission.FinishFrame();
    EXPECT_EQ(1u, ConsoleLinesContaining("D3D12Fence::Wait(4) error: got 3. Possible device removal."));
    EXPECT_TRUE(submission.GetFrameFence().IsDeviceRemoved());
    // Only what the GPU finished goes: 3, not the 4 the buffer waits for.
    EXPECT_EQ(3u, submission.GetLastRecycledValue());
    EXPECT_EQ(1u, D3D12DeferredRelease::GetPendingCount());

    // The GPU catches up to 6: the next end of frame goes on with the ring's 5 and the buffer goes.
    ASSERT_EQ(S_OK, submission.GetFrameFence().GetNative()->Signal(6));
    submission.FinishFrame();
    EXPECT_EQ(5u, submission.GetLastRecycledValue());
    EXPECT_EQ(0u, D3D12DeferredRelease::GetPendingCount());
    ASSERT_EQ(S_OK, submission.GetFrameFence().GetNative()->Signal(UINT64_MAX));
}
}
