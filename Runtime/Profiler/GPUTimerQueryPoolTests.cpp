#include "Runtime/Profiler/TestFixtures/ProfilerFixture.h"

#include "Runtime/Profiler/GPUTimerQueryPool.h"
#include "Runtime/Profiler/ProfilerFrames.h"
#include "Runtime/Profiler/ProfilerGPUDevice.h"

#include <vector>

namespace
{
class FakeTimerQuery : public GfxTimerQuery
{
public:
    void Issue() override { issued++; }
    int64_t GetElapsed(bool) override { return kTimerQueryNotReady; }
    int issued = 0;
};

class FakeDevice : public ProfilerGPUDevice
{
public:
    bool HasTimerQueries() const override { return true; }
    GfxTimerQuery* CreateTimerQuery() override
    {
        live.push_back(new FakeTimerQuery());
        return live.back();
    }
    void DeleteTimerQuery(GfxTimerQuery* query) override
    {
        freed++;
        delete query;
    }
    void BeginTimerQueries() override {}
    void EndTimerQueries() override {}
    void ProfileControl(GfxProfilerCommand, int) override {}

    std::vector<FakeTimerQuery*> live;
    int freed = 0;
};
}

class GPUTimePointTest : public ProfilerFixture
{
protected:
    void SetUp() override
    {
        SetProfilerGPUDevice(&m_Device);
        ProfilerFixture::SetUp();
    }
    void TearDown() override
    {
        ProfilerFixture::TearDown();
        SetProfilerGPUDevice(nullptr);
    }
    FakeDevice m_Device;
};

TEST_F(GPUTimePointTest, TimePointsNeedGPUProfilingInTheFrame)
{
    const ProfilerInformation marker("Camera.Render", kProfilerRender);
    BeginFrame();
    gpu_time_sample();
    EXPECT_TRUE(m_Recorder->GetGPUSamples().empty());
    EXPECT_TRUE(m_Device.live.empty());

    BeginFrame(kProfilerGame | kProfilerGPU);
    profiler_set_gpu_section(3);
    profiler_begin(&marker);
    gpu_time_sample();
    profiler_end();
    gpu_time_sample();
    ASSERT_EQ(2u, m_Recorder->GetGPUSamples().size());
    const ProfilerGPUSample& first = m_Recorder->GetGPUSamples()[0];
    EXPECT_EQ(1, first.sampleIndex);
    EXPECT_EQ(-1, first.elapsedTimeUS);
    EXPECT_EQ(3, first.gpuSection);
    EXPECT_EQ(0, m_Recorder->GetGPUSamples()[1].sampleIndex);
    ASSERT_EQ(2u, m_Device.live.size());
    EXPECT_EQ(1, m_Device.live[0]->issued);
}

TEST_F(GPUTimePointTest, QueriesReturnToThePoolAndAreReused)
{
    BeginFrame(kProfilerGame | kProfilerGPU);
    gpu_time_sample();
    gpu_time_sample();
    profiler_end_thread_frame(2);
    EXPECT_EQ(2, GetPooledGPUTimerQueryCount());
    EXPECT_TRUE(m_Recorder->GetGPUSamples().empty());

    BeginFrame(kProfilerGame | kProfilerGPU);
    gpu_time_sample();
    EXPECT_EQ(2u, m_Device.live.size());
    EXPECT_EQ(1, GetPooledGPUTimerQueryCount());
    profiler_end_thread_frame(3);

    profiler_cleanup();
    EXPECT_EQ(2, m_Device.freed);
    EXPECT_EQ(0, GetPooledGPUTimerQueryCount());
}

TEST_F(GPUTimePointTest, CleanupFreesTheQueriesOfAnOpenFrame)
{
    BeginFrame(kProfilerGame | kProfilerGPU);
    gpu_time_sample();
    profiler_cleanup();
    EXPECT_EQ(1, m_Device.freed);
    EXPECT_EQ(0, GetPooledGPUTimerQueryCount());
}

namespace
{
// A query whose result is scripted; it records whether each read asked to wait.
class ScriptedTimerQuery : public GfxTimerQuery
{
public:
    explicit ScriptedTimerQuery(int64_t result) : result(result) {}
    void Issue() override {}
    int64_t GetElapsed(bool wait) override
    {
        waits.push_back(wait);
        return result;
    }
    int64_t result;
    std::vector<bool> waits;
};

// Its queries answer with newQueryResult.
class ScriptedDevice : public FakeDevice
{
public:
    GfxTimerQuery* CreateTimerQuery() override
    {
        made++;
        return new ScriptedTimerQuery(newQueryResult);
    }
    bool HasTimerQueries() const override { return hasQueries; }
    bool ReadsTimerQueriesWithoutWaiting() const override { return headsetAsks; }
    bool hasQueries = true;
    bool headsetAsks = false;
    int64_t newQueryResult = 0;
    int made = 0;
};

class GPUTimeReadTest : public testing::Test
{
protected:
    void SetUp() override { SetProfilerGPUDevice(&m_Device); }
    void TearDown() override
    {
        ForgetPooledQueries();
        SetProfilerGPUDevice(nullptr);
    }
    // The tests' queries live on the stack: the pool lets go of them without destroying them.
    void ForgetPooledQueries()
    {
        SetProfilerGPUDevice(nullptr);
        DestroyGPUTimerQueries();
        SetProfilerGPUDevice(&m_Device);
    }
    ProfilerGPUSample Point(ScriptedTimerQuery& query) { return ProfilerGPUSample{0, &query, -1, 0}; }

    ScriptedDevice m_Device;
};
}

// Nanoseconds give microseconds rounded down; "not ready" and "invalid" give -1. A read that
// does not wait keeps only the queries whose result has not arrived; a waiting read frees all.
TEST_F(GPUTimeReadTest, ResultsBecomeMicrosecondsAndFreeTheirQueries)
{
    struct Case
    {
        int64_t result;
        int32_t expectedUS;
        bool keptWithoutWaiting;
    };
    const Case cases[] = {
        {5000, 5, false}, {1999, 1, false}, {0, 0, false}, {kTimerQueryNotReady, -1, true}, {kTimerQueryDisjoint, -1, false},
    };
    for (const Case& c : cases)
    {
        for (bool wait : {false, true})
        {
            ScriptedTimerQuery query(c.result);
            ProfilerGPUSample point = Point(query);
            EXPECT_TRUE(ResolveGPUTimePoints(&point, 1, wait));
            EXPECT_EQ(c.expectedUS, point.elapsedTimeUS) << c.result;
            const bool kept = !wait && c.keptWithoutWaiting;
            EXPECT_EQ(kept ? &query : nullptr, point.timerQuery) << c.result << " wait " << wait;
            EXPECT_EQ(kept ? 0 : 1, GetPooledGPUTimerQueryCount()) << c.result << " wait " << wait;
            ASSERT_EQ(1u, query.waits.size());
            EXPECT_EQ(wait, query.waits[0]);
            ForgetPooledQueries();
        }
    }
}

TEST_F(GPUTimeReadTest, AKeptQueryIsReadAgainUntilItsResultArrives)
{
    ScriptedTimerQuery query(kTimerQueryNotReady);
    ProfilerGPUSample point = Point(query);
    ResolveGPUTimePoints(&point, 1, false);
    ASSERT_EQ(&query, point.timerQuery);
    query.result = 42000;
    ResolveGPUTimePoints(&point, 1, false);
    EXPECT_EQ(42, point.elapsedTimeUS);
    EXPECT_EQ(nullptr, point.timerQuery);
    ResolveGPUTimePoints(&point, 1, true);
    EXPECT_EQ(2u, query.waits.size());
    EXPECT_EQ(42, point.elapsedTimeUS);
}

TEST_F(GPUTimeReadTest, AHeadsetThatAsksIsNeverWaitedOnYetTheQueriesAreFreed)
{
    m_Device.headsetAsks = true;
    ScriptedTimerQuery query(kTimerQueryNotReady);
    ProfilerGPUSample point = Point(query);
    EXPECT_TRUE(ResolveGPUTimePoints(&point, 1, true));
    EXPECT_EQ(std::vector<bool>{false}, query.waits);
    EXPECT_EQ(-1, point.elapsedTimeUS);
    EXPECT_EQ(nullptr, point.timerQuery);
}

TEST_F(GPUTimeReadTest, WithoutTimerQueriesNothingIsRead)
{
    m_Device.hasQueries = false;
    ScriptedTimerQuery query(3000);
    ProfilerGPUSample point = Point(query);
    EXPECT_FALSE(ResolveGPUTimePoints(&point, 1, true));
    EXPECT_TRUE(query.waits.empty());
    EXPECT_EQ(&query, point.timerQuery);
    EXPECT_EQ(0, GetGPUTimePointsTotal(&point, 1));
    point.timerQuery = nullptr;
}

// The first point only starts the count: 7 + 0 (not ready) + 2 microseconds.
TEST_F(GPUTimeReadTest, TheTotalLeavesOutTheFirstPointAndPointsWithoutTime)
{
    ScriptedTimerQuery first(90000), second(7500), third(kTimerQueryNotReady), fourth(2000);
    ProfilerGPUSample points[] = {Point(first), Point(second), Point(third), Point(fourth)};
    EXPECT_EQ(9, GetGPUTimePointsTotal(points, 4));
    EXPECT_EQ(0, points[0].elapsedTimeUS);
    EXPECT_EQ(-1, points[2].elapsedTimeUS);
    EXPECT_EQ(4, GetPooledGPUTimerQueryCount());
}

class GPUTimeFrameCycleTest : public ProfilerFixture
{
protected:
    void SetUp() override
    {
        SetProfilerGPUDevice(&m_Device);
        ProfilerFixture::SetUp();
        GetProfilerFrameCycle()->SetRequestedMode(kProfilerEnabled | kProfilerGame | kProfilerGPU);
    }
    void TearDown() override
    {
        profiler_cleanup_frames();
        ProfilerFixture::TearDown();
        SetProfilerGPUDevice(nullptr);
    }
    // A frame with one sample taking a time point and the point its end takes.
    void Frame()
    {
        static const ProfilerInformation marker("Camera.Render", kProfilerRender);
        ASSERT_TRUE(profiler_begin_frame(kProfilerGame));
        profiler_begin(&marker);
        gpu_time_sample();
        Advance(1000);
        profiler_end();
        profiler_end_frame(kProfilerGame);
    }
    ScriptedDevice m_Device;
};

// A frame is finalised two frames after it was collected; the results that have arrived a frame
// after its collection already free its two queries, the others wait for the finalising.
TEST_F(GPUTimeFrameCycleTest, ArrivedResultsFreeTheirQueriesAFrameAfterTheCollection)
{
    m_Device.newQueryResult = 1000;
    Frame();
    EXPECT_EQ(0, GetPooledGPUTimerQueryCount());
    Frame();
    EXPECT_EQ(2, GetPooledGPUTimerQueryCount());
    EXPECT_EQ(4, m_Device.made);
}

TEST_F(GPUTimeFrameCycleTest, QueriesWithoutResultsStayWithTheirFrameUntilItIsFinalised)
{
    m_Device.newQueryResult = kTimerQueryNotReady;
    Frame();
    Frame();
    EXPECT_EQ(0, GetPooledGPUTimerQueryCount());
    Frame();
    EXPECT_EQ(2, GetPooledGPUTimerQueryCount());
}
