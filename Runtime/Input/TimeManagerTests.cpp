/*
 * Drives a TimeManager with a hand-moved clock and checks the frame times, fixed steps, pacing
 * sleeps, settings and state records that come out. The clock lives in static values because the
 * time source is a pair of plain functions, so the fixture resets them before each test. Frame
 * plays one turn of the loop: it moves the clock, updates the manager and drains the fixed steps.
 * Many tests call it twice first, since the first two frames after a reset advance by 0 and by
 * 0.02 s whatever the clock says.
 */
#include "Runtime/Input/TimeManager.h"

#include "Runtime/BaseClasses/GameClock.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// A clock the tests move by hand; sleeping moves it by the time slept plus an overshoot (less
// for one below 0), and each reading by the time a reading takes.
struct FakeClock
{
    static double now;
    static double overshoot;
    static double perReading;
    static bool frozen;
    static std::vector<double> sleeps;
    // The reading's cost is added before the value is returned, so a loop that polls the clock
    // moves it forward and can end.
    static double Now() { return now += perReading; }
    static void Sleep(double seconds)
    {
        // Recorded even while the clock is frozen, so a test can tell a sleep that was asked for
        // from one that had an effect.
        sleeps.push_back(seconds);
        if (!frozen)
            now += seconds + overshoot;
    }
};
double FakeClock::now = 0.0;
double FakeClock::overshoot = 0.0;
double FakeClock::perReading = 0.0;
bool FakeClock::frozen = false;
std::vector<double> FakeClock::sleeps;
const TimeSource kFakeSource = {FakeClock::Now, FakeClock::Sleep};

class TimeManagerTest : public ManagerFixture<TimeManager>
{
protected:
    void SetUp() override
    {
        FakeClock::now = 100.0;
        FakeClock::overshoot = 0.0;
        FakeClock::perReading = 0.0;
        FakeClock::frozen = false;
        FakeClock::sleeps.clear();
        // Installed before the base SetUp and removed after the base TearDown, so the fixture's
        // own work on the manager already runs on the fake clock.
        TimeManager::SetTimeSource(&kFakeSource);
        ManagerFixture::SetUp();
    }
    void TearDown() override
    {
        ManagerFixture::TearDown();
        TimeManager::SetTimeSource(nullptr);
    }
    // One frame that took seconds of real time; returns the fixed steps it ran.
    int Frame(double seconds)
    {
        FakeClock::now += seconds;
        manager->Update();
        int steps = 0;
        // The loop must run until false: that last call also puts the current time back from the
        // fixed time to the frame time.
        while (manager->StepFixedTime())
            ++steps;
        return steps;
    }
};

TEST_F(TimeManagerTest, AResetEntersPlayOverTwoFrames)
{
    EXPECT_EQ(1, Frame(0.5)) << "the first frame runs one fixed step at time 0";
    EXPECT_EQ(1, manager->GetFrameCount());
    EXPECT_EQ(0.0, manager->GetCurTime());
    EXPECT_EQ(0.0, manager->GetFixedTime());
    // The measured 0.5 s reaches the unscaled time at once, while the scaled time is still held at
    // 0.
    EXPECT_DOUBLE_EQ(0.5, manager->GetUnscaledTime());
    EXPECT_EQ(1, Frame(0.5));
    EXPECT_DOUBLE_EQ(double(0.02f), manager->GetCurTime()) << "then a nominal frame";
    EXPECT_FLOAT_EQ(0.02f, manager->GetDeltaTime());
    Frame(0.1);
    EXPECT_NEAR(0.12, manager->GetCurTime(), 1e-9) << "then real time";
    EXPECT_EQ(3, manager->GetRenderFrameCount());
}

TEST_F(TimeManagerTest, ALongFrameAdvancesByTheMaximumTimestep)
{
    Frame(0.0);
    Frame(0.0);
    const int steps = Frame(2.0);
    // The 2 s frame is cut to the maximum of 1/3 s, which on top of the nominal 0.02 s gives about
    // 0.3533.
    EXPECT_NEAR(0.02 + 1.0 / 3.0, manager->GetCurTime(), 1e-6);
    // The last fixed step before 0.3533 is at 0.34: 17 steps of 0.02 from 0, or 16 when the frame
    // before already reached 0.02.
    EXPECT_TRUE(steps == 16 || steps == 17) << steps;
    // The invariant after a drained frame: the fixed clock is at or behind the frame time, by less
    // than one step.
    EXPECT_LE(manager->GetFixedTime(), manager->GetFrameTime());
    EXPECT_GT(manager->GetFixedTime() + manager->GetFixedDeltaTime(), manager->GetFrameTime());
}

TEST_F(TimeManagerTest, ACaptureFrameRateAdvancesExactlyOneFrameOfTime)
{
    Frame(0.0);
    // Set after a single frame, so the capture rate also replaces the nominal second frame.
    manager->SetCaptureFramerate(30);
    const double before = manager->GetCurTime();
    Frame(5.0);
    // Neither the 5 s here nor the 0 s below counts. The tolerance of 1e-12 asks for double
    // arithmetic, as 1/30 rounded to float is already off by more than 1e-9.
    EXPECT_NEAR(before + 1.0 / 30.0, manager->GetCurTime(), 1e-12);
    Frame(0.0);
    EXPECT_NEAR(before + 2.0 / 30.0, manager->GetCurTime(), 1e-12);
}

TEST_F(TimeManagerTest, FramesAtTheSameInstantStillAdvance)
{
    Frame(0.0);
    Frame(0.0);
    const double before = manager->GetCurTime();
    // No time has passed since the last frame, so the smallest advance of 0.00001 s applies and
    // the delta is not zero.
    Frame(0.0);
    EXPECT_NEAR(before + 0.00001, manager->GetCurTime(), 1e-12);
}

TEST_F(TimeManagerTest, AZeroTimeScaleStopsTheClocks)
{
    manager->SetTimeScale(0.0f);
    // The step at time 0 belongs to the first frame and runs even with a scale of 0; later frames
    // have no scaled time to fill with steps.
    EXPECT_EQ(1, Frame(0.1));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(0, Frame(0.1));
    EXPECT_EQ(0.0, manager->GetCurTime());
    EXPECT_EQ(0.0f, manager->GetDeltaTime());
}

TEST_F(TimeManagerTest, AScaledFrameAdvancesByTheScaledElapsedTime)
{
    manager->SetTimeScale(2.0f);
    Frame(0.0);
    Frame(0.0);
    // The scale applies to the nominal frame too: 0.02 * 2 = 0.04, and the next 0.1 s of real time
    // adds 0.2.
    EXPECT_NEAR(0.04, manager->GetCurTime(), 1e-7);
    Frame(0.1);
    EXPECT_NEAR(0.24, manager->GetCurTime(), 1e-6);
}

TEST_F(TimeManagerTest, TheTimeScaleStaysWithinItsRange)
{
    // NaN compares false with both bounds, so it is refused only if the range test is written to
    // accept what lies inside.
    const float refused[] = {-0.5f, 100.5f, std::numeric_limits<float>::quiet_NaN()};
    for (float scale : refused)
    {
        manager->SetTimeScale(scale);
        EXPECT_EQ(1.0f, manager->GetTimeScale());
    }
    EXPECT_EQ(3u, Errors().size());
    EXPECT_EQ("Time.timeScale is out of range. Needs to be between 0 and 100.", Errors()[0]);
    manager->SetTimeScale(100.0f);
    EXPECT_EQ(100.0f, manager->GetTimeScale());
}

TEST_F(TimeManagerTest, TheFixedStepIsClampedAndBoundsTheMaximum)
{
    // The cases run in order on one manager. The NaN case follows a stored 0.05 and still expects
    // 0.02, so NaN selects the default step and does not keep the last one.
    const struct { float step, stored; } cases[] = {{0.0f, 0.0001f}, {20.0f, 10.0f}, {-1.0f, 0.0001f}, {0.05f, 0.05f},
                                                    {std::numeric_limits<float>::quiet_NaN(), 0.02f}};
    for (const auto& c : cases)
    {
        manager->SetFixedDeltaTime(c.step);
        EXPECT_EQ(c.stored, manager->GetFixedDeltaTime()) << c.step;
    }
    // The case with a step of 10 also raised the maximum; without the reset the rise to 0.5 below
    // would not show.
    manager->Reset();
    manager->SetFixedDeltaTime(0.5f);
    EXPECT_EQ(0.5f, manager->GetMaximumDeltaTime()) << "the maximum is raised to the step";
    // A maximum below the step is lifted to the step, since a frame cut to 0.1 s could never fill
    // a step of 0.5 s.
    manager->SetMaximumDeltaTime(0.1f);
    EXPECT_EQ(0.5f, manager->GetMaximumDeltaTime());
    manager->SetMaximumDeltaTime(2.0f);
    EXPECT_EQ(2.0f, manager->GetMaximumDeltaTime());
}

TEST_F(TimeManagerTest, ALevelLoadRestartsTheLevelTime)
{
    Frame(0.0);
    Frame(0.0);
    Frame(0.5);
    manager->DidFinishLoadingLevel();
    const double kept = manager->GetCurTime();
    Frame(0.1);
    // A level load repeats the entry after a reset: one frame that does not advance, then one
    // nominal frame of 0.02 s.
    EXPECT_EQ(kept, manager->GetCurTime());
    EXPECT_EQ(0.0, manager->GetTimeSinceLevelLoad());
    Frame(0.1);
    EXPECT_NEAR(double(0.02f), manager->GetTimeSinceLevelLoad(), 1e-9);
}

TEST_F(TimeManagerTest, ThePacingSleepsTheRestOfTheFrameAndKeepsACadence)
{
    // The wait aims 0.1 ms short of the frame period, about 16.57 ms at 60 frames per second.
    const double target = 1.0 / 60.0 - 0.0001;
    manager->Sync(60.0f);
    EXPECT_TRUE(FakeClock::sleeps.empty()) << "the first frame starts the cadence";
    FakeClock::now += 0.005;
    FakeClock::overshoot = 0.002;
    manager->Sync(60.0f);
    ASSERT_EQ(1u, FakeClock::sleeps.size());
    EXPECT_NEAR(target - 0.005, FakeClock::sleeps[0], 1e-9);
    // The reference moved by one frame, not to the late wake-up: the next frame is shorter.
    FakeClock::overshoot = 0.0;
    FakeClock::now += 1e-9;
    manager->Sync(60.0f);
    ASSERT_EQ(2u, FakeClock::sleeps.size());
    // The late wake-up used up 2 ms of the next frame, so its sleep is about 14.57 ms and the
    // average rate holds.
    EXPECT_NEAR(target - 0.002, FakeClock::sleeps[1], 1e-7);
}

TEST_F(TimeManagerTest, TheWholeWaitIsSleptAndOnlyAnEarlyWakeUpIsSpunOut)
{
    const double target = 1.0 / 1000.0 - 0.0001;
    manager->Sync(1000.0f);
    FakeClock::now += 0.0003;
    manager->Sync(1000.0f);
    ASSERT_EQ(1u, FakeClock::sleeps.size());
    EXPECT_NEAR(target - 0.0003, FakeClock::sleeps[0], 1e-9) << "the 0.9 ms frame cap sleeps all of a 0.6 ms wait";
    // The last wait ended exactly on its target, so this leaves 5 microseconds of the next one.
    FakeClock::now += target - 0.000005;
    manager->Sync(1000.0f);
    ASSERT_EQ(2u, FakeClock::sleeps.size());
    EXPECT_NEAR(0.000005, FakeClock::sleeps[1], 1e-9) << "five microseconds left are slept too";
    // A sleep that wakes 0.1 ms early: the clock is read until the wait is over, and the next
    // frame's reference is one frame on, not the time the spin ended.
    FakeClock::overshoot = -0.0001;
    FakeClock::perReading = 0.000001;
    FakeClock::now += 0.0002;
    manager->Sync(1000.0f);
    ASSERT_EQ(3u, FakeClock::sleeps.size());
    // The tolerance is wider here because the readings before the sleep take a microsecond each
    // and shorten the wait.
    EXPECT_NEAR(target - 0.0002, FakeClock::sleeps[2], 2e-6);
    const double ended = FakeClock::now;
    EXPECT_GE(ended, 100.0 + 3 * target - 1e-9) << "the spin ran to the end of the wait";
    EXPECT_LT(ended, 100.0 + 3 * target + 0.00001);
    FakeClock::overshoot = 0.0;
    FakeClock::perReading = 0.0;
    FakeClock::now += 0.0001;
    manager->Sync(1000.0f);
    ASSERT_EQ(4u, FakeClock::sleeps.size());
    // Wake-up time plus sleep must land on the start at 100 plus four targets, so no error of the
    // earlier frames has piled up.
    EXPECT_NEAR(100.0 + 4 * target, ended + 0.0001 + FakeClock::sleeps[3], 1e-9) << "the cadence: four frames from the start";
}

TEST_F(TimeManagerTest, PacingGivesUpWhenTheClockStops)
{
    manager->Sync(30.0f);
    FakeClock::now += 0.001;
    // With a clock that no longer moves, a spin to the end of the wait would never return; Sync
    // has to notice and leave after its one sleep.
    FakeClock::frozen = true;
    manager->Sync(30.0f);
    EXPECT_EQ(1u, FakeClock::sleeps.size());
    manager->Sync(0.0f);
    EXPECT_EQ(1u, FakeClock::sleeps.size()) << "no target, no wait";
}

TEST_F(TimeManagerTest, WhileInContextItFeedsTheGameClock)
{
    SetManagerPtrInContext(ManagerContext::kTimeManager, manager);
    Frame(0.0);
    Frame(0.0);
    Frame(0.1);
    EXPECT_EQ(manager->GetFrameTime(), GetGameClock().GetFrameTime());
    EXPECT_EQ(manager->GetFrameCount(), GetGameClock().GetFrameCount());
    EXPECT_EQ(manager->GetFrameTime(), GetGameClock().GetCurrentTime());
    FakeClock::now += 0.1;
    manager->Update();
    // Inside a fixed step both the manager and the game clock report the fixed time as the current
    // time; the drained loop below restores the frame time.
    ASSERT_TRUE(manager->StepFixedTime());
    EXPECT_EQ(manager->GetFixedTime(), GetGameClock().GetCurrentTime());
    EXPECT_EQ(manager->GetFixedTime(), manager->GetCurTime());
    while (manager->StepFixedTime())
    {
    }
    EXPECT_EQ(manager->GetFrameTime(), GetGameClock().GetCurrentTime());

    TimeManager* spare = Produce<TimeManager>();
    EXPECT_EQ(manager->GetFrameTime(), GetGameClock().GetFrameTime()) << "a manager outside the context leaves the clock alone";
    DestroySingleObject(spare);
    SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
}

TEST_F(TimeManagerTest, TheStateRecordIs173BytesAndRoundTrips)
{
    manager->SetTimeScale(0.5f);
    Frame(0.0);
    Frame(0.0);
    Frame(0.25);
    std::vector<uint8_t> record;
    manager->WriteState(record);
    ASSERT_EQ(173u, record.size());
    TimeManager* peer = Produce<TimeManager>();
    ASSERT_TRUE(peer->ReadState(record.data(), record.size()));
    EXPECT_EQ(manager->GetCurTime(), peer->GetCurTime());
    EXPECT_EQ(0.5f, peer->GetTimeScale());
    EXPECT_EQ(3, peer->GetFrameCount());
    std::vector<uint8_t> again;
    peer->WriteState(again);
    // Comparing the rewritten bytes covers the fields that have no check of their own above.
    EXPECT_EQ(record, again);
    DestroySingleObject(peer);
}

TEST_F(TimeManagerTest, APeerRecordRebasedOnThisClockAdvancesByThisProcesssTime)
{
    // The master's clock reads 1000 s; the peer's process started later, its clock at 5 s.
    FakeClock::now = 1000.0;
    manager->ResetTime(true);
    Frame(0.0);
    Frame(0.1);
    Frame(0.1);
    std::vector<uint8_t> record;
    manager->WriteState(record);
    const double masterTime = manager->GetCurTime();
    const double masterUnscaled = manager->GetUnscaledTime();

    FakeClock::now = 5.0;
    TimeManager* peer = Produce<TimeManager>();
    ASSERT_TRUE(peer->ReadState(record.data(), record.size()));
    TimeManager* unrebased = Produce<TimeManager>();
    // Reads the same record but keeps its anchors near 1000 s, while this clock stands at 5 s, to
    // show what the rebase changes.
    ASSERT_TRUE(unrebased->ReadState(record.data(), record.size()));
    peer->RebaseOnOwnClock();
    EXPECT_DOUBLE_EQ(peer->GetRealtime(), masterUnscaled);

    FakeClock::now += 0.05;
    peer->Update();
    unrebased->Update();
    EXPECT_NEAR(peer->GetDeltaTime(), 0.05, 1e-6);
    EXPECT_NEAR(peer->GetCurTime(), masterTime + 0.05, 1e-9);
    EXPECT_NEAR(peer->GetUnscaledDeltaTime(), 0.05, 1e-9);
    // Left on the master's anchors the clock would crawl by the smallest advance.
    EXPECT_LT(unrebased->GetDeltaTime(), 0.001f);
    DestroySingleObject(peer);
    DestroySingleObject(unrebased);
}

TEST_F(TimeManagerTest, APeerRecordThatWouldStallOrPoisonTimeIsRefused)
{
    std::vector<uint8_t> record;
    manager->WriteState(record);
    // Offsets: the zero time at 19, the time scale at 61, the maximum at 65, the fixed clock from
    // 109 with its delta after its two times.
    const size_t kFixedStep = 109 + 16, kTimeScale = 61, kMaximum = 65, kZeroTime = 19;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each value breaks one rule: a step of 0 or NaN could not move the fixed clock, 11 and 101
    // exceed the limits of 10 and 100, and a maximum of 0.001 lies below the step of 0.02.
    const struct { size_t offset; float value; } floats[] = {
        {kFixedStep, 0.0f}, {kFixedStep, nan}, {kFixedStep, 11.0f}, {kTimeScale, 101.0f}, {kTimeScale, nan}, {kMaximum, 0.001f},
    };
    for (const auto& c : floats)
    {
        std::vector<uint8_t> bad = record;
        std::memcpy(&bad[c.offset], &c.value, 4);
        EXPECT_FALSE(manager->ReadState(bad.data(), bad.size())) << c.offset << " " << c.value;
    }
    std::vector<uint8_t> bad = record;
    std::memcpy(&bad[kZeroTime], &inf, 8);
    EXPECT_FALSE(manager->ReadState(bad.data(), bad.size()));
    EXPECT_FALSE(manager->ReadState(record.data(), record.size() - 1));
    // A refused record leaves the manager as it was, so the default step is still there and the
    // next frame runs its first step.
    EXPECT_EQ(0.02f, manager->GetFixedDeltaTime());
    EXPECT_EQ(1, Frame(0.1)) << "the manager still steps";
}

TEST_F(TimeManagerTest, TheThreeSettingsAreStoredAndCheckedWhenRead)
{
    ByteImage expected;
    expected.F32(0.02f).F32(1.0f / 3.0f).F32(1.0f);
    EXPECT_EQ(expected.Bytes(), ToVector(Written(*manager)));
    const TypeTree tree = TypeTreeOf(*manager);
    EXPECT_NE(0u, Field(tree, "Fixed Timestep").GetNode().m_MetaFlag & 0x800u);
    EXPECT_STREQ("float", Field(tree, "Maximum Allowed Timestep").Type());

    ByteImage stored;
    // Stored values are repaired where the setter would refuse them: 500 becomes 100, and the NaN
    // maximum ends at the step, itself raised from 0 to 0.0001.
    stored.F32(0.0f).F32(std::numeric_limits<float>::quiet_NaN()).F32(500.0f);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    for (uint8_t b : stored.Bytes())
        bytes.push_back(b);
    ReadObjectFromBytes(*manager, bytes, kNoTransferInstructionFlags);
    manager->CheckConsistency();
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(0.0001f, manager->GetFixedDeltaTime());
    EXPECT_EQ(0.0001f, manager->GetMaximumDeltaTime());
    EXPECT_EQ(100.0f, manager->GetTimeScale());
}

TEST(CalcInvDeltaTime, SmallDeltasGiveOne)
{
    EXPECT_EQ(1.0f, CalcInvDeltaTime(0.0f));
    // The inverse would be 100000 here; a tiny delta gives 1, so a near-zero frame cannot blow up
    // what is multiplied by it.
    EXPECT_EQ(1.0f, CalcInvDeltaTime(0.00001f));
    EXPECT_EQ(50.0f, CalcInvDeltaTime(0.02f));
}
}
