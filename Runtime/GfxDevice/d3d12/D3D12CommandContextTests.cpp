#include "Runtime/GfxDevice/d3d12/D3D12CommandContext.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12DeviceTest.h"

#include <cmath>

namespace
{
class D3D12CommandContextTest : public D3D12DeviceTest
{
protected:
    void SetUp() override
    {
        D3D12DeviceTest::SetUp();
        D3D12_DESCRIPTOR_HEAP_DESC desc = {};
        desc.Type = D3D12_DESCRIPTOR_HEAP_TYPE_RTV;
        desc.NumDescriptors = 1;
        ASSERT_EQ(S_OK, m_Device->CreateDescriptorHeap(&desc, IID_ID3D12DescriptorHeap, reinterpret_cast<void**>(&m_RtvHeap)));
    }
    void TearDown() override
    {
        if (m_RtvHeap != nullptr)
            m_RtvHeap->Release();
        D3D12DeviceTest::TearDown();
    }

    // Clears the whole target through the context, which must have put it in the render-target state.
    void Clear(D3D12CommandContext& context, ID3D12Resource* target, const float colour[4])
    {
        D3D12_CPU_DESCRIPTOR_HANDLE rtv;
        m_RtvHeap->GetCPUDescriptorHandleForHeapStart(&rtv);
        m_Device->CreateRenderTargetView(target, nullptr, rtv);
        context.GetCommandList()->ClearRenderTargetView(rtv, colour, 0, nullptr);
    }

    // The number of pixels of the read-back buffer that differ from the bytes.
    int CountPixelsOtherThan(ID3D12Resource* readback, const uint8_t expected[4])
    {
        const std::vector<uint8_t> pixels = ReadPixels(readback, kSize, kSize);
        if (pixels.empty())
            return -1;
        int wrong = 0;
        for (size_t at = 0; at < pixels.size(); at += 4)
            wrong += std::memcmp(&pixels[at], expected, 4) != 0;
        return wrong;
    }

    static const UINT kSize = 64;

    ID3D12DescriptorHeap* m_RtvHeap = nullptr;
    D3D12ResourceStates   m_States;
};

TEST_F(D3D12CommandContextTest, AClearOfATargetIsReadBackAsTheUnormBytesOfTheColour)
{
    const float colour[4] = { 0.25f, 0.5f, 0.75f, 1.0f };
    uint8_t expected[4];
    for (int i = 0; i < 4; ++i)
        expected[i] = static_cast<uint8_t>(std::lround(colour[i] * 255.0f));   // 64, 128, 191, 255
    ASSERT_EQ(64, expected[0]);

    // The target starts in the common state, as the device's map says; the context's first
    // need (render target) is met by the fix-up list, its second by its own barrier.
    ID3D12Resource* target = CreateRenderTarget(kSize, kSize, D3D12_RESOURCE_STATE_COMMON);
    ASSERT_NE(nullptr, target);
    m_States.Set(target, D3D12_RESOURCE_STATE_COMMON);
    D3D12CommandContext context(m_Device);
    ASSERT_TRUE(context.IsValid());
    context.TransitionResource(target, D3D12_RESOURCE_STATE_RENDER_TARGET);
    Clear(context, target, colour);
    context.TransitionResource(target, D3D12_RESOURCE_STATE_COPY_SOURCE);
    ID3D12Resource* readback = CopyToReadback(context.GetCommandList(), target, kSize, kSize);
    ASSERT_TRUE(context.Execute(m_Queue, m_States));
    Finish();

    EXPECT_EQ(0, CountPixelsOtherThan(readback, expected));
    EXPECT_EQ(D3D12_RESOURCE_STATE_COPY_SOURCE, m_States.Get(target));
}

TEST_F(D3D12CommandContextTest, ASecondContextStartsFromTheStateTheFirstLeft)
{
    ID3D12Resource* target = CreateRenderTarget(kSize, kSize, D3D12_RESOURCE_STATE_COMMON);
    ASSERT_NE(nullptr, target);
    const float red[4] = { 1, 0, 0, 1 };
    const float blue[4] = { 0, 0, 1, 1 };

    D3D12CommandContext first(m_Device);
    first.TransitionResource(target, D3D12_RESOURCE_STATE_RENDER_TARGET);
    Clear(first, target, red);
    first.TransitionResource(target, D3D12_RESOURCE_STATE_COPY_SOURCE);
    ASSERT_TRUE(first.Execute(m_Queue, m_States));
    EXPECT_EQ(D3D12_RESOURCE_STATE_COPY_SOURCE, m_States.Get(target));

    // The second context needs the target as a render target first: the fix-up list moves it
    // from copy source, so the clear and the copy after it see blue everywhere.
    D3D12CommandContext second(m_Device);
    second.TransitionResource(target, D3D12_RESOURCE_STATE_RENDER_TARGET);
    Clear(second, target, blue);
    second.TransitionResource(target, D3D12_RESOURCE_STATE_COPY_SOURCE);
    ID3D12Resource* readback = CopyToReadback(second.GetCommandList(), target, kSize, kSize);
    ASSERT_TRUE(second.Execute(m_Queue, m_States));
    Finish();
    const uint8_t expected[4] = { 0, 0, 255, 255 };
    EXPECT_EQ(0, CountPixelsOtherThan(readback, expected));
}

TEST_F(D3D12CommandContextTest, TheStatesOfTheContextsLife)
{
    D3D12CommandContext context(m_Device);
    EXPECT_EQ(D3D12CommandContext::kIdle, context.GetState());
    // A reset before execution changes nothing; the context is still open for recording.
    context.Reset();
    EXPECT_EQ(D3D12CommandContext::kIdle, context.GetState());
    context.GetCommandList();
    EXPECT_EQ(D3D12CommandContext::kRecording, context.GetState());
    context.Reset();
    EXPECT_EQ(D3D12CommandContext::kRecording, context.GetState());

    ASSERT_TRUE(context.Execute(m_Queue, m_States));
    EXPECT_EQ(D3D12CommandContext::kClosed, context.GetState());
    EXPECT_FALSE(context.Execute(m_Queue, m_States));
    Finish();
    context.Reset();
    EXPECT_EQ(D3D12CommandContext::kIdle, context.GetState());
    // An empty context still executes.
    EXPECT_TRUE(context.Execute(m_Queue, m_States));
    Finish();
}

TEST_F(D3D12CommandContextTest, ABarrierBetweenEqualStatesRecordsNothing)
{
    ID3D12Resource* target = CreateRenderTarget(4, 4, D3D12_RESOURCE_STATE_RENDER_TARGET);
    D3D12CommandContext context(m_Device);
    EXPECT_FALSE(context.Barrier(target, D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_RENDER_TARGET, 0));
    EXPECT_EQ(D3D12CommandContext::kIdle, context.GetState());
    EXPECT_TRUE(context.Barrier(target, D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_COPY_SOURCE, 0));
    EXPECT_EQ(D3D12CommandContext::kRecording, context.GetState());
    // Subresource barriers are the caller's to undo; the maps do not follow them.
    EXPECT_TRUE(context.Barrier(target, D3D12_RESOURCE_STATE_COPY_SOURCE, D3D12_RESOURCE_STATE_RENDER_TARGET, 0));
    EXPECT_EQ(0u, context.GetTracker().GetResourceCount());
    ASSERT_TRUE(context.Execute(m_Queue, m_States));
    Finish();
}
}
