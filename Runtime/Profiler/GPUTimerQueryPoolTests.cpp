#include "Runtime/Profiler/TestFixtures/ProfilerFixture.h"

#include "Runtime/Profiler/GPUTimerQueryPool.h"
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
