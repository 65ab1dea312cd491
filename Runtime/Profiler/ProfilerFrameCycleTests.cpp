/*
 * Checks how the frame cycle treats garbage collections that fall inside and outside sampled time.
 * Each test begins a game frame, simulates a collection with Collect, opens a sample and then
 * looks at the recorder's samples. The checks come before profiler_end_frame, because ending the
 * frame empties the recorder.
 */
#include "Runtime/Profiler/ProfilerFrames.h"

#include "Runtime/Profiler/TestFixtures/ProfilerFixture.h"

#include <gtest/gtest.h>

namespace
{
const ProfilerInformation kWork("Test.Work", kProfilerScripts);
const int kGCStart = 1;
const int kGCEnd = 4;

class ProfilerFrameCycleTest : public ProfilerFixture
{
protected:
    void SetUp() override
    {
        // The fixture is set up first, since GetProfilerFrameCycle returns null without a
        // profiler.
        ProfilerFixture::SetUp();
        m_Cycle = GetProfilerFrameCycle();
        ASSERT_NE(nullptr, m_Cycle);
        // BeginFrame reads the requested mode, so it is set before a test begins its frame.
        m_Cycle->SetRequestedMode(kProfilerEnabled | kProfilerGame);
    }
    void TearDown() override
    {
        profiler_cleanup_frames();
        ProfilerFixture::TearDown();
    }
    // A garbage collection of the main thread lasting nanoseconds.
    void Collect(uint64_t nanoseconds)
    {
        m_Recorder->GCEvent(kGCStart);
        Advance(nanoseconds);
        m_Recorder->GCEvent(kGCEnd);
    }
    // Markers are matched by address, not by name.
    int CountSamplesOf(const ProfilerInformation& marker) const
    {
        int count = 0;
        for (int i = 0; i < m_Recorder->GetUsedSampleCount(); i++)
            count += Sample(i).information == &marker ? 1 : 0;
        return count;
    }

    ProfilerFrameCycle* m_Cycle = nullptr;
};

TEST_F(ProfilerFrameCycleTest, ResumingForgetsACollectionThatRanWhileSamplingWasPaused)
{
    ASSERT_TRUE(profiler_begin_frame(kProfilerGame));
    m_Cycle->PauseSampling(kProfilerGame);
    Collect(2000000);
    // The game mask is active, so this resume clears the pending 2 ms and profiler_begin below
    // adds only Test.Work.
    m_Cycle->ResumeSampling(kProfilerGame);
    profiler_begin(&kWork);
    Advance(1000);
    profiler_end();
    EXPECT_EQ(0, CountSamplesOf(gProfilerGCCollect));
    EXPECT_EQ(1, CountSamplesOf(kWork));
    profiler_end_frame(kProfilerGame);
}

TEST_F(ProfilerFrameCycleTest, ACollectionWhileSamplingBecomesAGCSample)
{
    ASSERT_TRUE(profiler_begin_frame(kProfilerGame));
    Collect(2000000);
    profiler_begin(&kWork);
    Advance(1000);
    profiler_end();
    ASSERT_EQ(1, CountSamplesOf(gProfilerGCCollect));
    // Sample 0 is the root, so the collection sits at 1, ahead of Test.Work; 2000000 ns are 2000
    // us.
    EXPECT_EQ(&gProfilerGCCollect, Sample(1).information);
    EXPECT_EQ(2000u, Sample(1).elapsedTimeUS);
    profiler_end_frame(kProfilerGame);
}

TEST_F(ProfilerFrameCycleTest, ResumingWithAnotherMaskKeepsThePendingCollection)
{
    ASSERT_TRUE(profiler_begin_frame(kProfilerGame));
    Collect(3000000);
    // The editor mask is not active: nothing changes, and the next sample carries the collection.
    m_Cycle->ResumeSampling(kProfilerEditor);
    profiler_begin(&kWork);
    profiler_end();
    EXPECT_EQ(1, CountSamplesOf(gProfilerGCCollect));
    profiler_end_frame(kProfilerGame);
}
}
