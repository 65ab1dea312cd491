#include "Runtime/Director/DirectorPlayer.h"

#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/FrameData.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableController.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::vector<std::string>* gVisitLog = nullptr;

// The least concrete director player; the phase it plays in and what it is told are the test's.
class TestDirector : public DirectorPlayer
{
    TOLVA_DECLARE_OBJECT_CLASS(TestDirector, DirectorPlayer, 95, kObjectClassNoFlags)
    TestDirector(MemLabelId label, ObjectCreationMode mode) : DirectorPlayer(label, mode) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
    void ApplyUpdatePhase() override
    {
        if (GetPlayableController() != nullptr)
            GetPlayableController()->SetUpdatePhase(s_Phase);
    }
    void OnGraphTopologyChanged(FrameData& frame, Playable&, int port) override
    {
        topologyChanges++;
        lastChangeFlags = frame.flags;
        lastChangePort = port;
        toldOffMainThread = toldOffMainThread || !Thread::CurrentThreadIsMainThread();
    }
    bool PreparesOffMainThread(const Playable&) const override { return offMainThread; }
    void OnRootPlayableDestroyed(const Playable&) override { rootsDestroyed++; }

    static int s_Phase;
    std::atomic<int> topologyChanges{ 0 };
    uint32_t lastChangeFlags = 0;
    int lastChangePort = -2;
    int rootsDestroyed = 0;
    bool offMainThread = false;
    bool toldOffMainThread = false;

protected:
    ~TestDirector() override {}
};
int TestDirector::s_Phase = 2;

// A player type of its own phase-2 callback, which the director first meets while it runs the
// other players' callbacks.
class SecondDirector : public DirectorPlayer
{
    TOLVA_DECLARE_OBJECT_CLASS(SecondDirector, DirectorPlayer, 326, kObjectClassNoFlags)
    SecondDirector(MemLabelId label, ObjectCreationMode mode) : DirectorPlayer(label, mode) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
    void GetPhaseCallbacks(dynamic_array<DirectorPhaseCallbackPair>& callbacks) const override
    {
        callbacks.push_back({ &SecondPhase, 2 });
    }
    static void SecondPhase(dynamic_array<BindingRecord>& records) { s_Records += static_cast<int>(records.size()); }
    static int s_Records;

protected:
    ~SecondDirector() override {}
};
int SecondDirector::s_Records = 0;

std::vector<std::string>* gWalkLog = nullptr;

// How WalkingDirector's callback runs the walks it is given: each by Walk, in order; each by
// WalkOffMainThread on a thread of its own, then the changed ones told on the main thread; or all
// by WalkAll.
enum WalkWay
{
    kWalkEach,
    kWalkOffMainThread,
    kWalkAll,
};
WalkWay gWalkWay = kWalkEach;

// A player type whose phase-2 callback can take the walks: given them, it notes each walk it runs
// ("walk <index>", "changed <index>" for a changed topology), else that it ran ("records <count>").
class WalkingDirector : public SecondDirector
{
    TOLVA_DECLARE_OBJECT_CLASS(WalkingDirector, SecondDirector, 327, kObjectClassNoFlags)
    WalkingDirector(MemLabelId label, ObjectCreationMode mode) : SecondDirector(label, mode) {}
    void GetPhaseCallbacks(dynamic_array<DirectorPhaseCallbackPair>& callbacks) const override
    {
        callbacks.push_back({ &Records, 2, &Walks });
    }
    bool PreparesOffMainThread(const Playable&) const override { return offMainThread; }
    void OnGraphTopologyChanged(FrameData&, Playable&, int) override { Note("told"); }
    static void Note(const std::string& line)
    {
        if (gWalkLog != nullptr)
            gWalkLog->push_back(line);
    }
    static void Records(dynamic_array<BindingRecord>& records) { Note("records " + std::to_string(records.size())); }
    static void Walks(dynamic_array<BindingRecord>& records, const DirectorWalks& walks)
    {
        if (gWalkWay == kWalkAll)
        {
            Note("walk all");
            walks.WalkAll();
            return;
        }
        if (gWalkWay == kWalkOffMainThread)
        {
            std::vector<char> changed(records.size(), 0);
            std::thread walker([&] {
                for (size_t i = 0; i < records.size(); ++i)
                    changed[i] = walks.WalkOffMainThread(i) ? 1 : 0;
            });
            walker.join();
            for (size_t i = 0; i < records.size(); ++i)
                if (changed[i] != 0)
                {
                    Note("changed " + std::to_string(i));
                    walks.TellWalked(i);
                }
            return;
        }
        for (size_t i = 0; i < records.size(); ++i)
        {
            Note("walk " + std::to_string(i));
            if (walks.Walk(i))
                Note("changed " + std::to_string(i));
        }
    }

    bool offMainThread = true;

protected:
    ~WalkingDirector() override {}
};

void AddTestDirectorRegistration(void*)
{
    AddCoreClassRegistration(&TestDirector::RegisterClassCallbacks);
    AddCoreClassRegistration(&SecondDirector::RegisterClassCallbacks);
    AddCoreClassRegistration(&WalkingDirector::RegisterClassCallbacks);
}

InitCleanupRegistration gTestDirectorRegistration(AddTestDirectorRegistration, nullptr);

// Records its visits as "name:prepare<update id>" and "name:process<update id>".
class RecordingPlayable : public Playable
{
public:
    explicit RecordingPlayable(const char* name) : m_Name(name) {}
    void PrepareFrame(const FrameData& frame, Playable*) override { Record(":prepare", frame); }
    void ProcessFrame(int, const FrameData& frame, DirectorPlayer*, void*) override { Record(":process", frame); }

private:
    void Record(const char* what, const FrameData& frame)
    {
        if (gVisitLog != nullptr)
            gVisitLog->push_back(m_Name + what + std::to_string(frame.updateId));
    }
    std::string m_Name;
};

// A playable that cannot be prepared off the main thread, as a script's cannot.
class MainThreadPlayable : public RecordingPlayable
{
public:
    using RecordingPlayable::RecordingPlayable;
    bool CanPrepareOffMainThread() const override { return false; }
};

// The director on no job queue (-1) and on queues of 0 and 8 workers.
class DirectorTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        gVisitLog = &m_Log;
        TestDirector::s_Phase = 2;
        if (GetParam() >= 0)
            CreateJobQueue("Director Tests", "Director Worker", static_cast<unsigned>(GetParam()));
    }
    void TearDown() override
    {
        GetDirectorManager().ProcessControllerRemovals();
        if (GetParam() >= 0)
            DestroyJobSystem();
        gVisitLog = nullptr;
    }
    static TestDirector* MakeDirector()
    {
        return static_cast<TestDirector*>(Object::Produce(95, 0, kMemBaseObject, kObjectCreateDefault));
    }
    // One frame as the player loop runs it, without fixed steps.
    static void Frame(float delta)
    {
        DirectorManager& director = GetDirectorManager();
        director.UpdateTime(delta, delta * 2.0f, 1.0f);
        for (int phase = 2; phase < DirectorManager::kPhaseCount; ++phase)
            director.RunPhase(phase);
    }

    std::vector<std::string> m_Log;
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Workers, DirectorTest, ::testing::Values(-1, 0, 8));

TEST(DirectorPlayer, IsRegisteredAsAnAbstractBehaviour)
{
    EXPECT_TRUE(DirectorPlayer::IsAbstract());
    EXPECT_EQ(320, DirectorPlayer::GetClassIDStatic());
    EXPECT_STREQ("DirectorPlayer", DirectorPlayer::GetClassStringStatic());
    EXPECT_EQ(nullptr, Object::Produce(320, 0, kMemBaseObject, kObjectCreateDefault));
    EXPECT_TRUE(Object::IsDerivedFromClassID(320, 8));
    EXPECT_TRUE(Object::IsDerivedFromClassID(95, 320));
}

TEST_P(DirectorTest, APlayerThatNeverPlayedHasNoTimeAndIgnoresItsMode)
{
    TestDirector* director = MakeDirector();
    EXPECT_TRUE(director->GetEnabled());
    EXPECT_EQ(nullptr, director->GetPlayableController());
    director->SetTime(4.0);
    EXPECT_EQ(0.0, director->GetTime());
    director->SetTimeUpdateMode(3);
    EXPECT_EQ(1, director->GetTimeUpdateMode());
    DestroySingleObject(director);
}

// Bound: one prepare with update id 0. Then each frame: the clock advances, phase 2 prepares the
// whole tree (parents first, inputs in slot order) and processes it.
TEST_P(DirectorTest, APlayedGraphIsPreparedAtBindAndPreparedThenProcessedEachFrame)
{
    RecordingPlayable root("root"), a("a"), b("b"), aa("aa");
    Playable::Connect(&a, &root, -1, -1);
    Playable::Connect(&b, &root, -1, -1);
    Playable::Connect(&aa, &a, -1, -1);
    TestDirector* director = MakeDirector();
    director->Play(&root, nullptr);
    EXPECT_EQ((std::vector<std::string>{ "root:prepare0", "a:prepare0", "aa:prepare0", "b:prepare0" }), m_Log);
    ASSERT_NE(nullptr, director->GetPlayableController());
    EXPECT_EQ(kPlayerSentinel, root.GetOutput(0));
    EXPECT_EQ(1u, GetDirectorManager().GetJobBindings(2).size()) << "a script-free graph is prepared in jobs";
    m_Log.clear();

    Frame(0.25f);
    EXPECT_EQ((std::vector<std::string>{ "root:prepare1", "a:prepare1", "aa:prepare1", "b:prepare1",
                                         "root:process1", "a:process1", "aa:process1", "b:process1" }), m_Log);
    const FrameData& frame = director->GetPlayableController()->GetFrameData();
    EXPECT_EQ(0.25, frame.time);
    EXPECT_EQ(0.0, frame.lastTime);
    EXPECT_EQ(1.0f, frame.timeScale);
    EXPECT_EQ(0.25, director->GetTime());
    director->SetTime(2.0);
    Frame(0.5f);
    EXPECT_EQ(2.5, frame.time);
    EXPECT_EQ(2.0, frame.lastTime);
    DestroySingleObject(director);
}

TEST_P(DirectorTest, PlayingTwiceLeavesOneControllerForThePlayer)
{
    RecordingPlayable first("first"), second("second");
    TestDirector* director = MakeDirector();
    director->Play(&first, nullptr);
    director->Play(&second, nullptr);
    EXPECT_EQ(2, GetDirectorManager().GetFrameTimeControllerCount()) << "the first goes at the next phase";
    Frame(0.1f);
    EXPECT_EQ(1, GetDirectorManager().GetFrameTimeControllerCount());
    m_Log.clear();
    Frame(0.1f);
    EXPECT_EQ((std::vector<std::string>{ "second:prepare2", "second:process2" }), m_Log);
    director->Stop();
    Frame(0.1f);
    EXPECT_EQ(0, GetDirectorManager().GetFrameTimeControllerCount());
    DestroySingleObject(director);
}

TEST_P(DirectorTest, ANewInputUnderABoundRootIsATopologyChangeForOneFrame)
{
    RecordingPlayable root("root"), added("added");
    TestDirector* director = MakeDirector();
    director->Play(&root, nullptr);
    Frame(0.1f);
    EXPECT_EQ(0, director->topologyChanges.load());
    Playable::Connect(&added, &root, -1, -1);
    Frame(0.1f);
    EXPECT_EQ(1, director->topologyChanges.load());
    EXPECT_EQ(uint32_t(FrameData::kTopologyChanged), director->lastChangeFlags);
    EXPECT_EQ(0, director->lastChangePort) << "the root's output port";
    Frame(0.1f);
    EXPECT_EQ(1, director->topologyChanges.load());
    EXPECT_EQ(0u, director->GetPlayableController()->GetFrameData().flags);
    DestroySingleObject(director);
}

TEST_P(DirectorTest, GraphsThatMayCallScriptsArePreparedOnTheMainThread)
{
    MainThreadPlayable root("root");
    TestDirector* director = MakeDirector();
    director->Play(&root, nullptr);
    EXPECT_EQ(0u, GetDirectorManager().GetJobBindings(2).size());
    EXPECT_EQ(1u, GetDirectorManager().GetMainThreadBindings(2).size());
    EXPECT_FALSE(director->GetPlayableController()->GetFrameData().allScriptFree);
    DestroySingleObject(director);
    EXPECT_EQ(0u, GetDirectorManager().GetMainThreadBindings(2).size()) << "the player's cleanup forgets it";
}

// Phase 0 controllers run on the fixed-step clock only, and no phase-2 callback plays them.
TEST_P(DirectorTest, AFixedPhaseControllerAdvancesByTheFixedDeltaOnly)
{
    TestDirector::s_Phase = 0;
    RecordingPlayable root("root");
    TestDirector* director = MakeDirector();
    director->Play(&root, nullptr);
    EXPECT_EQ(1, GetDirectorManager().GetFixedTimeControllerCount());
    Frame(0.5f);
    const FrameData& frame = director->GetPlayableController()->GetFrameData();
    EXPECT_EQ(0.0, frame.time);
    GetDirectorManager().UpdateFixedTime(0.02f, 1.0f);
    GetDirectorManager().UpdateFixedTime(0.02f, 1.0f);
    EXPECT_DOUBLE_EQ(double(0.02f) * 2, frame.time);
    EXPECT_EQ(2u, frame.updateId);
    DestroySingleObject(director);
}

TEST_P(DirectorTest, UnscaledModeAdvancesByTheUnscaledDelta)
{
    RecordingPlayable root("root");
    TestDirector* director = MakeDirector();
    director->Play(&root, nullptr);
    director->GetPlayableController()->SetTimeUpdateMode(PlayableController::kUnscaledTime);
    Frame(0.25f);
    EXPECT_EQ(0.5, director->GetTime()) << "Frame hands twice the delta as unscaled";
    DestroySingleObject(director);
}

// A bound root that goes is dropped from its controller and the phases, and its player is told.
TEST_P(DirectorTest, ABoundRootThatGoesIsForgotten)
{
    RecordingPlayable* root = new RecordingPlayable("root");
    TestDirector* director = MakeDirector();
    director->Play(root, nullptr);
    delete root;
    EXPECT_EQ(1, director->rootsDestroyed);
    EXPECT_EQ(0, director->GetPlayableController()->GetBindingCount());
    EXPECT_EQ(0u, GetDirectorManager().GetJobBindings(2).size());
    m_Log.clear();
    Frame(0.1f);
    EXPECT_TRUE(m_Log.empty());
    DestroySingleObject(director);
}

namespace
{
// Plays the second player's graph the first time it is processed.
class PlayingPlayable : public Playable
{
public:
    PlayingPlayable(DirectorPlayer& player, Playable& graph) : m_Player(player), m_Graph(graph) {}
    void ProcessFrame(int, const FrameData&, DirectorPlayer*, void*) override
    {
        if (m_Player.GetPlayableController() == nullptr)
            m_Player.Play(&m_Graph, nullptr);
    }

private:
    DirectorPlayer& m_Player;
    Playable& m_Graph;
};
} // namespace

// A callback that plays a player of another type adds that type's callback to the phase while the
// phase runs its callbacks; the running one is not disturbed and the new one runs in the same phase.
TEST_P(DirectorTest, APlayerPlayedFromAPhaseCallbackJoinsThePhase)
{
    SecondDirector* second = static_cast<SecondDirector*>(Object::Produce(326, 0, kMemBaseObject, kObjectCreateDefault));
    ASSERT_NE(nullptr, second);
    RecordingPlayable secondRoot("second");
    PlayingPlayable root(*second, secondRoot);
    TestDirector* director = MakeDirector();
    director->Play(&root, nullptr);
    SecondDirector::s_Records = 0;
    Frame(0.1f);
    ASSERT_NE(nullptr, second->GetPlayableController());
    EXPECT_EQ(1, SecondDirector::s_Records);
    Frame(0.1f);
    EXPECT_EQ(2, SecondDirector::s_Records);
    DestroySingleObject(director);
    DestroySingleObject(second);
}

TEST_P(DirectorTest, ManyControllersAdvanceTogether)
{
    std::vector<TestDirector*> directors;
    std::vector<std::unique_ptr<RecordingPlayable>> roots;
    gVisitLog = nullptr;
    for (int i = 0; i < 64; ++i)
    {
        roots.emplace_back(new RecordingPlayable("r"));
        directors.push_back(MakeDirector());
        directors.back()->Play(roots.back().get(), nullptr);
    }
    for (int frame = 0; frame < 4; ++frame)
        Frame(0.125f);
    for (TestDirector* director : directors)
    {
        EXPECT_EQ(0.5, director->GetTime());
        EXPECT_EQ(4u, director->GetPlayableController()->GetFrameData().updateId);
        DestroySingleObject(director);
    }
}

namespace
{
// A main-thread graph's root that counts its prepares and where they ran; with a partner, each
// prepare waits (a while at most) until the partner's prepare of the same frame has started, which
// only prepares side by side can do.
class ThreadNotingPlayable : public MainThreadPlayable
{
public:
    ThreadNotingPlayable() : MainThreadPlayable("noting") {}
    void PrepareFrame(const FrameData& frame, Playable* parent) override
    {
        MainThreadPlayable::PrepareFrame(frame, parent);
        if (!Thread::CurrentThreadIsMainThread())
            offMainThread.store(true);
        preparedFrame.store(frame.updateId);
        if (partner == nullptr || frame.updateId == 0)
            return;
        for (int wait = 0; wait < 10000 && partner->preparedFrame.load() < frame.updateId; ++wait)
            Thread::Sleep(0.001);
        sawPartner = sawPartner && partner->preparedFrame.load() >= frame.updateId;
    }

    ThreadNotingPlayable* partner = nullptr;
    std::atomic<uint32_t> preparedFrame{ 0 };
    std::atomic<bool> offMainThread{ false };
    bool sawPartner = true;
};
} // namespace

// Players that let their main-thread graphs be prepared off the main thread have them prepared
// side by side in jobs when there are workers; a changed topology is still told on the main thread.
TEST_P(DirectorTest, MainThreadGraphsOfPlayersThatAllowItArePreparedSideBySide)
{
    gVisitLog = nullptr;
    ThreadNotingPlayable first, second;
    RecordingPlayable added("added");
    TestDirector* a = MakeDirector();
    TestDirector* b = MakeDirector();
    a->offMainThread = b->offMainThread = true;
    a->Play(&first, nullptr);
    b->Play(&second, nullptr);
    ASSERT_EQ(2u, GetDirectorManager().GetMainThreadBindings(2).size());
    const bool workers = GetParam() > 0;
    if (workers)
    {
        first.partner = &second;
        second.partner = &first;
    }
    Frame(0.1f);
    Playable::Connect(&added, &first, -1, -1);
    Frame(0.1f);
    EXPECT_EQ(2u, first.preparedFrame.load());
    EXPECT_EQ(2u, second.preparedFrame.load());
    EXPECT_TRUE(first.sawPartner);
    EXPECT_TRUE(second.sawPartner);
    EXPECT_EQ(workers, first.offMainThread.load() || second.offMainThread.load());
    EXPECT_EQ(1, a->topologyChanges.load());
    EXPECT_EQ(0, b->topologyChanges.load());
    EXPECT_FALSE(a->toldOffMainThread);
    DestroySingleObject(a);
    DestroySingleObject(b);
}

namespace
{
// A main-thread root made with a kind of its own.
class KindedPlayable : public MainThreadPlayable
{
public:
    KindedPlayable(const char* name, uint8_t kind) : MainThreadPlayable(name) { SetKind(kind); }
};
} // namespace

// A binding's record keeps the kind its root was made with, which a callback sorts its records by
// without reading the roots.
TEST_P(DirectorTest, ABindingsRecordKeepsItsRootsKind)
{
    gVisitLog = nullptr;
    KindedPlayable plain("plain", 0), kinded("kinded", 7);
    TestDirector* a = MakeDirector();
    TestDirector* b = MakeDirector();
    a->Play(&plain, nullptr);
    b->Play(&kinded, nullptr);
    const dynamic_array<BindingRecord>& records = GetDirectorManager().GetMainThreadBindings(2);
    ASSERT_EQ(2u, records.size());
    for (const BindingRecord& record : records)
        EXPECT_EQ(record.root == &kinded ? 7 : 0, int(record.rootKind));
    DestroySingleObject(a);
    DestroySingleObject(b);
}

// One player that does not allow it keeps every main-thread graph of the phase on the main thread;
// so does a changed answer not told, until a link anywhere has the phase ask again.
TEST_P(DirectorTest, OnePlayerThatDoesNotAllowItKeepsThePhasesGraphsOnTheMainThread)
{
    gVisitLog = nullptr;
    ThreadNotingPlayable first, second, third;
    TestDirector* a = MakeDirector();
    TestDirector* b = MakeDirector();
    TestDirector* c = MakeDirector();
    a->offMainThread = c->offMainThread = true;
    a->Play(&first, nullptr);
    b->Play(&second, nullptr);
    c->Play(&third, nullptr);
    Frame(0.1f);
    b->offMainThread = true;
    Frame(0.1f);
    for (const ThreadNotingPlayable* root : { &first, &second, &third })
    {
        EXPECT_EQ(2u, root->preparedFrame.load());
        EXPECT_FALSE(root->offMainThread.load());
    }
    RecordingPlayable elsewhere("elsewhere"), input("input");
    Playable::Connect(&input, &elsewhere, -1, -1);
    if (GetParam() > 0)
    {
        first.partner = &third;
        third.partner = &first;
    }
    Frame(0.1f);
    EXPECT_EQ(3u, second.preparedFrame.load());
    EXPECT_TRUE(first.sawPartner);
    EXPECT_TRUE(third.sawPartner);
    DestroySingleObject(a);
    DestroySingleObject(b);
    DestroySingleObject(c);
}

namespace
{
// A main-thread graph's root that notes its prepares in the walk log, from the main thread only.
class WalkNotingPlayable : public MainThreadPlayable
{
public:
    explicit WalkNotingPlayable(const char* name) : MainThreadPlayable(name), m_Name(name) {}
    void PrepareFrame(const FrameData& frame, Playable* parent) override
    {
        MainThreadPlayable::PrepareFrame(frame, parent);
        if (Thread::CurrentThreadIsMainThread())
            WalkingDirector::Note(m_Name + " prepared");
    }

private:
    std::string m_Name;
};

class WalkingDirectorTest : public DirectorTest
{
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        gVisitLog = nullptr;
        gWalkLog = &m_Walks;
    }
    void TearDown() override
    {
        gWalkLog = nullptr;
        gWalkWay = kWalkEach;
        DirectorTest::TearDown();
    }
    // The log without the prepares, which with workers run wherever the job system runs them.
    std::vector<std::string> WithoutPrepares() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_Walks)
            if (line.find(" prepared") == std::string::npos)
                lines.push_back(line);
        return lines;
    }
    static WalkingDirector* MakeWalkingDirector()
    {
        return static_cast<WalkingDirector*>(Object::Produce(327, 0, kMemBaseObject, kObjectCreateDefault));
    }

    std::vector<std::string> m_Walks;
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Workers, WalkingDirectorTest, ::testing::Values(-1, 0, 8));

// With workers or without, a callback that can take the walks of a phase whose every graph stays
// in itself runs each binding's walk itself, in the bindings' order, next to its own work on it,
// and hears of a changed topology.
TEST_P(WalkingDirectorTest, ACallbackThatCanTakeThePhasesWalksRunsThemInOrder)
{
    WalkNotingPlayable first("first"), second("second"), added("added");
    WalkingDirector* a = MakeWalkingDirector();
    WalkingDirector* b = MakeWalkingDirector();
    a->Play(&first, nullptr);
    b->Play(&second, nullptr);
    ASSERT_EQ(2u, GetDirectorManager().GetMainThreadBindings(2).size());
    Frame(0.1f);
    Playable::Connect(&added, &second, -1, -1);
    m_Walks.clear();
    Frame(0.1f);
    EXPECT_EQ((std::vector<std::string>{ "walk 0", "first prepared", "walk 1", "second prepared", "added prepared", "told", "changed 1" }), m_Walks);
    m_Walks.clear();
    Frame(0.1f);
    EXPECT_EQ((std::vector<std::string>{ "walk 0", "first prepared", "walk 1", "second prepared", "added prepared" }), m_Walks);
    DestroySingleObject(a);
    DestroySingleObject(b);
}

// A walk off the main thread tells its player nothing: the main thread tells it of a changed
// topology afterwards, and the next walk finds the topology it was told of. WalkAll walks every
// binding (in jobs, with workers) and tells the players of the changed ones in order; its walks
// run on the main thread without workers only.
TEST_P(WalkingDirectorTest, WalksOffTheMainThreadLeaveTheTellingToTheMainThread)
{
    const bool workers = GetParam() > 0;
    struct Case
    {
        WalkWay way;
        std::vector<std::string> changedFrame;
        std::vector<std::string> nextFrame;
    };
    const Case cases[] = {
        { kWalkOffMainThread, { "changed 1", "told" }, {} },
        { kWalkAll,
          workers ? std::vector<std::string>{ "walk all", "told" }
                  : std::vector<std::string>{ "walk all", "first prepared", "second prepared", "added prepared", "told" },
          workers ? std::vector<std::string>{ "walk all" }
                  : std::vector<std::string>{ "walk all", "first prepared", "second prepared", "added prepared" } },
    };
    for (const Case& c : cases)
    {
        gWalkWay = c.way;
        WalkNotingPlayable first("first"), second("second"), added("added");
        WalkingDirector* a = MakeWalkingDirector();
        WalkingDirector* b = MakeWalkingDirector();
        a->Play(&first, nullptr);
        b->Play(&second, nullptr);
        Frame(0.1f);
        Playable::Connect(&added, &second, -1, -1);
        m_Walks.clear();
        Frame(0.1f);
        EXPECT_EQ(c.changedFrame, workers ? WithoutPrepares() : m_Walks) << int(c.way);
        m_Walks.clear();
        Frame(0.1f);
        EXPECT_EQ(c.nextFrame, workers ? WithoutPrepares() : m_Walks) << int(c.way);
        DestroySingleObject(a);
        DestroySingleObject(b);
    }
}

// One graph whose player does not let it walk beside others keeps the walks with the director, all
// before the plain callback, also without workers.
TEST_P(WalkingDirectorTest, OneGraphThatMayNotWalkBesideOthersKeepsTheWalksWithTheDirector)
{
    WalkNotingPlayable first("first"), second("second");
    WalkingDirector* a = MakeWalkingDirector();
    WalkingDirector* b = MakeWalkingDirector();
    b->offMainThread = false;
    a->Play(&first, nullptr);
    b->Play(&second, nullptr);
    m_Walks.clear();
    Frame(0.1f);
    EXPECT_EQ((std::vector<std::string>{ "first prepared", "second prepared", "records 2" }), m_Walks);
    DestroySingleObject(a);
    DestroySingleObject(b);
}

namespace
{
// What goes in a case of players and roots going among others: player K destroyed (its controller
// leaves at once), player K stopped (its controller waits for the next phase, its records stay),
// or root K deleted (its player keeps an empty controller and is told).
enum Going
{
    kDestroyPlayer,
    kStopPlayer,
    kDeleteRoot,
};

struct GoingCase
{
    const char* name;
    std::vector<std::pair<Going, int>> goings;
    // The players whose graphs the phase processes afterwards, in the order it processes them: each
    // going record's place is taken by the list's last record, worked out by hand in the comments.
    std::vector<int> processed;
};

// Records its process visits, and its prepares only when asked: without a job queue, where they
// all run on the main thread.
class GoingPlayable : public RecordingPlayable
{
public:
    using RecordingPlayable::RecordingPlayable;
    void PrepareFrame(const FrameData& frame, Playable* parent) override
    {
        if (s_RecordPrepares)
            RecordingPlayable::PrepareFrame(frame, parent);
    }
    static bool s_RecordPrepares;
};
bool GoingPlayable::s_RecordPrepares = false;
} // namespace

// Eight players, each playing root r<K>, processed in the order they started; some go, in several
// orders. The ones left keep their bindings and are processed in the order the swaps leave; a
// player whose root went is told once, and its controller stays without a binding.
TEST_P(DirectorTest, PlayersAndRootsThatGoAmongOthersLeaveTheOthersBoundInTheSwappedOrder)
{
    const GoingCase cases[] = {
        // [0 1 2 3 4 5 6 7] -0: [7 1 2 3 4 5 6] -3: [7 1 2 6 4 5] -7: [5 1 2 6 4]
        { "first, middle, last players", { { kDestroyPlayer, 0 }, { kDestroyPlayer, 3 }, { kDestroyPlayer, 7 } }, { 5, 1, 2, 6, 4 } },
        // -2: [0 1 7 3 4 5 6] -5: [0 1 7 3 4 6] -6: [0 1 7 3 4]
        { "roots", { { kDeleteRoot, 2 }, { kDeleteRoot, 5 }, { kDeleteRoot, 6 } }, { 0, 1, 7, 3, 4 } },
        // -6: [0 1 2 3 4 5 7] -7: [0 1 2 3 4 5] -5: [0 1 2 3 4] -0: [4 1 2 3]
        { "last ones first", { { kDestroyPlayer, 6 }, { kDestroyPlayer, 7 }, { kDestroyPlayer, 5 }, { kDestroyPlayer, 0 } }, { 4, 1, 2, 3 } },
        // stop 1 keeps its records until its root goes: -1: [0 7 2 3 4 5 6] -4: [0 7 2 3 6 5] -6: [0 7 2 3 5]
        { "a stopped player's root, a player, a root",
          { { kStopPlayer, 1 }, { kDeleteRoot, 1 }, { kDestroyPlayer, 4 }, { kDeleteRoot, 6 } }, { 0, 7, 2, 3, 5 } },
        // -3: [0 1 2 7 4 5 6] -7: [0 1 2 6 4 5] -0: [5 1 2 6 4] -6: [5 1 2 4]
        { "a root, then players of moved records", { { kDeleteRoot, 3 }, { kDestroyPlayer, 7 }, { kDestroyPlayer, 0 }, { kDeleteRoot, 6 } },
          { 5, 1, 2, 4 } },
    };
    const int kPlayers = 8;
    GoingPlayable::s_RecordPrepares = GetParam() < 0;
    for (const GoingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<TestDirector*> players;
        std::vector<GoingPlayable*> roots;
        for (int k = 0; k < kPlayers; ++k)
        {
            roots.push_back(new GoingPlayable(("r" + std::to_string(k)).c_str()));
            players.push_back(MakeDirector());
            players.back()->Play(roots.back(), nullptr);
        }
        Frame(0.1f);
        std::vector<bool> playerGone(kPlayers, false);
        std::vector<bool> rootGone(kPlayers, false);
        std::vector<bool> stopped(kPlayers, false);
        for (const std::pair<Going, int>& going : c.goings)
        {
            const int k = going.second;
            if (going.first == kDestroyPlayer)
            {
                DestroySingleObject(players[k]);
                playerGone[k] = true;
            }
            else if (going.first == kStopPlayer)
            {
                players[k]->Stop();
                stopped[k] = true;
            }
            else
            {
                delete roots[k];
                rootGone[k] = true;
            }
        }
        m_Log.clear();
        Frame(0.1f);
        std::vector<int> processed;
        std::vector<int> prepared;
        for (const std::string& line : m_Log)
        {
            const size_t colon = line.find(':');
            const int k = std::stoi(line.substr(1, colon - 1));
            (line.compare(colon, 8, ":process") == 0 ? processed : prepared).push_back(k);
        }
        EXPECT_EQ(c.processed, processed);
        // Without a job queue the phase prepares its graphs on the main thread, in the same order.
        if (GoingPlayable::s_RecordPrepares)
        {
            EXPECT_EQ(c.processed, prepared);
        }
        EXPECT_EQ(c.processed.size(), GetDirectorManager().GetJobBindings(2).size());
        int controllers = 0;
        for (int k = 0; k < kPlayers; ++k)
        {
            SCOPED_TRACE(k);
            if (playerGone[k])
                continue;
            PlayableController* controller = players[k]->GetPlayableController();
            if (stopped[k])
            {
                // Its controller had let the binding go: nobody is told of the root.
                EXPECT_EQ(nullptr, controller);
                EXPECT_EQ(0, players[k]->rootsDestroyed);
            }
            else if (rootGone[k])
            {
                ASSERT_NE(nullptr, controller);
                EXPECT_EQ(0, controller->GetBindingCount());
                EXPECT_EQ(1, players[k]->rootsDestroyed);
                ++controllers;
            }
            else
            {
                ASSERT_NE(nullptr, controller);
                ASSERT_EQ(1, controller->GetBindingCount());
                EXPECT_EQ(roots[k], controller->GetRoot(0));
                EXPECT_EQ(0, players[k]->rootsDestroyed);
                ++controllers;
            }
        }
        EXPECT_EQ(controllers, GetDirectorManager().GetFrameTimeControllerCount());
        for (int k = 0; k < kPlayers; ++k)
        {
            if (!playerGone[k])
                DestroySingleObject(players[k]);
            if (!rootGone[k])
                delete roots[k];
        }
        Frame(0.1f);
        EXPECT_EQ(0, GetDirectorManager().GetFrameTimeControllerCount());
    }
}
