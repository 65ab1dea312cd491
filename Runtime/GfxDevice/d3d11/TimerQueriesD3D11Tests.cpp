#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d11/D3D11SwapChain.h"
#include "Runtime/GfxDevice/d3d11/TestFixtures/D3D11DeviceTest.h"

#include <gtest/gtest.h>

namespace
{
// The runtime's GPU clock runs at 1 MHz (1,000 ns a tick) and moves 5 ticks at each timestamp:
// every query resolved after another measures 5,000 ns.
const int64_t kStepNs = 5000;

class D3D11TimerQueriesTest : public D3D11DeviceTest
{
protected:
    void SetUp() override
    {
        D3D11DeviceTest::SetUp();
        ASSERT_NE(nullptr, MakeDevice());
        ASSERT_TRUE(GetGraphicsCaps().hasTimerQuery);
        SetSoftwareGpuClock(GetD3D11Device(), 1000000, 5);
        m_Query = m_Device->CreateTimerQuery();
        ASSERT_NE(nullptr, m_Query);
    }
    void TearDown() override
    {
        if (m_Device != nullptr)
            m_Device->DeleteTimerQuery(m_Query);
        D3D11DeviceTest::TearDown();
    }
    // One frame in which the query is issued once.
    void Frame()
    {
        m_Device->BeginTimerQueries();
        m_Query->Issue();
        m_Device->EndTimerQueries();
    }

    GfxTimerQuery* m_Query = nullptr;
};

TEST_F(D3D11TimerQueriesTest, FirstQueryMeasuresNothingAndLaterOnesTheTicksBetween)
{
    // Issued outside a frame: pending until a frame end hands it on; the first timestamp read
    // has nothing before it.
    m_Query->Issue();
    EXPECT_EQ(kTimerQueryNotReady, m_Query->GetElapsed(true));
    m_Device->BeginTimerQueries();
    m_Device->EndTimerQueries();
    EXPECT_EQ(0, m_Query->GetElapsed(true));

    // Each frame: the frame's own query, then this one, 5 ticks apart.
    for (int frame = 0; frame < 4; ++frame)
    {
        Frame();
        EXPECT_EQ(kStepNs, m_Query->GetElapsed(true)) << frame;
    }
}

TEST_F(D3D11TimerQueriesTest, ResultNotArrivedIsNotReadyWithoutWaiting)
{
    SetSoftwareQueryPollsUntilReady(GetD3D11Device(), 3);
    Frame();
    EXPECT_EQ(kTimerQueryNotReady, m_Query->GetElapsed(false));
    EXPECT_EQ(kTimerQueryNotReady, m_Query->GetElapsed(false));
    // Waiting reads through the frame's query (the first ever: 0) to this one.
    EXPECT_EQ(kStepNs, m_Query->GetElapsed(true));
}

TEST_F(D3D11TimerQueriesTest, FailedReadGivesZeroAndRestartsTheChain)
{
    Frame();
    EXPECT_EQ(kStepNs, m_Query->GetElapsed(true));
    SetSoftwareQueryResultsFail(GetD3D11Device(), true);
    Frame();
    EXPECT_EQ(0, m_Query->GetElapsed(true));
    SetSoftwareQueryResultsFail(GetD3D11Device(), false);
    // The frame's query starts a new chain (nothing before it), this one measures from it.
    Frame();
    EXPECT_EQ(kStepNs, m_Query->GetElapsed(true));
}

TEST_F(D3D11TimerQueriesTest, QueriesSurviveANewVideoModeAndMeasureAgain)
{
    int antiAliasing = 1;
    int window = 0;
    Frame();
    ASSERT_TRUE(SetD3D11VideoMode(*m_Device, reinterpret_cast<HWND>(&window), 64, 64, 64, 64, 60, false, false, 0, antiAliasing));
    EXPECT_EQ(0, m_Query->GetElapsed(false)) << "a released query is reset, not left pending";
    Frame();
    Frame();
    EXPECT_EQ(kStepNs, m_Query->GetElapsed(true));
}
}
