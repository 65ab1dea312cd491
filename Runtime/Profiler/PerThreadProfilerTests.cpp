/*
 * Drives the profiler's entry points and the calling thread's recorder, then checks the samples,
 * log lines and thread numbers that result. Most tests open a frame with the fixture's BeginFrame,
 * begin and end samples, and read the recorder back through m_Recorder and Sample(index). Index 0
 * is the frame's root, so the first sample a test begins lands at index 1. Times can be compared
 * exactly because the tests move the clock themselves with Advance. Tests that need a second
 * thread hold it at a stage guarded by a mutex and a condition variable, so that its recorder
 * stays registered while the main thread looks.
 */
#include "Runtime/Profiler/TestFixtures/ProfilerFixture.h"

#include "Runtime/Allocator/SystemAllocation.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace
{
const ProfilerInformation kOuter("Test.Outer", kProfilerRender);
const ProfilerInformation kInner("Test.Inner", kProfilerPhysics);
// The third argument marks the marker as a warning: its samples are listed in GetWarnings, which
// the other two markers do not cause.
const ProfilerInformation kExpensive("Static Collider.Move (Expensive delayed cost)", kProfilerPhysics, true);

// CountLog looks for these texts, so they have to match what the recorder logs.
const char* const kOutOfSamples = "The profiler has run out of samples for this frame";
const char* const kNonMatching = "Non matching Profiler.EndSample (BeginSample and EndSample count must match)";
const char* const kTooMany = "Too many Profiler.BeginSample (BeginSample and EndSample count must match)";
}

typedef ProfilerFixture PerThreadProfilerTest;

TEST_F(PerThreadProfilerTest, NestedSamplesFormATreeWithTimes)
{
    // The frame starts at 1000 us and Advance counts nanoseconds. kOuter runs for 5000 + 3000 +
    // 1000 ns = 9 us, its child included; kInner starts at 1000 + 5 = 1005 us and lasts 3 us.
    BeginFrame();
    profiler_begin(&kOuter);
    Advance(5000);
    profiler_begin_instance_id(&kInner, 42);
    Advance(3000);
    profiler_end();
    Advance(1000);
    profiler_end();

    ASSERT_EQ(3, m_Recorder->GetUsedSampleCount());
    EXPECT_EQ(nullptr, Sample(0).information);
    EXPECT_EQ(1u, Sample(0).childCount);
    EXPECT_EQ(&kOuter, Sample(1).information);
    EXPECT_EQ(1u, Sample(1).childCount);
    EXPECT_EQ(1000u, Sample(1).startTimeUS);
    EXPECT_EQ(9u, Sample(1).elapsedTimeUS);
    EXPECT_EQ(&kInner, Sample(2).information);
    EXPECT_EQ(0u, Sample(2).childCount);
    EXPECT_EQ(1005u, Sample(2).startTimeUS);
    EXPECT_EQ(3u, Sample(2).elapsedTimeUS);
    // kOuter was begun with instance ID 0, which stores no entry, so the list holds just kInner's,
    // tied to its sample by index 2.
    ASSERT_EQ(1u, m_Recorder->GetInstanceIDs().size());
    EXPECT_EQ(2, m_Recorder->GetInstanceIDs()[0].sampleIndex);
    EXPECT_EQ(42, m_Recorder->GetInstanceIDs()[0].value);
    EXPECT_TRUE(m_Recorder->HasValidFrame());
}

TEST_F(PerThreadProfilerTest, SiblingsAndWarningsAreListed)
{
    BeginFrame();
    profiler_begin(&kOuter);
    profiler_end();
    profiler_begin(&kExpensive);
    profiler_end();
    // Both samples were closed before the next began, so they hang off the root side by side
    // instead of nesting.
    EXPECT_EQ(2u, Sample(0).childCount);
    ASSERT_EQ(1u, m_Recorder->GetWarnings().size());
    // The warning is a sample index: root 0, kOuter 1, kExpensive 2.
    EXPECT_EQ(2, m_Recorder->GetWarnings()[0]);
}

TEST_F(PerThreadProfilerTest, UnmatchedEndIsRefusedAndLoggedOncePerFrame)
{
    BeginFrame();
    profiler_end();
    profiler_end();
    EXPECT_TRUE(m_Recorder->IsMismatchReported());
    // The root still counts as open after two surplus ends: an unmatched end must not close it, or
    // later samples would have no parent.
    EXPECT_EQ(1, m_Recorder->GetOpenSampleCount());
    EXPECT_EQ(1, CountLog(kNonMatching));

    // Ending this frame and starting another clears the reported flag, so the next surplus end
    // logs again and the total rises from 1 to 2.
    profiler_end_thread_frame(0);
    BeginFrame();
    EXPECT_FALSE(m_Recorder->IsMismatchReported());
    profiler_end();
    EXPECT_EQ(2, CountLog(kNonMatching));
}

TEST_F(PerThreadProfilerTest, OpenSampleAtFrameEndIsReportedAndDropsTheFrame)
{
    BeginFrame();
    profiler_begin(&kOuter);
    profiler_begin(&kInner);
    // This closes kInner; kOuter is left open on purpose for CheckFrame to find.
    profiler_end();
    m_Recorder->CheckFrame();
    EXPECT_EQ(1, CountLog(kTooMany));
    EXPECT_FALSE(m_Recorder->HasValidFrame());
    EXPECT_TRUE(m_Recorder->GetWarnings().empty());
}

TEST_F(PerThreadProfilerTest, ExhaustedLimitReusesTheLastSlotAndLogsOnce)
{
    const int limit = 8;
    ASSERT_TRUE(GetProfilerPointer()->SetMaxSamplesPerFrame(limit));
    BeginFrame();
    // With a limit of 8, the root takes slot 0 and this loop fills slots 1 to 6 without a message.
    // Slot 7 is the last one, and reaching it is what triggers the log.
    for (int i = 1; i <= limit - 2; ++i)
    {
        EXPECT_EQ(i, m_Recorder->BeginSample(&kOuter, 0));
        profiler_end();
    }
    EXPECT_EQ(0, CountLog(kOutOfSamples));
    EXPECT_EQ(limit - 1, m_Recorder->BeginSample(&kInner, 0));
    EXPECT_EQ(1, CountLog(kOutOfSamples));
    // Samples that land in the reused slot still need their end, so that begins and ends stay
    // paired after the limit is hit.
    profiler_end();
    for (int i = 0; i < 5; ++i)
    {
        // Each further sample overwrites slot 7, so the buffer stays at 8 entries and the message
        // is not repeated within the frame.
        EXPECT_EQ(limit - 1, m_Recorder->BeginSample(&kInner, 0));
        profiler_end();
    }
    EXPECT_EQ(1, CountLog(kOutOfSamples));
    EXPECT_EQ(static_cast<size_t>(limit), m_Recorder->GetSamples().size());
    // A frame that ran out of samples is incomplete and therefore does not count as valid.
    EXPECT_FALSE(m_Recorder->HasValidFrame());
}

TEST_F(PerThreadProfilerTest, UnlimitedFrameGrowsByHalf)
{
    ASSERT_TRUE(GetProfilerPointer()->SetMaxSamplesPerFrame(1000));
    // Going unlimited keeps the stored 1000, which then serves as the buffer's starting size
    // instead of a ceiling.
    ASSERT_TRUE(GetProfilerPointer()->SetMaxSamplesPerFrame(-1));
    BeginFrame();
    // The 998 samples and the root use slots 0 to 998, leaving one of the 1000 free.
    for (int i = 1; i < 999; ++i)
    {
        m_Recorder->BeginSample(&kOuter, 0);
        profiler_end();
    }
    EXPECT_EQ(1000u, m_Recorder->GetSamples().size());
    // Index 999 would still fit, yet asking for it grows the buffer, to 1000 + 500 = 1500. Growth
    // happens when the last slot is reached, the same point at which a limited frame logs.
    EXPECT_EQ(999, m_Recorder->BeginSample(&kInner, 0));
    profiler_end();
    EXPECT_EQ(1500u, m_Recorder->GetSamples().size());
    EXPECT_EQ(&kInner, Sample(999).information);
    // The sample recorded just before the growth has to survive the move to the larger buffer.
    EXPECT_EQ(&kOuter, Sample(998).information);
    EXPECT_EQ(0, CountLog(kOutOfSamples));
}

TEST_F(PerThreadProfilerTest, DeepProfilingMultipliesTheLimit)
{
    BeginFrame(kProfilerGame | kProfilerDeepScripts);
    // The default of 524288 samples becomes 4194304 in this mode.
    EXPECT_EQ(static_cast<size_t>(Profiler::kDefaultMaxSamplesPerFrame) * 8, m_Recorder->GetSamples().size());
}

TEST_F(PerThreadProfilerTest, SampleLimitRange)
{
    struct Case { int value; bool accepted; int stored; bool unlimited; };
    // The cases share one profiler and depend on their order: a refused value leaves what the case
    // before it stored. So 8388609 and -2 both still read 8388608, -1 changes just the unlimited
    // flag, and 0 is a real limit that clears the flag again.
    const Case cases[] = {
        {100, true, 100, false}, {8388608, true, 8388608, false}, {8388609, false, 8388608, false},
        {-2, false, 8388608, false}, {-1, true, 8388608, true}, {0, true, 0, false},
    };
    Profiler* profiler = GetProfilerPointer();
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.accepted, profiler->SetMaxSamplesPerFrame(c.value)) << c.value;
        EXPECT_EQ(c.stored, profiler->GetMaxSamplesPerFrame()) << c.value;
        EXPECT_EQ(c.unlimited, profiler->IsUnlimited()) << c.value;
    }
    // One message each for 8388609 and -2.
    EXPECT_EQ(2, CountLog("Profiler.maxNumberOfSamplesPerFrame has to be within the range 0-8M"));
}

TEST_F(PerThreadProfilerTest, GarbageCollectionBecomesAChildWithTheMeasuredTime)
{
    BeginFrame();
    profiler_begin(&kOuter);
    Advance(1000);
    // Event 1 starts the measurement. The clock stands still between events 2 and 4, so the
    // collection measures 7 us.
    profiler_gc_event_hook(1);
    Advance(7000);
    profiler_gc_event_hook(2);
    profiler_gc_event_hook(4);
    // Time after the collection belongs to kOuter alone: 1 + 7 + 50 = 58 us, while the child keeps
    // its 7.
    Advance(50000);
    profiler_end();

    ASSERT_EQ(3, m_Recorder->GetUsedSampleCount());
    EXPECT_EQ(1u, Sample(1).childCount);
    EXPECT_EQ(58u, Sample(1).elapsedTimeUS);
    EXPECT_EQ(&gProfilerGCCollect, Sample(2).information);
    EXPECT_EQ(7u, Sample(2).elapsedTimeUS);
}

TEST_F(PerThreadProfilerTest, PendingCollectionIsPlacedBeforeTheNextSample)
{
    BeginFrame();
    // No marker sample is open here, so the finished collection waits and is written when the next
    // sample begins. It takes index 1, ahead of kOuter, and both become children of the root.
    profiler_gc_event_hook(1);
    Advance(2000);
    profiler_gc_event_hook(4);
    profiler_begin(&kOuter);
    profiler_end();
    EXPECT_EQ(&gProfilerGCCollect, Sample(1).information);
    EXPECT_EQ(2u, Sample(1).elapsedTimeUS);
    EXPECT_EQ(&kOuter, Sample(2).information);
    EXPECT_EQ(2u, Sample(0).childCount);
}

TEST_F(PerThreadProfilerTest, InactiveRecorderRecordsNothing)
{
    // Starting a frame directly, without switching sampling on, creates the root but leaves the
    // recorder inactive. The end is then ignored instead of being reported as a mismatch.
    profiler_begin_thread_frame(kProfilerGame);
    profiler_begin(&kOuter);
    profiler_end();
    EXPECT_EQ(1, m_Recorder->GetUsedSampleCount());
    EXPECT_EQ(0, CountLog(kNonMatching));

    BeginFrame();
    // Switching off in the middle of a frame takes effect at once: the next begin adds nothing to
    // the root.
    profiler_set_thread_active(false);
    profiler_begin(&kOuter);
    EXPECT_EQ(1, m_Recorder->GetUsedSampleCount());
}

// The sample entry points record on a thread whose own recorder samples, and nowhere else:
// not while no recorder samples anywhere, nor while only another thread's does, nor on a thread
// without a recorder.
TEST_F(PerThreadProfilerTest, ASampleIsRecordedOnlyOnAThreadThatSamples)
{
    // Three begins and three ends that balance: kOuter with two kInner children. The null object
    // yields instance ID 0, so 42 is the one ID stored.
    auto sampleThree = [] {
        profiler_begin(&kOuter);
        profiler_begin_instance_id(&kInner, 42);
        profiler_end();
        profiler_begin_object(&kInner, nullptr);
        profiler_end();
        profiler_end();
    };

    // Nothing samples: the frame's root alone, no mismatch reported for the unmatched ends.
    profiler_begin_thread_frame(kProfilerGame);
    profiler_set_thread_active(false);
    EXPECT_FALSE(PerThreadProfiler::AnyRecorderActive());
    sampleThree();
    // One end more than the begins, which would be reported if this thread were sampling.
    profiler_end();
    EXPECT_EQ(1, m_Recorder->GetUsedSampleCount());
    EXPECT_EQ(0u, m_Recorder->GetInstanceIDs().size());

    // Only a worker's recorder samples: the worker records its three, this thread nothing; a
    // thread without a recorder records nowhere.
    std::mutex mutex;
    std::condition_variable changed;
    int stage = 0;
    int workerSamples = -1;
    std::thread worker([&] {
        profiler_initialize_thread("Group", "Worker");
        // The frame opened here belongs to the worker, since the entry points act on the calling
        // thread's recorder.
        BeginFrame();
        sampleThree();
        std::unique_lock<std::mutex> lock(mutex);
        workerSamples = GetPerThreadProfiler()->GetUsedSampleCount();
        stage = 1;
        changed.notify_all();
        // Waiting releases the mutex and keeps the worker's recorder active while the main thread
        // checks. The time limit keeps a failed main thread from blocking the worker for good.
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return stage == 2; });
        lock.unlock();
        profiler_set_thread_active(false);
        profiler_cleanup_thread();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return stage == 1; }));
        EXPECT_TRUE(PerThreadProfiler::AnyRecorderActive());
        // The process-wide test now passes on this thread too, so it is the check of the thread's
        // own recorder that has to reject these samples.
        sampleThree();
        std::thread(sampleThree).join();
        EXPECT_EQ(1, m_Recorder->GetUsedSampleCount());
        stage = 2;
        changed.notify_all();
    }
    worker.join();
    // The worker's root and its three samples; the join before this makes the value final.
    EXPECT_EQ(4, workerSamples);
    EXPECT_FALSE(PerThreadProfiler::AnyRecorderActive());

    // This thread samples: its root and three samples, the one instance ID given.
    BeginFrame();
    sampleThree();
    ASSERT_EQ(4, m_Recorder->GetUsedSampleCount());
    EXPECT_EQ(&kOuter, Sample(1).information);
    EXPECT_EQ(2u, Sample(1).childCount);
    EXPECT_EQ(&kInner, Sample(2).information);
    EXPECT_EQ(&kInner, Sample(3).information);
    ASSERT_EQ(1u, m_Recorder->GetInstanceIDs().size());
    EXPECT_EQ(2, m_Recorder->GetInstanceIDs()[0].sampleIndex);
    EXPECT_EQ(42, m_Recorder->GetInstanceIDs()[0].value);
    EXPECT_EQ(0, CountLog(kNonMatching));
    EXPECT_TRUE(m_Recorder->HasValidFrame());
}

TEST_F(PerThreadProfilerTest, DynamicMarkersKeepTheirFirstGroup)
{
    const ProfilerInformation* first = profiler_get_dynamic_information("PhysX.Solve", kProfilerPhysics);
    const ProfilerInformation* second = profiler_get_dynamic_information("PhysX.Solve", kProfilerRender);
    // The name alone identifies a marker: asking again with another group returns the existing
    // marker, still in the physics group.
    EXPECT_EQ(first, second);
    EXPECT_EQ(kProfilerPhysics, second->group);
    EXPECT_STREQ("PhysX.Solve", second->name);
    // Built at run time so that its address differs from the literal's, which shows that names are
    // matched by their characters and not by pointer.
    std::string name = "Command" "Buffer.Blit";
    EXPECT_EQ(profiler_get_dynamic_information("CommandBuffer.Blit", kProfilerRender),
              profiler_get_dynamic_information(name.c_str(), kProfilerRender));

    const ProfilerInformation* elsewhere = nullptr;
    // This thread never registers a recorder, so it gets the process-wide marker although the main
    // thread already has one of that name.
    std::thread([&] { elsewhere = profiler_get_dynamic_information("PhysX.Solve", kProfilerPhysics); }).join();
    EXPECT_STREQ("<Unknown dynamic sample>", elsewhere->name);
    EXPECT_EQ(kProfilerOther, elsewhere->group);
}

TEST_F(PerThreadProfilerTest, NamedSamplesUseTheScriptGroup)
{
    BeginFrame();
    // No group is passed; the recorder files the marker under scripts by itself.
    m_Recorder->BeginNamedSample("MyScript.Work", 7);
    profiler_end();
    ASSERT_NE(nullptr, Sample(1).information);
    EXPECT_STREQ("MyScript.Work", Sample(1).information->name);
    EXPECT_EQ(kProfilerScripts, Sample(1).information->group);
    EXPECT_EQ(7, m_Recorder->GetInstanceIDs()[0].value);
}

TEST_F(PerThreadProfilerTest, SampleFromTopWalksTheOpenSamples)
{
    BeginFrame();
    profiler_begin(&kOuter);
    profiler_begin(&kInner);
    // Counting starts at the innermost open sample, 0 for kInner, and goes outwards. The root is
    // the last one found; a step past it gives null.
    EXPECT_EQ(&kInner, m_Recorder->GetSampleFromTop(0)->information);
    EXPECT_EQ(&kOuter, m_Recorder->GetSampleFromTop(1)->information);
    EXPECT_EQ(nullptr, m_Recorder->GetSampleFromTop(2)->information); // the root
    EXPECT_EQ(nullptr, m_Recorder->GetSampleFromTop(3));
    profiler_end();
    profiler_end();
}

TEST_F(PerThreadProfilerTest, ThreadsAreNumberedInRegistrationOrder)
{
    Profiler* profiler = GetProfilerPointer();
    std::mutex mutex;
    std::condition_variable changed;
    int stage = 0;
    int workerIndex = -1;
    std::thread worker([&] {
        profiler_initialize_thread("Group", "Worker");
        std::unique_lock<std::mutex> lock(mutex);
        workerIndex = GetPerThreadProfiler()->GetThreadIndex();
        stage = 1;
        changed.notify_all();
        // The worker stays registered until the main thread has seen a count of 2; leaving earlier
        // would drop it back to 1.
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return stage == 2; });
        lock.unlock();
        profiler_cleanup_thread();
        EXPECT_EQ(nullptr, GetPerThreadProfiler());
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return stage == 1; }));
        // The main thread registered first and holds index 0, so the worker gets 1.
        EXPECT_EQ(1, workerIndex);
        EXPECT_EQ(2, profiler->GetThreadCount());
        stage = 2;
        changed.notify_all();
    }
    worker.join();
    EXPECT_EQ(1, profiler->GetThreadCount());
    EXPECT_EQ(0, m_Recorder->GetThreadIndex());
    EXPECT_STREQ("Main Thread", m_Recorder->GetThreadName());
    EXPECT_EQ(m_Recorder, profiler->GetMainRecorder());
}

TEST_F(PerThreadProfilerTest, ANameThatCannotBeCopiedGetsTheUnknownMarker)
{
    // The name takes 80 MiB and the hook refuses requests above 64 MiB, so copying it fails while
    // ordinary allocations go on working. The string is built before the hook is set, because it
    // needs such a block itself.
    const std::string huge(80u << 20, 'n');
    SetSystemAllocationFailHook([](size_t size) { return size > (64u << 20); });
    const ProfilerInformation* direct = m_Recorder->GetDynamicInformation(huge.c_str(), kProfilerScripts, 0, false);
    const ProfilerInformation* viaThread = profiler_get_dynamic_information(huge.c_str(), kProfilerScripts);
    // The hook is removed before the checks, so that nothing after this line runs with failing
    // allocations.
    SetSystemAllocationFailHook(nullptr);

    ASSERT_NE(nullptr, direct);
    EXPECT_STREQ("<Unknown dynamic sample>", direct->name);
    EXPECT_EQ(kProfilerOther, direct->group);
    // Both routes return the same process-wide marker, so comparing addresses is enough.
    EXPECT_EQ(direct, viaThread);
    // Nothing was stored for the name: once memory is back it gets its own marker.
    const ProfilerInformation* stored = m_Recorder->GetDynamicInformation(huge.c_str(), kProfilerScripts, 0, false);
    EXPECT_NE(direct, stored);
    EXPECT_EQ(huge, stored->name);
}

TEST_F(PerThreadProfilerTest, TheThreadCountIsReadableWhileOtherThreadsRegister)
{
    std::atomic<bool> done{false};
    std::thread registering([&done] {
        for (int i = 0; i < 200; i++)
        {
            profiler_initialize_thread("Test", "Worker");
            profiler_cleanup_thread();
        }
        done.store(true);
    });
    // Collected in a flag and checked once after the join, because the loop may run a great many
    // times.
    bool inRange = true;
    while (!done.load())
    {
        const int count = GetProfilerPointer()->GetThreadCount();
        // The main thread is registered throughout and the other thread adds at most one, so a
        // read taken at any moment of the 200 rounds gives 1 or 2.
        inRange = inRange && (count == 1 || count == 2);
    }
    registering.join();
    EXPECT_TRUE(inRange);
    EXPECT_EQ(1, GetProfilerPointer()->GetThreadCount());
}
