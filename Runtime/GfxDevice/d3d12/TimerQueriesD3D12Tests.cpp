#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/d3d12/TimerQueriesD3D12.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12GfxDeviceTest.h"

#include <chrono>
#include <vector>

namespace
{
const float kTimerClearColor[4] = {0.25f, 0.5f, 0.75f, 1.0f};

int64_t NowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class D3D12TimerQueryTest : public D3D12GfxDeviceTest
{
protected:
    void TearDown() override
    {
        for (GfxTimerQuery* query : m_Queries)
        {
            if (m_Device != nullptr)
                m_Device->DeleteTimerQuery(query);
        }
        D3D12GfxDeviceTest::TearDown();
    }

    GfxTimerQuery* MakeQuery()
    {
        GfxTimerQuery* query = m_Device->CreateTimerQuery();
        if (query != nullptr)
            m_Queries.push_back(query);
        return query;
    }

    // GPU work that takes time: a clear of the whole back buffer.
    void ClearBackBuffer()
    {
        GfxRenderTargetSetup setup;
        setup.color[0] = m_Device->GetBackBufferColorSurface();
        setup.depth = m_Device->GetBackBufferDepthSurface();
        m_Device->SetRenderTargets(setup);
        m_Device->SetViewport(RectInt(0, 0, 256, 256));
        m_Device->Clear(kGfxClearAll, kTimerClearColor, 1.0f, 0);
    }

    const D3D12TimerQueries& Timers() const { return m_Device->GetTimerQueries(); }
    D3D12Fence& Fence() { return m_Device->GetSubmission().GetFrameFence(); }

    std::vector<GfxTimerQuery*> m_Queries;
};

TEST_F(D3D12TimerQueryTest, TheCapabilitiesClaimTimerQueriesAndTheDeviceMakesThem)
{
    EXPECT_TRUE(GetGraphicsCaps().hasTimerQuery);
    EXPECT_TRUE(m_Device->HasTimerQueries());
    EXPECT_NE(nullptr, MakeQuery());
    EXPECT_FALSE(CanD3D12MeasureTimestamps(nullptr, GetD3D12CommandQueue()));
    EXPECT_FALSE(CanD3D12MeasureTimestamps(GetD3D12Device(), nullptr));
}

TEST_F(D3D12TimerQueryTest, WithoutTheClaimNoQueryIsMadeAndNoHeapEither)
{
    GetGraphicsCaps().hasTimerQuery = false;
    EXPECT_EQ(nullptr, m_Device->CreateTimerQuery());
    m_Device->BeginTimerQueries();
    m_Device->EndTimerQueries();
    EXPECT_EQ(0u, Timers().GetHeapCount());
}

// 1,025 timestamps: the first 1,024 fill one heap, the last opens a second. Read after the frame,
// the first reports 0 (nothing was read before it on this device), every other one the time
// since the one before it, so that together they span the first timestamp to the last, which
// the GPU wrote between the start of the test and the end of the read.
TEST_F(D3D12TimerQueryTest, TheThousandAndTwentyFifthMeasureOpensASecondHeapAndTheTimesChainAcrossIt)
{
    ASSERT_TRUE(MakeSwapChain(256, 256));
    const int kCount = D3D12TimerQueries::kQueriesPerHeap + 1;
    std::vector<GfxTimerQuery*> queries;
    for (int i = 0; i < kCount; ++i)
        queries.push_back(MakeQuery());
    ASSERT_NE(nullptr, queries.back());

    const int64_t start = NowNanoseconds();
    m_Device->BeginTimerQueries();
    EXPECT_EQ(1u, Timers().GetHeapCount());
    for (int i = 0; i < kCount - 1; ++i)
        queries[i]->Issue();
    EXPECT_EQ(1u, Timers().GetHeapCount());
    // The clear makes the time of the first timestamp of the second heap more than nothing.
    ClearBackBuffer();
    queries.back()->Issue();
    EXPECT_EQ(2u, Timers().GetHeapCount());
    m_Device->EndTimerQueries();

    std::vector<int64_t> elapsed;
    for (GfxTimerQuery* query : queries)
        elapsed.push_back(query->GetElapsed(true));
    const int64_t span = NowNanoseconds() - start;
    EXPECT_FALSE(Fence().IsDeviceRemoved());

    EXPECT_EQ(0, elapsed[0]);
    int64_t total = 0;
    for (int i = 1; i < kCount; ++i)
    {
        ASSERT_GE(elapsed[i], 0) << i;
        total += elapsed[i];
    }
    EXPECT_GT(elapsed.back(), 0);
    EXPECT_LE(total, span);
    // Both heaps were read and are free again.
    EXPECT_EQ(2u, Timers().GetFreeHeapCount());
}

// A query read before the end of its frame of timing has no resolved timestamp: it is not ready,
// even when the reader would wait, and the read neither waits nor signals.
TEST_F(D3D12TimerQueryTest, AQueryReadBeforeItsHeapIsStampedIsNotReady)
{
    GfxTimerQuery* first = MakeQuery();
    GfxTimerQuery* second = MakeQuery();
    ASSERT_NE(nullptr, second);
    m_Device->BeginTimerQueries();
    first->Issue();
    second->Issue();
    const uint64_t signalled = Fence().GetValue();
    EXPECT_EQ(kTimerQueryNotReady, first->GetElapsed(true));
    EXPECT_EQ(kTimerQueryNotReady, second->GetElapsed(false));
    EXPECT_EQ(signalled, Fence().GetValue());

    m_Device->EndTimerQueries();
    // Stamped with the next signal's value, which nothing has signalled yet.
    EXPECT_EQ(kTimerQueryNotReady, second->GetElapsed(false));
    EXPECT_EQ(signalled, Fence().GetValue());
    // Waiting submits and signals that value, then reads both.
    EXPECT_GE(second->GetElapsed(true), 0);
    EXPECT_EQ(signalled + 1, Fence().GetValue());
    EXPECT_EQ(signalled + 1, Fence().GetCompletedValue());
    EXPECT_FALSE(Fence().IsDeviceRemoved());
    EXPECT_EQ(0, first->GetElapsed(false));
}

// The third present waits for the first frame: a heap stamped in it is read without waiting.
TEST_F(D3D12TimerQueryTest, AHeapIsReadWithoutWaitingOnceTheFramesThatFollowHavePassedIt)
{
    ASSERT_TRUE(MakeSwapChain(256, 256));
    GfxTimerQuery* before = MakeQuery();
    GfxTimerQuery* after = MakeQuery();
    ASSERT_NE(nullptr, after);
    m_Device->BeginTimerQueries();
    before->Issue();
    ClearBackBuffer();
    after->Issue();
    m_Device->EndTimerQueries();
    const uint64_t stamp = Fence().GetValue() + 1;
    for (int frame = 0; frame < 3; ++frame)
    {
        ClearBackBuffer();
        m_Device->PresentFrame();
    }
    ASSERT_GE(Fence().GetCompletedValue(), stamp);
    const uint64_t signalled = Fence().GetValue();
    EXPECT_EQ(0, before->GetElapsed(false));
    EXPECT_GT(after->GetElapsed(false), 0);
    EXPECT_EQ(signalled, Fence().GetValue());
}

// Once read, a query keeps its time: its heap is free and measures other queries, while a second
// read of the first query returns the stored value.
TEST_F(D3D12TimerQueryTest, ASecondReadReturnsTheStoredTimeWithoutTheHeap)
{
    ASSERT_TRUE(MakeSwapChain(256, 256));
    GfxTimerQuery* first = MakeQuery();
    GfxTimerQuery* second = MakeQuery();
    GfxTimerQuery* third = MakeQuery();
    ASSERT_NE(nullptr, third);
    m_Device->BeginTimerQueries();
    first->Issue();
    ClearBackBuffer();
    second->Issue();
    m_Device->EndTimerQueries();
    const int64_t time = second->GetElapsed(true);
    EXPECT_GT(time, 0);
    EXPECT_EQ(1u, Timers().GetFreeHeapCount());

    m_Device->BeginTimerQueries();
    EXPECT_EQ(0u, Timers().GetFreeHeapCount());
    EXPECT_EQ(1u, Timers().GetHeapCount());
    for (int i = 0; i < 4; ++i)
        ClearBackBuffer();
    third->Issue();
    m_Device->EndTimerQueries();
    // The third is measured from the second, across the frames.
    EXPECT_GT(third->GetElapsed(true), 0);
    EXPECT_EQ(time, second->GetElapsed(true));
    EXPECT_EQ(1u, Timers().GetHeapCount());
}

// A query measured again leaves its earlier heap; a heap none of whose queries is left is taken
// again once the GPU has passed it, instead of a new one.
TEST_F(D3D12TimerQueryTest, AHeapWhoseQueriesAllLeftIsTakenAgainOnceTheGpuPassedIt)
{
    GfxTimerQuery* kept = MakeQuery();
    GfxTimerQuery* dropped = m_Device->CreateTimerQuery();
    ASSERT_NE(nullptr, dropped);
    m_Device->BeginTimerQueries();
    kept->Issue();
    dropped->Issue();
    m_Device->EndTimerQueries();
    m_Device->DeleteTimerQuery(dropped);

    // The kept query is measured again in a second heap: the first has no query left.
    m_Device->BeginTimerQueries();
    EXPECT_EQ(2u, Timers().GetHeapCount());
    kept->Issue();
    m_Device->EndTimerQueries();
    m_Device->FinishRendering();

    m_Device->BeginTimerQueries();
    EXPECT_EQ(2u, Timers().GetHeapCount());
    m_Device->EndTimerQueries();
    EXPECT_EQ(0, kept->GetElapsed(true));
}

TEST_F(D3D12TimerQueryTest, AQueryMeasuredOutsideAFrameOfTimingHasNoTime)
{
    GfxTimerQuery* query = MakeQuery();
    ASSERT_NE(nullptr, query);
    query->Issue();
    EXPECT_EQ(kTimerQueryDisjoint, query->GetElapsed(true));
    EXPECT_EQ(0u, Timers().GetHeapCount());
    EXPECT_FALSE(m_Device->GetSubmission().GetCurrentContext()->HasWork());

    // A second start keeps the heap of the first.
    m_Device->BeginTimerQueries();
    m_Device->BeginTimerQueries();
    EXPECT_EQ(1u, Timers().GetHeapCount());
    query->Issue();
    m_Device->EndTimerQueries();
    EXPECT_EQ(0, query->GetElapsed(true));
    EXPECT_FALSE(Timers().IsTiming());
}

// The profiler's pool may hold queries past the device: they report no time and are deleted
// without it.
TEST_F(D3D12TimerQueryTest, AQueryThatOutlivesTheDeviceHasNoTime)
{
    GfxTimerQuery* pending = m_Device->CreateTimerQuery();
    GfxTimerQuery* unused = m_Device->CreateTimerQuery();
    ASSERT_NE(nullptr, unused);
    m_Device->BeginTimerQueries();
    pending->Issue();
    m_Device->EndTimerQueries();
    m_Device.reset();
    EXPECT_EQ(kTimerQueryDisjoint, pending->GetElapsed(true));
    pending->Issue();
    EXPECT_EQ(kTimerQueryDisjoint, pending->GetElapsed(false));
    EXPECT_EQ(kTimerQueryDisjoint, unused->GetElapsed(true));
    TOLVA_DELETE(static_cast<D3D12TimerQuery*>(pending), kMemGfxDevice);
    TOLVA_DELETE(static_cast<D3D12TimerQuery*>(unused), kMemGfxDevice);
}
}
